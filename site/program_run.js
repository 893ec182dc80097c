// The program (kombinace.wasm) run on the site, and the page it writes offered.  The
// program calls the functions of its module "kombinace" (Imports below); its key wait
// and its waits return to the browser's event loop and come back later (asyncify.js).
// During a tone's wait it runs on, and what it shows and sounds meanwhile is held until
// the wait is over (ProgramRun.Wait).  Its working files live in the site's memory
// (wasi.js): after each pass, at the key wait after hodnoty.html was written whole,
// once the frame with the closing prompt is painted, PageOffer hands a copy of that
// page to the panel.
//
// What a caller may rely on: one ProgramRun runs the program any number of times, one
// run at a time; Reset readies it for the next run (keys delivered after it are the
// run's), Run resolves with the exit code (and rejects with what went wrong in the
// page).  The times add up over all runs.
import { Asyncify } from './asyncify.js';
import { MemoryFolder, ProgramExit, WasiImports } from './wasi.js';

export const PageName = 'hodnoty.html';
const KeyWords = 5;

// A task once the next frame is painted (a task posted from the frame's animation
// callbacks runs after its paint), or soon where the site is out of sight, where the
// engine paints no frames.  Such tasks run in the order they were asked for.
class AfterPaint {
  constructor() {
    this.Tasks = [];
  }

  Add(task) {
    this.Tasks.push(task);
    if (this.Tasks.length > 1) return;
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
      this.RunAll();
    };
    if (document.hidden) {
      Post();
      return;
    }
    document.addEventListener('visibilitychange', Post);
    requestAnimationFrame(Post);
  }

  RunAll() {
    for (const task of this.Tasks.splice(0)) task();
  }
}

// The pages of the passes, offered one by one: Offered is the last, { Bytes, Url },
// and Passes counts them.  Show(offered, passes) lays the panel out for a new one.
export class PageOffer {
  constructor(folder, show) {
    this.Folder = folder;
    this.Show = show;
    this.Written = false;  // hodnoty.html changed since the program's last key wait
    this.Passes = 0;
    this.Offered = null;
    this.Waiting = new AfterPaint();
  }

  // At a key wait the report stage is not running, so a page written since the last
  // one is whole; the start only empties the file, which leaves the page offered as it
  // is.  Its bytes are kept as they are now (the folder copies them, if ever, when the
  // file changes next: the next key may start a pass that empties it); the rest waits
  // until the frame with the closing prompt is painted, so that the user sees the
  // prompt first.
  TakeWritten() {
    if (!this.Written) return;
    this.Written = false;
    const bytes = this.Folder.Bytes(PageName);
    if (bytes === undefined || bytes.length === 0) return;
    const copy = this.Folder.Keep(PageName);
    this.Waiting.Add(() => this.Offer(copy));
  }

  // The pages still waiting for a frame, offered now (the program has ended).
  OfferWaiting() {
    this.Waiting.RunAll();
  }

  Offer(copy) {
    this.Passes += 1;
    if (this.Offered !== null) URL.revokeObjectURL(this.Offered.Url);
    this.Offered = { Bytes: copy, Url: URL.createObjectURL(new Blob([copy], { type: 'text/html' })) };
    this.Show(this.Offered, this.Passes);
  }

  // The bytes of a page the program was still writing when it ended (Ctrl-C, a
  // run-time error), or null.
  Unfinished() {
    const bytes = this.Folder.Bytes(PageName);
    return this.Written && bytes !== undefined && bytes.length > 0 ? bytes : null;
  }
}

// A timer fires late, by what the engine adds to it and by its load: the timer ends a
// few milliseconds early, and the rest is waited out by messages, each a task of its
// own, so that the site goes on meanwhile.  A time that has passed resolves at once.
const TimerSlackMilliseconds = 4;
function SleepUntil(end) {
  if (end <= performance.now()) return Promise.resolve();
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

// The site's clock, in milliseconds: a test gives a clock of its own.
const SiteClock = { Now: () => performance.now(), SleepUntil };

export class ProgramRun {
  // The program's files in folder, its frames shown by screen and told by speech (an
  // Announcer and the LiveRegion it says its texts through), its sounds by tones, its
  // pages offered by offer; its waits kept by clock.
  constructor({ folder, screen, speech, tones, offer, clock = SiteClock }) {
    this.Clock = clock;
    this.Folder = folder;
    this.Screen = screen;
    this.Speech = speech;
    this.KeyTaken = false;  // the program read a key since the screen was last at rest
    this.Tones = tones;
    this.Offer = offer;
    this.Keys = [];         // [virtual key, scan code, character, alt, ctrl] per press
    this.KeyWaiter = null;  // the program's key wait, when it waits
    this.BreakRequested = false;
    // What the program writes to its standard output and error (a run-time error's
    // line, say), shown when it has ended, as a terminal shows it below the screen.
    this.Output = '';
    this.WaitedMilliseconds = 0;  // how long the program has asked to wait, in all
    // and how long its waits took, each to the time the next was due
    this.SleptMilliseconds = 0;
    this.WaitFrom = null;         // when the last wait began, until the next is due
    // The time of the site's clock at which what the program shows and sounds is due:
    // later than now while it runs on during a tone's wait (see Wait).
    this.DueAt = 0;
    this.Painted = new AfterPaint();
    // How long the program has run, its calls of the site within it: from its start,
    // or from the end of a wait, to its next wait.
    this.ProgramMilliseconds = 0;
    this.RunningSince = 0;
  }

  Waiting() {
    return this.KeyWaiter !== null;
  }

  DeliverKey(key) {
    this.Keys.push(key);
    this.Wake();
  }

  RequestBreak() {
    this.BreakRequested = true;
    this.Wake();
  }

  Wake() {
    if (this.KeyWaiter === null) return;
    const waiter = this.KeyWaiter;
    this.KeyWaiter = null;
    waiter();
  }

  // A wait of the program's that returns to the site, left out of its running time.
  WhileTheSiteWaits(start) {
    return (...values) => {
      this.ProgramMilliseconds += this.Clock.Now() - this.RunningSince;
      return start(...values).then((value) => {
        this.RunningSince = this.Clock.Now();
        return value;
      });
    };
  }

  Ahead() {
    return this.DueAt > this.Clock.Now();
  }

  // The program's output up to now is due: its screen is at rest, drawn at the next
  // frame or at once, and told.
  ReachDue(drawAtOnce) {
    if (this.WaitFrom !== null) this.SleptMilliseconds += this.Clock.Now() - this.WaitFrom;
    this.WaitFrom = null;
    if (drawAtOnce) this.Screen.Draw();
    else this.Screen.ScheduleDraw();
    this.Tell();
  }

  // The next key into the program's event, 1; 0 once a break is requested.  What the
  // program showed before the wait is due first; the screen is at rest for this wait
  // before the key is taken (even where a key typed ahead is there at once), so
  // KeyTaken then says what follows the key.
  NextKey(memory, eventPointer) {
    return this.Clock.SleepUntil(this.DueAt).then(() => {
      this.ReachDue(false);
      return this.TakeKey(memory, eventPointer);
    });
  }

  TakeKey(memory, eventPointer) {
    this.Offer.TakeWritten();
    const taken = new Promise((resolve) => {
      const Take = () => {
        if (this.BreakRequested) {
          resolve(0);
        } else if (this.Keys.length === 0) {
          this.KeyWaiter = Take;
        } else {
          new Int32Array(memory().buffer, eventPointer, KeyWords).set(this.Keys.shift());
          resolve(1);
        }
      };
      Take();
    });
    return taken.then((got) => {
      if (got === 1) this.KeyTaken = true;
      return got;
    });
  }

  // A tone's wait: the program reads no key and writes nothing meanwhile, so it runs on
  // at once, ahead of the site's clock, while the tone sounds.  Its screen as the wait
  // begins is drawn and painted first (the frame's cells in the program's memory are
  // overwritten by what it writes next), and what it shows and sounds after the wait
  // is held until the wait's time is up: its frames are drawn and told at its next
  // wait, its tones given to the audio for that time (tones.js), its pages offered
  // and keys read at its next key wait, once that wait's time has come.  So the site
  // shows and sounds what it did when it slept through each wait, at the same times,
  // and only the program's own work after a wait, done during the tone, is no longer
  // added to the pass.  It runs ahead by one wait at most: each wait first waits for
  // the one before to be due.
  Wait(milliseconds) {
    this.WaitedMilliseconds += milliseconds;
    const due = Math.max(this.DueAt, this.Clock.Now());
    return this.Clock.SleepUntil(due).then(() => {
      this.ReachDue(true);
      this.WaitFrom = due;
      this.DueAt = due + milliseconds;
      return new Promise((resolve) => this.Painted.Add(() => resolve(0)));
    });
  }

  Imports(program, memory) {
    return {
      console_present: (area) => {
        program.KeepUnwindArea(area);
        return 1;
      },
      show_screen: (cells, column, row) => {
        this.Screen.Show(memory(), cells, column, row, !this.Ahead());
        this.Speech.Announcer.Follow(column, row);
      },
      next_key: program.Waiting(this.WhileTheSiteWaits((eventPointer) => this.NextKey(memory, eventPointer))),
      break_requested: () => (this.BreakRequested ? 1 : 0),
      start_tone: (hertz) => this.Tones.StartTone(hertz, this.DueAt),
      wait: program.Waiting(this.WhileTheSiteWaits((milliseconds) => this.Wait(milliseconds))),
      stop_tone: () => this.Tones.StopTone(this.DueAt),
      close_console: () => {},
    };
  }

  // No keys, no break, no output, no page written: as a run starts.
  Reset() {
    this.Keys.length = 0;
    this.BreakRequested = false;
    this.Output = '';
    this.Offer.Written = false;
    this.KeyTaken = false;
    this.WaitFrom = null;
    this.DueAt = 0;
  }

  // The program's run from its start to its exit code.
  async Run(module) {
    let instance = null;
    const memory = () => instance.exports.memory;
    const program = new Asyncify();
    const wasi = WasiImports({
      args: ['kombinace'],
      folder: this.Folder,
      output: (descriptor, bytes) => { this.Output += new TextDecoder().decode(bytes); },
      written: (name) => { if (name === PageName) this.Offer.Written = true; },
      memory,
    });
    instance = await WebAssembly.instantiate(module,
      { wasi_snapshot_preview1: wasi, kombinace: this.Imports(program, memory) });
    this.RunningSince = this.Clock.Now();
    try {
      await program.Run(instance);
    } catch (error) {
      if (error instanceof ProgramExit) return error.Code;
      throw error;
    } finally {
      // What it showed and sounded last is due before its end is shown.
      this.ProgramMilliseconds += this.Clock.Now() - this.RunningSince;
      await this.Clock.SleepUntil(this.DueAt);
      this.Tell();
    }
    return 0;
  }

  Tell() {
    const { Column, Row } = this.Screen.Cursor;
    const texts = this.Speech.Announcer.Settle(this.Screen.Characters(), Column, Row, this.KeyTaken);
    this.KeyTaken = false;
    this.Speech.Region.Say(texts);
  }
}

// The engines run the program's code first as they compiled it quickly, and compile a
// function again, better, once it has run a while; a function that is running keeps
// its code, so the first pass's search would run its long loops in the quick code.
// One pass unseen (any key, the largest entry, K) on folders of its own, with no
// screen, tones or waits, before the program is offered, leaves the better code for
// the user's first pass: a small entry's pass runs the report's loops too briefly for
// the engine to compile them again.  It is only for speed: whatever goes wrong in it is
// let be.
const RehearsalKeys = [[0, 57, 32], ...[...'0.1000000000u'].map((c) => [0, 0, c.charCodeAt(0)]), [13, 28, 13]];
const EndKey = [75, 37, 'k'.charCodeAt(0)];

// The rehearsal's keys and waits each come in a task of their own, so that the site
// that loads stays free for what the user does (and no one long task holds it up).
const NextTask = () => new Promise((resolve) => {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    channel.port1.close();
    resolve();
  };
  channel.port2.postMessage(0);
});

function RehearsalImports(program, memory) {
  const keys = RehearsalKeys.slice();
  return {
    console_present: (area) => {
      program.KeepUnwindArea(area);
      return 1;
    },
    show_screen: () => {},
    next_key: program.Waiting((eventPointer) => {
      const key = keys.shift() || EndKey;
      return NextTask().then(() => {
        new Int32Array(memory().buffer, eventPointer, KeyWords).set([...key, 0, 0]);
        return 1;
      });
    }),
    break_requested: () => 0,
    start_tone: () => {},
    wait: program.Waiting(() => NextTask().then(() => 0)),
    stop_tone: () => {},
    close_console: () => {},
  };
}

// Its files' buffers are then the folder's for the user's files: the user's first pass
// writes into memory the engine has already given, at the sizes it needs.
export async function Rehearse(module, folder) {
  let instance = null;
  const memory = () => instance.exports.memory;
  const program = new Asyncify();
  const rehearsed = new MemoryFolder();
  const wasi = WasiImports({ args: ['kombinace'], folder: rehearsed, output: () => {}, written: () => {}, memory });
  try {
    instance = await WebAssembly.instantiate(module,
      { wasi_snapshot_preview1: wasi, kombinace: RehearsalImports(program, memory) });
    await program.Run(instance);
  } catch {}
  folder.TakeBuffers(rehearsed);
}
