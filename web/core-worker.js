// The core's own thread: the WebAssembly module and the one window live in
// this worker, so that loading the module, the window's first start and every
// event's work never hold the page's main thread (a keystroke there costs
// only the redraw). The page talks to it through core-client.js.
//
// Each message is {id, method, args}: the window's event or query of that
// name. An event is answered with its outcome and a snapshot of what the page
// redraws from (the view, the dumps of the pages shown, the grid's rows when
// its cells changed, the chart when it is shown, the data files that
// changed); a query with its answer alone. A message without an id is a
// word about the grid's canvas, which this worker paints (grid-paint.js):
// the canvas itself, handed over once, and what is in view of it.
import createCore from './drivolan.js';
import { localeSeparator } from './core-client.js';
import { paintGrid, shownColumns } from './grid-paint.js';

let core = null;
let win = null;
let chartSize = null; // the chart's box, [width, height], once the page has drawn it
let gridRevision = null; // the grid revision the page holds
let pagesShown = ''; // which page dumps the page held after the last snapshot
const versions = new Map(); // each data file's node, time and size when last sent

const EVENTS = new Set(['startUp', 'typeText', 'pickItem', 'clickControl', 'selectItem', 'moveFocus', 'showPage',
                        'changeSeparator', 'openFound', 'showRelatives', 'addToComparison', 'chooseGridRows',
                        'addOwnGearbox', 'importOwnGearboxes', 'reloadData', 'compareNamed']);
const QUERIES = new Set(['catalogueGearbox', 'ownGearboxesText', 'chartReadout']);

// Outcomes as plain objects, for the page.
const plain = (outcome) => (outcome && typeof outcome === 'object'
  ? { kind: outcome.kind, message: outcome.message, line: outcome.line, count: outcome.count }
  : outcome);

// The files of the data folder written since they were last sent, and the
// names of all of them (a file gone is one not named).
function dataFiles(folder) {
  const names = core.FS.readdir(folder).filter((name) => name !== '.' && name !== '..' && !name.startsWith('.'));
  const changed = {};
  let any = false;
  for (const name of names) {
    const path = `${folder}/${name}`;
    const stat = core.FS.stat(path);
    const version = `${stat.ino} ${stat.mtime.getTime()} ${stat.size}`;
    if (versions.get(name) === version) continue;
    changed[name] = core.FS.readFile(path, { encoding: 'utf8' });
    versions.set(name, version);
    any = true;
  }
  for (const name of [...versions.keys()]) {
    if (names.includes(name)) continue;
    versions.delete(name);
    any = true;
  }
  return any ? { names, changed } : null;
}

let folder = '';

// --- The grid's canvas --------------------------------------------------------------

// The rows as the page last got them, read as texts when painted.
const grid = { widths: [], shown: [], rowCount: 0, keys: [], texts: [], cells: [],
               row(r) {
                 if (!this.cells[r] && this.texts[r]) this.cells[r] = JSON.parse(this.texts[r]);
                 return this.cells[r];
               } };
let canvas = null;
let canvasView = null; // what the page shows of the grid (grid-paint.js)
let painted = true;

function gridChanged({ rows, keys }, rowCount) {
  grid.texts = rows;
  grid.cells = [];
  grid.keys = JSON.parse(keys);
  grid.rowCount = rowCount;
  painted = false;
}

function paint() {
  if (painted || !canvas || !canvasView || !canvasView.width || !canvasView.height) return;
  painted = true;
  const width = Math.round(canvasView.width * canvasView.dpr);
  const height = Math.round(canvasView.height * canvasView.dpr);
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  paintGrid(canvas.getContext('2d', { alpha: false }), grid, canvasView);
}

function gridWord(method, args) {
  if (method === 'gridCanvas') canvas = args[0];
  else if (method === 'gridView') canvasView = args[0];
  else return;
  painted = false;
  paint();
}

function snapshot() {
  const view = win.view();
  const state = JSON.parse(view);
  const out = { view, closed: win.closed(), separator: win.separator(), find: win.dumpPage('find') };
  const sub = state.PageControl1 === 'TabSheet_Gearboxes' ? state.PageControl2 : '';
  if (sub === 'TabSheet_Gear_Chart') {
    out.compare = win.comparePage();
    out.units = win.compareUnits();
    out.tyres = win.dumpPage('tyres');
    if (chartSize) out.chart = { size: chartSize, layout: win.compareChartSvg(...chartSize) };
  }
  if (sub === 'TabSheet_Performance') out.perform = win.dumpPage('perform');
  pagesShown = sub;
  const shown = state.G;
  if (shown.revision !== gridRevision) {
    gridRevision = shown.revision;
    // One JSON text per row: the page reads only the rows it lays out.
    const rows = JSON.parse(win.gridRows(0, shown.RowCount)).map((row) => JSON.stringify(row));
    out.grid = { revision: shown.revision, rows, keys: win.gridColumn(1) };
    gridChanged(out.grid, shown.RowCount);
  }
  if (folder) out.files = dataFiles(folder);
  return out;
}

function start({ dataFolder, files, combos: names }) {
  folder = dataFolder;
  core.FS.mkdir(folder);
  for (const [name, text] of Object.entries(files)) core.FS.writeFile(`${folder}/${name}`, text);
  const controls = core.controls();
  win = new core.Window(localeSeparator(), folder);
  // What the kept files were is known: only later changes are sent back.
  dataFiles(folder);
  const combos = {};
  for (const name of names) combos[name] = win.comboItems(name);
  grid.widths = JSON.parse(win.columnWidths());
  grid.shown = shownColumns(grid.widths);
  return { controls, performFields: core.performFields(), columnWidths: win.columnWidths(), combos,
           calls: [...EVENTS, ...QUERIES, 'writeFile'] };
}

const ready = createCore().then((module) => {
  core = module;
});

self.onmessage = async ({ data }) => {
  const { id, method, args = [] } = data;
  if (id === undefined) {
    gridWord(method, args);
    return;
  }
  try {
    await ready;
    if (method === 'start') {
      postMessage({ id, result: start(args[0]) });
    } else if (method === 'writeFile') {
      // A file that another tab of the page kept (null: removed).
      const [name, text] = args;
      const path = `${folder}/${name}`;
      if (text === null) {
        try {
          core.FS.unlink(path);
        } catch {
          // already gone
        }
      } else {
        core.FS.writeFile(path, text);
      }
      versions.delete(name);
      postMessage({ id, result: null });
    } else if (method === 'chartSize') {
      chartSize = args;
      postMessage({ id, result: pagesShown === 'TabSheet_Gear_Chart' ? win.compareChartSvg(...args) : null });
    } else if (EVENTS.has(method)) {
      const result = plain(win[method](...args));
      postMessage({ id, result, snapshot: snapshot() });
      paint();
    } else if (QUERIES.has(method)) {
      postMessage({ id, result: win[method](...args) });
    } else {
      throw new Error(`no such call: ${method}`);
    }
  } catch (error) {
    postMessage({ id, error: error && error.message ? error.message : String(error) });
  }
};
