// The program's console on the site, wired: the screen (screen.js) in the grid, told
// to a screen reader through a live region (announcer.js), the keys of the keyboard (keys.js), of a paste and of the buttons and field for a phone,
// the tones (tones.js), the program's run (program_run.js, whose key wait and waits
// return to the browser's event loop), and the panel that offers each pass's hodnoty.html
// to open and to save, with its picture (picture.js).
//
// The program starts by the start button (or any key), since a browser lets a site
// sound only after the user did something in it: so the start screen's signal is heard.
// Keys the program does not read (the browser's reload, zoom, address bar, Tab, ...)
// stay the browser's; a paste is typed into the program key by key.
import { Announcer, LiveRegion } from './announcer.js';
import { Break, ButtonKeys, IsProgramKey, ProgramKeyOf, TypedKeys } from './keys.js';
import { RowOrder } from './ordering.js';
import { Picture } from './picture.js';
import { PageName, PageOffer, ProgramRun, Rehearse } from './program_run.js';
import { Screen } from './screen.js';
import { Tones } from './tones.js';
import { MemoryFolder } from './wasi.js';

const grid = document.getElementById('obrazovka');
const ending = document.getElementById('konec');
const endingText = document.getElementById('konec-text');
const restartButton = document.getElementById('znovu');
const outputText = document.getElementById('vystup');
const pagePanel = document.getElementById('stranka');
const openButton = document.getElementById('otevrit');
const saveLink = document.getElementById('stahnout');
const pictureLink = document.getElementById('obrazek');
const viewer = document.getElementById('prohlizec');
const viewerFrame = document.getElementById('prohlizec-ramec');
const closeViewerButton = document.getElementById('zavrit');
const statusLine = document.getElementById('stav');
const pageDescription = document.getElementById('stranka-popis');
const pageNotice = document.getElementById('upozorneni');
const endingPage = document.getElementById('konec-stranka');
const startButton = document.getElementById('spustit');
const pasteField = document.getElementById('vkladani');

const folder = new MemoryFolder();
const screen = new Screen(grid, document.getElementById('radky'));
const speech = { Announcer: new Announcer(), Region: new LiveRegion(document.getElementById('hlasatel')) };
const tones = new Tones();
const offer = new PageOffer(folder, ShowOffered);
// Where the grid scrolls in its box or the site is taller than the screen (a phone,
// a tablet), the cursor's cell is kept in view: sideways within the grid's box, up and
// down within what the screen shows, the on-screen keyboard's part left out.
const ScrollingLayout = window.matchMedia('(pointer: coarse), (max-width: 700px)');
function KeepCursorInView() {
  const cell = screen.CursorCell;
  if (!ScrollingLayout.matches || cell === null) return;
  const holder = grid.parentElement;
  const box = cell.getBoundingClientRect();
  const area = holder.getBoundingClientRect();
  if (box.left < area.left || box.right > area.right)
    holder.scrollLeft += box.left - area.left - (area.width - box.width) / 2;
  const view = window.visualViewport;
  const top = view ? view.offsetTop : 0;
  const height = view ? view.height : window.innerHeight;
  if (box.top < top || box.bottom > top + height) window.scrollBy(0, box.top - top - (height - box.height) / 2);
}
screen.CursorMoved = KeepCursorInView;
if (window.visualViewport) window.visualViewport.addEventListener('resize', KeepCursorInView);
const run = new ProgramRun({ folder, screen, speech, tones, offer });
let running = false;
let exitCode = null;
let programModule = null;

// --- Keys ---------------------------------------------------------------------------

const TypeText = (text) => TypedKeys(text).forEach((key) => run.DeliverKey(key));

// A button that has the focus takes Enter and the space bar itself, a link Enter: the
// space bar would only scroll the site, so it is the program's.
function IsForTheFocusedControl(event) {
  const focused = document.activeElement;
  if (focused === null) return false;
  if (focused.matches('button')) return event.key === 'Enter' || event.key === ' ';
  return focused.matches('a[href]') && event.key === 'Enter';
}

function OnKeyDown(event) {
  if (viewer.open) {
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
  if (!running || IsForTheFocusedControl(event)) return;
  const key = ProgramKeyOf(event);
  if (key === null) return;
  event.preventDefault();
  if (key === Break) {
    run.RequestBreak();
    return;
  }
  tones.Start();
  run.DeliverKey(key);
  // A key the panel passed on: the keys after it go to the program as well.
  if (pagePanel.contains(document.activeElement)) grid.focus();
}

document.addEventListener('keydown', OnKeyDown);

// A paste (Ctrl+V, Shift+Insert, the menu) is typed into the program.  The phone's
// field takes its own.
document.addEventListener('paste', (event) => {
  if (!running || viewer.open || event.target === typing) return;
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
for (const button of document.querySelectorAll('[data-klavesa]')) {
  // The field keeps the focus, and the phone its keyboard.
  button.addEventListener('mousedown', (event) => event.preventDefault());
  button.addEventListener('click', () => {
    if (!running) return;
    tones.Start();
    FlushTyping();
    if (button.dataset.klavesa === 'Ukoncit') run.RequestBreak();
    else run.DeliverKey(ButtonKeys[button.dataset.klavesa]);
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

// --- The page of results -----------------------------------------------------------

// "Generovany kombinace REZISTORU 12000.0 Ohmu": what the page is of.
function PageSubject(bytes) {
  const text = new TextDecoder('latin1').decode(bytes.subarray(0, 400));
  const found = /<h3>Generovany kombinace (REZISTORU|KONDENZATORU) (\S+) /.exec(text);
  if (found === null) return '';
  return found[1] === 'REZISTORU' ? `odpor ${found[2]}\u00a0Ω` : `kapacita ${found[2]}\u00a0µF`;
}

const picture = new Picture('zapojeni.bmp');

function ShowOffered(offered, passes) {
  picture.GiveTo(pictureLink);
  saveLink.href = offered.Url;
  saveLink.download = PageName;
  pageDescription.textContent = `Průchod ${passes}: ${PageSubject(offered.Bytes)}. Program zapsal ` +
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
  pageNotice.hidden = offer.Offered === null || shown >= 0.9 * box.height;
}
new IntersectionObserver(ShowNoticeIfUnseen, { threshold: [0, 0.5, 0.9, 1] }).observe(pagePanel);
window.addEventListener('resize', ShowNoticeIfUnseen);
pageNotice.addEventListener('click', (event) => {
  event.preventDefault();
  pagePanel.scrollIntoView({ block: 'nearest' });
});

// The opened page is shown in a frame of the site, so that its picture is found beside
// index.html; it holds only ASCII and code page 852's Latin-2 letters.  The frame fits
// the picture (and on a phone puts it below the table); the bytes stay as written.
const ViewerStyle = '<meta name="viewport" content="width=device-width, initial-scale=1">' +
  '<style>img { max-width: calc(100vw - 20px); height: auto; }' +
  '@media (max-width: 700px) { td[bgcolor], td[bgcolor] + td { display: block; } }</style>';

// It is a modal dialog: the site behind it is inert, Tab stays within it, and Esc or its
// button closes it, which gives the focus back to the grid.
// Where the service worker serves the site, the opened page is a file of its store
// (ViewedPage), so that the frame's document, and the picture it asks for, are served
// by the worker too: a frame of srcdoc may be left outside it (Firefox), which offline
// leaves it without its picture.  Elsewhere the frame is of srcdoc.
const ViewedPage = 'hodnoty-prohlizec.html';
const ViewedStore = 'kombinace-prohlizec';
function ShowInViewer(text) {
  const Srcdoc = () => { viewerFrame.srcdoc = text; };
  if (!('serviceWorker' in navigator) || navigator.serviceWorker.controller === null || typeof caches === 'undefined') {
    Srcdoc();
    return;
  }
  caches.open(ViewedStore)
    .then((store) => store.put(ViewedPage, new Response(text, { headers: { 'Content-Type': 'text/html; charset=utf-8' } })))
    .then(() => {
      if (!viewer.open) return;
      viewerFrame.removeAttribute('srcdoc');
      viewerFrame.src = `${ViewedPage}?${Date.now()}`;
    }, Srcdoc);
}

openButton.addEventListener('click', () => {
  if (offer.Offered === null) return;
  ShowInViewer(ViewerStyle + new TextDecoder('windows-1250').decode(offer.Offered.Bytes));
  viewer.showModal();
  closeViewerButton.focus();
});
// The opened page's rows, each section's by the size of their deviation or in the
// program's order, as the button says (ordering.js); the button keeps its state from
// one opened page to the next.
const orderButton = document.getElementById('seradit');
let rowOrder = null;
orderButton.addEventListener('click', () => {
  const byDeviation = orderButton.getAttribute('aria-pressed') !== 'true';
  orderButton.setAttribute('aria-pressed', String(byDeviation));
  if (rowOrder !== null) rowOrder.Set(byDeviation);
});
viewerFrame.addEventListener('load', () => {
  if (!viewer.open) return;
  rowOrder = new RowOrder(viewerFrame.contentDocument);
  if (orderButton.getAttribute('aria-pressed') === 'true') rowOrder.Set(true);
  viewerFrame.contentWindow.focus();
  const opened = viewerFrame.contentDocument;
  opened.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      CloseViewer();
    } else if (event.key === 'Tab' && !event.shiftKey && opened.activeElement === LastStop(opened)) {
      event.preventDefault();
      closeViewerButton.focus();
    }
  });
});
// Tab from the opened page's last control comes round to the Close button, and
// Shift+Tab from the button to that control: the focus stays within the dialog, which
// the browser would let go on to its own controls.
const TabStops = 'a[href], area[href], button, input, select, textarea, [tabindex]:not([tabindex="-1"])';
function LastStop(opened) {
  const stops = opened.querySelectorAll(TabStops);
  return stops.length > 0 ? stops[stops.length - 1] : opened.body;
}
closeViewerButton.addEventListener('keydown', (event) => {
  if (event.key !== 'Tab' || !event.shiftKey || viewerFrame.contentDocument === null) return;
  event.preventDefault();
  viewerFrame.contentWindow.focus();
  LastStop(viewerFrame.contentDocument).focus();
});
// The grid has the focus again as the viewer closes, not only at its close event, which
// comes in a later task: till then the browser gives the focus back to the Open button,
// where a key pressed at once (Enter) would open the page again.
function CloseViewer() {
  if (!viewer.open) return;
  viewer.close();
  grid.focus();
}
viewer.addEventListener('close', () => {
  rowOrder = null;
  viewerFrame.removeAttribute('srcdoc');
  viewerFrame.src = 'about:blank';
  grid.focus();
});
closeViewerButton.addEventListener('click', CloseViewer);
// A click on a link leaves the focus with the grid, and a link activated from the
// keyboard gives it back: the keys go straight to the program.
for (const link of [saveLink, pictureLink]) {
  link.addEventListener('mousedown', (event) => event.preventDefault());
  link.addEventListener('click', () => grid.focus());
}

// --- The program --------------------------------------------------------------------

async function Start() {
  ending.hidden = true;
  outputText.hidden = true;
  run.Reset();
  exitCode = null;
  running = true;
  document.body.dataset.stav = 'bezi';
  statusLine.textContent = 'Program běží.';
  grid.focus();
  // The start screen's signal comes at once: the audio must be running by then.
  await tones.Start();
  let message;
  try {
    if (programModule === null)
      programModule = await WebAssembly.compileStreaming(fetch('kombinace.wasm'));
    exitCode = await run.Run(programModule);
    message = `Program skončil s návratovým kódem ${exitCode}.`;
  } catch (error) {
    exitCode = -1;
    message = `Program skončil chybou: ${error.message}`;
    console.error(error);
  }
  running = false;
  tones.StopTone();
  screen.Draw();
  offer.OfferWaiting();
  statusLine.textContent = message;
  endingText.textContent = message;
  ShowUnfinishedPage();
  outputText.textContent = run.Output;
  outputText.hidden = run.Output === '';
  ending.hidden = false;
  document.body.dataset.stav = 'skoncil';
  restartButton.focus();
}

restartButton.addEventListener('click', () => { Start(); });

// A page the program was still writing when it ended (Ctrl-C, a run-time error) is
// not offered; the panel keeps the last whole one.
function ShowUnfinishedPage() {
  const bytes = offer.Unfinished();
  endingPage.hidden = bytes === null;
  if (bytes === null) return;
  endingPage.textContent = `Program skončil dřív, než dopsal stránku hodnoty.html ` +
    `(zůstala nedokončená, ${bytes.length} bajtů), proto se nenabízí. ` +
    (offer.Offered === null ? 'Žádná celá stránka s výsledky zatím není.'
      : 'Nabízí se stránka posledního dokončeného průchodu.');
}

// The program and its audio start by the start button or a key: a browser lets a site
// sound only after the user did something in it.
function StartFirst() {
  if (document.body.dataset.stav !== 'pripraveno') return;
  tones.Start();
  Start();
}
startButton.addEventListener('click', StartFirst);

async function Prepare() {
  try {
    programModule = await WebAssembly.compileStreaming(fetch('kombinace.wasm'));
  } catch (error) {
    statusLine.textContent = `Program se nepodařilo načíst: ${error.message}`;
    console.error(error);
    return;
  }
  await Rehearse(programModule, folder);
  document.body.dataset.stav = 'pripraveno';
  startButton.disabled = false;
  startButton.focus();
  statusLine.textContent = 'Program je připraven: spusťte ho tlačítkem nebo libovolnou klávesou.';
}

const Latin1 = (bytes) => new TextDecoder('latin1').decode(bytes);

// For the tests and anyone curious: the screen as text, and how the run stands.
window.kombinace = {
  ScreenRows: () => screen.Rows(),
  Waiting: () => run.Waiting(),
  ExitCode: () => exitCode,
  Passes: () => offer.Passes,
  PageBytes: () => Array.from(folder.Bytes(PageName) || []),
  ToneHertz: () => tones.Hertz,
  Audio: () => ({ State: tones.State(), Tones: tones.Sounded.slice() }),
  // The same as text, one character a byte: quicker to hand over for a large page.
  PageLatin1: () => Latin1(folder.Bytes(PageName) || new Uint8Array(0)),
  OfferedLatin1: () => (offer.Offered === null ? null : Latin1(offer.Offered.Bytes)),
  WaitedMilliseconds: () => run.WaitedMilliseconds,
  SleptMilliseconds: () => run.SleptMilliseconds,
  ProgramMilliseconds: () => run.ProgramMilliseconds,
  Output: () => run.Output,
  Files: () => [...folder.Files.keys()],
};

// After the first visit the site works without the network (sw.js keeps its files).
if ('serviceWorker' in navigator && location.protocol !== 'file:')
  navigator.serviceWorker.register('sw.js').catch((error) => console.error(error));

Prepare();
