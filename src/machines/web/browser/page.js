// The web page's side of the greeting. It loads the program (greeting.js and greeting.wasm),
// shows its picture on the canvas at the 4:3 shape, sounds its speaker through an audio
// worklet, hands it the keys typed, tapped and entered in its text field, mirrors the screen's
// text for screen readers, and starts a run on the user's first click, tap or key, which
// browsers ask for before any sound. The program calls it through Module.page
// (page_library.js); window.greetingPage lets the page's tests look at what it shows and hears.
(function () {
  'use strict';

  const wantedSampleRate = 48000;
  const cyclesPerSecond = 1193180;  // the machine's time: the PC timer's input clock
  // How long the sound may take to start before the page says that it is starting, and before
  // it gives up and keeps the music's time in silence.
  const startingSoundNoticeMs = 300;
  const startingSoundLimitMs = 4000;
  // The controls' strip below the picture or beside it, in CSS pixels.
  const controlsBelow = 64;
  const controlsBeside = 176;
  const gap = 8;

  const screen = document.getElementById('screen');
  const startLine = document.getElementById('start');
  const loadingLine = document.getElementById('loading');
  const problemLine = document.getElementById('problem');
  const controls = document.getElementById('controls');
  const muteButton = document.getElementById('mute');
  const againButton = document.getElementById('again');
  const stopButton = document.getElementById('stop');
  const entryForm = document.getElementById('entry-form');
  const entryLabel = document.getElementById('entry-label');
  const entry = document.getElementById('entry');
  const rowsText = document.getElementById('rows');
  const spoken = document.getElementById('spoken');
  const days = document.getElementById('days');
  const dayForm = document.getElementById('day-form');
  const dayField = document.getElementById('day');

  // ?date=MM-DD[-YYYY]&time=HH:MM in the address sets the clock at the start, as --date does.
  const address = new URLSearchParams(location.search);
  const clockSetting = [address.get('date') || '', address.get('time') || ''];

  const touch = navigator.maxTouchPoints > 0 || 'ontouchstart' in window;

  // The picture as the rasterizer made it, at the size it comes in, and the same enlarged by a
  // whole factor with every pixel copied; the screen canvas smooths that into its box.
  const image = document.createElement('canvas');
  const enlarged = document.createElement('canvas');
  let imageShown = false;

  let program = null;  // the loaded program
  let sound = null;    // {context, node, gain}, when the browser can sound
  let muted = false;
  // loading, ready (waiting for the first click or key), starting, running, ended, failed
  let state = 'loading';
  let startWanted = false;  // a click or key came while the program loaded
  let startKey = null;      // the key that started the run, kept from it until released
  const keys = [];
  let sleeper = null;  // resumes the program from its sleep
  let sleepTimer = 0;
  const reports = [];  // the worklet's answers awaited by the tests
  let lineWanted = null;  // the prompt, while the program waits for a typed line
  let showedSomething = false;  // in this run: a sound, or a wait for a key
  let box = null;  // the picture's place, in CSS pixels

  function say(line, text) {
    line.textContent = text;
    line.hidden = !text;
  }

  function fail(text) {
    state = 'failed';
    say(startLine, '');
    say(loadingLine, '');
    say(problemLine, text);
    stopButton.hidden = true;
  }

  // ---- Time: the sound's clock while it runs, so the program keeps step with what is heard;
  // the page's own clock before the sound starts or where there is none. While sound flows the
  // clock never passes the end of the sound handed over: when the page was kept from its turn
  // for longer than the sound in hand, the worklet ran dry and waited, and so does the program's
  // time, so that what is shown stays with what is heard.
  //
  // The page reads the sound's clock as the audio thread last told it, which some engines do
  // only now and then (WebKit, for most of a second after the sound starts, while the worklet
  // plays on): between two of its readings the page's own clock moves the time on, and the
  // sound's next step counts only what it goes past that. ----
  const clock = {
    seconds: 0,
    lastWall: 0,
    lastAudio: null,
    aheadOfAudio: 0,     // how far the page's clock moved the time since the sound's clock last did
    soundEnd: Infinity,  // where the sound handed over ends, while more is to follow
    restart() {
      this.seconds = 0;
      this.soundEnd = Infinity;
      this.aheadOfAudio = 0;
      this.lastWall = performance.now() / 1000;
      this.lastAudio = audioTime();
    },
    read() {
      const wall = performance.now() / 1000;
      const audio = audioTime();
      let step = wall - this.lastWall;
      if (audio !== null && this.lastAudio !== null && audio > this.lastAudio) {
        step = audio - this.lastAudio - this.aheadOfAudio;
        this.aheadOfAudio = Math.max(0, -step);
      } else if (audio !== null && this.lastAudio !== null) {
        this.aheadOfAudio += Math.max(0, step);
      } else {
        this.aheadOfAudio = 0;
      }
      this.seconds = Math.max(this.seconds, Math.min(this.seconds + Math.max(0, step), this.soundEnd));
      this.lastWall = wall;
      this.lastAudio = audio;
      return this.seconds;
    },
  };

  function outputLatencyMs() {
    if (!sound || sound.context.state !== 'running') return 0;
    return Math.round(1000 * (sound.context.outputLatency || 0));
  }

  function audioTime() {
    return sound && sound.context.state === 'running' ? sound.context.currentTime : null;
  }

  function resume() {
    clearTimeout(sleepTimer);
    const wakeUp = sleeper;
    sleeper = null;
    if (wakeUp) wakeUp();
  }

  // Wakes the program once the event that called for it has been handled.
  function wakeSoon() {
    if (sleeper) Promise.resolve().then(resume);
  }

  function pushKey(key) {
    keys.push(key);
    wakeSoon();
  }

  // ---- The picture and the controls ----
  function viewport() {
    const visual = window.visualViewport;
    return visual ? {left: visual.offsetLeft, top: visual.offsetTop, width: visual.width, height: visual.height}
                  : {left: 0, top: 0, width: window.innerWidth, height: window.innerHeight};
  }

  function pictureBox(width, height) {
    const place = program._malloc(5 * 4);
    program._greeting_picture_box(width, height, window.devicePixelRatio || 1, place);
    const found = Array.from(program.HEAP32.subarray(place >> 2, (place >> 2) + 5));
    program._free(place);
    return {x: found[0], y: found[1], width: found[2], height: found[3], factor: found[4]};
  }

  // The picture takes the larger of two places: above a strip for the controls (a phone held
  // upright), or beside a column of them (a phone on its side, a wide window); the controls are
  // never over the picture.
  function layout() {
    const view = viewport();
    const width = Math.floor(view.width);
    const height = Math.floor(view.height);
    if (!program) return;
    const below = pictureBox(width, Math.max(1, height - controlsBelow));
    const beside = pictureBox(Math.max(1, width - controlsBeside), height);
    const besideWins = beside.width > below.width;
    box = besideWins ? beside : below;
    const ratio = window.devicePixelRatio || 1;
    const left = view.left + (besideWins ? Math.floor((width - controlsBeside - box.width) / 2) : box.x);
    const top = view.top + (besideWins ? box.y : Math.floor((height - controlsBelow - box.height) / 2));
    screen.width = Math.max(1, Math.round(box.width * ratio));
    screen.height = Math.max(1, Math.round(box.height * ratio));
    Object.assign(screen.style, {
      left: left + 'px', top: top + 'px', width: box.width + 'px', height: box.height + 'px',
    });
    controls.classList.toggle('beside', besideWins);
    Object.assign(controls.style, besideWins ? {
      left: left + box.width + gap + 'px', top: top + 'px', width: controlsBeside - 2 * gap + 'px',
      height: box.height + 'px',
    } : {
      left: view.left + gap + 'px', top: top + box.height + gap + 'px', width: width - 2 * gap + 'px',
      height: 'auto',
    });
    enlarged.width = image.width * box.factor;
    enlarged.height = image.height * box.factor;
    screen.hidden = false;
    if (imageShown) draw();
  }

  // Draws the image on the screen canvas, all of it or the part of it in `area` (the image's
  // pixels): that part is enlarged, and the screen is drawn anew only where it lies, with a pixel
  // more around it that the smoothing reaches, so that it reads as if all were drawn again.
  function draw(area = {x: 0, y: 0, width: image.width, height: image.height}) {
    const factor = box.factor;
    const copying = enlarged.getContext('2d');
    copying.imageSmoothingEnabled = false;
    copying.drawImage(image, area.x, area.y, area.width, area.height, area.x * factor, area.y * factor,
                      area.width * factor, area.height * factor);
    const smoothing = screen.getContext('2d');
    smoothing.imageSmoothingEnabled = true;
    smoothing.imageSmoothingQuality = 'low';
    const across = screen.width / image.width;
    const down = screen.height / image.height;
    const left = Math.max(0, Math.floor((area.x - 1) * across));
    const top = Math.max(0, Math.floor((area.y - 1) * down));
    const right = Math.min(screen.width, Math.ceil((area.x + area.width + 1) * across));
    const bottom = Math.min(screen.height, Math.ceil((area.y + area.height + 1) * down));
    smoothing.save();
    smoothing.beginPath();
    smoothing.rect(left, top, right - left, bottom - top);
    smoothing.clip();
    smoothing.drawImage(enlarged, 0, 0, screen.width, screen.height);
    smoothing.restore();
  }

  // A change of the device pixel ratio (a zoom, a window moved to another screen) changes the
  // canvas's pixels but not its size.
  function followPixelRatio() {
    const ratio = window.devicePixelRatio || 1;
    matchMedia('(resolution: ' + ratio + 'dppx)').addEventListener('change', () => {
      layout();
      followPixelRatio();
    }, {once: true});
  }

  // ---- The screen's text, for screen readers ----
  function showText(rows, fresh, description) {
    // Read out, the screen's blank rows and the blanks a row is indented by are nothing.
    rowsText.textContent = rows.map((row) => row.trim()).filter((row) => row).join('\n');
    screen.setAttribute('aria-label', description || "The greeting's screen");
    for (const row of fresh) {
      const line = document.createElement('p');
      line.textContent = row;
      spoken.append(line);
    }
    // The log keeps the last screenful.
    while (spoken.childElementCount > 25) spoken.firstElementChild.remove();
  }

  // ---- The typed line: a real text field, so a phone raises its keyboard, whose changes go to
  // the program key by key as from a keyboard ----
  let entered = '';
  function wantLine(prompt) {
    if (prompt === null) {
      lineWanted = null;
      const hadFocus = document.activeElement === entry;
      entryForm.hidden = true;
      entry.value = entered = '';
      if (hadFocus) screen.focus?.();
      layout();
      return;
    }
    lineWanted = prompt;
    showedSomething = true;
    entryLabel.textContent = prompt || 'Type your answer';
    entry.value = entered = '';
    entryForm.hidden = false;
    layout();
    entry.focus({preventScroll: true});
  }

  function typeCharacters(text) {
    for (const character of text) pushKey({key: character, code: ''});
  }

  entry.addEventListener('input', () => {
    // What changed from what was sent: the common start stays, the rest is taken back and typed
    // anew, as a phone's keyboard may replace a word it corrected.
    const now = entry.value;
    let same = 0;
    while (same < entered.length && same < now.length && entered[same] === now[same]) ++same;
    for (let i = entered.length; i > same; --i) pushKey({key: 'Backspace', code: 'Backspace'});
    typeCharacters(now.slice(same));
    entered = now;
  });
  entryForm.addEventListener('submit', (event) => {
    event.preventDefault();
    pushKey({key: 'Enter', code: 'Enter'});
    entry.value = entered = '';
  });

  // ---- The sound ----
  function openContext() {
    if (!window.AudioContext || !window.AudioWorkletNode) return null;
    try {
      // The sound is made ahead of time, so the output's latency delays nothing that a key asks
      // for; the larger buffers of playback wake the audio threads less often.
      return new AudioContext({sampleRate: wantedSampleRate, latencyHint: 'playback'});
    } catch {
      return null;
    }
  }
  // Made at once, so that the first click or key, even during loading, can start it.
  const context = openContext();

  async function openSound() {
    if (!context) throw new Error('this browser has no audio worklets');
    const [module] = await Promise.all([
      fetch('speaker.wasm').then((answer) => {
        if (!answer.ok) throw new Error('speaker.wasm: ' + answer.status);
        return answer.arrayBuffer();
      }),
      context.audioWorklet.addModule('speaker-worklet.js'),
    ]);
    const node = new AudioWorkletNode(context, 'speaker', {
      numberOfInputs: 0,
      numberOfOutputs: 1,
      outputChannelCount: [1],
      processorOptions: {module},
    });
    node.port.onmessage = (event) => {
      if (event.data.silent) {
        soundAtRest();
        return;
      }
      const waiting = reports.shift();
      if (waiting) waiting(event.data);
    };
    const gain = context.createGain();
    node.connect(gain).connect(context.destination);
    return {context, node, gain};
  }

  // Between sounds the audio rests, so that a page waiting in silence costs the processor
  // nothing; the clock goes on by the page's own meanwhile.
  let batchesSent = 0;
  let batchesAtSilence = -1;
  function soundAtRest() {
    batchesAtSilence = batchesSent;
    // Only if no sound has been sent since the silence began.
    setTimeout(() => {
      if (sound && batchesAtSilence === batchesSent && sound.context.state === 'running') {
        sound.context.suspend();
      }
    }, 100);
  }

  // Resolves once the audio clock moves, or to false when it does not within the limit; says
  // "Starting sound…" while it takes long.
  function soundStarted() {
    return new Promise((done) => {
      const started = performance.now();
      const from = sound.context.currentTime;
      const look = () => {
        const waited = performance.now() - started;
        if (sound.context.state === 'running' && sound.context.currentTime > from) {
          say(loadingLine, '');
          done(true);
        } else if (waited > startingSoundLimitMs) {
          say(loadingLine, '');
          done(false);
        } else {
          if (waited > startingSoundNoticeMs) say(loadingLine, 'Starting sound…');
          setTimeout(look, 10);
        }
      };
      look();
    });
  }

  function setMuted(value) {
    muted = value;
    muteButton.setAttribute('aria-pressed', String(muted));
    if (sound) sound.gain.gain.setTargetAtTime(muted ? 0 : 1, sound.context.currentTime, 0.01);
  }

  // ---- What the program calls ----
  const page = {
    elapsedSeconds() {
      return clock.read();
    },
    // Until the clock reads `until` seconds, or for as long as it takes when that is negative.
    sleepUntil(until, wakeUp) {
      sleeper = wakeUp;
      if (keys.length > 0) {
        wakeSoon();
      } else if (until >= 0) {
        const milliseconds = (until - clock.read()) * 1000;
        sleepTimer = setTimeout(resume, Math.max(0, Math.ceil(milliseconds)));
      } else {
        showedSomething = true;  // a wait for a key
      }
    },
    takeKey() {
      return keys.shift() || null;
    },
    // The image, of which only `changed` differs from the one shown before: only that part is
    // copied and drawn anew, which is all a blink of the cursor asks for.
    showImage(rgba, width, height, border, changed) {
      const resized = image.width !== width || image.height !== height;
      if (resized) {
        image.width = width;
        image.height = height;
      }
      const area = resized || !imageShown ? {x: 0, y: 0, width, height} : changed;
      imageShown = true;
      const changes = area.width > 0 && area.height > 0;
      const part = new Uint8ClampedArray(changes ? area.width * area.height * 4 : 0);
      for (let row = 0; changes && row < area.height; ++row) {
        const from = ((area.y + row) * width + area.x) * 4;
        part.set(rgba.subarray(from, from + area.width * 4), row * area.width * 4);
      }
      const paint = () => {
        if (changes) {
          image.getContext('2d').putImageData(new ImageData(part, area.width, area.height), area.x, area.y);
        }
        const colour = 'rgb(' + border.join(', ') + ')';
        if (document.body.style.backgroundColor !== colour) document.body.style.backgroundColor = colour;
        if (resized) {
          layout();
        } else if (changes) {
          draw(area);
        }
      };
      // The sound of this moment is heard the output's latency after the audio clock reads it:
      // the picture waits as long.
      const late = outputLatencyMs();
      if (late > 0) {
        setTimeout(paint, late);
      } else {
        paint();
      }
    },
    showText,
    wantLine,
    sampleRate() {
      return sound ? sound.context.sampleRate : wantedSampleRate;
    },
    // The speaker's changes (three numbers each), for the worklet to make the sound of.
    speak(changes, knownUntil, thenUnchanged, pageNow) {
      showedSomething = true;
      if (!sound) return;
      ++batchesSent;
      if (sound.context.state === 'suspended') sound.context.resume();
      const copy = new Float64Array(changes);
      clock.soundEnd = thenUnchanged ? Infinity : knownUntil / cyclesPerSecond;
      sound.node.port.postMessage({changes: copy, knownUntil, thenUnchanged, pageNow}, [copy.buffer]);
    },
  };

  // ---- Runs ----
  function setTitle() {
    const date = address.get('date');
    if (!date) return;
    const [month, day] = date.split(/[-/.]/).map(Number);
    const named = new Date(2000, month - 1, day);
    if (named.getMonth() !== month - 1) return;
    document.title = 'Greeting for ' + named.toLocaleDateString('en-GB', {day: 'numeric', month: 'long'}) +
                     (date.split(/[-/.]/)[2] ? ' ' + date.split(/[-/.]/)[2] : '');
  }

  // Starts the sound within the click or key that asks for it, which lets it start.
  function unlockSound() {
    if (context && context.state !== 'running') context.resume().catch(() => {});
  }

  async function begin() {
    state = 'starting';
    say(startLine, '');
    days.hidden = true;
    againButton.hidden = true;
    if (sound && !(await soundStarted())) {
      sound = null;
      say(problemLine, 'No sound on this device: the music keeps its time in silence.');
    }
    clock.restart();
    // Until the program sounds, the audio rests.
    soundAtRest();
    state = 'running';
    showedSomething = false;
    stopButton.hidden = false;
    const result = await program.ccall('greeting_run', 'number', ['string', 'string'],
                                       clockSetting, {async: true});
    stopButton.hidden = true;
    wantLine(null);
    if (result === 3) {
      fail('The greeting stopped: the browser could not give it what it needed.');
      return;
    }
    state = 'ended';
    againButton.hidden = false;
    // A day with nothing to show offers others.
    days.hidden = showedSomething;
    layout();
    againButton.focus();
  }

  function askToStart() {
    unlockSound();
    if (state === 'ready') {
      begin();
    } else if (state === 'loading') {
      startWanted = true;
      say(loadingLine, 'Loading the greeting… it starts when it is ready.');
    }
  }

  const breakKeys = ['c', 'C', 'Cancel', 'Pause', 'ScrollLock'];
  // Keys that are the browser's: moving the focus, its shortcuts and function keys. Ctrl+C and
  // Ctrl+Break are the program's: the keys that page_keys.cpp takes as Break with Ctrl.
  function leftToBrowser(event) {
    if (event.key === 'Tab' || /^F\d+$/.test(event.key)) return true;
    if ((event.ctrlKey || event.metaKey) && !(event.ctrlKey && breakKeys.includes(event.key))) return true;
    return event.altKey && ['ArrowLeft', 'ArrowRight', 'Home'].includes(event.key);
  }

  const modifierKeys = ['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'NumLock'];

  window.addEventListener('keydown', (event) => {
    if (event.isComposing || leftToBrowser(event)) return;
    const onControl = event.target instanceof HTMLElement && event.target.closest('button, a, #days');
    // Enter and the space bar work the control that has the focus.
    if (onControl && (event.key === 'Enter' || event.key === ' ')) return;
    if (event.target === dayField) return;
    if (state === 'ready' || state === 'loading') {
      if (modifierKeys.includes(event.key)) return;
      startKey = event.code;
      event.preventDefault();
      askToStart();
      return;
    }
    if (state !== 'running' && state !== 'starting') return;
    if (event.code === startKey && event.repeat) {
      event.preventDefault();
      return;
    }
    if (event.target === entry) {
      // The field types the characters and takes them back itself (its input event); Enter
      // and Escape are keys of their own.
      const breaking = event.ctrlKey && breakKeys.includes(event.key);
      if (!breaking && event.key !== 'Escape' && event.key !== 'Enter') return;
      if (event.key === 'Enter') return;  // the form's submit sends it
      entry.value = entered = '';
    }
    event.preventDefault();
    if (state !== 'running') return;
    pushKey({
      key: event.key,
      code: event.code,
      ctrl: event.ctrlKey,
      alt: event.altKey,
      meta: event.metaKey,
      altGraph: event.getModifierState('AltGraph'),
    });
  });
  window.addEventListener('keyup', (event) => {
    if (event.code === startKey) startKey = null;
  });
  // A click or a tap anywhere but on a control starts the run; on the picture, during the run,
  // it is a key press (the space bar), and while a line is wanted it brings the
  // field's keyboard back.
  document.addEventListener('click', (event) => {
    if (event.target instanceof HTMLElement && event.target.closest('button, a, form, #days')) return;
    if (state === 'ready' || state === 'loading') {
      askToStart();
    } else if (state === 'running' && event.target === screen) {
      if (lineWanted !== null) {
        entry.focus({preventScroll: true});
      } else {
        pushKey({key: ' ', code: 'Space'});
      }
    }
  });
  muteButton.addEventListener('click', () => setMuted(!muted));
  againButton.addEventListener('click', () => {
    unlockSound();
    if (state === 'ended') begin();
  });
  stopButton.addEventListener('click', () => {
    if (state === 'running') pushKey({key: 'Cancel', code: 'Pause', ctrl: true});
    if (lineWanted !== null) entry.focus({preventScroll: true});
  });
  dayForm.addEventListener('submit', (event) => {
    event.preventDefault();
    const [, month, day] = dayField.value.split('-');
    if (month && day) location.search = '?date=' + month + '-' + day + '-' + dayField.value.split('-')[0];
  });
  window.addEventListener('resize', layout);
  window.visualViewport?.addEventListener('resize', layout);
  window.visualViewport?.addEventListener('scroll', layout);

  // ---- For the page's tests ----
  function base64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }

  function askWorklet(message) {
    return new Promise((answer) => {
      reports.push(answer);
      sound.node.port.postMessage(message);
    });
  }

  window.greetingPage = {
    get state() {
      return state;
    },
    get sampleRate() {
      return page.sampleRate();
    },
    // The picture's place on the page, in CSS pixels.
    get pictureBox() {
      return box && {...screen.getBoundingClientRect().toJSON()};
    },
    // The picture as the rasterizer made it: RGBA, base64.
    imagePixels() {
      return base64(new Uint8Array(
          image.getContext('2d').getImageData(0, 0, image.width, image.height).data.buffer));
    },
    // What the screen canvas shows, RGBA, base64, with its size.
    shownPixels() {
      const data = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height);
      return {width: screen.width, height: screen.height, rgba: base64(new Uint8Array(data.data.buffer))};
    },
    // What the screen canvas would show were the whole image drawn on it anew, as shownPixels
    // gives it.
    redrawnPixels() {
      const whole = document.createElement('canvas');
      whole.width = enlarged.width;
      whole.height = enlarged.height;
      const copying = whole.getContext('2d');
      copying.imageSmoothingEnabled = false;
      copying.drawImage(image, 0, 0, whole.width, whole.height);
      const drawn = document.createElement('canvas');
      drawn.width = screen.width;
      drawn.height = screen.height;
      const smoothing = drawn.getContext('2d');
      smoothing.imageSmoothingEnabled = true;
      smoothing.imageSmoothingQuality = 'low';
      smoothing.drawImage(whole, 0, 0, drawn.width, drawn.height);
      const data = smoothing.getImageData(0, 0, drawn.width, drawn.height);
      return {width: drawn.width, height: drawn.height, rgba: base64(new Uint8Array(data.data.buffer))};
    },
    // From now on the worklet keeps a copy of what it plays.
    startRecording() {
      return askWorklet({record: true});
    },
    // What the worklet played since startRecording: its samples from `first` on, as 32-bit
    // floats in base64 (silence where it played nothing), and how many frames it played late.
    async recording() {
      const {lateFrames, recording} = await askWorklet({report: true});
      if (recording.length === 0) return {lateFrames, first: 0, samples: ''};
      const first = recording[0].first;
      const last = recording[recording.length - 1];
      const samples = new Float32Array(last.first + last.samples.length - first);
      for (const part of recording) samples.set(part.samples, part.first - first);
      return {lateFrames, first, samples: base64(new Uint8Array(samples.buffer))};
    },
  };

  // ---- Loading ----
  // The site's service worker keeps its files, so that the page installs and opens offline.
  function keepSite() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register('service-worker.js').catch(() => {
      // Without it the page works as well, only not offline.
    });
  }

  async function load() {
    keepSite();
    setMuted(false);
    setTitle();
    if (typeof createGreeting !== 'function') throw new Error('greeting.js did not load');
    program = await createGreeting({page});
    const refused = program.ccall('greeting_check_clock', 'number', ['string', 'string'],
                                  clockSetting);
    layout();
    if (refused === 1) return fail('The address\'s date= wants MM-DD or MM-DD-YYYY, a day from 1980 to 2099.');
    if (refused === 2) return fail('The address\'s time= wants HH:MM, HH:MM:SS or HH:MM:SS.hh.');
    try {
      sound = await openSound();
    } catch (error) {
      say(problemLine, 'No sound here (' + error.message + '): the greeting plays in silence.');
    }
    say(loadingLine, '');
    state = 'ready';
    followPixelRatio();
    if (startWanted) {
      begin();
    } else {
      say(startLine, touch ? 'Tap or press a key to start' : 'Click or press a key to start');
    }
  }

  // Why the program could not load: a page from a file, a policy that forbids compiling
  // WebAssembly, or a browser without it.
  function loadFailure(error) {
    if (location.protocol === 'file:') {
      return 'This page needs a web server: a browser does not let a page opened from a file load ' +
             'its program (greeting.wasm) or its sound. Serve this folder, for instance with ' +
             '"make web-serve" in the source tree or "python3 -m http.server" here, and open ' +
             'http://127.0.0.1:8000/.';
    }
    if (typeof WebAssembly === 'object' && (wasmBlocked || policyRefused(error))) {
      return 'The greeting could not start: this site\'s Content-Security-Policy forbids compiling ' +
             'WebAssembly. Its script-src needs \'wasm-unsafe-eval\' (see the README\'s web section).';
    }
    if (typeof WebAssembly !== 'object') return 'The greeting needs a browser with WebAssembly.';
    return 'The greeting could not be loaded (' + (error && error.message || 'no reason given') + ').';
  }

  // The page's content policy refused to compile the program: the browser reports it as a
  // violation whose blocked address is "wasm-eval" (or "eval"), and names the policy in the error.
  let wasmBlocked = false;
  document.addEventListener('securitypolicyviolation', (event) => {
    if (event.blockedURI === 'wasm-eval' || event.blockedURI === 'eval') wasmBlocked = true;
  });
  function policyRefused(error) {
    return /Content.Security.Policy|CSP|unsafe-eval/i.test(String(error && error.message));
  }

  load().catch((error) => fail(loadFailure(error)));
})();
