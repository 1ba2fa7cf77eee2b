#!/usr/bin/env python3
"""Runs ctest once in the build folder given; a failed test gets a second run only when
its own output shows that everything passed and the leak checker then crashed at exit.

  run-tests.py BUILD [ctest options...]

LeakSanitizer stops every thread of the process to look for leaks at exit; now and then
it crashes doing so in threads that Qt and the database clients leave running
("Tracer caught signal 11", then "LeakSanitizer has encountered a fatal error"). That
says nothing about the test, which had passed. Any other failure is the test's own and
fails the run at once: a flaky fault gets no second chance. Ends with one line
"tests: N passed, N failed" and the status of the run.
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

LEAK_CHECKER_CRASH = ("Tracer caught signal", "LeakSanitizer has encountered a fatal error")
# gtest's own verdict, printed before the process ends.
PASSED = "[  PASSED  ]"
FAILED = "[  FAILED  ]"
# What a test's own fault prints, even when the leak checker crashes after it.
FAULTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer: detected", "runtime error:")


def run_ctest(build, options, junit):
    command = ["ctest", "--output-on-failure", "--output-junit", junit,
               # The start says what failed, the end what happened at exit: keep both.
               "--test-output-truncation", "middle"] + options
    return subprocess.run(command, cwd=build).returncode


def outputs(build, junit):
    """Each test of the run: its name, whether it was skipped, and its output."""
    root = ET.parse(os.path.join(build, junit)).getroot()
    for case in root.iter("testcase"):
        output = "".join(part.text or "" for part in case.iter("system-out"))
        yield case.get("name"), case.find("skipped") is not None, output


def failed_tests(build, status):
    """The tests that ctest counted as failed in its last run."""
    if status == 0:
        return []
    with open(os.path.join(build, "Testing/Temporary/LastTestsFailed.log"), encoding="utf-8") as f:
        return [line.split(":", 1)[1].strip() for line in f if ":" in line]


def only_the_leak_checker_crashed(output):
    return (all(text in output for text in LEAK_CHECKER_CRASH) and PASSED in output
            and FAILED not in output and not any(text in output for text in FAULTS))


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    build, options = argv[1], argv[2:]
    status = run_ctest(build, options, "Testing/results.xml")
    cases = {name: (skipped, output) for name, skipped, output in outputs(build, "Testing/results.xml")}
    failed = failed_tests(build, status)
    crashed = [name for name in failed if only_the_leak_checker_crashed(cases.get(name, (False, ""))[1])]
    failures = [name for name in failed if name not in crashed]
    if status != 0 and not failed:
        failures = [f"ctest (status {status})"]
    if failures:
        # The run fails anyway: the leak checker's crashes stay failures too.
        failures += crashed
        print("tests: failed: " + ", ".join(failures), file=sys.stderr)
    elif crashed:
        print("tests: only the leak checker crashed at exit, these run once more: " + ", ".join(crashed))
        # With no failure of a test's own, the failed ones of the last run are exactly these.
        failures = failed_tests(build, run_ctest(build, ["--rerun-failed"] + options, "Testing/rerun.xml"))
        if failures:
            print("tests: failed again: " + ", ".join(failures), file=sys.stderr)
    skipped = sum(1 for name, (skip, _) in cases.items() if skip and name not in failures)
    print(f"tests: {len(cases) - len(failures) - skipped} passed, {len(failures)} failed"
          + (f", {skipped} skipped" if skipped else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
