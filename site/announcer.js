// What a screen reader hears of the program's screen: the texts as they appear, in
// screen order, the way a good terminal's screen-reader mode gives them.  A pure class
// of the frames the program hands over (their characters and cursor), so that a test
// gives it screens as strings.
//
// The program writes a text in several pieces ("vygenerováno ", the count, " kombinací"),
// and the screen is whole only where the program gives the browser its turn: at a key
// wait and at a tone's wait.  So Follow hears of every frame, and Settle, called at
// those moments, says what to announce since the last:
//   - a typed character (or text put back into the line) the line editor echoed: that
//     text alone, a space as the word "mezera"; one deleted by Backspace: the character;
//   - otherwise each row that changed or was written over since, top to bottom, its
//     text without the blanks around it; empty rows and progress figures ("42 %",
//     rewritten some 150 times a pass; the closing message gives the count) are left
//     out.
// A row written over with the same text (a second refusal) is announced again: the
// cursor running along a row from one frame to the next marks it as written.
//
// What a caller may rely on: Settle gives each text once, in the order of the rows,
// and only what the screen shows at that moment.  LiveRegion says the texts through
// one polite live region, each an element of its own (a screen reader announces each
// addition), and keeps the last MostTextsKept of them there.
import { Columns, Rows } from './screen.js';

const Cells = Columns * Rows;
const Blank = 32;
export const SpaceWord = 'mezera';
// A progress figure as the generator and the report write it: " 0 %" to "100 %".
const ProgressFigure = /^\d{1,3} %$/;
// The echo of one key stays within its row, or reaches the next where the line wraps.
const EchoRowsAtMost = 2;
// The line editor hands over one frame for each key it reads.
const EchoFrames = 1;

const Position = (column, row) => (row - 1) * Columns + (column - 1);
const RowOf = (position) => Math.floor(position / Columns);

export class Announcer {
  constructor() {
    this.Settled = new Uint16Array(Cells).fill(Blank);  // the screen as last announced
    this.SettledAt = 0;  // its cursor's position
    this.LastAt = 0;     // the cursor of the last frame followed
    this.Written = new Set();  // rows the cursor passed over since the last settle
    this.Frames = 0;           // frames since the last settle
  }

  // A frame with its cursor at column and row (from 1).  A text written moves the
  // cursor forward along its row, or on into the next where it wraps; a line end moves
  // it to the start of the next row, and moving the cursor writes nothing.
  Follow(column, row) {
    const at = Position(column, row);
    const from = this.LastAt;
    this.LastAt = at;
    this.Frames += 1;
    if (at <= from || column === 1) return;
    if (RowOf(at) === RowOf(from)) this.Written.add(RowOf(at));
    if (RowOf(at) === RowOf(from) + 1) this.Written.add(RowOf(from)).add(RowOf(at));
  }

  // The screen at rest: characters holds its code points, row by row; keyTaken whether
  // the program read a key since the last settle.  Returns the texts to announce.
  Settle(characters, column, row, keyTaken) {
    const at = Position(column, row);
    const changed = [];
    for (let i = 0; i < Cells; ++i) if (characters[i] !== this.Settled[i]) changed.push(i);
    const echo = keyTaken ? this.Echo(characters, changed, at) : null;
    const texts = echo !== null ? [echo] : this.ChangedRows(characters, changed);
    this.Settled.set(characters.subarray(0, Cells));
    this.SettledAt = at;
    this.LastAt = at;
    this.Written.clear();
    this.Frames = 0;
    return texts;
  }

  // The line editor's echo of a key, one frame: what it wrote from the cursor on, or
  // the one character Backspace took; null where the screen changed otherwise.
  Echo(characters, changed, at) {
    const from = this.SettledAt;
    if (this.Frames > EchoFrames) return null;
    if (at > from && RowOf(at - 1) - RowOf(from) < EchoRowsAtMost && changed.every((i) => i >= from && i < at))
      return Spoken(String.fromCharCode(...characters.subarray(from, at)));
    if (at === from - 1 && changed.every((i) => i === at)) return Spoken(String.fromCharCode(this.Settled[at]));
    return null;
  }

  ChangedRows(characters, changed) {
    const rows = new Set(this.Written);
    for (const i of changed) rows.add(RowOf(i));
    const texts = [];
    for (const r of [...rows].sort((a, b) => a - b)) {
      const text = String.fromCharCode(...characters.subarray(r * Columns, (r + 1) * Columns)).trim();
      if (text !== '' && !ProgressFigure.test(text)) texts.push(text);
    }
    return texts;
  }
}

// A text as it is announced: blanks alone are the word for a space, and blanks after
// a text (the rest of a row where Ctrl-C's "^C" ends it) are left out.
function Spoken(text) {
  return text.trim() === '' ? SpaceWord : text.trimEnd();
}

// Enough for a whole pass with a refusal or two, the start screen before it.
export const MostTextsKept = 64;

export class LiveRegion {
  constructor(element) {
    this.Element = element;
  }

  Say(texts) {
    for (const text of texts) {
      const said = document.createElement('div');
      said.textContent = text;
      this.Element.appendChild(said);
    }
    while (this.Element.childElementCount > MostTextsKept) this.Element.firstElementChild.remove();
  }
}
