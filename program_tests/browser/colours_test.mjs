// The 16 colours of the program's screen as the site renders them (site/styl.css): each
// reads at least 4.5:1 against the grid's background (WCAG 2.2's AA for text), at
// least 7:1 where more contrast is asked for, and stays a shade of its name; black on
// black stays black.  Ratios by WCAG's relative luminance of sRGB.
//
//   node --test program_tests/browser/colours_test.mjs
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

const Styles = fs.readFileSync(new URL('../../site/styl.css', import.meta.url), 'utf8');

// The colours a block of the style sheet sets: --barva-N: #RRGGBB.
function Palette(block) {
  const palette = new Map();
  for (const [, n, hex] of block.matchAll(/--barva-(\d+):\s*(#[0-9A-Fa-f]{6})/g)) palette.set(Number(n), hex);
  return palette;
}

// The style sheet's own palette, and what prefers-contrast: more puts over it.
function Palettes() {
  const more = /@media \(prefers-contrast: more\) \{([^@]*?)\}\s*\}/.exec(Styles);
  assert.ok(more !== null, 'no palette for prefers-contrast: more');
  const plain = Palette(Styles.replace(more[0], ''));
  return { Plain: plain, More: new Map([...plain, ...Palette(more[1])]) };
}

const GridBackground = (() => {
  const grid = /#obrazovka \{[^}]*background:\s*(#[0-9A-Fa-f]{3,6})\s*;/.exec(Styles);
  assert.ok(grid !== null, 'the grid has no background');
  return grid[1].length === 4 ? '#' + [...grid[1].slice(1)].map((c) => c + c).join('') : grid[1];
})();

const Channels = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255);
const Linear = (c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
function Luminance(hex) {
  const [r, g, b] = Channels(hex).map(Linear);
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}
function Contrast(a, b) {
  const [light, dark] = [Luminance(a), Luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

// Hue in degrees and saturation (HSL), to tell a colour's name.
function HueAndSaturation(hex) {
  const [r, g, b] = Channels(hex);
  const high = Math.max(r, g, b);
  const low = Math.min(r, g, b);
  const chroma = high - low;
  if (chroma === 0) return { Hue: null, Saturation: 0 };
  const lightness = (high + low) / 2;
  const saturation = chroma / (1 - Math.abs(2 * lightness - 1));
  let hue = high === r ? ((g - b) / chroma) % 6 : high === g ? (b - r) / chroma + 2 : (r - g) / chroma + 4;
  hue = (hue * 60 + 360) % 360;
  return { Hue: hue, Saturation: saturation };
}

// The PC's 16 colours by name: the hue a shade of the name has (null for a grey), and
// where it stands among its kind (a light one lighter than its dark one).
const Names = [
  [0, 'black', null], [1, 'blue', [215, 245]], [2, 'green', [105, 135]], [3, 'cyan', [170, 190]],
  [4, 'red', [350, 10]], [5, 'magenta', [290, 310]], [6, 'brown', [20, 45]], [7, 'light grey', null],
  [8, 'dark grey', null], [9, 'light blue', [215, 245]], [10, 'light green', [105, 135]],
  [11, 'light cyan', [170, 190]], [12, 'light red', [350, 10]], [13, 'light magenta', [290, 310]],
  [14, 'yellow', [50, 70]], [15, 'white', null],
];
const DarkOf = { 7: 8, 9: 1, 10: 2, 11: 3, 12: 4, 13: 5, 15: 7 };
const MostGreySaturation = 0.05;

const InRange = (hue, [from, to]) => (from <= to ? hue >= from && hue <= to : hue >= from || hue <= to);

function CheckPalette(palette, least) {
  assert.equal(palette.size, 16, 'not 16 colours');
  for (const [n, name, hues] of Names) {
    const colour = palette.get(n);
    if (n === 0) {
      assert.equal(Contrast(colour, GridBackground), 1, `black ${colour} is seen on the grid's ${GridBackground}`);
      continue;
    }
    const ratio = Contrast(colour, GridBackground);
    assert.ok(ratio >= least, `${name} (${n}) ${colour} is ${ratio.toFixed(2)}:1 on ${GridBackground}, less than ${least}:1`);
    const { Hue, Saturation } = HueAndSaturation(colour);
    if (hues === null) assert.ok(Saturation <= MostGreySaturation, `${name} (${n}) ${colour} is not a grey`);
    else assert.ok(Hue !== null && InRange(Hue, hues), `${name} (${n}) ${colour} has the hue ${Hue}, not ${name}'s`);
    if (n in DarkOf) {
      const dark = palette.get(DarkOf[n]);
      assert.ok(Luminance(colour) > Luminance(dark), `${name} (${n}) ${colour} is not lighter than ${dark}`);
    }
  }
}

test('every colour reads at least 4.5:1 on the grid and keeps its name', () => {
  CheckPalette(Palettes().Plain, 4.5);
});

test('with more contrast asked for, at least 7:1', () => {
  CheckPalette(Palettes().More, 7);
});

test('the ratios are WCAG\'s', () => {
  const cases = [
    ['#FFFFFF', '#000000', 21], ['#000000', '#000000', 1], ['#767676', '#FFFFFF', 4.54],
    ['#0000AA', '#000000', 1.58], ['#AA0000', '#000000', 2.71], ['#555555', '#000000', 2.82],
  ];
  for (const [a, b, ratio] of cases) assert.equal(Contrast(a, b).toFixed(2), ratio.toFixed(2), `${a} on ${b}`);
});
