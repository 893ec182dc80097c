#!/usr/bin/env python3
"""Writes the picture of the six connection schemes as SVG on standard output.

One row per scheme, numbered (0) to (5) as the sections of the report page are: the
resistor drawing on the left and, on the right, the connection that the same scheme
number stands for with capacitors, where series and parallel are exchanged. The parts
are labelled X1, X2, X3 as the columns of the results table, and each drawing carries
the same text the table draws between the part values ("X1 + X2", "X1 || X2", ...).

Only the standard library is used; tools/make_pictures turns the SVG into the PNG and
the BMP beside the page.
"""

import sys

WIDTH = 396
NUMBER_COLUMN = 36          # the "(n)" column at the left
DRAWING_COLUMN = (WIDTH - NUMBER_COLUMN) // 2
HEADER_HEIGHT = 28
ROW_PADDING = 10            # above and below the tallest drawing of a row
CAPTION_HEIGHT = 24

PART_WIDTH = 46             # one part with its short leads
PART_ABOVE = 28             # room for the label above a part's wire
PART_BELOW = 12             # room for the symbol below it
BRANCH_GAP = 8              # between stacked branches of a parallel block
RAIL_LEAD = 8               # wire between a rail and the parts it joins
TERMINAL_LEAD = 10          # wire from a terminal circle to the first part

STROKE = 2                  # even, on whole coordinates, so that lines stay sharp
FONT = "DejaVu Sans"
PARALLEL_SIGN = "||"


# A connection is a tuple: ("part", n), ("series", [connections]) or
# ("parallel", [connections]).
def Part(number):
    return ("part", number)


def Series(*members):
    return ("series", list(members))


def Parallel(*members):
    return ("parallel", list(members))


# The resistor connection of each scheme; the capacitor drawing is the same tree with
# every series and parallel exchanged.
SCHEMES = [
    Series(Part(1), Part(2)),
    Parallel(Part(1), Part(2)),
    Series(Part(1), Part(2), Part(3)),
    Series(Parallel(Part(1), Part(2)), Part(3)),
    Parallel(Series(Part(1), Part(2)), Part(3)),
    Parallel(Part(1), Part(2), Part(3)),
]


def ExchangeSeriesAndParallel(connection):
    kind, members = connection
    if kind == "part":
        return connection
    other = "parallel" if kind == "series" else "series"
    return (other, [ExchangeSeriesAndParallel(m) for m in members])


def MeasureConnection(connection):
    """Gives (width, above, below): the width of the drawing of a connection and how
    far it reaches above and below the wire by which it meets its neighbours."""
    kind, members = connection
    if kind == "part":
        return PART_WIDTH, PART_ABOVE, PART_BELOW
    sizes = [MeasureConnection(m) for m in members]
    if kind == "series":
        return (sum(w for w, _, _ in sizes), max(a for _, a, _ in sizes),
                max(b for _, _, b in sizes))
    width = max(w for w, _, _ in sizes) + 2 * RAIL_LEAD
    ys = BranchWireYs(connection, 0)
    height = sum(a + b for _, a, b in sizes) + BRANCH_GAP * (len(sizes) - 1)
    above = (ys[0] + ys[-1]) // 2
    return width, above, height - above


def HeightOf(connection):
    _, above, below = MeasureConnection(connection)
    return above + below


def BranchWireYs(connection, top):
    """The wire heights of the branches of a parallel block drawn from `top`."""
    ys = []
    for member in connection[1]:
        _, above, below = MeasureConnection(member)
        ys.append(top + above)
        top += above + below + BRANCH_GAP
    return ys


def Line(x1, y1, x2, y2):
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" '
            f'stroke="black" stroke-width="{STROKE}"/>')


def Text(x, y, text, size, anchor="middle", weight="normal"):
    return (f'<text x="{x}" y="{y}" font-family="{FONT}" font-size="{size}" '
            f'font-weight="{weight}" text-anchor="{anchor}" fill="black">{text}</text>')


def PartLabel(number, size):
    """X with its number as a subscript, as the table's column heads write it, and
    how far the subscript lowered the baseline."""
    drop = size * 3 // 10
    return (f'X<tspan font-size="{size * 3 // 4}" dy="{drop}">{number}</tspan>', drop)


def LabelledText(pieces, size):
    """Joins plain text and part numbers (ints) into one line of <text> content; a
    text after a subscript carries the dy that brings it back to the baseline."""
    out, lowered = [], 0
    for piece in pieces:
        if isinstance(piece, int):
            label, lowered = PartLabel(piece, size)
            out.append(label)
        else:
            out.append(f'<tspan dy="{-lowered}">{piece}</tspan>' if lowered else piece)
            lowered = 0
    return "".join(out)


def DrawResistorSymbol(centre_x, wire_y):
    """A plain rectangle, the resistor of Czech drawings; gives its body and how far
    it reaches either side of its centre."""
    half_width, half_height = 13, 5
    return [f'<rect x="{centre_x - half_width}" y="{wire_y - half_height}" '
            f'width="{2 * half_width}" height="{2 * half_height}" fill="white" '
            f'stroke="black" stroke-width="{STROKE}"/>'], half_width


def DrawCapacitorSymbol(centre_x, wire_y):
    """Two plates across the wire; gives them and how far they reach either side."""
    gap, half_plate = 3, 9
    return [Line(x, wire_y - half_plate, x, wire_y + half_plate)
            for x in (centre_x - gap, centre_x + gap)], gap


def DrawPart(number, left, wire_y, symbol):
    centre_x = left + PART_WIDTH // 2
    body, reach = symbol(centre_x, wire_y)
    return ([Line(left, wire_y, centre_x - reach, wire_y),
             Line(centre_x + reach, wire_y, left + PART_WIDTH, wire_y)] + body +
            [Text(centre_x, wire_y - 17, LabelledText([number], 14), 14)])


def DrawConnection(connection, left, wire_y, width, symbol):
    """Draws a connection from `left` to `left + width` meeting its neighbours at the
    height `wire_y`.

    A connection narrower than its box is centred in it with wire on either side, so
    that every branch of a parallel block reaches both rails.
    """
    kind, members = connection
    own_width, above, _ = MeasureConnection(connection)
    inset = (width - own_width) // 2
    items = []
    if inset > 0:
        items.append(Line(left, wire_y, left + inset, wire_y))
        items.append(Line(left + inset + own_width, wire_y, left + width, wire_y))
    left += inset
    if kind == "part":
        return items + DrawPart(members, left, wire_y, symbol)
    if kind == "series":
        for member in members:
            member_width = MeasureConnection(member)[0]
            items += DrawConnection(member, left, wire_y, member_width, symbol)
            left += member_width
        return items
    ys = BranchWireYs(connection, wire_y - above)
    rail_left, rail_right = left, left + own_width
    items.append(Line(rail_left, ys[0], rail_left, ys[-1]))
    items.append(Line(rail_right, ys[0], rail_right, ys[-1]))
    for member, y in zip(members, ys):
        items += DrawConnection(member, rail_left, y, own_width, symbol)
    # A dot wherever three wires meet on a rail; the corners need none.
    joints = set(ys[1:-1]) | {wire_y}
    for x in (rail_left, rail_right):
        for y in sorted(joints):
            if ys[0] < y < ys[-1]:
                items.append(f'<circle cx="{x}" cy="{y}" r="3" fill="black"/>')
    return items


def CaptionOf(connection, top_level=True):
    """The table's own text for a connection, as pieces of text and part numbers:
    "X1 + X2", "( X1 || X2 ) + X3", ..."""
    kind, members = connection
    if kind == "part":
        return [members]
    sign = " + " if kind == "series" else f" {PARALLEL_SIGN} "
    pieces = []
    for index, member in enumerate(members):
        if index > 0:
            pieces.append(sign)
        pieces += CaptionOf(member, False)
    return pieces if top_level else ["( "] + pieces + [" )"]


def DrawCell(connection, column_left, row_top, row_height, symbol):
    """One drawing with its two terminals and its caption, centred in its cell."""
    width, above, below = MeasureConnection(connection)
    span = width + 2 * TERMINAL_LEAD
    left = column_left + (DRAWING_COLUMN - span) // 2
    right = left + span
    wire_y = row_top + (row_height - CAPTION_HEIGHT - above - below) // 2 + above
    items = [Line(left + 3, wire_y, left + TERMINAL_LEAD, wire_y),
             Line(right - TERMINAL_LEAD, wire_y, right - 3, wire_y)]
    items += DrawConnection(connection, left + TERMINAL_LEAD, wire_y, width, symbol)
    for x in (left, right):
        items.append(f'<circle cx="{x}" cy="{wire_y}" r="3" fill="white" '
                     f'stroke="black" stroke-width="{STROKE}"/>')
    items.append(Text(column_left + DRAWING_COLUMN // 2, row_top + row_height - 4,
                      LabelledText(CaptionOf(connection), 12), 12))
    return items


def RowHeight(scheme):
    tallest = max(HeightOf(scheme), HeightOf(ExchangeSeriesAndParallel(scheme)))
    return tallest + 2 * ROW_PADDING + CAPTION_HEIGHT


def DrawPicture():
    heights = [RowHeight(s) for s in SCHEMES]
    total_height = HEADER_HEIGHT + sum(heights) + 1
    resistor_left = NUMBER_COLUMN
    capacitor_left = NUMBER_COLUMN + DRAWING_COLUMN
    items = [f'<rect x="0" y="0" width="{WIDTH}" height="{total_height}" fill="white"/>',
             Text(resistor_left + DRAWING_COLUMN // 2, 19, "rezistory", 14, weight="bold"),
             Text(capacitor_left + DRAWING_COLUMN // 2, 19, "kondenzátory", 14,
                  weight="bold")]
    row_top = HEADER_HEIGHT
    for number, (scheme, height) in enumerate(zip(SCHEMES, heights)):
        items.append(Line(0, row_top, WIDTH, row_top))
        items.append(Text(6, row_top + height // 2 + 5, f"({number})", 14,
                          anchor="start", weight="bold"))
        items += DrawCell(scheme, resistor_left, row_top + ROW_PADDING,
                          height - 2 * ROW_PADDING, DrawResistorSymbol)
        items += DrawCell(ExchangeSeriesAndParallel(scheme), capacitor_left,
                          row_top + ROW_PADDING, height - 2 * ROW_PADDING,
                          DrawCapacitorSymbol)
        row_top += height
    items.append(Line(0, row_top - 1, WIDTH, row_top - 1))
    items.append(Line(capacitor_left, 0, capacitor_left, row_top))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xml:space="preserve" width="{WIDTH}" '
            f'height="{total_height}" viewBox="0 0 {WIDTH} {total_height}">\n'
            + "\n".join(items) + "\n</svg>\n")


if __name__ == "__main__":
    sys.stdout.write(DrawPicture())
