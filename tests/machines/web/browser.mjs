// What the web page's tests and measurements share: the page served from the built site, and
// Debian's Chromium, headless, driven over the DevTools Protocol by puppeteer-core.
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
