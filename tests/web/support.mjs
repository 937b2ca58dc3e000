// What the browser build's tests share: where the builds are, the native
// program run as the reference, the pages in Debian's chromium, PNG files.
import {spawnSync} from 'node:child_process';
import {existsSync, mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const require = createRequire(import.meta.url);
const {PNG} = require('pngjs');

export const sourceRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
// The browser build (tools/build-web.sh) and the native program.
export const webRoot = resolve(process.env.POLYREG_WEB ?? join(sourceRoot, 'build-web'));
export const nativeProgram = resolve(process.env.POLYREG_PROGRAM ??
                                     join(sourceRoot, 'build', 'polyreg'));

// Where a failing test leaves what it saw.
export function failureFolder() {
  const folder = join(webRoot, 'test-failures');
  mkdirSync(folder, {recursive: true});
  return folder;
}

export function pageUrl(name) {
  return pathToFileURL(join(webRoot, name)).href;
}

// Runs a program with `input` on standard input: its status and output.
export function run(program, args, input, options = {}) {
  const result = spawnSync(program, args, {input, maxBuffer: 1 << 28, ...options});
  if (result.error) {
    throw result.error;
  }
  return {status: result.status, signal: result.signal, stdout: result.stdout,
          stderr: result.stderr.toString()};
}

// node with the browser build's script of that name.
export function runNode(script, args, input, options) {
  return run(process.execPath, ['--no-experimental-fetch', join(webRoot, script), ...args], input,
             options);
}

// A picture as a PNG file (for a look at what a failing test saw).
export function writePng(path, picture) {
  const png = new PNG({width: picture.width, height: picture.height});
  Buffer.from(picture.rgba).copy(png.data);
  writeFileSync(path, PNG.sync.write(png));
}

export function readPng(path) {
  const png = PNG.sync.read(readFileSync(path));
  return {width: png.width, height: png.height, rgba: png.data};
}

// Debian's chromium (or CHROMIUM), headless, without the network services a
// closed machine refuses; no sandbox only for root, which it needs then.
export async function launchBrowser() {
  const {default: puppeteer} = await import('puppeteer-core');
  const candidates = [process.env.CHROMIUM, '/usr/lib/chromium/chromium', '/usr/bin/chromium'];
  const executablePath = candidates.find((path) => path && existsSync(path));
  if (!executablePath) {
    throw new Error('no chromium: tools/install-deps.sh --web, or set CHROMIUM');
  }
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-quic', '--mute-audio'];
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
  }
  return puppeteer.launch({executablePath, headless: true, args});
}

// The first pixel (x, y) where two RGBA pictures differ, or null.
export function firstDifference(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height) {
    return `size ${actual.width}x${actual.height}, expected ${expected.width}x${expected.height}`;
  }
  for (let i = 0; i < expected.rgba.length; i += 4) {
    for (let c = 0; c < 3; ++c) {
      if (actual.rgba[i + c] !== expected.rgba[i + c]) {
        const pixel = i / 4;
        return `pixel ${pixel % expected.width},${Math.floor(pixel / expected.width)}`;
      }
    }
  }
  return null;
}
