// Writes a WebAssembly module as a script that hands it to the page
// (window.polyregWasm[NAME] = base64), for pages opened from a folder
// (file://), where the browser fetches no file: the page loads this script
// instead and compiles the module from it.
//
//   node tools/embed-wasm.mjs MODULE.wasm SCRIPT.js
import {readFileSync, writeFileSync} from 'node:fs';
import {basename} from 'node:path';

const [wasm, script] = process.argv.slice(2);
if (!wasm || !script) {
  console.error('usage: node tools/embed-wasm.mjs MODULE.wasm SCRIPT.js');
  process.exit(2);
}
const name = JSON.stringify(basename(wasm));
const text = readFileSync(wasm).toString('base64');
writeFileSync(script, `// ${basename(wasm)} for a page opened from a folder.\n` +
                      `(window.polyregWasm = window.polyregWasm || {})[${name}] = '${text}';\n`);
