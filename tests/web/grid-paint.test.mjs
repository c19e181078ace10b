// The grid's painting (web/grid-paint.js) on a context that records what is
// drawn where: the rows in view under the two fixed rows, the fixed columns
// kept in place while the rest scrolls, the selection and the current row
// found by key after a re-sort, and the wider columns of a larger text.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { columnPlaces, paintGrid } from '../../web/grid-paint.js';

// Records the texts drawn (where, in which colour) and the rectangles filled.
function recorder() {
  const drawn = { texts: [], rects: [] };
  let dy = 0;
  const stack = [];
  const context = {
    fillStyle: null,
    font: '',
    textBaseline: '',
    setTransform() {},
    save() { stack.push(dy); },
    restore() { dy = stack.pop(); },
    translate(x, y) { dy += y; },
    beginPath() {},
    rect() {},
    clip() {},
    measureText: () => ({ fontBoundingBoxAscent: 10, fontBoundingBoxDescent: 3 }),
    createLinearGradient: () => ({ gradient: true, addColorStop() {} }),
    fillRect(x, y, width, height) {
      drawn.rects.push({ x, y: y + dy, width, height, style: this.fillStyle });
    },
    strokeRect(x, y, width, height) {
      drawn.rects.push({ x, y: y + dy, width, height, style: this.strokeStyle, stroke: true });
    },
    fillText(text, x, y) {
      drawn.texts.push({ text, x, y: y + dy, style: this.fillStyle });
    },
  };
  return { context, drawn };
}

// Five columns (the third of no width): the row head, the index and three
// figures; two header rows and twelve data rows.
const widths = [20, 50, 0, 40, 40];
const shown = [0, 1, 3, 4];
const rows = [['JB', '', '', '1-st', ''], ['', '', '', 'A', 'B'],
              ...Array.from({ length: 12 }, (_, k) => ['C', `JB1 0${10 + k}`, 'x', `${k}.1`, `${k}.2`])];
const grid = { widths, shown, rowCount: rows.length, keys: rows.map((r) => r[1]), row: (r) => rows[r] };
const view = { width: 120, height: 100, dpr: 1, scrollTop: 0, scrollLeft: 0, rowHeight: 16, font: '11px sans-serif',
               fontSize: 11, padding: 2, fixed: 1, text: '#000', gridSkin: '#a6caf0', lines: false, selected: [],
               current: null, currentPlace: 2 };

const paint = (over = {}, g = grid) => {
  const { context, drawn } = recorder();
  paintGrid(context, g, { ...view, ...over });
  return drawn;
};
const at = (drawn, text) => drawn.texts.find((t) => t.text === text);

describe('painting the grid', () => {
  test('paints the rows in view below the two fixed rows, each text in its column', () => {
    // Three rows scrolled by: the first row in view is row 5, under the head.
    const drawn = paint({ scrollTop: 48 });
    assert.equal(at(drawn, '1-st').y, 12);
    assert.equal(at(drawn, 'A').y, 16 + 12);
    assert.equal(at(drawn, 'JB1 013').y, 32 + 12);
    assert.equal(at(drawn, 'JB1 010'), undefined, 'a row scrolled away is not painted');
    // 100 px hold the head, four rows and a fifth cut by the edge.
    assert.equal(at(drawn, 'JB1 017').y, 32 + 4 * 16 + 12);
    assert.equal(at(drawn, 'JB1 018'), undefined);
    // The column of no width has no cell: the figures follow the index.
    assert.deepEqual([at(drawn, '3.1').x, at(drawn, '3.2').x], [72, 112]);
  });

  test('keeps the fixed column in place while the others scroll sideways', () => {
    const drawn = paint({ scrollLeft: 30 });
    assert.equal(at(drawn, 'JB').x, 2);
    assert.equal(drawn.texts.filter((t) => t.text === 'C')[0].x, 2);
    assert.equal(at(drawn, 'JB1 010').x, 20 - 30 + 2);
    assert.equal(at(drawn, '0.1').x, 70 - 30 + 2);
    // Two fixed columns (a phone's) keep the index in place too.
    assert.equal(at(paint({ scrollLeft: 30, fixed: 2 }), 'JB1 010').x, 22);
  });

  test('shows the selection and the current row by key, wherever a re-sort put them', () => {
    const sorted = [...rows.slice(0, 2), ...rows.slice(2).reverse()];
    const resorted = { ...grid, keys: sorted.map((r) => r[1]), row: (r) => sorted[r] };
    const drawn = paint({ selected: ['JB1 012'], current: 'JB1 012', currentPlace: 4 }, resorted);
    // JB1 012 is now row 11 of 14: at 32 + 9 x 16 = 176, below the view of
    // 100 px; in a taller view it is painted white on the selection's blue.
    assert.equal(at(drawn, 'JB1 012'), undefined);
    const tall = paint({ height: 300, selected: ['JB1 012'], current: 'JB1 012', currentPlace: 4 }, resorted);
    const index = at(tall, 'JB1 012');
    assert.equal(index.style, 'white');
    assert.equal(at(tall, 'JB1 013').style, '#000');
    const blue = tall.rects.filter((r) => r.style === '#2f66c4');
    assert.ok(blue.length && blue.every((r) => r.y === 176), JSON.stringify(blue));
    // The current row's edges, above and below it.
    const edges = tall.rects.filter((r) => r.style === '#7a7a7a').map((r) => r.y);
    assert.deepEqual([...new Set(edges)].sort((a, b) => a - b), [176, 191]);
    // The row head keeps its shading when selected.
    assert.ok(tall.rects.some((r) => r.style.gradient && r.y === 176 && r.x === 0));
  });

  test('draws the lines and the keyboard ring only when asked', () => {
    assert.equal(paint().rects.filter((r) => r.style === '#c8c8c8' || r.stroke).length, 0);
    assert.ok(paint({ lines: true }).rects.filter((r) => r.style === '#c8c8c8').length > 0);
    assert.deepEqual(paint({ focused: true }).rects.filter((r) => r.stroke).map((r) => [r.x, r.y, r.width, r.height]),
                     [[1, 1, 118, 98]]);
  });

  test('widens every column for a larger text', () => {
    assert.deepEqual(columnPlaces(widths, shown).map((p) => [p.left, p.width]), [[0, 20], [20, 50], [70, 40], [110, 40]]);
    assert.deepEqual(columnPlaces(widths, shown, 14).map((p) => [p.left, p.width]),
                     [[0, 25], [25, 64], [89, 51], [140, 51]]);
  });
});
