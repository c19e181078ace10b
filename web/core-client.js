// The page's side of the core, which runs in a worker (core-worker.js): the
// window's events and queries are sent there and answered later, and what
// the page redraws from is read here, at once, from the last snapshot the
// worker sent. The page never waits on the core's thread: it redraws when an
// answer comes.
//
// An event (typeText, pickItem, clickControl...) answers a promise of its
// outcome, after the snapshot that followed it has been taken in; the reads
// (view, dumpPage, comparePage, gridRows...) answer from that snapshot.

// The decimal separator of the user's regional settings (the first use of
// the browser's number formats costs tens of milliseconds: the worker finds
// it at start).
export function localeSeparator() {
  const part = new Intl.NumberFormat().formatToParts(1.5).find((p) => p.type === 'decimal');
  return part && part.value.length === 1 ? part.value : '.';
}

export class CoreClient {
  // Starts the worker and the window in it, with the user's decimal
  // separator: `dataFolder` the folder of the user's files, `files` those
  // files' texts by name, `combos` the names of the combo boxes whose fixed
  // lists the page fills. Rejects when the module cannot load.
  static async start(options) {
    const worker = new Worker(new URL('./core-worker.js', import.meta.url), { type: 'module' });
    const client = new CoreClient(worker);
    const started = await client.send('start', [options]);
    client.controls = JSON.parse(started.controls);
    client.performFields = JSON.parse(started.performFields);
    client.widths = started.columnWidths;
    client.combos = started.combos;
    // The worker names the calls it answers.
    for (const name of started.calls) client[name] = (...args) => client.send(name, args);
    return client;
  }

  constructor(worker) {
    this.worker = worker;
    this.next = 1;
    this.waiting = new Map();
    this.shot = { view: '{}', closed: false, separator: '.', find: '{}' };
    this.grid = { rows: [], keys: '[]' };
    this.onFiles = null; // called with the data files that changed
    worker.onmessage = ({ data }) => this.answered(data);
    const broken = (message) => {
      for (const { reject } of this.waiting.values()) reject(new Error(message));
      this.waiting.clear();
      this.broken = message;
    };
    worker.onerror = (event) => {
      event.preventDefault();
      broken(event.message || 'the calculator stopped');
    };
    worker.onmessageerror = () => broken('the calculator sent what the page cannot read');
  }

  send(method, args) {
    if (this.broken) return Promise.reject(new Error(this.broken));
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.worker.postMessage({ id, method, args });
    });
  }

  // A word about the grid's canvas (see core-worker.js), answered by none:
  // the canvas handed over, or what is in view of it.
  gridCanvas(canvas) {
    this.worker.postMessage({ method: 'gridCanvas', args: [canvas] }, [canvas]);
  }

  gridView(view) {
    this.worker.postMessage({ method: 'gridView', args: [view] });
  }

  answered({ id, result, error, snapshot }) {
    const waiter = this.waiting.get(id);
    this.waiting.delete(id);
    if (snapshot) this.take(snapshot);
    if (!waiter) return;
    if (error !== undefined) waiter.reject(new Error(error));
    else waiter.resolve(result);
  }

  take(snapshot) {
    if (snapshot.grid) this.grid = snapshot.grid;
    if (snapshot.files && this.onFiles) this.onFiles(snapshot.files);
    const { grid, files, ...rest } = snapshot;
    // A page's dumps stay as they were while it is not shown.
    this.shot = { ...this.shot, ...rest };
    if (!('chart' in snapshot)) this.shot.chart = null;
  }

  // --- Reads, from the last snapshot ---------------------------------------------

  view() {
    return this.shot.view;
  }

  closed() {
    return this.shot.closed;
  }

  separator() {
    return this.shot.separator;
  }

  // "find", "perform" or "tyres": the page's dump as JSON.
  dumpPage(page) {
    return this.shot[page] ?? '{}';
  }

  comparePage() {
    return this.shot.compare ?? '{}';
  }

  compareUnits() {
    return this.shot.units ?? '{}';
  }

  // The chart laid out for a box of `width` x `height`, when the last
  // snapshot holds it for that size; else null (chartLayout asks for it).
  chartFor(width, height) {
    const chart = this.shot.chart;
    return chart && chart.size[0] === width && chart.size[1] === height ? chart.layout : null;
  }

  // Lays the chart out for a new box, and keeps that size for the snapshots after.
  async chartLayout(width, height) {
    const layout = await this.send('chartSize', [width, height]);
    if (layout !== null) this.shot.chart = { size: [width, height], layout };
    return layout;
  }

  gridRows(first, last) {
    return `[${this.grid.rows.slice(Math.max(first, 0), last).join(',')}]`;
  }

  gridColumn(column) {
    if (column !== 1) throw new Error('only the index column is kept');
    return this.grid.keys;
  }

  comboItems(name) {
    return this.combos[name] ?? '[]';
  }

  columnWidths() {
    return this.widths;
  }
}
