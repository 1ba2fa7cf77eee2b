#!/usr/bin/env python3
"""The test command's runner against a stand-in ctest that plays back given runs: a
failed test runs again only when it passed and the leak checker then crashed at exit."""
import json
import os
import runpy
import subprocess
import sys
import tempfile
import textwrap
import types
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "run-tests.py")
# The runner's functions, without running its main part.
run_tests = types.SimpleNamespace(**runpy.run_path(RUNNER))

PASSED = "[ RUN      ] A.B\n[       OK ] A.B (5 ms)\n[  PASSED  ] 1 test.\n"
FAILED = "[ RUN      ] A.B\nx.cpp:3: Failure\n[  FAILED  ] A.B (5 ms)\n[  FAILED  ] 1 test, listed below:\n"
TRACER = "Tracer caught signal 11: addr=0x0 pc=0x7f sp=0x7f\n==7==LeakSanitizer has encountered a fatal error.\n"
ASAN = "==7==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020\n"
UBSAN = "x.cpp:9:5: runtime error: load of value 200\n"

# Plays back the runs of a JSON file, one per call: {"status", "tests": [[name, failed, output]]}.
FAKE_CTEST = textwrap.dedent('''\
    #!/usr/bin/env python3
    import json, os, sys
    from xml.sax.saxutils import escape
    plan = os.environ["FAKE_CTEST_PLAN"]
    runs = json.load(open(plan))
    run, rest = runs[0], runs[1:]
    json.dump(rest, open(plan, "w"))
    with open(os.environ["FAKE_CTEST_CALLS"], "a") as calls:
        calls.write(" ".join(sys.argv[1:]) + "\\n")
    junit = sys.argv[sys.argv.index("--output-junit") + 1]
    cases = "".join(
        '<testcase name="%s" status="%s">%s<system-out>%s</system-out></testcase>'
        % (name, "fail" if failed else "run", '<failure message="Failed"/>' if failed else "", escape(out))
        for name, failed, out in run["tests"])
    open(junit, "w").write('<?xml version="1.0"?><testsuite>%s</testsuite>' % cases)
    failed = ["%d:%s" % (i + 1, name) for i, (name, bad, _) in enumerate(run["tests"]) if bad]
    os.makedirs("Testing/Temporary", exist_ok=True)
    open("Testing/Temporary/LastTestsFailed.log", "w").write("\\n".join(failed) + "\\n")
    sys.exit(run["status"])
''')


class Runner(unittest.TestCase):
    def run_with(self, runs):
        with tempfile.TemporaryDirectory() as build:
            os.makedirs(os.path.join(build, "Testing"))
            fake = os.path.join(build, "ctest")
            with open(fake, "w") as f:
                f.write(FAKE_CTEST)
            os.chmod(fake, 0o755)
            plan, calls = os.path.join(build, "plan.json"), os.path.join(build, "calls.txt")
            with open(plan, "w") as f:
                json.dump(runs, f)
            env = dict(os.environ, PATH=build + os.pathsep + os.environ["PATH"],
                       FAKE_CTEST_PLAN=plan, FAKE_CTEST_CALLS=calls)
            done = subprocess.run([sys.executable, RUNNER, build, "-j2"], env=env, capture_output=True, text=True)
            with open(calls) as f:
                return done.returncode, done.stdout.splitlines()[-1], f.read().splitlines()

    def test_which_output_counts_as_the_leak_checkers_crash_alone(self):
        cases = [
            ("passed, then the tracer crashed", PASSED + TRACER, True),
            ("failed, then the tracer crashed", FAILED + TRACER, False),
            ("passed, an address fault at exit, then the tracer crashed", PASSED + ASAN + TRACER, False),
            ("passed, undefined behaviour, then the tracer crashed", UBSAN + PASSED + TRACER, False),
            ("passed, the leak checker's fatal error without the tracer", PASSED + TRACER.splitlines()[1], False),
            ("no gtest verdict (timed out), then the tracer crashed", "[ RUN      ] A.B\n" + TRACER, False),
        ]
        for name, output, expected in cases:
            with self.subTest(name):
                self.assertEqual(run_tests.only_the_leak_checker_crashed(output), expected)

    def test_runs_and_outcomes(self):
        ok, crash, fail = ["a.A", False, PASSED], ["b.B", True, PASSED + TRACER], ["c.C", True, FAILED]
        cases = [
            ("all pass: one run", [{"status": 0, "tests": [ok, ["b.B", False, PASSED]]}],
             0, "tests: 2 passed, 0 failed", 1),
            ("a leak checker crash passes on its second run", [
                {"status": 8, "tests": [ok, crash]}, {"status": 0, "tests": [["b.B", False, PASSED]]}],
             0, "tests: 2 passed, 0 failed", 2),
            ("a leak checker crash twice fails", [
                {"status": 8, "tests": [ok, crash]}, {"status": 8, "tests": [crash]}],
             1, "tests: 1 passed, 1 failed", 2),
            ("a failure of the test's own gets no second run", [{"status": 8, "tests": [ok, fail]}],
             1, "tests: 1 passed, 1 failed", 1),
            ("beside a failure of its own, a crash is not run again", [{"status": 8, "tests": [fail, crash]}],
             1, "tests: 0 passed, 2 failed", 1),
        ]
        for name, runs, status, summary, calls in cases:
            with self.subTest(name):
                got_status, got_summary, got_calls = self.run_with(runs)
                self.assertEqual((got_status, got_summary, len(got_calls)), (status, summary, calls))
                if calls == 2:
                    self.assertIn("--rerun-failed", got_calls[1])


if __name__ == "__main__":
    unittest.main()
