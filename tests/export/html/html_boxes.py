"""Lays an exported HTML document out in headless Chromium and checks where its texts
land: no two texts cover the same pixels, and the texts of left-aligned objects that
stand in table cells start at their cell's left edge (inside its padding and border).
Prints "ok" and the number of texts, or one line per finding.

usage: html_boxes.py CHROMIUM DOCUMENT [--pages-end-with TEXT] [LEFT...]

LEFT: texts of left-aligned objects. With --pages-end-with, TEXT is the last text of
every page in document order (an object of the report itself, placed after the page's
bands): every text of a page must then lie below every text of the page before it.

A copy of the document beside it gets a script that measures every text node's box
(cut to its element when the element hides what overflows) and writes the boxes into
the page; Chromium's --dump-dom prints the page after the script ran.
"""
import json
import os
import subprocess
import sys
import tempfile

MEASURE = r"""
<script>
(function () {
  const out = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.textContent.trim();
    if (!text) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    let r = range.getBoundingClientRect();
    let box = {left: r.left, top: r.top, right: r.right, bottom: r.bottom};
    let holder = node.parentElement;
    while (holder && holder.tagName !== 'TD' && holder.tagName !== 'DIV') holder = holder.parentElement;
    const entry = {text: text, box: box};
    if (holder) {
      const h = holder.getBoundingClientRect();
      const style = getComputedStyle(holder);
      if (style.overflow === 'hidden') {
        box.left = Math.max(box.left, h.left); box.right = Math.min(box.right, h.right);
        box.top = Math.max(box.top, h.top); box.bottom = Math.min(box.bottom, h.bottom);
      }
      if (holder.tagName === 'TD') {
        entry.cell = {left: h.left + parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft),
                      align: style.textAlign};
      }
    }
    out.push(entry);
  }
  const pre = document.createElement('pre');
  pre.id = 'tly-boxes';
  pre.textContent = JSON.stringify(out);
  document.body.appendChild(pre);
})();
</script>
"""


def main():
    chromium, document, rest = sys.argv[1], sys.argv[2], sys.argv[3:]
    page_end = None
    if rest[:1] == ["--pages-end-with"]:
        page_end, rest = rest[1], rest[2:]
    left = set(rest)
    with open(document, "rb") as f:
        data = f.read()
    copy = os.path.join(os.path.dirname(os.path.abspath(document)), "boxes-" + os.path.basename(document))
    end = data.rfind(b"</body>")
    with open(copy, "wb") as f:
        f.write(data[:end] + MEASURE.encode("ascii") + data[end:])
    with tempfile.TemporaryDirectory() as profile:
        # A home of its own too: the browser's certificate store (.pki) goes there, not
        # into the caller's home or, without one, the current folder.
        dom = subprocess.run(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--no-first-run", "--user-data-dir=" + profile,
             "--window-size=1280,1024", "--dump-dom", "file://" + os.path.abspath(copy)],
            capture_output=True, text=True, timeout=120, env=dict(os.environ, HOME=profile)).stdout
    os.remove(copy)
    start = dom.find('<pre id="tly-boxes">')
    if start < 0:
        print("no boxes measured")
        return
    start = dom.find(">", start) + 1
    raw = dom[start:dom.find("</pre>", start)]
    raw = raw.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", '"').replace("&amp;", "&")
    entries = json.loads(raw)
    findings = []
    for i, a in enumerate(entries):
        cell = a.get("cell")
        if cell and a["text"] in left and abs(a["box"]["left"] - cell["left"]) > 1:
            findings.append("%r starts at %.1f, its cell at %.1f" % (a["text"], a["box"]["left"], cell["left"]))
        for b in entries[i + 1:]:
            x, y = a["box"], b["box"]
            overlap_x = min(x["right"], y["right"]) - max(x["left"], y["left"])
            overlap_y = min(x["bottom"], y["bottom"]) - max(x["top"], y["top"])
            if overlap_x > 0.5 and overlap_y > 0.5:
                findings.append("%r and %r overlap" % (a["text"], b["text"]))
    if page_end is not None:
        pages, current = [], []
        for entry in entries:
            current.append(entry["box"])
            if entry["text"] == page_end:
                pages.append(current)
                current = []
        for number in range(1, len(pages)):
            above = max(b["bottom"] for b in pages[number - 1])
            top = min(b["top"] for b in pages[number])
            if top < above - 0.5:
                findings.append("page %d starts at %.1f, above the end of page %d at %.1f" %
                                (number + 1, top, number, above))
    if not entries:
        findings.append("no texts")
    print("\n".join(findings[:20]) if findings else "ok %d" % len(entries))


main()
