#!/usr/bin/env python3
"""Runs qmlcachegen, then sorts each run of the local variables its C++
declares at the top of a generated function ("QVariant r2_2;"): qmlcachegen
writes them in the order of a hash of its objects' addresses, which differs
from one checkout's folder to the next, and a clean clone would find none of
its objects in the compiler cache. The order of those declarations (no
initialisers) does not change the program.

  qmlcachegen_ordered.py QMLCACHEGEN ARGUMENTS...
"""
import re
import subprocess
import sys

DECLARATION = re.compile(r"^[A-Za-z_][A-Za-z0-9_:<>, ]*[ *&]r[0-9]+_[0-9]+;$")


def ordered(lines):
    out, run = [], []
    for line in lines:
        if DECLARATION.match(line.rstrip("\n")):
            run.append(line)
            continue
        out.extend(sorted(run))
        run = []
        out.append(line)
    out.extend(sorted(run))
    return out


def main():
    program, arguments = sys.argv[1], sys.argv[2:]
    status = subprocess.call([program] + arguments)
    if status != 0:
        return status
    output = arguments[arguments.index("-o") + 1] if "-o" in arguments else None
    if output and output.endswith(".cpp"):
        with open(output, encoding="utf-8") as f:
            lines = f.readlines()
        with open(output, "w", encoding="utf-8") as f:
            f.writelines(ordered(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
