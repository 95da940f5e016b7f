#!/usr/bin/python3
"""House rule: no file in app/ is longer than 600 lines, and no function in it longer than 60, in the core group
and the window group alike.

A function is counted from the first line of its signature to its closing brace, as clang-format lays it out: an
opening brace alone on its line, after the signature at the same indentation, and a closing brace alone at that
indentation. Lambdas and blocks inside a function count with it.

Run as: code_size.py <source folder>
"""
import pathlib
import re
import sys

FILE_LIMIT = 600
FUNCTION_LIMIT = 60
NOT_A_FUNCTION = re.compile(r"^\s*(namespace|class|struct|enum|union|extern)\b|=\s*$|^\s*(//|/\*|\*|#)")


def functions(lines):
    """Yields (name line, first line, length) of each function body found."""
    for number, line in enumerate(lines):
        match = re.fullmatch(r"( *)\{", line.rstrip("\n"))
        if not match:
            continue
        indent = match.group(1)
        start = number - 1
        while start >= 0 and (not lines[start].strip() or lines[start].startswith(indent + " ")):
            start -= 1
        if start < 0 or not lines[start].startswith(indent) or NOT_A_FUNCTION.search(lines[start]):
            continue
        if "(" not in "".join(lines[start:number]):
            continue
        for end in range(number + 1, len(lines)):
            if re.fullmatch(indent + r"\};?", lines[end].rstrip("\n")):
                yield lines[start].strip(), start + 1, end - start + 1
                break


def main(root):
    root = pathlib.Path(root)
    failures = []
    for path in sorted((root / "app").rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        lines = path.read_text(encoding="utf-8").splitlines()
        relative = path.relative_to(root)
        if len(lines) > FILE_LIMIT:
            failures.append(f"{relative}: {len(lines)} lines, more than {FILE_LIMIT}")
        for name, first, length in functions(lines):
            if length > FUNCTION_LIMIT:
                failures.append(f"{relative}:{first}: {name} is {length} lines, more than {FUNCTION_LIMIT}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
