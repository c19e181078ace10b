// The WebAssembly window against drivolan-cli: the same replay scripts give
// the same dump and error lines, the same status and the same refusal, to the
// last byte. The scripts are those of tests/replay, the replay fuzzer's seeds
// and a few refused lines: the refusals, statuses and messages that the
// record does not hold. The catalogue's figures are checked against the
// record (record.test.mjs).
//
//   DRIVOLAN_CLI=build/default/src/cli/drivolan-cli \
//   DRIVOLAN_WASM=build/wasm/src/web node --test tests/web/
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { runReplay } from '../../web/replay.js';

const root = new URL('../../', import.meta.url).pathname;
const cli = process.env.DRIVOLAN_CLI ?? join(root, 'build/default/src/cli/drivolan-cli');
const wasmDir = process.env.DRIVOLAN_WASM ?? join(root, 'build/wasm/src/web');

const createCore = (await import(join(wasmDir, 'drivolan.js'))).default;
const core = await createCore({ wasmBinary: readFileSync(join(wasmDir, 'drivolan.wasm')) });

function native(script, separator) {
  const run = spawnSync(cli, ['replay', '--decimal-separator', separator], {
    input: script,
    encoding: 'utf8',
    maxBuffer: 1 << 30,
    env: { ...process.env, LC_ALL: 'C' },
  });
  assert.equal(run.error, undefined, `${cli}: ${run.error}`);
  const out = run.stdout.split('\n');
  assert.equal(out.pop(), '', 'the output ends with a line break');
  return { out, err: run.stderr, status: run.status };
}

// The first place where two dump lines differ, as a JSON pointer and both values.
function firstDifference(want, got, path = '') {
  if (typeof want !== 'object' || want === null || typeof got !== 'object' || got === null)
    return JSON.stringify(want) === JSON.stringify(got)
      ? null
      : `${path || '/'}: ${JSON.stringify(want)} != ${JSON.stringify(got)}`;
  for (const key of new Set([...Object.keys(want), ...Object.keys(got)])) {
    const found = firstDifference(want[key], got[key], `${path}/${key}`);
    if (found) return found;
  }
  return null;
}

function assertSame(script, separator = '.') {
  const want = native(script, separator);
  const got = runReplay(core, script, separator);
  for (let i = 0; i < Math.max(want.out.length, got.out.length); ++i) {
    if (want.out[i] === got.out[i]) continue;
    const where =
      want.out[i] !== undefined && got.out[i] !== undefined
        ? firstDifference(JSON.parse(want.out[i]), JSON.parse(got.out[i]))
        : `${want.out[i] === undefined ? 'an extra' : 'a missing'} line`;
    assert.fail(`output line ${i + 1} differs: ${where}`);
  }
  assert.equal(got.status, want.status, 'status');
  assert.equal(got.error ? `drivolan-cli replay: ${got.error}\n` : '', want.err, 'refusal');
}

const scriptDir = join(root, 'tests/replay');
for (const name of readdirSync(scriptDir).filter((f) => f.endsWith('.txt')).sort())
  test(`script ${name}`, () => assertSame(readFileSync(join(scriptDir, name), 'utf8')));

// Seeds that are not UTF-8 are left out: a page hands the core only Unicode text.
const seedDir = join(root, 'fuzz/corpus/replay');
for (const name of readdirSync(seedDir).sort()) {
  const bytes = readFileSync(join(seedDir, name));
  const text = new TextDecoder('utf-8', { fatal: false }).decode(bytes);
  if (Buffer.from(text, 'utf8').equals(bytes)) test(`seed ${name}`, () => assertSame(text));
}

test('refused lines', () => {
  for (const line of [
    'press BitBtn_Exit',
    'click BitBtn_Nothing',
    'pick Width 196',
    'select RadioGroup_Sort 15',
    'select RadioGroup_Sort one',
    'page PageControl2 TabSheet2',
    'type rpm "3000',
    'type rpm "\\n"',
    'type rpm',
    'focus Label_A',
    'separator 5',
    'separator ab',
  ])
    assertSame(`dump\n${line}\ndump\n`);
});

test('a comma as the separator from the start', () => assertSame('dump\ntype rpm 3000,5\ndump\n', ','));
