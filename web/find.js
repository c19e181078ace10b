// The Find Gearbox page: a gearbox found by its index in any spelling, by
// its ratios or overall ratios, or by road speeds measured at engine speeds.
// Each field is one user event of the core; the page is redrawn from
// `dump find`, one way. The results can be opened in the catalogue or added
// to the comparison.
import { cell, el, field, fillTable, isCurrent, listField } from './page-parts.js';

const GEARS = ['1st', '2nd', '3rd', '4th', '5th', '6th'];
// The rows of the gear fields: the controls' prefix, the caption, the words
// a screen reader says before the gear, and whether the row has the final drive.
const ROWS = [
  ['Find_Ratio_', 'Gear ratio', 'Gear ratio', true],
  ['Find_Overall_', 'Overall ratio', 'Overall ratio', false],
  ['Find_Speed_', 'Measured speed', 'Measured speed', false],
  ['Find_Rpm_', 'at engine speed, rpm', 'Engine speed, rpm', false],
];

export class FindPage {
  constructor(context) {
    this.context = context;
    this.section = document.getElementById('TabSheet_Find_Gearbox');
    this.chosen = new Set(); // results ticked for "Add to comparison", by their texts
    this.build();
  }

  build() {
    const { run, win } = this.context;
    const type = (name) => (value) => run(() => win().typeText(name, value));
    const pick = (name) => (value) => run(() => win().pickItem(name, value));

    const top = el('div', { class: 'form-row' });
    top.append(
      field('Find_Index', 'Index or its start', type('Find_Index'), { placeholder: 'JB3 010, jb3010, JB3 01 ...', wide: true }),
      listField('Find_Gears', 'Number of gears', pick('Find_Gears')),
      listField('Find_Family', 'Family', pick('Find_Family')),
      field('Find_Tolerance', 'Tolerance of the ratios, %', type('Find_Tolerance'), { decimal: true, placeholder: '1' }),
    );
    const clear = el('button', { id: 'Button_Find_Clear', type: 'button', 'data-control': 'Button_Find_Clear' }, 'Clear');
    clear.title = 'Blank every field of the search; the tyre and the unit follow the Gearboxes page again';
    clear.addEventListener('click', () => run(() => win().clickControl('Button_Find_Clear')));
    top.append(clear);

    // One row of fields a kind of figure, one column a gear.
    const table = el('table', { class: 'find-gears' });
    const head = el('tr', {}, el('td'));
    for (const gear of [...GEARS, 'Final']) head.append(el('th', { scope: 'col' }, gear));
    table.append(el('thead', {}, head));
    const body = el('tbody');
    for (const [prefix, caption, spoken, withFinal] of ROWS) {
      const tr = el('tr', {}, el('th', { scope: 'row' }, caption));
      GEARS.forEach((gear, i) => {
        const name = `${prefix}${i + 1}`;
        tr.append(el('td', {}, field(name, `${spoken}, ${gear}`, type(name), { decimal: true, bare: true })));
      });
      tr.append(el('td', {}, withFinal ? field('Find_Final', 'Final drive ratio', type('Find_Final'), { decimal: true, bare: true }) : ''));
      tr.append(el('td', { class: 'row-message', id: `${prefix}Message`, 'aria-live': 'polite' }));
      body.append(tr);
    }
    table.append(body);

    const how = el('div', { class: 'form-row' });
    how.append(
      field('Find_Tyre', 'Tyre of the measured speeds', type('Find_Tyre'), { placeholder: '195/50 R15' }),
      listField('Find_Unit', 'Unit of the measured speeds', pick('Find_Unit')),
      listField('Find_Speed_Source', 'Measured speeds from', pick('Find_Speed_Source')),
      field('Find_Speed_Error', 'Error of the measured speeds, %', type('Find_Speed_Error'), { decimal: true }),
      listField('Find_Rpm_Step', 'Engine speeds read to, rpm', pick('Find_Rpm_Step')),
      field('Find_Rpm_Error', 'Tachometer error, %', type('Find_Rpm_Error'), { decimal: true, placeholder: '3' }),
    );
    const wear = el('input', { type: 'checkbox', id: 'Find_Tyre_Wear', 'data-control': 'Find_Tyre_Wear' });
    wear.addEventListener('click', () => run(() => win().clickControl('Find_Tyre_Wear')));
    how.append(el('label', { class: 'check' }, wear, 'Tyre worn (\u00b12 %)'));

    this.status = el('p', { id: 'Find_Status', class: 'status', role: 'status' });
    this.hint = el('p', { id: 'Find_Hint', class: 'hint' });

    const actions = el('div', { class: 'form-row actions' });
    this.open = el('button', { type: 'button', id: 'Button_Find_Open' }, 'Open in the catalogue');
    this.open.addEventListener('click', () => {
      const current = this.dump?.Find_Results.current ?? -1;
      if (current >= 0) run(() => win().openFound(current));
    });
    this.add = el('button', { type: 'button', id: 'Button_Find_Add' }, 'Add to comparison');
    this.add.addEventListener('click', () => {
      const rows = this.chosenRows();
      if (rows.length) run(() => win().addToComparison('Find_Results', rows));
      this.chosen.clear();
    });
    this.relatives = el('button', { type: 'button', id: 'Button_Find_Relatives' }, 'Show relatives');
    this.relatives.title = 'List the gearboxes nearest to the current result in place of the results';
    this.relatives.addEventListener('click', () => {
      const current = this.dump?.Find_Results.current ?? -1;
      if (current >= 0) run(() => win().showRelatives(current));
    });
    actions.append(this.open, this.relatives, this.add);

    this.results = el('table', { id: 'Find_Results', class: 'results', 'data-control': 'Find_Results' });
    this.results.append(el('caption', { class: 'visually-hidden' }, 'Results'), el('thead'), el('tbody'));
    this.results.tBodies[0].addEventListener('click', (event) => this.clickResult(event));
    this.results.tBodies[0].addEventListener('dblclick', (event) => {
      const tr = event.target.closest('tr');
      if (tr && event.target.type !== 'checkbox') run(() => win().openFound(Number(tr.dataset.row)));
    });
    this.details = el('pre', { id: 'Find_Details', class: 'details', 'aria-label': 'Record of the current result', tabindex: '0' });

    this.section.append(
      el('h2', { class: 'visually-hidden' }, 'Find Gearbox'),
      el('form', { class: 'find', onsubmit: (event) => event.preventDefault() }, top, table, how),
      this.status, this.hint, actions,
      el('div', { class: 'results-box find-results', tabindex: '0', role: 'region', 'aria-label': 'Results' }, this.results),
      this.details,
    );
  }

  // The results ticked, else the current one.
  chosenRows() {
    const rows = [];
    (this.dump?.Find_Results.rows ?? []).forEach((row, i) => {
      if (this.chosen.has(row.join('\t'))) rows.push(i);
    });
    const current = this.dump?.Find_Results.current ?? -1;
    return rows.length ? rows : current >= 0 ? [current] : [];
  }

  clickResult(event) {
    const tr = event.target.closest('tr');
    if (!tr) return;
    const row = Number(tr.dataset.row);
    if (event.target.type === 'checkbox') {
      const key = this.dump.Find_Results.rows[row].join('\t');
      if (event.target.checked) this.chosen.add(key);
      else this.chosen.delete(key);
      return;
    }
    const { run, win } = this.context;
    run(() => win().selectItem('Find_Results', row));
  }

  refresh() {
    if (this.section.hidden) return;
    const dump = JSON.parse(this.context.win().dumpPage('find'));
    this.dump = dump;
    for (const [name, value] of Object.entries(dump)) {
      if (!name.startsWith('Find_') || typeof value !== 'object' || value === null || !('text' in value)) continue;
      const input = document.getElementById(name);
      if (!input) continue;
      if (input.tagName === 'SELECT') {
        const key = value.items.join('\n');
        if (input.dataset.items !== key) {
          input.replaceChildren(...value.items.map((item) => new Option(item, item)));
          input.dataset.items = key;
        }
        input.value = value.text;
      } else if (input.value !== value.text) {
        input.value = value.text;
      }
      const message = value.error ?? '';
      input.setAttribute('aria-invalid', String(message !== ''));
      const note = document.getElementById(`${name}_message`);
      if (note && note.textContent !== message) note.textContent = message;
    }
    // The messages of the gear fields go beside their row.
    for (const [prefix] of ROWS) {
      const names = Object.keys(dump).filter((name) => name.startsWith(prefix) || (prefix === 'Find_Ratio_' && name === 'Find_Final'));
      const text = names.map((name) => dump[name].error).filter(Boolean).join(' ');
      const note = document.getElementById(`${prefix}Message`);
      if (note.textContent !== text) note.textContent = text;
    }
    document.getElementById('Find_Tyre_Wear').checked = dump.Find_Tyre_Wear;
    this.status.textContent = dump.Find_Status;
    this.hint.textContent = dump.Find_Hint;
    this.hint.hidden = !dump.Find_Hint;
    const results = dump.Find_Results;
    fillTable(this.results, results.headers, results.rows, (tr, row, i) => {
      tr.dataset.row = String(i);
      isCurrent(tr, i === results.current);
      const tick = el('input', { type: 'checkbox', 'aria-label': `Choose ${row[0]} ${row[1]}`.trim() });
      tick.checked = this.chosen.has(row.join('\t'));
      tr.prepend(cell('td', tick));
    }, ['Add'], [results.current, [...this.chosen]]);
    this.open.disabled = results.current < 0;
    this.relatives.disabled = results.current < 0;
    this.add.disabled = results.rows.length === 0;
    if (this.details.textContent !== dump.Find_Details) this.details.textContent = dump.Find_Details;
  }
}
