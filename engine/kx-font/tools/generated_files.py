"""Writing generated source files, or checking that the checked-in ones are current."""

import os
import sys


def write_or_check(tool, out_dir, outputs, check):
    """Writes each name -> text of outputs into out_dir, or with check only
    compares them; returns the exit code (1 when a file is out of date)."""
    stale = []
    for name, text in outputs.items():
        path = os.path.join(out_dir, name)
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(name)
            except OSError:
                stale.append(name)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if stale:
        print(f"{tool}: out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0
