// fit.html in headless chromium: data pasted or chosen, the form's options
// set as a person sets them, the Fit button; then #fit-json holds what the
// native `polyreg fit --format json` writes for the same data and options,
// the text result what it prints, a refusal its message.
import assert from 'node:assert/strict';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {launchBrowser, nativeProgram, pageUrl, run, sourceRoot} from './support.mjs';

let browser;
const work = mkdtempSync(join(tmpdir(), 'polyreg-fit-page-'));
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  rmSync(work, {recursive: true, force: true});
});

async function openPage() {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(pageUrl('fit.html'));
  await page.waitForFunction(() => performance.getEntriesByName('polyreg-fit-ready').length > 0,
                             {timeout: 30000});
  return {page, errors};
}

// Fills the form: text fields typed, checkboxes clicked.
async function setOptions(page, options) {
  for (const [id, value] of Object.entries(options)) {
    if (value === true) {
      await page.click(`#${id}`);
    } else {
      await page.$eval(`#${id}`, (field) => {
        field.value = '';
      });
      await page.type(`#${id}`, value);
    }
  }
}

// What the native command writes for the data as the file `name`.
function native(name, bytes, args) {
  writeFileSync(join(work, name), bytes);
  return run(nativeProgram, ['fit', ...args, name], '', {cwd: work});
}

async function results(page) {
  await page.click('#fit');
  return page.evaluate(() => ({
    json: document.getElementById('fit-json').textContent,
    text: document.getElementById('result').textContent,
    problems: document.getElementById('problems').textContent,
    plotShown: !document.getElementById('plot').classList.contains('hidden'),
  }));
}

test('pasted points with intervals and calibration: the JSON and the text of polyreg fit',
     async () => {
  const {page, errors} = await openPage();
  const data = readFileSync(join(sourceRoot, 'tests/fit/nist/Pontius.csv'), 'utf8');
  await page.$eval('#data', (area, text) => {
    area.value = text;
    area.dispatchEvent(new Event('input'));
  }, data);
  await setOptions(page, {order: '2', predict: '1000000,2e6', inverse: '0.5', level: '0.99'});
  const shown = await results(page);
  const args = ['--order', '2', '--predict', '1000000,2e6', '--inverse', '0.5', '--level', '0.99'];
  const json = native('pasted', data, [...args, '--format', 'json']);
  assert.equal(json.status, 0);
  assert.equal(shown.json, json.stdout.toString('utf8'));
  assert.equal(shown.text, native('pasted', data, args).stdout.toString('utf8'));
  assert.equal(shown.problems, '');
  assert.ok(shown.plotShown);
  // The downloads: the CSV and the code the command writes, the plot as SVG
  // with each point in the plot and in the residual panel.
  const downloads = await page.evaluate(async () => {
    const taken = {};
    URL.createObjectURL = (blob) => {
      taken.blob = blob;
      return 'blob:taken';
    };
    HTMLAnchorElement.prototype.click = function () {
      taken.name = this.download;
    };
    const files = {};
    for (const id of ['download-csv', 'download-export', 'download-svg']) {
      document.getElementById(id).click();
      files[taken.name] = await taken.blob.text();
    }
    return files;
  });
  assert.equal(downloads['fit.csv'], native('pasted', data, [...args, '--format', 'csv']).stdout
                                         .toString('utf8'));
  assert.equal(downloads['polynomial.c'],
               native('pasted', data, [...args, '--export', 'c']).stdout.toString('utf8'));
  assert.match(downloads['plot.svg'], /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg"/);
  assert.equal(downloads['plot.svg'].match(/<circle /g).length, 2 * 40);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a file chosen, with a header, semicolons and decimal commas, columns by name',
     async () => {
  const {page} = await openPage();
  const data = 'temperature;pressure;sigma\n10,5;1,25;0,1\n20,5;2,5;0,1\n30,25;3,75;0,2\n' +
               '40,5;5,125;0,1\n50;6,25;0,3\n';
  // A name that starts as an option does: read as the file, not as one.
  const path = join(work, '-readings.csv');
  writeFileSync(path, data);
  const chooser = await page.$('#file');
  await chooser.uploadFile(path);
  await page.waitForFunction(() => document.getElementById('file-name').textContent !== '');
  await setOptions(page, {'order': '2', 'x': 'temperature', 'y': 'pressure', 'sigma': 'sigma',
                          'decimal-comma': true});
  const shown = await results(page);
  const expected = native('./-readings.csv', data,
                          ['--order', '2', '--x', 'temperature', '--y', 'pressure',
                           '--decimal-comma', '--sigma', 'sigma', '--format', 'json']);
  assert.equal(expected.status, 0);
  assert.equal(shown.json, expected.stdout.toString('utf8'));
  await page.close();
});

test('missing values skipped, as the command skips them', async () => {
  const {page} = await openPage();
  const data = 'x,y\n1,2.1\n2,\n3,6.2\n4,NA\n5,9.8\n6,12.1\n';
  await page.$eval('#data', (area, text) => {
    area.value = text;
    area.dispatchEvent(new Event('input'));
  }, data);
  assert.ok(await page.$eval('#skip-missing', (box) => !box.closest('label').classList
                                                          .contains('hidden')));
  await setOptions(page, {'skip-missing': true});
  const shown = await results(page);
  const expected = native('pasted', data, ['--skip-missing', '--format', 'json']);
  assert.equal(expected.status, 0);
  assert.equal(shown.json, expected.stdout.toString('utf8'));
  await page.close();
});

test('data the reader refuses: the command\'s message, and no document', async () => {
  const {page} = await openPage();
  const data = '1,2\n2,3\n3,x4\n';
  await page.$eval('#data', (area, text) => {
    area.value = text;
    area.dispatchEvent(new Event('input'));
  }, data);
  const shown = await results(page);
  const expected = native('pasted', data, []);
  assert.notEqual(expected.status, 0);
  assert.equal(shown.problems, expected.stderr);
  assert.equal(shown.json, '');
  assert.ok(!shown.plotShown);
  await page.close();
});
