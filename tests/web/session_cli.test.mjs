// polyreg-cli.js under node writes the transcript the native program writes:
// every session script (tests/scripts/NN_name.in) gives its .out and status 0.
import assert from 'node:assert/strict';
import {existsSync, readdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {test} from 'node:test';

import {runNode, sourceRoot} from './support.mjs';

const scripts = join(sourceRoot, 'tests', 'scripts');

for (const name of readdirSync(scripts).filter((file) => file.endsWith('.in')).sort()) {
  const stem = name.slice(0, -3);
  // Arguments are the native command line's; the node face takes none.
  const skip = existsSync(join(scripts, `${stem}.args`)) && 'the script gives arguments';
  test(`session script ${stem}`, {skip}, () => {
    const result = runNode('polyreg-cli.js', [], readFileSync(join(scripts, name)));
    assert.equal(result.stderr, '');
    assert.equal(result.status, 0);
    assert.equal(result.stdout.toString('utf8'),
                 readFileSync(join(scripts, `${stem}.out`), 'utf8'));
  });
}

test('polyreg-cli.js takes no arguments', () => {
  const result = runNode('polyreg-cli.js', ['--points', 'x'], '');
  assert.equal(result.status, 2);
  assert.match(result.stderr, /usage: node polyreg-cli\.js < KEYS > TRANSCRIPT/);
});
