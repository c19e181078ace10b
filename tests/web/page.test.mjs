// The web page in headless Chromium, as a person uses it: start-up, picking a
// category and an entry, typing a tyre and an engine speed, a number error in
// the message bar, a sort caption, the identification page, the chart, a
// phone-sized screen, working offline, the load time and the download size;
// keyboard-only use, a shared link, the cost of a keystroke, the chart on a
// phone, installability and axe's accessibility checks.
// What the page shows is compared with drivolan-cli's dump after the same
// gestures. Screenshots go to build/web-shots/ to be looked at.
//
//   bash scripts/web.sh --build && node --test tests/web/page.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { availableParallelism, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { clickGridRow, cli, colours, launchChromium, serve, shots, site } from './harness.mjs';

const axeSource = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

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
  browser = await launchChromium(profile);
});

after(async () => {
  await browser?.close();
  server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// A fresh page at a desktop size, in a browser context of its own (nothing
// remembered from other tests) unless one is given; any modal dialog fails
// the test.
const DESKTOP = { width: 1280, height: 800 };
const PHONE = { width: 375, height: 812, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
async function open(viewport = DESKTOP, { context = null, address = url } = {}) {
  const page = await (context ?? (await browser.createBrowserContext())).newPage();
  await page.setViewport(viewport);
  page.on('dialog', (dialog) => {
    dialog.dismiss();
    throw new Error(`a modal dialog opened: ${dialog.message()}`);
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(address);
  await page.waitForSelector('body[data-ready]');
  const close = page.close.bind(page);
  page.close = async () => {
    await close();
    if (!context) await page.browserContext().close();
  };
  return page;
}

// Every row of the grid, as printing lays them out (on screen only the rows
// in view are in the document).
async function allRows(page) {
  // Printing hides the controls, which takes the focus away from them.
  const focused = await page.evaluateHandle(() => document.activeElement);
  await page.emulateMediaType('print');
  await page.waitForFunction(() => {
    const table = document.querySelector('#G table');
    return table.tBodies[1].rows.length === Number(table.getAttribute('aria-rowcount')) - 2;
  });
  // The columns of no width have no cells: a row's cells are the columns
  // that the table's <col> elements name.
  const rows = await page.evaluate(() => [...document.querySelectorAll('#G tbody.rows tr')].map((tr) =>
    [...tr.children].map((cell) => cell.textContent)));
  const columns = await page.$$eval('#G col', (cols) => cols.map((col) => Number(col.dataset.column)));
  await page.emulateMediaType(null);
  await page.evaluate((e) => e.focus({ preventScroll: true }), focused);
  return { rows, columns };
}

// What the page shows: the combo texts, labels, tyre figures, grid cells and pages.
async function shown(page) {
  const { rows, columns } = await allRows(page);
  return page.evaluate((rows, columns) => {
    const value = (id) => document.querySelector(`#${id} input, input#${id}`)?.value;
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
      columns,
      message: document.getElementById('message').hidden ? null : document.getElementById('message_text').textContent,
      sort: document.querySelector('input[name="RadioGroup_Sort"]:checked')?.value,
      page: new URLSearchParams(location.search).get('page'),
    };
  }, rows, columns);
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
  // Every column but the window's hidden ones (of no width: the reverse
  // gear's, rpm and tyres), each in its place.
  const range = (from, to) => Array.from({ length: to - from }, (_, k) => from + k);
  assert.deepEqual(view.columns, [0, 1, ...range(3, 10), ...range(14, 32)]);
  assert.deepEqual(view.rows, dump.G.Cells.slice(2, dump.G.RowCount).map((cells) => view.columns.map((c) => cells[c])));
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
    await page.click('#tab-lubricants');
    await page.click('#ListBox_Select_Gearbox li:nth-child(17)');
    // Read once the drawing has loaded (on a busy machine that takes a moment).
    await page.waitForFunction(() => document.getElementById('picture').complete);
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
    await clickGridRow(page, 2);
    await clickGridRow(page, 5, { head: true });
    await page.click('#tab-chart');
    const chart = await page.$eval('#Chart_Gear svg', (svg) => ({
      lines: svg.querySelectorAll('polyline.gear-line').length,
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
        .filter((e) => !e.closest('#G .grid-size, #G table') && e.getBoundingClientRect().right > innerWidth + 1)
        .map((e) => e.id || e.className || e.tagName));
    assert.deepEqual(wide, []);
    await page.screenshot({ path: join(shots, 'phone.png'), fullPage: true });
    const fixed = await page.evaluate(async () => {
      const grid = document.getElementById('G');
      grid.scrollIntoView();
      grid.scrollLeft = 400;
      grid.scrollTop = 200;
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      const box = grid.getBoundingClientRect();
      const canvas = grid.querySelector('canvas').getBoundingClientRect();
      return { scrolled: grid.scrollLeft, left: box.left + grid.clientLeft, top: box.top + grid.clientTop, page: [scrollX, scrollY],
               canvas: [canvas.left, canvas.top, canvas.width, canvas.height], width: grid.clientWidth,
               row: parseFloat(getComputedStyle(grid).getPropertyValue('--row')) };
    });
    assert.ok(fixed.scrolled > 0, 'the grid scrolls sideways');
    // The painted grid stays where the grid is, whatever is scrolled.
    assert.deepEqual(fixed.canvas.map(Math.round),
                     [fixed.left, fixed.top, fixed.width, fixed.canvas[3]].map(Math.round), JSON.stringify(fixed));
    // The corner and the row heads keep their shading, and the index beside
    // them its text, while the figures scroll by.
    // (A screenshot's clip is in the page's coordinates.)
    const [left, top] = [fixed.left + fixed.page[0], fixed.top + fixed.page[1]];
    const { row } = fixed;
    // The worker paints a moment after the scroll: a person looks again.
    const shaded = (c) => c.mean[2] > c.mean[0] + 20;
    let seen = null;
    for (let tries = 0; tries < 20; ++tries) {
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      seen = {
        corner: await colours(page, { x: left + 1, y: top + 1, width: 20, height: 2 * row - 2 }),
        rowHeads: await colours(page, { x: left + 1, y: top + 3 * row, width: 20, height: 10 * row }),
        index: await colours(page, { x: left + 40, y: top + 3 * row, width: 40, height: 10 * row }),
      };
      if (shaded(seen.corner) && shaded(seen.rowHeads) && Math.max(...seen.index.darkest) < 100) break;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.ok(shaded(seen.corner) && shaded(seen.rowHeads), JSON.stringify(seen));
    assert.ok(Math.max(...seen.index.darkest) < 100, JSON.stringify(seen));
    await page.screenshot({ path: join(shots, 'phone-grid.png') });
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('works offline once loaded', async () => {
    const page = await open(DESKTOP, { context: browser.defaultBrowserContext() });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForSelector('body[data-ready]');
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForSelector('body[data-ready]', { timeout: 5000 });
    await page.click('#Panel_mph');
    await page.evaluate(() => localStorage.clear());
    assert.match(await page.$eval('#G thead tr:nth-child(2)', (tr) => tr.textContent), /Diff\./);
    await page.setOfflineMode(false);
    await page.close();
  });
  test('the chart fits its box on a phone, and again after turning it', async () => {
    const page = await open(PHONE);
    await page.select('#ComboBox_Vehicle_Gearbox select', 'RENAULT Gearbox Models');
    await page.select('#ComboBox_Models select', 'PK4 - 6 Gears');
    await clickGridRow(page, 3, { head: true });
    await clickGridRow(page, 6, { head: true });
    await page.click('#tab-chart');
    const fits = () => page.evaluate(() => {
      const box = document.getElementById('Chart_Gear').getBoundingClientRect();
      const svg = document.querySelector('#Chart_Gear svg');
      const drawn = svg.getBoundingClientRect();
      return { box: [box.left, box.right], drawn: [drawn.left, drawn.right, drawn.width, drawn.height],
               logical: svg.viewBox.baseVal.width, page: document.documentElement.scrollWidth, screen: innerWidth,
               lines: svg.querySelectorAll('polyline.gear-line').length, touch: getComputedStyle(svg).touchAction };
    });
    const check = (f) => {
      assert.ok(f.drawn[0] >= f.box[0] - 0.5 && f.drawn[1] <= f.box[1] + 0.5, JSON.stringify(f));
      assert.ok(f.box[1] <= f.screen + 0.5 && f.page <= f.screen, JSON.stringify(f));
      assert.equal(f.lines, 2 * 6 * 2);
      assert.ok(f.drawn[3] > 300, JSON.stringify(f));
    };
    const upright = await fits();
    check(upright);
    // A swipe on the drawing scrolls the page; a tap still reads it.
    assert.match(upright.touch, /pan-x pan-y|manipulation/);
    await page.screenshot({ path: join(shots, 'phone-chart-375.png') });
    await page.setViewport({ ...PHONE, width: 812, height: 375 });
    await page.waitForFunction((before) => document.querySelector('#Chart_Gear svg').viewBox.baseVal.width !== before,
                               {}, upright.logical);
    check(await fits());
    await page.screenshot({ path: join(shots, 'phone-chart-turned.png') });
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('by keyboard alone: the Tab order, the tab lists, the grid and the list', async () => {
    const page = await open();
    const focused = () => page.evaluate(() => {
      const e = document.activeElement;
      return { tag: e.tagName, control: e.closest('[data-control]')?.dataset.control ?? e.id, readonly: e.readOnly,
               name: e.getAttribute('aria-label') ??
                 document.getElementById(e.getAttribute('aria-labelledby'))?.textContent ?? e.textContent.trim().slice(0, 40) };
    });
    // The category and the entry come first.
    await page.keyboard.press('Tab');
    assert.equal((await focused()).control, 'ComboBox_Vehicle_Gearbox');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    assert.equal((await focused()).control, 'ComboBox_Models');
    // Onwards to the grid, never through a read-only figure.
    const stops = [];
    for (let i = 0; i < 80 && (await focused()).control !== 'G'; ++i) {
      await page.keyboard.press('Tab');
      stops.push(await focused());
    }
    assert.equal(stops.at(-1).control, 'G', JSON.stringify(stops.map((s) => s.control)));
    assert.deepEqual(stops.filter((s) => s.readonly), []);
    assert.ok(stops.every((s) => s.name && !/^[A-Z][A-Za-z]+_/.test(s.name)), JSON.stringify(stops));

    // The grid: arrows move the selected row, Shift extends, Space adds.
    const grid = () => page.evaluate(() => {
      const table = document.querySelector('#G table');
      return { active: table.getAttribute('aria-activedescendant'),
               selected: [...table.querySelectorAll('tbody.rows tr[aria-selected="true"]')].map((tr) => tr.dataset.row) };
    });
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.deepEqual(await grid(), { active: 'G-row-4', selected: ['4'] });
    await page.keyboard.down('Shift');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.up('Shift');
    assert.deepEqual(await grid(), { active: 'G-row-5', selected: ['4', '5'] });
    await page.keyboard.press('End');
    const end = await grid();
    assert.equal(end.active, 'G-row-35');
    assert.deepEqual(end.selected, ['35']);
    await page.keyboard.press('Home');
    for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowDown');
    assert.deepEqual(await grid(), { active: 'G-row-6', selected: ['6'] });
    await page.keyboard.down('Control');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.up('Control');
    await page.keyboard.press('Space');
    assert.deepEqual(await grid(), { active: 'G-row-8', selected: ['6', '8'] });
    const charted = await page.$$eval('#G tr[aria-selected="true"] td:nth-child(2)', (cells) => cells.map((c) => c.textContent.trim()));

    // A re-sort keeps the selected gearboxes, wherever they are now.
    await page.click('#Panel_Descending');
    await page.click('#tab-chart');
    const legend = await page.$eval('#Chart_Gear svg', (svg) => svg.textContent);
    for (const index of charted) assert.ok(legend.includes(index), `${index} charted after the re-sort`);

    // The tab list: arrows go from tab to tab and show the page.
    await page.focus('#tab-chart');
    await page.keyboard.press('ArrowLeft');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'tab-lubricants');
    assert.equal(await page.$eval('#TabSheet_Lubricants_Capacity', (e) => e.hidden), false);
    assert.equal(await page.$eval('#tab-chart', (e) => e.tabIndex), -1);
    // The list: ArrowDown goes on from the selected family.
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'ListBox_Select_Gearbox');
    const at = await page.$eval('#ListBox_Select_Gearbox [aria-selected="true"]', (li) => li.id);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    const next = await page.$eval('#ListBox_Select_Gearbox', (ul) => ul.getAttribute('aria-activedescendant'));
    assert.equal(next, `gearbox-${Number(at.split('-')[1]) + 2}`);
    assert.equal(await page.$eval(`#${next}`, (li) => li.getAttribute('aria-selected')), 'true');
    // The focus is visible wherever it is.
    assert.notEqual(await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle), 'none');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // Main-thread time of a keystroke in the rpm box with the longest table
  // shown, from the key to the next frame painted: the main thread's own
  // processor time as the browser's trace counts it (so that other programs
  // on a busy machine do not lengthen it), for each of 15 keystrokes less the
  // same steps without a key, the median; on this processor and on one made
  // 4x slower. A keystroke into a bare text field with no page behind it is
  // measured the same way, as the browser's own share (about 4 ms, 20-25 ms
  // slowed, on the development machine). The page's share is held to the 16
  // ms of a frame on both processors: the new speeds are painted by the core's
  // worker, so that the page only takes in the answer (about 3 ms, 3-9 ms
  // slowed; 11 ms and 52-57 ms when the page laid out and painted the cells of
  // the rows in view, 160 ms and 800 ms when it laid out the whole table).
  test('a keystroke with the longest table costs the page at most a frame of main-thread time, also on a 4x slower processor', async () => {
    const page = await open();
    await page.select('#ComboBox_Vehicle_Gearbox select', 'RENAULT Gearbox Models');
    await page.select('#ComboBox_Models select', 'JB1 - 5 Gears');
    assert.equal(await page.$eval('#G table', (t) => t.getAttribute('aria-rowcount')), '184');
    await page.evaluate(() => {
      const bare = document.createElement('input');
      bare.id = 'bare';
      bare.setAttribute('aria-label', 'bare');
      bare.style.cssText = 'position: fixed; top: 0; left: 0; z-index: 9';
      document.body.append(bare);
    });
    const session = await page.createCDPSession();
    const frame = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
    const cost = async (field, rate) => {
      await page.click(field, { clickCount: 3 });
      await session.send('Emulation.setCPUThrottlingRate', { rate });
      const count = 15;
      await page.tracing.start({ categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink.user_timing'] });
      for (const key of [true, false])
        for (let i = 0; i < count; ++i) {
          await frame();
          await page.evaluate((name) => performance.mark(name), `step-${key}-${i}`);
          if (key) await page.keyboard.press(i % 2 ? 'Backspace' : '5');
          await frame();
        }
      await page.evaluate(() => performance.mark('step-end'));
      const events = JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8')).traceEvents;
      await session.send('Emulation.setCPUThrottlingRate', { rate: 1 });
      const marks = events.filter((e) => e.cat.includes('blink.user_timing') && e.name.startsWith('step-'));
      const { pid, tid } = marks[0];
      // The tasks of the page's main thread, outermost only, by start.
      const tasks = events.filter((e) => e.pid === pid && e.tid === tid && e.ph === 'X' && e.tdur !== undefined)
        .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
      const outer = [];
      for (const task of tasks) if (!outer.length || task.ts >= outer.at(-1).ts + outer.at(-1).dur) outer.push(task);
      const at = (name) => marks.find((m) => m.name === name).ts;
      const step = (key, i) => {
        const from = at(`step-${key}-${i}`);
        const to = i + 1 < count ? at(`step-${key}-${i + 1}`) : at(key ? 'step-false-0' : 'step-end');
        return outer.filter((t) => t.ts >= from && t.ts < to).reduce((sum, t) => sum + t.tdur, 0) / 1000;
      };
      const median = (key) => Array.from({ length: count }, (_, i) => step(key, i)).sort((a, b) => a - b)[count >> 1];
      return median(true) - median(false);
    };
    // The page's share: a keystroke less one into the bare field measured
    // right after it, so that both meet the machine as it is at that moment;
    // the least of three such pairs. The bounds hold on the idle development
    // machine, where the bare field costs 3.4-3.7 ms (about 20 ms slowed); on
    // a machine slowed by other work, as the bare field shows it, they grow
    // in proportion.
    const share = async (rate, idle) => {
      const pairs = [];
      for (let k = 0; k < 3; ++k) {
        const typed = await cost('#rpm input', rate);
        const bare = await cost('#bare', rate);
        pairs.push({ typed, bare, share: (typed - bare) / Math.max(1, bare / idle) });
      }
      return pairs.reduce((best, pair) => (pair.share < best.share ? pair : best));
    };
    const normal = await share(1, 3.7);
    const slowed = await share(4, 20);
    const ms = (x) => `${x.toFixed(1)} ms`;
    console.log(`# keystroke with JB1 shown: ${ms(normal.typed)}, ${ms(slowed.typed)} on a 4x slower processor` +
                ` (into a bare field: ${ms(normal.bare)}, ${ms(slowed.bare)}; the page's share ${ms(normal.share)},` +
                ` ${ms(slowed.share)})`);
    assert.ok(normal.share < 16, JSON.stringify(normal));
    assert.ok(slowed.share < 16, JSON.stringify(slowed));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a shared link shows the same view, wins over remembered units, and Back returns', async () => {
    const page = await open();
    await page.select('#ComboBox_Vehicle_Gearbox select', 'RENAULT Gearbox Models');
    await page.select('#ComboBox_Models select', 'JB3 - 5 Gears');
    await typeInto(page, '#Width_2 input', '215');
    await typeInto(page, '#rpm input', '4500');
    await page.click('#Panel_mph');
    await page.click('#Panel_Descending');
    await page.click('#tab-lubricants');
    await page.click('#tab-ratios');
    const view = await shown(page);
    const link = page.url();
    assert.match(link, /\?v=1&.*entry=JB3/);
    assert.equal(view.page, 'ratios');
    // Back returns to the page shown before, forward again.
    await page.goBack();
    await page.waitForFunction(() => !document.getElementById('TabSheet_Lubricants_Capacity').hidden);
    await page.goForward();
    await page.waitForFunction(() => !document.getElementById('TabSheet_Gear_Ratios').hidden);

    // Another browser opens the link: the same view.
    const other = await open(DESKTOP, { address: link });
    const opened = await shown(other);
    assert.deepEqual(opened, view);
    assert.equal(await other.$eval('#Width_2 input', (i) => i.value), '215');
    await other.close();

    // This browser remembers mph; a link with m/s shows m/s all the same, and
    // opening it is no choice of units.
    const context = page.browserContext();
    const mps = link.replace(/speed=\d/, 'speed=1');
    const again = await open(DESKTOP, { context, address: mps });
    assert.equal(await again.$eval('#RadioGroup_km_h_m_s input:checked', (i) => i.value), '1');
    await again.close();
    const plain = await open(DESKTOP, { context });
    assert.equal(await plain.$eval('#RadioGroup_km_h_m_s input:checked', (i) => i.value), '2');
    await plain.close();
    await page.close();
  });

  test('follows a dark system until a scheme is chosen', async () => {
    const context = await browser.createBrowserContext();
    const dark = await context.newPage();
    await dark.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
    await dark.goto(url);
    await dark.waitForSelector('body[data-ready]');
    assert.equal(await dark.$eval('#RadioGroup_Skin input:checked', (i) => i.value), '2');
    await dark.click('#Panel_Windows');
    await dark.close();
    const later = await context.newPage();
    await later.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
    await later.goto(url);
    await later.waitForSelector('body[data-ready]');
    assert.equal(await later.$eval('#RadioGroup_Skin input:checked', (i) => i.value), '1');
    await context.close();
  });

  // A browser that cannot hand a canvas to a worker gets the table itself,
  // in view, with the rows in view and a click that selects.
  test('shows the table as the grid where a canvas cannot be painted by the worker', async () => {
    const page = await (await browser.createBrowserContext()).newPage();
    await page.setViewport(DESKTOP);
    await page.evaluateOnNewDocument(() => {
      delete HTMLCanvasElement.prototype.transferControlToOffscreen;
    });
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(url);
    await page.waitForSelector('body[data-ready]');
    await page.select('#ComboBox_Vehicle_Gearbox select', 'RENAULT Gearbox Models');
    await page.select('#ComboBox_Models select', 'JB1 - 5 Gears');
    assert.equal(await page.$eval('#G', (g) => g.classList.contains('painted')), false);
    const box = await page.$eval('#G tbody tr[data-row="3"] td:nth-child(2)', (td) => {
      const r = td.getBoundingClientRect();
      return { left: r.left, top: r.top, text: td.textContent.trim() };
    });
    assert.ok(box.left >= 0 && box.top > 0 && box.top < DESKTOP.height, JSON.stringify(box));
    assert.match(box.text, /^JB1 \d{3}$/);
    await page.click('#G tbody tr[data-row="3"] td:nth-child(2)');
    assert.deepEqual(await page.$$eval('#G tr[aria-selected="true"]', (rows) => rows.map((tr) => tr.dataset.row)), ['3']);
    assert.deepEqual(errors, []);
    await page.browserContext().close();
  });

  // The module, or one of the page's scripts (loaded after the first paint).
  test('says so when the module or a script cannot load', async () => {
    for (const [file, says] of [['drivolan.wasm', /calculator module did not load/], ['grid.js', /script did not load/]]) {
      server.refuse = file;
      try {
        const page = await (await browser.createBrowserContext()).newPage();
        await page.goto(url);
        await page.waitForSelector('#failed:not([hidden])', { timeout: 10000 });
        const text = await page.$eval('#failed', (e) => e.textContent);
        assert.match(text, /could not start/, file);
        assert.match(text, says, file);
        assert.equal(await page.$eval('#loading', (e) => e.hidden), true, file);
        await page.browserContext().close();
      } finally {
        server.refuse = null;
      }
    }
  });

  test('is installable', async () => {
    const page = await open(DESKTOP, { context: browser.defaultBrowserContext() });
    const session = await page.createCDPSession();
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = await (await fetch(new URL('manifest.webmanifest', url))).json();
    const sizes = manifest.icons.map((icon) => `${icon.sizes} ${icon.purpose}`);
    for (const want of ['192x192 any', '512x512 any', '512x512 maskable']) assert.ok(sizes.includes(want), want);
    await page.close();
  });

  // Screenshots to look at: two phones and a desktop.
  test('screenshots at phone and desktop sizes', async () => {
    for (const [name, viewport] of [['375x812', PHONE], ['412x915', { ...PHONE, width: 412, height: 915 }],
                                    ['1366x768', { width: 1366, height: 768 }]]) {
      const page = await open(viewport);
      await page.select('#ComboBox_Vehicle_Gearbox select', 'RENAULT Gearbox Models');
      await page.select('#ComboBox_Models select', 'JB3 - 5 Gears');
      await page.screenshot({ path: join(shots, `view-${name}.png`) });
      if (viewport.isMobile) {
        await page.click('#settings summary');
        await page.screenshot({ path: join(shots, `view-${name}-settings.png`), fullPage: true });
      }
      await page.close();
    }
  });

  // axe-core on every page in every colour scheme, at a desktop and a phone size.
  test('axe finds no critical or serious fault', async () => {
    const faults = [];
    for (const viewport of [DESKTOP, PHONE]) {
      const page = await open(viewport);
      await page.addScriptTag({ path: axeSource });
      await page.evaluate(() => {
        document.getElementById('settings').open = true;
        document.getElementById('sorting').open = true;
      });
      for (const scheme of ['Panel_Sky_Blue', 'Panel_Windows', 'Panel_Dark_Gray']) {
        await page.click('#tab-gearboxes').catch(() => {});
        await page.click(`#${scheme}`);
        for (const tab of ['ratios', 'lubricants', 'chart', 'about']) {
          if (tab === 'about') await page.click('#tab-about');
          else {
            await page.click('#tab-gearboxes');
            await page.click(`#tab-${tab}`);
          }
          const found = await page.evaluate(async () => {
            const result = await window.axe.run(document, { resultTypes: ['violations'] });
            return result.violations.filter((v) => v.impact === 'critical' || v.impact === 'serious')
              .map((v) => `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ')}`);
          });
          for (const fault of found) faults.push(`${viewport.width}px ${scheme} ${tab}: ${fault}`);
        }
      }
      await page.close();
    }
    assert.deepEqual(faults, []);
  });
});
