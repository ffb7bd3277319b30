// What the web page's tests and measurements share: the page served from the built site, Debian's
// Chromium, headless, driven over the DevTools Protocol by puppeteer-core, the simulator's
// records of the same runs, and the waits for what the page shows.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import {serveSite} from '../../../scripts/serve-site.mjs';

const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../..');
export const site = process.env.GREETING_WEB_SITE || path.join(source, 'build-web/site');
export const simulator = process.env.GREETING_SIM || path.join(source, 'build/greeting-sim');

// The browser on PATH, or the one GREETING_CHROMIUM names.
function chromiumPath() {
  if (process.env.GREETING_CHROMIUM) return process.env.GREETING_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH: scripts/setup web installs it');
}

// The built site (or a copy of it in `folder`) served on a free port of 127.0.0.1 (or `port`),
// with the page's strict content policy or `policy`: url(query) names its page, close() ends the server
// and every connection to it, as a network gone would.
export async function serveBuiltSite({folder = site, policy, port = 0} = {}) {
  if (!fs.existsSync(path.join(folder, 'greeting.wasm'))) {
    throw new Error('no web page in ' + folder + ': make web builds it');
  }
  const server = await serveSite(folder, policy ? {policy, port} : {port});
  return {
    port: server.address().port,
    url: (query = '') => 'http://127.0.0.1:' + server.address().port + '/' + query,
    close() {
      server.close();
      server.closeAllConnections();
    },
  };
}

// The site served on a free port of 127.0.0.1 and a browser with a profile of its own; close()
// ends both.
export async function openBrowser() {
  if (!fs.existsSync(path.join(site, 'greeting.wasm'))) {
    throw new Error('no web page in ' + site + ': make web builds it');
  }
  const server = await serveSite(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'greeting-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args,
    userDataDir: profile,
  });
  return {
    browser,
    url: (query = '') => 'http://127.0.0.1:' + server.address().port + '/' + query,
    async close() {
      await browser.close();
      server.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// A new tab at `url`, the page loaded and waiting for the first click or key.
export async function openPage(browser, url, viewport = {width: 760, height: 600}) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.problems = problems;
  await page.setViewport(viewport);
  await page.goto(url);
  await page.waitForFunction(() => window.greetingPage && window.greetingPage.state !== 'loading');
  return page;
}

// Runs greeting-sim with `args`, where DIR stands for a new folder `name` in `scratch`, and gives
// that folder, with the files the simulator wrote into it.
export function simulate(scratch, name, args) {
  const folder = path.join(scratch, name);
  fs.mkdirSync(folder);
  execFileSync(simulator, args.map((arg) => arg.replaceAll('DIR', folder)));
  return folder;
}

// A PNG file's pixels as the page's test hook gives its own: RGBA in base64, decoded by the
// browser itself. `tab` is a puppeteer page or anything else with its evaluate and
// waitForFunction (engines.mjs).
export async function pixelsOf(tab, file) {
  return tab.evaluate(async (png) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                                           {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }, fs.readFileSync(file).toString('base64'));
}

// Waits until the page's picture is, pixel for pixel, one of the frames.
export async function waitForPicture(tab, frames, timeout = 20000) {
  const wanted = await Promise.all(frames.map((frame) => pixelsOf(tab, frame)));
  try {
    await tab.waitForFunction((images) => images.includes(window.greetingPage.imagePixels()),
                              {polling: 50, timeout}, wanted);
  } catch (error) {
    throw new Error('the page never showed ' + frames.map((f) => path.basename(f)).join(' or ') +
                    ' (' + error.message + ')');
  }
}

export async function waitForState(tab, state, timeout = 20000) {
  await tab.waitForFunction((wanted) => window.greetingPage.state === wanted,
                            {polling: 50, timeout}, state);
}

// As the simulator's WAV files hold a sample: held within full scale, scaled in single precision,
// rounded to the nearest with halves away from zero.
function pcm16(sample) {
  if (Number.isNaN(sample)) return 0;
  const scaled = Math.fround(Math.max(-1, Math.min(1, sample)) * 32767);
  return Math.sign(scaled) * Math.floor(Math.abs(scaled) + 0.5);
}

function wavSamples(file) {
  const bytes = fs.readFileSync(file);
  return new Int16Array(bytes.buffer.slice(bytes.byteOffset + 44, bytes.byteOffset + bytes.length));
}

// What the simulator sounds for the run of 3 December, which plays carol 1 from its start: the
// carol's samples, and how many of them the run lasts.
export function carolHeard(scratch) {
  const sound = simulate(scratch, 'carol', ['ops', 'play_carol 1', 'pause 9', '--wav', 'DIR/carol.wav']);
  const run = simulate(scratch, 'carol-run', ['run', '--date', '12-03-2026', '--wav', 'DIR/run.wav']);
  return {
    expected: wavSamples(path.join(sound, 'carol.wav')),
    length: wavSamples(path.join(run, 'run.wav')).length,
  };
}

// Checks that what the page's worklet played, since its recording was started, is sample for
// sample the simulator's sound of the same run.
export async function checkRecording(tab, {expected, length}) {
  const {lateFrames, first, samples} = await tab.evaluate(() => window.greetingPage.recording());
  assert.equal(lateFrames, 0, 'no sound arrived late at the worklet');
  const bytes = Buffer.from(samples, 'base64');
  const played = new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
  assert.ok(first + played.length >= length,
            `the worklet played the run to its end (${first} + ${played.length} of ${length})`);
  // Before its first sample the simulator's recording is silent too.
  for (let i = 0; i < first; ++i) assert.equal(expected[i], 0, `sample ${i}`);
  let differing = 0;
  for (let i = first; i < length; ++i) {
    if (pcm16(played[i - first]) !== expected[i]) ++differing;
  }
  assert.equal(differing, 0, `of ${length - first} samples`);
}
