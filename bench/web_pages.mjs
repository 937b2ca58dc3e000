// The browser build's budgets: all the WebAssembly of both pages at most
// 800 KB gzipped, and each page's first frame at most 100 ms after the
// navigation, served from 127.0.0.1.
//
//   node bench/web_pages.mjs [BUILD-WEB] [RUNS]
//
// BUILD-WEB is tools/build-web.sh's folder (build-web/); RUNS the loads of
// each page (default 20), in Debian's chromium, headless, each in a fresh
// tab of one browser. The sizes are those of each page's WebAssembly module
// (gzip -9), and of the files a server sends for the page (gzip -9). The
// first frame is the session's first picture on the canvas (its own mark,
// polyreg.html) and the fit page's first paint (its form, fit.html); the time
// until the fit page's module is ready for a fit is given beside it. Exits 1
// when a budget is exceeded.
import {readFileSync, existsSync} from 'node:fs';
import {createServer} from 'node:http';
import {extname, join, resolve} from 'node:path';
import {gzipSync} from 'node:zlib';

import {launchBrowser} from '../tests/web/support.mjs';

const root = resolve(process.argv[2] ?? 'build-web');
const runs = Number(process.argv[3] ?? 20);
const kWasmBudget = 800 * 1000;
const kFirstFrameBudgetMs = 100;

// Each page: its WebAssembly module, its other files, the
// mark of its first frame.
const pages = [
  {name: 'polyreg.html', wasm: 'polyreg.wasm', files: ['polyreg.js', 'session_page.js'],
   firstFrame: 'polyreg-first-frame', ready: 'polyreg-first-frame'},
  {name: 'fit.html', wasm: 'fit.wasm', files: ['fit.js', 'fit_page.js'],
   firstFrame: 'first-contentful-paint', ready: 'polyreg-fit-ready'},
].filter((page) => existsSync(join(root, page.name)));

function gzipped(bytes) {
  return gzipSync(bytes, {level: 9}).length;
}

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
function serve() {
  const server = createServer((request, response) => {
    const path = join(root, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!path.startsWith(root) || !existsSync(path)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'content-type': types[extname(path)] ?? 'application/octet-stream',
                             'cache-control': 'no-store'});
    response.end(readFileSync(path));
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

let failed = false;
let wasmTotal = 0;
console.log('| Page | WebAssembly [bytes] | gzipped | files sent, gzipped |');
console.log('|---|---:|---:|---:|');
for (const page of pages) {
  const wasm = readFileSync(join(root, page.wasm));
  const sent = [page.name, page.wasm, ...page.files]
                   .reduce((sum, file) => sum + gzipped(readFileSync(join(root, file))), 0);
  wasmTotal += gzipped(wasm);
  console.log(`| ${page.name} | ${wasm.length} | ${gzipped(wasm)} | ${sent} |`);
}
console.log(`\nAll WebAssembly, gzipped: ${wasmTotal} bytes (budget ${kWasmBudget})`);
failed ||= wasmTotal > kWasmBudget;

const server = await serve();
const browser = await launchBrowser();
const origin = `http://127.0.0.1:${server.address().port}`;
console.log('\n| Page | first frame, median [ms] | slowest [ms] | ready, median [ms] | runs |');
console.log('|---|---:|---:|---:|---:|');
// A mark's or a paint's time from the navigation's start, once there is one.
async function timeOf(tab, name) {
  await tab.waitForFunction((entry) => performance.getEntriesByName(entry).length > 0, {}, name);
  return tab.evaluate((entry) => performance.getEntriesByName(entry)[0].startTime, name);
}
for (const page of pages) {
  const frames = [];
  const ready = [];
  for (let run = 0; run < runs; ++run) {
    const tab = await browser.newPage();
    await tab.goto(`${origin}/${page.name}`);
    frames.push(await timeOf(tab, page.firstFrame));
    ready.push(await timeOf(tab, page.ready));
    await tab.close();
  }
  console.log(`| ${page.name} | ${median(frames).toFixed(1)} | ${Math.max(...frames).toFixed(1)} | ` +
              `${median(ready).toFixed(1)} | ${runs} |`);
  failed ||= median(frames) > kFirstFrameBudgetMs;
}
await browser.close();
server.close();
console.log(failed ? '\nOVER BUDGET' : '\nwithin the budgets');
process.exit(failed ? 1 : 0);
