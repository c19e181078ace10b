// The gear chart as SVG, drawn from the core's chart figures as the window
// draws its picture: engine speed up, road speed across, a line per gear for
// tyre A (solid) and tyre B (dashed), a colour per row, the drops at each
// upshift, and the table of spread, cruising engine speeds and upshifts. As a
// shift plot (the comparison without "Full lines from standstill") each gear
// runs from the upshift into it to its own upshift, a sawtooth through the
// gears.
// Pointing at or tapping the chart shows the road speed and rpm there; a
// swipe scrolls the page. The drawing takes its box's width and height; a
// table wider than a narrow box scales the whole drawing down to fit.

const NS = 'http://www.w3.org/2000/svg';
const COLORS = ['#1f77b4', '#d62728', '#2ca02c', '#ff7f0e', '#9467bd', '#8c564b', '#e377c2', '#17becf'];
const AXIS_TEXT = '#444444';
const GRID_LINE = '#e4e4e4';
const FRAME = '#b0b0b0';
const TABLE_LINE = 18;
const FONT = "'Liberation Sans', Arial, sans-serif";

// The grid rows to chart: the selected ones (at most eight, in order), else the current row.
export function chartRows(selected, current) {
  const rows = [...new Set(selected)].filter((row) => row >= 2).sort((a, b) => a - b);
  return rows.length ? rows : [Math.max(current, 2)];
}

function element(name, attributes, parent) {
  const e = document.createElementNS(NS, name);
  for (const [key, value] of Object.entries(attributes)) e.setAttribute(key, String(value));
  if (parent) parent.append(e);
  return e;
}

let measurer = null;

// The width of a text as the chart draws it.
function measure(content, size = 11, bold = false) {
  if (!measurer) measurer = document.createElement('canvas').getContext('2d');
  measurer.font = `${bold ? 'bold ' : ''}${size}px ${FONT}`;
  return measurer.measureText(content).width;
}

function text(parent, x, y, content, attributes = {}) {
  const t = element('text', { x, y, 'font-family': FONT, 'font-size': 11, ...attributes }, parent);
  t.textContent = content;
  return t;
}

// A step of 1, 2 or 5 times a power of ten that divides `top` into at most ten parts.
function tickStep(top) {
  let step = 1;
  while (top / step > 10) {
    for (const factor of [2, 2.5, 2]) {
      step *= factor;
      if (top / step <= 10) break;
    }
  }
  return step;
}

function dash(style) {
  return style === 'dash' ? '5 3' : style === 'dot' ? '1 2.5' : 'none';
}

function line(parent, x1, y1, x2, y2, color, width, style = 'solid') {
  return element('line', { x1, y1, x2, y2, stroke: color, 'stroke-width': width,
                           'stroke-dasharray': dash(style) }, parent);
}

// A label on a white patch, readable over the lines (the patch is sized after drawing).
function haloText(parent, x, y, content, attributes) {
  const group = element('g', {}, parent);
  const patch = element('rect', { fill: 'white', 'fill-opacity': 0.86 }, group);
  const label = text(group, x, y, content, attributes);
  requestAnimationFrame(() => {
    const box = label.getBBox();
    patch.setAttribute('x', box.x - 1);
    patch.setAttribute('y', box.y);
    patch.setAttribute('width', box.width + 2);
    patch.setAttribute('height', box.height);
  });
}

// The table's columns, each as wide as its widest text.
function tableLayout(chart) {
  const rows = chart.rows;
  const headers = ['Index', 'Spread'];
  for (const cruise of rows[0].cruise) headers.push(cruise.speed);
  const shifts = Math.max(...rows.map((row) => row.upshifts.length));
  for (let k = 1; k <= shifts; ++k) headers.push(`${k} \u2192 ${k + 1}`);
  const lines = rows.map((row) => {
    const cells = [row.index.trim(), row.spreadText];
    for (const cruise of row.cruise)
      cells.push(cruise.rpmA === cruise.rpmB ? String(cruise.rpmA) : `${cruise.rpmA} / ${cruise.rpmB}`);
    for (const shift of row.upshifts) cells.push(String(shift.rpm));
    return cells;
  });
  const widths = headers.map((header, c) =>
    Math.ceil(Math.max(measure(header, 11, true), ...lines.map((cells) => measure(cells[c] ?? ''))) + (c === 0 ? 30 : 14)));
  return { headers, lines, widths, width: widths.reduce((a, b) => a + b, 0) };
}

function tableTitles(chart) {
  const rpm = chart.rpmText === '' ? '0' : chart.rpmText;
  return ['Top-gear engine speed at cruising speed (rpm, tyre A / tyre B)',
          `engine speed after each upshift from ${rpm} rpm`];
}

function drawTable(svg, left, top, width, chart, layout, titleLines) {
  const rows = chart.rows;
  const { headers, lines, widths } = layout;
  const titles = tableTitles(chart);
  if (titleLines === 1) text(svg, left, top + 13, titles.join('   \u2022   '), { fill: AXIS_TEXT });
  else titles.forEach((title, k) => text(svg, left, top + 13 + 14 * k, title, { fill: AXIS_TEXT }));
  let y = top + 22 + 14 * (titleLines - 1);
  element('rect', { x: left, y, width, height: TABLE_LINE, fill: '#eef2f7' }, svg);
  const cellText = (x, c, content, attributes) => {
    const right = c !== 0;
    text(svg, right ? x + widths[c] - 4 : x + 4, y + 13, content,
         { 'text-anchor': right ? 'end' : 'start', ...attributes });
  };
  let x = left;
  headers.forEach((header, c) => {
    cellText(x, c, header, { 'font-weight': 'bold' });
    x += widths[c];
  });
  rows.forEach((row, i) => {
    y += TABLE_LINE;
    if (i % 2 === 1) element('rect', { x: left, y, width, height: TABLE_LINE, fill: '#f7f7f7' }, svg);
    const color = COLORS[(row.colour >= 0 ? row.colour : i) % COLORS.length];
    line(svg, left + 4, y + TABLE_LINE / 2, left + 18, y + TABLE_LINE / 2, color, 2.5);
    const cells = lines[i];
    x = left;
    cells.forEach((content, c) => {
      if (c === 0) text(svg, x + 22, y + 13, content, { fill: color });
      else cellText(x, c, content, { fill: 'black' });
      x += widths[c];
    });
  });
  line(svg, left, y + TABLE_LINE, x, y + TABLE_LINE, FRAME, 1);
}

// Draws the chart into `container`; `answer` is the core's {chart} or {error}.
export function drawChart(container, answer, readout) {
  const boxWidth = Math.max(container.clientWidth, 280);
  const boxHeight = Math.max(container.clientHeight, 320);
  const chart = answer.chart;
  const charted = chart && chart.rows.length > 0;
  const layout = charted ? tableLayout(chart) : null;
  // Wider than the box only when the table needs it; then scaled down whole.
  const width = Math.ceil(Math.max(boxWidth, layout ? layout.width + 20 : 0));
  const height = Math.round(boxHeight * (width / boxWidth));
  const svg = element('svg', { xmlns: NS, width, height, viewBox: `0 0 ${width} ${height}`,
                               'font-family': FONT, role: 'img', 'aria-label': 'Gear chart' });
  element('rect', { x: 0, y: 0, width, height, fill: 'white' }, svg);
  if (!charted) {
    const message = answer.error ? `No chart: ${answer.error}` : 'The table has no rows to chart.';
    text(svg, width / 2, height / 2, message, { 'font-size': 13, fill: AXIS_TEXT, 'text-anchor': 'middle' });
    container.replaceChildren(svg);
    return;
  }

  const titleLines = measure(tableTitles(chart).join('   \u2022   ')) > width - 20 ? 2 : 1;
  const tableHeight = 22 + 14 * (titleLines - 1) + TABLE_LINE * (chart.rows.length + 1) + 6;
  const tableTop = height - 1 - tableHeight;

  // The legend after the title, on as many lines as the width needs.
  const legendItems = [];
  // Each gearbox of the comparison keeps its colour (ChartRow::colour).
  const colorOf = (row, i) => COLORS[(row.colour >= 0 ? row.colour : i) % COLORS.length];
  chart.rows.forEach((row, i) =>
    legendItems.push([colorOf(row, i), 2.5, 'solid', row.index.trim(), colorOf(row, i)]));
  legendItems.push(['black', 1.5, 'solid', `tyre A ${chart.tyreA}`, AXIS_TEXT]);
  legendItems.push(['black', 1.5, 'dash', `tyre B ${chart.tyreB}`, AXIS_TEXT]);
  const shiftPlot = chart.shiftPlot && chart.rpm > 0 && !chart.rpmAboveTop;
  const titleText = shiftPlot ? 'Engine speed through the gears' : 'Engine speed against road speed';
  let lx = 10 + measure(titleText, 12, true) + 24;
  let ly = 14;
  const placed = legendItems.map((item) => {
    const itemWidth = 27 + measure(item[3]) + 16;
    if (lx + itemWidth - 16 > width - 10 && lx > 10) {
      lx = 10;
      ly += 17;
    }
    const at = { x: lx, y: ly };
    lx += itemWidth;
    return at;
  });
  const top = ly + 20;
  const area = { left: 58, top, width: width - 58 - 20, height: tableTop - top - 44 };
  area.right = area.left + area.width;
  area.bottom = area.top + area.height;

  // Where each gear's line ends in the shift plot: its upshift, or the
  // engine speed of the `rpm` box in the top gear.
  const shiftEnd = (row, k) => (k < row.upshifts.length ? row.upshifts[k].at : row.gears[k].atRpm);
  let topRpm = chart.topRpm;
  if (shiftPlot) {
    let highest = chart.rpm;
    for (const row of chart.rows) for (const shift of row.upshifts) highest = Math.max(highest, shift.at.rpm);
    topRpm = Math.ceil((highest * 1.12) / 1000) * 1000;
  }
  let fastest = 0;
  for (const row of chart.rows)
    row.gears.forEach((gear, k) => {
      const end = shiftPlot ? shiftEnd(row, k) : gear.points[gear.points.length - 1];
      fastest = Math.max(fastest, end.tenthsA, end.tenthsB);
    });
  const perUnit = chart.tenthsPerUnit;
  const inUnit = Math.max(1, fastest / perUnit);
  const step = tickStep(inUnit);
  const topInUnit = Math.ceil(inUnit / step) * step;
  const topTenths = topInUnit * perUnit;
  const px = (tenths) => area.left + (tenths / topTenths) * area.width;
  const py = (rpm) => area.bottom - (rpm / topRpm) * area.height;

  // Title and legend.
  text(svg, 10, 18, titleText, { 'font-size': 12, 'font-weight': 'bold' });
  const legend = element('g', {}, svg);
  legendItems.forEach(([color, strokeWidth, style, content, textColor], k) => {
    const { x, y } = placed[k];
    line(legend, x, y, x + 22, y, color, strokeWidth, style);
    text(legend, x + 27, y + 4, content, { fill: textColor });
  });

  // Grid and axes.
  for (let rpm = 0; rpm <= topRpm; rpm += 1000) {
    const y = Math.round(py(rpm)) + 0.5;
    line(svg, area.left, y, area.right, y, GRID_LINE, 1);
    text(svg, area.left - 6, y + 4, String(rpm), { fill: AXIS_TEXT, 'text-anchor': 'end' });
  }
  for (let v = 0; v <= topInUnit + step / 2; v += step) {
    const x = Math.round(px(v * perUnit)) + 0.5;
    line(svg, x, area.top, x, area.bottom, GRID_LINE, 1);
    text(svg, x, area.bottom + 16, String(Math.round(v * 1e6) / 1e6), { fill: AXIS_TEXT, 'text-anchor': 'middle' });
  }
  element('rect', { x: area.left + 0.5, y: area.top + 0.5, width: area.width - 1, height: area.height - 1,
                    fill: 'none', stroke: FRAME }, svg);
  text(svg, area.left + area.width / 2, area.bottom + 33, `road speed (${chart.unitName})`,
       { fill: AXIS_TEXT, 'text-anchor': 'middle' });
  text(svg, 0, 0, 'engine speed (rpm)', { fill: AXIS_TEXT, 'text-anchor': 'middle',
       transform: `translate(16 ${area.top + area.height / 2}) rotate(-90)` });

  const clipId = `plot-${Math.random().toString(36).slice(2)}`;
  const clip = element('clipPath', { id: clipId }, element('defs', {}, svg));
  element('rect', { x: area.left, y: area.top, width: area.width, height: area.height }, clip);
  const plot = element('g', { 'clip-path': `url(#${clipId})` }, svg);

  if (chart.rpm > 0 && chart.rpm <= topRpm) {
    line(plot, area.left, py(chart.rpm), area.right, py(chart.rpm), '#909090', 1, 'dash');
    text(plot, area.right - 6, py(chart.rpm) - 5, `${chart.rpmText} rpm`, { fill: AXIS_TEXT, 'text-anchor': 'end' });
  } else if (chart.rpmAboveTop) {
    // At the bottom right, where no line runs.
    text(plot, area.right - 6, area.bottom - 6, `${chart.rpmText} rpm lies above the chart`,
         { fill: AXIS_TEXT, 'text-anchor': 'end' });
  }
  chart.rows.forEach((row, i) => {
    const color = colorOf(row, i);
    for (const tyreB of [true, false])
      row.gears.forEach((gear, k) => {
        let points;
        if (shiftPlot) {
          // From the road speed of the upshift into this gear at the engine
          // speed after it, up to its own upshift.
          const from = k === 0 ? null : row.upshifts[k - 1];
          const end = shiftEnd(row, k);
          const start = from ? `${px(tyreB ? from.at.tenthsB : from.at.tenthsA)},${py(from.rpm)}` : `${px(0)},${py(0)}`;
          points = `${start} ${px(tyreB ? end.tenthsB : end.tenthsA)},${py(end.rpm)}`;
        } else {
          points = gear.points.map((p) => `${px(tyreB ? p.tenthsB : p.tenthsA)},${py(p.rpm)}`).join(' ');
        }
        element('polyline', { points, fill: 'none', stroke: color, 'stroke-width': tyreB ? 1.5 : 2.2,
                              'stroke-dasharray': dash(tyreB ? 'dash' : 'solid'), 'stroke-linejoin': 'round' }, plot);
      });
    row.gears.forEach((gear, k) => {
      if (shiftPlot) {
        const at = shiftEnd(row, k);
        haloText(plot, px(at.tenthsA) + 3, py(at.rpm) - 4 - 12 * i, String(gear.gear), { fill: color, 'font-weight': 'bold' });
        return;
      }
      const end = gear.points[gear.points.length - 1];
      const xe = px((end.tenthsA * topRpm) / end.rpm);
      haloText(plot, xe + 4, area.top + 13 + 13 * i, String(gear.gear), { fill: color, 'font-weight': 'bold' });
    });
  });
  if (!shiftPlot && chart.rpm > 0 && chart.rpm <= topRpm)
    chart.rows.forEach((row, i) => {
      const color = colorOf(row, i);
      for (const shift of row.upshifts) {
        const xs = px(shift.at.tenthsA);
        line(plot, xs, py(chart.rpm), xs, py(shift.rpm), color, 1.6, 'dot');
        element('circle', { cx: xs, cy: py(shift.rpm), r: 2.5, fill: color }, plot);
        haloText(plot, xs, py(shift.rpm) + 14 + 11 * i, String(shift.rpm),
                 { fill: color, 'font-size': 10, 'text-anchor': 'middle' });
      }
    });

  drawTable(svg, 10, tableTop, width - 20, chart, layout, titleLines);

  // The pointer's figures: a cross and a box with the road speed and rpm.
  const cross = element('g', { visibility: 'hidden', 'pointer-events': 'none' }, svg);
  const h = line(cross, area.left, 0, area.right, 0, '#606060', 1, 'dash');
  const v = line(cross, 0, area.top, 0, area.bottom, '#606060', 1, 'dash');
  const box = element('rect', { height: 20, fill: '#fffff0', stroke: '#606060' }, cross);
  const label = text(cross, 0, 0, '', { fill: 'black', 'text-anchor': 'middle', style: 'white-space: pre' });
  const point = (event) => {
    const r = svg.getBoundingClientRect();
    const x = ((event.clientX - r.left) / r.width) * width;
    const y = ((event.clientY - r.top) / r.height) * height;
    if (x < area.left || x > area.right || y < area.top || y > area.bottom) {
      cross.setAttribute('visibility', 'hidden');
      return;
    }
    const [speed, rpm] = readout(((x - area.left) / area.width) * topTenths,
                                 ((area.bottom - y) / area.height) * topRpm).split('\t');
    label.textContent = `${speed} ${chart.unitName}   ${rpm} rpm`;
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
  svg.addEventListener('pointerleave', () => cross.setAttribute('visibility', 'hidden'));

  container.replaceChildren(svg);
}
