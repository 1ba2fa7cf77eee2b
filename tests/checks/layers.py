#!/usr/bin/env python3
"""Checks that hold the source tree to its layers.

  layers.py includes ROOT              every #include against the allowed matrix
  layers.py sources ROOT BUILD [SKIP]  every .cpp under a library folder is compiled
                                       (SKIP: folders this build leaves out, such as
                                       bench/ or fuzz/), and one compiled in a unity
                                       batch has no file-scope using-directive
  layers.py widgets BUILD              no headless library links Qt's widgets

Each prints one line per finding (file, line, rule) and exits 1 when there is one.
"""
import json
import os
import re
import sys

# Layers by folder, the longest prefix deciding; lowest first.
LAYERS = [
    ("platform/rtl/", "rtl"),
    # How a file is written safely: a room of its own, in the run-time library's layer,
    # whose streams save through it.
    ("platform/output/", "rtl"),
    ("platform/components/", "components"),
    ("platform/graphics/", "graphics"),
    ("platform/data/", "data"),
    ("platform/printing/", "printing"),
    ("platform/", "platform"),
    ("xrcommon/", "xrcommon"),
    ("database/", "database"),
    ("dialects/", "dialects"),
    ("xrreport/model/", "report model"),
    ("xrreport/pages/", "report pages"),
    ("xrreport/engine/", "report engine"),
    ("export/", "export"),
    ("viewer/core/", "viewer core"),
    ("viewer/", "viewer windows"),
    ("tools/", "tools"),
    ("bench/", "bench"),
    ("fuzz/", "fuzz"),
    ("tests/", "tests"),
]

PLATFORM = {"rtl", "components", "graphics", "data", "printing", "platform"}
BELOW_REPORT = PLATFORM | {"xrcommon", "database"}
REPORT = {"report model", "report pages", "report engine"}
HEADLESS_ALL = BELOW_REPORT | REPORT | {"dialects", "export", "viewer core"}

# What each layer may include besides itself.
ALLOWED = {
    "rtl": set(),
    "components": {"rtl"},
    "graphics": {"rtl", "components"},
    "data": {"rtl", "components"},
    "printing": {"rtl", "components", "graphics"},
    "platform": {"rtl", "components"},
    "xrcommon": PLATFORM,
    "database": PLATFORM | {"xrcommon"},
    "dialects": BELOW_REPORT,
    "report model": BELOW_REPORT,
    "report pages": BELOW_REPORT | {"report model"},
    "report engine": BELOW_REPORT | {"report model", "report pages"},
    "export": BELOW_REPORT | {"report model", "report pages"},
    "viewer core": HEADLESS_ALL,
    "viewer windows": HEADLESS_ALL,
    "tools": HEADLESS_ALL,
    "bench": HEADLESS_ALL,
    "fuzz": HEADLESS_ALL,
    "tests": HEADLESS_ALL | {"viewer windows", "tools"},
}

RULES = {
    "rtl": "the run-time library includes nothing of ours above it",
    "components": "components include only the run-time library",
    "graphics": "graphics include only the run-time library and components",
    "data": "data access includes only the run-time library and components",
    "printing": "printing includes only the run-time library, components and graphics",
    "platform": "platform services include only the run-time library and components",
    "xrcommon": "the common library includes only the platform",
    "database": "the connection layer includes only the common library and the platform",
    "dialects": "dialects include the connection layer and below",
    "report model": "the report model includes the connection layer and below, never dialects",
    "report pages": "the prepared pages include the report model and below",
    "report engine": "the report engine includes the prepared pages, the model and below",
    "export": "exporters include the prepared pages, the report model and below, never the engine or dialects",
    "viewer core": "the headless viewer core includes export, dialects and below, never the windows",
    "viewer windows": "the windows include the viewer core and below",
    "tools": "tools include anything but the windows",
    "bench": "benchmarks include anything but the windows",
    "fuzz": "fuzz targets include anything but the windows",
    "tests": "tests include anything",
}

SKIP_DIRS = {".git", "corpus", "fixtures"}
# Both forms: "quoted" and <angle-bracket>.
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
# The folders the compiler searches for includes, besides the tree's root (and, for a
# quoted include, the including file's own folder), by the folder of the including file.
INCLUDE_PATHS = {
    "tests/": ["tests"],
}


def layer_of(rel):
    """The layer of a path in the tree: the row with the longest matching prefix."""
    best = None
    for prefix, layer in LAYERS:
        if rel.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, layer)
    return best[1] if best else None


def source_files(root, exts):
    for top in dict.fromkeys(p.split("/")[0] for p, _ in LAYERS):
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS and not d.startswith("build"))
            for name in sorted(filenames):
                if name.endswith(exts):
                    path = os.path.join(dirpath, name)
                    yield os.path.relpath(path, root)


def inside(rel):
    return rel != ".." and not rel.startswith("../") and not os.path.isabs(rel)


def resolve_include(root, rel, form, target):
    """Where an include of the file rel lands: (path in the tree, None) when found,
    (None, reason) when it names a file of the tree that is not there, (None, None) when
    it is no file of ours (Qt, the C++ library, a generated header)."""
    folders = [os.path.dirname(rel)] if form == '"' else []
    folders.append("")
    for prefix, extra in INCLUDE_PATHS.items():
        if rel.startswith(prefix):
            folders.extend(extra)
    for folder in folders:
        candidate = os.path.normpath(os.path.join(folder, target))
        if inside(candidate) and os.path.isfile(os.path.join(root, candidate)):
            return candidate, None
    tops = {p.split("/")[0] for p, _ in LAYERS}
    if form == '"' and (target.startswith("./") or target.startswith("../")):
        candidate = os.path.normpath(os.path.join(os.path.dirname(rel), target))
        if inside(candidate):
            return None, f"{candidate} is no file of the tree"
        return None, "it leaves the tree"
    if target.split("/")[0] in tops and "/" in target:
        return None, f"{os.path.normpath(target)} is no file of the tree"
    return None, None


def check_layer_tables():
    findings = []
    for _, layer in LAYERS:
        for table, name in ((ALLOWED, "ALLOWED"), (RULES, "RULES")):
            if layer not in table:
                findings.append(f"layers.py: the layer {layer!r} has no row in {name}")
    for layer, allowed in ALLOWED.items():
        for other in sorted(allowed - {l for _, l in LAYERS}):
            findings.append(f"layers.py: ALLOWED[{layer!r}] names {other!r}, which is no layer")
    return findings


def check_includes(root):
    findings = check_layer_tables()
    if findings:
        return findings
    for rel in sorted(set(source_files(root, (".h", ".cpp")))):
        here = layer_of(rel)
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                form, target = m.group(1), m.group(2)
                shown = f'"{target}"' if form == '"' else f"<{target}>"
                path, unplaced = resolve_include(root, rel, form, target)
                if unplaced:
                    findings.append(f"{rel}:{number}: includes {shown}, which cannot be placed: {unplaced}")
                    continue
                if path is None:
                    continue  # not ours: Qt, the C++ library, generated headers
                there = layer_of(path)
                if there is None:
                    findings.append(f"{rel}:{number}: includes {shown} ({path}), which belongs to no layer")
                    continue
                if there != here and there not in ALLOWED[here]:
                    findings.append(f"{rel}:{number}: includes {shown} ({there}): {RULES[here]}")
    return findings


UNITY_INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)


FILE_SCOPE_USING = re.compile(r"^using namespace\b")


def compiled_sources(build):
    """The sources the build compiles, and those of them it compiles in unity batches."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        files = [entry["file"] for entry in json.load(f)]
    compiled, batched = set(), set()
    for file in files:
        if os.path.basename(os.path.dirname(file)) == "Unity":
            with open(file, encoding="utf-8") as batch:
                batched.update(os.path.realpath(s) for s in UNITY_INCLUDE.findall(batch.read()))
        else:
            compiled.add(os.path.realpath(file))
    return compiled | batched, batched


def check_sources(root, build, skipped=()):
    compiled, batched = compiled_sources(build)
    findings = []
    for rel in source_files(root, (".cpp",)):
        if any(rel.startswith(s) for s in skipped):
            continue
        if os.path.realpath(os.path.join(root, rel)) not in compiled:
            findings.append(f"{rel}: belongs to no target: every .cpp under a library folder is built")
        elif os.path.realpath(os.path.join(root, rel)) in batched:
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if FILE_SCOPE_USING.match(line):
                        findings.append(f"{rel}:{number}: a using-directive at file scope reaches every source "
                                        "batched after this one: qualify the names or put it in a function")
    return findings


HEADLESS_TARGETS = {"platform_rtl", "platform_components", "platform_graphics", "platform_data",
                    "platform_printing", "platform", "xrcommon", "database", "dialects", "xrreport_model",
                    "xrreport_pages", "xrreport_engine",
                    "export", "viewer_core"}
WIDGETS = {"Qt6::Widgets", "Qt6::PrintSupport", "Qt::Widgets", "Qt::PrintSupport"}


def check_widgets(build):
    findings = []
    with open(os.path.join(build, "link-closure.txt"), encoding="utf-8") as f:
        for line in f:
            target, _, libs = line.partition(":")
            if target.strip() not in HEADLESS_TARGETS:
                continue
            bad = sorted(WIDGETS & set(libs.split()) | {l for l in libs.split() if "Widgets" in l})
            if bad:
                findings.append(f"{target.strip()}: links {', '.join(bad)}: the headless layers never load Qt's widgets")
    return findings


def main(argv):
    if len(argv) >= 3 and argv[1] == "includes":
        findings = check_includes(argv[2])
    elif len(argv) >= 4 and argv[1] == "sources":
        findings = check_sources(argv[2], argv[3], argv[4:])
    elif len(argv) >= 3 and argv[1] == "widgets":
        findings = check_widgets(argv[2])
    else:
        print(__doc__)
        return 2
    for f in findings:
        print(f)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
