// The page of Drivolan: the window's controls over the WebAssembly core.
//
// Each gesture is one call to the binding (the same user events as the Qt
// window and the replay), sent to the core's worker; when it is answered the
// page redraws every control from the core's dump, one way, and never keeps a
// figure of its own. A number error shows its message in the message bar
// instead of a modal box.
import { GridView } from './grid.js';
import { FindPage } from './find.js';
import { ComparePage } from './compare.js';
import { PerformPage } from './perform.js';
import { DATA_FOLDER, followOtherTabs, keepFiles, keptFiles } from './storage.js';
import { CoreClient, localeSeparator } from './core-client.js';
import { pagesOf, pageByKey, pageByTab } from './pages.js';
import { addressField, addressHas, applyAddress, writeAddress } from './address.js';
import { lazyPage } from './page-parts.js';

const $ = (id) => document.getElementById(id);

let win = null;
let controls = null;
let state = null;
let grid = null;
let pages = [];
let comparePage = null;
let columnWidths = null;

// --- Gestures -----------------------------------------------------------------

// Runs one gesture on the core and, once it is answered, refreshes the page
// from the state. Only the answer to the last gesture sent redraws: an
// earlier one would put back a text typed over since. Answers the outcome.
let gestures = 0;
async function run(event) {
  ++gestures;
  let outcome;
  try {
    outcome = await track(event());
  } catch (error) {
    outcome = { kind: 'number', message: `The calculator failed: ${error.message}` };
  }
  if (--gestures === 0) {
    refresh();
    remember();
  }
  if (outcome && outcome.kind === 'number') showMessage(outcome.message);
  else if (outcome && outcome.kind === 'action') console.error(outcome.message);
  else hideMessage();
  if (win.closed()) close();
  return outcome;
}

// Marks the page busy (data-busy on the body) until `promise` settles: while
// an answer of the core is awaited, what is shown may be about to change.
let awaited = 0;
async function track(promise) {
  if (++awaited === 1) document.body.dataset.busy = 'true';
  try {
    return await promise;
  } finally {
    if (--awaited === 0) delete document.body.dataset.busy;
  }
}

function showMessage(text) {
  $('message_text').textContent = text;
  $('message').hidden = false;
}

// (Set only when it changes: an attribute set again still costs the page a
// new style for the bar.)
function hideMessage() {
  const bar = $('message');
  if (!bar.hidden) bar.hidden = true;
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
  const label = span.dataset.label;
  input.type = 'text';
  input.autocomplete = 'off';
  input.spellcheck = false;
  input.setAttribute('aria-label', label);
  if (span.dataset.number !== undefined) {
    input.inputMode = 'decimal';
    input.enterKeyHint = 'done';
  }
  const list = document.createElement('select');
  list.setAttribute('aria-label', `${label}: choose from the list`);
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
  const legend = document.createElement('legend');
  legend.className = 'sr';
  legend.textContent = fieldset.dataset.legend;
  fieldset.append(legend);
  const panels = fieldset.dataset.captions.split(' ');
  panels.forEach((panelName, item) => {
    const panel = controls.captionPanels.find((p) => p.name === panelName);
    const line = document.createElement('span');
    line.className = 'item';
    const radio = document.createElement('input');
    radio.type = 'radio';
    radio.name = name;
    radio.value = String(item);
    radio.id = `${panel.name}_radio`;
    radio.setAttribute('aria-labelledby', panel.name);
    radio.addEventListener('change', () => {
      choose(name, item);
      run(() => win.selectItem(name, item));
    });
    const caption = document.createElement('span');
    caption.className = 'caption';
    caption.id = panel.name;
    caption.textContent = panel.caption;
    caption.addEventListener('click', () => {
      choose(name, item);
      run(() => win.clickControl(panel.name));
    });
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
    item.id = `gearbox-${index}`;
    item.addEventListener('click', () => run(() => win.selectItem(list.id, index)));
    list.append(item);
  });
  list.addEventListener('keydown', (event) => {
    // Keys pressed before the core answered go on from where they moved to.
    const at = listMovedTo ?? state.ListBox_Select_Gearbox;
    const last = controls.gearboxList.length - 1;
    const page = Math.max(1, Math.floor(list.clientHeight / (list.firstElementChild?.offsetHeight || 20)) - 1);
    const moves = { ArrowDown: at < 0 ? 0 : at + 1, ArrowUp: at < 0 ? 0 : at - 1, Home: 0, End: last,
                    PageDown: Math.max(at, 0) + page, PageUp: Math.max(at, 0) - page };
    if (!(event.key in moves)) return;
    event.preventDefault();
    const next = Math.min(Math.max(moves[event.key], 0), last);
    if (next === at) return;
    listMovedTo = next;
    run(() => win.selectItem(list.id, next));
  });
}

// A tab list built from pages.js: the arrows, Home and End move between the
// tabs and show the page at once; only the shown tab is a Tab stop.
function buildTabs(nav) {
  const control = nav.dataset.pages;
  nav.dataset.control = control;
  const buttons = pagesOf(control).map((page) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = `tab-${page.key}`;
    button.dataset.tab = page.tab;
    button.setAttribute('role', 'tab');
    button.setAttribute('aria-controls', page.tab);
    if (page.short) {
      const long = document.createElement('span');
      long.className = 'long';
      long.textContent = page.label;
      const short = document.createElement('span');
      short.className = 'short';
      short.textContent = page.short;
      button.append(long, short);
    } else {
      button.textContent = page.label;
    }
    $(page.tab).setAttribute('aria-labelledby', button.id);
    button.addEventListener('click', () => run(() => win.showPage(control, page.tab)));
    return button;
  });
  nav.replaceChildren(...buttons);
  nav.addEventListener('keydown', (event) => {
    const at = buttons.indexOf(document.activeElement);
    if (at < 0) return;
    const to = { ArrowRight: at + 1, ArrowLeft: at - 1, Home: 0, End: buttons.length - 1 }[event.key];
    if (to === undefined) return;
    event.preventDefault();
    const button = buttons[(to + buttons.length) % buttons.length];
    button.focus();
    run(() => win.showPage(control, button.dataset.tab));
  });
}

async function bind() {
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
  for (const group of document.querySelectorAll('[data-figures]')) {
    const names = group.dataset.figures.split('|');
    [...group.querySelectorAll('input[readonly]')].forEach((input, i) => {
      const tyre = ['tyre A', 'tyre B', 'difference'][Math.floor(i / names.length)];
      input.setAttribute('aria-label', `${names[i % names.length]}, ${tyre}`);
    });
  }
  for (const input of document.querySelectorAll('input[readonly]')) {
    input.dataset.control = input.id;
    input.tabIndex = -1;
  }
  // The rows the user selects are those the comparison starts with.
  grid = new GridView($('G'), { rows: (first, last) => win.gridRows(first, last), column: (c) => win.gridColumn(c) },
                      () => win.chooseGridRows(grid.selectedRows()),
                      { canvas: (canvas) => win.gridCanvas(canvas), view: (view) => win.gridView(view) });
  $('G').dataset.control = 'G';
  document.addEventListener('focusin', followFocus);
  $('message_close').addEventListener('click', hideMessage);
  $('Button_Chart_Save').addEventListener('click', saveChart);
  $('Button_Chart_Copy').addEventListener('click', copyChart);
  // The chart is drawn for its box: again when the box changes (a turned
  // phone, a resized window), once per frame at most.
  let chartWidth = 0;
  let chartHeight = 0;
  new ResizeObserver(([entry]) => {
    const { width, height } = entry.contentRect;
    if (!width || (Math.round(width) === chartWidth && Math.round(height) === chartHeight)) return;
    chartWidth = Math.round(width);
    chartHeight = Math.round(height);
    requestAnimationFrame(() => state && refreshChart());
  }).observe($('Chart_Gear'));
  $('reopen').addEventListener('click', () => location.reload());
  const context = { win: () => win, run, track, showMessage, gridRows: () => {
    const rows = grid.selectedRows();
    return rows.length ? rows : [grid.currentRow()];
  } };
  // Each page is built in a task of its own, so that the browser answers
  // input between them.
  await pause();
  comparePage = new ComparePage(context);
  // Find Gearbox and Performance are made when first shown.
  pages = [lazyPage('TabSheet_Find_Gearbox', () => new FindPage(context)), comparePage,
           lazyPage('TabSheet_Performance', () => new PerformPage(context, win.performFields))];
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
  if (listKeys.get(name) !== key) {
    listKeys.set(name, key);
    // The fixed lists of the number boxes are filled while the page is
    // idle, at the latest when their list is first reached.
    if (items) list.replaceChildren(...items.map((item) => new Option(item, item)));
    else fillLater(list, () => JSON.parse(win.comboItems(name)));
  }
  if (list.selectedIndex !== -1) list.selectedIndex = -1;
}

const listKeys = new Map(); // the items each combo box's list shows

// Fills `list` with the items that `read()` returns a few at a time in the
// moments the browser is idle, so that no task of it is long; all that are
// left at once when the list is about to be used.
function fillLater(list, read) {
  let items = null;
  let next = 0;
  const add = (more) => {
    items ??= read();
    const options = [];
    for (; next < items.length && (options.length < 8 || more()); ++next) options.push(new Option(items[next], items[next]));
    list.append(...options);
    // A list of one line selects its first item when it gets one; a combo
    // box's list selects none.
    list.selectedIndex = -1;
    return next === items.length;
  };
  const idle = window.requestIdleCallback ?? ((step) => setTimeout(() => step({ timeRemaining: () => 0 }), 50));
  const step = (deadline) => {
    if (!add(() => deadline.timeRemaining() > 2)) idle(step, { timeout: 2000 });
  };
  idle(step, { timeout: 2000 });
  const now = () => add(() => true);
  for (const type of ['pointerdown', 'focus', 'keydown']) list.addEventListener(type, now, { once: true });
}

// Lets the browser paint and answer input between the steps of the start.
const pause = () => new Promise((resolve) => setTimeout(resolve, 0));

function setText(id, text) {
  const element = $(id);
  if (element.value !== undefined && element.tagName === 'INPUT') {
    if (element.value !== text) element.value = text;
  } else if (element.textContent !== text) {
    // A text of its own is changed in place, not replaced by a new one.
    const only = element.firstChild;
    if (only && only === element.lastChild && only.nodeType === Node.TEXT_NODE) only.data = text;
    else element.textContent = text;
  }
}

function showPage(nav, shown) {
  for (const button of $(nav).querySelectorAll('[role="tab"]')) {
    const selected = button.dataset.tab === shown;
    if (button.getAttribute('aria-selected') === String(selected)) continue;
    button.setAttribute('aria-selected', String(selected));
    button.tabIndex = selected ? 0 : -1;
    $(button.dataset.tab).hidden = !selected;
  }
}

// The elements that every refresh fills, found once.
let shown = null;

function refresh() {
  state = JSON.parse(win.view());
  shown ??= {
    combos: [...document.querySelectorAll('[data-combo]')].map((span) => span.id),
    radios: Object.keys(controls.radioItems).map((radio) => [radio, document.getElementsByName(radio)]),
    figures: [...document.querySelectorAll('input[readonly]')],
  };
  for (const name of shown.combos) refreshCombo(name, state[name]);
  $('CheckBox_Default_Tire_Size').checked = state.CheckBox_Default_Tire_Size;
  $('CheckBox_Grid').checked = state.CheckBox_Grid;
  for (const [radio, buttons] of shown.radios) {
    const button = buttons[state[radio]];
    if (button && !button.checked) button.checked = true;
  }
  setText('Label_Gearbox_Model', state.Label_Gearbox_Model);
  setText('Label_Lubricant_Capacity', state.Label_Lubricant_Capacity);
  for (const input of shown.figures) {
    const text = state[input.id];
    if (text !== undefined && input.value !== text) input.value = text;
  }
  refreshList();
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
  for (const page of pages) page.refresh();
  refreshSummaries();
  if (started) refreshFocus();
  writeAddress(state);
}

let listShown = -2;
let listMovedTo = null; // where keys moved the list's selection, until the core's answer shows it

// Only the items whose selection changed are touched; the selected one is
// scrolled into view and is the list's active item.
function refreshList() {
  const list = $('ListBox_Select_Gearbox');
  const at = state.ListBox_Select_Gearbox;
  listMovedTo = null;
  if (at === listShown) return;
  const items = list.children;
  if (items[listShown]) items[listShown].setAttribute('aria-selected', 'false');
  if (listShown === -2) for (const item of items) item.setAttribute('aria-selected', 'false');
  listShown = at;
  if (items[at]) {
    items[at].setAttribute('aria-selected', 'true');
    list.setAttribute('aria-activedescendant', items[at].id);
    if (!list.hidden && list.offsetParent !== null) items[at].scrollIntoView({ block: 'nearest' });
  } else {
    list.removeAttribute('aria-activedescendant');
  }
}

// The folded settings and sort tell what they hold in one line.
function refreshSummaries() {
  const caption = (group) => {
    const panel = controls.captionPanels.find((p) => p.group === group && p.item === state[group]);
    return panel ? panel.caption : '';
  };
  const tyre = (w, p, r) => `${state[w]}/${state[p]} R${state[r]}`;
  setText('settings_summary', `A ${tyre('Width', 'Profile', 'Wheel')} \u00b7 B ${tyre('Width_2', 'Profile_2', 'Wheel_2')}` +
          ` \u00b7 ${state.rpm} rpm \u00b7 ${caption('RadioGroup_cm_in_mm')} \u00b7 ${caption('RadioGroup_km_h_m_s')}`);
  setText('sort_summary', `${caption('RadioGroup_Sort')}, ${caption('RadioGroup_AD').toLowerCase()}`);
}

let shownColors = '';

// The scheme's colours, set only when they change: a new value on the root
// restyles the whole page.
function refreshColors() {
  const colors = state.Colors;
  const key = `${colors.skin} ${colors.grid_skin} ${colors.skin_text}`;
  if (key === shownColors) return;
  shownColors = key;
  const style = document.documentElement.style;
  // The Dark Gray scheme's white text on its grey reads poorly (2.6:1); the
  // page darkens the grey so that the text keeps 4.5:1.
  const skin = colors.skin.toUpperCase() === '#A0A0A4' && colors.skin_text.toUpperCase() === '#FFFFFF'
    ? '#5C5C60' : colors.skin;
  style.setProperty('--skin', skin);
  style.setProperty('--grid-skin', colors.grid_skin);
  style.setProperty('--skin-text', colors.skin_text);
  document.querySelector('meta[name="theme-color"]').content = skin;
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
  else if (control.id === 'G') target = control.querySelector('table');
  if (target && target.offsetParent !== null) target.focus({ preventScroll: true });
}

// --- Chart ------------------------------------------------------------------------------

// The chart of the comparison, drawn by its page (compare.js).
function refreshChart() {
  if (state.PageControl2 === 'TabSheet_Gear_Chart') comparePage.refreshChart();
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

// --- The view in the address, and what the browser remembers -----------------------

// Picks the item when the list holds it, else types the text.
function setCombo(name, text) {
  const combo = JSON.parse(win.view())[name];
  const items = typeof combo === 'string' ? JSON.parse(win.comboItems(name)) : combo.items;
  return items.includes(text) ? win.pickItem(name, text) : win.typeText(name, text);
}

const setRadio = (group) => async (value) => {
  const item = Number(value);
  if (Number.isInteger(item) && item >= 0 && item < controls.radioItems[group]) await win.selectItem(group, item);
};

const setCheck = (box) => async (value) => {
  if (JSON.parse(win.view())[box] !== (value === '1')) await win.clickControl(box);
};

// The order is the order of applying: the entry decides the default tyres,
// which typed tyres then replace.
function addressFields() {
  const text = (name) => (s) => (typeof s[name] === 'string' ? s[name] : s[name].text);
  addressField('cat', { read: text('ComboBox_Vehicle_Gearbox'), apply: (v) => setCombo('ComboBox_Vehicle_Gearbox', v) });
  addressField('entry', { read: text('ComboBox_Models'), apply: (v) => setCombo('ComboBox_Models', v) });
  addressField('dt', { read: (s) => (s.CheckBox_Default_Tire_Size ? '1' : '0'), apply: setCheck('CheckBox_Default_Tire_Size') });
  for (const [key, name] of [['aw', 'Width'], ['ap', 'Profile'], ['ar', 'Wheel'],
                             ['bw', 'Width_2'], ['bp', 'Profile_2'], ['br', 'Wheel_2'], ['rpm', 'rpm']])
    addressField(key, { read: text(name), apply: (v) => win.typeText(name, v) });
  for (const [key, group] of [['len', 'RadioGroup_cm_in_mm'], ['speed', 'RadioGroup_km_h_m_s'],
                              ['ratio', 'RadioGroup_GearRatio_GearRatioNumber'], ['sort', 'RadioGroup_Sort'],
                              ['order', 'RadioGroup_AD']])
    addressField(key, { read: (s) => String(s[group]), apply: setRadio(group) });
  addressField('lines', { read: (s) => (s.CheckBox_Grid ? '1' : '0'), apply: setCheck('CheckBox_Grid') });
  // The Find page's query: every field that holds something, as "f-Index",
  // "f-Ratio_5", "f-Gears"...; the page's dump is read once per address.
  let findMemo = { state: null, dump: null };
  const findDump = (s) => {
    if (findMemo.state !== s) findMemo = { state: s, dump: JSON.parse(win.dumpPage('find')) };
    return findMemo.dump;
  };
  for (const [name, value] of Object.entries(JSON.parse(win.dumpPage('find')))) {
    if (!name.startsWith('Find_') || typeof value !== 'object' || value === null || !('text' in value)) continue;
    const list = Array.isArray(value.items);
    addressField(`f-${name.slice(5)}`, {
      read: (s) => {
        const shown = findDump(s)[name];
        if (!shown || shown.text === '' || (list && shown.text === value.text)) return null;
        return shown.text;
      },
      apply: (v) => (list ? win.pickItem(name, v) : win.typeText(name, v)),
    });
  }
  // The comparison's set, one parameter per gearbox ("JB3 010", "JB3 020;D;6",
  // "yours;Name"); an empty set stays out, and a link's set replaces the
  // one shown.
  addressField('c', {
    multi: true,
    read: (s) => s.Compare_Set,
    apply: async (values) => {
      const outcome = await win.compareNamed(values);
      if (outcome.kind === 'number') showMessage(outcome.message);
    },
  });
  // The Performance page's engine, car and ranking: each field that holds
  // a text, as "p-Power_kW", "p-Mass"...
  for (const { name } of win.performFields)
    addressField(`p-${name.replace(/^(Edit|Combo)_/, '')}`, {
      read: (s) => s.Perform_Inputs[name] ?? null,
      apply: (v) => (name === 'Combo_Rank_By' ? win.pickItem(name, v) : win.typeText(name, v)),
    });
  // The page shown: a change is a step that Back returns from.
  addressField('page', {
    push: true,
    read: (s) => (s.PageControl1 === 'TabSheet_Gearboxes' ? pageByTab(s.PageControl2) : pageByTab(s.PageControl1))?.key,
    apply: async (key) => {
      const page = pageByKey(key);
      if (!page) return;
      if (page.control === 'PageControl2') await win.showPage('PageControl1', 'TabSheet_Gearboxes');
      await win.showPage(page.control, page.tab);
    },
  });
}

// Units and the colour scheme are remembered in the browser; a link's own
// units win. The scheme follows the system's dark mode until one is chosen.
const PREFS = 'drivolan.prefs';
const REMEMBERED = { len: 'RadioGroup_cm_in_mm', speed: 'RadioGroup_km_h_m_s', ratio: 'RadioGroup_GearRatio_GearRatioNumber' };
const DARK_GRAY = 2;
let schemeChosen = false;
let remembered = null;
let started = false;

function loadPrefs() {
  try {
    return JSON.parse(localStorage.getItem(PREFS)) ?? {};
  } catch {
    return {};
  }
}

async function applyPrefs(dark) {
  const prefs = loadPrefs();
  for (const [key, group] of Object.entries(REMEMBERED))
    if (key in prefs && !addressHas(key)) await setRadio(group)(prefs[key]);
  if ('skin' in prefs) {
    schemeChosen = true;
    await setRadio('RadioGroup_Skin')(prefs.skin);
  } else if (dark.matches) {
    await setRadio('RadioGroup_Skin')(DARK_GRAY);
  }
}

// A unit or scheme is remembered as it is chosen, before the core answers:
// a page closed at once keeps it all the same.
function choose(group, item) {
  if (group === 'RadioGroup_Skin') schemeChosen = true;
  remember({ [group]: item });
}

function remember(chosen = {}) {
  if (!started) return;
  const now = { ...state, ...chosen };
  const prefs = {};
  for (const [key, group] of Object.entries(REMEMBERED)) prefs[key] = now[group];
  if (schemeChosen) prefs.skin = now.RadioGroup_Skin;
  const text = JSON.stringify(prefs);
  if (text === remembered) return;
  remembered = text;
  try {
    localStorage.setItem(PREFS, text);
  } catch {
    // Storage refused (private mode, full): the page works on without it.
  }
}

// --- Start ---------------------------------------------------------------------------------

function failed(error) {
  delete document.body.dataset.busy;
  $('loading').hidden = true;
  $('Form_Main').hidden = true;
  $('failed_text').textContent = `The calculator module did not load: ${error && error.message ? error.message : error}.`;
  $('failed').hidden = false;
  console.error(error);
}

async function start() {
  $('retry').addEventListener('click', () => location.reload());
  document.body.dataset.busy = 'true';
  // The core loads and starts in its worker while the page paints; a module
  // that fails to load shows its message instead of the loading state.
  const combos = [...document.querySelectorAll('[data-combo]')].map((span) => span.dataset.combo);
  win = await CoreClient.start({ dataFolder: DATA_FOLDER, files: keptFiles(), combos });
  controls = win.controls;
  win.onFiles = (files) => {
    const unkept = keepFiles(files);
    if (unkept) showMessage(unkept);
  };
  followOtherTabs((name, text) => run(async () => {
    await win.writeFile(name, text);
    return win.reloadData();
  }));
  columnWidths = JSON.parse(win.columnWidths());
  await bind();
  await pause();
  const wide = matchMedia('(min-width: 701px)').matches;
  $('settings').open = wide;
  $('sorting').open = wide;
  const start = await win.startUp();
  const dark = matchMedia('(prefers-color-scheme: dark)');
  await applyPrefs(dark);
  addressFields();
  await applyAddress(() => JSON.parse(win.view()));
  // The first refresh in a task of its own, and the form shown in another:
  // no task of the start is long enough to hold up a tap.
  await pause();
  refresh();
  await pause();
  $('loading').hidden = true;
  $('Form_Main').hidden = false;
  started = true;
  if (start.kind === 'number') showMessage(start.message);
  dark.addEventListener('change', () => {
    if (!schemeChosen) run(() => win.selectItem('RadioGroup_Skin', dark.matches ? DARK_GRAY : 0));
  });
  addEventListener('popstate', () => run(() => applyAddress(() => JSON.parse(win.view()))));
  await grid.rowsWritten;
  performance.mark('ready');
  delete document.body.dataset.busy;
  document.body.dataset.ready = 'true';
  if ('serviceWorker' in navigator && location.protocol.startsWith('http'))
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
}

start().catch(failed);
