// The session's page: runs the program (polyreg.js) on the canvas #screen and
// gives it the keyboard. The canvas's own pixels are the picture
// `polyreg --screenshot` writes (with the blinking cursor), shown in squares
// of whole device pixels, as large as the window allows. The canvas says how
// the session stands in its data attributes: data-state ("starting",
// "running", "ended"), data-status (the exit status once ended) and
// data-cursor ("shown" or "hidden": the text cursor's blink in the picture)
// and data-waiting ("key" while the program waits for a key with no time
// limit, "time" while it rests for a while, "" while it works).
'use strict';
(function () {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  let wake = null;
  let timer = 0;
  let audio = null;
  let beepEnds = 0;
  let session = null;
  const early = [];  // events before the program has started

  // Each picture pixel a square of whole device pixels, the largest that fits.
  function fitToWindow() {
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.max(1, Math.floor(Math.min(window.innerWidth * ratio / canvas.width,
                                                  window.innerHeight * ratio / canvas.height)));
    canvas.style.width = canvas.width * scale / ratio + 'px';
    canvas.style.height = canvas.height * scale / ratio + 'px';
  }

  const colours = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500',
                   '#aaaaaa', '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff',
                   '#ffff55', '#ffffff'];

  // The beep of a PC speaker: a quarter of a second of a square wave at
  // 800 Hz, at a fifth of full scale with 5 ms ramps; one that still sounds
  // stands for the next. A page may sound only after a key, so the audio
  // starts at the first one.
  function beep() {
    if (!audio || audio.currentTime < beepEnds) {
      return;
    }
    const start = audio.currentTime;
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = 800;
    gain.gain.setValueAtTime(0, start);
    gain.gain.linearRampToValueAtTime(0.2, start + 0.005);
    gain.gain.setValueAtTime(0.2, start + 0.245);
    gain.gain.linearRampToValueAtTime(0, start + 0.25);
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(start + 0.25);
    beepEnds = start + 0.25;
  }

  const page = {
    draw(rgba, width, height, cursorShown, border) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        fitToWindow();
      }
      context.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), width, height), 0, 0);
      document.body.style.background = colours[border];
      canvas.dataset.cursor = cursorShown ? 'shown' : 'hidden';
      if (canvas.dataset.state === 'starting') {
        canvas.dataset.state = 'running';
        performance.mark('polyreg-first-frame');
      }
    },
    beep,
    // Until an event wakes the session or the time (none if negative) is up.
    wait(timeoutMs, forKey) {
      canvas.dataset.waiting = forKey ? 'key' : 'time';
      return new Promise((resolve) => {
        wake = resolve;
        if (timeoutMs >= 0) {
          timer = setTimeout(resolve, timeoutMs);
        }
      }).then(() => {
        clearTimeout(timer);
        wake = null;
        canvas.dataset.waiting = '';
      });
    },
    ended(status) {
      canvas.dataset.waiting = '';
      canvas.dataset.state = 'ended';
      canvas.dataset.status = String(status);
    },
  };

  function wakeUp() {
    if (wake) {
      wake();
    }
  }

  function keyDown(event) {
    if (!audio && window.AudioContext) {
      audio = new AudioContext();
    }
    if (audio && audio.state === 'suspended') {
      audio.resume();
    }
    if (!session) {
      early.push(() => keyDown(event));
      event.preventDefault();
      return;
    }
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
                      (event.altKey ? 4 : 0) | (event.getModifierState('AltGraph') ? 8 : 0);
    const taken = withText([event.code, event.key],
                           ([code, key]) => session._PolyregKeyDown(code, key, modifiers));
    if (taken & 2) {
      event.preventDefault();
    }
    if (taken & 1) {
      wakeUp();
    }
  }

  // Calls `call` with the texts as C strings on the heap. The exported
  // functions are called directly: the session sleeps meanwhile (its wait for
  // a key), and ccall would take that for a call of its own that sleeps.
  function withText(texts, call) {
    const pointers = texts.map((text) => {
      const size = session.lengthBytesUTF8(text) + 1;
      const at = session._malloc(size);
      session.stringToUTF8(text, at, size);
      return at;
    });
    try {
      return call(pointers);
    } finally {
      pointers.forEach((at) => session._free(at));
    }
  }

  function paste(text) {
    if (!session) {
      early.push(() => paste(text));
      return;
    }
    withText([text], ([at]) => session._PolyregPaste(at));
    wakeUp();
  }

  canvas.addEventListener('keydown', keyDown);
  document.addEventListener('paste', (event) => {
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    event.preventDefault();
    if (text) {
      paste(text);
    }
  });
  window.addEventListener('resize', fitToWindow);
  document.addEventListener('mousedown', () => setTimeout(() => canvas.focus(), 0));

  canvas.dataset.state = 'starting';
  fitToWindow();
  canvas.focus();
  window.polyreg = {
    // No key will come again: the program meets the end of its input, as
    // `polyreg < keys` does at the end of the file (for scripts and tests).
    endInput() {
      if (session) {
        session._PolyregEndInput();
        wakeUp();
      } else {
        early.push(() => window.polyreg.endInput());
      }
    },
  };
  function start(options) {
    PolyregSession({polyregPage: page, ...options}).then((module) => {
      session = module;
      early.splice(0).forEach((handle) => handle());
    });
  }
  // From a folder the module comes in a script (a page there fetches no file).
  if (location.protocol === 'file:') {
    const script = document.createElement('script');
    script.src = 'polyreg.wasm.js';
    script.onload = () => start({
      wasmBinary: Uint8Array.from(atob(window.polyregWasm['polyreg.wasm']), (c) => c.charCodeAt(0)),
    });
    document.head.append(script);
  } else {
    start({});
  }
})();
