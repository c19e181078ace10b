// The view in the address: ?v=1&entry=…&rpm=…, so that a link shares it, a
// reload keeps it and Back returns to the page shown before.
//
// Each part of the view is a field registered in the order its value must be
// applied (the category before the entry, the entry before the tyres):
//
//   addressField('rpm', {
//     read: (state) => state.rpm,           // the value to write, or null to leave it out
//     apply: (value) => win.typeText(...),  // performs the user events that show it (a promise)
//     push: false,                          // true: a change is a new history entry (Back returns)
//   });
//
// A field with `multi: true` reads an array, written as one parameter per
// item (?c=JB3+010&c=JB1+001; none for an empty one), and is applied with
// the array.
//
// The page calls writeAddress(state) after every refresh: a changed field
// replaces the address (typing does not fill the history), a changed `push`
// field pushes a new entry at once. Replacing the address costs the browser
// tens of milliseconds, so while typing it waits for a pause. applyAddress()
// performs the fields of the address, one after the other, and answers
// whether the address held a view.
const VERSION = '1';
const fields = [];
let last = null; // the search part last written

export function addressField(name, field) {
  fields.push({ name, push: false, ...field });
}

export function addressParams() {
  const params = new URLSearchParams(location.search);
  return params.get('v') === VERSION ? params : null;
}

// Performs the fields of the address that differ from the view shown, in
// order (`current()` answers the view after the fields before); false when
// the address holds no view.
export async function applyAddress(current, params = addressParams()) {
  if (!params) return false;
  for (const field of fields) {
    if (!params.has(field.name)) continue;
    const shown = field.read(current());
    if (field.multi) {
      const values = params.getAll(field.name);
      if (values.join('\n') !== shown.join('\n')) await field.apply(values);
      continue;
    }
    const value = params.get(field.name);
    if (shown === null || shown === undefined || String(shown) !== value) await field.apply(value);
  }
  setLast(location.search);
  return true;
}

export function addressHas(name) {
  const params = addressParams();
  return params !== null && params.has(name);
}


const PAUSE_MS = 400;
let waiting = null;
let pending = null; // the state whose address waits
let lastParams = null; // `last`, read

function setLast(search) {
  last = search;
  lastParams = new URLSearchParams(search);
}

// The address of a state.
function searchOf(state) {
  const params = new URLSearchParams();
  params.set('v', VERSION);
  for (const field of fields) {
    const value = field.read(state);
    if (field.multi) for (const item of value) params.append(field.name, item);
    else if (value !== null && value !== undefined) params.set(field.name, value);
  }
  return `?${params.toString()}`;
}

const urlOf = (search) => `${location.pathname}${search}${location.hash}`;

function replace() {
  clearTimeout(waiting);
  waiting = null;
  const search = searchOf(pending);
  if (search === last) return;
  history.replaceState(null, '', urlOf(search));
  setLast(search);
}

// Only a changed page (a `push` field) is written at once; anything else
// waits for a pause, and the address is only then put together, so that a
// keystroke does not pay for it.
export function writeAddress(state) {
  clearTimeout(waiting);
  waiting = null;
  pending = state;
  const pushed = (field) => {
    if (!field.push) return false;
    const value = field.read(state);
    return value !== null && value !== undefined && lastParams.get(field.name) !== String(value);
  };
  if (last !== null && !fields.some(pushed)) {
    waiting = setTimeout(replace, PAUSE_MS);
    return;
  }
  const search = searchOf(state);
  if (search === last) return;
  if (last === null) history.replaceState(null, '', urlOf(search));
  else history.pushState(null, '', urlOf(search));
  setLast(search);
}

// A waiting address is written before the page is left.
addEventListener('pagehide', () => waiting !== null && replace());
document.addEventListener('visibilitychange', () => waiting !== null && replace());
