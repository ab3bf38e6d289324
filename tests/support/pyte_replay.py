#!/usr/bin/python3
"""Replays terminal output into pyte, a terminal emulator of its own, and
prints the screen it ends with.

Arguments: COLS ROWS FILE, as many times as there are screens to replay. For
each, printed: "cursor X Y shown|hidden" (from 1), then per row four lines:
the glyphs, the foreground SGR numbers, the background SGR numbers (39 and 49
the terminal's own colours) and a 0 or 1 per cell for blink. A sequence that
pyte does not know, or a colour outside those, ends the run with status 2.
"""

import sys

import pyte

FOREGROUNDS = set(range(30, 38)) | set(range(90, 98)) | {39}
BACKGROUNDS = set(range(40, 48)) | {49}


class Faults(Exception):
    pass


class ExactColours(pyte.Screen):
    """pyte folds bright colours into bold and keeps no blink: here a cell's
    fg and bg are the SGR numbers themselves, and its bold flag is blink
    (which the renderer never sends bold for)."""

    @property
    def default_char(self):
        return pyte.screens.Char(data=" ", fg="39", bg="49")

    def select_graphic_rendition(self, *attrs, **kwargs):
        if kwargs.get("private"):
            raise Faults("private SGR")
        attrs = attrs or (0,)
        cell = self.cursor.attrs
        for a in attrs:
            if a == 0:
                cell = self.default_char
            elif a in (5, 25):
                cell = cell._replace(bold=a == 5)
            elif a in FOREGROUNDS:
                cell = cell._replace(fg=str(a))
            elif a in BACKGROUNDS:
                cell = cell._replace(bg=str(a))
            else:
                raise Faults("SGR %d" % a)
        self.cursor.attrs = cell

    def debug(self, *args, **kwargs):
        raise Faults("unknown sequence %r %r" % (args, kwargs))


def replay(cols, rows, data):
    screen = ExactColours(cols, rows)
    screen.set_mode(pyte.modes.DECTCEM, private=True)
    stream = pyte.ByteStream(screen)
    stream.use_utf8 = True
    stream.feed(data)
    # Past the last column after a glyph there: the wrap is pending.
    out = ["cursor %d %d %s" % (screen.cursor.x + 1, screen.cursor.y + 1,
                                "hidden" if screen.cursor.hidden else "shown")]
    for y in range(rows):
        line = screen.buffer[y]
        cells = [line[x] for x in range(cols)]
        out.append("".join(c.data for c in cells))
        out.append(" ".join(c.fg for c in cells))
        out.append(" ".join(c.bg for c in cells))
        out.append("".join("1" if c.bold else "0" for c in cells))
    return out


def main(args):
    if len(args) % 3 != 0 or not args:
        print(__doc__, file=sys.stderr)
        return 2
    lines = []
    try:
        for i in range(0, len(args), 3):
            with open(args[i + 2], "rb") as f:
                lines += replay(int(args[i]), int(args[i + 1]), f.read())
    except Faults as fault:
        print(fault, file=sys.stderr)
        return 2
    sys.stdout.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
