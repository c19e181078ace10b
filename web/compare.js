// The Compare Gearboxes page: the set of gearboxes compared (by index key,
// so that a re-sort of the grid keeps it), the user's own gearboxes (kept in
// the browser's storage, imported from and exported to the desktop's
// gearboxes.json), the chart of the set, the drive figures at road speeds and
// upshift speeds per gear, the speedometer check of tyre B against tyre A with
// measured rolling circumferences and the odometer over a distance, and the
// tyre sizes within the tolerance of tyre A. Each control is one user event
// of the core; the page is redrawn from `dump compare` (with the group of an
// index that stands in two, as the window names it) and `dump tyres`, one
// way, and the chart from the core's chart of the set.
import { drawChart } from './chart.js';
import { download, el, field, fillTable } from './page-parts.js';

const GEARS = ['1st', '2nd', '3rd', '4th', '5th', '6th'];

export class ComparePage {
  constructor(context) {
    this.context = context;
    this.section = document.getElementById('TabSheet_Gear_Chart');
    this.build();
    this.buildGridAction();
  }

  click(name) {
    const { run, win } = this.context;
    return () => run(() => win().clickControl(name));
  }

  // A button; `id` names a control of the core, or one of the page alone.
  button(id, text, onClick, title) {
    const core = !['Button_Own_New', 'Button_Own_Import', 'Button_Own_Export'].includes(id);
    const b = el('button', { type: 'button', id, 'data-control': core ? id : undefined, title }, text);
    b.addEventListener('click', onClick);
    return b;
  }

  // A text field of the core's that takes its text when the user leaves it
  // or presses Enter (a measured circumference is no number half typed).
  changeField(name, label, options) {
    const { run, win } = this.context;
    const part = field(name, label, () => {}, options);
    const input = part.querySelector('input');
    input.addEventListener('change', () => run(() => win().typeText(name, input.value)));
    return part;
  }

  // Shows one of the tabs under the chart: "figures", "speedo" or "sizes".
  showTab(key) {
    this.shownTab = key;
    for (const [k, panel] of Object.entries(this.panels)) {
      panel.hidden = k !== key;
      const button = this.tabs.querySelector(`[data-compare-tab="${k}"]`);
      button.setAttribute('aria-selected', String(k === key));
      button.tabIndex = k === key ? 0 : -1;
    }
    if (key !== 'figures' && this.toleranceRow.parentElement !== this.panels[key])
      this.panels[key].prepend(this.toleranceRow);
    // The measured circumferences belong to the check; the sizes compare sizes.
    for (const id of ['Edit_Circumference_A', 'Edit_Circumference_B'])
      this.toleranceRow.querySelector(`#${id}`).parentElement.hidden = key === 'sizes';
  }

  build() {
    const { run, win } = this.context;
    // The set and its buttons.
    this.list = el('ul', { id: 'List_Compare', role: 'listbox', tabindex: '0', 'data-control': 'List_Compare',
                           'aria-label': 'Gearboxes compared' });
    this.list.addEventListener('click', (event) => {
      const item = event.target.closest('li');
      if (item) run(() => win().selectItem('List_Compare', Number(item.dataset.index)));
    });
    this.list.addEventListener('keydown', (event) => {
      const step = { ArrowDown: 1, ArrowUp: -1 }[event.key];
      const items = this.dump?.List_Compare.items ?? [];
      if (!step || !items.length) return;
      event.preventDefault();
      // Keys pressed before the core answered go on from where they moved to.
      const next = Math.min(Math.max((this.movedTo ?? this.dump.List_Compare.current ?? -1) + step, 0),
                            items.length - 1);
      this.movedTo = next;
      run(() => win().selectItem('List_Compare', next));
    });
    const setButtons = el('div', { class: 'buttons' },
      this.button('Button_Compare_Up', 'Up', this.click('Button_Compare_Up'), 'Move the chosen gearbox up'),
      this.button('Button_Compare_Down', 'Down', this.click('Button_Compare_Down'), 'Move the chosen gearbox down'),
      this.button('Button_Compare_Remove', 'Remove', this.click('Button_Compare_Remove')),
      this.button('Button_Compare_Clear', 'Clear', this.click('Button_Compare_Clear'), 'Remove every gearbox'));
    this.missing = el('p', { id: 'Label_Compare_Missing', class: 'warning' });

    // The own gearboxes.
    this.own = el('select', { id: 'ComboBox_Own_Gearboxes', 'data-control': 'ComboBox_Own_Gearboxes' });
    this.own.addEventListener('change', () => {
      if (this.own.value) run(() => win().pickItem('ComboBox_Own_Gearboxes', this.own.value));
    });
    this.storeProblem = el('p', { id: 'Label_Store_Problem', class: 'warning', role: 'status' });
    this.newFile = this.button('Button_Store_New_File', 'Start a new file', this.click('Button_Store_New_File'),
                               'Keep the unreadable file beside the new one');
    this.importFile = el('input', { type: 'file', accept: '.json,application/json', id: 'Import_File', class: 'visually-hidden',
                                    tabindex: '-1', 'aria-hidden': 'true' });
    this.importFile.addEventListener('change', () => this.importChosen());
    const ownButtons = el('div', { class: 'buttons' },
      this.button('Button_Own_Add', 'Add', this.click('Button_Own_Add'), 'Add the chosen gearbox to the comparison'),
      this.button('Button_Own_New', 'New\u2026', () => this.openDialog(), 'Make a gearbox from an index with other ratios'),
      this.button('Button_Own_Delete', 'Delete', () => this.deleteOwn(), 'Delete it from your gearboxes'),
      this.button('Button_Own_Import', 'Import\u2026', () => this.importFile.click(), 'Add the gearboxes of a gearboxes.json file'),
      this.button('Button_Own_Export', 'Export', () => this.exportOwn(), 'Save your gearboxes as gearboxes.json'));

    this.fullLines = el('input', { type: 'checkbox', id: 'CheckBox_Full_Lines', 'data-control': 'CheckBox_Full_Lines' });
    this.fullLines.addEventListener('click', () => run(() => win().clickControl('CheckBox_Full_Lines')));

    const side = el('div', { class: 'compare-side' },
      el('h3', {}, 'Compared'), this.list, setButtons, this.missing,
      el('h3', {}, el('label', { for: 'ComboBox_Own_Gearboxes' }, 'Your gearboxes')), this.own, ownButtons,
      this.storeProblem, this.newFile, this.importFile,
      el('label', { class: 'check' }, this.fullLines, 'Full lines from standstill'));

    // Under the chart, three tabs as the window has them: the drive figures
    // (road speeds, upshift speeds per gear), the speedometer check (the
    // tolerance, measured circumferences, the odometer over a distance) and
    // the tyre sizes within the tolerance of tyre A.
    const speeds = field('Edit_Road_Speeds', 'Road speeds', (value) => run(() => win().typeText('Edit_Road_Speeds', value)),
                         { placeholder: 'such as 50 100 130' });
    const shifts = this.changeField('Edit_Shift_Speeds', 'Upshift at, rpm per gear',
                                    { placeholder: '1=5500 2=6000 (else the rpm value)', wide: true });
    this.shiftNote = el('p', { id: 'Label_Shift_Speeds_Note', class: 'warning', role: 'status' });
    this.figures = el('table', { id: 'Table_Drive_Figures', class: 'results' },
                      el('caption', {}, 'Drive figures'), el('thead'), el('tbody'));
    const tolerance = field('Spin_Tolerance', 'Speedometer tolerance, %', () => {}, { decimal: true });
    this.tolerance = tolerance.querySelector('input');
    // Taken when the user leaves the field or presses Enter, so that a
    // number can be typed through texts that are none yet.
    this.tolerance.addEventListener('change', () => run(async () => {
      const outcome = await win().typeText('Spin_Tolerance', this.tolerance.value);
      return outcome.kind === 'action' ? { kind: 'number', message: outcome.message } : outcome;
    }));
    const measuredA = this.changeField('Edit_Circumference_A', 'Measured circumference A', { decimal: true, placeholder: 'nominal' });
    const measuredB = this.changeField('Edit_Circumference_B', 'Measured circumference B', { decimal: true, placeholder: 'nominal' });
    this.measuredNote = el('p', { id: 'Label_Circumference_Note', class: 'warning', role: 'status' });
    this.speedo = el('table', { id: 'Table_Speedometer', class: 'results' },
                     el('caption', {}, 'Speedometer check: tyre B against tyre A'), el('thead'), el('tbody'));
    this.verdict = el('p', { id: 'Label_Speedometer_Verdict', role: 'status' });
    const odometer = this.changeField('Edit_Odometer_Distance', 'Odometer over', { decimal: true, placeholder: '10000' });
    this.odometerNote = el('p', { id: 'Label_Odometer_Note', class: 'warning', role: 'status' });
    this.odometer = el('table', { id: 'Table_Odometer', class: 'results' },
                       el('caption', {}, 'Odometer check'), el('thead'), el('tbody'));
    this.sizesTitle = el('p', { id: 'Label_Tyre_Sizes', class: 'status' });
    this.lawNote = el('p', { id: 'Label_Speedometer_Law', class: 'hint' });
    this.sizes = el('table', { id: 'Table_Tyre_Sizes', class: 'results' },
                    el('caption', { class: 'visually-hidden' }, 'Tyre sizes within the tolerance of tyre A'), el('thead'), el('tbody'));

    this.chart = document.getElementById('Chart_Gear');
    const main = el('div', { class: 'compare-main' });
    this.chart.replaceWith(main);
    const box = (table, label, extra = '') =>
      el('div', { class: `results-box ${extra}`.trim(), tabindex: '0', role: 'region', 'aria-label': label }, table);
    // The tolerance serves the check and the sizes: it moves to the tab on show.
    this.toleranceRow = el('div', { class: 'form-row' }, tolerance, measuredA, measuredB);
    const panels = {
      figures: ['Drive figures', el('div', { class: 'form-row' }, speeds, shifts), this.shiftNote, box(this.figures, 'Drive figures')],
      speedo: ['Speedometer check', this.toleranceRow, this.measuredNote, box(this.speedo, 'Speedometer check'), this.verdict,
               el('div', { class: 'form-row' }, odometer), this.odometerNote, box(this.odometer, 'Odometer check')],
      sizes: ['Tyre sizes', this.sizesTitle, this.lawNote, box(this.sizes, 'Tyre sizes within the tolerance of tyre A', 'sizes-results')],
    };
    this.tabs = el('div', { class: 'tabs small compare-tabs', role: 'tablist', 'aria-label': 'Figures of the compared gearboxes' });
    this.panels = {};
    const keys = Object.keys(panels);
    for (const key of keys) {
      const [label, ...parts] = panels[key];
      const tabId = `Tab_Compare_${key}`;
      const button = el('button', { type: 'button', role: 'tab', id: tabId, 'aria-controls': `Panel_Compare_${key}`,
                                    'data-compare-tab': key }, label);
      // The tab keeps the focus, which a field left by this click may have
      // taken back on its way out (the page follows the core's focus).
      button.addEventListener('click', () => {
        this.showTab(key);
        button.focus();
      });
      this.tabs.append(button);
      this.panels[key] = el('div', { id: `Panel_Compare_${key}`, class: 'compare-panel', role: 'tabpanel', 'aria-labelledby': tabId },
                            ...parts);
    }
    // The arrows, Home and End move between the tabs, as in the page's other tab lists.
    this.tabs.addEventListener('keydown', (event) => {
      const at = keys.indexOf(document.activeElement?.dataset.compareTab);
      const to = { ArrowRight: at + 1, ArrowLeft: at - 1, Home: 0, End: keys.length - 1 }[event.key];
      if (at < 0 || to === undefined) return;
      event.preventDefault();
      const key = keys[(to + keys.length) % keys.length];
      this.showTab(key);
      this.tabs.querySelector(`[data-compare-tab="${key}"]`).focus();
    });
    main.append(this.chart, this.tabs, ...Object.values(this.panels));
    this.showTab('figures');
    // The chart scrolls sideways on a narrow screen: a region the keyboard reaches.
    this.chart.setAttribute('tabindex', '0');
    this.chart.setAttribute('role', 'region');
    this.chart.setAttribute('aria-label', 'Chart of the gearboxes compared');
    const layout = el('div', { class: 'compare' }, side, main);
    this.section.append(layout);
    this.buildDialog();
  }

  // "Add to comparison" for the rows selected in the grid (else its current row).
  buildGridAction() {
    const { run, win, gridRows } = this.context;
    const add = el('button', { type: 'button', id: 'Button_Grid_Add_To_Comparison' }, 'Add to comparison');
    add.title = 'Add the selected rows to Compare Gearboxes';
    add.addEventListener('click', () => {
      const rows = gridRows();
      if (rows.length) run(() => win().addToComparison('G', rows));
    });
    const grid = document.getElementById('G');
    grid.before(el('div', { class: 'grid-actions' }, add,
                   el('span', { class: 'hint' }, 'Select rows (a tap on the index column adds one), then add them.')));
  }

  buildDialog() {
    const { run, win, track } = this.context;
    const gears = GEARS.map((gear, i) => field(`Own_Gear_${i + 1}`, `${gear} gear ratio`, () => {}, { decimal: true }));
    const from = field('Own_From', 'Start from index', () => {}, { placeholder: 'JB3 010' });
    this.dialogProblem = el('p', { class: 'warning', role: 'alert' });
    const form = el('form', { method: 'dialog' },
      el('h3', {}, 'New gearbox of your own'),
      field('Own_Name', 'Name', () => {}),
      from, ...gears, field('Own_Final', 'Final drive ratio', () => {}, { decimal: true }),
      this.dialogProblem,
      el('div', { class: 'buttons' },
         el('button', { type: 'submit', value: 'keep', id: 'Button_Own_Keep' }, 'Keep'),
         el('button', { type: 'button', id: 'Button_Own_Cancel', onclick: () => this.dialog.close() }, 'Cancel')));
    this.dialog = el('dialog', { id: 'Dialog_Own_Gearbox', 'aria-labelledby': 'Dialog_Own_Title' }, form);
    form.querySelector('h3').id = 'Dialog_Own_Title';
    const value = (id) => this.dialog.querySelector(`#${id}`).value;
    from.querySelector('input').addEventListener('change', () => this.fillFrom(value('Own_From')));
    form.addEventListener('submit', async (event) => {
      event.preventDefault();
      const before = this.ownNames().length;
      const outcome = await track(win().addOwnGearbox(value('Own_Name'), value('Own_From'),
                                                      GEARS.map((_, i) => value(`Own_Gear_${i + 1}`)),
                                                      value('Own_Final')));
      // Refused: the dialog stays with the reason; kept (even without room
      // in the set, which the message bar says): it closes.
      if (outcome.kind === 'number' && this.ownNames().length === before) {
        this.dialogProblem.textContent = outcome.message;
        return;
      }
      this.dialog.close();
      run(() => outcome);
    });
    document.body.append(this.dialog);
  }

  ownNames() {
    return JSON.parse(this.context.win().comparePage()).ComboBox_Own_Gearboxes.items;
  }

  async fillFrom(key) {
    const box = JSON.parse(await this.context.track(this.context.win().catalogueGearbox(key)));
    if (!box.name) {
      this.dialogProblem.textContent = key.trim() ? `The catalogue has no index \u201c${key}\u201d.` : '';
      return;
    }
    box.gears.forEach((ratio, i) => { this.dialog.querySelector(`#Own_Gear_${i + 1}`).value = ratio.trim(); });
    this.dialog.querySelector('#Own_Final').value = box.final.trim();
    this.dialog.querySelector('#Own_From').value = box.name;
    this.dialogProblem.textContent = '';
  }

  openDialog() {
    for (const input of this.dialog.querySelectorAll('input')) input.value = '';
    this.dialogProblem.textContent = '';
    // Started from the gearbox chosen in the set, when it is one of the catalogue.
    const items = this.dump?.List_Compare.items ?? [];
    const current = this.dump?.List_Compare.current ?? -1;
    if (current >= 0 && !items[current].endsWith('(yours)')) this.fillFrom(items[current]);
    this.dialog.showModal();
  }

  deleteOwn() {
    const name = this.dump?.ComboBox_Own_Gearboxes.text;
    if (!name || !window.confirm(`Delete \u201c${name}\u201d from your gearboxes?`)) return;
    this.click('Button_Own_Delete')();
  }

  async importChosen() {
    const file = this.importFile.files[0];
    this.importFile.value = '';
    if (!file) return;
    const text = await file.text();
    const { run, win, showMessage } = this.context;
    const outcome = await run(() => win().importOwnGearboxes(text, file.name));
    if (outcome.kind === 'number')
      showMessage(`Nothing was imported; your gearboxes are as they were. ${outcome.message}`);
    else showMessage(`Imported ${outcome.count} gearbox${outcome.count === 1 ? '' : 'es'} from ${file.name}.`);
  }

  async exportOwn() {
    const text = await this.context.track(this.context.win().ownGearboxesText());
    if (text) download('gearboxes.json', text);
    else this.context.showMessage('Your gearboxes cannot be exported while their file cannot be read.');
  }

  refresh() {
    if (this.section.hidden) return;
    const dump = JSON.parse(this.context.win().comparePage());
    this.dump = dump;
    this.movedTo = null;
    const list = dump.List_Compare;
    const listKey = JSON.stringify(list);
    if (this.list.dataset.key !== listKey) {
      this.list.replaceChildren(...list.items.map((text, i) =>
        el('li', { role: 'option', 'data-index': i, 'aria-selected': String(i === list.current) }, text)));
      this.list.dataset.key = listKey;
    }
    for (const id of ['Button_Compare_Up', 'Button_Compare_Down', 'Button_Compare_Remove'])
      document.getElementById(id).disabled = list.current < 0;
    this.missing.textContent = dump.Label_Compare_Missing;
    const owns = dump.ComboBox_Own_Gearboxes;
    const key = owns.items.join('\n');
    if (this.own.dataset.items !== key) {
      this.own.replaceChildren(new Option(owns.items.length ? 'choose one' : 'none yet', ''),
                               ...owns.items.map((name) => new Option(name, name)));
      this.own.options[0].disabled = true;
      this.own.dataset.items = key;
    }
    this.own.value = owns.text;
    document.getElementById('Button_Own_Add').disabled = !owns.text;
    document.getElementById('Button_Own_Delete').disabled = !owns.text;
    this.storeProblem.textContent = dump.Label_Store_Problem;
    this.newFile.hidden = !dump.Button_Store_New_File;
    this.fullLines.checked = dump.CheckBox_Full_Lines;
    const speeds = document.getElementById('Edit_Road_Speeds');
    if (speeds.value !== dump.Edit_Road_Speeds) speeds.value = dump.Edit_Road_Speeds;
    fillTable(this.figures, dump.Table_Drive_Figures.headers, dump.Table_Drive_Figures.rows);
    if (document.activeElement !== this.tolerance) this.tolerance.value = String(dump.Spin_Tolerance);
    fillTable(this.speedo, dump.Table_Speedometer.headers, dump.Table_Speedometer.rows);
    this.verdict.textContent = dump.Label_Speedometer_Verdict;
    this.refreshTyres(dump);
    this.refreshChart();
  }

  // The tyre fields (a field left out of the dump is blank), the units they
  // are typed in, what they left unread, the odometer and the tyre sizes.
  refreshTyres(dump) {
    const { win } = this.context;
    const units = JSON.parse(win().compareUnits());
    const fields = {
      Edit_Shift_Speeds: null,
      Edit_Circumference_A: `Measured circumference A, ${units.circumference}`,
      Edit_Circumference_B: `Measured circumference B, ${units.circumference}`,
      Edit_Odometer_Distance: `Odometer over, ${units.distance}`,
    };
    const tyres = JSON.parse(win().dumpPage('tyres'));
    for (const [id, label] of Object.entries(fields)) {
      const input = document.getElementById(id);
      const text = (id === 'Edit_Odometer_Distance' ? tyres : dump)[id] ?? '';
      if (document.activeElement !== input && input.value !== text) input.value = text;
      if (label !== null && input.labels[0].textContent !== label) input.labels[0].textContent = label;
    }
    this.shiftNote.textContent = dump.Label_Shift_Speeds_Note ?? '';
    this.measuredNote.textContent = dump.Label_Circumference_Note ?? '';
    this.odometerNote.textContent = tyres.Label_Odometer_Note;
    fillTable(this.odometer, tyres.Table_Odometer.headers, tyres.Table_Odometer.rows);
    this.sizesTitle.textContent = tyres.Label_Tyre_Sizes;
    this.lawNote.textContent = tyres.Label_Speedometer_Law;
    fillTable(this.sizes, tyres.Table_Tyre_Sizes.headers, tyres.Table_Tyre_Sizes.rows);
  }

  // The chart for its box: the snapshot's when it was laid out for this
  // size, else asked for (a new box: a turned phone, a resized window).
  refreshChart() {
    const { win, track } = this.context;
    const width = Math.max(this.chart.clientWidth, 280);
    const height = Math.max(this.chart.clientHeight, 320);
    const draw = (layout) => {
      if (layout === null || layout === this.drawn) return;
      this.drawn = layout;
      drawChart(this.chart, JSON.parse(layout), (tenths, rpm) => win().chartReadout(tenths, rpm));
    };
    const layout = win().chartFor(width, height);
    if (layout !== null) draw(layout);
    else track(win().chartLayout(width, height)).then(draw, () => {});
  }
}
