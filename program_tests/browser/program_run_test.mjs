// The program's run on the site (site/program_run.js) against a clock of the test's own:
// the site's clock moves only while the site waits, and each frame the program hands
// over costs it some milliseconds of its work.  During a tone's wait the program runs
// on, and what it shows and sounds after the wait comes at the wait's end, never
// before: a tone lasts its wait to the millisecond, the next one follows without the
// program's work in between where that work fits in the wait, and no frame is drawn,
// and no key taken, before its time.
//
//   KOMBINACE_SITE=build-browser/site node --test program_tests/browser/program_run_test.mjs
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { test } from 'node:test';

// The site's pages are offered after a paint; a hidden document paints none, and its
// tasks run at once.
globalThis.document = { hidden: true, addEventListener() {}, removeEventListener() {} };
const { PageOffer, ProgramRun } = await import('../../site/program_run.js');
const { MemoryFolder } = await import('../../site/wasi.js');

const site = process.env.KOMBINACE_SITE;
const Columns = 80;
const Rows = 25;
const Space = [0, 57, 32];
const Enter = [13, 28, 13];
const EndKey = [75, 37, 'k'.charCodeAt(0)];
const Typed = (text) => [...text].map((c) => [0, 0, c.charCodeAt(0)]);
const SearchDone = 'vygenerováno';
const ReportDone = 'Hodnoty uspořádány a přefiltrovány';
const ClosingPrompt = 'stiskem K program ukončíte';

class TestClock {
  constructor() {
    this.Time = 0;
  }

  Now() {
    return this.Time;
  }

  SleepUntil(end) {
    return new Promise((resolve) => setImmediate(() => {
      this.Time = Math.max(this.Time, end);
      resolve();
    }));
  }
}

// Each frame handed over costs the program cost ms; each frame drawn is kept with its
// time, and each frame handed over while it was not to be drawn yet is counted.
class TestScreen {
  constructor(clock, cost) {
    this.Clock = clock;
    this.Cost = cost;
    this.Source = null;
    this.Cursor = { Column: 1, Row: 1 };
    this.Drawn = [];
    this.Held = 0;
  }

  Show(memory, pointer, column, row, draw = true) {
    this.Clock.Time += this.Cost;
    this.Source = { Memory: memory, Pointer: pointer };
    this.Cursor = { Column: column, Row: row };
    if (draw) this.ScheduleDraw();
    else this.Held += 1;
  }

  Characters() {
    const frame = new Uint16Array(this.Source.Memory.buffer, this.Source.Pointer, 2 * Rows * Columns);
    return Uint16Array.from({ length: Rows * Columns }, (_, i) => frame[2 * i]);
  }

  Text() {
    return String.fromCharCode(...this.Characters());
  }

  ScheduleDraw() {
    this.Draw();
  }

  Draw() {
    if (this.Source !== null) this.Drawn.push({ At: this.Clock.Now(), Text: this.Text() });
  }

  // The text of the last frame drawn at time.
  LastDrawnAt(time) {
    const frames = this.Drawn.filter((f) => f.At === time);
    assert.ok(frames.length > 0, `no frame drawn at ${time}`);
    return frames[frames.length - 1].Text;
  }

  // The time of the first frame drawn from after that shows text.
  FirstShowing(text, after = -Infinity) {
    const frame = this.Drawn.find((f) => f.At >= after && f.Text.includes(text));
    assert.ok(frame !== undefined, `no frame from ${after} shows "${text}"`);
    return frame.At;
  }
}

class TestTones {
  constructor(clock) {
    this.Clock = clock;
    this.Given = [];  // [pitch or 0, time it is due]
  }

  StartTone(hertz, at) {
    assert.equal(typeof at, 'number');
    this.Given.push([hertz, Math.max(at, this.Clock.Now())]);
  }

  StopTone(at) {
    assert.equal(typeof at, 'number');
    this.Given.push([0, Math.max(at, this.Clock.Now())]);
  }
}

// The whole run with all keys typed ahead: the start screen, the entries, K.
async function RunWithKeysTypedAhead(entries, cost) {
  const clock = new TestClock();
  const screen = new TestScreen(clock, cost);
  const tones = new TestTones(clock);
  const folder = new MemoryFolder();
  const speech = { Announcer: { Follow() {}, Settle: () => [] }, Region: { Say() {} } };
  const run = new ProgramRun({ folder, screen, speech, tones, offer: new PageOffer(folder, () => {}), clock });
  run.Reset();
  const keys = [Space];
  for (const entry of entries) keys.push(...Typed(entry), Enter, Space);
  keys[keys.length - 1] = EndKey;
  keys.forEach((key) => run.DeliverKey([...key, 0, 0]));
  const module = await WebAssembly.compile(fs.readFileSync(path.join(site, 'kombinace.wasm')));
  assert.equal(await run.Run(module), 0);
  return { screen, tones };
}

test('the start screen signal: three pitches of 100 ms each, one after the other', { skip: !site }, async () => {
  const { tones } = await RunWithKeysTypedAhead(['12 kOhm'], 0.5);
  const [start] = tones.Given[0].slice(1);
  assert.deepEqual(tones.Given.slice(0, 4), [[440, start], [600, start + 100], [800, start + 200], [0, start + 300]]);
});

// Where the report's work fits in the beep that ends the search, the report's beep
// follows at once; where it does not, it comes when the work is done.  Either way each
// beep lasts 100 ms and no frame shows before its beep.
const PassCases = [
  { Name: 'the report within the beep', Cost: 0.25, Fits: true },
  { Name: 'the report longer than the beep', Cost: 25, Fits: false },
];
for (const c of PassCases) {
  test(`a pass of the largest entry, ${c.Name}`, { skip: !site }, async () => {
    const { screen, tones } = await RunWithKeysTypedAhead(['0.1000000000u', '12 kOhm'], c.Cost);
    const pass = tones.Given.slice(4, 8);
    assert.deepEqual(pass.map(([hertz]) => hertz), [1000, 0, 800, 0]);
    const [[, searchBeep], [, searchBeepEnd], [, reportBeep], [, reportBeepEnd]] = pass;
    assert.equal(searchBeepEnd - searchBeep, 100);
    assert.equal(reportBeepEnd - reportBeep, 100);
    assert.ok(screen.LastDrawnAt(searchBeep).includes(SearchDone));
    if (c.Fits) assert.equal(reportBeep, searchBeepEnd);
    else assert.ok(reportBeep > searchBeepEnd, `the report's beep at ${reportBeep}, the search's ended at ${searchBeepEnd}`);
    // Nothing the report shows is drawn while the search's beep sounds; its message
    // comes after its own beep, with the closing prompt.
    assert.deepEqual(screen.Drawn.filter((f) => f.At > searchBeep && f.At < searchBeepEnd), []);
    const Shown = c.Fits ? assert.equal : (at, due) => assert.ok(at >= due, `drawn at ${at}, due at ${due}`);
    Shown(screen.FirstShowing(ReportDone), reportBeepEnd);
    Shown(screen.FirstShowing(ClosingPrompt), reportBeepEnd);
    // The space typed ahead for the closing prompt is taken only once the prompt is due.
    const prompt = screen.Drawn.findIndex((frame) => frame.Text.includes(ClosingPrompt));
    const next = screen.Drawn.slice(prompt).find((frame) => !frame.Text.includes(ClosingPrompt));
    assert.ok(next !== undefined && next.At >= reportBeepEnd);
    assert.ok(screen.Drawn.every((frame, i) => i === 0 || frame.At >= screen.Drawn[i - 1].At));
    if (c.Fits) assert.ok(screen.Held > 0, 'no frame was handed over during a beep');
  });
}
