// The grid of "Gear Ratios and Speed": the core's result grid as a table whose
// two fixed rows and fixed column stay in view while it scrolls either way.
// Rows can be selected for the chart: a click selects a row, Ctrl or Shift
// with a click adds rows, and a tap on the fixed column adds or removes one.

export class GridView {
  constructor(container, onSelect) {
    this.container = container;
    this.onSelect = onSelect;
    this.table = container.querySelector('table');
    this.columns = 0;
    this.cells = []; // cells[row][column]
    this.selected = new Set();
    this.current = 2;
    this.anchor = 2;
    this.rowCount = 0;
  }

  // The column widths and the two fixed rows; data rows are made as the
  // tables grow, so that a short table costs only its own rows.
  build(widths) {
    this.widths = widths;
    this.columns = widths.length;
    const colgroup = document.createElement('colgroup');
    widths.forEach((width) => {
      const col = document.createElement('col');
      col.style.width = `${width}px`;
      if (width === 0) col.hidden = true;
      colgroup.append(col);
    });
    this.table.prepend(colgroup);
    this.addRows(2);
    this.table.tBodies[0].addEventListener('click', (event) => this.click(event));
  }

  addRows(count) {
    const head = this.table.tHead;
    const body = this.table.tBodies[0];
    const rows = document.createDocumentFragment();
    for (let row = this.cells.length; row < count; ++row) {
      const tr = document.createElement('tr');
      tr.dataset.row = String(row);
      const line = [];
      for (let column = 0; column < this.columns; ++column) {
        const cell = document.createElement(row < 2 || column === 0 ? 'th' : 'td');
        if (this.widths[column] === 0) cell.hidden = true;
        line.push(cell);
        tr.append(cell);
      }
      this.cells.push(line);
      (row < 2 ? head : rows).append(tr);
    }
    body.append(rows);
  }

  click(event) {
    const cell = event.target.closest('td, th');
    if (!cell) return;
    const row = Number(cell.parentElement.dataset.row);
    if (cell.tagName === 'TH' || event.ctrlKey || event.metaKey) {
      if (this.selected.has(row)) this.selected.delete(row);
      else this.selected.add(row);
    } else if (event.shiftKey) {
      this.selected.clear();
      for (let r = Math.min(this.anchor, row); r <= Math.max(this.anchor, row); ++r) this.selected.add(r);
    } else {
      this.selected = new Set([row]);
      this.anchor = row;
    }
    this.current = row;
    this.paintSelection();
    this.onSelect();
  }

  paintSelection() {
    for (const tr of this.table.tBodies[0].rows) {
      const row = Number(tr.dataset.row);
      tr.classList.toggle('selected', this.selected.has(row));
      tr.classList.toggle('current', row === this.current);
    }
  }

  selectedRows() {
    return [...this.selected].filter((row) => row >= 2 && row < this.rowCount);
  }

  currentRow() {
    return this.current;
  }

  refresh(state, widths) {
    if (!this.columns) this.build(widths);
    const cells = state.G.Cells;
    this.rowCount = Math.min(state.G.RowCount, cells.length);
    if (this.cells.length < this.rowCount) this.addRows(this.rowCount);
    for (let row = 0; row < this.cells.length; ++row) {
      const shown = row < this.rowCount;
      const line = this.cells[row];
      if (line[0].parentElement.hidden === shown) line[0].parentElement.hidden = !shown;
      if (!shown) continue;
      for (let column = 0; column < this.columns; ++column) {
        const text = cells[row][column];
        if (line[column].textContent !== text) line[column].textContent = text;
      }
    }
    this.container.classList.toggle('lines', state.GridLineWidth > 0);
  }
}
