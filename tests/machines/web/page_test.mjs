// The web page in a real browser: headless Chromium loads it from a local server and is used as
// a person would use it, with clicks and typed keys, while the tests compare what it shows and
// sounds with what greeting-sim records for the same run. The page runs in real time, so the
// tests run side by side.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {
  openBrowser, openPage, simulate as simulateIn, site, waitForPicture, waitForState,
} from './browser.mjs';

const screenshot = process.env.GREETING_WEB_SCREENSHOT ||
    path.join(path.dirname(site), 'page-screenshot.png');

let browser;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'greeting-page-test-'));

function simulate(name, args) {
  return simulateIn(scratch, name, args);
}

function pcm16(sample) {
  // As the simulator's WAV files hold a sample: held within full scale, scaled in single
  // precision, rounded to the nearest with halves away from zero.
  if (Number.isNaN(sample)) return 0;
  const scaled = Math.fround(Math.max(-1, Math.min(1, sample)) * 32767);
  return Math.sign(scaled) * Math.floor(Math.abs(scaled) + 0.5);
}

function wavSamples(file) {
  const bytes = fs.readFileSync(file);
  return new Int16Array(bytes.buffer.slice(bytes.byteOffset + 44, bytes.byteOffset + bytes.length));
}

before(async () => {
  browser = await openBrowser();
});

after(async () => {
  await browser?.close();
  fs.rmSync(scratch, {recursive: true, force: true});
});

describe('the page', {concurrency: true}, () => {
  test('shows the countdown of 20 December, breaks on Ctrl+C, ends on a key and runs again',
       async () => {
         const countdown = simulate('december', ['run', '--date', '12-20-2026', '--frames', 'DIR']);
         const broken = simulate('break', [
           'run', '--date', '12-20-2026', '--keys', '2:{break}', '--keys', '4:x', '--frames', 'DIR',
         ]);
         const page = await openPage(browser.browser, browser.url('?date=12-20-2026&time=10:00'));
         assert.equal(await page.$eval('#start', (line) => line.textContent),
                      'Click or press a key to start');
         await page.mouse.click(400, 300);
         await waitForPicture(page, [path.join(countdown, '0001.png')]);
         await page.screenshot({path: screenshot});

         // At this size the picture is at its first whole step, 672 by 518: every column of the
         // canvas is a column of the image, and every pixel has the colour of the image's row
         // there, or where two rows meet a mix of those two and nothing else: no blur.
         const shown = await page.evaluate(() => window.greetingPage.shownPixels());
         assert.deepEqual([shown.width, shown.height], [672, 518]);
         const image = Buffer.from(await page.evaluate(() => window.greetingPage.imagePixels()),
                                   'base64');
         const canvas = Buffer.from(shown.rgba, 'base64');
         let whole = 0;
         for (let y = 0; y < shown.height; ++y) {
           const upper = Math.floor((y * 432) / 518);
           const lower = Math.ceil(((y + 1) * 432) / 518) - 1;
           if (upper === lower) ++whole;
           for (let x = 0; x < shown.width; ++x) {
             for (let channel = 0; channel < 3; ++channel) {
               const value = canvas[(y * shown.width + x) * 4 + channel];
               const a = image[(upper * 672 + x) * 4 + channel];
               const b = image[(lower * 672 + x) * 4 + channel];
               const exact = upper === lower ? value === a
                                             : value >= Math.min(a, b) - 1 && value <= Math.max(a, b) + 1;
               assert.ok(exact, `shown pixel ${x},${y} is ${value}, not of image rows ${upper}-${lower}`);
             }
           }
         }
         assert.ok(whole > 80, `${whole} rows of the canvas are single rows of the image`);

         await page.keyboard.down('Control');
         await page.keyboard.press('c');
         await page.keyboard.up('Control');
         await waitForPicture(page, [path.join(broken, '0002.png'), path.join(broken, '0003.png')]);
         assert.equal(await page.evaluate(() => window.greetingPage.state), 'running');
         await page.keyboard.press('x');
         await waitForState(page, 'ended');
         // The last screen stays, and a control offers another run.
         await waitForPicture(page, [path.join(broken, '0003.png')]);
         assert.equal(await page.$eval('#again', (button) => button.hidden), false);
         await page.click('#again');
         await waitForPicture(page, [path.join(countdown, '0001.png')]);
         assert.deepEqual(page.problems, []);
         await page.close();
       });

  test('draws the flag of 1 July', async () => {
    const canada = simulate('canada', ['run', '--date', '07-01-2026', '--time', '12:00:00',
                                       '--frames', 'DIR']);
    const page = await openPage(browser.browser, browser.url('?date=07-01-2026&time=12:00'));
    await page.mouse.click(400, 300);
    await waitForPicture(page, [path.join(canada, '0002.png')]);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('asks for the date when the clock is unset, and takes it typed', async () => {
    const unset = simulate('unset', ['run', '--date', '01-01-1980', '--time', '10:00:00',
                                     '--keys', '8:12-24-2026{enter}', '--frames', 'DIR']);
    const page = await openPage(browser.browser, browser.url('?date=01-01-1980&time=10:00'));
    // The key that starts the run is not typed into it: the date typed below would not read.
    await page.keyboard.press('x');
    await waitForPicture(page, [path.join(unset, '0003.png')]);  // "Enter new date (mm-dd-yy):"
    await page.keyboard.type('12-24-2026');
    await page.keyboard.press('Enter');
    await waitForPicture(page, [path.join(unset, '0015.png')]);  // Christmas Eve's countdown
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('sounds the samples of the simulator, even when the page is kept busy', async () => {
    // 3 December plays carol 1 from the start of the run.
    const sound = simulate('sound', ['ops', 'play_carol 1', 'pause 9', '--wav', 'DIR/carol.wav']);
    const run = simulate('run', ['run', '--date', '12-03-2026', '--wav', 'DIR/run.wav']);
    const expected = wavSamples(path.join(sound, 'carol.wav'));
    const length = wavSamples(path.join(run, 'run.wav')).length;  // to where the run ends

    const page = await openPage(browser.browser, browser.url('?date=12-03-2026&time=10:00'));
    assert.equal(await page.evaluate(() => window.greetingPage.sampleRate), 48000);
    await page.evaluate(() => window.greetingPage.startRecording());
    await page.mouse.click(400, 300);
    // The page's thread taken up for 100 ms at a time while the carol plays.
    for (let i = 0; i < 8; ++i) {
      await new Promise((done) => setTimeout(done, 500));
      await page.evaluate(() => {
        const start = performance.now();
        while (performance.now() - start < 100) {
          // busy
        }
      });
    }
    await waitForState(page, 'ended');
    const {lateFrames, first, samples} = await page.evaluate(() => window.greetingPage.recording());
    assert.equal(lateFrames, 0, 'no sound arrived late at the worklet');
    const bytes = Buffer.from(samples, 'base64');
    const played = new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
    assert.ok(first + played.length >= length, 'the worklet played the run to its end');
    // Before its first sample the simulator's recording is silent too.
    for (let i = 0; i < first; ++i) assert.equal(expected[i], 0, `sample ${i}`);
    let differing = 0;
    for (let i = first; i < length; ++i) {
      if (pcm16(played[i - first]) !== expected[i]) ++differing;
    }
    assert.equal(differing, 0, `of ${length - first} samples`);
    await page.close();
  });

  test('opened from a file, says why it needs a web server', async () => {
    const page = await openPage(browser.browser, 'file://' + path.join(site, 'index.html'));
    assert.equal(await page.evaluate(() => window.greetingPage.state), 'failed');
    assert.match(await page.$eval('#problem', (line) => line.textContent),
                 /needs a web server.*greeting\.wasm.*http:\/\/127\.0\.0\.1:8000\//);
    await page.close();
  });
});
