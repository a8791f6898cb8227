#!/usr/bin/env python3
"""Checks that the engine's layers read bottom to top.

Each folder of engine/ is a layer; a file may include its own layer and those below it,
never one above, and nothing from the game (Classes/). Engine headers put no
`using namespace` into their includers.

    scripts/check_layers.py [ENGINE_DIR]   # exit 1 and one line per fault when broken
    scripts/check_layers.py --self-test    # proves the check catches each kind of fault
"""
import os
import re
import sys
import tempfile

# Bottom to top; folders of one rank may include each other.
LAYERS = {
    "base": 0,
    "platform": 1, "network": 1, "jni": 1,
    "image": 2, "audio": 2,
    "renderer": 3,
    "2d": 4,
    "ui": 5,
    "scene": 6,
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
USING_NAMESPACE = re.compile(r'^\s*using\s+namespace\b')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def check(engine_dir):
    faults = []
    for layer in sorted(os.listdir(engine_dir)):
        folder = os.path.join(engine_dir, layer)
        if not os.path.isdir(folder):
            continue
        if layer not in LAYERS:
            faults.append(f"engine/{layer}: a folder that is not a known layer")
            continue
        rank = LAYERS[layer]
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(root, name)
                shown = os.path.relpath(path, os.path.dirname(engine_dir))
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        where = f"{shown}:{number}"
                        if name.endswith((".h", ".hpp")) and USING_NAMESPACE.match(line):
                            faults.append(f"{where}: `using namespace` in a header")
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        parts = target.split("/")
                        if parts[0] != "engine" or len(parts) < 3:
                            faults.append(f"{where}: includes \"{target}\", which is not of the engine")
                            continue
                        other = parts[1]
                        if other not in LAYERS:
                            faults.append(f"{where}: includes \"{target}\" of an unknown layer")
                        elif LAYERS[other] > rank:
                            faults.append(f"{where}: {layer} includes \"{target}\" of the higher layer {other}")
    return faults


def self_test():
    cases = {
        "base/A.cpp": ('#include "engine/2d/Node.h"\n', "higher layer 2d"),
        "renderer/B.cpp": ('#include "engine/ui/Widget.h"\n', "higher layer ui"),
        "ui/C.h": ('#include "engine/scene/NodePath.h"\n', "higher layer scene"),
        "platform/D.cpp": ('#include "Core/Constants.h"\n', "not of the engine"),
        "2d/E.h": ("using namespace std;\n", "using namespace"),
    }
    ok = True
    for rel, (text, expected) in cases.items():
        with tempfile.TemporaryDirectory() as tmp:
            engine = os.path.join(tmp, "engine")
            os.makedirs(os.path.join(engine, os.path.dirname(rel)))
            with open(os.path.join(engine, rel), "w") as f:
                f.write(text)
            faults = check(engine)
            if len(faults) != 1 or expected not in faults[0]:
                print(f"self-test: {rel} gave {faults}, expected one fault with '{expected}'")
                ok = False
    with tempfile.TemporaryDirectory() as tmp:
        engine = os.path.join(tmp, "engine")
        for rel, text in (("scene/S.cpp", '#include "engine/base/Log.h"\n#include "engine/ui/Text.h"\n'),
                          ("network/N.cpp", '#include "engine/platform/FileUtils.h"\n')):
            os.makedirs(os.path.join(engine, os.path.dirname(rel)), exist_ok=True)
            with open(os.path.join(engine, rel), "w") as f:
                f.write(text)
        if check(engine):
            print(f"self-test: downward includes were flagged: {check(engine)}")
            ok = False
    print("self-test passed" if ok else "self-test failed")
    return 0 if ok else 1


def main(argv):
    if len(argv) > 1 and argv[1] == "--self-test":
        return self_test()
    engine_dir = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "engine")
    faults = check(os.path.normpath(engine_dir))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layering fault(s)")
        return 1
    print("engine layers read bottom to top")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
