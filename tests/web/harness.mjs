// What the page tests share: where the built page and drivolan-cli are, a
// plain static server for the page, and headless Chromium (Debian's, never
// a downloaded one).
import { mkdirSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';

import puppeteer, { Page } from 'puppeteer-core';

export const root = new URL('../../', import.meta.url).pathname;
export const site = process.env.DRIVOLAN_WEB ?? join(root, 'build/web');
export const cli = process.env.DRIVOLAN_CLI ?? join(root, 'build/default/src/cli/drivolan-cli');
export const shots = join(root, 'build/web-shots');
mkdirSync(shots, { recursive: true });

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

// A plain static server of the built page on a free loopback port. Setting
// `server.refuse` to the end of a path answers 404 for it, as a broken
// deployment would.
export function serve() {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (server.refuse && path.endsWith(server.refuse)) {
      response.writeHead(404);
      response.end();
      return;
    }
    const file = join(site, path.endsWith('/') ? `${path}index.html` : path);
    try {
      const body = readFileSync(file);
      response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  server.refuse = null;
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Headless Chromium with its profile in `profile`.
export function launchChromium(profile) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', '--lang=en-US'],
  });
}

// The page answers a gesture once the core's worker has answered it: until
// then its body carries data-busy. Every look at the page by the tests, and
// every click or pick, waits for that first, as a person looks and goes on
// once the page has answered (keys alone may be pressed ahead).
const settled = (page) => page.mainFrame().waitForFunction(() => !document.body || !('busy' in document.body.dataset));
for (const name of ['evaluate', 'evaluateHandle', '$eval', '$$eval', 'screenshot', 'click', 'select', 'focus', 'tap',
                    'hover', 'type']) {
  const original = Page.prototype[name];
  Page.prototype[name] = async function answered(...args) {
    await settled(this);
    return original.apply(this, args);
  };
}

// Clicks a data row of the grid as a person does, on the painted grid:
// scrolled into view first, on its row head (the fixed column, which adds or
// removes the row) or on its index; `modifiers` are keys held meanwhile.
export async function clickGridRow(page, row, { head = false, modifiers = [] } = {}) {
  const { x, y } = await page.evaluate((row, head) => {
    const grid = document.getElementById('G');
    const rowHeight = parseFloat(getComputedStyle(grid).getPropertyValue('--row'));
    const top = 2 * rowHeight + (row - 2) * rowHeight;
    if (top < grid.scrollTop + 2 * rowHeight || top + rowHeight > grid.scrollTop + grid.clientHeight)
      grid.scrollTop = top - 2 * rowHeight;
    const box = grid.getBoundingClientRect();
    const headWidth = parseFloat(document.querySelector('#G col').style.width) * Math.max(1, parseFloat(getComputedStyle(grid).fontSize) / 11);
    return { x: box.left + grid.clientLeft + (head ? headWidth / 2 : headWidth + 12),
             y: box.top + grid.clientTop + top - grid.scrollTop + rowHeight / 2 };
  }, row, head);
  for (const key of modifiers) await page.keyboard.down(key);
  await page.mouse.click(x, y);
  for (const key of modifiers) await page.keyboard.up(key);
}

// The darkest, the lightest and the mean colour ([r, g, b]) on screen in a rectangle
// of the page (CSS pixels), as a screenshot shows it: for what is painted on
// a canvas, which has no elements to ask.
export async function colours(page, clip) {
  // (The shot is of the viewport as it is: a shot beyond it would resize the
  // page, and the canvas would be painted anew for the new size.)
  const png = await page.screenshot({ clip, encoding: 'base64', captureBeyondViewport: false });
  return page.evaluate(async (png) => {
    const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    let darkest = null;
    let lightest = null;
    const mean = [0, 0, 0];
    const sum = (k) => data[k] + data[k + 1] + data[k + 2];
    for (let k = 0; k < data.length; k += 4) {
      for (let c = 0; c < 3; ++c) mean[c] += (data[k + c] * 4) / data.length;
      if (darkest === null || sum(k) < sum(darkest)) darkest = k;
      if (lightest === null || sum(k) > sum(lightest)) lightest = k;
    }
    return { darkest: [...data.slice(darkest, darkest + 3)], lightest: [...data.slice(lightest, lightest + 3)],
             mean: mean.map(Math.round) };
  }, png);
}
