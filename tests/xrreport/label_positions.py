#!/usr/bin/env python3
"""Checks where a prepared report put the labels of its first page, computed here from
the template's text form alone: millimetres become screen pixels at 96 per inch,
rounded halves to even; the page header, report title and column header bands stack
from the top margin, each band's objects sit at their offsets inside it, and objects
of the report itself are placed from the paper's corner. The positions are read from
the cell items of the prepared file, by its documented layout.
Usage: label_positions.py PREPARED TEMPLATE; prints "checked N" or what is missing."""
import re
import struct
import sys

LABEL, REPORT_LABEL = 101, 201
STACKED = ["PageHeaderBand", "ReportTitleBand", "ColumnHeaderBand"]


def px(mm):
    return round(mm * 96 / 25.4)


def template_objects(path):
    """The top-level objects in their order: (name, class, {property: text})."""
    objects, current = [], None
    for line in open(path, encoding="utf-8"):
        m = re.match(r"^  object (\w+): (\w+)$", line.rstrip("\n"))
        if m:
            current = (m.group(1), m.group(2), {})
            objects.append(current)
            continue
        m = re.match(r"^    (\w+) = (.*)$", line.rstrip("\n"))
        if current and m:
            current[2][m.group(1)] = m.group(2)
    return objects


def mm(props, name):
    return float(props.get(name, "0s").rstrip("s"))


def expected_items(objects):
    margins = next(p for n, c, p in objects if c == "TxrReportPageOptions")
    left, top = px(mm(margins, "LeftMarginMM")), px(mm(margins, "TopMarginMM"))
    want, band, band_top, band_index = [], None, top, None
    for name, cls, props in objects:
        if cls == "TXRBand":
            if band is not None and band_shown:
                band_top += px(mm(band, "HeightMM"))
            band, band_shown = props, name in STACKED and props.get("Visible") == "True"
            band_index = STACKED.index(name) if name in STACKED else None
            if band_index is None:
                break
            continue
        if cls != "TXRLabel":
            continue
        rect = (px(mm(props, "WidthMM")), px(mm(props, "HeightMM")))
        if band is None:
            want.append((name, REPORT_LABEL, -1, px(mm(props, "LeftMM")), px(mm(props, "TopMM"))) + rect)
        elif band_shown:
            want.append((name, LABEL, band_index, left + px(mm(props, "LeftMM")),
                         band_top + px(mm(props, "TopMM"))) + rect)
    return want


def first_page_items(path):
    data = open(path, "rb").read()
    n, = struct.unpack_from("<i", data, len(data) - 4)
    anchors_at = len(data) - 4 - n
    size, = struct.unpack_from("<i", data, anchors_at - 4)
    at = anchors_at - 4 - size
    items = set()
    for i in range(size // 31):
        l, t, _z, w, h, kind, page, band, _pos = struct.unpack_from("<iiiiiHibI", data, at + i * 31)
        if page == 1:
            items.add((kind, band, l, t, w, h))
    return items


def main(prepared, template):
    items = first_page_items(prepared)
    want = expected_items(template_objects(template))
    missing = [w for w in want if w[1:] not in items]
    for w in missing:
        print("missing:", w)
    if missing or not want:
        sys.exit(1)
    print("checked %d" % len(want))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
