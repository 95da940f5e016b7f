#!/usr/bin/env python3
"""Fails when a program of the build is not hardened as the Debian package's are: every executable in the build's
program folder must be position-independent, with its relocations read-only and bound as it starts (-z relro -z now);
the shipped programs must carry the stack protector; and every source of the app, the helpers and their libraries
must be compiled with the stack protector and, where the build optimises, with fortified C library calls.

    hardened_programs.py <program folder> <compile_commands.json> <source tree>
"""
import json
import os
import re
import subprocess
import sys

SHIPPED = ("Quillo", "quillo-move", "quillo-ios")
PRODUCT_FOLDERS = ("app/", "common/", "helpers/", "tetherkit/")


def readelf(*arguments):
    return subprocess.run(["readelf", "-W", *arguments], check=True, capture_output=True, text=True).stdout


def is_elf(path):
    with open(path, "rb") as file:
        return file.read(4) == b"\x7fELF"


def program_faults(path):
    faults = []
    dynamic = readelf("-d", path)
    if not re.search(r"\(FLAGS\)\s+.*BIND_NOW", dynamic) and not re.search(r"\(FLAGS_1\)\s+Flags:.*\bNOW\b", dynamic):
        faults.append("not bound at start (-z now)")
    if not re.search(r"\(FLAGS_1\)\s+Flags:.*\bPIE\b", dynamic):
        faults.append("not position-independent")
    if "GNU_RELRO" not in readelf("-l", path):
        faults.append("relocations not read-only (-z relro)")
    if os.path.basename(path) in SHIPPED and "__stack_chk_fail" not in readelf("--dyn-syms", path):
        faults.append("no stack protector")
    return faults


def compile_faults(commands, tree, build):
    faults = []
    checked = 0
    for entry in commands:
        # A source of the tree, or a batch of them the build writes in the product's folder of the build tree.
        source = os.path.relpath(entry["file"], tree)
        if not source.startswith(PRODUCT_FOLDERS):
            source = os.path.relpath(entry["file"], build)
        if not source.startswith(PRODUCT_FOLDERS):
            continue
        checked += 1
        command = entry.get("command") or " ".join(entry.get("arguments", []))
        if "-fstack-protector-strong" not in command:
            faults.append(f"{source}: compiled without -fstack-protector-strong")
        optimised = re.search(r"\s-O[123s]\b", command) and not re.search(r"\s-O0\b", command)
        if optimised and "-D_FORTIFY_SOURCE=2" not in command:
            faults.append(f"{source}: optimised without -D_FORTIFY_SOURCE=2")
    if checked == 0:
        faults.append("no compile command of the app, the helpers or their libraries was found")
    return faults


def main():
    folder, commands_file, tree = sys.argv[1:4]
    faults = []
    programs = sorted(os.path.join(folder, name) for name in os.listdir(folder))
    programs = [path for path in programs if os.path.isfile(path) and os.access(path, os.X_OK) and is_elf(path)]
    missing = [name for name in SHIPPED if os.path.join(folder, name) not in programs]
    if missing:
        faults.append("not built: " + ", ".join(missing))
    for path in programs:
        faults += [f"{os.path.basename(path)}: {fault}" for fault in program_faults(path)]
    with open(commands_file) as file:
        faults += compile_faults(json.load(file), os.path.realpath(tree),
                                 os.path.dirname(os.path.realpath(commands_file)))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
