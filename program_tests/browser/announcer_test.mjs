// What a screen reader is told of the program's screen (site/announcer.js): the texts
// as they appear, in screen order, a typed character's echo, and no progress figures.
// A small console below writes as the program's does, handing over a frame after each
// operation, and rests where the program gives the browser its turn (its key wait and
// its tones' waits).
//
//   node --test program_tests/browser/announcer_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Announcer, SpaceWord } from '../../site/announcer.js';
import { Columns, Rows } from '../../site/screen.js';

class Console {
  constructor() {
    this.Announcer = new Announcer();
    this.Characters = new Uint16Array(Columns * Rows).fill(32);
    this.Column = 1;
    this.Row = 1;
  }

  Frame() {
    this.Announcer.Follow(this.Column, this.Row);
    return this;
  }

  Clear() {
    this.Characters.fill(32);
    return this.Move(1, 1);
  }

  Move(column, row) {
    this.Column = column;
    this.Row = row;
    return this.Frame();
  }

  Write(text) {
    for (const character of text) {
      this.Characters[(this.Row - 1) * Columns + this.Column - 1] = character.charCodeAt(0);
      if (this.Column === Columns) {
        this.Column = 1;
        this.Row += 1;
      } else {
        this.Column += 1;
      }
    }
    return this.Frame();
  }

  Line(text = '') {
    this.Write(text);
    return this.Move(1, this.Row + 1);
  }

  // The line editor's Backspace, one frame: the character before the cursor blanked.
  Backspace() {
    this.Column -= 1;
    this.Characters[(this.Row - 1) * Columns + this.Column - 1] = 32;
    return this.Frame();
  }

  // The screen at rest; afterKey: the program read a key since the last rest.
  Rest(afterKey = false) {
    return this.Announcer.Settle(this.Characters, this.Column, this.Row, afterKey);
  }
}

const Prompt = 'Hodnota a jednotka: ';
const Help = ['ve tvaru např. 12 kOhm, 1.0100n, 0.55, 0.15 J', 'jednotky: p,n,u,m pro C, cokoliv jiného,k,M pro R',
  'program sám rozpozná C nebo R'];
const Refusal = 'Chybně zadaná hodnota, opakujte zadání';

// The entry's screen, at its key wait.
function Entry(screen) {
  screen.Clear().Line(Prompt);
  for (const line of Help) screen.Line(line);
  return screen.Move(30, 1);
}

// What the line editor echoes of each key, then Enter; each key read at a rest.
function TypeKeys(screen, text) {
  const said = [];
  for (const character of text) {
    screen.Write(character);
    said.push(...screen.Rest(true));
  }
  return said;
}

// The refusal of the entry: the message on row 5, the entry blanked, the cursor back.
function Refuse(screen) {
  screen.Move(1, screen.Row + 1);
  screen.Move(1, 5).Line(Refusal);
  screen.Move(30, 1).Write(' '.repeat(20));
  return screen.Move(30, 1);
}

test('the start screen and the entry: each text once, in screen order', () => {
  const screen = new Console();
  screen.Clear().Write(' Lomary ').Write(' a ').Write(' Zorbiky ').Line(' verze 2.2');
  for (const line of ['   tvořeno v prosinci 2009   ', '   zkompilováno 25.12.2009   ', '    made by Zbrindl          '])
    screen.Line(line);
  // The signal's three tones, the screen at rest at each.
  assert.deepEqual(screen.Rest(), [' Lomary  a  Zorbiky  verze 2.2'.trim(), 'tvořeno v prosinci 2009',
    'zkompilováno 25.12.2009', 'made by Zbrindl']);
  assert.deepEqual(screen.Rest(), []);
  assert.deepEqual(screen.Rest(), []);
  screen.Line().Line(' stiskni libovlnou klávesu    ');
  assert.deepEqual(screen.Rest(), ['stiskni libovlnou klávesu']);
  Entry(screen);
  assert.deepEqual(screen.Rest(true), [Prompt.trim(), ...Help]);
});

test('typed characters are echoed, a space as a word, and Backspace says what it took', () => {
  const screen = Entry(new Console());
  screen.Rest();
  assert.deepEqual(TypeKeys(screen, '12 k'), ['1', '2', SpaceWord, 'k']);
  screen.Backspace();
  assert.deepEqual(screen.Rest(true), ['k']);
  screen.Backspace();
  assert.deepEqual(screen.Rest(true), [SpaceWord]);
  // Ctrl-F puts back the rest of the previous line at once.
  screen.Write(' kOhm');
  assert.deepEqual(screen.Rest(true), [' kOhm']);
  // Esc clears the line, one frame: the row is read as it now stands.
  screen.Characters.fill(32, 29, 36);
  screen.Move(30, 1);
  assert.deepEqual(screen.Rest(true), [Prompt.trim()]);
  // Ctrl-C in the entry: "^C" and a line end, in one frame.
  screen.Write('7');
  screen.Rest(true);
  screen.Characters.set([...'^C'].map((c) => c.charCodeAt(0)), 30);
  screen.Move(1, 2);
  assert.deepEqual(screen.Rest(true), ['^C']);
});

test('an echo that reaches the next row, where the line wraps, is still the one key', () => {
  const screen = Entry(new Console());
  screen.Rest();
  TypeKeys(screen, 'x'.repeat(50));
  assert.deepEqual(TypeKeys(screen, 'yz'), ['y', 'z']);
  assert.equal(screen.Row, 2);
});

test('a refusal: the entry blanked and the message, again at a second refusal', () => {
  const screen = Entry(new Console());
  screen.Rest();
  assert.deepEqual(TypeKeys(screen, '0'), ['0']);
  Refuse(screen);
  assert.deepEqual(screen.Rest(true), [Prompt.trim(), Refusal]);
  // The same message over the same row: written, so told again.
  TypeKeys(screen, 'abc');
  Refuse(screen);
  assert.deepEqual(screen.Rest(true), [Prompt.trim(), Refusal]);
});

test('a pass: the summary, the closing count and the report\'s messages, no progress figure', () => {
  const screen = Entry(new Console());
  screen.Rest();
  TypeKeys(screen, '12 kOhm');
  // Enter, the summary, the generator's header and its progress, rewritten in place.
  screen.Move(1, 2);
  const summary = ['Generují se kombinace REZISTORů:', '  povolená odchylka:+- 0.5000 %',
    '  tedy od 11991.51 do 12008.49 Ohmů', '  rozsah hodnot od 10 na 3 do 10 na 5 Ohmů'];
  for (const line of summary) screen.Write(line).Write(' '.repeat(20)).Line();
  screen.Line().Line('Probíhá generování všech možných kombinací');
  for (let part = 0; part < 12; ++part)
    screen.Write(String(Math.round(part * 100 / 12)).padStart(2) + ' %').Move(1, 8);
  screen.Move(1, 7).Write('Generování dokončeno, vygenerováno ').Write('48').Line(' kombinací');
  // Its tone: the header, written over before the screen came to rest, is not told.
  assert.deepEqual(screen.Rest(true), [...summary.map((line) => line.trim()),
    'Generování dokončeno, vygenerováno 48 kombinací']);
  screen.Line('Probíhá filtrace a třídění nalezených výsledků');
  for (const figure of [' 0', '20', '40', '60', '80', '100']) screen.Write(`${figure} %`).Move(1, 9);
  assert.deepEqual(screen.Rest(), ['Probíhá filtrace a třídění nalezených výsledků']);
  screen.Move(1, 8).Write('Hodnoty uspořádány a přefiltrovány').Write(' '.repeat(20)).Line();
  screen.Write(' '.repeat(5)).Line().Line('stiskem K program ukončíte');
  assert.deepEqual(screen.Rest(), ['Hodnoty uspořádány a přefiltrovány', 'stiskem K program ukončíte']);
  // Nothing new at the next rest.
  assert.deepEqual(screen.Rest(), []);
});

test('output after a key is told as rows, not as the key\'s echo', () => {
  const screen = Entry(new Console());
  screen.Rest();
  screen.Move(1, 9).Line('Nenalezena žadná kombinace, změnte zadání');
  assert.deepEqual(screen.Rest(true), ['Nenalezena žadná kombinace, změnte zadání']);
  // Output that runs on from the cursor over more rows than an echo reaches.
  screen.Line('první').Line('druhá');
  assert.deepEqual(screen.Rest(true), ['první', 'druhá']);
});
