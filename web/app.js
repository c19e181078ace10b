// The page of Drivolan: the window's controls over the WebAssembly core.
//
// Each gesture is one call to the binding (the same user events as the Qt
// window and the replay); the page then redraws every control from the
// core's dump, one way, and never keeps a figure of its own. A number error
// shows its message in the message bar instead of a modal box.
import createCore from './drivolan.js';
import { drawChart, chartRows } from './chart.js';
import { GridView } from './grid.js';

const $ = (id) => document.getElementById(id);

let core = null;
let win = null;
let controls = null;
let state = null;
let grid = null;
let chartReadout = null;
let columnWidths = null;

// The decimal separator of the user's regional settings.
function localeSeparator() {
  const part = new Intl.NumberFormat().formatToParts(1.5).find((p) => p.type === 'decimal');
  return part && part.value.length === 1 ? part.value : '.';
}

// --- Gestures -----------------------------------------------------------------

// Runs one gesture on the core, then refreshes the page from the state.
function run(event) {
  const outcome = event();
  refresh();
  if (outcome && outcome.kind === 'number') showMessage(outcome.message);
  else if (outcome && outcome.kind === 'action') console.error(outcome.message);
  else hideMessage();
  if (win.closed()) close();
}

function showMessage(text) {
  $('message_text').textContent = text;
  $('message').hidden = false;
}

function hideMessage() {
  $('message').hidden = true;
}

function close() {
  $('Form_Main').hidden = true;
  $('closed').hidden = false;
}

// The control that a focused element belongs to, or ''.
function controlOf(element) {
  for (let e = element; e && e !== document.body; e = e.parentElement)
    if (e.dataset && e.dataset.control) return e.dataset.control;
  return '';
}

function followFocus(event) {
  const control = controlOf(event.target);
  if (control && control !== state.focus) run(() => win.moveFocus(control));
}

// --- Building the controls ------------------------------------------------------

// An editable combo box: a text field for typing and a list for picking.
function buildCombo(span) {
  const name = span.dataset.combo;
  span.dataset.control = name;
  span.id = name;
  const input = document.createElement('input');
  input.type = 'text';
  input.autocomplete = 'off';
  input.spellcheck = false;
  input.setAttribute('aria-label', name);
  const list = document.createElement('select');
  list.setAttribute('aria-label', `${name} list`);
  span.append(input, list);
  input.addEventListener('input', () => run(() => win.typeText(name, input.value)));
  list.addEventListener('change', () => {
    const item = list.value;
    list.selectedIndex = -1;
    run(() => win.pickItem(name, item));
  });
}

// A radio group with the caption panel beside each item.
function buildRadioGroup(fieldset) {
  const name = fieldset.dataset.radio;
  fieldset.dataset.control = name;
  fieldset.id = name;
  const panels = fieldset.dataset.captions.split(' ');
  panels.forEach((panelName, item) => {
    const panel = controls.captionPanels.find((p) => p.name === panelName);
    const line = document.createElement('span');
    line.className = 'item';
    const radio = document.createElement('input');
    radio.type = 'radio';
    radio.name = name;
    radio.value = String(item);
    radio.setAttribute('aria-label', panel.caption);
    radio.addEventListener('change', () => run(() => win.selectItem(name, item)));
    const caption = document.createElement('span');
    caption.className = 'caption';
    caption.id = panel.name;
    caption.textContent = panel.caption;
    caption.addEventListener('click', () => run(() => win.clickControl(panel.name)));
    line.append(radio, caption);
    fieldset.append(line);
  });
}

function buildList() {
  const list = $('ListBox_Select_Gearbox');
  list.dataset.control = list.id;
  controls.gearboxList.forEach((text, index) => {
    const item = document.createElement('li');
    item.textContent = text;
    item.setAttribute('role', 'option');
    item.addEventListener('click', () => run(() => win.selectItem(list.id, index)));
    list.append(item);
  });
  list.addEventListener('keydown', (event) => {
    const step = { ArrowDown: 1, ArrowUp: -1 }[event.key];
    if (!step) return;
    event.preventDefault();
    const next = Math.min(Math.max(state.ListBox_Select_Gearbox + step, 0), controls.gearboxList.length - 1);
    if (next !== state.ListBox_Select_Gearbox) run(() => win.selectItem(list.id, next));
  });
}

function buildTabs(nav) {
  const pages = nav.dataset.pages;
  nav.dataset.control = pages;
  for (const button of nav.querySelectorAll('button')) {
    button.setAttribute('role', 'tab');
    button.addEventListener('click', () => run(() => win.showPage(pages, button.dataset.tab)));
  }
}

function bind() {
  document.querySelectorAll('[data-combo]').forEach(buildCombo);
  document.querySelectorAll('[data-radio]').forEach(buildRadioGroup);
  buildList();
  document.querySelectorAll('[data-pages]').forEach(buildTabs);
  for (const id of ['BitBtn_Default_Tire_Size', 'BitBtn_Calculate', 'BitBtn_Clear', 'BitBtn_Exit',
                    'BitBtn_About', 'BitBtn_AB', 'BitBtn_BA', 'CheckBox_Default_Tire_Size', 'CheckBox_Grid']) {
    const control = $(id);
    control.dataset.control = id;
    control.addEventListener('click', () => run(() => win.clickControl(id)));
  }
  $('Panel_Grid').addEventListener('click', () => run(() => win.clickControl('Panel_Grid')));
  for (const input of document.querySelectorAll('input[readonly]')) input.dataset.control = input.id;
  grid = new GridView($('G'), () => refreshChart());
  $('G').dataset.control = 'G';
  document.addEventListener('focusin', followFocus);
  $('message_close').addEventListener('click', hideMessage);
  $('Button_Chart_Save').addEventListener('click', saveChart);
  $('Button_Chart_Copy').addEventListener('click', copyChart);
  $('reopen').addEventListener('click', () => location.reload());
  window.addEventListener('languagechange', () => {
    const separator = localeSeparator();
    if (separator !== win.separator()) run(() => win.changeSeparator(separator));
  });
}

// --- One-way refresh ----------------------------------------------------------------

// The dump holds the text of every combo box and the lists that change; the
// lists of the number boxes are fixed and read once.
function refreshCombo(name, combo) {
  const [input, list] = $(name).children;
  const text = typeof combo === 'string' ? combo : combo.text;
  if (input.value !== text) input.value = text;
  const items = typeof combo === 'string' ? null : combo.items;
  const key = items ? items.join('\n') : 'fixed';
  if (list.dataset.items !== key) {
    const shown = items ?? JSON.parse(win.comboItems(name));
    list.replaceChildren(...shown.map((item) => new Option(item, item)));
    list.dataset.items = key;
  }
  list.selectedIndex = -1;
}

function setText(id, text) {
  const element = $(id);
  if (element.value !== undefined && element.tagName === 'INPUT') {
    if (element.value !== text) element.value = text;
  } else if (element.textContent !== text) {
    element.textContent = text;
  }
}

function showPage(nav, shown) {
  for (const button of $(nav).querySelectorAll('button')) {
    const selected = button.dataset.tab === shown;
    button.setAttribute('aria-selected', String(selected));
    $(button.dataset.tab).hidden = !selected;
  }
}

function refresh() {
  state = JSON.parse(win.dump());
  for (const span of document.querySelectorAll('[data-combo]'))
    refreshCombo(span.id, state[span.id]);
  $('CheckBox_Default_Tire_Size').checked = state.CheckBox_Default_Tire_Size;
  $('CheckBox_Grid').checked = state.CheckBox_Grid;
  for (const radio of Object.keys(controls.radioItems)) {
    const button = document.querySelector(`input[name="${radio}"][value="${state[radio]}"]`);
    if (button && !button.checked) button.checked = true;
  }
  setText('Label_Gearbox_Model', state.Label_Gearbox_Model);
  setText('Label_Lubricant_Capacity', state.Label_Lubricant_Capacity);
  for (const input of document.querySelectorAll('input[readonly]')) setText(input.id, state[input.id]);
  const items = $('ListBox_Select_Gearbox').children;
  for (let i = 0; i < items.length; ++i)
    items[i].setAttribute('aria-selected', String(i === state.ListBox_Select_Gearbox));
  const picture = $('picture');
  picture.hidden = !state.Image;
  if (state.Image && picture.dataset.name !== state.Image) {
    picture.src = `images/${state.Image}.svg`;
    picture.alt = state.Image;
    picture.dataset.name = state.Image;
  }
  showPage('PageControl1', state.PageControl1);
  showPage('PageControl2', state.PageControl2);
  refreshColors();
  grid.refresh(state, columnWidths);
  if (state.PageControl2 === 'TabSheet_Gear_Chart') refreshChart();
  refreshFocus();
}

function refreshColors() {
  const style = document.documentElement.style;
  style.setProperty('--skin', state.Colors.skin);
  style.setProperty('--grid-skin', state.Colors.grid_skin);
  style.setProperty('--skin-text', state.Colors.skin_text);
}

// The keyboard focus follows the core's focus, as the window's does; a combo
// box takes it on its list, so that no on-screen keyboard opens by itself.
function refreshFocus() {
  if (!state.focus || controlOf(document.activeElement) === state.focus) return;
  const control = $(state.focus);
  if (!control) return;
  let target = control;
  if (control.dataset.combo) target = control.children[1];
  else if (control.dataset.radio) target = control.querySelector('input:checked');
  else if (control.dataset.pages) target = control.querySelector('[aria-selected="true"]');
  if (target && target.offsetParent !== null) target.focus({ preventScroll: true });
}

// --- Chart ------------------------------------------------------------------------------

function refreshChart() {
  if (state.PageControl2 !== 'TabSheet_Gear_Chart') return;
  const rows = chartRows(grid.selectedRows(), grid.currentRow());
  const answer = JSON.parse(win.chart(rows));
  chartReadout = (tenths, rpm) => win.chartReadout(tenths, rpm);
  drawChart($('Chart_Gear'), answer, chartReadout);
}

async function chartPng() {
  const svg = $('Chart_Gear').querySelector('svg');
  if (!svg) return null;
  const { width, height } = svg.viewBox.baseVal;
  const image = new Image();
  image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(new XMLSerializer().serializeToString(svg))}`;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  context.fillStyle = '#fff';
  context.fillRect(0, 0, width, height);
  context.drawImage(image, 0, 0);
  return new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
}

async function saveChart() {
  const png = await chartPng();
  if (!png) return;
  const link = document.createElement('a');
  link.href = URL.createObjectURL(png);
  link.download = 'gear-chart.png';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

async function copyChart() {
  const png = await chartPng();
  try {
    if (png) await navigator.clipboard.write([new ClipboardItem({ 'image/png': png })]);
  } catch (error) {
    showMessage(`Cannot copy the chart: ${error.message}`);
  }
}

// --- Start ---------------------------------------------------------------------------------

async function start() {
  core = await createCore();
  controls = JSON.parse(core.controls());
  win = new core.Window(localeSeparator());
  columnWidths = JSON.parse(win.columnWidths());
  bind();
  $('Form_Main').hidden = false;
  const start = win.startUp();
  refresh();
  if (start.kind === 'number') showMessage(start.message);
  performance.mark('ready');
  document.body.dataset.ready = 'true';
  if ('serviceWorker' in navigator && location.protocol.startsWith('http'))
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
}

start();
