// The program's waits that return to the browser's event loop (binaryen's asyncify pass,
// run by scripts/build-browser): an import that waits unwinds the program, the program's
// start returns, and once the import's promise is settled the program is rewound into
// the same call, which then gives the promise's value.  The site itself and the
// benchmark that runs its program under node use it alike:
//
//   const program = new Asyncify();
//   const imports = { console_present: (area) => { program.KeepUnwindArea(area); return 1; },
//     wait: program.Waiting((milliseconds) => new Promise(...)), ... };
//   instance = await WebAssembly.instantiate(module, { kombinace: imports, ... });
//   await program.Run(instance, () => { /* the program is unwound, its promise pending */ });
//
// What a caller may rely on: Run returns when the program's start returns with nothing
// pending, and throws what the start throws (the site's ProgramExit among it); a waiting
// import's function is called once for each wait, never again during the rewinding.

// The program's UnwindArea (platform/browser/console.cc): two words, where the saved part
// starts and ends, then the saved part, 16 bytes in and 64 KiB long.
const UnwindSavedOffset = 16;
const UnwindBytes = 64 * 1024;

export class Asyncify {
  constructor() {
    this.Instance = null;
    this.UnwindArea = 0;
    this.Pending = null;    // the promise the program waits for, while it is unwound
    this.Rewinding = false;
    this.Resumed = 0;       // what the waiting call returns once the program is rewound
  }

  // Where the program keeps its stack while it waits: it says so as the console opens.
  KeepUnwindArea(area) {
    this.UnwindArea = area;
  }

  // An import that waits: the first call unwinds the program and leaves start's
  // promise; the call again during the rewinding gives the promise's value.
  Waiting(start) {
    return (...args) => {
      if (this.Rewinding) {
        this.Rewinding = false;
        this.Instance.exports.asyncify_stop_rewind();
        return this.Resumed;
      }
      this.Pending = start(...args);
      const view = new DataView(this.Instance.exports.memory.buffer);
      view.setUint32(this.UnwindArea, this.UnwindArea + UnwindSavedOffset, true);
      view.setUint32(this.UnwindArea + 4, this.UnwindArea + UnwindSavedOffset + UnwindBytes, true);
      this.Instance.exports.asyncify_start_unwind(this.UnwindArea);
      return 0;
    };
  }

  // Runs the program's start, and again after each wait, until it returns for good.
  async Run(instance, unwound = () => {}) {
    this.Instance = instance;
    for (;;) {
      instance.exports._start();
      if (this.Pending === null) return;
      instance.exports.asyncify_stop_unwind();
      unwound();
      this.Resumed = await this.Pending;
      this.Pending = null;
      this.Rewinding = true;
      instance.exports.asyncify_start_rewind(this.UnwindArea);
    }
  }
}
