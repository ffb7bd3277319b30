#!/usr/bin/env node
// The processor time the web page costs, measured in Debian's Chromium: the renderer process
// that runs the program and the page, and the audio service that runs the worklet, each as a
// share of one core over ten seconds, while a carol plays and while the program waits (at the
// DATE command's prompt, with its cursor blinking, and at "Hit any key" after a break), and once
// the run is over. `make web` first; the site is build-web/site.
//
//     node bench/web/page_cpu.mjs [SECONDS]
import fs from 'node:fs';

import {openBrowser, openPage} from '../../tests/machines/web/browser.mjs';

const seconds = Number(process.argv[2] || 10);
const ticksPerSecond = 100;  // the kernel's clock ticks, as /proc counts processor time

// The processes of the browser whose command line says they are of `type`, by their own ids.
function processesOf(browserId, type) {
  const found = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const commandLine = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (commandLine.includes(type) && isDescendant(Number(entry), parent, browserId)) {
        found.push(Number(entry));
      }
    } catch {
      // The process ended meanwhile.
    }
  }
  return found;
}

function isDescendant(id, parent, ancestor) {
  for (let step = 0; step < 8 && parent > 1; ++step) {
    if (parent === ancestor || id === ancestor) return true;
    const stat = fs.readFileSync(`/proc/${parent}/stat`, 'utf8');
    parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
  }
  return parent === ancestor;
}

function processorTicks(ids) {
  let total = 0;
  for (const id of ids) {
    try {
      const stat = fs.readFileSync(`/proc/${id}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      total += Number(fields[11]) + Number(fields[12]);  // utime and stime
    } catch {
      // The process ended meanwhile.
    }
  }
  return total;
}

// The share of one core each kind of process took over the next `seconds`.
async function measure(browserId) {
  const kinds = {renderer: '--type=renderer', audio: 'audio.mojom.AudioService'};
  const ids = Object.fromEntries(
      Object.entries(kinds).map(([name, type]) => [name, processesOf(browserId, type)]));
  const before = Object.fromEntries(Object.entries(ids).map(([name, list]) => [name, processorTicks(list)]));
  const start = performance.now();
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const elapsed = (performance.now() - start) / 1000;
  const shares = {};
  for (const [name, list] of Object.entries(ids)) {
    shares[name] = (100 * (processorTicks(list) - before[name])) / ticksPerSecond / elapsed;
  }
  return shares;
}

function report(what, shares) {
  console.log(`${what.padEnd(44)} renderer ${shares.renderer.toFixed(1).padStart(5)} %` +
              `   audio service ${shares.audio.toFixed(1).padStart(5)} %`);
}

const browser = await openBrowser();
const browserId = browser.browser.process().pid;
try {
  // One page at a time, so that the renderer measured is this page's alone.
  let page = await openPage(browser.browser, browser.url('?date=12-20-2026&time=10:00'));
  await page.mouse.click(400, 300);
  await new Promise((done) => setTimeout(done, 2000));
  report('a carol playing (20 December)', await measure(browserId));
  await page.keyboard.down('Control');
  await page.keyboard.press('c');
  await page.keyboard.up('Control');
  await new Promise((done) => setTimeout(done, 2000));
  report('waiting at "Hit any key" after a break', await measure(browserId));
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.greetingPage.state === 'ended');
  report('the run over, the last screen kept', await measure(browserId));
  await page.close();

  page = await openPage(browser.browser, browser.url('?date=01-01-1980&time=10:00'));
  await page.mouse.click(400, 300);
  await new Promise((done) => setTimeout(done, 8000));
  report('waiting at the DATE prompt, cursor blinking', await measure(browserId));
  await page.close();
} finally {
  await browser.close();
}
