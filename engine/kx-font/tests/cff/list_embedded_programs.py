#!/usr/bin/env python3
"""Lists the FontFile and FontFile3 streams of the unencrypted corpus PDFs,
as qpdf finds them, into embedded_programs.tsv (path, object, key, subtype).

Run from the repository root when the corpus changes:
    python3 engine/kx-font/tests/cff/list_embedded_programs.py ../shared/corpus
"""
import csv
import json
import os
import subprocess
import sys


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "../shared/corpus"
    rows = list(csv.DictReader(open(os.path.join(root, "MANIFEST.tsv")), delimiter="\t"))
    out = []
    for row in rows:
        if row["encrypted"] == "yes":
            continue
        path = os.path.join(root, row["path"])
        run = subprocess.run(["qpdf", "--json=2", "--json-key=qpdf", "--decode-level=none", path],
                             capture_output=True, timeout=300)
        try:
            objects = json.loads(run.stdout)["qpdf"][1]
        except (ValueError, KeyError, IndexError):
            continue
        found = {}
        for value in objects.values():
            if not isinstance(value, dict):
                continue
            d = value.get("value")
            if "stream" in value:
                d = value["stream"].get("dict")
            if not isinstance(d, dict):
                continue
            for key in ("/FontFile", "/FontFile3"):
                ref = d.get(key)
                if isinstance(ref, str) and ref.endswith(" R"):
                    found[ref.split()[0]] = key[1:]
        for num, key in sorted(found.items(), key=lambda kv: int(kv[0])):
            subtype = ""
            stream = objects.get("obj:%s 0 R" % num, {}).get("stream", {}).get("dict", {})
            if key == "FontFile3" and isinstance(stream.get("/Subtype"), str):
                subtype = stream["/Subtype"].lstrip("/")
            out.append((row["path"], num, key, subtype))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "embedded_programs.tsv"), "w") as f:
        f.write("path\tobject\tkey\tsubtype\n")
        for r in out:
            f.write("\t".join(r) + "\n")
    print(len(out), "programs")


if __name__ == "__main__":
    main()
