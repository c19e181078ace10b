// The record of verified behaviour (tests/record) reproduced by the
// WebAssembly window: every script of the record, as drivolan-record writes
// it, performed through the binding as the page performs it (web/replay.js,
// the full stop as decimal separator), and the FNV-1a 64 digest of each
// output line compared with tests/record/digests.txt, as
// `drivolan-record --check` compares them in the other builds. The scripts
// are shared among one worker per processor (record-part.mjs).
//
//   DRIVOLAN_RECORD=build/default/tools/record/drivolan-record \
//   DRIVOLAN_WASM=build/wasm/src/web node --test tests/web/record.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { availableParallelism, tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { Worker } from 'node:worker_threads';

const root = new URL('../../', import.meta.url).pathname;
const record = process.env.DRIVOLAN_RECORD ?? join(root, 'build/default/tools/record/drivolan-record');
const wasmDir = process.env.DRIVOLAN_WASM ?? join(root, 'build/wasm/src/web');

const scripts = mkdtempSync(join(tmpdir(), 'drivolan-record-'));
after(() => rmSync(scripts, { recursive: true, force: true }));

// Checks `lines` of the record on `parts` workers, each taking the lines whose
// place modulo `parts` is its own; resolves to their answers.
function check(lines, parts) {
  return Promise.all(
    Array.from({ length: parts }, (_, part) => {
      const share = lines.filter((_, i) => i % parts === part);
      const worker = new Worker(new URL('./record-part.mjs', import.meta.url), {
        workerData: { wasmDir, scripts, lines: share },
      });
      return new Promise((resolve, reject) => {
        worker.once('message', resolve);
        worker.once('error', reject);
      }).finally(() => worker.terminate());
    }),
  );
}

test('the digest is the record tool\'s FNV-1a 64', async () => {
  const { fnv1a } = await import('./record-part.mjs');
  assert.equal(fnv1a(''), 'cbf29ce484222325');
  assert.equal(fnv1a('a'), 'af63dc4c8601ec8c');
  assert.equal(fnv1a('foobar'), '85944171f73967e8');
  assert.equal(fnv1a('\u00e9'), '0ac21707b7181e01');
});

test('every script of the record gives the recorded output', async () => {
  const made = spawnSync(record, ['--scripts', scripts], { encoding: 'utf8' });
  assert.equal(made.error, undefined, `${record}: ${made.error}`);
  assert.equal(made.status, 0, made.stderr);
  const lines = readFileSync(join(root, 'tests/record/digests.txt'), 'utf8')
    .split('\n')
    .filter((line) => line !== '' && !line.startsWith('#'));
  const replays = readdirSync(scripts).filter((name) => name.endsWith('.replay'));
  assert.equal(replays.length, lines.length, 'the record and drivolan-record hold as many scripts');
  // Every script, those of the Find, Compare and Performance pages too.
  assert.ok(lines.some((line) => line.startsWith('pages-perform-')));
  const answers = await check(lines, Math.max(1, availableParallelism()));
  for (const { failure } of answers) assert.equal(failure, '');
  assert.equal(answers.reduce((sum, { checked }) => sum + checked, 0), lines.length);
});
