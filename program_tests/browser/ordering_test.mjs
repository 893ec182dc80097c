// The order of the opened page's rows (site/ordering.js): the size of a deviation's text
// as the page writes it, and each section's rows closest first, equal sizes in the
// program's order.
//
//   node --test program_tests/browser/ordering_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ClosestFirst, DeviationSize } from '../../site/ordering.js';

test('the size of a deviation as the page writes it', () => {
  for (const [text, size] of [['-0.00100000%', 0.001], ['0.00000000%', 0], ['-0.00000000%', 0],
    ['12.5000%\r\n', 12.5], ['  -3.2%', 3.2], ['', Infinity], ['&nbsp;', Infinity]])
    assert.equal(DeviationSize(text), size, text);
});

test('rows closest first, equal sizes in the order given', () => {
  for (const [sizes, order] of [[[], []], [[5], [0]], [[3, 1, 2], [1, 2, 0]],
    [[0.1, 0, 0.1, 0, Infinity, 0.05], [1, 3, 5, 0, 2, 4]], [[2, 2, 2], [0, 1, 2]]])
    assert.deepEqual(ClosestFirst(sizes), order, JSON.stringify(sizes));
});
