// The user's data folder in the browser: the window keeps its own gearboxes,
// engines and cars as files of a folder (the same files and the same one
// writer as on the desktop), here in the module's in-memory file system. The
// folder is filled from the browser's storage before the window is made and
// each file that changed is written back after every gesture, so that a
// reload, a new tab or the next visit finds them.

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

// Makes the folder and puts every kept file in it.
export function loadData(fs) {
  fs.mkdir(DATA_FOLDER);
  const kept = storage();
  if (!kept) return;
  for (let i = 0; i < kept.length; ++i) {
    const key = kept.key(i);
    if (key.startsWith(PREFIX)) fs.writeFile(`${DATA_FOLDER}/${key.slice(PREFIX.length)}`, kept.getItem(key));
  }
}

// Takes into the folder what another tab of the page kept, as it keeps it,
// then calls `changed`: the stores read their files again before each change,
// so that neither tab writes over what the other added.
export function followOtherTabs(fs, changed) {
  window.addEventListener('storage', (event) => {
    if (event.key === null || !event.key.startsWith(PREFIX)) return;
    const path = `${DATA_FOLDER}/${event.key.slice(PREFIX.length)}`;
    if (event.newValue === null) {
      try {
        fs.unlink(path);
      } catch {
        // already gone
      }
    } else {
      fs.writeFile(path, event.newValue);
    }
    changed();
  });
}

const versions = new Map(); // each file's node, time and size when last kept

// Writes back the files that changed and forgets those gone. Returns what
// could not be kept ('' when all was).
export function saveData(fs) {
  const kept = storage();
  if (!kept) return 'The browser does not let this page keep your gearboxes: they last until the page is closed.';
  const names = fs.readdir(DATA_FOLDER).filter((name) => name !== '.' && name !== '..' && own(name));
  try {
    for (const name of names) {
      // A file is read again only when it was written since: the stores
      // replace a file whole, so a new node or time tells a change.
      const path = `${DATA_FOLDER}/${name}`;
      const stat = fs.stat(path);
      const version = `${stat.ino} ${stat.mtime.getTime()} ${stat.size}`;
      if (versions.get(name) === version) continue;
      const text = fs.readFile(path, { encoding: 'utf8' });
      if (kept.getItem(PREFIX + name) !== text) kept.setItem(PREFIX + name, text);
      versions.set(name, version);
    }
    for (const name of versions.keys()) if (!names.includes(name)) versions.delete(name);
    for (let i = kept.length - 1; i >= 0; --i) {
      const key = kept.key(i);
      if (key.startsWith(PREFIX) && !names.includes(key.slice(PREFIX.length))) kept.removeItem(key);
    }
  } catch (error) {
    return `Your gearboxes could not be kept in the browser's storage (${error.message}); export them to keep them.`;
  }
  return '';
}
