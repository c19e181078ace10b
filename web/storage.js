// The user's data folder in the browser: the window keeps its own gearboxes,
// engines and cars as files of a folder (the same files and the same one
// writer as on the desktop), here in the module's in-memory file system, in
// the core's worker. The folder is filled from the browser's storage before
// the window is made, and each file that changed is kept again after every
// gesture, so that a reload, a new tab or the next visit finds them.

export const DATA_FOLDER = '/data';
const PREFIX = 'drivolan.data/';

// Files the stores keep for themselves while they write (locks, temporaries).
const own = (name) => !name.startsWith('.');

function storage() {
  try {
    return window.localStorage;
  } catch {
    return null; // storage blocked: the folder lives as long as the page
  }
}

// Every kept file's text, by name, for the window's folder.
export function keptFiles() {
  const files = {};
  const kept = storage();
  if (!kept) return files;
  for (let i = 0; i < kept.length; ++i) {
    const key = kept.key(i);
    if (key.startsWith(PREFIX) && own(key.slice(PREFIX.length))) files[key.slice(PREFIX.length)] = kept.getItem(key);
  }
  return files;
}

// Calls `changed(name, text)` with each file another tab of the page kept
// (text null: removed). The stores read their files again before each
// change, so that neither tab writes over what the other added.
export function followOtherTabs(changed) {
  window.addEventListener('storage', (event) => {
    if (event.key === null || !event.key.startsWith(PREFIX)) return;
    changed(event.key.slice(PREFIX.length), event.newValue);
  });
}

// Keeps what the core's worker sent after a change of the folder: `names`
// every file in it, `changed` the texts of those written since. Returns what
// could not be kept ('' when all was).
export function keepFiles({ names, changed }) {
  const kept = storage();
  if (!kept) return 'The browser does not let this page keep your gearboxes: they last until the page is closed.';
  try {
    for (const [name, text] of Object.entries(changed))
      if (own(name) && kept.getItem(PREFIX + name) !== text) kept.setItem(PREFIX + name, text);
    for (let i = kept.length - 1; i >= 0; --i) {
      const key = kept.key(i);
      if (key.startsWith(PREFIX) && !names.includes(key.slice(PREFIX.length))) kept.removeItem(key);
    }
  } catch (error) {
    return `Your gearboxes could not be kept in the browser's storage (${error.message}); export them to keep them.`;
  }
  return '';
}
