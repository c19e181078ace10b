// Small parts shared by the pages that are drawn from the core's dumps:
// elements, labelled fields and tables. No figure is worked out here.

// An element with attributes (a function is an event handler) and children.
export function el(tag, attributes = {}, ...children) {
  const e = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (typeof value === 'function') e.addEventListener(key.replace(/^on/, ''), value);
    else if (value !== undefined && value !== null && value !== false) e.setAttribute(key, value === true ? '' : String(value));
  }
  e.append(...children.filter((c) => c !== undefined && c !== null));
  return e;
}

// A page made only when its section is first shown: until then its
// elements cost the start nothing. `make()` returns an object with refresh().
export function lazyPage(section, make) {
  let page = null;
  return {
    refresh() {
      if (!page && document.getElementById(section).hidden) return;
      page ??= make();
      page.refresh();
    },
  };
}

export function cell(tag, ...children) {
  return el(tag, tag === 'th' ? { scope: 'col' } : {}, ...children);
}

// A text field with its label and a line for its message (`NAME_message`).
// `decimal` opens the number keyboard on a phone; `bare` hides the label from
// sight (a table's headers show it) but keeps it for screen readers.
export function field(name, label, onInput, { decimal = false, placeholder = '', wide = false, bare = false } = {}) {
  const input = el('input', {
    type: 'text', id: name, 'data-control': name, autocomplete: 'off', spellcheck: 'false',
    inputmode: decimal ? 'decimal' : undefined, placeholder: placeholder || undefined,
    class: wide ? 'wide' : undefined, 'aria-describedby': `${name}_message`,
  });
  input.addEventListener('input', () => onInput(input.value));
  const caption = el('label', { for: name, class: bare ? 'visually-hidden' : 'caption' }, label);
  const message = el('span', { id: `${name}_message`, class: bare ? 'visually-hidden' : 'message', 'aria-live': 'polite' });
  return el('span', { class: bare ? 'field bare' : 'field' }, caption, input, message);
}

// A list to pick from, with its label.
export function listField(name, label, onPick) {
  const select = el('select', { id: name, 'data-control': name });
  select.addEventListener('change', () => onPick(select.value));
  return el('span', { class: 'field' }, el('label', { for: name, class: 'caption' }, label), select);
}

export function isCurrent(tr, current) {
  tr.classList.toggle('current', current);
  if (current) tr.setAttribute('aria-current', 'true');
  else tr.removeAttribute('aria-current');
}

// Fills a table's head and body from a dump's headers and rows of texts;
// `decorate(tr, row, i)` adds to each row. `before` names header cells put
// before the dump's headers (for the cells `decorate` puts first). The rows
// are made again only when they or `state` (what `decorate` shows) changed,
// so that a click that moved the focus still lands on its row.
export function fillTable(table, headers, rows, decorate = () => {}, before = [], state = '') {
  const rowsKey = JSON.stringify([rows, state]);
  if (table.dataset.rows === rowsKey && table.tHead.dataset.key === [...before, ...headers].join('\n')) return;
  table.dataset.rows = rowsKey;
  const head = table.tHead;
  const key = [...before, ...headers].join('\n');
  if (head.dataset.key !== key) {
    head.replaceChildren(el('tr', {}, ...[...before, ...headers].map((h) => cell('th', h))));
    head.dataset.key = key;
  }
  const body = table.tBodies[0];
  const lines = rows.map((row, i) => {
    const tr = el('tr', {}, ...row.map((text, c) => (c === 0 && !before.length ? el('th', { scope: 'row' }, text) : cell('td', text))));
    decorate(tr, row, i);
    return tr;
  });
  body.replaceChildren(...lines);
}

// Makes the browser save `text` as a file named `name`.
export function download(name, text, type = 'application/json') {
  const link = el('a', { href: URL.createObjectURL(new Blob([text], { type })), download: name });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}
