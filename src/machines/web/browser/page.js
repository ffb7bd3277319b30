// The web page's side of the greeting. It loads the program (greeting.js and greeting.wasm),
// shows its picture on the canvas at the 4:3 shape, sounds its speaker through an audio
// worklet, hands it the keys typed, and starts a run on the user's first click or key, which
// browsers ask for before any sound. The program calls it through Module.page
// (page_library.js); window.greetingPage lets the page's tests look at what it shows and hears.
(function () {
  'use strict';

  const wantedSampleRate = 48000;

  const screen = document.getElementById('screen');
  const startLine = document.getElementById('start');
  const problemLine = document.getElementById('problem');
  const muteButton = document.getElementById('mute');
  const againButton = document.getElementById('again');

  // ?date=MM-DD-YYYY&time=HH:MM in the address sets the clock at the start, as --date does.
  const address = new URLSearchParams(location.search);
  const clockSetting = [address.get('date') || '', address.get('time') || ''];

  // The picture as the rasterizer made it, at the size it comes in, and the same enlarged by a
  // whole factor with every pixel copied; the screen canvas smooths that into its box.
  const image = document.createElement('canvas');
  const enlarged = document.createElement('canvas');

  let program = null;  // the loaded program
  let sound = null;    // {context, node, gain}, when the browser can sound
  let muted = false;
  // loading, ready (waiting for the first click or key), starting, running, ended, failed
  let state = 'loading';
  let startKey = null;  // the key that started the run, kept from it until released
  const keys = [];
  let sleeper = null;  // resumes the program from its sleep
  let sleepTimer = 0;
  const reports = [];  // the worklet's answers awaited by the tests

  function say(line, text) {
    line.textContent = text;
    line.hidden = !text;
  }

  function fail(text) {
    state = 'failed';
    say(startLine, '');
    say(problemLine, text);
  }

  // ---- Time: the sound's clock while it runs, so the program keeps step with what is heard;
  // the page's own clock before the sound starts or where there is none. ----
  const clock = {
    seconds: 0,
    lastWall: 0,
    lastAudio: null,
    restart() {
      this.seconds = 0;
      this.lastWall = performance.now() / 1000;
      this.lastAudio = audioTime();
    },
    read() {
      const wall = performance.now() / 1000;
      const audio = audioTime();
      const step = audio !== null && this.lastAudio !== null ? audio - this.lastAudio
                                                             : wall - this.lastWall;
      this.seconds += Math.max(0, step);
      this.lastWall = wall;
      this.lastAudio = audio;
      return this.seconds;
    },
  };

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

  // ---- The picture ----
  function pictureBox(width, height) {
    const place = program._malloc(5 * 4);
    program._greeting_picture_box(width, height, place);
    const box = Array.from(program.HEAP32.subarray(place >> 2, (place >> 2) + 5));
    program._free(place);
    return {x: box[0], y: box[1], width: box[2], height: box[3], factor: box[4]};
  }

  function layout() {
    if (!program) return;
    const ratio = window.devicePixelRatio || 1;
    const box = pictureBox(Math.round(window.innerWidth * ratio),
                           Math.round(window.innerHeight * ratio));
    screen.width = box.width;
    screen.height = box.height;
    Object.assign(screen.style, {
      left: box.x / ratio + 'px',
      top: box.y / ratio + 'px',
      width: box.width / ratio + 'px',
      height: box.height / ratio + 'px',
    });
    enlarged.width = image.width * box.factor;
    enlarged.height = image.height * box.factor;
    draw();
  }

  function draw() {
    const copying = enlarged.getContext('2d');
    copying.imageSmoothingEnabled = false;
    copying.drawImage(image, 0, 0, enlarged.width, enlarged.height);
    const smoothing = screen.getContext('2d');
    smoothing.imageSmoothingEnabled = true;
    smoothing.imageSmoothingQuality = 'low';
    smoothing.drawImage(enlarged, 0, 0, screen.width, screen.height);
  }

  // ---- The sound ----
  async function openSound() {
    if (!window.AudioContext || !window.AudioWorkletNode) {
      throw new Error('this browser has no audio worklets');
    }
    const context = new AudioContext({sampleRate: wantedSampleRate, latencyHint: 'interactive'});
    await context.audioWorklet.addModule('speaker-worklet.js');
    const node = new AudioWorkletNode(context, 'speaker', {
      numberOfInputs: 0,
      numberOfOutputs: 1,
      outputChannelCount: [1],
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
  let piecesSent = 0;
  let piecesAtSilence = -1;
  function soundAtRest() {
    piecesAtSilence = piecesSent;
    // Only if no sound has been sent since the silence began.
    setTimeout(() => {
      if (piecesAtSilence === piecesSent && sound.context.state === 'running') {
        sound.context.suspend();
      }
    }, 100);
  }

  function setMuted(value) {
    muted = value;
    muteButton.textContent = muted ? 'Sound off' : 'Sound on';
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
      }
    },
    takeKey() {
      return keys.shift() || null;
    },
    showImage(rgba, width, height, border) {
      const resized = image.width !== width || image.height !== height;
      if (resized) {
        image.width = width;
        image.height = height;
      }
      image.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height),
                                          0, 0);
      document.body.style.backgroundColor = 'rgb(' + border.join(',') + ')';
      if (resized) {
        layout();
      } else {
        draw();
      }
    },
    sampleRate() {
      return sound ? sound.context.sampleRate : wantedSampleRate;
    },
    play(first, samples, thenSilent) {
      if (!sound) return;
      ++piecesSent;
      if (sound.context.state === 'suspended') sound.context.resume();
      const copy = new Float32Array(samples);
      sound.node.port.postMessage({first, samples: copy, thenSilent}, [copy.buffer]);
    },
  };

  // ---- Runs ----
  async function begin() {
    state = 'starting';
    say(startLine, '');
    againButton.hidden = true;
    if (sound) {
      // Called within the click or key, which lets the sound start.
      const resumed = sound.context.resume();
      await Promise.race([resumed, new Promise((done) => setTimeout(done, 1000))]);
    }
    clock.restart();
    state = 'running';
    const result = await program.ccall('greeting_run', 'number', ['string', 'string'],
                                       clockSetting, {async: true});
    if (result === 3) {
      fail('The greeting stopped: the browser could not give it what it needed.');
      return;
    }
    state = 'ended';
    againButton.hidden = false;
  }

  function leftToBrowser(event) {
    // The browser's own shortcuts and function keys still work; Ctrl+C and Ctrl+Break are the
    // program's: the keys that page_keys.cpp takes as Break with Ctrl.
    const breaking = ['c', 'C', 'Cancel', 'Pause', 'ScrollLock'].includes(event.key);
    return ((event.ctrlKey || event.metaKey) && !breaking) || /^F\d+$/.test(event.key);
  }

  window.addEventListener('keydown', (event) => {
    if (state === 'ready') {
      startKey = event.code;
      event.preventDefault();
      begin();
      return;
    }
    if (state !== 'running' && state !== 'starting') return;
    if (event.code === startKey && event.repeat) {
      event.preventDefault();
      return;
    }
    if (event.isComposing) return;
    if (!leftToBrowser(event)) event.preventDefault();
    if (state !== 'running') return;
    keys.push({
      key: event.key,
      code: event.code,
      ctrl: event.ctrlKey,
      alt: event.altKey,
      meta: event.metaKey,
      altGraph: event.getModifierState('AltGraph'),
    });
    wakeSoon();
  });
  window.addEventListener('keyup', (event) => {
    if (event.code === startKey) startKey = null;
  });
  document.addEventListener('click', (event) => {
    if (state === 'ready' && event.target !== muteButton) begin();
  });
  muteButton.addEventListener('click', () => {
    setMuted(!muted);
    muteButton.blur();
  });
  againButton.addEventListener('click', () => {
    againButton.blur();
    if (state === 'ended') begin();
  });
  window.addEventListener('resize', layout);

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
  async function load() {
    setMuted(false);
    if (typeof createGreeting !== 'function') throw new Error('greeting.js did not load');
    program = await createGreeting({page});
    const refused = program.ccall('greeting_check_clock', 'number', ['string', 'string'],
                                  clockSetting);
    if (refused === 1) return fail('The address\'s date= wants a real date as MM-DD-YYYY.');
    if (refused === 2) return fail('The address\'s time= wants HH:MM, HH:MM:SS or HH:MM:SS.hh.');
    try {
      sound = await openSound();
    } catch (error) {
      say(problemLine, 'No sound here (' + error.message + '): the greeting plays in silence.');
    }
    layout();
    state = 'ready';
    say(startLine, 'Click or press a key to start');
  }

  load().catch(() => {
    fail(location.protocol === 'file:'
             ? 'This page needs a web server: a browser does not let a page opened from a file load ' +
                   'its program (greeting.wasm) or its sound. Serve this folder, for instance with ' +
                   '"make web-serve" in the source tree or "python3 -m http.server" here, and open ' +
                   'http://127.0.0.1:8000/.'
             : 'The greeting could not be loaded: this browser may lack WebAssembly.');
  });
})();
