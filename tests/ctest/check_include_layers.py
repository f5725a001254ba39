#!/usr/bin/env python3
"""Checks that includes run down the layers: a source folder includes its own layer and the layers
below it, never one above. The order is the top CMakeLists.txt's RK4T_FOLDERS (a folder uses only
folders listed before it); the grid, its editors and its file services are one layer, as they build
one library. The unit simulator stands apart: it may use the platform only.

    check_include_layers.py <source folder>      check the tree
    check_include_layers.py --self-test          show that a planted upward include is found
"""
import os
import re
import sys
import tempfile

LAYERS = [
    ["platform/rtl"],
    ["platform/classes"],
    ["platform/graphics"],
    ["platform/gdiplus"],
    ["platform/winsys"],
    ["platform/forms"],
    ["platform/serial"],
    ["widgets/drawing"],
    ["widgets/controls"],
    ["widgets/toolbar"],
    ["widgets/grid", "widgets/editors", "widgets/gridservices"],
    ["link"],
    ["windows"],
    ["console"],
]
APART = {"tools/unitsim": [f for layer in LAYERS for f in layer if f.startswith("platform/")]}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path, folders):
    """The longest known folder that path lies in, or None."""
    best = None
    for f in folders:
        if (path == f or path.startswith(f + "/")) and (best is None or len(f) > len(best)):
            best = f
    return best


def check(source):
    rank = {f: i for i, layer in enumerate(LAYERS) for f in layer}
    known = list(rank) + list(APART)
    faults, files = [], 0
    for top in known:
        for dirpath, _, names in os.walk(os.path.join(source, top)):
            rel_dir = os.path.relpath(dirpath, source)
            here = folder_of(rel_dir, known)
            if here != top:
                continue  # a deeper known folder is walked on its own
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                files += 1
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for m in INCLUDE.finditer(text):
                    inc = m.group(1)
                    # A bare or relative name is the file's own folder's.
                    target = inc if "/" in inc and not inc.startswith(".") else os.path.normpath(os.path.join(rel_dir, inc))
                    there = folder_of(target, known)
                    if there is None or there == here:
                        continue
                    allowed = APART[here] if here in APART else [f for f in rank if rank[f] <= rank[here]]
                    if there not in allowed:
                        line = text.count("\n", 0, m.start()) + 1
                        faults.append(f"{os.path.relpath(path, source)}:{line}: {here} includes {inc} ({there} is not below it)")
    return files, faults


def cmake_order(source):
    """The folders of RK4T_FOLDERS in the top CMakeLists.txt, in order."""
    with open(os.path.join(source, "CMakeLists.txt"), encoding="utf-8") as f:
        text = f.read()
    block = re.search(r"set\(RK4T_FOLDERS\n(.*?)\n\)", text, re.S)
    return [line.split("#")[0].strip() for line in block.group(1).splitlines() if line.split("#")[0].strip()] if block else []


def run(source):
    faults = []
    order = [layer[0] for layer in LAYERS] + list(APART)
    if cmake_order(source) != order:
        faults.append(f"RK4T_FOLDERS {cmake_order(source)} differs from the layers here {order}: update one of them")
    files, include_faults = check(source)
    faults += include_faults
    if files == 0:
        faults.append("no source file found: wrong source folder?")
    for fault in faults:
        print(fault)
    print(f"{files} files checked, {len(faults)} faults")
    return 1 if faults else 0


def self_test():
    def tree(files):
        root = tempfile.mkdtemp(prefix="rk4t-layers-")
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        return root

    clean = {"windows/A.cpp": '#include "link/UnitLink.h"\n#include "widgets/grid/AdvGrid.h"\n#include "A.h"\n',
             "link/UnitLink.h": '#include "platform/rtl/RtlTypes.h"\n',
             "console/M.cpp": '#include "windows/A.h"\n#include "link/UnitLink.h"\n',
             "widgets/editors/E.cpp": '#include "widgets/gridservices/G.h"\n',
             "tools/unitsim/U.cpp": '#include "platform/serial/S.h"\n'}
    planted = {"windows/B.cpp": '#include "console/MainDebugMega.h"\n',
               "link/L.cpp": '#include "windows/TarTab.h"\n',
               "link/sub/M.cpp": '#include "../../console/X.h"\n',
               "platform/forms/F.cpp": '#include "widgets/controls/C.h"\n',
               "tools/unitsim/V.cpp": '#include "link/Protocol.h"\n'}
    ok = True
    files, faults = check(tree(clean))
    if faults or files != 5:
        print("self-test: the clean tree gave", files, faults)
        ok = False
    _, faults = check(tree({**clean, **planted}))
    found = sorted(f.split(":")[0] for f in faults)
    if found != sorted(planted):
        print("self-test: planted upward includes", sorted(planted), "but found", found)
        ok = False
    print("self-test", "passed" if ok else "failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(self_test() if sys.argv[1:] == ["--self-test"] else run(sys.argv[1]))
