// The replay language performed on the WebAssembly window, line by line, with
// the same outcome as the command line's replay: the dump lines and error
// lines it prints, and the status it ends with. The line is read by the core;
// each action is the one binding call that the page makes for that gesture.

// One action on a window of the binding; returns the binding's outcome.
export function perform(window, action) {
  switch (action.verb) {
    case 'type':
      return window.typeText(action.name, action.text);
    case 'pick':
      return window.pickItem(action.name, action.text);
    case 'click':
      return window.clickControl(action.name);
    case 'select':
      return window.selectItem(action.name, action.index);
    case 'focus':
      return window.moveFocus(action.name);
    case 'page':
      return window.showPage(action.name, action.text);
    case 'separator':
      return window.changeSeparator(action.name);
    case 'open-found':
      return window.openFound(action.index);
    case 'relatives-found':
      return window.showRelatives(action.index);
    case 'add-compare':
      return window.addToComparison(action.name, [action.index, ...action.more]);
    default:
      return { kind: 'action', message: `unknown verb '${action.verb}'`, line: '' };
  }
}

let folders = 0;

// Performs `script` on a new window with the given decimal separator; with
// `gearboxes` (a file's text), the window keeps its own gearboxes in a new
// folder of the module's file system that holds that file, removed afterwards.
// Returns { out: [lines], error: '' or 'line N: message', status: 0 or 2 }.
export function runReplay(core, script, separator, gearboxes) {
  let folder = '';
  if (gearboxes !== undefined) {
    folder = `/replay-${++folders}`;
    core.FS.mkdir(folder);
    core.FS.writeFile(`${folder}/gearboxes.json`, gearboxes);
  }
  const window = new core.Window(separator, folder);
  const out = [];
  try {
    const start = window.startUp();
    if (start.kind === 'number') out.push(start.line);
    const lines = script.split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    for (let i = 0; i < lines.length; ++i) {
      const number = i + 1;
      const action = JSON.parse(core.parseReplayLine(lines[i], number));
      if (action.error !== undefined) return { out, error: action.error, status: 2 };
      if (action.verb === undefined) continue;
      if (action.verb === 'dump') {
        out.push(window.dumpPage(action.text));
        continue;
      }
      const outcome = perform(window, action);
      if (outcome.kind === 'action')
        return { out, error: `line ${number}: ${outcome.message}`, status: 2 };
      if (outcome.kind === 'number') out.push(outcome.line);
      if (window.closed()) break;
    }
    return { out, error: '', status: 0 };
  } finally {
    window.delete();
    if (folder) removeFolder(core.FS, folder);
  }
}

function removeFolder(fs, folder) {
  for (const name of fs.readdir(folder)) {
    if (name === '.' || name === '..') continue;
    const path = `${folder}/${name}`;
    if (fs.isDir(fs.stat(path).mode)) removeFolder(fs, path);
    else fs.unlink(path);
  }
  fs.rmdir(folder);
}
