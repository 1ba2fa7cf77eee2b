#!/usr/bin/env python3
"""The include check on small trees that break each rule once: every include form is
read, relative includes are resolved against the including file, and an include of a
tree file that is not there is a finding."""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layers  # noqa: E402


def make_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


BASE = {
    "platform/rtl/rtlStreams.h": "#pragma once\n",
    "xrcommon/xrTypes.h": '#pragma once\n#include "platform/rtl/rtlStreams.h"\n',
    "export/xrReportExport.h": "#pragma once\n",
    "xrreport/model/xrCustomReport.h": "#pragma once\n",
    "xrreport/pages/xrPreparedPages.h": '#pragma once\n#include "xrreport/model/xrCustomReport.h"\n',
    "xrreport/engine/XRReport.h": '#pragma once\n#include "../pages/xrPreparedPages.h"\n',
    "tests/support/TestSupport.h": "#pragma once\n",
}


class IncludeCheck(unittest.TestCase):
    def findings(self, extra):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {**BASE, **extra})
            return layers.check_includes(root)

    def assertOneFinding(self, rel, line, expected):
        found = self.findings({rel: line})
        self.assertEqual(len(found), 1, found)
        self.assertTrue(found[0].startswith(rel + ":1: "), found[0])
        self.assertIn(expected, found[0])

    def test_a_tree_within_its_layers_has_no_finding(self):
        ok = {
            "xrcommon/xrUtils.cpp": '#include "xrTypes.h"\n#include <xrcommon/xrTypes.h>\n'
                                    '#include "../platform/rtl/rtlStreams.h"\n#include <QString>\n'
                                    '#include "TlyVersion.h"\n',
            "export/xrReportExportText.cpp": '#include "xrReportExport.h"\n#include "../xrreport/pages/xrPreparedPages.h"\n',
            "tests/export/ExportTest.cpp": '#include "support/TestSupport.h"\n#include <export/xrReportExport.h>\n',
        }
        self.assertEqual(self.findings(ok), [])

    def test_each_form_of_a_forbidden_include_is_found(self):
        cases = [
            ("angle brackets", "#include <export/xrReportExport.h>\n", "(export)"),
            ("quoted from the root", '#include "export/xrReportExport.h"\n', "(export)"),
            ("relative to the file", '#include "../export/xrReportExport.h"\n', "(export)"),
            ("relative, spaced directive", '  #  include "./../export/xrReportExport.h"\n', "(export)"),
        ]
        for name, line, expected in cases:
            with self.subTest(name):
                self.assertOneFinding("xrcommon/xrUtils.cpp", line, expected + ": " + layers.RULES["xrcommon"])

    def test_the_report_rooms_include_only_downward(self):
        cases = [
            ("export on the engine", "export/xrReportExportText.cpp", '#include "xrreport/engine/XRReport.h"\n',
             "(report engine): " + layers.RULES["export"]),
            ("export on the engine, relative", "export/xrReportExportText.cpp",
             '#include "../xrreport/engine/XRReport.h"\n', "(report engine): " + layers.RULES["export"]),
            ("the model on the pages", "xrreport/model/xrLabel.cpp", '#include <xrreport/pages/xrPreparedPages.h>\n',
             "(report pages): " + layers.RULES["report model"]),
            ("the pages on the engine", "xrreport/pages/xrPageDrawing.cpp", '#include "../engine/XRReport.h"\n',
             "(report engine): " + layers.RULES["report pages"]),
        ]
        for name, rel, line, expected in cases:
            with self.subTest(name):
                self.assertOneFinding(rel, line, expected)

    def test_an_include_of_a_tree_file_that_is_not_there_is_found(self):
        cases = [
            ("angle brackets", "#include <xrreport/Gone.h>\n", "xrreport/Gone.h is no file of the tree"),
            ("quoted from the root", '#include "xrreport/Gone.h"\n', "xrreport/Gone.h is no file of the tree"),
            ("relative", '#include "../xrreport/Gone.h"\n', "xrreport/Gone.h is no file of the tree"),
            ("leaving the tree", '#include "../../Gone.h"\n', "it leaves the tree"),
        ]
        for name, line, expected in cases:
            with self.subTest(name):
                self.assertOneFinding("export/xrReportExportText.cpp", line, "cannot be placed: " + expected)

    def test_the_longest_prefix_decides_the_layer(self):
        saved = list(layers.LAYERS)
        try:
            layers.LAYERS[:] = [("xrreport/", "xrreport"), ("xrreport/engine/", "xrreport engine")] + saved
            self.assertEqual(layers.layer_of("xrreport/engine/XRReport.cpp"), "xrreport engine")
            self.assertEqual(layers.layer_of("xrreport/xrReportUtils.cpp"), "xrreport")
        finally:
            layers.LAYERS[:] = saved

    def test_a_layer_without_its_table_rows_is_a_finding(self):
        saved = list(layers.LAYERS)
        try:
            layers.LAYERS.append(("xrreport/charts/", "report charts"))
            found = self.findings({})
            self.assertIn("layers.py: the layer 'report charts' has no row in ALLOWED", found)
            self.assertIn("layers.py: the layer 'report charts' has no row in RULES", found)
        finally:
            layers.LAYERS[:] = saved


if __name__ == "__main__":
    unittest.main()
