// The web page in headless Chromium, as a person uses it: start-up, picking a
// category and an entry, typing a tyre and an engine speed, a number error in
// the message bar, a sort caption, the identification page, the chart, a
// phone-sized screen, working offline, the load time and the download size.
// What the page shows is compared with drivolan-cli's dump after the same
// gestures. Screenshots go to build/web-shots/ to be looked at.
//
//   bash scripts/web.sh --build && node --test tests/web/page.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { availableParallelism, loadavg, tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { after, before, describe, test } from 'node:test';

import puppeteer from 'puppeteer-core';

const root = new URL('../../', import.meta.url).pathname;
const site = process.env.DRIVOLAN_WEB ?? join(root, 'build/web');
const cli = process.env.DRIVOLAN_CLI ?? join(root, 'build/default/src/cli/drivolan-cli');
const shots = join(root, 'build/web-shots');
mkdirSync(shots, { recursive: true });

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };

// A plain static server on a free loopback port.
function serve() {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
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
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The last dump of drivolan-cli after a replay script.
function nativeDump(script) {
  const run = spawnSync(cli, ['replay', '--decimal-separator', '.'], { input: `${script}\ndump\n`, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout.trim().split('\n').at(-1));
}

let server;
let url;
let browser;
let profile;

before(async () => {
  server = await serve();
  url = `http://127.0.0.1:${server.address().port}/`;
  profile = mkdtempSync(join(tmpdir(), 'drivolan-chromium-'));
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', '--lang=en-US'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// A fresh page at a desktop size; any modal dialog fails the test.
async function open(viewport = { width: 1280, height: 800 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('dialog', (dialog) => {
    dialog.dismiss();
    throw new Error(`a modal dialog opened: ${dialog.message()}`);
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(url);
  await page.waitForSelector('body[data-ready]');
  return page;
}

// What the page shows: the combo texts, labels, tyre figures, grid cells and pages.
function shown(page) {
  return page.evaluate(() => {
    const value = (id) => document.querySelector(`#${id} input, input#${id}`)?.value;
    const rows = [...document.querySelectorAll('#G tbody tr:not([hidden])')].map((tr) =>
      [...tr.children].map((cell) => cell.textContent));
    return {
      category: value('ComboBox_Vehicle_Gearbox'),
      entry: value('ComboBox_Models'),
      width: value('Width'),
      rpm: value('rpm'),
      model: document.getElementById('Label_Gearbox_Model').textContent,
      capacity: document.getElementById('Label_Lubricant_Capacity').textContent,
      tyreDiameter: value('Tire_Diameter'),
      rollingCircumference: value('Rolling_Circumference_3'),
      corner: document.querySelector('#G thead th').textContent,
      rows,
      message: document.getElementById('message').hidden ? null : document.getElementById('message_text').textContent,
      sort: document.querySelector('input[name="RadioGroup_Sort"]:checked')?.value,
    };
  });
}

// The page shows exactly what the native dump holds.
function assertShows(view, dump) {
  assert.equal(view.category, dump.ComboBox_Vehicle_Gearbox.text);
  assert.equal(view.entry, dump.ComboBox_Models.text);
  assert.equal(view.width, dump.Width);
  assert.equal(view.rpm, dump.rpm);
  assert.equal(view.model, dump.Label_Gearbox_Model);
  assert.equal(view.capacity, dump.Label_Lubricant_Capacity);
  assert.equal(view.tyreDiameter, dump.Tire_Diameter);
  assert.equal(view.rollingCircumference, dump.Rolling_Circumference_3);
  assert.equal(view.corner, dump.G.Cells[0][0]);
  assert.deepEqual(view.rows, dump.G.Cells.slice(2, dump.G.RowCount));
  assert.equal(view.sort, String(dump.RadioGroup_Sort));
}

async function typeInto(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.type(text);
}

describe('the page', () => {
  test('module and its JavaScript stay under 1.5 MB', () => {
    const size = statSync(join(site, 'drivolan.wasm')).size + statSync(join(site, 'drivolan.js')).size;
    console.log(`# module + JavaScript: ${size} bytes`);
    assert.ok(size < 1.5e6, `${size} bytes`);
  });

  // From the start of navigation to the page's first full refresh, nothing
  // cached; the best of three loads, since other work on the machine only
  // ever makes a load slower.
  test('is usable within a second of opening it', async (t) => {
    const times = [];
    for (let i = 0; i < 3; ++i) {
      const page = await browser.newPage();
      await page.setCacheEnabled(false);
      await page.goto(url);
      await page.waitForSelector('body[data-ready]');
      times.push(await page.evaluate(() => performance.getEntriesByName('ready')[0].startTime));
      await page.close();
    }
    console.log(`# usable after ${times.map(Math.round).join(', ')} ms`);
    // Wall time says nothing on a machine whose processors are shared many
    // times over: then the figure is reported and not judged.
    const load = loadavg()[0] / availableParallelism();
    if (load > 1.5) {
      t.skip(`the machine is busy (load ${load.toFixed(1)} per processor)`);
      return;
    }
    assert.ok(Math.min(...times) < 1000, `${times} ms`);
  });

  test('starts as the window does', async () => {
    const page = await open();
    await page.screenshot({ path: join(shots, 'start.png') });
    assertShows(await shown(page), nativeDump(''));
    assert.equal(await page.$eval('#BitBtn_About', (b) => b.textContent), 'v20120808');
    assert.equal(await page.$eval('#Panel1', (e) => getComputedStyle(e).backgroundColor), 'rgb(166, 202, 240)');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('picking, typing, a number error and a sort caption', async () => {
    const page = await open();
    await page.select('#ComboBox_Vehicle_Gearbox select', 'RENAULT Gearbox Models');
    await page.select('#ComboBox_Models select', 'JB3 - 5 Gears');
    let script = 'pick ComboBox_Vehicle_Gearbox "RENAULT Gearbox Models"\npick ComboBox_Models "JB3 - 5 Gears"';
    assertShows(await shown(page), nativeDump(script));

    await typeInto(page, '#Width input', '205');
    await typeInto(page, '#rpm input', '4500');
    script += '\ntype Width 2\ntype Width 20\ntype Width 205\ntype rpm 4\ntype rpm 45\ntype rpm 450\ntype rpm 4500';
    assertShows(await shown(page), nativeDump(script));

    // A text that is no number: the message bar tells, and typing goes on.
    await page.keyboard.type('x');
    assert.equal((await shown(page)).message, "'4500x' is not a valid floating point value.");
    await page.keyboard.press('Backspace');
    assert.equal((await shown(page)).message, null);
    script += '\ntype rpm 4500x\ntype rpm 4500';

    await page.click('#Panel_1st_Gear_Speed');
    script += '\nclick Panel_1st_Gear_Speed';
    const dump = nativeDump(script);
    assertShows(await shown(page), dump);
    assert.equal(await page.$eval('#RadioGroup_Sort input:checked + .caption', (c) => c.textContent), '1-st Gear Speed');
    await page.screenshot({ path: join(shots, 'typed.png') });
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the identification page shows the drawing of the family', async () => {
    const page = await open();
    await page.click('[data-tab="TabSheet_Lubricants_Capacity"]');
    await page.click('#ListBox_Select_Gearbox li:nth-child(17)');
    const picture = await page.$eval('#picture', (img) => ({ src: img.src, hidden: img.hidden, width: img.naturalWidth }));
    assert.match(picture.src, /images\/Image_UN5\.svg$/);
    assert.equal(picture.hidden, false);
    assert.ok(picture.width > 0, 'the drawing loaded');
    await page.click('#ListBox_Select_Gearbox li:nth-child(4)');
    assert.equal(await page.$eval('#picture', (img) => img.hidden), true);
    await page.click('#ListBox_Select_Gearbox li:nth-child(9)');
    await page.waitForFunction(() => document.getElementById('picture').complete);
    await page.screenshot({ path: join(shots, 'identification.png') });
    await page.close();
  });

  test('the chart draws the selected rows as SVG', async () => {
    const page = await open();
    await page.select('#ComboBox_Vehicle_Gearbox select', 'RENAULT Gearbox Models');
    await page.select('#ComboBox_Models select', 'PK4 - 6 Gears');
    await page.click('#G tbody tr[data-row="2"] td:nth-child(2)');
    await page.click('#G tbody tr[data-row="5"] th');
    await page.click('[data-tab="TabSheet_Gear_Chart"]');
    const chart = await page.$eval('#Chart_Gear svg', (svg) => ({
      lines: svg.querySelectorAll('polyline').length,
      text: svg.textContent,
    }));
    const dump = nativeDump('pick ComboBox_Vehicle_Gearbox "RENAULT Gearbox Models"\npick ComboBox_Models "PK4 - 6 Gears"');
    // Two rows of six gears, each for tyre A and tyre B.
    assert.equal(chart.lines, 2 * 6 * 2);
    for (const row of [2, 5]) assert.ok(chart.text.includes(dump.G.Cells[row][1].trim()), dump.G.Cells[row][1]);
    assert.ok(chart.text.includes('road speed (km/h)'));
    // Pointing at the chart reads the road speed and engine speed there.
    const box = await page.$eval('#Chart_Gear svg', (svg) => {
      const r = svg.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 3 };
    });
    await page.mouse.move(box.x, box.y);
    const readout = await page.$eval('#Chart_Gear svg g[visibility="visible"] text', (t) => t.textContent);
    assert.match(readout, /^\d+(\.\d)? km\/h {3}\d+ rpm$/);
    await page.screenshot({ path: join(shots, 'chart.png') });
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('on a phone the bands wrap and the grid keeps its fixed column', async () => {
    const page = await open({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    // Nothing but the grid's own scrolling area reaches past the screen's edge.
    const wide = await page.evaluate(() =>
      [...document.querySelectorAll('#Form_Main *')]
        .filter((e) => !e.closest('#G table') && e.getBoundingClientRect().right > innerWidth + 1)
        .map((e) => e.id || e.className || e.tagName));
    assert.deepEqual(wide, []);
    await page.screenshot({ path: join(shots, 'phone.png'), fullPage: true });
    const fixed = await page.evaluate(() => {
      const grid = document.getElementById('G');
      grid.scrollIntoView();
      grid.scrollLeft = 400;
      grid.scrollTop = 200;
      const box = grid.getBoundingClientRect();
      const corner = grid.querySelector('thead th').getBoundingClientRect();
      const rowHead = grid.querySelector('tbody tr:nth-child(20) th').getBoundingClientRect();
      return { scrolled: grid.scrollLeft, grid: box.left, corner: corner.left, cornerTop: corner.top,
               gridTop: box.top, rowHead: rowHead.left };
    });
    assert.ok(fixed.scrolled > 0, 'the grid scrolls sideways');
    assert.ok(Math.abs(fixed.corner - fixed.grid) < 2 && Math.abs(fixed.rowHead - fixed.grid) < 2, JSON.stringify(fixed));
    assert.ok(Math.abs(fixed.cornerTop - fixed.gridTop) < 2, JSON.stringify(fixed));
    await page.screenshot({ path: join(shots, 'phone-grid.png') });
    await page.close();
  });

  test('works offline once loaded', async () => {
    const page = await open();
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForSelector('body[data-ready]');
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForSelector('body[data-ready]', { timeout: 5000 });
    await page.click('#Panel_mph');
    assert.match(await page.$eval('#G thead tr:nth-child(2)', (tr) => tr.textContent), /Diff\./);
    await page.setOfflineMode(false);
    await page.close();
  });
});
