// The Performance page: an engine and a car give the figures of the
// comparison's gearboxes (0-100 km/h, 0-400 m, elasticity, top speed), and
// the whole catalogue, with the user's own gearboxes, can be ranked by one
// of them. Each field is one user event of the core; the page is redrawn
// from `dump perform`, one way. A ranking runs in the core at once: the
// page says so first and measures it (`data-rank-ms` on the page).
import { el, field, fillTable, isCurrent, listField } from './page-parts.js';

// Fields whose label only reads beside the one before it ("at (rpm)").
const spoken = (label, before) => {
  if (label.startsWith('or ')) return label.charAt(3).toUpperCase() + label.slice(4);
  return label.startsWith('at ') && before ? `${before.replace(/ \(.*\)$/, '')} ${label}` : label;
};

export class PerformPage {
  constructor(context, fields) {
    this.context = context;
    this.fields = fields;
    this.section = document.getElementById('TabSheet_Performance');
    this.build();
  }

  build() {
    const { run, win } = this.context;
    const type = (name) => (value) => run(() => win().typeText(name, value));
    const groups = { engine: [], car: [], more: [], rank: [], name: [] };
    let before = '';
    for (const f of this.fields) {
      const label = spoken(f.label, before);
      before = f.label;
      if (f.name === 'Combo_Rank_By') {
        groups.rank.push(listField(f.name, label, (value) => run(() => win().pickItem(f.name, value))));
        continue;
      }
      const wide = f.name === 'Edit_Torque' || f.name === 'Edit_Tyre' || f.group === 'name';
      const decimal = !wide && f.name !== 'Edit_Rank_Family';
      groups[f.group].push(field(f.name, label, type(f.name), { decimal, placeholder: f.placeholder, wide }));
    }
    const button = (id, text, onClick) => {
      const b = el('button', { type: 'button', id, 'data-control': id }, text);
      b.addEventListener('click', onClick ?? (() => run(() => win().clickControl(id))));
      return b;
    };
    // The saved engines and cars: a name to save under, and a list to pick from.
    const saved = (kind, nameField, saveId, deleteId) => {
      const list = el('select', { id: `${nameField}_Saved`, 'aria-label': `Saved ${kind}s` });
      list.addEventListener('change', () => {
        if (list.value) run(() => win().pickItem(nameField, list.value));
      });
      const nameBox = groups.name.find((f) => f.querySelector(`#${nameField}`));
      return el('div', { class: 'form-row' }, nameBox,
                el('span', { class: 'field' }, el('label', { for: list.id, class: 'caption' }, `Saved ${kind}s`), list),
                button(saveId, `Save ${kind}`), button(deleteId, `Delete ${kind}`));
    };
    this.more = button('Button_More', 'More');
    this.moreBox = el('div', { class: 'form-row more' }, ...groups.more);
    const engine = el('fieldset', { class: 'box' }, el('legend', {}, 'Engine'),
                      el('div', { class: 'form-row' }, ...groups.engine),
                      saved('engine', 'Combo_Engine_Name', 'Button_Save_Engine', 'Button_Delete_Engine'));
    const car = el('fieldset', { class: 'box' }, el('legend', {}, 'Car'),
                   el('div', { class: 'form-row' }, ...groups.car, this.more), this.moreBox,
                   saved('car', 'Combo_Car_Name', 'Button_Save_Car', 'Button_Delete_Car'));
    this.status = el('p', { id: 'Label_Performance_Status', role: 'status' });
    this.figures = el('table', { id: 'Table_Performance_Figures', class: 'results' },
                      el('caption', {}, 'Figures of the gearboxes compared'), el('thead'), el('tbody'));
    this.rank = button('Button_Rank', 'Rank the catalogue', () => this.rankCatalogue());
    this.addRanked = button('Button_Add_Ranked', 'Add to comparison');
    this.rankStatus = el('p', { id: 'Label_Rank_Status', role: 'status' });
    this.ranking = el('table', { id: 'Table_Ranking', class: 'results', 'data-control': 'Table_Ranking' },
                      el('caption', {}, 'Ranking'), el('thead'), el('tbody'));
    this.ranking.tBodies[0].addEventListener('click', (event) => {
      const tr = event.target.closest('tr');
      if (tr) run(() => win().selectItem('Table_Ranking', Number(tr.dataset.row)));
    });
    const ranking = el('fieldset', { class: 'box' }, el('legend', {}, 'Ranking'),
                       el('div', { class: 'form-row' }, ...groups.rank, this.rank, this.addRanked),
                       this.rankStatus, el('div', { class: 'results-box', tabindex: '0', role: 'region', 'aria-label': 'Ranking' }, this.ranking));
    this.section.append(el('form', { class: 'perform', onsubmit: (event) => event.preventDefault() }, engine, car),
                        this.status, el('div', { class: 'results-box', tabindex: '0', role: 'region', 'aria-label': 'Figures' }, this.figures), ranking);
  }

  // Ranks the catalogue: the page says so and paints before the core runs
  // the ranking in its worker (it takes a while in WebAssembly), then shows
  // how long it took.
  rankCatalogue() {
    const { run, win } = this.context;
    this.rank.disabled = true;
    this.rankStatus.textContent = 'Ranking the catalogue\u2026';
    this.section.setAttribute('aria-busy', 'true');
    requestAnimationFrame(() => setTimeout(async () => {
      const started = performance.now();
      await run(() => win().clickControl('Button_Rank'));
      const took = performance.now() - started;
      this.section.removeAttribute('aria-busy');
      this.section.dataset.rankMs = String(Math.round(took));
    }, 0));
  }

  refresh() {
    if (this.section.hidden) return;
    const dump = JSON.parse(this.context.win().dumpPage('perform'));
    this.dump = dump;
    const texts = { ...dump.inputs, Combo_Engine_Name: dump.Combo_Engine_Name, Combo_Car_Name: dump.Combo_Car_Name };
    for (const f of this.fields) {
      const input = document.getElementById(f.name);
      const message = dump.errors[f.name] ?? '';
      if (f.name === 'Combo_Rank_By') {
        const items = dump.Combo_Rank_By.items;
        if (input.dataset.items !== items.join('\n')) {
          input.replaceChildren(...items.map((item) => new Option(item, item)));
          input.dataset.items = items.join('\n');
        }
        input.value = dump.Combo_Rank_By.text;
        continue;
      }
      const text = texts[f.name] ?? '';
      if (input.value !== text) input.value = text;
      input.setAttribute('aria-invalid', String(message !== ''));
      const note = document.getElementById(`${f.name}_message`);
      if (note.textContent !== message) note.textContent = message;
    }
    this.fillSaved('Combo_Engine_Name_Saved', dump.engines, 'engine');
    this.fillSaved('Combo_Car_Name_Saved', dump.cars, 'car');
    this.moreBox.hidden = !dump.Button_More;
    this.more.setAttribute('aria-expanded', String(dump.Button_More));
    this.more.textContent = dump.Button_More ? 'Less' : 'More';
    this.status.textContent = dump.Label_Performance_Status;
    fillTable(this.figures, dump.Table_Performance_Figures.headers, dump.Table_Performance_Figures.rows);
    this.rank.disabled = !dump.Button_Rank;
    this.rankStatus.textContent = dump.Label_Rank_Status;
    const chosen = new Set(dump.Table_Ranking.chosen);
    fillTable(this.ranking, dump.Table_Ranking.headers, dump.Table_Ranking.rows, (tr, row, i) => {
      tr.dataset.row = String(i);
      isCurrent(tr, chosen.has(i));
    }, [], dump.Table_Ranking.chosen);
    this.addRanked.disabled = chosen.size === 0;
  }

  fillSaved(id, saved, kind) {
    const list = document.getElementById(id);
    const names = saved.map((s) => (typeof s === 'string' ? s : s.name));
    const key = names.join('\n');
    if (list.dataset.items !== key) {
      list.replaceChildren(new Option(names.length ? `pick a saved ${kind}` : 'none saved', ''),
                           ...names.map((name) => new Option(name, name)));
      list.options[0].disabled = true;
      list.dataset.items = key;
    }
    list.value = '';
  }
}
