// The program's 80 x 25 screen as a grid of cells in the 16 PC colours, with its
// cursor.  The program hands over a frame, [character, colour] per cell, where it lies
// in the program's memory; the grid reads it when the browser next paints, and changes
// only the cells that differ from what the grid shows.  For a screen reader the cells
// are hidden, and each row is one item of a list that holds its text (lines), laid
// over the row it reads.
//
// What a caller may rely on: Show may be called any number of times between two paints
// and costs nothing until the paint (or, held, until Draw); Draw brings the grid up to
// the last frame at once; Rows gives the last frame as 25 strings of 80 characters
// (spaces before any frame), Characters its code points row by row.
export const Columns = 80;
export const Rows = 25;
const Cells = Rows * Columns;
const BlinkBit = 16;
const ColourBits = 15;
const Space = 32;
const LightGrey = 7;

export class Screen {
  constructor(grid, lines) {
    this.Cells = [];
    this.Glyphs = [];  // each cell's text: a change of its characters, not a new node
    this.Lines = [];
    for (let row = 0; row < Rows; ++row) {
      const item = document.createElement('div');
      item.setAttribute('role', 'listitem');
      lines.appendChild(item);
      this.Lines.push(item);
      const line = document.createElement('div');
      line.className = 'radek';
      line.setAttribute('aria-hidden', 'true');
      for (let column = 0; column < Columns; ++column) {
        const cell = document.createElement('span');
        cell.className = 'c' + LightGrey;
        const glyph = document.createTextNode(' ');
        cell.appendChild(glyph);
        line.appendChild(cell);
        this.Cells.push(cell);
        this.Glyphs.push(glyph);
      }
      grid.appendChild(line);
    }
    this.ShownCharacters = new Uint16Array(Cells).fill(Space);
    this.ShownColours = new Uint16Array(Cells).fill(LightGrey);
    // The program writes the frame's place only just before it hands it over, so the
    // place holds the last frame given until the next is.
    this.FrameSource = null;  // { Memory, Pointer }
    this.Cursor = { Column: 1, Row: 1 };
    this.CursorCell = null;
    // Told of the cursor's new cell once it is drawn there.
    this.CursorMoved = () => {};
    this.DrawPending = false;
  }

  // The frame as it stands in the program's memory (whose buffer is new once it grew).
  Frame() {
    if (this.FrameSource === null) return null;
    return new Uint16Array(this.FrameSource.Memory.buffer, this.FrameSource.Pointer, 2 * Cells);
  }

  // The program's frame at pointer in memory, its cursor at column and row (from 1),
  // drawn at the next paint, or only when Draw is called where held.
  Show(memory, pointer, column, row, draw = true) {
    this.FrameSource = { Memory: memory, Pointer: pointer };
    this.Cursor = { Column: column, Row: row };
    if (draw) this.ScheduleDraw();
  }

  ScheduleDraw() {
    if (this.DrawPending) return;
    this.DrawPending = true;
    requestAnimationFrame(() => this.Draw());
  }

  Draw() {
    this.DrawPending = false;
    const frame = this.Frame();
    if (frame === null) return;
    let changedRows = 0;  // a bit per row: the 25 rows fit the 32 bits of JavaScript's bitwise operations
    for (let i = 0; i < Cells; ++i) {
      const character = frame[2 * i];
      const colour = frame[2 * i + 1];
      if (character !== this.ShownCharacters[i]) {
        this.Glyphs[i].data = String.fromCharCode(character);
        this.ShownCharacters[i] = character;
        changedRows |= 1 << Math.floor(i / Columns);
      }
      if (colour !== this.ShownColours[i]) {
        this.Cells[i].className = 'c' + (colour & ColourBits) + (colour & BlinkBit ? ' blika' : '');
        this.ShownColours[i] = colour;
      }
    }
    this.MoveCursor();
    for (let row = 0; row < Rows; ++row)
      if (changedRows & (1 << row)) this.Lines[row].textContent = this.RowText(row).trimEnd();
  }

  RowText(row) {
    return String.fromCharCode(...this.ShownCharacters.subarray(row * Columns, (row + 1) * Columns));
  }

  MoveCursor() {
    const at = this.Cells[(this.Cursor.Row - 1) * Columns + (this.Cursor.Column - 1)];
    const moved = this.CursorCell !== at;
    if (this.CursorCell !== null && moved) this.CursorCell.classList.remove('kurzor');
    this.CursorCell = at;
    at.classList.add('kurzor');
    if (moved) this.CursorMoved(at);
  }

  Characters() {
    const frame = this.Frame();
    const characters = new Uint16Array(Cells).fill(Space);
    if (frame !== null) for (let i = 0; i < Cells; ++i) characters[i] = frame[2 * i];
    return characters;
  }

  Rows() {
    const frame = this.Frame();
    const rows = [];
    for (let row = 0; row < Rows; ++row) {
      let text = '';
      for (let column = 0; column < Columns; ++column)
        text += String.fromCharCode(frame === null ? Space : frame[2 * (row * Columns + column)]);
      rows.push(text);
    }
    return rows;
  }
}
