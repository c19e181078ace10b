// The Find Gearbox, Compare Gearboxes and Performance pages in headless
// Chromium, as a person uses them: a find by index and by ratios, results
// added to the comparison and its drive figures, the grid's "Add to
// comparison" and a re-sort that keeps the charted gearboxes, an own gearbox
// made, exported, imported (and an import refused without loss), kept over a
// reload, a Performance figure and a ranking. What the pages show is compared
// with drivolan-cli's dumps after the same gestures. Screenshots of each page
// at 1280 x 800 and 375 x 812 go to build/web-shots/; axe-core (when
// installed) finds no critical or serious violation on any of them.
//
//   bash scripts/web.sh --build && node --test tests/web/pages.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { clickGridRow, cli, launchChromium, root, serve, shots } from './harness.mjs';

// The last dump of drivolan-cli after a replay script (`dump PAGE`), with
// its own gearboxes in `dataDir` when given.
function nativeDump(script, page, dataDir) {
  const args = ['replay', '--decimal-separator', '.', ...(dataDir ? ['--data-dir', dataDir] : [])];
  const run = spawnSync(cli, args, { input: `${script}\ndump ${page}\n`, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout.trim().split('\n').at(-1));
}

// The texts of a table of the page: its headers and its body rows.
function table(page, selector) {
  return page.$eval(selector, (t) => ({
    headers: [...t.tHead.rows[0].cells].map((c) => c.textContent),
    rows: [...t.tBodies[0].rows].map((tr) => [...tr.cells].map((c) => c.textContent)),
  }));
}

let server;
let url;
let browser;
let profile;
let axeSource = null;
const scratch = mkdtempSync(join(tmpdir(), 'drivolan-pages-'));

before(async () => {
  server = await serve();
  url = `http://127.0.0.1:${server.address().port}/`;
  profile = mkdtempSync(join(tmpdir(), 'drivolan-chromium-'));
  browser = await launchChromium(profile);
  try {
    axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
  } catch {
    axeSource = null;
  }
});

after(async () => {
  await browser?.close();
  server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
  rmSync(scratch, { recursive: true, force: true });
});

// A fresh page in a fresh browser context (its own storage); any error of
// the page's scripts fails the test that reads page.errors.
async function open(viewport = { width: 1280, height: 800 }) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('dialog', (dialog) => dialog.accept());
  await page.goto(url);
  await page.waitForSelector('body[data-ready]');
  page.done = () => context.close();
  return page;
}

async function typeInto(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.keyboard.type(text);
}

async function tab(page, name) {
  await page.click(`[data-tab="${name}"]`);
}

// Types a text into a field that takes it when the user leaves it or presses Enter.
async function commit(page, selector, text) {
  await typeInto(page, selector, text);
  await page.keyboard.press('Enter');
}

// Shows a tab under the Compare page's chart: "figures", "speedo" or "sizes".
async function compareTab(page, key) {
  await page.click(`[data-compare-tab="${key}"]`);
}

const textOf = (page, selector) => page.$eval(selector, (e) => e.textContent);

const message = (page) =>
  page.$eval('#message', (m) => (m.hidden ? null : document.getElementById('message_text').textContent));

describe('the pages of the window', () => {
  test('Find Gearbox: by index and by ratios, as the core finds them', async () => {
    const page = await open();
    await tab(page, 'TabSheet_Find_Gearbox');
    // Each search as typed, and the native finder after the same texts.
    const cases = [
      { name: 'an index in another spelling', fields: { Find_Index: 'jb3010' } },
      { name: 'the start of an index', fields: { Find_Index: 'JB3 01' } },
      { name: 'ratios and a final drive', fields: { Find_Ratio_1: '3.727', Find_Final: '3.867' } },
      { name: 'a tooth count and a typo', fields: { Find_Ratio_5: '31/39', Find_Ratio_2: '2,1x' } },
    ];
    for (const c of cases) {
      await page.click('#Button_Find_Clear');
      let script = 'page PageControl1 TabSheet_Find_Gearbox\nclick Button_Find_Clear';
      for (const [name, text] of Object.entries(c.fields)) {
        await typeInto(page, `#${name}`, text);
        script += `\ntype ${name} "${text}"`;
      }
      const want = nativeDump(script, 'find');
      assert.equal(await page.$eval('#Find_Status', (e) => e.textContent), want.Find_Status, c.name);
      const shown = await table(page, '#Find_Results');
      assert.deepEqual(shown.headers, ['Add', ...want.Find_Results.headers], c.name);
      assert.deepEqual(shown.rows.map((row) => row.slice(1)), want.Find_Results.rows, c.name);
      for (const name of Object.keys(c.fields))
        assert.equal(await page.$eval(`#${name}_message`, (e) => e.textContent), want[name].error, `${c.name}: ${name}`);
      assert.equal(await page.$eval('#Find_Details', (e) => e.textContent), want.Find_Details, c.name);
    }
    await page.click('#Find_Tyre_Wear');
    assert.equal(await page.$eval('#Find_Tyre_Wear', (c) => c.checked), true);
    await page.screenshot({ path: join(shots, 'find.png'), fullPage: true });
    assert.deepEqual(page.errors, []);
    await page.done();
  });

  test('Find Gearbox: the query lives in the address, and a link with it finds the same', async () => {
    const page = await open();
    await tab(page, 'TabSheet_Find_Gearbox');
    await typeInto(page, '#Find_Index', 'JB3 020 D');
    await typeInto(page, '#Find_Ratio_5', '31/41');
    // The address is written after a pause in the typing.
    await page.waitForFunction(() => location.search.includes('f-Ratio_5='), { timeout: 5000 });
    const link = await page.evaluate(() => location.href);
    const params = new URL(link).searchParams;
    assert.equal(params.get('f-Index'), 'JB3 020 D');
    assert.equal(params.get('f-Ratio_5'), '31/41');
    assert.equal(params.get('page'), 'find');
    assert.equal(params.has('f-Gears'), false, 'a list left at its first item is no part of the address');
    const want = nativeDump('page PageControl1 TabSheet_Find_Gearbox\ntype Find_Index "JB3 020 D"\ntype Find_Ratio_5 "31/41"', 'find');

    const other = await open();
    await other.goto(link);
    await other.waitForSelector('body[data-ready]');
    assert.equal(await other.$eval('#Find_Index', (e) => e.value), 'JB3 020 D');
    assert.equal(await other.$eval('#Find_Status', (e) => e.textContent), want.Find_Status);
    const shown = await table(other, '#Find_Results');
    assert.deepEqual(shown.rows.map((row) => row.slice(1)), want.Find_Results.rows);
    assert.deepEqual([...page.errors, ...other.errors], []);
    await other.done();
    await page.done();
  });

  test('results of Find and rows of the grid added to the comparison, with its drive figures', async () => {
    const page = await open();
    await tab(page, 'TabSheet_Find_Gearbox');
    await typeInto(page, '#Find_Index', 'jb3010');
    // Both results ticked, added at once; then the current row of another find.
    await page.click('#Find_Results tbody tr:nth-child(1) input');
    await page.click('#Find_Results tbody tr:nth-child(2) input');
    await page.click('#Button_Find_Add');
    await typeInto(page, '#Find_Index', 'JB1 175');
    await page.click('#Find_Results tbody tr:nth-child(1) td:nth-child(2)');
    await page.click('#Button_Find_Add');
    // Opening a result shows it in the catalogue.
    await page.click('#Button_Find_Open');
    assert.equal(await page.$eval('[data-tab="TabSheet_Gearboxes"]', (b) => b.getAttribute('aria-selected')), 'true');
    await tab(page, 'TabSheet_Gear_Chart');
    await typeInto(page, '#Edit_Road_Speeds', '60 100');
    const script = ['page PageControl1 TabSheet_Find_Gearbox', 'type Find_Index jb3010', 'add-compare Find_Results 0 1',
                    'type Find_Index "JB1 175"', 'select Find_Results 0', 'add-compare Find_Results 0', 'open-found 0',
                    'page PageControl2 TabSheet_Gear_Chart', 'type Edit_Road_Speeds "60 100"'].join('\n');
    const want = nativeDump(script, 'compare');
    // The two rows of JB3 010 are told apart by their groups, as the window
    // names them; the replay's dump names them without.
    const named = ['JB3 010 A', 'JB3 010 C', 'JB1 175'];
    assert.deepEqual(await page.$$eval('#List_Compare li', (items) => items.map((li) => li.textContent)), named);
    assert.deepEqual(want.List_Compare.items, ['JB3 010', 'JB3 010', 'JB1 175']);
    const withoutGroups = ({ headers, rows }) =>
      ({ headers, rows: rows.map((row) => row.map((text) => text.replace(/^JB3 010 [AC]\b/, 'JB3 010'))) });
    assert.deepEqual(withoutGroups(await table(page, '#Table_Drive_Figures')), want.Table_Drive_Figures);
    assert.deepEqual(await table(page, '#Table_Speedometer'), want.Table_Speedometer);
    // The chart draws the three, each gear for tyre A and tyre B.
    const legend = await page.$eval('#Chart_Gear svg', (svg) => svg.textContent);
    for (const item of named) assert.ok(legend.includes(item), item);
    assert.equal(await page.$$eval('#Chart_Gear svg polyline.gear-line', (lines) => lines.length), (5 + 5 + 5) * 2);
    // Through the gears as a sawtooth, or with "Full lines from standstill" each gear's whole line.
    const title = () => page.$eval('#Chart_Gear svg text', (t) => t.textContent);
    assert.equal(await title(), 'Engine speed through the gears');
    await page.click('#CheckBox_Full_Lines');
    assert.equal(await title(), 'Engine speed against road speed');
    assert.equal(await page.$eval('#CheckBox_Full_Lines', (c) => c.checked), true);
    await page.screenshot({ path: join(shots, 'compare.png'), fullPage: true });
    assert.deepEqual(page.errors, []);
    await page.done();
  });

  test('Compare: the set lives in the address, and a link with it compares the same', async () => {
    const page = await open();
    await tab(page, 'TabSheet_Find_Gearbox');
    await typeInto(page, '#Find_Index', 'jb3010');
    await page.click('#Find_Results tbody tr:nth-child(2) input');
    await page.click('#Button_Find_Add');
    await tab(page, 'TabSheet_Gearboxes');
    await clickGridRow(page, 3);
    await page.click('#Button_Grid_Add_To_Comparison');
    await tab(page, 'TabSheet_Gear_Chart');
    await page.waitForFunction(() => new URLSearchParams(location.search).getAll('c').length === 2, { timeout: 5000 });
    const link = await page.evaluate(() => location.href);
    // The row of group C of its table, and the grid row's table.
    assert.deepEqual(new URL(link).searchParams.getAll('c'), ['JB3 010;C;6', 'JB0 019;;27']);
    const compared = (p) => p.evaluate(() => ({
      list: [...document.querySelectorAll('#List_Compare li')].map((li) => li.textContent),
      figures: document.getElementById('Table_Drive_Figures').textContent,
      chart: document.querySelector('#Chart_Gear svg').textContent,
    }));
    const want = await compared(page);
    assert.deepEqual(want.list, ['JB3 010 C', 'JB0 019']);

    const other = await open();
    await other.goto(link);
    await other.waitForSelector('body[data-ready]');
    assert.deepEqual(await compared(other), want);
    // A link naming an index the catalogue lacks compares the rest and says so.
    const bad = new URL(link);
    bad.search = '?v=1&page=chart&c=JB9+999&c=JB1+175';
    await other.goto(bad.href);
    await other.waitForSelector('body[data-ready]');
    assert.deepEqual((await compared(other)).list, ['JB1 175']);
    assert.equal(await other.$eval('#message_text', (e) => e.textContent), 'The catalogue has no index \u201cJB9 999\u201d.');
    assert.deepEqual([...page.errors, ...other.errors], []);
    await other.done();
    await page.done();
  });

  test('a re-sort of the grid keeps the charted gearboxes', async () => {
    const page = await open();
    await page.select('#ComboBox_Vehicle_Gearbox select', 'RENAULT Gearbox Models');
    await page.select('#ComboBox_Models select', 'PK4 - 6 Gears');
    const indexOf = (row) => page.$eval(`#G tbody tr[data-row="${row}"] td:nth-child(2)`, (td) => td.textContent.trim());
    const chosen = [await indexOf(2), await indexOf(5)];
    await clickGridRow(page, 2);
    await clickGridRow(page, 5, { head: true });
    await page.click('#Button_Grid_Add_To_Comparison');
    await tab(page, 'TabSheet_Gear_Chart');
    const charted = () => page.$$eval('#List_Compare li', (items) => items.map((li) => li.textContent.trim()));
    assert.deepEqual(await charted(), chosen);
    // Sorted the other way round: other rows stand at 2 and 5, the chart keeps its gearboxes.
    await tab(page, 'TabSheet_Gear_Ratios');
    await page.click('#Panel_1st_Gear_Speed');
    await page.click('#Panel_Descending');
    assert.notDeepEqual([await indexOf(2), await indexOf(5)], chosen);
    await tab(page, 'TabSheet_Gear_Chart');
    assert.deepEqual(await charted(), chosen);
    const legend = await page.$eval('#Chart_Gear svg', (svg) => svg.textContent);
    for (const index of chosen) assert.ok(legend.includes(index), index);
    assert.equal(await page.$$eval('#Chart_Gear svg polyline.gear-line', (lines) => lines.length), 2 * 6 * 2);
    assert.deepEqual(page.errors, []);
    await page.done();
  });

  test('an own gearbox made, exported and imported; a refused import loses nothing; a reload keeps them', async () => {
    const page = await open();
    const downloads = join(scratch, 'downloads');
    mkdirSync(downloads, { recursive: true });
    await tab(page, 'TabSheet_Gear_Chart');
    const owns = () => page.$$eval('#ComboBox_Own_Gearboxes option', (o) => o.slice(1).map((e) => e.value));

    // Made from an index with another final drive: the dialog fills the ratios.
    await page.click('#Button_Own_New');
    await typeInto(page, '#Own_Name', 'my JB3 4.21');
    await typeInto(page, '#Own_From', 'jb3010');
    await page.keyboard.press('Tab');
    assert.equal(await page.$eval('#Own_Gear_1', (e) => e.value), '41/11');
    await typeInto(page, '#Own_Final', '4.21');
    await page.click('#Button_Own_Keep');
    assert.equal(await page.$eval('#Dialog_Own_Gearbox', (d) => d.open), false);
    assert.deepEqual(await owns(), ['my JB3 4.21']);
    assert.ok((await page.$$eval('#List_Compare li', (l) => l.map((e) => e.textContent))).includes('my JB3 4.21  (yours)'));
    // A ratio that is none keeps the dialog open with the reason.
    await page.click('#Button_Own_New');
    await typeInto(page, '#Own_Name', 'bad box');
    await typeInto(page, '#Own_Gear_1', 'abc');
    await page.click('#Button_Own_Keep');
    assert.equal(await page.$eval('#Dialog_Own_Gearbox', (d) => d.open), true);
    assert.match(await page.$eval('#Dialog_Own_Gearbox .warning', (e) => e.textContent), /Gear 1: .abc. is not a ratio\./);
    await page.click('#Button_Own_Cancel');

    // Exported as the desktop's gearboxes.json, which the desktop reads.
    await page.evaluate(() => {
      // The file the page hands the browser to save.
      HTMLAnchorElement.prototype.click = function save() {
        fetch(this.href).then((r) => r.text()).then((text) => { window.saved = { name: this.download, text }; });
      };
    });
    await page.click('#Button_Own_Export');
    await page.waitForFunction(() => window.saved);
    const saved = await page.evaluate(() => window.saved);
    assert.equal(saved.name, 'gearboxes.json');
    const exported = saved.text;
    writeFileSync(join(downloads, 'gearboxes.json'), exported);
    const listed = spawnSync(cli, ['gearbox', 'list', '--data-dir', downloads], { encoding: 'utf8' });
    assert.equal(listed.status, 0, listed.stderr);
    assert.match(listed.stdout, /my JB3 4\.21: .*final drive 4\.21 \(from JB3 010\)/);

    // Imported: all of a file, or none of it.
    const cases = [
      { name: 'two new gearboxes', text: JSON.stringify({ format: 'drivolan gearboxes', version: 1, gearboxes: [
        { name: 'short box', ratios: ['3.8', '2.2', '1.5', '1.1'], final: '4.5' },
        { name: 'long box', ratios: ['3.5', '1.9', '1.2', '0.9', '0.7'], final: '3.9' }] }),
        want: /^Imported 2 gearboxes/, owns: ['long box', 'my JB3 4.21', 'short box'] },
      { name: 'a name taken', text: exported, want: /^Nothing was imported; your gearboxes are as they were\. .*my JB3 4\.21/ },
      { name: 'not JSON', text: '{"format": "drivolan gearboxes", ', want: /^Nothing was imported; your gearboxes are as they were\. .+/ },
      { name: 'another file', text: '{"recipes": []}', want: /^Nothing was imported; your gearboxes are as they were\. .+/ },
    ];
    let kept = null;
    for (const c of cases) {
      const path = join(scratch, `${c.name.replaceAll(' ', '-')}.json`);
      writeFileSync(path, c.text);
      const before = await page.evaluate(() => localStorage.getItem('drivolan.data/gearboxes.json'));
      await (await page.$('#Import_File')).uploadFile(path);
      await page.waitForFunction(() => !document.getElementById('message').hidden);
      assert.match(await message(page), c.want, c.name);
      const after = await page.evaluate(() => localStorage.getItem('drivolan.data/gearboxes.json'));
      if (c.owns) {
        assert.deepEqual((await owns()).sort(), c.owns, c.name);
        kept = after;
      } else {
        assert.equal(after, before, `${c.name}: the kept file is unchanged`);
        assert.deepEqual((await owns()).sort(), ['long box', 'my JB3 4.21', 'short box'], c.name);
      }
    }
    await page.screenshot({ path: join(shots, 'compare-own.png'), fullPage: true });

    // The browser keeps them: a reload finds the same file and gearboxes.
    await page.reload();
    await page.waitForSelector('body[data-ready]');
    await tab(page, 'TabSheet_Gear_Chart');
    assert.deepEqual((await owns()).sort(), ['long box', 'my JB3 4.21', 'short box']);
    assert.equal(await page.evaluate(() => localStorage.getItem('drivolan.data/gearboxes.json')), kept);
    assert.deepEqual(page.errors, []);
    await page.done();
  });

  test('two tabs of the page keep each other\'s gearboxes', async () => {
    const first = await open();
    const second = await first.browserContext().newPage();
    second.errors = [];
    second.on('pageerror', (error) => second.errors.push(error.message));
    await second.goto(url);
    await second.waitForSelector('body[data-ready]');
    const file = (name) => {
      const path = join(scratch, `${name.replaceAll(' ', '-')}.json`);
      writeFileSync(path, JSON.stringify({ format: 'drivolan gearboxes', version: 1, gearboxes: [
        { name, ratios: ['3.8', '2.2', '1.5', '1.1'], final: '4.5' }] }));
      return path;
    };
    const owns = (page) => page.$$eval('#ComboBox_Own_Gearboxes option', (o) => o.slice(1).map((e) => e.value).sort());
    for (const page of [first, second]) {
      await page.bringToFront(); // a page in the background takes no clicks
      await tab(page, 'TabSheet_Gear_Chart');
    }
    // Each tab in front in turn; the other, in the background, hears of the change.
    await first.bringToFront();
    await (await first.$('#Import_File')).uploadFile(file('from the first'));
    await first.waitForFunction(() => !document.getElementById('message').hidden, { polling: 100 });
    await second.waitForFunction(() => document.querySelectorAll('#ComboBox_Own_Gearboxes option').length === 2, { polling: 100 });
    await second.bringToFront();
    await (await second.$('#Import_File')).uploadFile(file('from the second'));
    await second.waitForFunction(() => !document.getElementById('message').hidden, { polling: 100 });
    assert.match(await message(second), /^Imported 1 gearbox/);
    await first.waitForFunction(() => document.querySelectorAll('#ComboBox_Own_Gearboxes option').length === 3, { polling: 100 });
    for (const page of [first, second]) assert.deepEqual(await owns(page), ['from the first', 'from the second']);
    const kept = JSON.parse(await first.evaluate(() => localStorage.getItem('drivolan.data/gearboxes.json')));
    assert.deepEqual(kept.gearboxes.map((g) => g.name), ['from the first', 'from the second']);
    assert.deepEqual([...first.errors, ...second.errors], []);
    await first.done();
  });

  test('Performance: the figures of the compared gearboxes and a ranking, timed', async () => {
    const page = await open();
    await tab(page, 'TabSheet_Find_Gearbox');
    await typeInto(page, '#Find_Index', 'JB3 010');
    await page.click('#Button_Find_Add');
    await tab(page, 'TabSheet_Gearboxes');
    await tab(page, 'TabSheet_Performance');
    const fields = { Edit_Power_kW: '55', Edit_Power_rpm: '5500', Edit_Peak_Torque_Nm: '140',
                     Edit_Peak_Torque_rpm: '3000', Edit_Mass: '1000', Edit_CdA: '0.65' };
    let script = 'page PageControl1 TabSheet_Find_Gearbox\ntype Find_Index "JB3 010"\nadd-compare Find_Results 0\n' +
                 'page PageControl1 TabSheet_Gearboxes\npage PageControl2 TabSheet_Performance';
    for (const [name, text] of Object.entries(fields)) {
      await typeInto(page, `#${name}`, text);
      script += `\ntype ${name} "${text}"`;
    }
    let want = nativeDump(script, 'perform');
    assert.deepEqual(await table(page, '#Table_Performance_Figures'), want.Table_Performance_Figures);
    assert.equal(await page.$eval('#Label_Performance_Status', (e) => e.textContent), want.Label_Performance_Status);
    // The engine, the car and the set are in the address: a link shows the same figures.
    await page.waitForFunction(() => location.search.includes('p-CdA='), { timeout: 5000 });
    const link = await page.evaluate(() => location.href);
    assert.equal(new URL(link).searchParams.get('p-Power_kW'), '55');
    const other = await open();
    await other.goto(link);
    await other.waitForSelector('body[data-ready]');
    assert.deepEqual(await table(other, '#Table_Performance_Figures'), want.Table_Performance_Figures);
    assert.deepEqual(other.errors, []);
    await other.done();

    // One family, then the whole catalogue: the page says it is ranking and
    // stays drawn; the time is reported.
    const rank = async () => {
      await page.evaluate(() => {
        const label = document.getElementById('Label_Rank_Status');
        window.rankStatuses = [];
        new MutationObserver(() => window.rankStatuses.push(label.textContent))
          .observe(label, { childList: true, characterData: true, subtree: true });
      });
      await page.click('#Button_Rank');
      await page.waitForFunction(() => !document.getElementById('TabSheet_Performance').hasAttribute('aria-busy'), { timeout: 120000 });
      assert.ok((await page.evaluate(() => window.rankStatuses)).includes('Ranking the catalogue\u2026'));
      return Number(await page.$eval('#TabSheet_Performance', (s) => s.dataset.rankMs));
    };
    await typeInto(page, '#Edit_Rank_Family', 'JB3');
    script += '\ntype Edit_Rank_Family JB3\nclick Button_Rank';
    const family = await rank();
    want = nativeDump(script, 'perform');
    assert.deepEqual(await table(page, '#Table_Ranking'), { headers: want.Table_Ranking.headers, rows: want.Table_Ranking.rows });
    assert.equal(await page.$eval('#Label_Rank_Status', (e) => e.textContent), want.Label_Rank_Status);
    await page.click('#Table_Ranking tbody tr:nth-child(3) td');
    await page.click('#Button_Add_Ranked');
    script += '\nselect Table_Ranking 2\nclick Button_Add_Ranked';
    assert.deepEqual(await table(page, '#Table_Performance_Figures'), nativeDump(script, 'perform').Table_Performance_Figures);

    await typeInto(page, '#Edit_Rank_Family', '');
    const whole = await rank();
    const status = await page.$eval('#Label_Rank_Status', (e) => e.textContent);
    console.log(`# ranking in WebAssembly: the JB3 family ${family} ms, the whole catalogue ${whole} ms (${status})`);
    assert.match(status, /^\d+ gearboxes ranked by 0-100 km\/h, best first\.$/);
    await page.screenshot({ path: join(shots, 'perform.png'), fullPage: true });
    assert.deepEqual(page.errors, []);
    await page.done();
  });

  test('Compare: a measured circumference, the odometer and upshift speeds per gear, as the window has them', async () => {
    const page = await open();
    await tab(page, 'TabSheet_Gear_Chart');
    // Tyre B 205/55 R16 against tyre A 195/50 R15: 193.11 cm against 176.03 cm, +9.70 %.
    let script = 'page PageControl2 TabSheet_Gear_Chart';
    for (const [name, item] of [['Width_2', '205'], ['Profile_2', '55'], ['Wheel_2', '16']]) {
      await page.select(`#${name} select`, item);
      script += `\npick ${name} ${item}`;
    }
    const nominal = await table(page, '#Table_Drive_Figures');
    assert.deepEqual(nominal, nativeDump(script, 'compare').Table_Drive_Figures);

    // The odometer over 10000 km, then over a distance typed; one that is none says why.
    await compareTab(page, 'speedo');
    assert.equal(await textOf(page, 'label[for="Edit_Odometer_Distance"]'), 'Odometer over, km');
    assert.deepEqual(await table(page, '#Table_Odometer'), {
      headers: ['Odometer', 'Shows', 'Truly driven'],
      rows: [['Over a distance shown', '10000 km', '10970.3 km'], ['Over a distance driven', '9115.5 km', '10000 km']] });
    const odometer = [{ text: '500', rows: [['Over a distance shown', '500 km', '548.5 km'], ['Over a distance driven', '455.8 km', '500 km']] },
                      { text: '0', rows: null }];
    for (const c of odometer) {
      await commit(page, '#Edit_Odometer_Distance', c.text);
      const want = nativeDump(`${script}\ntype Edit_Odometer_Distance ${c.text}`, 'tyres');
      assert.deepEqual(await table(page, '#Table_Odometer'), want.Table_Odometer, c.text);
      if (c.rows) assert.deepEqual(want.Table_Odometer.rows, c.rows, c.text);
      assert.equal(await textOf(page, '#Label_Odometer_Note'), want.Label_Odometer_Note, c.text);
      if (!c.rows) assert.match(want.Label_Odometer_Note, /meanwhile\.$/);
    }
    await commit(page, '#Edit_Odometer_Distance', '');
    // The window's text of every field stays as typed.
    script += '\ntype Edit_Odometer_Distance ""';

    // Tyre A measured at 1790 mm: the drive figures, the check and the chart
    // take it, marked as measured; a text that is none leaves the nominal one.
    await commit(page, '#Edit_Circumference_A', '1790');
    await commit(page, '#Edit_Circumference_B', 'abc');
    script += '\ntype Edit_Circumference_A 1790\ntype Edit_Circumference_B abc';
    let want = nativeDump(script, 'compare');
    const measured = await table(page, '#Table_Drive_Figures');
    assert.deepEqual(measured, want.Table_Drive_Figures);
    assert.notDeepEqual(measured.rows, nominal.rows);
    assert.equal(measured.headers[4], 'km/h per 1000 rpm (A measured)');
    assert.deepEqual(await table(page, '#Table_Speedometer'), want.Table_Speedometer);
    assert.equal(want.Table_Speedometer.rows[0][1], '179 cm measured');
    assert.equal(await textOf(page, '#Label_Circumference_Note'), want.Label_Circumference_Note);
    assert.match(want.Label_Circumference_Note, /abc/);
    assert.ok((await textOf(page, '#Chart_Gear svg')).includes('tyre A 195/50 R15, measured 1790 mm'));
    assert.deepEqual(await table(page, '#Table_Odometer'), nativeDump(script, 'tyres').Table_Odometer);
    // In inches when the length unit is.
    await page.evaluate(() => { document.getElementById('settings').open = true; });
    // (A choice of the settings shows the catalogue's table: back to the comparison.)
    for (const [item, unit] of [[1, 'in'], [2, 'mm']]) {
      await page.click(`input[name="RadioGroup_cm_in_mm"][value="${item}"]`);
      await tab(page, 'TabSheet_Gear_Chart');
      assert.equal(await textOf(page, 'label[for="Edit_Circumference_A"]'), `Measured circumference A, ${unit}`);
      script += `\nselect RadioGroup_cm_in_mm ${item}\npage PageControl2 TabSheet_Gear_Chart`;
    }

    // Upshift speeds per gear: the engine speed after those upshifts, in the
    // figures and in the chart's table, whose title names them.
    await compareTab(page, 'figures');
    await commit(page, '#Edit_Shift_Speeds', '1=5500 2nd=6000');
    script += '\ntype Edit_Shift_Speeds "1=5500 2nd=6000"';
    want = nativeDump(script, 'compare');
    const shifted = await table(page, '#Table_Drive_Figures');
    assert.deepEqual(shifted, want.Table_Drive_Figures);
    assert.deepEqual(want.Chart_Gear.rows[0].upshifts.map((u) => u[2]), [3021, 3872, 2051]);
    assert.deepEqual(shifted.rows.slice(1, 4).map((row) => row.at(-1)), ['3021', '3872', '2051']);
    const chart = await textOf(page, '#Chart_Gear svg');
    assert.ok(chart.includes('from 3000 rpm, out of gear 1 at 5500, out of gear 2 at 6000'), chart);
    await commit(page, '#Edit_Shift_Speeds', '7=1');
    want = nativeDump(`${script}\ntype Edit_Shift_Speeds 7=1`, 'compare');
    assert.equal(await textOf(page, '#Label_Shift_Speeds_Note'), want.Label_Shift_Speeds_Note);
    assert.deepEqual(await table(page, '#Table_Drive_Figures'), want.Table_Drive_Figures);
    // Left by a tap on another tab: the text is taken and the tab keeps the focus.
    await typeInto(page, '#Edit_Shift_Speeds', '1=5000');
    await compareTab(page, 'sizes');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'Tab_Compare_sizes');
    want = nativeDump(`${script}\ntype Edit_Shift_Speeds 1=5000`, 'compare');
    assert.deepEqual(await table(page, '#Table_Drive_Figures'), want.Table_Drive_Figures);
    assert.equal(await page.$eval('#Label_Shift_Speeds_Note', (e) => e.textContent), '');
    assert.deepEqual(page.errors, []);
    await page.done();
  });

  test('Compare: the tyre sizes within the tolerance of tyre A, with the law\'s note', async () => {
    const page = await open();
    await tab(page, 'TabSheet_Gear_Chart');
    await compareTab(page, 'sizes');
    const script = 'page PageControl2 TabSheet_Gear_Chart';
    let want = nativeDump(script, 'tyres');
    const shown = await table(page, '#Table_Tyre_Sizes');
    assert.deepEqual(shown, want.Table_Tyre_Sizes);
    assert.equal(shown.rows.length, 232);
    assert.deepEqual(shown.headers, ['Size', 'Rolling circumference', 'Difference', 'At 50 km/h shown', 'At 90 km/h shown',
                                     'At 130 km/h shown', 'Verdict', 'Speedometer reads']);
    // Closest first; of two as close, the one that reads high before the one that reads low.
    assert.deepEqual(shown.rows.slice(0, 3), [
      ['195/50 R15', '176.03 cm', '0 %', '50 km/h', '90 km/h', '130 km/h', 'within 1 %', 'true'],
      ['325/30 R15', '176.03 cm', '0 %', '50 km/h', '90 km/h', '130 km/h', 'within 1 %', 'true'],
      ['245/45 R14', '176.06 cm', '+0.02 %', '50 km/h', '90 km/h', '130 km/h', 'within 1 %', 'low']]);
    assert.equal(shown.rows.at(-1)[6], 'within 3 %');
    assert.equal(await textOf(page, '#Label_Tyre_Sizes'), 'Sizes within 3 % of tyre A 195/50 R15 (176.03 cm): 232');
    assert.equal(await textOf(page, '#Label_Speedometer_Law'), want.Label_Speedometer_Law);
    assert.match(want.Label_Speedometer_Law, /read high but never low/);
    // The tolerance is at hand on this tab too; the list follows it, and the speed unit.
    await commit(page, '#Spin_Tolerance', '1');
    want = nativeDump(`${script}\ntype Spin_Tolerance 1`, 'tyres');
    assert.deepEqual(await table(page, '#Table_Tyre_Sizes'), want.Table_Tyre_Sizes);
    assert.ok(want.Table_Tyre_Sizes.rows.length < 232 && want.Table_Tyre_Sizes.rows.length > 0);
    assert.equal(await textOf(page, '#Label_Tyre_Sizes'), want.Label_Tyre_Sizes);
    await page.evaluate(() => { document.getElementById('settings').open = true; });
    await page.click('input[name="RadioGroup_km_h_m_s"][value="2"]');
    await tab(page, 'TabSheet_Gear_Chart');
    assert.equal(await page.$eval('#Panel_Compare_sizes', (p) => p.hidden), false);
    want = nativeDump(`${script}\ntype Spin_Tolerance 1\nselect RadioGroup_km_h_m_s 2\n${script}`, 'tyres');
    const mph = await table(page, '#Table_Tyre_Sizes');
    assert.deepEqual(mph, want.Table_Tyre_Sizes);
    assert.deepEqual(mph.headers.slice(3, 6), ['At 30 mph shown', 'At 55 mph shown', 'At 80 mph shown']);
    assert.equal(await textOf(page, 'label[for="Edit_Odometer_Distance"]'), 'Odometer over, miles');
    assert.deepEqual(page.errors, []);
    await page.done();
  });

  // No part wider than the screen outside the tables' own scrolling boxes;
  // on a phone, targets of 44 x 44 px, fields of 16 px text and tables of 14
  // px; axe finds no critical or serious violation.
  async function checkLayout(page, root, phone) {
    const wide = await page.evaluate((rootSelector) =>
      [...document.querySelectorAll(`${rootSelector} *`)]
        .filter((e) => !e.closest('.results-box, .chart, .find-gears, .grid') && e.getBoundingClientRect().right > innerWidth + 1)
        .map((e) => e.id || e.className || e.tagName), root);
    assert.deepEqual(wide, []);
    if (phone) {
      const small = await page.evaluate((rootSelector) =>
        [...document.querySelectorAll(`${rootSelector} button, ${rootSelector} input:not([type=checkbox]):not([type=file]), ${rootSelector} select`)]
          .filter((e) => e.offsetParent !== null && !e.closest('.find-gears'))
          .filter((e) => {
            const r = e.getBoundingClientRect();
            return r.height < 44 || r.width < 44 || parseFloat(getComputedStyle(e).fontSize) < (e.tagName === 'BUTTON' ? 14 : 16);
          })
          .map((e) => e.id || e.textContent), root);
      assert.deepEqual(small, []);
      const smallTables = await page.evaluate((rootSelector) =>
        [...document.querySelectorAll(`${rootSelector} table.results`)]
          .filter((t) => t.offsetParent !== null && [...t.querySelectorAll('th, td')].some((c) => parseFloat(getComputedStyle(c).fontSize) < 14))
          .map((t) => t.id), root);
      assert.deepEqual(smallTables, []);
    }
    if (axeSource) {
      await page.evaluate(axeSource);
      const violations = await page.evaluate(async (rootSelector) => {
        const result = await window.axe.run(document.querySelector(rootSelector));
        return result.violations.filter((v) => v.impact === 'critical' || v.impact === 'serious')
          .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).slice(0, 5).join(', ')}`);
      }, root);
      assert.deepEqual(violations, []);
    }
  }

  // Each page at a desktop's and a phone's size: a screenshot to look at and
  // checkLayout.
  const pages = [
    { name: 'find', tabs: ['TabSheet_Find_Gearbox'], root: '#TabSheet_Find_Gearbox', setup: async (page) => {
      await typeInto(page, '#Find_Index', 'jb3'); } },
    { name: 'compare', tabs: ['TabSheet_Gear_Chart'], root: '#TabSheet_Gear_Chart' },
    { name: 'perform', tabs: ['TabSheet_Performance'], root: '#TabSheet_Performance' },
  ];
  const phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
  const sizes = [
    { name: 'desktop', viewport: { width: 1280, height: 800 } },
    { name: 'phone', viewport: { width: 375, height: 812, ...phone } },
  ];
  for (const p of pages)
    for (const size of sizes)
      test(`${p.name} page on a ${size.name}: fits, is reachable and accessible`, async () => {
        const page = await open(size.viewport);
        for (const name of p.tabs) await tab(page, name);
        if (p.setup) await p.setup(page);
        await page.screenshot({ path: join(shots, `${p.name}-${size.name}.png`), fullPage: size.name === 'phone' });
        await checkLayout(page, p.root, size.name === 'phone');
        assert.deepEqual(page.errors, []);
        await page.done();
      });

  // The Compare page's three tabs with the tyre fields in use (tyre B
  // 205/55 R16, tyre A measured, upshift speeds, an odometer distance) on a
  // large phone and a wide desktop: compare-TAB-WIDTHxHEIGHT.png.
  for (const viewport of [{ width: 412, height: 915, ...phone }, { width: 1400, height: 1000 }])
    test(`the Compare page's tabs at ${viewport.width} x ${viewport.height}: fit, are reachable and accessible`, async () => {
      const page = await open(viewport);
      await tab(page, 'TabSheet_Gear_Chart');
      for (const [name, item] of [['Width_2', '205'], ['Profile_2', '55'], ['Wheel_2', '16']])
        await page.select(`#${name} select`, item);
      const fill = {
        figures: [['#Edit_Road_Speeds', '50 100 130'], ['#Edit_Shift_Speeds', '1=5500 2=6000']],
        speedo: [['#Edit_Circumference_A', '1790'], ['#Edit_Odometer_Distance', '500']],
        sizes: [],
      };
      for (const [key, fields] of Object.entries(fill)) {
        await compareTab(page, key);
        for (const [selector, text] of fields) await commit(page, selector, text);
        await page.click(`[data-compare-tab="${key}"]`);
        await page.screenshot({ path: join(shots, `compare-${key}-${viewport.width}x${viewport.height}.png`),
                                fullPage: viewport.width < 700 });
        await checkLayout(page, '#TabSheet_Gear_Chart', viewport.width < 700);
      }
      assert.equal(await page.$eval('#Table_Tyre_Sizes tbody', (b) => b.rows.length), 232);
      assert.deepEqual(page.errors, []);
      await page.done();
    });
});
