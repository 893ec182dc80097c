// The keys of the browser as the program reads them: a pure function of a keydown's
// fields (key, code, keyCode, the modifiers), so that a plain object stands for the
// event in a test.  A key the program reads is five numbers, as its next_key import
// hands them over: [virtual key, PC scan code, character, alt, ctrl].
//
// What a caller may rely on: ProgramKeyOf gives Break for Ctrl-C, null for every key
// that stays the browser's (its reload, zoom, address bar, Tab, a dead key, a key of an
// input method at work) and the program's key otherwise; IsProgramKey says which keys
// are the program's whatever it is doing, and starts it on the start screen.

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
Object.freeze(ScanCodes);

const ScanCodeOf = (code) => (Object.hasOwn(ScanCodes, code) ? ScanCodes[code] : 0);

// Keys whose character the browser names rather than gives.
const ControlCharacters = Object.freeze({ Enter: 13, Backspace: 8, Tab: 9, Escape: 27 });

// The control characters of Ctrl with a letter that the line editor reads: Ctrl-A and
// Esc clear the line, Ctrl-S deletes one character, Ctrl-D and Ctrl-F put back the
// previous line's.  (Ctrl-C is the break.)
const ProgramCtrlLetters = new Set(['a', 'd', 'f', 's']);
// Keys the browser needs more than the program: reload, full screen, its tools, Tab.
const BrowserKeys = new Set(['F5', 'F11', 'F12', 'Tab']);
// Keys of a dead key or an input method still composing a character.
const ComposingKeys = new Set(['Dead', 'Process']);

// What ProgramKeyOf gives for Ctrl-C.
export const Break = 'break';

export const EnterKey = Object.freeze([13, 28, 13, 0, 0]);

// The phone's buttons (their data-klavesa) and the keys they give.
export const ButtonKeys = Object.freeze({
  Enter: EnterKey, Backspace: [8, 14, 8, 0, 0], K: [75, 37, 'K'.charCodeAt(0), 0, 0],
  Esc: [27, 1, 27, 0, 0],
});

// AltGr comes as Ctrl and Alt together (on Windows) or as its own modifier.
const IsAltGraph = (event) =>
  (event.ctrlKey && event.altKey) || Boolean(event.getModifierState && event.getModifierState('AltGraph'));

function CharacterOf(event) {
  if (Object.hasOwn(ControlCharacters, event.key)) return ControlCharacters[event.key];
  if ([...event.key].length !== 1) return 0;
  const code = event.key.charCodeAt(0);
  // Ctrl with a letter is the letter's control character, as on a console.
  if (event.ctrlKey && !event.altKey && /^[a-z]$/i.test(event.key)) return code & 31;
  return code;
}

// Whether a key is the program's: its characters, Enter, Backspace, Esc, the function
// and cursor keys (any of them answers a key wait) and the line editor's Ctrl letters.
// Every other combination with Ctrl, Alt or the system key is the browser's, and so
// is Shift+Insert, its paste.
export function IsProgramKey(event) {
  if (BrowserKeys.has(event.key) || event.metaKey) return false;
  if (event.shiftKey && event.key === 'Insert') return false;
  if (!IsAltGraph(event)) {
    if (event.altKey) return false;
    if (event.ctrlKey) return ProgramCtrlLetters.has(event.key.toLowerCase());
  }
  return CharacterOf(event) !== 0 || ScanCodeOf(event.code) !== 0;
}

const IsBreak = (event) => event.ctrlKey && !event.altKey && (event.code === 'KeyC' || event.key === 'Cancel');

// A keydown while the program runs: Break, the program's key, or null.
export function ProgramKeyOf(event) {
  if (IsBreak(event)) return Break;
  if (ComposingKeys.has(event.key) || event.isComposing) return null;
  if (!IsProgramKey(event)) return null;
  return [event.keyCode || 0, ScanCodeOf(event.code), CharacterOf(event), event.altKey ? 1 : 0,
    event.ctrlKey ? 1 : 0];
}

// Text that arrives whole (a paste, a phone's word) as the keys that type it: a line
// end is Enter, other control characters are dropped; the line editor takes the rest
// as typed.
export function TypedKeys(text) {
  const keys = [];
  for (const line of text.replace(/\r\n?/g, '\n').split(/(\n)/)) {
    if (line === '\n') {
      keys.push(EnterKey);
      continue;
    }
    for (let i = 0; i < line.length; ++i) {
      const code = line.charCodeAt(i);
      if (code >= 32 && code !== 127) keys.push([0, 0, code, 0, 0]);
    }
  }
  return keys;
}
