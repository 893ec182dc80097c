// The program's console in the page: the 80 x 25 screen as a grid of cells in the 16
// PC colours, its cursor, the keys of the keyboard (and of the buttons for a phone),
// tones through Web Audio, and Ctrl-C as the break.  The program (kombinace.wasm) calls
// the functions of module "kombinace" below; its key wait and its waits return to the
// page's event loop and come back later (asyncify.js: the program's stack is put aside
// while the page goes on, and rebuilt when the key or the time has come).  The working
// files live in the page's memory (wasi.js); after each pass (at the key wait after the
// page was written whole, once the frame with the closing prompt is painted) the page
// offers that hodnoty.html to open and to save, with its picture.
//
// The program starts by the start button (or any key), since a browser lets a page
// sound only after the user did something in it: so the start screen's signal is heard.
// Keys the program does not read (the browser's reload, zoom, address bar, Tab, ...)
// stay the browser's; a paste is typed into the program key by key.
import { Asyncify } from './asyncify.js';
import { MemoryFolder, ProgramExit, WasiImports } from './wasi.js';

const Columns = 80;
const Rows = 25;
const BlinkBit = 16;
const PageName = 'hodnoty.html';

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
const pageDescription = document.getElementById('stranka-popis');
const pageNotice = document.getElementById('upozorneni');
const endingPage = document.getElementById('konec-stranka');
const startButton = document.getElementById('spustit');
const pasteField = document.getElementById('vkladani');

// --- The screen ---------------------------------------------------------------------

const cells = [];
const glyphs = [];  // each cell's text: a change of its characters, not a new node
for (let row = 0; row < Rows; ++row) {
  const line = document.createElement('div');
  line.className = 'radek';
  for (let column = 0; column < Columns; ++column) {
    const cell = document.createElement('span');
    cell.className = 'c7';
    const glyph = document.createTextNode(' ');
    cell.appendChild(glyph);
    line.appendChild(cell);
    cells.push(cell);
    glyphs.push(glyph);
  }
  grid.appendChild(line);
}
const shownCharacters = new Uint16Array(Rows * Columns).fill(32);
const shownColours = new Uint16Array(Rows * Columns).fill(7);
// The last frame the program gave, [character, colour] per cell: where it lies in the
// program's memory, read when it is drawn.  The program writes that place only just
// before it hands it over, so it holds the last frame given until the next is.
let frameSource = null;  // { Memory, Pointer }
const Frame = () => (frameSource === null ? null
  : new Uint16Array(frameSource.Memory.buffer, frameSource.Pointer, 2 * Rows * Columns));
let cursor = { Column: 1, Row: 1 };
let cursorCell = null;
let drawPending = false;

function Draw() {
  drawPending = false;
  const frame = Frame();
  if (frame === null) return;
  for (let i = 0; i < Rows * Columns; ++i) {
    const character = frame[2 * i];
    const colour = frame[2 * i + 1];
    if (character !== shownCharacters[i]) {
      glyphs[i].data = String.fromCharCode(character);
      shownCharacters[i] = character;
    }
    if (colour !== shownColours[i]) {
      cells[i].className = 'c' + (colour & 15) + (colour & BlinkBit ? ' blika' : '');
      shownColours[i] = colour;
    }
  }
  const cursorAt = cells[(cursor.Row - 1) * Columns + (cursor.Column - 1)];
  if (cursorCell !== null && cursorCell !== cursorAt) cursorCell.classList.remove('kurzor');
  cursorCell = cursorAt;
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

const EnterKey = [13, 28, 13, 0, 0];

// Text that arrives whole (a paste, a phone's word) is typed key by key: a line end is
// Enter, other control characters are dropped; the line editor takes the rest as typed.
function TypeText(text) {
  for (const line of text.replace(/\r\n?/g, '\n').split(/(\n)/)) {
    if (line === '\n') {
      DeliverKey(EnterKey);
      continue;
    }
    for (let i = 0; i < line.length; ++i) {
      const code = line.charCodeAt(i);
      if (code >= 32 && code !== 127) DeliverKey([0, 0, code, 0, 0]);
    }
  }
}

// AltGr comes as Ctrl and Alt together (on Windows) or as its own modifier.
const IsAltGraph = (event) =>
  (event.ctrlKey && event.altKey) || (event.getModifierState && event.getModifierState('AltGraph'));

// The control characters of Ctrl with a letter that the line editor reads: Ctrl-A and
// Esc clear the line, Ctrl-S deletes one character, Ctrl-D and Ctrl-F put back the
// previous line's.  (Ctrl-C is the break.)
const ProgramCtrlLetters = new Set(['a', 'd', 'f', 's']);
// Function keys the browser needs more than the program: reload, full screen, its tools.
const BrowserKeys = new Set(['F5', 'F11', 'F12', 'Tab']);

// Whether a key is the program's: its characters, Enter, Backspace, Esc, the function
// and cursor keys (any of them answers a key wait) and the line editor's Ctrl letters.
// Every other combination with Ctrl, Alt or the system key is the browser's, and so
// is Shift+Insert, its paste.
function IsProgramKey(event) {
  if (BrowserKeys.has(event.key) || event.metaKey) return false;
  if (event.shiftKey && event.key === 'Insert') return false;
  if (!IsAltGraph(event)) {
    if (event.altKey) return false;
    if (event.ctrlKey) return ProgramCtrlLetters.has(event.key.toLowerCase());
  }
  return CharacterOf(event) !== 0 || (ScanCodes[event.code] || 0) !== 0;
}

function CharacterOf(event) {
  if (event.key in ControlCharacters) return ControlCharacters[event.key];
  if ([...event.key].length !== 1) return 0;
  const code = event.key.charCodeAt(0);
  // Ctrl with a letter is the letter's control character, as on a console.
  if (event.ctrlKey && !event.altKey && /^[a-z]$/i.test(event.key)) return code & 31;
  return code;
}

// A button or a link that has the focus takes Enter and the space bar itself.
function IsForTheFocusedControl(event) {
  const focused = document.activeElement;
  if (focused === null || !focused.matches('button, a[href]')) return false;
  return event.key === 'Enter' || event.key === ' ';
}

function OnKeyDown(event) {
  if (!viewer.hidden) {
    // The opened page has the keys; Esc closes it.
    if (event.key === 'Escape') {
      event.preventDefault();
      CloseViewer();
    }
    return;
  }
  if (document.body.dataset.stav === 'pripraveno') {
    if (IsProgramKey(event) && !IsForTheFocusedControl(event)) {
      event.preventDefault();
      StartFirst();
    }
    return;
  }
  if (!running) return;
  if (event.ctrlKey && !event.altKey && (event.code === 'KeyC' || event.key === 'Cancel')) {
    event.preventDefault();
    RequestBreak();
    return;
  }
  if (event.key === 'Dead' || event.key === 'Process' || event.isComposing) return;
  if (!IsProgramKey(event) || IsForTheFocusedControl(event)) return;
  event.preventDefault();
  StartAudio();
  DeliverKey([event.keyCode || 0, ScanCodes[event.code] || 0, CharacterOf(event),
    event.altKey ? 1 : 0, event.ctrlKey ? 1 : 0]);
}

document.addEventListener('keydown', OnKeyDown);

// A paste (Ctrl+V, Shift+Insert, the menu) is typed into the program.  The phone's
// field takes its own.
document.addEventListener('paste', (event) => {
  if (!running || !viewer.hidden || event.target === typing) return;
  event.preventDefault();
  TypeText(event.clipboardData ? event.clipboardData.getData('text/plain') : '');
  LeavePasteField();
});

// A right click on the grid opens the browser's menu over an unseen field, so that
// the menu has "Paste".
grid.addEventListener('mousedown', (event) => {
  if (event.button !== 2 || !running) return;
  const box = grid.parentElement.getBoundingClientRect();
  pasteField.style.left = `${event.clientX - box.left - 8}px`;
  pasteField.style.top = `${event.clientY - box.top - 8}px`;
  pasteField.classList.add('pod-mysi');
  pasteField.focus();
});
function LeavePasteField() {
  if (!pasteField.classList.contains('pod-mysi')) return;
  pasteField.classList.remove('pod-mysi');
  pasteField.value = '';
  grid.focus();
}
pasteField.addEventListener('blur', () => {
  pasteField.classList.remove('pod-mysi');
  pasteField.value = '';
});
pasteField.addEventListener('input', () => { pasteField.value = ''; });

// The phone's buttons: Enter, Backspace, K, Esc and the break.
const ButtonKeys = {
  Enter: EnterKey, Backspace: [8, 14, 8, 0, 0], K: [75, 37, 'K'.charCodeAt(0), 0, 0],
  Esc: [27, 1, 27, 0, 0],
};
for (const button of document.querySelectorAll('[data-klavesa]')) {
  // The field keeps the focus, and the phone its keyboard.
  button.addEventListener('mousedown', (event) => event.preventDefault());
  button.addEventListener('click', () => {
    if (!running) return;
    StartAudio();
    FlushTyping();
    if (button.dataset.klavesa === 'Ukoncit') RequestBreak();
    else DeliverKey(ButtonKeys[button.dataset.klavesa]);
  });
}

// What a phone's own keyboard types into the field under the screen.  A word that the
// keyboard composes (its suggestions) is taken once it is done, never at each change.
const typing = document.getElementById('psani');
let composing = false;
function FlushTyping() {
  const text = typing.value;
  typing.value = '';
  composing = false;
  TypeText(text);
}
typing.addEventListener('compositionstart', () => { composing = true; });
typing.addEventListener('compositionend', () => { FlushTyping(); });
typing.addEventListener('input', (event) => {
  if (event.isComposing || composing) return;
  FlushTyping();
});
typing.addEventListener('keydown', (event) => {
  // Characters come through the field's input; the keys without one from here.
  if (event.key.length === 1 && !event.ctrlKey) event.stopPropagation();
  else if (event.key === 'Enter' && !event.isComposing) FlushTyping();
});

// --- Tones --------------------------------------------------------------------------

let audio = null;
let oscillator = null;
let toneHertz = 0;
const tonesSounded = [];  // the pitch of every tone given to the audio, for the tests

// A page may only sound once the user has done something in it: this runs in the
// handler of a click or a key.
// Where the browser keeps the audio suspended all the same, the program goes on silent
// after a second.
const AudioStartMilliseconds = 1000;
function StartAudio() {
  if (audio === null && typeof AudioContext !== 'undefined') audio = new AudioContext();
  if (audio === null || audio.state !== 'suspended') return Promise.resolve();
  return Promise.race([audio.resume().catch(() => {}),
    new Promise((resolve) => setTimeout(resolve, AudioStartMilliseconds))]);
}

function StartTone(hertz) {
  toneHertz = hertz;
  if (audio === null || audio.state === 'closed') return;
  tonesSounded.push(hertz);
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
let pageWritten = false;  // hodnoty.html changed since the program's last key wait
let offered = null;       // the page offered: { Bytes, Url }

// "Generovany kombinace REZISTORU 12000.0 Ohmu": what the page is of.
function PageSubject(bytes) {
  const text = new TextDecoder('latin1').decode(bytes.subarray(0, 400));
  const found = /<h3>Generovany kombinace (REZISTORU|KONDENZATORU) (\S+) /.exec(text);
  if (found === null) return '';
  return found[1] === 'REZISTORU' ? `odpor ${found[2]}\u00a0Ω` : `kapacita ${found[2]}\u00a0µF`;
}

// At a key wait the report stage is not running, so a page written since the last one
// is whole; the start only empties the file, which leaves the page offered as it is.
// Its bytes are copied at once, since the next key may start a pass that empties the
// file; the rest waits until the frame with the closing prompt is painted, so that the
// user sees the prompt first.
function TakeWrittenPage() {
  if (!pageWritten) return;
  pageWritten = false;
  const bytes = folder.Bytes(PageName);
  if (bytes === undefined || bytes.length === 0) return;
  const copy = bytes.slice();
  AfterNextPaint(() => OfferPage(copy));
}

// A task once the next frame is painted (a task posted from the frame's animation
// callbacks runs after its paint), or soon where the page is out of sight, where the
// engine paints no frames.  Such tasks run in the order they were asked for.
const afterPaint = [];
function AfterNextPaint(task) {
  afterPaint.push(task);
  if (afterPaint.length > 1) return;
  const channel = new MessageChannel();
  let posted = false;
  const Post = () => {
    if (posted) return;
    posted = true;
    document.removeEventListener('visibilitychange', Post);
    channel.port2.postMessage(0);
  };
  channel.port1.onmessage = () => {
    channel.port1.close();
    for (const waiting of afterPaint.splice(0)) waiting();
  };
  if (document.hidden) {
    Post();
    return;
  }
  document.addEventListener('visibilitychange', Post);
  requestAnimationFrame(Post);
}

// The pages still waiting for a frame, offered now (the program has ended).
function OfferWaitingPages() {
  for (const waiting of afterPaint.splice(0)) waiting();
}

function OfferPage(copy) {
  passes += 1;
  if (offered !== null) URL.revokeObjectURL(offered.Url);
  offered = { Bytes: copy, Url: URL.createObjectURL(new Blob([copy], { type: 'text/html' })) };
  saveLink.href = offered.Url;
  saveLink.download = PageName;
  pageDescription.textContent = `Průchod ${passes}: ${PageSubject(copy)}. Program zapsal ` +
    'výsledky do souboru hodnoty.html.';
  pagePanel.hidden = false;
  pagePanel.dataset.pruchody = String(passes);
  // A highlight of another name runs again from its start, with no layout forced here.
  if (pagePanel.classList.contains('nova')) pagePanel.classList.toggle('znovu');
  else pagePanel.classList.add('nova');
  statusLine.textContent = 'Program běží. Stránka s výsledky je připravena.';
  // Read where the next frame lays the panel out anyway.
  requestAnimationFrame(ShowNoticeIfUnseen);
}

// Where the panel is not in the window, a notice at its bottom edge leads to it.
function ShowNoticeIfUnseen() {
  const box = pagePanel.getBoundingClientRect();
  const shown = Math.min(box.bottom, window.innerHeight) - Math.max(box.top, 0);
  pageNotice.hidden = offered === null || shown >= 0.9 * box.height;
}
new IntersectionObserver(ShowNoticeIfUnseen, { threshold: [0, 0.5, 0.9, 1] }).observe(pagePanel);
window.addEventListener('resize', ShowNoticeIfUnseen);
pageNotice.addEventListener('click', (event) => {
  event.preventDefault();
  pagePanel.scrollIntoView({ block: 'nearest' });
});

// The opened page is shown in a frame of this page, so that its picture is found beside
// index.html; it holds only ASCII and code page 852's Latin-2 letters.  The frame fits
// the picture (and on a phone puts it below the table); the bytes stay as written.
const ViewerStyle = '<meta name="viewport" content="width=device-width, initial-scale=1">' +
  '<style>img { max-width: calc(100vw - 20px); height: auto; }' +
  '@media (max-width: 700px) { td[bgcolor], td[bgcolor] + td { display: block; } }</style>';

openButton.addEventListener('click', () => {
  if (offered === null) return;
  viewerFrame.srcdoc = ViewerStyle + new TextDecoder('windows-1250').decode(offered.Bytes);
  viewer.hidden = false;
  closeViewerButton.focus();
});
viewerFrame.addEventListener('load', () => {
  if (viewer.hidden) return;
  viewerFrame.contentWindow.focus();
  viewerFrame.contentDocument.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    CloseViewer();
  });
});
function CloseViewer() {
  viewer.hidden = true;
  viewerFrame.srcdoc = '';
  grid.focus();
}
closeViewerButton.addEventListener('click', CloseViewer);
// After a click on a link the keys go back to the program.
for (const link of [saveLink, document.getElementById('obrazek')])
  link.addEventListener('click', () => setTimeout(() => grid.focus()));

// --- The program --------------------------------------------------------------------

let running = false;
let waitedMilliseconds = 0;  // how long the program has asked to wait, in all
let sleptMilliseconds = 0;   // and how long its waits took

// How long the program has run, its calls of the page within it: from its start, or
// from the end of a wait, to its next wait.
let programMilliseconds = 0;
let runningSince = 0;
function WhileThePageWaits(start) {
  return (...values) => {
    programMilliseconds += performance.now() - runningSince;
    return start(...values).then((value) => {
      runningSince = performance.now();
      return value;
    });
  };
}
let exitCode = null;
let programModule = null;

// A timer fires late, by what the engine adds to it and by its load: the timer ends a
// few milliseconds early, and the rest is waited out by messages, each a task of its
// own, so that the page goes on meanwhile.
const TimerSlackMilliseconds = 4;
function Sleep(milliseconds) {
  const end = performance.now() + milliseconds;
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    const Look = () => {
      const left = end - performance.now();
      if (left <= 0) {
        channel.port1.close();
        resolve();
      } else if (left > TimerSlackMilliseconds) {
        setTimeout(Look, left - TimerSlackMilliseconds);
      } else {
        channel.port2.postMessage(0);
      }
    };
    channel.port1.onmessage = Look;
    Look();
  });
}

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
  const program = new Asyncify();
  const page = {
    console_present: (area) => {
      program.KeepUnwindArea(area);
      return 1;
    },
    show_screen(cellsPointer, column, row) {
      frameSource = { Memory: instance.exports.memory, Pointer: cellsPointer };
      cursor = { Column: column, Row: row };
      ScheduleDraw();
    },
    next_key: program.Waiting(WhileThePageWaits((eventPointer) => new Promise((resolve) => {
      TakeWrittenPage();
      const Take = () => {
        if (breakRequested) { resolve(0); return; }
        if (keyQueue.length === 0) { keyWaiter = Take; return; }
        new Int32Array(instance.exports.memory.buffer, eventPointer, 5).set(keyQueue.shift());
        resolve(1);
      };
      Take();
    }))),
    break_requested: () => (breakRequested ? 1 : 0),
    start_tone: StartTone,
    wait: program.Waiting(WhileThePageWaits((milliseconds) => {
      waitedMilliseconds += milliseconds;
      const start = performance.now();
      return Sleep(milliseconds).then(() => {
        sleptMilliseconds += performance.now() - start;
        return 0;
      });
    })),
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

  runningSince = performance.now();
  try {
    await program.Run(instance, ScheduleDraw);
  } catch (error) {
    if (error instanceof ProgramExit) return error.Code;
    throw error;
  } finally {
    programMilliseconds += performance.now() - runningSince;
  }
  return 0;
}

async function Start() {
  ending.hidden = true;
  programOutput = '';
  outputText.hidden = true;
  keyQueue.length = 0;
  breakRequested = false;
  pageWritten = false;
  exitCode = null;
  running = true;
  document.body.dataset.stav = 'bezi';
  statusLine.textContent = 'Program běží.';
  grid.focus();
  // The start screen's signal comes at once: the audio must be running by then.
  await StartAudio();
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
  OfferWaitingPages();
  statusLine.textContent = message;
  endingText.textContent = message;
  ShowUnfinishedPage();
  outputText.textContent = programOutput;
  outputText.hidden = programOutput === '';
  ending.hidden = false;
  document.body.dataset.stav = 'skoncil';
  restartButton.focus();
}

restartButton.addEventListener('click', () => { Start(); });

// A page the program was still writing when it ended (Ctrl-C, a run-time error) is
// not offered; the panel keeps the last whole one.
function ShowUnfinishedPage() {
  const bytes = folder.Bytes(PageName);
  const unfinished = pageWritten && bytes !== undefined && bytes.length > 0;
  endingPage.hidden = !unfinished;
  if (!unfinished) return;
  endingPage.textContent = `Program skončil dřív, než dopsal stránku hodnoty.html ` +
    `(zůstala nedokončená, ${bytes.length} bajtů), proto se nenabízí. ` +
    (offered === null ? 'Žádná celá stránka s výsledky zatím není.'
      : 'Nabízí se stránka posledního dokončeného průchodu.');
}

// The program and its audio start by the start button or a key: a browser lets a page
// sound only after the user did something in it.
function StartFirst() {
  if (document.body.dataset.stav !== 'pripraveno') return;
  StartAudio();
  Start();
}
startButton.addEventListener('click', StartFirst);

// The engines run the program's code first as they compiled it quickly, and compile a
// function again, better, once it has run a while; a function that is running keeps
// its code, so the first pass's search would run its long loops in the quick code.
// One small pass unseen (any key, "12 kOhm", K) on folders of its own, with no screen,
// tones or waits, before the program is offered, leaves the better code for the user's
// first pass.  It is only for speed: whatever goes wrong in it is let be.
const RehearsalKeys = [[0, 57, 32], ...[...'12 kOhm'].map((c) => [0, 0, c.charCodeAt(0)]), [13, 28, 13]];
const EndKey = [75, 37, 'k'.charCodeAt(0)];
function RehearsalImports(program, instance) {
  const keys = RehearsalKeys.slice();
  return {
    console_present: (area) => {
      program.KeepUnwindArea(area);
      return 1;
    },
    show_screen: () => {},
    next_key: program.Waiting((eventPointer) => {
      new Int32Array(instance().exports.memory.buffer, eventPointer, 5).set([...(keys.shift() || EndKey), 0, 0]);
      return Promise.resolve(1);
    }),
    break_requested: () => 0,
    start_tone: () => {},
    wait: program.Waiting(() => Promise.resolve(0)),
    stop_tone: () => {},
    close_console: () => {},
  };
}

async function Rehearse(module) {
  let instance = null;
  const program = new Asyncify();
  const wasi = WasiImports({ args: ['kombinace'], folder: new MemoryFolder(), output: () => {}, written: () => {},
    memory: () => instance.exports.memory });
  try {
    instance = await WebAssembly.instantiate(module,
      { wasi_snapshot_preview1: wasi, kombinace: RehearsalImports(program, () => instance) });
    await program.Run(instance);
  } catch {}
}

async function Prepare() {
  try {
    programModule = await WebAssembly.compileStreaming(fetch('kombinace.wasm'));
  } catch (error) {
    statusLine.textContent = `Program se nepodařilo načíst: ${error.message}`;
    console.error(error);
    return;
  }
  await Rehearse(programModule);
  document.body.dataset.stav = 'pripraveno';
  startButton.disabled = false;
  startButton.focus();
  statusLine.textContent = 'Program je připraven: spusťte ho tlačítkem nebo libovolnou klávesou.';
}

const Latin1 = (bytes) => new TextDecoder('latin1').decode(bytes);

// For the tests and anyone curious: the screen as text, and how the run stands.
window.kombinace = {
  ScreenRows: () => {
    const frame = Frame();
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
  Audio: () => ({ State: audio === null ? 'none' : audio.state, Tones: tonesSounded.slice() }),
  // The same as text, one character a byte: quicker to hand over for a large page.
  PageLatin1: () => Latin1(folder.Bytes(PageName) || new Uint8Array(0)),
  OfferedLatin1: () => (offered === null ? null : Latin1(offered.Bytes)),
  WaitedMilliseconds: () => waitedMilliseconds,
  SleptMilliseconds: () => sleptMilliseconds,
  ProgramMilliseconds: () => programMilliseconds,
  Output: () => programOutput,
  Files: () => [...folder.Files.keys()],
};

// After the first visit the site works without the network (sw.js keeps its files).
if ('serviceWorker' in navigator && location.protocol !== 'file:')
  navigator.serviceWorker.register('sw.js').catch((error) => console.error(error));

Prepare();
