// The browser's keys as the program reads them (site/keys.js): which keys stay the
// browser's, the five numbers of each key the program reads, and text typed key by key.
// The events are written as a browser with a US layout fills them in (key, code,
// keyCode), a Czech layout's letters where the character is not the key's place.
//
//   node --test program_tests/browser/keys_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Break, ButtonKeys, EnterKey, IsProgramKey, ProgramKeyOf, TypedKeys } from '../../site/keys.js';

// A keydown with no modifier unless given.
const Down = (key, code, keyCode, modifiers = {}) => ({
  key, code, keyCode, altKey: false, ctrlKey: false, shiftKey: false, metaKey: false, isComposing: false,
  ...modifiers,
});
const Ctrl = { ctrlKey: true };
const AltGr = { ctrlKey: true, altKey: true };

function ExpectKeys(cases) {
  for (const [event, expected] of cases)
    assert.deepEqual(ProgramKeyOf(event), expected, `${JSON.stringify(event)}`);
}

test('keys that stay the browser\'s', () => {
  ExpectKeys([
    [Down('r', 'KeyR', 82, Ctrl), null],                      // reload
    [Down('F5', 'F5', 116), null],
    [Down('F11', 'F11', 122), null],                          // full screen
    [Down('F12', 'F12', 123), null],                          // its tools
    [Down('Tab', 'Tab', 9), null],                            // the focus to the next control
    [Down('Tab', 'Tab', 9, { shiftKey: true }), null],
    [Down('+', 'Equal', 187, { ctrlKey: true, shiftKey: true }), null],  // zoom
    [Down('-', 'Minus', 189, Ctrl), null],
    [Down('0', 'Digit0', 48, Ctrl), null],
    [Down('l', 'KeyL', 76, Ctrl), null],                      // address bar
    [Down('v', 'KeyV', 86, Ctrl), null],                      // paste, typed from its event
    [Down('Insert', 'Insert', 45, { shiftKey: true }), null], // paste too
    [Down('ArrowLeft', 'ArrowLeft', 37, { altKey: true }), null],  // back
    [Down('d', 'KeyD', 68, { altKey: true }), null],
    [Down('r', 'KeyR', 82, { metaKey: true }), null],
    [Down('a', 'KeyA', 65, { metaKey: true }), null],
    [Down('Shift', 'ShiftLeft', 16), null],                   // a modifier alone
    [Down('Unidentified', '', 0), null],
  ]);
});

test('keys of a character still being composed are left to the input method', () => {
  ExpectKeys([
    [Down('Dead', 'Equal', 187), null],                       // the háček before a letter
    [Down('Process', 'KeyA', 229), null],
    [Down('a', 'KeyA', 65, { isComposing: true }), null],
  ]);
});

test('Ctrl-C is the break, whichever key it is typed on', () => {
  ExpectKeys([
    [Down('c', 'KeyC', 67, Ctrl), Break],
    [Down('C', 'KeyC', 67, { ctrlKey: true, shiftKey: true }), Break],
    [Down('Cancel', 'Pause', 3, Ctrl), Break],
    [Down('c', 'KeyC', 67), [67, 46, 99, 0, 0]],              // a plain c is a c
    [Down('&', 'KeyC', 67, AltGr), [67, 46, 38, 1, 1]],       // AltGr on the key's place
  ]);
});

test('characters, with the virtual key and the scan code of the key\'s place', () => {
  ExpectKeys([
    [Down('a', 'KeyA', 65), [65, 30, 97, 0, 0]],
    [Down('A', 'KeyA', 65, { shiftKey: true }), [65, 30, 65, 0, 0]],
    [Down('1', 'Digit1', 49), [49, 2, 49, 0, 0]],
    [Down('0', 'Digit0', 48), [48, 11, 48, 0, 0]],
    [Down(' ', 'Space', 32), [32, 57, 32, 0, 0]],
    [Down('.', 'Period', 190), [190, 52, 46, 0, 0]],
    [Down('ě', 'Digit2', 50), [50, 3, 0x11B, 0, 0]],          // Czech layout
    [Down('ů', 'Semicolon', 186), [186, 39, 0x16F, 0, 0]],
    [Down('µ', 'KeyM', 77, AltGr), [77, 50, 0xB5, 1, 1]],
    [Down('@', 'KeyV', 86, AltGr), [86, 47, 64, 1, 1]],
    [Down('7', 'Numpad7', 103), [103, 0, 55, 0, 0]],          // no scan code of its own here
    [Down('x', '', 0), [0, 0, 120, 0, 0]],                    // a key an engine names no place for
  ]);
});

test('keys the browser names rather than gives a character for', () => {
  ExpectKeys([
    [Down('Enter', 'Enter', 13), [13, 28, 13, 0, 0]],
    [Down('Enter', 'NumpadEnter', 13), [13, 28, 13, 0, 0]],
    [Down('Backspace', 'Backspace', 8), [8, 14, 8, 0, 0]],
    [Down('Escape', 'Escape', 27), [27, 1, 27, 0, 0]],
    [Down('F1', 'F1', 112), [112, 59, 0, 0, 0]],
    [Down('F10', 'F10', 121), [121, 68, 0, 0, 0]],
    [Down('ArrowUp', 'ArrowUp', 38), [38, 72, 0, 0, 0]],
    [Down('Home', 'Home', 36), [36, 71, 0, 0, 0]],
    [Down('Delete', 'Delete', 46), [46, 83, 0, 0, 0]],
    [Down('Insert', 'Insert', 45), [45, 82, 0, 0, 0]],        // without Shift it is the program's
  ]);
});

test('Ctrl with a letter: the line editor\'s are control characters, the rest the browser\'s', () => {
  ExpectKeys([
    [Down('a', 'KeyA', 65, Ctrl), [65, 30, 1, 0, 1]],         // clears the line
    [Down('s', 'KeyS', 83, Ctrl), [83, 31, 19, 0, 1]],        // deletes a character
    [Down('d', 'KeyD', 68, Ctrl), [68, 32, 4, 0, 1]],         // the previous line's
    [Down('F', 'KeyF', 70, { ctrlKey: true, shiftKey: true }), [70, 33, 6, 0, 1]],
    [Down('p', 'KeyP', 80, Ctrl), null],                      // print
    [Down('Enter', 'Enter', 13, Ctrl), null],
  ]);
});

test('the start screen starts on the keys the program reads, and not on the browser\'s', () => {
  const cases = [
    [Down('x', 'KeyX', 88), true],
    [Down('Enter', 'Enter', 13), true],
    [Down('F1', 'F1', 112), true],
    // A dead key's place is a key of the program's: it starts the program, which then
    // reads the composed character.
    [Down('Dead', 'Equal', 187), true],
    [Down('c', 'KeyC', 67, Ctrl), false],
    [Down('Tab', 'Tab', 9), false],
    [Down('F5', 'F5', 116), false],
    [Down('Shift', 'ShiftLeft', 16), false],
  ];
  for (const [event, expected] of cases) assert.equal(IsProgramKey(event), expected, JSON.stringify(event));
});

test('text typed key by key', () => {
  const Typed = (text) => [...text].map((c) => [0, 0, c.codePointAt(0), 0, 0]);
  const cases = [
    ['12 kOhm', Typed('12 kOhm')],
    ['12 k\tOhm\r\n', [...Typed('12 kOhm'), EnterKey]],      // a tab dropped, CR LF one Enter
    ['1\r2\n3', [...Typed('1'), EnterKey, ...Typed('2'), EnterKey, ...Typed('3')]],
    ['\n\n', [EnterKey, EnterKey]],
    ['a\x7fb\x1b', Typed('ab')],                              // DEL and Esc dropped
    ['µF ě', Typed('µF ě')],
    ['', []],
  ];
  for (const [text, expected] of cases) assert.deepEqual(TypedKeys(text), expected, JSON.stringify(text));
});

test('the phone\'s buttons give the keys the keyboard gives', () => {
  assert.deepEqual(ButtonKeys.Enter, ProgramKeyOf(Down('Enter', 'Enter', 13)));
  assert.deepEqual(ButtonKeys.Backspace, ProgramKeyOf(Down('Backspace', 'Backspace', 8)));
  assert.deepEqual(ButtonKeys.Esc, ProgramKeyOf(Down('Escape', 'Escape', 27)));
  assert.deepEqual(ButtonKeys.K, ProgramKeyOf(Down('K', 'KeyK', 75, { shiftKey: true })));
});
