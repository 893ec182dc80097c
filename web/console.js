// The program's console in the page: the 80 x 25 screen as a grid of cells in the 16
// PC colours, its cursor, the keys of the keyboard (and of the buttons for a phone),
// tones through Web Audio, and Ctrl-C as the break.  The program (kombinace.wasm) calls
// the functions of module "kombinace" below; its key wait and its waits return to the
// page's event loop and come back later (binaryen's asyncify pass, run by
// scripts/build-web: the program's stack is put aside while the page goes on, and
// rebuilt when the key or the time has come).  The working files live in the page's
// memory (wasi.js); after each pass (at the key wait after the page was written) the
// page offers hodnoty.html to open and to save.
import { MemoryFolder, ProgramExit, WasiImports } from './wasi.js';

const Columns = 80;
const Rows = 25;
const BlinkBit = 16;
const PageName = 'hodnoty.html';
// The program's UnwindArea (platform/web_console.cc): two words, where the saved part
// starts and ends, then the saved part, 16 bytes in and 64 KiB long.
const UnwindSavedOffset = 16;
const UnwindBytes = 64 * 1024;

// The PC scan code of each key's place, by KeyboardEvent.code.
const ScanCodes = {
  Escape: 1, Minus: 12, Equal: 13, Backspace: 14, Tab: 15, BracketLeft: 26, BracketRight: 27,
  Enter: 28, NumpadEnter: 28, Semicolon: 39, Quote: 40, Backquote: 41, Backslash: 43,
  IntlBackslash: 86, Comma: 51, Period: 52, Slash: 53, Space: 57,
  F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68, F11: 87, F12: 88,
  Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77, End: 79, ArrowDown: 80,
  PageDown: 81, Insert: 82, Delete: 83,
};
'1234567890'.split('').forEach((digit, i) => { ScanCodes['Digit' + digit] = 2 + i; });
[['QWERTYUIOP', 16], ['ASDFGHJKL', 30], ['ZXCVBNM', 44]].forEach(([row, first]) =>
  row.split('').forEach((letter, i) => { ScanCodes['Key' + letter] = first + i; }));

// Keys whose character the browser names rather than gives.
const ControlCharacters = { Enter: 13, Backspace: 8, Tab: 9, Escape: 27 };

const grid = document.getElementById('obrazovka');
const ending = document.getElementById('konec');
const endingText = document.getElementById('konec-text');
const restartButton = document.getElementById('znovu');
const outputText = document.getElementById('vystup');
const pagePanel = document.getElementById('stranka');
const openButton = document.getElementById('otevrit');
const saveLink = document.getElementById('stahnout');
const viewer = document.getElementById('prohlizec');
const viewerFrame = document.getElementById('prohlizec-ramec');
const closeViewerButton = document.getElementById('zavrit');
const statusLine = document.getElementById('stav');

// --- The screen ---------------------------------------------------------------------

const cells = [];
for (let row = 0; row < Rows; ++row) {
  const line = document.createElement('div');
  line.className = 'radek';
  for (let column = 0; column < Columns; ++column) {
    const cell = document.createElement('span');
    cell.className = 'c7';
    cell.textContent = ' ';
    line.appendChild(cell);
    cells.push(cell);
  }
  grid.appendChild(line);
}
const shownCharacters = new Uint16Array(Rows * Columns).fill(32);
const shownColours = new Uint16Array(Rows * Columns).fill(7);
let frame = null;  // the last frame the program gave: [character, colour] per cell
let cursor = { Column: 1, Row: 1 };
let cursorCell = null;
let drawPending = false;

function Draw() {
  drawPending = false;
  if (frame === null) return;
  for (let i = 0; i < Rows * Columns; ++i) {
    const character = frame[2 * i];
    const colour = frame[2 * i + 1];
    if (character !== shownCharacters[i]) {
      cells[i].textContent = character === 32 ? ' ' : String.fromCharCode(character);
      shownCharacters[i] = character;
    }
    if (colour !== shownColours[i]) {
      cells[i].className = 'c' + (colour & 15) + (colour & BlinkBit ? ' blika' : '');
      shownColours[i] = colour;
    }
  }
  if (cursorCell !== null) cursorCell.classList.remove('kurzor');
  cursorCell = cells[(cursor.Row - 1) * Columns + (cursor.Column - 1)];
  cursorCell.classList.add('kurzor');
}

function ScheduleDraw() {
  if (!drawPending) {
    drawPending = true;
    requestAnimationFrame(Draw);
  }
}

// --- Keys ---------------------------------------------------------------------------

const keyQueue = [];    // [virtual key, scan code, character, alt, ctrl] per press
let keyWaiter = null;   // the program's key wait, when it waits
let breakRequested = false;

function DeliverKey(event) {
  keyQueue.push(event);
  if (keyWaiter !== null) {
    const waiter = keyWaiter;
    keyWaiter = null;
    waiter();
  }
}

function RequestBreak() {
  breakRequested = true;
  if (keyWaiter !== null) {
    const waiter = keyWaiter;
    keyWaiter = null;
    waiter();
  }
}

function CharacterOf(event) {
  if (event.key in ControlCharacters) return ControlCharacters[event.key];
  if ([...event.key].length !== 1) return 0;
  const code = event.key.charCodeAt(0);
  // Ctrl with a letter is the letter's control character, as on a console.
  if (event.ctrlKey && !event.altKey && /^[a-z]$/i.test(event.key)) return code & 31;
  return code;
}

function OnKeyDown(event) {
  if (!running) return;
  if (event.ctrlKey && !event.altKey && (event.code === 'KeyC' || event.key === 'Cancel')) {
    event.preventDefault();
    RequestBreak();
    return;
  }
  if (event.key === 'Dead' || event.key === 'Process' || event.isComposing) return;
  const scanCode = ScanCodes[event.code] || 0;
  const character = CharacterOf(event);
  if (character === 0 && scanCode === 0) return;
  event.preventDefault();
  StartAudio();
  DeliverKey([event.keyCode || 0, scanCode, character, event.altKey ? 1 : 0, event.ctrlKey ? 1 : 0]);
}

document.addEventListener('keydown', OnKeyDown);

// The phone's buttons: Enter, K and Esc.
for (const button of document.querySelectorAll('[data-klavesa]')) {
  button.addEventListener('click', () => {
    if (!running) return;
    StartAudio();
    const key = { Enter: [13, 28, 13], K: [75, 37, 'K'.charCodeAt(0)], Esc: [27, 1, 27] }[button.dataset.klavesa];
    DeliverKey([...key, 0, 0]);
  });
}

// What a phone's own keyboard types into the field under the screen.
const typing = document.getElementById('psani');
typing.addEventListener('input', () => {
  for (const character of typing.value)
    DeliverKey([0, 0, character.charCodeAt(0), 0, 0]);
  typing.value = '';
});
typing.addEventListener('keydown', (event) => {
  // Characters come through the field's input; the keys without one from here.
  if (event.key.length === 1 && !event.ctrlKey) event.stopPropagation();
});

// --- Tones --------------------------------------------------------------------------

let audio = null;
let oscillator = null;
let toneHertz = 0;

// A page may only sound once the user has done something in it.
function StartAudio() {
  if (audio === null && typeof AudioContext !== 'undefined') audio = new AudioContext();
  if (audio !== null && audio.state === 'suspended') audio.resume();
}

function StartTone(hertz) {
  toneHertz = hertz;
  if (audio === null || audio.state !== 'running') return;
  if (oscillator === null) {
    const gain = audio.createGain();
    gain.gain.value = 0.05;
    gain.connect(audio.destination);
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.connect(gain);
    oscillator.frequency.value = hertz;
    oscillator.start();
  } else {
    oscillator.frequency.setValueAtTime(hertz, audio.currentTime);
  }
}

function StopTone() {
  toneHertz = 0;
  if (oscillator !== null) {
    oscillator.stop();
    oscillator = null;
  }
}

// --- The working files and the page -------------------------------------------------

const folder = new MemoryFolder();
let passes = 0;
let pageWritten = false;
let pageUrl = null;

function OfferPage() {
  // The start makes the file, empty; a pass fills it.
  const bytes = folder.Bytes(PageName);
  if (bytes === undefined || bytes.length === 0) return;
  passes += 1;
  if (pageUrl !== null) URL.revokeObjectURL(pageUrl);
  pageUrl = URL.createObjectURL(new Blob([bytes], { type: 'text/html' }));
  saveLink.href = pageUrl;
  saveLink.download = PageName;
  pagePanel.hidden = false;
  pagePanel.dataset.pruchody = String(passes);
}

// The page is shown in a frame of this page, so that its picture is found beside
// index.html; it holds only ASCII and code page 852's Latin-2 letters.
openButton.addEventListener('click', () => {
  const bytes = folder.Bytes(PageName);
  if (bytes === undefined) return;
  viewerFrame.srcdoc = new TextDecoder('windows-1250').decode(bytes);
  viewer.hidden = false;
});
closeViewerButton.addEventListener('click', () => {
  viewer.hidden = true;
  viewerFrame.srcdoc = '';
});

// --- The program --------------------------------------------------------------------

let running = false;
let waitedMilliseconds = 0;  // how long the program has asked to wait, in all
let exitCode = null;
let programModule = null;

// What the program writes to its standard output and error (a run-time error's line,
// say), shown when it has ended, as a terminal shows it below the screen.
let programOutput = '';
function Output(descriptor, bytes) {
  programOutput += new TextDecoder().decode(bytes);
}

async function RunProgram() {
  if (programModule === null)
    programModule = await WebAssembly.compileStreaming(fetch('kombinace.wasm'));
  let instance = null;
  let unwindArea = 0;
  let pending = null;    // the promise the program waits for, while it is unwound
  let rewinding = false;
  let resumed = 0;       // what the waiting call returns once the program is rewound

  // An import that waits: the first call unwinds the program and leaves its promise;
  // the call again during the rewinding gives the promise's value.
  const Waiting = (start) => (...args) => {
    if (rewinding) {
      rewinding = false;
      instance.exports.asyncify_stop_rewind();
      return resumed;
    }
    pending = start(...args);
    const view = new DataView(instance.exports.memory.buffer);
    view.setUint32(unwindArea, unwindArea + UnwindSavedOffset, true);
    view.setUint32(unwindArea + 4, unwindArea + UnwindSavedOffset + UnwindBytes, true);
    instance.exports.asyncify_start_unwind(unwindArea);
    return 0;
  };

  const page = {
    console_present: (area) => {
      unwindArea = area;
      return 1;
    },
    show_screen(cellsPointer, column, row) {
      frame = new Uint16Array(instance.exports.memory.buffer, cellsPointer, 2 * Rows * Columns).slice();
      cursor = { Column: column, Row: row };
      ScheduleDraw();
    },
    next_key: Waiting((eventPointer) => new Promise((resolve) => {
      // A pass ends at a key wait: a page written since the last one is its page.
      if (pageWritten) {
        pageWritten = false;
        OfferPage();
      }
      const Take = () => {
        if (breakRequested) { resolve(0); return; }
        if (keyQueue.length === 0) { keyWaiter = Take; return; }
        new Int32Array(instance.exports.memory.buffer, eventPointer, 5).set(keyQueue.shift());
        resolve(1);
      };
      Take();
    })),
    break_requested: () => (breakRequested ? 1 : 0),
    start_tone: StartTone,
    wait: Waiting((milliseconds) => {
      waitedMilliseconds += milliseconds;
      return new Promise((resolve) => setTimeout(() => resolve(0), milliseconds));
    }),
    stop_tone: StopTone,
    close_console: () => {},
  };
  const wasi = WasiImports({
    args: ['kombinace'],
    folder,
    output: Output,
    written: (name) => { if (name === PageName) pageWritten = true; },
    memory: () => instance.exports.memory,
  });
  instance = await WebAssembly.instantiate(programModule, { wasi_snapshot_preview1: wasi, kombinace: page });

  for (;;) {
    try {
      instance.exports._start();
    } catch (error) {
      if (error instanceof ProgramExit) return error.Code;
      throw error;
    }
    if (pending === null) return 0;
    instance.exports.asyncify_stop_unwind();
    ScheduleDraw();
    resumed = await pending;
    pending = null;
    rewinding = true;
    instance.exports.asyncify_start_rewind(unwindArea);
  }
}

async function Start() {
  ending.hidden = true;
  programOutput = '';
  outputText.hidden = true;
  keyQueue.length = 0;
  breakRequested = false;
  exitCode = null;
  running = true;
  document.body.dataset.stav = 'bezi';
  statusLine.textContent = 'Program běží.';
  let message;
  try {
    exitCode = await RunProgram();
    message = `Program skončil s návratovým kódem ${exitCode}.`;
  } catch (error) {
    exitCode = -1;
    message = `Program skončil chybou: ${error.message}`;
    console.error(error);
  }
  running = false;
  StopTone();
  Draw();
  statusLine.textContent = message;
  endingText.textContent = message;
  outputText.textContent = programOutput;
  outputText.hidden = programOutput === '';
  ending.hidden = false;
  document.body.dataset.stav = 'skoncil';
  restartButton.focus();
}

restartButton.addEventListener('click', () => { Start(); });

// For the tests and anyone curious: the screen as text, and how the run stands.
window.kombinace = {
  ScreenRows: () => {
    const rows = [];
    for (let row = 0; row < Rows; ++row) {
      let text = '';
      for (let column = 0; column < Columns; ++column)
        text += String.fromCharCode(frame === null ? 32 : frame[2 * (row * Columns + column)]);
      rows.push(text);
    }
    return rows;
  },
  Waiting: () => keyWaiter !== null,
  ExitCode: () => exitCode,
  Passes: () => passes,
  PageBytes: () => Array.from(folder.Bytes(PageName) || []),
  ToneHertz: () => toneHertz,
  WaitedMilliseconds: () => waitedMilliseconds,
  Output: () => programOutput,
  Files: () => [...folder.Files.keys()],
};

Start();
