#!/usr/bin/env python3
"""Checks that every Google Test case ctest knows has the properties rk4t_test promises: the 300 s
time-out, RK4T_BUILD_DIR and RK4T_SOURCE_DIR in its environment, and only real labels; and that every
case (or suite) a test executable names for its cost or its waiting (<build>/named_test_cases/) is one
ctest knows.

    check_test_properties.py <ctest> <build folder> <source folder>
"""
import json
import pathlib
import subprocess
import sys


def main() -> int:
    ctest, build, source = sys.argv[1:4]
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    tests = json.loads(listing)["tests"]
    want_env = {f"RK4T_BUILD_DIR={build}", f"RK4T_SOURCE_DIR={source}"}
    # Names that only show up as labels when a property list was shifted by one.
    property_names = {"TIMEOUT", "ENVIRONMENT", "LABELS", "WORKING_DIRECTORY", "300"}
    faults = []
    checked = 0
    for test in tests:
        command = test.get("command") or []
        if not any(arg.startswith("--gtest_filter=") for arg in command):
            continue  # not a Google Test case (this check itself, a not-built placeholder, ...)
        checked += 1
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        name = test["name"]
        if props.get("TIMEOUT") != 300:
            faults.append(f"{name}: TIMEOUT is {props.get('TIMEOUT')!r}, not 300")
        env = set(props.get("ENVIRONMENT", []))
        if not want_env <= env:
            faults.append(f"{name}: environment {sorted(env)} lacks {sorted(want_env - env)}")
        bad = property_names & set(props.get("LABELS", []))
        if bad:
            faults.append(f"{name}: labels {sorted(bad)} are property names")
    known = {test["name"] for test in tests}
    for listing_file in sorted(pathlib.Path(build, "named_test_cases").glob("*.txt")):
        for name in listing_file.read_text(encoding="utf-8").splitlines():
            # "Suite.*": a suite with at least one case.
            found = any(k.startswith(name[:-1]) for k in known) if name.endswith(".*") else name in known
            if name and not found:
                faults.append(f"{listing_file.stem} names {name}, a case ctest does not know")
    if checked == 0:
        faults.append("no Google Test case found: the listing is empty or was not read")
    for fault in faults[:40]:
        print(fault)
    if len(faults) > 40:
        print(f"... and {len(faults) - 40} more")
    print(f"{checked} test cases checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
