// The gear chart of the comparison. The core lays it out, the same drawing
// the window paints, and gives it as SVG for the size of its box; a table
// wider than a narrow box comes laid out wider and is scaled down whole. This
// module puts the drawing in the page, asks for it again when the box changes
// size (drawChart runs again), and shows the road speed and engine speed
// under the pointer or a tap. A swipe on the drawing scrolls the page.

const NS = 'http://www.w3.org/2000/svg';

function element(name, attributes, parent) {
  const e = document.createElementNS(NS, name);
  for (const [key, value] of Object.entries(attributes)) e.setAttribute(key, String(value));
  if (parent) parent.append(e);
  return e;
}

// Draws the chart into `container`: `answer` is the core's drawing for its
// size ({svg, viewWidth, viewHeight, unitName, plot}), `readout(tenths, rpm)`
// answers a promise of its figures at a point ("speed\trpm").
export function drawChart(container, answer, readout) {
  const parsed = new DOMParser().parseFromString(answer.svg, 'image/svg+xml').documentElement;
  const svg = document.importNode(parsed, true);
  const plot = answer.plot;
  container.replaceChildren(svg);
  if (!plot) return;
  const area = { left: plot.x, top: plot.y, right: plot.x + plot.width, bottom: plot.y + plot.height };

  // The pointer's figures: a cross and a box with the road speed and rpm.
  const cross = element('g', { visibility: 'hidden', 'pointer-events': 'none' }, svg);
  const dashed = { stroke: '#606060', 'stroke-width': 1, 'stroke-dasharray': '5 3' };
  const h = element('line', { x1: area.left, x2: area.right, ...dashed }, cross);
  const v = element('line', { y1: area.top, y2: area.bottom, ...dashed }, cross);
  const box = element('rect', { height: 20, fill: '#fffff0', stroke: '#606060' }, cross);
  const label = element('text', { 'font-size': 11, fill: 'black', 'text-anchor': 'middle', style: 'white-space: pre' },
                        cross);
  let asked = 0; // the pointer's last position asked about; an older answer is dropped
  const point = async (event) => {
    // From the screen to the drawing's own coordinates, through its scaling.
    const matrix = svg.getScreenCTM();
    if (!matrix) return;
    const { x, y } = new DOMPoint(event.clientX, event.clientY).matrixTransform(matrix.inverse());
    if (x < area.left || x > area.right || y < area.top || y > area.bottom) {
      ++asked;
      cross.setAttribute('visibility', 'hidden');
      return;
    }
    const ask = ++asked;
    const text = await readout(((x - area.left) / plot.width) * plot.topTenths,
                               ((area.bottom - y) / plot.height) * plot.topRpm);
    if (ask !== asked) return;
    const [speed, rpm] = text.split('\t');
    label.textContent = `${speed} ${answer.unitName}   ${rpm} rpm`;
    const w = label.getComputedTextLength() + 12;
    let bx = x + 12;
    let by = y - 26;
    if (bx + w > area.right) bx = x - 12 - w;
    if (by < area.top) by = y + 8;
    for (const [e, a] of [[h, { y1: y, y2: y }], [v, { x1: x, x2: x }], [box, { x: bx, y: by, width: w }],
                          [label, { x: bx + w / 2, y: by + 14 }]])
      for (const [key, value] of Object.entries(a)) e.setAttribute(key, value);
    cross.setAttribute('visibility', 'visible');
  };
  svg.addEventListener('pointermove', point);
  svg.addEventListener('pointerdown', point);
  svg.addEventListener('pointerleave', () => {
    ++asked;
    cross.setAttribute('visibility', 'hidden');
  });
}
