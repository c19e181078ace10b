// Paints the grid of "Gear Ratios and Speed" on a canvas: the rows in view,
// the two fixed rows and the fixed column(s), as the table looks.
//
// It runs in the core's worker, on the canvas the page handed over, so that a
// keystroke's new speeds are drawn there and the page's main thread has no
// cells to lay out or paint. The page keeps the table itself for screen
// readers and printing (grid.js); both read the same rows.
//
// What a row is, by key and by place, is shared with the page: a selection
// is kept by the rows' keys (their index), so that a re-sort keeps the same
// gearboxes.

// The key of a row: its index, or its place when it has none.
export function rowKey(keys, row) {
  const text = keys[row] ?? '';
  return text.trim() ? text : `#${row}`;
}

export function placeOf(keys, rowCount, key) {
  for (let row = 2; row < rowCount; ++row) if (rowKey(keys, row) === key) return row;
  return -1;
}

// The current row: the row of the current key, else the place it was at.
export function currentRow(keys, rowCount, current, currentPlace) {
  const row = current === null ? -1 : placeOf(keys, rowCount, current);
  return row >= 2 ? row : Math.min(currentPlace, Math.max(rowCount - 1, 2));
}

const SELECTED = '#2f66c4';
const LINE = '#c8c8c8';
const CURRENT = '#7a7a7a';
const FOCUS = '#0b57d0';

// The columns that have cells: those of some width (the window hides the
// others by giving them none).
export function shownColumns(widths) {
  return widths.flatMap((width, column) => (width > 0 ? [column] : []));
}

// The place of each shown column: its left edge and width, in CSS pixels.
// The core's widths fit the grid's 11 px text; a larger text (on a phone)
// widens every column as much.
export function columnPlaces(widths, shown, fontSize = 11) {
  const scale = Math.max(1, fontSize / 11);
  let left = 0;
  return shown.map((column) => {
    const place = { column, left, width: Math.round(widths[column] * scale) };
    left += place.width;
    return place;
  });
}

// Paints on `context` (a 2D context of a canvas `view.width` x `view.height`
// CSS pixels at `view.dpr` device pixels each):
//   grid: { widths, shown, rowCount, keys, row(r) } the core's columns'
//         widths, the columns that have cells, the row count, the index
//         column, and the texts of row r;
//   view: { width, height, dpr, scrollTop, scrollLeft, rowHeight, font,
//           fontSize, padding, fixed (how many shown columns stay in view), text,
//           gridSkin, lines, selected (keys), current, currentPlace,
//           focused (the keyboard is on the grid: a ring round it) }.
export function paintGrid(context, grid, view) {
  const { width, height, dpr, rowHeight } = view;
  const places = columnPlaces(grid.widths, grid.shown, view.fontSize);
  const fixed = places.slice(0, view.fixed);
  const moving = places.slice(view.fixed);
  const fixedWidth = fixed.reduce((sum, p) => sum + p.width, 0);
  const headHeight = 2 * rowHeight;
  const selected = new Set(view.selected);
  const current = currentRow(grid.keys, grid.rowCount, view.current, view.currentPlace);

  context.setTransform(dpr, 0, 0, dpr, 0, 0);
  context.fillStyle = 'white';
  context.fillRect(0, 0, width, height);
  context.font = view.font;
  context.textBaseline = 'alphabetic';
  const metrics = context.measureText('0');
  const ascent = metrics.fontBoundingBoxAscent ?? rowHeight * 0.8;
  const descent = metrics.fontBoundingBoxDescent ?? rowHeight * 0.2;
  const baseline = Math.round((rowHeight - ascent - descent) / 2 + ascent);
  const gradient = context.createLinearGradient(0, 0, 0, rowHeight);
  gradient.addColorStop(0, 'white');
  gradient.addColorStop(1, view.gridSkin);

  // The data rows in view.
  const count = Math.max(grid.rowCount - 2, 0);
  const first = Math.max(0, Math.floor(view.scrollTop / rowHeight));
  const last = Math.min(count, Math.ceil((view.scrollTop + height - headHeight) / rowHeight));
  const rows = [];
  for (let k = first; k < last; ++k) {
    const row = k + 2;
    const key = rowKey(grid.keys, row);
    rows.push({ row, top: headHeight + k * rowHeight - view.scrollTop, texts: grid.row(row) ?? [],
                selected: selected.has(key), current: row === current });
  }
  const heads = [0, 1].filter((row) => row < grid.rowCount)
    .map((row) => ({ row, top: row * rowHeight, texts: grid.row(row) ?? [], head: true }));

  // A band of rows and columns, clipped to its box: backgrounds first, then
  // the texts (a text wider than its cell runs on over the next, as in the
  // table), the current row's edges and the lines.
  const band = (box, bandRows, columns, shift) => {
    if (box.width <= 0 || box.height <= 0 || !bandRows.length || !columns.length) return;
    context.save();
    context.beginPath();
    context.rect(box.left, box.top, box.width, box.height);
    context.clip();
    for (const r of bandRows) {
      for (const p of columns) {
        const left = p.left + shift;
        const head = r.head || p.column === 0;
        if (head) {
          context.save();
          context.translate(0, r.top);
          context.fillStyle = gradient;
          context.fillRect(left, 0, p.width, rowHeight);
          context.restore();
        } else if (r.selected) {
          context.fillStyle = SELECTED;
          context.fillRect(left, r.top, p.width, rowHeight);
        }
      }
    }
    for (const r of bandRows) {
      for (const p of columns) {
        const text = r.texts[p.column];
        if (!text) continue;
        const head = r.head || p.column === 0;
        context.fillStyle = head ? '#000' : r.selected ? 'white' : view.text;
        context.fillText(text, p.left + shift + view.padding, r.top + baseline);
      }
    }
    for (const r of bandRows) {
      if (!r.current) continue;
      context.fillStyle = CURRENT;
      for (const p of columns) {
        if (p.column === 0) continue;
        context.fillRect(p.left + shift, r.top, p.width, 1);
        context.fillRect(p.left + shift, r.top + rowHeight - 1, p.width, 1);
      }
    }
    if (view.lines) {
      context.fillStyle = LINE;
      for (const r of bandRows)
        for (const p of columns) {
          context.fillRect(p.left + shift + p.width - 1, r.top, 1, rowHeight);
          context.fillRect(p.left + shift, r.top + rowHeight - 1, p.width, 1);
        }
    }
    context.restore();
  };

  const shift = -view.scrollLeft;
  band({ left: fixedWidth, top: headHeight, width: width - fixedWidth, height: height - headHeight }, rows, moving, shift);
  band({ left: 0, top: headHeight, width: fixedWidth, height: height - headHeight }, rows, fixed, 0);
  band({ left: fixedWidth, top: 0, width: width - fixedWidth, height: headHeight }, heads, moving, shift);
  band({ left: 0, top: 0, width: fixedWidth, height: headHeight }, heads, fixed, 0);
  if (view.focused) {
    context.strokeStyle = FOCUS;
    context.lineWidth = 2;
    context.strokeRect(1, 1, width - 2, height - 2);
  }
}
