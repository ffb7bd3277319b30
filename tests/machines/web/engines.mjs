// The three browser engines the page is tested in, each behind the same few calls: Debian's
// Chromium over the DevTools Protocol and Firefox ESR over WebDriver BiDi, both through
// puppeteer-core, and WebKitGTK's MiniBrowser through WebKitWebDriver, spoken to in plain W3C
// WebDriver, under an Xvfb display of its own. Firefox and WebKit sound only through a sound
// server: a private PulseAudio with a null sink is started for them.
//
// A tab of any engine has evaluate(fn, ...args) and waitForFunction(fn, {polling, timeout},
// ...args) as a puppeteer page has, and click(x, y), press(key), type(text), chord(modifier,
// key), screenshot(file) and close(); `problems` collects the page's uncaught errors where the
// engine reports them.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// The first of `names` found on PATH, or in the folders `more` names.
function findProgram(names, more = []) {
  for (const folder of [...(process.env.PATH || '').split(path.delimiter), ...more]) {
    for (const name of names) {
      const candidate = path.join(folder, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

function pause(milliseconds) {
  return new Promise((done) => setTimeout(done, milliseconds));
}

// Ends a process started here, by its id, and waits for it.
async function end(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((done) => child.once('exit', done));
  child.kill('SIGTERM');
  await Promise.race([ended, pause(3000)]);
  if (child.exitCode === null && child.signalCode === null) {
    child.kill('SIGKILL');
    await ended;
  }
}

// A private folder for a browser's or a server's own files.
function privateFolder(name) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'greeting-' + name + '-'));
  fs.chmodSync(folder, 0o700);
  return folder;
}

// A PulseAudio of its own, with a null sink at 48 kHz; resolves to {server, close}.
export async function startSoundServer() {
  const home = privateFolder('pulse');
  const env = {
    ...process.env, HOME: home, XDG_RUNTIME_DIR: home, PULSE_RUNTIME_PATH: path.join(home, 'pulse'),
  };
  delete env.DISPLAY;
  delete env.DBUS_SESSION_BUS_ADDRESS;
  const socket = path.join(home, 'pulse', 'native');
  const child = spawn('pulseaudio', [
    '-n', '--daemonize=no', '--exit-idle-time=-1', '--disable-shm=yes', '--system=false',
    '-L', 'module-null-sink sink_name=greeting rate=48000 channels=2',
    '-L', 'module-native-protocol-unix',
  ], {env, stdio: 'ignore'});
  for (let i = 0; i < 400 && !fs.existsSync(socket); ++i) {
    if (child.exitCode !== null) throw new Error('pulseaudio ended at its start');
    await pause(25);
  }
  if (!fs.existsSync(socket)) throw new Error('pulseaudio made no socket');
  return {
    server: 'unix:' + socket,
    async close() {
      await end(child);
      fs.rmSync(home, {recursive: true, force: true});
    },
  };
}

// An Xvfb display of its own, numbered by the server itself; resolves to {display, close}.
export function startDisplay() {
  return new Promise((resolve, reject) => {
    const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                        {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
    let text = '';
    child.stdio[3].on('data', (part) => {
      text += part;
      if (text.includes('\n')) resolve({display: ':' + text.trim(), close: () => end(child)});
    });
    child.once('exit', () => reject(new Error('Xvfb ended at its start')));
  });
}

// The port a process listens on, read from the kernel's table of its sockets.
function listeningPort(pid) {
  const sockets = new Set();
  for (const descriptor of fs.readdirSync(`/proc/${pid}/fd`)) {
    try {
      const found = /^socket:\[(\d+)\]$/.exec(fs.readlinkSync(`/proc/${pid}/fd/${descriptor}`));
      if (found) sockets.add(found[1]);
    } catch {
      // Closed meanwhile.
    }
  }
  for (const table of ['/proc/net/tcp', '/proc/net/tcp6']) {
    for (const line of fs.readFileSync(table, 'utf8').split('\n').slice(1)) {
      const fields = line.trim().split(/\s+/);
      const listening = fields[3] === '0A';
      if (listening && sockets.has(fields[9])) return parseInt(fields[1].split(':').at(-1), 16);
    }
  }
  return null;
}

// ---- Chromium and Firefox through puppeteer-core ----
function puppeteerTab(page, problems) {
  return {
    page,
    problems,
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    waitForFunction: (fn, options, ...args) => page.waitForFunction(fn, options, ...args),
    click: (x, y) => page.mouse.click(x, y),
    press: (key) => page.keyboard.press(key),
    type: (text) => page.keyboard.type(text),
    async chord(modifier, key) {
      await page.keyboard.down(modifier);
      await page.keyboard.press(key);
      await page.keyboard.up(modifier);
    },
    screenshot: (file) => page.screenshot({path: file}),
    close: () => page.close(),
  };
}

async function launchChromium(soundServer) {
  const executablePath = process.env.GREETING_CHROMIUM || findProgram(['chromium', 'chromium-browser']);
  if (!executablePath) throw new Error('no chromium on PATH: scripts/setup web installs it');
  const profile = privateFolder('chromium');
  const args = [
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath, headless: true, args, userDataDir: profile,
    env: {...process.env, PULSE_SERVER: soundServer.server},
  });
  return {browser, profile};
}

async function launchFirefox(soundServer) {
  const executablePath = process.env.GREETING_FIREFOX || findProgram(['firefox-esr', 'firefox']);
  if (!executablePath) throw new Error('no firefox-esr on PATH: scripts/setup web installs it');
  const profile = privateFolder('firefox');
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath,
    protocol: 'webDriverBiDi',
    headless: true,
    userDataDir: profile,
    env: {...process.env, PULSE_SERVER: soundServer.server, MOZ_CRASHREPORTER_DISABLE: '1'},
    extraPrefsFirefox: {
      // Nothing is fetched from outside.
      'app.update.enabled': false,
      'browser.safebrowsing.malware.enabled': false,
      'browser.safebrowsing.phishing.enabled': false,
      'network.captive-portal-service.enabled': false,
      'network.connectivity-service.enabled': false,
    },
  });
  return {browser, profile};
}

function puppeteerEngine(name, launch) {
  return {
    name,
    async start(soundServer) {
      const {browser, profile} = await launch(soundServer);
      return {
        browser,
        // The process the browser's others descend from.
        rootPid: browser.process().pid,
        async open(url, {viewport = {width: 800, height: 620}} = {}) {
          const page = await browser.newPage();
          const problems = [];
          page.on('pageerror', (error) => problems.push(error.message));
          await page.setViewport(viewport);
          await page.goto(url);
          return puppeteerTab(page, problems);
        },
        async close() {
          await browser.close();
          fs.rmSync(profile, {recursive: true, force: true});
        },
      };
    },
  };
}

// ---- WebKit through WebKitWebDriver ----
const webDriverKeys = {Enter: '\uE007', Control: '\uE009', Backspace: '\uE003', Escape: '\uE00C'};

async function webDriverCall(base, method, route, body) {
  const response = await fetch(base + route, {
    method,
    headers: {'Content-Type': 'application/json'},
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json();
  if (answer.value && answer.value.error) {
    throw new Error('WebKitWebDriver: ' + answer.value.error + ': ' + answer.value.message);
  }
  return answer.value;
}

function webDriverTab(base, id) {
  const call = (method, route, body) => webDriverCall(base, method, '/session/' + id + route, body);
  async function evaluate(fn, ...args) {
    // The function runs in the page and its promise, if it makes one, is awaited there.
    const script = 'const done = arguments[arguments.length - 1];' +
                   'Promise.resolve().then(() => (' + fn.toString() + ').apply(null, ' +
                   'Array.prototype.slice.call(arguments, 0, -1)))' +
                   '.then((value) => done({value}), (error) => done({error: String(error)}));';
    const answer = await call('POST', '/execute/async', {script, args});
    if (answer.error) throw new Error(answer.error);
    return answer.value;
  }
  const keys = (values) => call('POST', '/actions', {actions: [{type: 'key', id: 'keyboard', actions: values}]});
  const keyOf = (key) => webDriverKeys[key] || key;
  return {
    call,
    problems: [],
    evaluate,
    async waitForFunction(fn, {polling = 50, timeout = 30000} = {}, ...args) {
      const until = Date.now() + timeout;
      for (;;) {
        if (await evaluate(fn, ...args)) return;
        if (Date.now() > until) {
          throw new Error('waited ' + timeout + ' ms for ' + fn.toString().slice(0, 100));
        }
        await pause(polling);
      }
    },
    click: (x, y) => call('POST', '/actions', {
      actions: [{
        type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'},
        actions: [{type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport'},
                  {type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0}],
      }],
    }),
    press: (key) => keys([{type: 'keyDown', value: keyOf(key)}, {type: 'keyUp', value: keyOf(key)}]),
    type: (text) => keys([...text].flatMap((c) => [{type: 'keyDown', value: c}, {type: 'keyUp', value: c}])),
    chord: (modifier, key) => keys([
      {type: 'keyDown', value: keyOf(modifier)}, {type: 'keyDown', value: key},
      {type: 'keyUp', value: key}, {type: 'keyUp', value: keyOf(modifier)},
    ]),
    async screenshot(file) {
      fs.writeFileSync(file, Buffer.from(await call('GET', '/screenshot'), 'base64'));
    },
  };
}

function miniBrowserPath() {
  return process.env.GREETING_MINIBROWSER ||
         findProgram(['MiniBrowser'], ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1',
                                       '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1',
                                       '/usr/libexec/webkit2gtk-4.1']);
}

const webkit = {
  name: 'webkit',
  async start(soundServer) {
    const binary = miniBrowserPath();
    if (!binary) throw new Error('no MiniBrowser: scripts/setup web installs WebKitGTK');
    const driverPath = process.env.GREETING_WEBKIT_DRIVER || findProgram(['WebKitWebDriver']);
    if (!driverPath) throw new Error('no WebKitWebDriver on PATH: scripts/setup web installs it');
    const screen = await startDisplay();
    const home = privateFolder('webkit');
    const driver = spawn(driverPath, ['--port=0'], {
      env: {
        ...process.env, DISPLAY: screen.display, HOME: home, XDG_RUNTIME_DIR: home,
        PULSE_SERVER: soundServer.server,
        // Without a graphics card WebKit composites through Mesa's software renderer, whose
        // threads take a tenth of a core or more for each second of a blinking cursor; its own
        // drawing shows the same page at a fraction of that.
        WEBKIT_DISABLE_COMPOSITING_MODE: '1',
      },
      stdio: 'ignore',
    });
    let port = null;
    for (let i = 0; i < 400 && !port; ++i) {
      await pause(25);
      if (driver.exitCode !== null) break;
      port = listeningPort(driver.pid);
    }
    if (!port) {
      await end(driver);
      await screen.close();
      throw new Error('WebKitWebDriver did not listen');
    }
    const base = 'http://127.0.0.1:' + port;
    const tabs = [];
    return {
      rootPid: driver.pid,
      async open(url, {viewport = {width: 800, height: 620}} = {}) {
        // Each session is a browser of its own.
        const created = await webDriverCall(base, 'POST', '/session', {capabilities: {alwaysMatch: {
          'webkitgtk:browserOptions': {binary, args: ['--automation']},
        }}});
        const tab = webDriverTab(base, created.sessionId);
        tabs.push(tab);
        tab.close = async () => {
          tabs.splice(tabs.indexOf(tab), 1);
          await tab.call('DELETE', '');
        };
        // The window's outer size, then made larger by what its frame takes from the viewport.
        await tab.call('POST', '/window/rect', {width: viewport.width, height: viewport.height});
        await tab.call('POST', '/url', {url});
        const inner = await tab.evaluate(() => [window.innerWidth, window.innerHeight]);
        if (inner[0] !== viewport.width || inner[1] !== viewport.height) {
          await tab.call('POST', '/window/rect', {width: 2 * viewport.width - inner[0],
                                                  height: 2 * viewport.height - inner[1]});
        }
        return tab;
      },
      async close() {
        for (const tab of [...tabs]) await tab.close().catch(() => {});
        await end(driver);
        await screen.close();
        fs.rmSync(home, {recursive: true, force: true});
      },
    };
  },
};

export const engines = {
  chromium: puppeteerEngine('chromium', launchChromium),
  firefox: puppeteerEngine('firefox', launchFirefox),
  webkit,
};
