// The machine's calls into the page (browser_page.cpp): each goes to the page object that the
// page's script (page.js) handed the program when it loaded it, as Module.page.
mergeInto(LibraryManager.library, {
  greeting_page_elapsed_seconds: function () {
    return Module['page'].elapsedSeconds();
  },

  // The program's one sleeping call: Asyncify unwinds the program here, and winds it back when
  // the page calls wakeUp from its event loop.
  greeting_page_sleep: function (until) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page'].sleepUntil(until, wakeUp);
    });
  },

  greeting_page_take_key: function (key, keySize, code, codeSize) {
    var taken = Module['page'].takeKey();
    if (!taken) return 0;
    stringToUTF8(taken.key, key, keySize);
    stringToUTF8(taken.code, code, codeSize);
    return 1 | (taken.ctrl ? 2 : 0) | (taken.alt ? 4 : 0) | (taken.meta ? 8 : 0) |
        (taken.altGraph ? 16 : 0);
  },

  greeting_page_show_image: function (rgba, width, height, red, green, blue, changed) {
    var area = HEAP32.subarray(changed >> 2, (changed >> 2) + 4);
    Module['page'].showImage(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                             [red, green, blue], {x: area[0], y: area[1], width: area[2], height: area[3]});
  },

  greeting_page_speak: function (changes, count, knownUntil, thenUnchanged, pageNow) {
    var start = changes >> 3;
    Module['page'].speak(HEAPF64.subarray(start, start + 3 * count), knownUntil, thenUnchanged !== 0,
                         pageNow);
  },

  greeting_page_show_text: function (rows, newRows, description) {
    var fresh = UTF8ToString(newRows);
    Module['page'].showText(UTF8ToString(rows).split('\n'), fresh ? fresh.split('\n') : [],
                            UTF8ToString(description));
  },

  greeting_page_want_line: function (wanted, prompt) {
    Module['page'].wantLine(wanted ? UTF8ToString(prompt) : null);
  },

  greeting_page_local_time: function (fields) {
    var now = new Date();
    var values = [now.getFullYear(), now.getMonth() + 1, now.getDate(), now.getHours(),
                  now.getMinutes(), now.getSeconds(), Math.floor(now.getMilliseconds() / 10)];
    for (var i = 0; i < values.length; ++i) HEAP32[(fields >> 2) + i] = values[i];
  },
});
