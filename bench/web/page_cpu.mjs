#!/usr/bin/env node
// The processor time the web page costs, every process of the browser counted, side by side in
// the same run with the native program in its window: each as a share of one core, over the
// same SECONDS, while a carol plays (20 December at 10:00, whose carol lasts most of a minute)
// and while the program waits for a typed line (the DATE command's prompt of a clock never set,
// its cursor blinking). Both sound through one private PulseAudio with a null sink, whose own
// time is shown apart; the window is on a private Xvfb display, whose time is shown apart too.
// `make web` first (the site is build-web/site) and the native build (build/greeting).
//
//     node bench/web/page_cpu.mjs [SECONDS] [ENGINE...]     (20 seconds; chromium by default)
//
// Goals: the browser at most 1.5 % of a core during a carol and 0.3 % while it waits.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {serveBuiltSite} from '../../tests/machines/web/browser.mjs';
import {engines, startDisplay, startSoundServer} from '../../tests/machines/web/engines.mjs';

const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const seconds = Number(process.argv[2] || 20);
const engineNames = process.argv.slice(3).length ? process.argv.slice(3) : ['chromium'];
const native = process.env.GREETING_NATIVE || path.join(source, 'build/greeting');
const ticksPerSecond = 100;  // the kernel's clock ticks, as /proc counts processor time
const settleSeconds = 3;     // after a start, before the measurement

function pause(milliseconds) {
  return new Promise((done) => setTimeout(done, milliseconds));
}

// Every process whose line of parents reaches `root`, and `root` itself.
function processTree(root) {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // Ended meanwhile.
    }
  }
  const tree = [];
  for (const id of parents.keys()) {
    for (let at = id, steps = 0; at > 1 && steps < 32; at = parents.get(at) ?? 0, ++steps) {
      if (at === root) {
        tree.push(id);
        break;
      }
    }
  }
  return tree;
}

// The processor time of the processes, all their threads, in the kernel's ticks.
function ticksOf(ids) {
  let total = 0;
  for (const id of ids) {
    try {
      const stat = fs.readFileSync(`/proc/${id}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      total += Number(fields[11]) + Number(fields[12]);  // utime and stime
    } catch {
      // Ended meanwhile: its time is lost to the figure, which is then a little low.
    }
  }
  return total;
}

// What a process is, for GREETING_BENCH_DETAIL: its name, and the kind a browser gives it.
function kindOf(id) {
  try {
    const line = fs.readFileSync(`/proc/${id}/cmdline`, 'utf8').split(/[\0 ]/);
    const type = line.find((part) => part.startsWith('--type=') || part.startsWith('--utility-sub-type='));
    const sub = line.find((part) => part.startsWith('--utility-sub-type='));
    return fs.readFileSync(`/proc/${id}/comm`, 'utf8').trim() + (sub || type ? ' ' + (sub || type).split('=')[1] : '');
  } catch {
    return String(id);
  }
}

// The share of one core each group of processes took over the next `seconds`; the groups are
// looked up anew at the start, so that the processes a browser starts late are counted.
async function measure(groups) {
  const ids = Object.fromEntries(Object.entries(groups).map(([name, find]) => [name, find()]));
  const before = Object.fromEntries(Object.entries(ids).map(([name, list]) => [name, ticksOf(list)]));
  before.each = Object.fromEntries((ids.browser || []).map((id) => [id, ticksOf([id])]));
  const start = performance.now();
  await pause(seconds * 1000);
  const elapsed = (performance.now() - start) / 1000;
  if (process.env.GREETING_BENCH_DETAIL) {
    for (const id of ids.browser) {
      const share = (100 * (ticksOf([id]) - (before.each?.[id] ?? 0))) / ticksPerSecond / elapsed;
      console.log(`    ${kindOf(id).padEnd(40)} ${share.toFixed(2)} %`);
    }
  }
  return Object.fromEntries(Object.entries(ids).map(([name, list]) => [
    name, {share: (100 * (ticksOf(list) - before[name])) / ticksPerSecond / elapsed, count: list.length},
  ]));
}

function report(what, shares) {
  const parts = Object.entries(shares).map(
      ([name, {share, count}]) => `${name} ${share.toFixed(2).padStart(5)} % (${count})`);
  console.log(`${what.padEnd(30)} ${parts.join('   ')}`);
}

// The native program in its window on `display`, sounding through `sound`.
function startNative(display, sound, args) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'greeting-bench-native-'));
  const child = spawn(native, ['--display', 'window', ...args], {
    env: {
      ...process.env, DISPLAY: display, PULSE_SERVER: sound.server, SDL_AUDIODRIVER: 'pulseaudio',
      HOME: home, XDG_RUNTIME_DIR: home,
    },
    stdio: 'ignore',
  });
  return {
    pid: child.pid,
    close() {
      child.kill('SIGTERM');
      fs.rmSync(home, {recursive: true, force: true});
    },
  };
}

const runs = [
  {what: 'a carol playing', query: '?date=12-20-2026&time=10:00', args: ['--date', '12-20-2026', '--time', '10:00']},
  {what: 'waiting at the DATE prompt', query: '?date=01-01-1980&time=10:00', args: ['--date', '01-01-1980', '--time', '10:00']},
];

const site = await serveBuiltSite();
const sound = await startSoundServer();
const screen = await startDisplay();
const soundServerPid = Number(fs.readdirSync('/proc').find((entry) => {
  try {
    return /^\d+$/.test(entry) && fs.readFileSync(`/proc/${entry}/environ`, 'utf8')
                                      .includes(sound.server.slice('unix:'.length).split('/pulse/')[0]) &&
           fs.readFileSync(`/proc/${entry}/comm`, 'utf8').trim() === 'pulseaudio';
  } catch {
    return false;
  }
}));
console.log(`${seconds} s a figure; load ${os.loadavg().map((load) => load.toFixed(1)).join(' ')}`);
try {
  for (const name of engineNames) {
    const browser = await engines[name].start(sound);
    try {
      for (const run of runs) {
        const tab = await browser.open(site.url(run.query));
        await tab.waitForFunction(() => window.greetingPage?.state === 'ready', {polling: 50, timeout: 30000});
        const window = startNative(screen.display, sound, run.args);
        await tab.click(400, 300);
        await pause(settleSeconds * 1000);
        report(`${name}: ${run.what}`, await measure({
          browser: () => processTree(browser.rootPid),
          window: () => [window.pid],
          'sound server': () => (soundServerPid ? [soundServerPid] : []),
        }));
        window.close();
        await tab.close();
      }
    } finally {
      await browser.close();
    }
  }
} finally {
  await screen.close();
  await sound.close();
  site.close();
}
