// The record of verified behaviour (tests/record) reproduced by the
// WebAssembly window: every script of the record, as drivolan-record writes
// it, performed through the binding as the page performs it (web/replay.js,
// the full stop as decimal separator), and the FNV-1a 64 digest of each
// output line compared with tests/record/digests.txt, as
// `drivolan-record --check` compares them in the other builds.
//
//   DRIVOLAN_RECORD=build/default/tools/record/drivolan-record \
//   DRIVOLAN_WASM=build/wasm/src/web node --test tests/web/record.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';

import { runReplay } from '../../web/replay.js';

const root = new URL('../../', import.meta.url).pathname;
const record = process.env.DRIVOLAN_RECORD ?? join(root, 'build/default/tools/record/drivolan-record');
const wasmDir = process.env.DRIVOLAN_WASM ?? join(root, 'build/wasm/src/web');

const createCore = (await import(join(wasmDir, 'drivolan.js'))).default;
const core = await createCore({ wasmBinary: readFileSync(join(wasmDir, 'drivolan.wasm')) });

// FNV-1a 64 over the UTF-8 bytes of a line, in four 16-bit limbs so that
// every product stays exact in a double. The prime is 2^40 + 0x1b3.
function fnv1a(text) {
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

test('the digest is the record tool\'s FNV-1a 64', () => {
  assert.equal(fnv1a(''), 'cbf29ce484222325');
  assert.equal(fnv1a('a'), 'af63dc4c8601ec8c');
  assert.equal(fnv1a('foobar'), '85944171f73967e8');
});

const scripts = mkdtempSync(join(tmpdir(), 'drivolan-record-'));
after(() => rmSync(scripts, { recursive: true, force: true }));

test('every script of the record gives the recorded output', () => {
  const made = spawnSync(record, ['--scripts', scripts], { encoding: 'utf8' });
  assert.equal(made.error, undefined, `${record}: ${made.error}`);
  assert.equal(made.status, 0, made.stderr);
  const lines = readFileSync(join(root, 'tests/record/digests.txt'), 'utf8')
    .split('\n')
    .filter((line) => line !== '' && !line.startsWith('#'));
  assert.equal(readdirSync(scripts).length, lines.length, 'the record and drivolan-record hold as many scripts');
  for (const line of lines) {
    const [name, ...want] = line.split(' ');
    const text = readFileSync(join(scripts, `${name}.replay`), 'utf8');
    const run = runReplay(core, text, '.');
    assert.equal(run.error, '', `script ${name} stopped: ${run.error}`);
    const got = run.out.map(fnv1a);
    for (let i = 0; i < Math.max(want.length, got.length); ++i) {
      if (want[i] === got[i]) continue;
      assert.fail(
        got[i] === undefined
          ? `script ${name}: the WebAssembly window writes ${got.length} lines, the record ${want.length}`
          : `script ${name} differs from the record in output line ${i + 1}: ${run.out[i].slice(0, 300)}...\n` +
              `  to see it whole: drivolan-record --scripts DIR, then\n` +
              `  drivolan-cli replay --decimal-separator . DIR/${name}.replay`,
      );
    }
  }
});
