// The view in the address: ?v=1&entry=…&rpm=…, so that a link shares it, a
// reload keeps it and Back returns to the page shown before.
//
// Each part of the view is a field registered in the order its value must be
// applied (the category before the entry, the entry before the tyres):
//
//   addressField('rpm', {
//     read: (state) => state.rpm,           // the value to write, or null to leave it out
//     apply: (value) => win.typeText(...),  // performs the user events that show it
//     push: false,                          // true: a change is a new history entry (Back returns)
//   });
//
// The page calls writeAddress(state) after every refresh: a changed field
// replaces the address (typing does not fill the history), a changed `push`
// field pushes a new entry at once. Replacing the address costs the browser
// tens of milliseconds, so while typing it waits for a pause. applyAddress() performs the fields of the address
// and answers whether the address held a view.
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
export function applyAddress(current, params = addressParams()) {
  if (!params) return false;
  for (const field of fields) {
    if (!params.has(field.name)) continue;
    const value = params.get(field.name);
    const shown = field.read(current());
    if (shown === null || shown === undefined || String(shown) !== value) field.apply(value);
  }
  last = location.search;
  return true;
}

export function addressHas(name) {
  const params = addressParams();
  return params !== null && params.has(name);
}


const PAUSE_MS = 400;
let waiting = null;
let pending = null;

function replace() {
  clearTimeout(waiting);
  waiting = null;
  history.replaceState(null, '', pending.url);
  last = pending.search;
}

export function writeAddress(state) {
  clearTimeout(waiting);
  waiting = null;
  const params = new URLSearchParams();
  params.set('v', VERSION);
  let push = false;
  const before = last ? new URLSearchParams(last) : null;
  for (const field of fields) {
    const value = field.read(state);
    if (value === null || value === undefined) continue;
    params.set(field.name, value);
    if (field.push && before && before.get(field.name) !== String(value)) push = true;
  }
  const search = `?${params.toString()}`;
  if (search === last) return;
  const url = `${location.pathname}${search}${location.hash}`;
  if (push || last === null) {
    if (push) history.pushState(null, '', url);
    else history.replaceState(null, '', url);
    last = search;
    return;
  }
  pending = { url, search };
  waiting = setTimeout(replace, PAUSE_MS);
}

// A waiting address is written before the page is left.
addEventListener('pagehide', () => waiting !== null && replace());
document.addEventListener('visibilitychange', () => waiting !== null && replace());
