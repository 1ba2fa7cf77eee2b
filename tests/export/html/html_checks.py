"""Reads an exported HTML document as a browser's parser does (html5lib, strict) and
prints one line per finding; nothing when the document is sound.

usage: html_checks.py DOCUMENT EXPECTED.json

EXPECTED holds "texts" (label texts that must appear as whole text nodes), "links"
(every href the document may carry, in order), "forbidden" (texts the style element
must not contain). Every table row, its cells' column spans and the cells reaching
into it from rows above, must cover the same number of grid columns.
"""
import json
import os
import sys
import urllib.parse

import html5lib

NS = "{http://www.w3.org/1999/xhtml}"


def main():
    path, expected_path = sys.argv[1], sys.argv[2]
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)
    with open(path, "rb") as f:
        data = f.read()
    try:
        tree = html5lib.HTMLParser(strict=True, namespaceHTMLElements=True).parse(data)
    except Exception as e:  # strict parsing raises on the first parse error
        print("parse error: %s" % e)
        return
    for element in tree.iter():
        tag = element.tag.replace(NS, "") if isinstance(element.tag, str) else ""
        if tag == "script":
            print("script element")
        for name in element.attrib:
            if name.lower().startswith("on"):
                print("event attribute %s" % name)
    hrefs = [a.get("href") for a in tree.iter(NS + "a")]
    for href in hrefs:
        if href.strip().lower().startswith(("javascript:", "vbscript:", "data:")):
            print("script link %r" % href)
    if hrefs != expected["links"]:
        print("links %r, expected %r" % (hrefs, expected["links"]))
    texts = set()
    for element in tree.iter():
        text = "".join(element.itertext()) if element.tag in (NS + "div", NS + "td", NS + "a") else None
        if text:
            texts.add(text)
    for text in expected["texts"]:
        if text not in texts:
            print("text %r not found" % text)
    style = "".join(s.text or "" for s in tree.iter(NS + "style"))
    for bad in expected["forbidden"]:
        if bad in style:
            print("style holds %r" % bad)
    folder = os.path.dirname(os.path.abspath(path))
    for img in tree.iter(NS + "img"):
        src = urllib.parse.unquote(img.get("src"))
        if not os.path.isfile(os.path.join(folder, src)):
            print("picture %r missing" % src)
        else:
            print("picture\t%s\t%s\t%s" % (os.path.join(folder, src), img.get("width"), img.get("height")))
    for table in tree.iter(NS + "table"):
        covered = {}
        columns = None
        for r, row in enumerate(table.iter(NS + "tr")):
            count = covered.get(r, 0)
            for cell in row.iter(NS + "td"):
                span = int(cell.get("colspan", "1"))
                count += span
                for below in range(1, int(cell.get("rowspan", "1"))):
                    covered[r + below] = covered.get(r + below, 0) + span
            if columns is None:
                columns = count
            if count != columns:
                print("row %d spans %d columns, not %d" % (r, count, columns))


main()
