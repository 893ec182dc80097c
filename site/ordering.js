// The opened page's rows of results, in each section ordered by the size of their
// deviation, the closest first, or back in the order the program wrote them.  Only the
// page shown in the viewer is ordered: the file, and its download, stay as written.
//
// In the page a row of results has nine cells, its deviation in the last
// ("-0.00100000%"); a row of one cell (a section's rule, or its line that the section
// has none) ends the rows of the section before it.  A row keeps its cells and its
// colour (a red row stays red); only its place changes.  Rows of equal size keep the
// program's order among themselves.
const Cells = 9;

// The size of a deviation's text; a text that is no number goes last.
export function DeviationSize(text) {
  const size = Math.abs(Number.parseFloat(text));
  return Number.isNaN(size) ? Infinity : size;
}

// The places of a section's rows, the smallest size first, equal sizes in the order given.
export function ClosestFirst(sizes) {
  return sizes.map((size, place) => place).sort((a, b) => sizes[a] - sizes[b] || a - b);
}

// The sections of the table whose head names the deviation: for each, its rows in the
// program's order, their sizes and the row the section's rows stand before.
function Sections(document) {
  const head = [...document.querySelectorAll('th')].find((cell) => cell.textContent.trim() === 'odchylka');
  if (head === undefined) return [];
  const sections = [];
  let rows = [];
  const Close = (next) => {
    if (rows.length > 1) {
      sections.push({ Rows: rows, Sizes: rows.map((row) => DeviationSize(row.cells[Cells - 1].textContent)),
        Parent: rows[0].parentNode, Next: next });
    }
    rows = [];
  };
  for (const row of head.closest('table').rows) {
    if (row.cells.length === Cells && row.cells[0].tagName === 'TD' && rows.every((r) => r.parentNode === row.parentNode))
      rows.push(row);
    else
      Close(row);
  }
  Close(null);
  return sections;
}

export class RowOrder {
  constructor(document) {
    this.Sections = Sections(document);
  }

  // Closest first when byDeviation, else the program's order.
  Set(byDeviation) {
    for (const section of this.Sections) {
      const order = byDeviation ? ClosestFirst(section.Sizes) : section.Rows.map((row, place) => place);
      for (const place of order) section.Parent.insertBefore(section.Rows[place], section.Next);
    }
  }
}
