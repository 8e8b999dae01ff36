#!/usr/bin/env python3
"""Writes cmake/test_budget.tsv from the output of a ctest run of the whole
suite: the whole seconds each entry took (at least 1), a sharded program's
shards (name_<i>of<n>) summed under the program's name.

  python3 scripts/write-test-budget.py ctest.log [ctest.log ...]

With several logs, an entry's largest time is kept."""
import math
import re
import sys
from pathlib import Path

ENTRY = re.compile(r"Test +#\d+: (\S+) .*?\s([0-9]+\.[0-9]+) sec")
SHARD = re.compile(r"^(.+)_[0-9]+of[0-9]+$")

seconds = {}
for log in sys.argv[1:]:
    per_log = {}
    for line in Path(log).read_text(errors="replace").splitlines():
        match = ENTRY.search(line)
        if not match:
            continue
        name, taken = match.group(1), float(match.group(2))
        shard = SHARD.match(name)
        if shard:
            name = shard.group(1)
        per_log[name] = per_log.get(name, 0.0) + taken
    for name, taken in per_log.items():
        seconds[name] = max(seconds.get(name, 0.0), taken)

table = Path(__file__).resolve().parent.parent / "cmake" / "test_budget.tsv"
with table.open("w") as out:
    out.write("# Seconds each ctest entry took in a run of the whole suite on two cores\n")
    out.write("# (scripts/write-test-budget.py); read by cmake/TestBudget.cmake.\n")
    for name in sorted(seconds):
        out.write(f"{name}\t{max(1, math.ceil(seconds[name]))}\n")
print(f"{table}: {len(seconds)} entries")
