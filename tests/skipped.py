#!/usr/bin/env python3
"""Lists the tests a build skipped, with the reason each gave, and fails on
a skip the caller does not allow.

    skipped.py ALLOWED BUILD=DIR...

DIR/junit.xml is the JUnit report of the build's last ctest run (the test
presets write it; matrix.sh asks for it). For every skipped test it prints
"- TEST in the BUILD build: REASON", the reason being what the test said
when it skipped: a GoogleTest skip's message, or the last line the test
wrote. ALLOWED is a file of "BUILD TEST" lines, the skips that may happen;
any other, and any skip without a reason, is named on standard error and
makes the exit status 1. A DIR without a report counts as a failure too,
since its tests then went unaccounted for.
"""
import os
import sys
import xml.etree.ElementTree as ET


def reason(case):
    out = (case.findtext("system-out") or "").splitlines()
    for i, line in enumerate(out[:-1]):
        if line.rstrip().endswith(": Skipped"):
            return out[i + 1].strip()  # GoogleTest: the line after the skip's place
    lines = [line.strip() for line in out if line.strip()]
    return lines[-1] if lines else ""


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        allowed = {tuple(line.split()[:2]) for line in f if line.strip() and not line.startswith("#")}
    status = 0
    for arg in sys.argv[2:]:
        build, folder = arg.split("=", 1)
        report = os.path.join(folder, "junit.xml")
        if not os.path.exists(report):
            print(f"skipped.py: the {build} build has no test report ({report})", file=sys.stderr)
            status = 1
            continue
        for case in ET.parse(report).getroot().iter("testcase"):
            if case.get("status") != "notrun" or case.find("skipped") is None:
                continue
            name, why = case.get("name"), reason(case)
            print(f"- {name} in the {build} build: {why or 'no reason given'}")
            if (build, name) not in allowed or not why:
                print(f"skipped.py: {name} skipped in the {build} build, which is not a skip "
                      f"this build may have{'' if why else ', and gave no reason'}", file=sys.stderr)
                status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
