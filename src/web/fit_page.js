// The fit page: runs `polyreg fit` (fit.js, the command itself) on the data
// pasted, dropped or chosen, with the options of the form, and shows what it
// prints, its JSON document (#fit-json: what `polyreg fit --format json`
// writes for the same data and options) and its plot, drawn here from the
// plot's scene that the command makes (on a canvas, and as SVG to download).
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  let module = null;
  let data = {name: 'pasted', bytes: null};  // a file chosen or dropped, else the text
  let last = null;  // the last fit: its arguments, texts and scene

  // Runs the command with `args` on the data; {status, stdout, stderr, plot}.
  function run(args, name, bytes) {
    const texts = [JSON.stringify(args), name];
    const pointers = texts.map((text) => {
      const size = module.lengthBytesUTF8(text) + 1;
      const at = module._malloc(size);
      module.stringToUTF8(text, at, size);
      return at;
    });
    const at = module._malloc(Math.max(1, bytes.length));
    module.HEAPU8.set(bytes, at);
    try {
      return JSON.parse(module.UTF8ToString(
          module._PolyregFit(pointers[0], pointers[1], at, bytes.length)));
    } finally {
      [...pointers, at].forEach((pointer) => module._free(pointer));
    }
  }

  function currentData() {
    if (data.bytes) {
      return data;
    }
    return {name: 'pasted', bytes: new TextEncoder().encode($('data').value)};
  }

  // The command's options for the form, as a user would type them.
  function options() {
    const value = (id) => $(id).value.trim();
    const checked = (id) => $(id).checked && !$(id).closest('label').classList.contains('hidden');
    const args = [];
    const add = (name, text, unless) => {
      if (text !== '' && text !== unless) {
        args.push(name, text);
      }
    };
    add('--order', value('order'), '1');
    add('--x', value('x'), '1');
    add('--y', value('y'), '2');
    add('--delimiter', $('delimiter').value, '');
    for (const flag of ['decimal-comma', 'skip-missing', 'no-intercept', 'absolute-sigma']) {
      if (checked(flag)) {
        args.push(`--${flag}`);
      }
    }
    add('--sigma', value('sigma'), '');
    add('--predict', value('predict'), '');
    add('--inverse', value('inverse'), '');
    add('--level', value('level'), '0.95');
    return args;
  }

  function plotOptions() {
    const args = [];
    for (const id of ['xlabel', 'ylabel', 'title']) {
      if ($(id).value.trim() !== '') {
        args.push(`--${id}`, $(id).value.trim());
      }
    }
    if ($('no-bands').checked) {
      args.push('--no-bands');
    }
    return [...args, '--plot', 'plot.svg'];
  }

  function fit() {
    const {name, bytes} = currentData();
    const args = options();
    const text = run([...args, ...plotOptions(), name], name, bytes);
    const json = run([...args, '--format', 'json', name], name, bytes);
    last = {args, name, bytes, scene: text.plot ? JSON.parse(text.plot) : null};
    $('result').textContent = text.stdout;
    // The text run's messages, less the one about the plot when there is no fit.
    $('problems').textContent = text.stderr;
    $('fit-json').textContent = json.status === 0 || json.stdout ? json.stdout : '';
    $('state').textContent = text.status === 0 ? 'fitted' : `exit status ${text.status}`;
    $('downloads').classList.toggle('hidden', json.stdout === '');
    $('plot').classList.toggle('hidden', !last.scene);
    if (last.scene) {
      drawScene(new CanvasPainter($('plot')), last.scene);
    }
  }

  function download(name, content, type) {
    const url = URL.createObjectURL(content instanceof Blob ? content : new Blob([content], {type}));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // ---- The plot, drawn from the scene ----
  const kWidth = 800;
  const kHeight = 600;
  const colours = {points: '#1f4e9a', fit: '#c0392b', reference: '#222', band: 'rgba(192,57,43,.15)',
                   prediction: '#c0392b', frame: '#333', grid: '#ddd', text: '#222'};

  class CanvasPainter {
    constructor(canvas) {
      canvas.width = kWidth;
      canvas.height = kHeight;
      this.context = canvas.getContext('2d');
      this.context.fillStyle = '#fff';
      this.context.fillRect(0, 0, kWidth, kHeight);
    }
    line(points, colour, width = 1, dash = []) {
      const c = this.context;
      c.strokeStyle = colour;
      c.lineWidth = width;
      c.setLineDash(dash);
      c.beginPath();
      let drawing = false;
      for (const [x, y] of points) {
        if (x === null || y === null) {
          drawing = false;
        } else if (drawing) {
          c.lineTo(x, y);
        } else {
          c.moveTo(x, y);
          drawing = true;
        }
      }
      c.stroke();
      c.setLineDash([]);
    }
    area(points, colour) {
      const c = this.context;
      c.fillStyle = colour;
      c.beginPath();
      points.forEach(([x, y], i) => (i === 0 ? c.moveTo(x, y) : c.lineTo(x, y)));
      c.closePath();
      c.fill();
    }
    circle(x, y, r, colour) {
      const c = this.context;
      c.strokeStyle = colour;
      c.lineWidth = 1;
      c.beginPath();
      c.arc(x, y, r, 0, 2 * Math.PI);
      c.stroke();
    }
    text(text, x, y, {align = 'left', size = 12, upward = false} = {}) {
      const c = this.context;
      c.save();
      c.fillStyle = colours.text;
      c.font = `${size}px sans-serif`;
      c.textAlign = align;
      c.textBaseline = 'middle';
      c.translate(x, y);
      if (upward) {
        c.rotate(-Math.PI / 2);
      }
      c.fillText(text, 0, 0);
      c.restore();
    }
    clip(x, y, width, height, draw) {
      const c = this.context;
      c.save();
      c.beginPath();
      c.rect(x, y, width, height);
      c.clip();
      draw();
      c.restore();
    }
  }

  // Text in SVG: the markup's characters escaped, the control characters XML
  // has no place for replaced (a header's name may hold any byte).
  const escapeXml = (text) => String(text)
                                  .replace(/[\x00-\x08\x0b\x0c\x0e-\x1f]/g, '\ufffd')
                                  .replace(/[<>&"]/g, (c) => `&#${c.charCodeAt(0)};`);
  class SvgPainter {
    constructor() {
      this.parts = [`<rect width="${kWidth}" height="${kHeight}" fill="#fff"/>`];
      this.clips = 0;
    }
    line(points, colour, width = 1, dash = []) {
      let d = '';
      let drawing = false;
      for (const [x, y] of points) {
        if (x === null || y === null) {
          drawing = false;
        } else {
          d += `${drawing ? 'L' : 'M'}${x.toFixed(2)},${y.toFixed(2)}`;
          drawing = true;
        }
      }
      this.parts.push(`<path d="${d}" fill="none" stroke="${colour}" stroke-width="${width}"` +
                      (dash.length ? ` stroke-dasharray="${dash.join(' ')}"` : '') + '/>');
    }
    area(points, colour) {
      const d = points.map(([x, y], i) => `${i ? 'L' : 'M'}${x.toFixed(2)},${y.toFixed(2)}`);
      this.parts.push(`<path d="${d.join('')}Z" fill="${colour}"/>`);
    }
    circle(x, y, r, colour) {
      this.parts.push(`<circle cx="${x.toFixed(2)}" cy="${y.toFixed(2)}" r="${r}" fill="none" ` +
                      `stroke="${colour}"/>`);
    }
    text(text, x, y, {align = 'left', size = 12, upward = false} = {}) {
      const anchor = {left: 'start', center: 'middle', right: 'end'}[align];
      const turn = upward ? ` transform="rotate(-90 ${x} ${y})"` : '';
      this.parts.push(`<text x="${x}" y="${y}" font-family="sans-serif" font-size="${size}" ` +
                      `text-anchor="${anchor}" dominant-baseline="middle"${turn}>` +
                      `${escapeXml(text)}</text>`);
    }
    clip(x, y, width, height, draw) {
      const id = `clip${++this.clips}`;
      this.parts.push(`<clipPath id="${id}"><rect x="${x}" y="${y}" width="${width}" ` +
                      `height="${height}"/></clipPath><g clip-path="url(#${id})">`);
      draw();
      this.parts.push('</g>');
    }
    document() {
      return `<svg xmlns="http://www.w3.org/2000/svg" width="${kWidth}" height="${kHeight}" ` +
             `viewBox="0 0 ${kWidth} ${kHeight}">${this.parts.join('')}</svg>\n`;
    }
  }

  // The scene in a frame: the points, the bands, the fit (and the exact
  // curve where it shows apart), ticks and axis titles; the residual panel
  // below; the title above and the caption under it all.
  function drawScene(painter, scene) {
    const left = 80;
    const right = kWidth - 20;
    const top = scene.title ? 44 : 20;
    const captionLines = scene.caption.length;
    const bottom = kHeight - 56 - 16 * captionLines;
    const residualHeight = Math.round((bottom - top) * 0.22);
    const mainBottom = bottom - residualHeight - 34;
    const panels = [
      {axis: scene.y, top, bottom: mainBottom, ticks: scene.y.ticks, title: scene.yLabel},
      {axis: scene.residual, top: bottom - residualHeight, bottom, ticks: scene.residual.fewTicks,
       title: 'residual'},
    ];
    const px = (x) => left + (x - scene.x.low) / (scene.x.high - scene.x.low) * (right - left);
    const py = (panel, y) =>
        panel.bottom - (y - panel.axis.low) / (panel.axis.high - panel.axis.low) *
                           (panel.bottom - panel.top);
    const at = (panel) => ([x, y]) => [x === null ? null : px(x), y === null ? null : py(panel, y)];
    if (scene.title) {
      painter.text(scene.title, (left + right) / 2, 20, {align: 'center', size: 15});
    }
    for (const panel of panels) {
      painter.line([[left, panel.top], [right, panel.top], [right, panel.bottom],
                    [left, panel.bottom], [left, panel.top]], colours.frame);
      panel.ticks.values.forEach((value, i) => {
        const y = py(panel, value);
        painter.line([[left, y], [right, y]], colours.grid);
        painter.text(panel.ticks.labels[i], left - 6, y, {align: 'right', size: 11});
      });
      scene.x.ticks.values.forEach((value) => {
        painter.line([[px(value), panel.bottom], [px(value), panel.bottom - 4]], colours.frame);
      });
      painter.text(panel.title + (panel.ticks.factor ? ` (${panel.ticks.factor})` : ''), 16,
                   (panel.top + panel.bottom) / 2, {align: 'center', upward: true});
    }
    scene.x.ticks.values.forEach((value, i) => {
      painter.text(scene.x.ticks.labels[i], px(value), bottom + 12, {align: 'center', size: 11});
    });
    painter.text(scene.xLabel + (scene.x.ticks.factor ? ` (${scene.x.ticks.factor})` : ''),
                 (left + right) / 2, bottom + 30, {align: 'center'});
    const [main, residual] = panels;
    painter.clip(left, main.top, right - left, main.bottom - main.top, () => {
      if (scene.bands) {
        const b = scene.bands;
        const upper = b.x.map((x, i) => [px(x), py(main, b.confidenceHigh[i])]);
        const lower = b.x.map((x, i) => [px(x), py(main, b.confidenceLow[i])]).reverse();
        painter.area([...upper, ...lower], colours.band);
        painter.line(b.x.map((x, i) => [px(x), py(main, b.predictionHigh[i])]), colours.prediction,
                     1, [4, 3]);
        painter.line(b.x.map((x, i) => [px(x), py(main, b.predictionLow[i])]), colours.prediction,
                     1, [4, 3]);
      }
      painter.line(scene.fit.filter((_, i) => i % 4 === 0).map(at(main)), colours.fit, 1.5);
      if (scene.reference.length) {
        painter.line(scene.reference.filter((_, i) => i % 4 === 0).map(at(main)),
                     colours.reference, 1, [2, 2]);
      }
      for (const [x, y] of scene.points) {
        if (x !== null && y !== null) {
          painter.circle(px(x), py(main, y), 2.5, colours.points);
        }
      }
    });
    painter.clip(left, residual.top, right - left, residual.bottom - residual.top, () => {
      painter.line([[left, py(residual, 0)], [right, py(residual, 0)]], colours.fit);
      if (scene.referenceOffset.length) {
        painter.line(scene.referenceOffset.filter((_, i) => i % 4 === 0).map(at(residual)),
                     colours.reference, 1, [2, 2]);
      }
      for (const [x, , r] of scene.points) {
        if (x !== null && r !== null) {
          painter.circle(px(x), py(residual, r), 2.5, colours.points);
        }
      }
    });
    // What the lines are, as the native plot's legend says it.
    const legend = ['fit: solid line'];
    if (scene.reference.length) {
      legend.push('exact solution: dotted');
    }
    if (scene.bands) {
      legend.push(`${scene.bands.level} confidence band: shaded`,
                  `${scene.bands.level} prediction band: dashed`);
    }
    painter.text(legend.join(' · '), left + 6, main.top + 10, {size: 10});
    scene.caption.forEach((line, i) => {
      painter.text(line, left, kHeight - 16 * (captionLines - i) - 4, {size: 11});
    });
    return painter;
  }

  // ---- The page ----
  // The name the command reads the file by: the file's own, but never one it
  // would take for an option ("-x.csv" is "./-x.csv", as on a command line).
  function commandName(name) {
    const plain = name.replace(/[\\/]/g, '_');
    if (plain === '' || plain === '.' || plain === '..') {
      return 'data';
    }
    return plain.startsWith('-') ? `./${plain}` : plain;
  }

  function chooseFile(file) {
    file.arrayBuffer().then((buffer) => {
      data = {name: commandName(file.name), bytes: new Uint8Array(buffer)};
      $('file-name').textContent = `${file.name}, ${buffer.byteLength} bytes (edit the text to use it instead)`;
      $('data').value = buffer.byteLength <= 1 << 20 ? new TextDecoder().decode(buffer) : '';
    });
  }

  $('file').addEventListener('change', () => $('file').files[0] && chooseFile($('file').files[0]));
  $('data').addEventListener('input', () => {
    data = {name: 'pasted', bytes: null};
    $('file-name').textContent = '';
  });
  $('data').addEventListener('dragover', (event) => {
    event.preventDefault();
    $('data').classList.add('dropping');
  });
  $('data').addEventListener('dragleave', () => $('data').classList.remove('dropping'));
  $('data').addEventListener('drop', (event) => {
    event.preventDefault();
    $('data').classList.remove('dropping');
    if (event.dataTransfer.files[0]) {
      chooseFile(event.dataTransfer.files[0]);
    }
  });
  $('fit').addEventListener('click', fit);
  $('download-json').addEventListener(
      'click', () => download('fit.json', $('fit-json').textContent, 'application/json'));
  $('download-csv').addEventListener('click', () => {
    const csv = run([...last.args, '--format', 'csv', last.name], last.name, last.bytes);
    download('fit.csv', csv.stdout, 'text/csv');
  });
  $('download-export').addEventListener('click', () => {
    const language = $('export').value;
    const code = run([...last.args, '--export', language, last.name], last.name, last.bytes);
    const suffix = {c: 'c', python: 'py', js: 'js', spreadsheet: 'txt', latex: 'tex', json: 'json'};
    download(`polynomial.${suffix[language]}`, code.stdout, 'text/plain');
  });
  $('download-svg').addEventListener('click', () => {
    if (last && last.scene) {
      download('plot.svg', drawScene(new SvgPainter(), last.scene).document(), 'image/svg+xml');
    }
  });
  $('download-png').addEventListener('click', () => {
    if (last && last.scene) {
      $('plot').toBlob((blob) => download('plot.png', blob));
    }
  });

  function start(moduleOptions) {
    PolyregFit(moduleOptions).then((ready) => {
      module = ready;
      // The options this command has: those it does not know are not offered.
      const help = run(['--help'], '', new Uint8Array()).stdout;
      document.querySelectorAll('[data-option]').forEach((label) => {
        label.classList.toggle('hidden', !help.includes(label.dataset.option));
      });
      $('fit').disabled = false;
      $('state').textContent = '';
      performance.mark('polyreg-fit-ready');
    });
  }
  // From a folder the module comes in a script (a page there fetches no file).
  if (location.protocol === 'file:') {
    const script = document.createElement('script');
    script.src = 'fit.wasm.js';
    script.onload = () => start({
      wasmBinary: Uint8Array.from(atob(window.polyregWasm['fit.wasm']), (c) => c.charCodeAt(0)),
    });
    document.head.append(script);
  } else {
    start({});
  }
})();
