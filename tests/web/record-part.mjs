// One part of the record's check under Node (record.test.mjs starts one per
// processor): performs the scripts it is handed on a WebAssembly window of its
// own and compares the FNV-1a 64 digest of each output line with the record.
// Answers with the number of scripts checked, or the first difference.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { parentPort, workerData } from 'node:worker_threads';

import { runReplay } from '../../web/replay.js';

// FNV-1a 64 over the UTF-8 bytes of a line, in four 16-bit limbs so that
// every product stays exact in a double. The prime is 2^40 + 0x1b3.
export function fnv1a(text) {
  const bytes = Buffer.from(text, 'utf8');
  let h0 = 0x2325, h1 = 0x8422, h2 = 0x9ce4, h3 = 0xcbf2; // 0xcbf29ce484222325
  for (let i = 0; i < bytes.length; ++i) {
    h0 ^= bytes[i];
    const t0 = h0 * 0x1b3;
    const t1 = h1 * 0x1b3 + (t0 >>> 16);
    const t2 = h2 * 0x1b3 + h0 * 0x100 + (t1 >>> 16);
    const t3 = h3 * 0x1b3 + h1 * 0x100 + (t2 >>> 16);
    h0 = t0 & 0xffff;
    h1 = t1 & 0xffff;
    h2 = t2 & 0xffff;
    h3 = t3 & 0xffff;
  }
  return [h3, h2, h1, h0].map((limb) => limb.toString(16).padStart(4, '0')).join('');
}

function difference(core, scripts, line) {
  const [name, ...want] = line.split(' ');
  const own = join(scripts, `${name}.gearboxes.json`);
  const gearboxes = existsSync(own) ? readFileSync(own, 'utf8') : undefined;
  const run = runReplay(core, readFileSync(join(scripts, `${name}.replay`), 'utf8'), '.', gearboxes);
  if (run.error !== '') return `script ${name} stopped: ${run.error}`;
  const got = run.out.map(fnv1a);
  for (let i = 0; i < Math.max(want.length, got.length); ++i) {
    if (want[i] === got[i]) continue;
    if (got[i] === undefined)
      return `script ${name}: the WebAssembly window writes ${got.length} lines, the record ${want.length}`;
    return (
      `script ${name} differs from the record in output line ${i + 1}: ${run.out[i].slice(0, 300)}...\n` +
      `  to see it whole: drivolan-record --scripts DIR, then\n` +
      `  drivolan-cli replay --decimal-separator . DIR/${name}.replay`
    );
  }
  return '';
}

if (parentPort) {
  const { wasmDir, scripts, lines } = workerData;
  const createCore = (await import(join(wasmDir, 'drivolan.js'))).default;
  const core = await createCore({ wasmBinary: readFileSync(join(wasmDir, 'drivolan.wasm')) });
  let checked = 0;
  let failure = '';
  for (const line of lines) {
    failure = difference(core, scripts, line);
    if (failure) break;
    ++checked;
  }
  parentPort.postMessage({ checked, failure });
}
