// The page in one browser engine, the one GREETING_ENGINE names (chromium, firefox or webkit):
// what it shows and sounds is what greeting-sim records for the same runs, and the keys typed
// reach the program as from a keyboard. Each engine is a test of its own, run side by side with
// the others.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {carolHeard, checkRecording, serveBuiltSite, simulate, waitForPicture, waitForState} from './browser.mjs';
import {engines, startSoundServer} from './engines.mjs';

const engine = engines[process.env.GREETING_ENGINE || 'chromium'];
if (!engine) throw new Error('no engine ' + process.env.GREETING_ENGINE);
// Where each engine's picture of Canada Day goes, when a folder is named.
const shots = process.env.GREETING_ENGINE_SHOTS;

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'greeting-engine-test-'));
let site;
let sound;
let browser;

before(async () => {
  site = await serveBuiltSite();
  sound = await startSoundServer();
  browser = await engine.start(sound);
});

after(async () => {
  await browser?.close();
  await sound?.close();
  site?.close();
  fs.rmSync(scratch, {recursive: true, force: true});
});

async function open(query) {
  const tab = await browser.open(site.url(query));
  await tab.waitForFunction(() => window.greetingPage && window.greetingPage.state !== 'loading',
                            {polling: 50, timeout: 30000});
  assert.equal(await tab.evaluate(() => window.greetingPage.state), 'ready',
               await tab.evaluate(() => document.getElementById('problem').textContent));
  return tab;
}

describe(engine.name, () => {
  test('shows the countdown, and Ctrl+C breaks it with "*Break*"', async () => {
    const countdown = simulate(scratch, 'december', ['run', '--date', '12-20-2026', '--frames', 'DIR']);
    const broken = simulate(scratch, 'break', [
      'run', '--date', '12-20-2026', '--keys', '2:{break}', '--keys', '4:x', '--frames', 'DIR',
    ]);
    const tab = await open('?date=12-20-2026&time=10:00');
    await tab.click(400, 300);
    await waitForPicture(tab, [path.join(countdown, '0001.png')]);
    await tab.chord('Control', 'c');
    await waitForPicture(tab, [path.join(broken, '0002.png'), path.join(broken, '0003.png')]);
    await tab.waitForFunction(() => document.getElementById('rows').textContent.includes('*Break*'),
                              {polling: 50, timeout: 10000});
    await tab.press('x');
    await waitForState(tab, 'ended');
    await waitForPicture(tab, [path.join(broken, '0003.png')]);
    assert.deepEqual(tab.problems, []);
    await tab.close();
  });

  test('draws the flag of 1 July', async () => {
    const canada = simulate(scratch, 'canada', ['run', '--date', '07-01-2026', '--time', '12:00:00',
                                                '--frames', 'DIR']);
    const tab = await open('?date=07-01-2026&time=12:00');
    await tab.click(400, 300);
    await waitForPicture(tab, [path.join(canada, '0002.png')]);
    if (shots) await tab.screenshot(path.join(shots, engine.name + '-canada.png'));
    assert.deepEqual(tab.problems, []);
    await tab.close();
  });

  test('asks for the date when the clock is unset, and takes it typed', async () => {
    const unset = simulate(scratch, 'unset', ['run', '--date', '01-01-1980', '--time', '10:00:00',
                                              '--keys', '8:12-24-2026{enter}', '--frames', 'DIR']);
    const tab = await open('?date=01-01-1980&time=10:00');
    await tab.press('x');
    await waitForPicture(tab, [path.join(unset, '0003.png')]);  // "Enter new date (mm-dd-yy):"
    await tab.type('12-24-2026');
    await tab.press('Enter');
    await waitForPicture(tab, [path.join(unset, '0015.png')]);  // Christmas Eve's countdown
    assert.deepEqual(tab.problems, []);
    await tab.close();
  });

  test('where a policy forbids compiling WebAssembly, says so and names it', async () => {
    const forbidding = await serveBuiltSite({policy: "default-src 'self'; script-src 'self'"});
    try {
      const tab = await browser.open(forbidding.url('?date=12-20-2026&time=10:00'));
      await tab.waitForFunction(() => window.greetingPage && window.greetingPage.state === 'failed',
                                {polling: 50, timeout: 30000});
      const said = await tab.evaluate(() => document.getElementById('problem').textContent);
      assert.match(said, /Content-Security-Policy forbids compiling WebAssembly/);
      assert.match(said, /'wasm-unsafe-eval'/);
      // Nothing of the picture is laid out: no empty box where it would be.
      assert.equal(await tab.evaluate(() => document.getElementById('screen').hidden), true);
      await tab.close();
    } finally {
      forbidding.close();
    }
  });

  test('sounds the samples of the simulator', async () => {
    const carol = carolHeard(scratch);
    const tab = await open('?date=12-03-2026&time=10:00');
    assert.equal(await tab.evaluate(() => window.greetingPage.sampleRate), 48000);
    await tab.evaluate(() => window.greetingPage.startRecording());
    await tab.click(400, 300);
    await waitForState(tab, 'running', 10000);
    await waitForState(tab, 'ended', 30000);
    await checkRecording(tab, carol);
    await tab.close();
  });
});
