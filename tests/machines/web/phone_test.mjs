// The page on a phone and to a screen reader, in a Chromium of its own (its emulated phones draw
// at three device pixels to the CSS pixel, which would slow the other tests' tabs): an iPhone
// held upright and on its side, used by touch alone, and the accessibility tree that a screen
// reader reads, as text.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {KnownDevices} from 'puppeteer-core';

import {openBrowser, openPage, simulate, waitForPicture, waitForState} from './browser.mjs';

// Where the screenshots of the phones go, when a folder is named.
const shots = process.env.GREETING_PHONE_SHOTS;

let browser;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'greeting-phone-test-'));

before(async () => {
  browser = await openBrowser();
});

after(async () => {
  await browser?.close();
  fs.rmSync(scratch, {recursive: true, force: true});
});

async function shoot(page, name) {
  if (shots) await page.screenshot({path: path.join(shots, name + '.png')});
}

// The accessibility tree as a screen reader walks it: one line a node, its role and its name
// (and a text field's value), indented by its depth.
function treeText(node, depth = 0) {
  if (!node) return '';
  let line = '  '.repeat(depth) + node.role + (node.name ? ' "' + node.name + '"' : '');
  if (node.value !== undefined && node.value !== '') line += ' value "' + node.value + '"';
  if (node.focused) line += ' focused';
  if (node.pressed !== undefined) line += ' pressed=' + node.pressed;
  return [line, ...(node.children || []).map((child) => treeText(child, depth + 1))].join('\n');
}

function boxesApart(a, b) {
  return a.left >= b.right || a.right <= b.left || a.top >= b.bottom || a.bottom <= b.top;
}

describe('on a phone', () => {
  const runs = [
    {device: 'iPhone 13', name: 'iphone-portrait'},
    {device: 'iPhone 13 landscape', name: 'iphone-landscape'},
  ];
  for (const {device, name} of runs) {
    test(`${device}: fills the screen, starts on a tap, takes the date in its field, stops`,
         async () => {
           const unset = simulate(scratch, name, [
             'run', '--date', '01-01-1980', '--time', '10:00:00', '--keys', '8:12-24-2026{enter}',
             '--frames', 'DIR',
           ]);
           const phone = KnownDevices[device];
           const page = await browser.browser.newPage();
           const problems = [];
           page.on('pageerror', (error) => problems.push(error.message));
           await page.emulate(phone);
           await page.goto(browser.url('?date=01-01-1980&time=10:00'));
           await page.waitForFunction(() => window.greetingPage?.state === 'ready');
           assert.equal(await page.$eval('#start', (line) => line.textContent),
                        'Tap or press a key to start');

           // The picture fills the width of a phone held upright, the height of one on its side,
           // at the screen's shape: 672 by 432 pixels with the border, on a 4:3 screen.
           const view = phone.viewport;
           const box = await page.evaluate(() => window.greetingPage.pictureBox);
           const upright = view.height > view.width;
           const share = upright ? box.width / view.width : box.height / view.height;
           console.log(`${device}: picture ${box.width}x${box.height} CSS px in ${view.width}x` +
                       `${view.height}, ${(100 * share).toFixed(1)} % of its ` +
                       (upright ? 'width' : 'height'));
           assert.ok(share >= 0.95, `the picture takes ${(100 * share).toFixed(1)} % of the side`);
           assert.ok(Math.abs(box.width / box.height - 672 / (432 * 1.2)) < 0.01,
                     `the picture is ${box.width} by ${box.height}`);
           assert.ok(box.right <= view.width && box.bottom <= view.height, 'the picture is all shown');

           await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
           await waitForPicture(page, [path.join(unset, '0003.png')]);  // "Enter new date (mm-dd-yy):"
           // The field has the focus, so the phone's keyboard comes up, and its label is the
           // program's prompt.
           await page.waitForFunction(() => document.activeElement?.id === 'entry');
           assert.equal(await page.$eval('#entry-label', (label) => label.textContent),
                        'Enter new date (mm-dd-yy):');
           assert.deepEqual(
               await page.$eval('#entry', (field) => [field.inputMode, field.enterKeyHint]),
               ['text', 'enter']);
           await shoot(page, name + '-request');
           // Every control is a touch target of 44 by 44 at least, and none lies over the picture.
           for (const id of ['entry', 'stop', 'mute']) {
             const place = await page.$eval('#' + id,
                                            (element) => element.getBoundingClientRect().toJSON());
             assert.ok(place.width >= 44 && place.height >= 44, `${id} is ${place.width}x${place.height}`);
             assert.ok(boxesApart(place, box), `${id} lies over the picture`);
             assert.ok(place.right <= view.width && place.bottom <= view.height, `${id} is off the screen`);
           }
           // What the phone's keyboard types, with a slip taken back.
           await page.type('#entry', '12-24-2027');
           await page.keyboard.press('Backspace');
           await page.type('#entry', '6');
           await page.keyboard.press('Enter');
           await waitForPicture(page, [path.join(unset, '0015.png')]);  // Christmas Eve's countdown
           await page.waitForFunction(() => document.getElementById('entry-form').hidden);
           await shoot(page, name + '-countdown');

           // Stop breaks the run as Ctrl+Break does, and a tap answers "Hit any key".
           await page.tap('#stop');
           await page.waitForFunction(
               () => document.getElementById('rows').textContent.includes('*Break*'));
           await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
           await waitForState(page, 'ended');
           assert.equal(await page.evaluate(() => document.activeElement?.id), 'again');
           assert.deepEqual(problems, []);
           await page.close();
         });
  }

  test('iPhone 13: Canada Day fills the width, and its picture is described', async () => {
    const canada = simulate(scratch, 'phone-canada', [
      'run', '--date', '07-01-2026', '--time', '12:00:00', '--frames', 'DIR',
    ]);
    const page = await browser.browser.newPage();
    await page.emulate(KnownDevices['iPhone 13']);
    await page.goto(browser.url('?date=07-01-2026&time=12:00'));
    await page.waitForFunction(() => window.greetingPage?.state === 'ready');
    await page.touchscreen.tap(195, 150);
    await waitForPicture(page, [path.join(canada, '0002.png')]);
    await shoot(page, 'iphone-portrait-canada');
    assert.equal(await page.$eval('#screen', (canvas) => canvas.getAttribute('aria-label')),
                 'A red and white flag with a red maple leaf');
    const box = await page.evaluate(() => window.greetingPage.pictureBox);
    assert.ok(box.width >= 0.95 * 390, `the flag is ${box.width} wide of 390`);
    await page.close();
  });
});

describe('to a screen reader', () => {
  test('the countdown line is read once, and the controls by their names', async () => {
    const page = await openPage(browser.browser, browser.url('?date=12-20-2026&time=10:00'));
    // Tab moves the focus to a control and does not start the run.
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => window.greetingPage.state), 'ready');
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'mute');
    await page.mouse.click(300, 200);
    await page.waitForFunction(() => document.getElementById('spoken').textContent
                                         .includes('Only 5 days left until Christmas!!'));
    const tree = treeText(await page.accessibility.snapshot());
    if (process.env.GREETING_A11Y_TREE) {
      fs.writeFileSync(process.env.GREETING_A11Y_TREE + '-countdown.txt', tree + '\n');
    }
    const lines = tree.split('\n').map((line) => line.trim());
    assert.ok(lines.some((line) => line.includes('Only 5 days left until Christmas!!')), tree);
    assert.ok(lines.includes('button "Stop"'), tree);
    assert.ok(lines.includes('button "Mute" pressed=false'), tree);
    // The mute control keeps its name and flips its state.
    await page.click('#mute');
    assert.equal(
        await page.$eval('#mute', (button) => [button.textContent, button.getAttribute('aria-pressed')].join()),
        'Mute,true');
    // Announced once, not again on each blink or frame.
    await new Promise((done) => setTimeout(done, 1500));
    const said = await page.$$eval('#spoken p', (lines) => lines.map((line) => line.textContent));
    assert.equal(said.filter((line) => line === 'Only 5 days left until Christmas!!').length, 1,
                 said.join(' | '));
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('at the date request, the field is named by the prompt and the plea is read', async () => {
    const page = await openPage(browser.browser, browser.url('?date=01-01-1980&time=10:00'));
    await page.keyboard.press('x');
    await page.waitForFunction(() => document.activeElement?.id === 'entry');
    await page.waitForFunction(
        () => document.getElementById('rows').textContent.includes('Enter new date (mm-dd-yy):'));
    const tree = treeText(await page.accessibility.snapshot());
    if (process.env.GREETING_A11Y_TREE) {
      fs.writeFileSync(process.env.GREETING_A11Y_TREE + '-request.txt', tree + '\n');
    }
    const lines = tree.split('\n').map((line) => line.trim());
    assert.ok(lines.includes('textbox "Enter new date (mm-dd-yy):" focused'), tree);
    for (const row of ['I would be extremely grateful if you would set the right date.',
                       'Current date is Tue 01-01-1980', 'Enter new date (mm-dd-yy):']) {
      assert.ok(lines.includes(row) || lines.includes('StaticText "' + row + '"'), row + ' in\n' + tree);
    }
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
