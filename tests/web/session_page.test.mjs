// polyreg.html in headless chromium: keys typed into the canvas as a person
// types them, burst by burst, each once the program waits for a key; once the
// program has ended, the canvas holds, pixel for pixel, the picture that the
// native `polyreg --screenshot` writes for the same keys, with the same status.
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {copyFileSync} from 'node:fs';

import {failureFolder, firstDifference, launchBrowser, nativeProgram, pageUrl, readPng, run, writePng}
    from './support.mjs';

let browser;
const work = mkdtempSync(join(tmpdir(), 'polyreg-page-'));
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  rmSync(work, {recursive: true, force: true});
});

// The native program's last screen and status for these keys from a file.
function nativeScreenshot(keys, name) {
  const path = join(work, `${name}.png`);
  const result = run(nativeProgram, ['--screenshot', path], Buffer.from(keys, 'latin1'));
  return {status: result.status, path, picture: readPng(path)};
}

// The canvas against the native screenshot; both left in test-failures/ when
// they differ.
function assertSamePicture(canvas, native, name) {
  const difference = firstDifference(canvas, native.picture);
  if (difference !== null) {
    const stem = join(failureFolder(), name.replaceAll(' ', '_'));
    writePng(`${stem}-ACTUAL.png`, canvas);
    copyFileSync(native.path, `${stem}-EXPECTED.png`);
  }
  assert.equal(difference, null, `the canvas differs from the screenshot at ${difference}`);
}

async function openSession() {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(pageUrl('polyreg.html'));
  await waitForKeyWait(page);
  return {page, errors};
}

function waitForKeyWait(page) {
  return page.waitForFunction(
      () => document.getElementById('screen').dataset.waiting === 'key', {timeout: 10000});
}

// Types keys as DOM events: "\r" Enter, "\b" Backspace, "\x03" Ctrl+C, "\x1b"
// Esc, the rest as characters.
async function type(page, keys) {
  const named = {'\r': 'Enter', '\b': 'Backspace', '\x1b': 'Escape', ' ': 'Space'};
  for (const key of keys) {
    if (key === '\x03') {
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyC');
      await page.keyboard.up('Control');
    } else if (named[key]) {
      await page.keyboard.press(named[key]);
    } else {
      await page.keyboard.type(key);
    }
  }
}

// The canvas's own pixels.
async function canvasPicture(page) {
  const picture = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return {width: canvas.width, height: canvas.height, rgba: btoa(text)};
  });
  return {...picture, rgba: Buffer.from(picture.rgba, 'base64')};
}

// The exit status once the program has ended.
async function waitForEnd(page) {
  await page.waitForFunction(() => document.getElementById('screen').dataset.state === 'ended',
                             {timeout: 10000});
  return Number(await page.evaluate(() => document.getElementById('screen').dataset.status));
}

const points = ['1,2\r', '2,4\r', '3,7\r', '0,0\r'];
// Sessions that the program ends itself (command E of the graph), typed a
// burst at each key wait: the point entry, the order prompt, the
// coefficients' "any key", the graph's commands and the X prompt, an
// evaluation, another order, another data set, corrections with Backspace
// and Esc. The canvas then holds the screen the program left.
const cases = [
  {name: 'exit from the graph', bursts: [...points, '1\r', ' ', 'e']},
  {name: 'evaluation', bursts: [...points, '2\r', ' ', 'y', '2.5\r', 'e']},
  {name: 'another order', bursts: [...points, '1\r', ' ', 'o', '2\r', ' ', 'e']},
  {name: 'another data set',
   bursts: [...points, '1\r', ' ', 'n', '1,1\r', '2,3\r', '0,0\r', '1\r', ' ', 'e']},
  {name: 'corrections', bursts: ['1,22\b\r', '5,5\x1b', '2,3\r', '4,1\r', '0,0\r', '1\r', ' ', 'e']},
];

for (const {name, bursts} of cases) {
  test(`canvas is the native screenshot: ${name}`, async () => {
    const {page, errors} = await openSession();
    for (const burst of bursts.slice(0, -1)) {
      await type(page, burst);
      await waitForKeyWait(page);
    }
    await type(page, bursts.at(-1));
    const status = await waitForEnd(page);
    const native = nativeScreenshot(bursts.join(''), name.replaceAll(' ', '_'));
    assert.equal(status, native.status);
    assertSamePicture(await canvasPicture(page), native, name);
    assert.deepEqual(errors, []);
    await page.close();
  });
}

// The canvas is a keyboard, not a file: where the input ends or the entry is
// broken off, the program asks for a key before it returns to the system, as
// in a terminal or a window.
test('Ctrl+C breaks off the session, the end of the input ends it', async () => {
  for (const [keys, ending] of [['1,2\r3\x03', 'x'], ['1,2\r', null]]) {
    const {page} = await openSession();
    await type(page, keys);
    await waitForKeyWait(page);
    if (ending) {
      await type(page, ending);
    } else {
      await page.evaluate(() => window.polyreg.endInput());
    }
    assert.equal(await waitForEnd(page), nativeScreenshot(keys, 'ending').status);
    await page.close();
  }
});

test('points pasted into the page are typed as the keys', async () => {
  const {page} = await openSession();
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', '1,2\r\n2,4\n3,7\n0,0\n1\n');
    document.getElementById('screen').dispatchEvent(
        new ClipboardEvent('paste', {clipboardData: data, bubbles: true}));
  });
  await waitForKeyWait(page);
  await type(page, ' ');
  await waitForKeyWait(page);
  await type(page, 'e');
  const status = await waitForEnd(page);
  const native = nativeScreenshot('1,2\r2,4\r3,7\r0,0\r1\r e', 'paste');
  assert.equal(status, native.status);
  assertSamePicture(await canvasPicture(page), native, 'paste');
  await page.close();
});

test('the canvas has the focus, the cursor blinks, the browser keeps its own keys', async () => {
  const {page} = await openSession();
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  // Two phases of the blink differ only in the two bottom pixel rows of the
  // cursor's cell (an underline in the text's colour).
  const phases = {};
  for (let tries = 0; tries < 100 && Object.keys(phases).length < 2; ++tries) {
    const cursor = await page.evaluate(() => document.getElementById('screen').dataset.cursor);
    phases[cursor] ??= await canvasPicture(page);
    await new Promise((resolve) => setTimeout(resolve, 30));
  }
  assert.deepEqual(Object.keys(phases).sort(), ['hidden', 'shown']);
  const rows = new Set();
  const {shown, hidden} = phases;
  for (let i = 0; i < shown.rgba.length; i += 4) {
    if (shown.rgba[i] !== hidden.rgba[i] || shown.rgba[i + 1] !== hidden.rgba[i + 1]) {
      rows.add(Math.floor(i / 4 / shown.width) % 16);
    }
  }
  assert.deepEqual([...rows].sort(), [14, 15]);
  // The program's keys have their default action prevented; the plain
  // function keys, Ctrl+Shift with a letter and combinations it does not know
  // keep theirs.
  const prevented = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const press = (init) => {
      const event = new KeyboardEvent('keydown', {...init, bubbles: true, cancelable: true});
      canvas.dispatchEvent(event);
      return event.defaultPrevented;
    };
    return {
      arrow: press({key: 'ArrowDown', code: 'ArrowDown'}),
      space: press({key: ' ', code: 'Space'}),
      f5: press({key: 'F5', code: 'F5'}),
      ctrlShiftI: press({key: 'I', code: 'KeyI', ctrlKey: true, shiftKey: true}),
      ctrlV: press({key: 'v', code: 'KeyV', ctrlKey: true}),
    };
  });
  assert.deepEqual(prevented, {arrow: true, space: true, f5: false, ctrlShiftI: false,
                               ctrlV: false});
  // Ctrl+V and Shift+Insert bring the browser's paste event.
  await page.evaluate(() => {
    window.pastes = 0;
    document.addEventListener('paste', () => ++window.pastes, true);
  });
  for (const [modifier, key] of [['Control', 'KeyV'], ['Shift', 'Insert']]) {
    await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    await page.keyboard.up(modifier);
  }
  assert.equal(await page.evaluate(() => window.pastes), 2);
  await page.close();
});
