// The web page in a real browser: headless Chromium loads it from a local server and is used as
// a person would use it, with clicks and typed keys, while the tests compare what it shows and
// sounds with what greeting-sim records for the same run. The page runs in real time, so the
// tests run side by side. What every engine is asked (the flag, a typed date, the carol's
// samples) is in engines_test.mjs; here is what Chromium alone can tell: the canvas's own
// pixels, a page kept busy, a page opened from a file.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {
  carolHeard, checkRecording, openBrowser, openPage, serveBuiltSite, simulate as simulateIn, site,
  waitForPicture, waitForState,
} from './browser.mjs';

const screenshot = process.env.GREETING_WEB_SCREENSHOT ||
    path.join(path.dirname(site), 'page-screenshot.png');

let browser;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'greeting-page-test-'));

function simulate(name, args) {
  return simulateIn(scratch, name, args);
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

  test('draws a blink of the cursor as if it drew the whole picture anew', async () => {
    // At a size where the picture is smoothed, not at a whole step.
    const page = await openPage(browser.browser, browser.url('?date=01-01-1980&time=10:00'),
                                {width: 901, height: 757});
    await page.keyboard.press('x');
    await page.waitForFunction(() => document.activeElement?.id === 'entry');
    // The prompt's cursor blinks about four times a second: past a few of its blinks.
    const before = await page.evaluate(() => window.greetingPage.imagePixels());
    await page.waitForFunction((first) => window.greetingPage.imagePixels() !== first,
                               {polling: 20, timeout: 5000}, before);
    await new Promise((done) => setTimeout(done, 700));
    const [shown, redrawn] = await page.evaluate(() => [window.greetingPage.shownPixels(),
                                                        window.greetingPage.redrawnPixels()]);
    assert.deepEqual([shown.width, shown.height], [redrawn.width, redrawn.height]);
    assert.ok(shown.rgba === redrawn.rgba, 'the canvas differs from the picture drawn anew');
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('sounds the samples of the simulator, even when the page is kept busy', async () => {
    const carol = carolHeard(scratch);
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
    await checkRecording(page, carol);
    await page.close();
  });

  test('installs: its manifest, icons and preview, and a second visit works offline', async () => {
    // A copy of the site of its own, which the test changes as a new build of it would.
    const copy = path.join(scratch, 'site');
    fs.cpSync(site, copy, {recursive: true});
    const server = await serveBuiltSite({folder: copy});
    const page = await openPage(browser.browser, server.url('?date=12-20-2026&time=10:00'));
    const head = await page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      const sizes = [];
      for (const icon of manifest.icons) {
        const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
        sizes.push([icon.sizes, bitmap.width + 'x' + bitmap.height]);
      }
      const preview = await createImageBitmap(
          await (await fetch(document.querySelector('meta[property="og:image"]').content)).blob());
      const favicon = await fetch(document.querySelector('link[rel=icon]').href);
      return {
        display: manifest.display, name: manifest.name, sizes, preview: [preview.width, preview.height],
        favicon: favicon.headers.get('content-type'),
      };
    });
    assert.deepEqual(head, {
      display: 'standalone', name: 'Greeting', sizes: [['192x192', '192x192'], ['512x512', '512x512']],
      preview: [672, 432], favicon: 'image/png',
    });
    // The worker has kept the site; then the network is gone, and the page opens and runs again.
    await page.waitForFunction(async () => (await navigator.serviceWorker.ready).active?.state === 'activated' &&
                                            navigator.serviceWorker.controller !== null,
                               {polling: 100, timeout: 20000});
    server.close();
    await page.reload();
    await page.waitForFunction(() => window.greetingPage && window.greetingPage.state !== 'loading',
                               {polling: 50, timeout: 20000});
    assert.equal(await page.evaluate(() => window.greetingPage.state), 'ready');
    const countdown = simulate('offline', ['run', '--date', '12-20-2026', '--frames', 'DIR']);
    await page.mouse.click(400, 300);
    await waitForPicture(page, [path.join(countdown, '0001.png')]);
    const offline = await page.evaluate(async () => (await caches.keys()).join());
    await page.close();

    // A new build of the site, back on the network: a changed page makes a changed worker, which
    // replaces the old one and its cache, and the next visit has the new page.
    const index = path.join(copy, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8')
                                .replace('<head>', '<head>\n<meta name="build" content="changed">'));
    const worker = path.join(copy, 'service-worker.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const version = '(\w+)'/,
                                                                     "const version = 'changed$1'"));
    const again = await serveBuiltSite({folder: copy, port: server.port});
    const next = await openPage(browser.browser, again.url('?date=12-20-2026&time=10:00'));
    const changed = 'greeting-changed' + offline.slice('greeting-'.length);
    await next.waitForFunction(async (name) => (await caches.keys()).join() === name,
                               {polling: 100, timeout: 20000}, changed);
    await next.reload();
    await next.waitForFunction(() => window.greetingPage && window.greetingPage.state === 'ready',
                               {polling: 50, timeout: 20000});
    assert.equal(await next.evaluate(() => document.querySelector('meta[name=build]')?.content), 'changed');
    assert.deepEqual(next.problems, []);
    await next.close();
    again.close();
  });

  test('opened from a file, says why it needs a web server', async () => {
    const page = await openPage(browser.browser, 'file://' + path.join(site, 'index.html'));
    assert.equal(await page.evaluate(() => window.greetingPage.state), 'failed');
    assert.match(await page.$eval('#problem', (line) => line.textContent),
                 /needs a web server.*greeting\.wasm.*http:\/\/127\.0\.0\.1:8000\//);
    await page.close();
  });
});
