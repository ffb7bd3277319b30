#!/usr/bin/env node
// The processor time the web page costs, every process of the browser counted, side by side in
// the same run with the native program in its window: each as a share of one core, over the
// same SECONDS, while a carol plays (20 December at 10:00, whose carol lasts most of a minute),
// while the program waits for a key (the carol broken with Ctrl+C, "*Break*" on the screen; the
// window gets its Ctrl+C from xdotool) and while it waits for a typed line (the DATE command's
// prompt of a clock never set, its cursor blinking). Both sound through one private PulseAudio with a null sink, whose own
// time is shown apart; the window is on a private Xvfb display, whose time is shown apart too.
// `make web` first (the site is build-web/site) and the native build (build/greeting).
//
//     node bench/web/page_cpu.mjs [SECONDS] [ENGINE...]     (20 seconds; chromium by default)
//
// Each figure is the median of GREETING_BENCH_ROUNDS rounds (3), a new tab and a new window each;
// GREETING_BENCH_DETAIL=1 lists the browser's processes one by one as well.
//
// Goals: the browser at most 1.5 % of a core during a carol and 0.3 % while it waits for a key.
// Two yardsticks in the same browser (bench/web/yardstick/) say what sounding costs at all: an
// audio worklet that plays a constant and does nothing else, and the browser's own oscillator.
import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {serveSite} from '../../scripts/serve-site.mjs';
import {serveBuiltSite} from '../../tests/machines/web/browser.mjs';
import {engines, startDisplay, startSoundServer} from '../../tests/machines/web/engines.mjs';

const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const seconds = Number(process.argv[2] || 20);
const roundCount = Number(process.env.GREETING_BENCH_ROUNDS || 3);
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

// The processor time of each of the processes, all their threads, in the kernel's ticks; a
// process that has ended is left out.
function ticksEach(ids) {
  const each = new Map();
  for (const id of ids) {
    try {
      const stat = fs.readFileSync(`/proc/${id}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      each.set(id, Number(fields[11]) + Number(fields[12]));  // utime and stime
    } catch {
      // Ended meanwhile.
    }
  }
  return each;
}

// The ticks the processes took between two readings, of those alive at both: one that ends
// meanwhile (a tab closed before) takes its time with it, which makes the figure a little low.
function ticksBetween(before, after) {
  let total = 0;
  for (const [id, ticks] of after) {
    if (before.has(id)) total += ticks - before.get(id);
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
  const before = Object.fromEntries(Object.entries(ids).map(([name, list]) => [name, ticksEach(list)]));
  const start = performance.now();
  await pause(seconds * 1000);
  const elapsed = (performance.now() - start) / 1000;
  const after = Object.fromEntries(Object.entries(ids).map(([name, list]) => [name, ticksEach(list)]));
  if (process.env.GREETING_BENCH_DETAIL) {
    for (const id of ids.browser) {
      const [from, to] = [before.browser.get(id), after.browser.get(id)];
      const share = from !== undefined && to !== undefined ? (100 * (to - from)) / ticksPerSecond / elapsed : 0;
      console.log(`    ${kindOf(id).padEnd(40)} ${share.toFixed(2)} %`);
    }
  }
  return Object.fromEntries(Object.keys(ids).map((name) => [
    name, {share: (100 * ticksBetween(before[name], after[name])) / ticksPerSecond / elapsed},
  ]));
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
    // Ctrl+C typed into the window, once it is there.
    breakRun() {
      const xdotool = (...args) => execFileSync('xdotool', args, {env: {...process.env, DISPLAY: display}})
                                       .toString().trim();
      const window = xdotool('search', '--sync', '--pid', String(child.pid)).split('\n')[0];
      xdotool('windowfocus', '--sync', window);
      xdotool('key', 'ctrl+c');
    },
    close() {
      child.kill('SIGTERM');
      fs.rmSync(home, {recursive: true, force: true});
    },
  };
}

const december = {query: '?date=12-20-2026&time=10:00', args: ['--date', '12-20-2026', '--time', '10:00']};
const runs = [
  {what: 'a carol playing', ...december},
  {what: 'waiting for a key after *Break*', ...december, broken: true},
  {what: 'at the DATE prompt, cursor blinking', query: '?date=01-01-1980&time=10:00',
   args: ['--date', '01-01-1980', '--time', '10:00']},
];

// The median of each group's shares over the rounds, with the lowest and the highest.
function summary(rounds) {
  const summed = {};
  for (const name of Object.keys(rounds[0])) {
    const shares = rounds.map((round) => round[name].share).sort((a, b) => a - b);
    summed[name] = {median: shares[Math.floor(shares.length / 2)], low: shares[0], high: shares.at(-1)};
  }
  return summed;
}

function report(what, summed) {
  const parts = Object.entries(summed).map(([name, {median, low, high}]) =>
    `${name} ${median.toFixed(2).padStart(5)} % (${low.toFixed(2)}-${high.toFixed(2)})`);
  console.log(`${what.padEnd(36)} ${parts.join('   ')}`);
}

const site = await serveBuiltSite();
const yardstickServer = await serveSite(path.join(path.dirname(new URL(import.meta.url).pathname), 'yardstick'));
const yardstick = {
  url: () => 'http://127.0.0.1:' + yardstickServer.address().port + '/',
  close: () => yardstickServer.close(),
};
const sound = await startSoundServer();
const screen = await startDisplay();
const soundServerPid = processTree(process.pid).find((id) => {
  try {
    return fs.readFileSync(`/proc/${id}/comm`, 'utf8').trim() === 'pulseaudio';
  } catch {
    return false;
  }
});
console.log(`${seconds} s a figure, median of ${roundCount} rounds (lowest-highest); ` +
            `load ${os.loadavg().map((load) => load.toFixed(1)).join(' ')}`);
try {
  for (const name of engineNames) {
    const browser = await engines[name].start(sound);
    try {
      for (const run of runs) {
        const rounds = [];
        for (let round = 0; round < roundCount; ++round) {
          const tab = await browser.open(site.url(run.query));
          await tab.waitForFunction(() => window.greetingPage?.state === 'ready',
                                    {polling: 50, timeout: 30000});
          const window = startNative(screen.display, sound, run.args);
          await tab.click(400, 300);
          if (run.broken) {
            await pause(2000);
            await tab.chord('Control', 'c');
            window.breakRun();
          }
          await pause(settleSeconds * 1000);
          rounds.push(await measure({
            browser: () => processTree(browser.rootPid),
            window: () => [window.pid],
            'sound server': () => (soundServerPid ? [soundServerPid] : []),
          }));
          window.close();
          await tab.close();
        }
        report(`${name}: ${run.what}`, summary(rounds));
      }
      for (const kind of ['worklet', 'oscillator']) {
        const rounds = [];
        for (let round = 0; round < roundCount; ++round) {
          const tab = await browser.open(yardstick.url(''));
          await tab.click(10, 10);
          await tab.evaluate((what) => window.sound(what), kind);
          await pause(settleSeconds * 1000);
          rounds.push(await measure({browser: () => processTree(browser.rootPid)}));
          await tab.close();
        }
        report(`${name}: yardstick, a bare ${kind}`, summary(rounds));
      }
    } finally {
      await browser.close();
    }
  }
} finally {
  await screen.close();
  await sound.close();
  site.close();
  yardstick.close();
}
