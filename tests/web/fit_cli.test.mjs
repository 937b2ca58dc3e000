// `polyreg fit` on the browser build's engine (polyreg-fit-cli.js under node)
// prints what the native command prints, byte for byte, with the same exit
// status: the NIST data sets at their certified degrees in every format, and
// the options that read more from the fit (intervals, calibration, export,
// order choice, weights), errors included.
import assert from 'node:assert/strict';
import {readFileSync, writeFileSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, test} from 'node:test';

import {nativeProgram, run, runNode, sourceRoot} from './support.mjs';

const nist = 'tests/fit/nist';
const certified = JSON.parse(readFileSync(join(sourceRoot, nist, 'certified.json'), 'utf8'));
const work = mkdtempSync(join(tmpdir(), 'polyreg-fit-'));
after(() => rmSync(work, {recursive: true, force: true}));

function expectSame(args) {
  test(`polyreg fit ${args.join(' ')}`, () => {
    const native = run(nativeProgram, ['fit', ...args], '', {cwd: sourceRoot});
    const wasm = runNode('polyreg-fit-cli.js', args, '', {cwd: sourceRoot});
    assert.equal(wasm.stderr, native.stderr);
    assert.equal(wasm.stdout.toString('utf8'), native.stdout.toString('utf8'));
    assert.equal(wasm.status, native.status);
  });
}

for (const [name, values] of Object.entries(certified)) {
  for (const format of ['json', 'text', 'csv']) {
    expectSame(['--order', String(values.degree), '--format', format, `${nist}/${name}.csv`]);
  }
}

const pontius = `${nist}/Pontius.csv`;
for (const args of [
  ['--order', '2', '--predict', '1000000,2e6', '--inverse', '0.5,1.2', '--level', '0.99'],
  ['--order', '2', '--no-intercept', '--digits', '6'],
  ['--order', '3', '--export', 'c'],
  ['--order', '3', '--export', 'json'],
  ['--order', '30'],
  ['--x', '3', pontius],
]) {
  expectSame(args.at(-1) === pontius ? args : [...args, pontius]);
}
expectSame(['--order', 'auto', '--format', 'json', pontius]);
expectSame(['--order', 'auto', '--criterion', 'bic', `${nist}/Filip.csv`]);

test('weighted fits and a data file the reader refuses', () => {
  const weighted = join(work, 'weighted.csv');
  writeFileSync(weighted, 'x,y,s\n1,2.1,0.1\n2,3.9,0.2\n3,6.2,0.1\n4,7.8,0.3\n5,10.1,0.2\n');
  const refused = join(work, 'refused.csv');
  writeFileSync(refused, '1,2\n2,3\n3,x4\n');
  for (const args of [['--sigma', '3', '--predict', '2.5', weighted],
                      ['--sigma', 's', '--absolute-sigma', '--format', 'json', weighted],
                      [refused]]) {
    const native = run(nativeProgram, ['fit', ...args], '');
    const wasm = runNode('polyreg-fit-cli.js', args, '');
    assert.equal(wasm.stderr, native.stderr, args.join(' '));
    assert.equal(wasm.stdout.toString('utf8'), native.stdout.toString('utf8'), args.join(' '));
    assert.equal(wasm.status, native.status, args.join(' '));
  }
});
