#!/usr/bin/env python3
"""Walks a prepared report file by its documented layout, independently of the C++
reader: header parts 1 and 2, pages through the anchor table, the cell-position items.
Prints what it found, one fact a line; exits with 1 and a reason when a rule breaks."""
import struct
import sys


def fail(reason):
    print("broken: " + reason)
    sys.exit(1)


def main(path):
    data = open(path, "rb").read()
    if len(data) < 23 or data[4:19].lower() != b"txrreportstatic":
        fail("no current header")
    part1, = struct.unpack_from("<i", data, 0)
    engine, = struct.unpack_from("<i", data, 19)
    part2, = struct.unpack_from("<i", data, part1)
    header_end = part1 + part2
    print("header %d %d %d" % (part1, part2, engine))

    n, = struct.unpack_from("<i", data, len(data) - 4)
    if n < 4 or n % 4:
        fail("anchor table size %d" % n)
    anchors_at = len(data) - 4 - n
    anchors = list(struct.unpack_from("<%di" % (n // 4), data, anchors_at))
    cells_size, = struct.unpack_from("<i", data, anchors_at - 4)
    item = 31 if engine >= 4019 else 30
    if cells_size % item:
        fail("cell table size %d" % cells_size)
    cells_at = anchors_at - 4 - cells_size
    print("pages %d" % len(anchors))
    print("anchors " + ",".join(str(a) for a in anchors))

    expected = header_end
    pages = {}
    for k, at in enumerate(anchors, 1):
        if at != expected:
            fail("page %d at %d, expected %d" % (k, at, expected))
        size, number = struct.unpack_from("<ii", data, at)
        if number != k:
            fail("page %d numbered %d" % (k, number))
        pages[k] = (at + 8, at + 4 + size)
        expected = at + 4 + size
    if expected != cells_at:
        fail("pages end at %d, cell table at %d" % (expected, cells_at))

    count = cells_size // item
    fmt = "<iiiiiHibI" if item == 31 else "<iiiiiHiI"
    for i in range(count):
        fields = struct.unpack_from(fmt, data, cells_at + i * item)
        code, page, pos = fields[5], fields[6], fields[-1]
        start, end = pages.get(page, (0, 0))
        if not start <= pos <= end - 4:
            fail("item %d at %d outside page %d" % (i, pos, page))
        at, = struct.unpack_from("<i", data, pos)
        if at != code and not (code in (107, 207) and at == 100):
            fail("item %d: code %d at %d, item says %d" % (i, at, pos, code))
    print("cells %d" % count)
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1])
