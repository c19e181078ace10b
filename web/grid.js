// The grid of "Gear Ratios and Speed": the core's result grid, whose two
// fixed rows and fixed column stay in view while it scrolls either way.
//
// What the eye sees is a canvas that the core's worker paints (grid-paint.js):
// a keystroke's new speeds are drawn there, and the page's main thread lays
// out and paints no cell for them. The page keeps the table itself, out of
// sight and not laid out until it has the focus, for screen readers and the
// keyboard; it holds the rows painted, and for printing every row, laid out
// in place of the canvas so that the printout holds the whole table, paged.
// A browser that cannot hand a canvas to a worker shows the table in its
// place, with the rows in view and a few beyond. The columns of no width (the
// window's hidden ones) have no cells at all.
//
// The cells come from the core a part at a time: after each event the page
// learns the grid's revision, and only when it changed are the rows read
// again, those laid out and the index column (the rows' keys).
//
// Rows are selected for the chart by their index (the second column), not by
// their place, so that a re-sort keeps the same gearboxes: a click selects a
// row, Ctrl or Shift with a click adds rows, a tap on the fixed column adds or
// removes one. By keyboard: the arrows, Page Up/Down, Home and End move the
// current row and select it (Shift extends the selection, Ctrl moves without
// selecting), Space adds or removes the current row.
import { columnPlaces, currentRow, placeOf, rowKey, shownColumns } from './grid-paint.js';

const OVERSCAN = 2;

export class GridView {
  // `source` reads the core's grid: rows(first, last) the texts of those
  // rows, column(c) the texts of one column in every row. `painter`, when
  // given, hands a canvas to the core's worker (canvas(offscreen)) and tells
  // it what is in view (view(v)); without it the table is shown.
  constructor(container, source, onSelect, painter = null) {
    this.container = container;
    this.source = source;
    this.onSelect = onSelect;
    this.table = container.querySelector('table');
    const [top, rows, bottom] = this.table.tBodies;
    this.body = rows;
    this.spacers = [top.rows[0].cells[0], bottom.rows[0].cells[0]];
    this.columns = 0;
    this.widths = [];
    this.shown = []; // the core's columns that have cells, in order
    this.revision = null; // the core's grid revision shown
    this.cells = []; // the rows read from the core in this revision, by row number
    this.keys = []; // the index column of this revision
    this.pool = []; // the table rows in the document, reused
    this.selected = new Set(); // the selected rows' keys
    this.current = null; // the current row's key
    this.currentPlace = 2;
    this.anchor = null;
    this.rowCount = 0;
    this.rowHeight = 16;
    this.printing = false;
    this.first = -1;
    this.last = -1;
    this.pending = false;
    this.lines = false;
    this.gridSkin = '#a6caf0';
    // Read when they change, so that a refresh never waits for a layout.
    this.scrollTop = 0;
    this.scrollLeft = 0;
    // Until the grid is shown, half a screen: the first refresh lays out few
    // rows, and the rest come in a frame of their own once its size is known.
    this.viewHeight = Math.max(200, innerHeight / 2);
    this.viewWidth = 0;
    this.headHeight = 32;
    this.look = null; // the font, padding and fixed columns the style gives
    this.painter = null;
    this.rowsWritten = Promise.resolve(); // once the table holds the rows in view
    this.sizer = container.querySelector('.grid-size');
    this.canvas = this.sizer.querySelector('canvas');
    this.view = this.sizer.querySelector('.grid-view');
    if (painter && 'transferControlToOffscreen' in this.canvas) {
      this.painter = painter;
      this.viewSent = '';
      container.classList.add('painted');
      // The table's first rows come in a task after the first frame: that
      // frame then styles and lays out none of them, and they join a table
      // that is already out of sight and skipped.
      this.rowsLater = true;
      this.rowsWritten = new Promise((resolve) => {
        this.rowsNow = resolve;
      });
      painter.canvas(this.canvas.transferControlToOffscreen());
      this.canvas.addEventListener('click', (event) => this.canvasClick(event));
    }
    this.focused = false;
    for (const type of ['focusin', 'focusout'])
      container.addEventListener(type, () => {
        this.focused = container.contains(document.activeElement);
        this.paint();
      });
    container.addEventListener('scroll', () => {
      this.scrollTop = container.scrollTop;
      this.scrollLeft = container.scrollLeft;
      this.schedule();
    }, { passive: true });
    new ResizeObserver(() => this.measure()).observe(container);
    const print = matchMedia('print');
    const printing = (on) => {
      this.printing = on;
      this.render();
    };
    print.addEventListener('change', (event) => printing(event.matches));
    addEventListener('beforeprint', () => printing(true));
    addEventListener('afterprint', () => printing(print.matches));
    this.table.addEventListener('keydown', (event) => this.keydown(event));
  }

  build(widths) {
    this.columns = widths.length;
    this.widths = widths;
    this.shown = shownColumns(widths);
    const colgroup = document.createElement('colgroup');
    for (const column of this.shown) {
      const col = document.createElement('col');
      col.style.width = `${widths[column]}px`;
      col.dataset.column = String(column);
      colgroup.append(col);
    }
    this.table.prepend(colgroup);
    for (const cell of this.spacers) cell.colSpan = this.shown.length;
    for (let row = 0; row < 2; ++row) {
      const tr = this.newRow('th');
      tr.setAttribute('aria-rowindex', String(row + 1));
      this.table.tHead.append(tr);
    }
    this.body.addEventListener('click', (event) => this.click(event));
    this.measure();
  }

  newRow(kind) {
    const tr = document.createElement('tr');
    for (const column of this.shown) {
      const cell = document.createElement(kind === 'th' || column === 0 ? 'th' : 'td');
      if (kind === 'th') cell.scope = 'col';
      else if (column === 0) cell.scope = 'row';
      tr.append(cell);
    }
    return tr;
  }

  // The row height (it grows on a phone), the rows that fit and how the
  // cells look, as the style gives them.
  measure() {
    const style = getComputedStyle(this.container);
    const height = parseFloat(style.getPropertyValue('--row'));
    if (height > 0) this.rowHeight = height;
    this.viewHeight = this.container.clientHeight || this.viewHeight;
    this.viewWidth = this.container.clientWidth;
    if (this.painter) {
      this.headHeight = 2 * this.rowHeight;
      this.look = { font: `${style.fontSize} ${style.fontFamily}`, fontSize: parseFloat(style.fontSize), text: style.color,
                    padding: parseFloat(style.getPropertyValue('--pad')) || 2,
                    fixed: parseInt(style.getPropertyValue('--fixed'), 10) || 1 };
      this.places = columnPlaces(this.widths, this.shown, this.look.fontSize);
      const last = this.places.at(-1);
      this.sizer.style.width = last ? `${last.left + last.width}px` : '0';
      this.view.style.width = `${this.viewWidth}px`;
      this.view.style.height = `${this.viewHeight}px`;
    } else {
      this.headHeight = this.table.tHead.offsetHeight || this.headHeight;
    }
    this.scrollTop = this.container.scrollTop;
    this.scrollLeft = this.container.scrollLeft;
    this.schedule();
  }

  schedule() {
    if (this.pending) return;
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      this.render();
    });
  }

  rowKey(row) {
    return rowKey(this.keys, row);
  }

  placeOf(key) {
    return placeOf(this.keys, this.rowCount, key);
  }

  click(event) {
    const cell = event.target.closest('td, th');
    if (!cell || !cell.parentElement.dataset.row) return;
    this.choose(Number(cell.parentElement.dataset.row), cell.tagName === 'TH', event);
  }

  // A click on the canvas: the row under it, and whether it is on the fixed
  // column of row heads.
  canvasClick(event) {
    const box = this.canvas.getBoundingClientRect();
    const x = event.clientX - box.left;
    const y = event.clientY - box.top;
    if (y < this.headHeight) return;
    const row = Math.floor((y - this.headHeight + this.scrollTop) / this.rowHeight) + 2;
    if (row >= this.rowCount) return;
    this.choose(row, this.places[0]?.column === 0 && x < this.places[0].width, event);
  }

  // Selects as a click does: on a row head, or with Ctrl, the row is added
  // or removed; with Shift, the rows from the anchor; else that row alone.
  choose(row, head, event) {
    const key = this.rowKey(row);
    if (head || event.ctrlKey || event.metaKey) {
      if (this.selected.has(key)) this.selected.delete(key);
      else this.selected.add(key);
    } else if (event.shiftKey) {
      this.selectRange(this.anchor === null ? row : this.placeOf(this.anchor), row);
    } else {
      this.selected = new Set([key]);
      this.anchor = key;
    }
    this.setCurrent(row);
    this.onSelect();
  }

  selectRange(from, to) {
    if (from < 2) from = to;
    this.selected.clear();
    for (let r = Math.min(from, to); r <= Math.max(from, to); ++r) this.selected.add(this.rowKey(r));
  }

  keydown(event) {
    if (this.rowCount <= 2) return;
    const page = Math.max(1, Math.floor(this.viewHeight / this.rowHeight) - 3);
    const at = Math.max(this.currentRow(), 2);
    // Ctrl with an arrow moves the current row alone, for Space to add it.
    const only = event.ctrlKey || event.metaKey;
    const moves = { ArrowDown: at + 1, ArrowUp: at - 1, PageDown: at + page, PageUp: at - page,
                    Home: 2, End: this.rowCount - 1 };
    if (event.key in moves) {
      event.preventDefault();
      const row = Math.min(Math.max(moves[event.key], 2), this.rowCount - 1);
      if (only) {
        this.setCurrent(row);
        return;
      }
      if (event.shiftKey) {
        if (this.anchor === null) this.anchor = this.rowKey(at);
        this.selectRange(this.placeOf(this.anchor), row);
      } else {
        this.selected = new Set([this.rowKey(row)]);
        this.anchor = this.rowKey(row);
      }
      this.setCurrent(row);
      this.onSelect();
    } else if (event.key === ' ' || event.key === 'Spacebar') {
      event.preventDefault();
      const key = this.rowKey(at);
      if (this.selected.has(key)) this.selected.delete(key);
      else this.selected.add(key);
      this.anchor = key;
      this.setCurrent(at);
      this.onSelect();
    }
  }

  setCurrent(row) {
    this.current = this.rowKey(row);
    this.currentPlace = row;
    this.reveal(row);
    this.render();
  }

  // Scrolls the row into view below the two fixed rows.
  reveal(row) {
    const top = this.headHeight + (row - 2) * this.rowHeight;
    const view = this.container;
    if (top - this.headHeight < this.scrollTop) view.scrollTop = top - this.headHeight;
    else if (top + this.rowHeight > this.scrollTop + this.viewHeight)
      view.scrollTop = top + this.rowHeight - this.viewHeight;
    this.scrollTop = view.scrollTop;
  }

  selectedRows() {
    const rows = [];
    for (const key of this.selected) {
      const row = this.placeOf(key);
      if (row >= 2) rows.push(row);
    }
    return rows;
  }

  currentRow() {
    return currentRow(this.keys, this.rowCount, this.current, this.currentPlace);
  }

  refresh(state, widths) {
    if (!this.columns) this.build(widths);
    this.lines = state.GridLineWidth > 0;
    if (this.container.classList.contains('lines') !== this.lines) this.container.classList.toggle('lines', this.lines);
    this.gridSkin = state.Colors.grid_skin;
    if (state.G.revision === this.revision && state.G.RowCount === this.rowCount) {
      // The cells are those shown; only the selection may have moved.
      this.render();
      return;
    }
    this.revision = state.G.revision;
    this.rowCount = state.G.RowCount;
    this.cells = [];
    this.keys = JSON.parse(this.source.column(1));
    this.table.setAttribute('aria-rowcount', String(this.rowCount));
    this.read(0, Math.min(2, this.rowCount));
    for (let row = 0; row < 2; ++row) fill(this.table.tHead.rows[row], this.cells[row] ?? [], this.shown);
    this.render();
  }

  // Reads from the core the rows of `first` to `last` not read yet.
  read(first, last) {
    while (first < last && this.cells[first]) ++first;
    while (last > first && this.cells[last - 1]) --last;
    if (first >= last) return;
    JSON.parse(this.source.rows(first, last)).forEach((texts, k) => {
      this.cells[first + k] = texts;
    });
  }

  // Lays out the data rows in view (every row when printing): with the
  // canvas, those it paints; else a few beyond, for a smooth scroll.
  render() {
    if (this.revision === null) return;
    if (this.rowsLater && !this.printing) {
      if (!this.rowsAsked) {
        this.rowsAsked = true;
        requestAnimationFrame(() => setTimeout(() => {
          this.rowsLater = false;
          this.render();
          this.rowsNow();
        }, 0));
      }
      this.paint();
      return;
    }
    const count = Math.max(this.rowCount - 2, 0);
    let first = 0;
    let last = count;
    if (this.printing) {
      // every row
    } else if (this.painter) {
      first = Math.min(count, Math.floor(this.scrollTop / this.rowHeight));
      last = Math.min(count, Math.ceil((this.scrollTop + this.viewHeight - this.headHeight) / this.rowHeight));
    } else {
      const offset = Math.max(0, this.scrollTop - this.headHeight);
      const inView = Math.ceil(this.viewHeight / this.rowHeight);
      first = Math.max(0, Math.floor(offset / this.rowHeight) - OVERSCAN);
      last = Math.min(count, first + inView + 2 * OVERSCAN);
    }
    this.read(first + 2, last + 2);
    while (this.pool.length < last - first) this.pool.push(this.newRow('td'));
    const rows = this.pool.slice(0, last - first);
    const current = this.currentRow();
    rows.forEach((tr, k) => {
      const row = first + k + 2;
      if (tr.dataset.row !== String(row)) {
        tr.dataset.row = String(row);
        tr.id = `G-row-${row}`;
        tr.setAttribute('aria-rowindex', String(row + 1));
      }
      fill(tr, this.cells[row], this.shown);
      const selected = this.selected.has(this.rowKey(row));
      if (tr.selectedShown !== selected) {
        tr.selectedShown = selected;
        tr.classList.toggle('selected', selected);
        tr.setAttribute('aria-selected', String(selected));
      }
      if (tr.currentShown !== (row === current)) {
        tr.currentShown = row === current;
        tr.classList.toggle('current', row === current);
      }
    });
    // The rows shown are always the first of the pool: only those that
    // come or go are added or removed, so that the rest keep their layout.
    const body = this.body;
    while (body.rows.length > rows.length) body.lastElementChild.remove();
    if (body.rows.length < rows.length) body.append(...rows.slice(body.rows.length));
    const spaces = [first * this.rowHeight, (count - last) * this.rowHeight];
    this.spacers.forEach((cell, k) => {
      if (cell.space === spaces[k]) return;
      cell.space = spaces[k];
      cell.style.height = `${spaces[k]}px`;
      cell.parentElement.hidden = spaces[k] === 0;
    });
    this.first = first;
    this.last = last;
    const active = current >= 2 && current < this.rowCount ? `G-row-${current}` : null;
    if (this.active !== active) {
      this.active = active;
      if (active) this.table.setAttribute('aria-activedescendant', active);
      else this.table.removeAttribute('aria-activedescendant');
    }
    this.paint();
  }

  // Tells the worker what to paint, when that changed: the rows it has
  // already; the place, size and look of the view, and the selection.
  paint() {
    if (!this.painter || !this.look || this.printing) return;
    const height = this.headHeight + Math.max(this.rowCount - 2, 0) * this.rowHeight;
    if (this.sizeShown !== height) {
      this.sizeShown = height;
      this.sizer.style.height = `${height}px`;
    }
    const view = { width: this.viewWidth, height: this.viewHeight, dpr: devicePixelRatio,
                   scrollTop: this.scrollTop, scrollLeft: this.scrollLeft, rowHeight: this.rowHeight,
                   ...this.look, gridSkin: this.gridSkin, lines: this.lines, selected: [...this.selected],
                   current: this.current, currentPlace: this.currentPlace, focused: this.focused };
    const text = JSON.stringify(view);
    if (text === this.viewSent) return;
    this.viewSent = text;
    this.painter.view(view);
  }
}

// Writes the texts that changed into a row's cells, the cell k of the row
// holding the core's column columns[k]; what each cell shows is kept beside
// it, so that nothing is read back from the document.
function fill(tr, texts, columns) {
  const shown = tr.texts ?? (tr.texts = []);
  const cells = tr.cells;
  for (let k = 0; k < cells.length; ++k) {
    const text = texts[columns[k]] ?? '';
    if (shown[k] === text) continue;
    shown[k] = text;
    const cell = cells[k];
    if (cell.firstChild && cell.firstChild === cell.lastChild && cell.firstChild.nodeType === Node.TEXT_NODE)
      cell.firstChild.data = text;
    else cell.textContent = text;
  }
}
