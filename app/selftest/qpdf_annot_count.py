#!/usr/bin/env python3
"""Prints the annotations other than pop-ups over all pages of a PDF, as
qpdf reads the file: qpdf_annot_count.py FILE [PASSWORD]. Exit 1 when qpdf
cannot read it."""
import json
import subprocess
import sys

args = ["qpdf", "--json"] + (["--password=" + sys.argv[2]] if len(sys.argv) > 2 and sys.argv[2] else []) + [sys.argv[1]]
run = subprocess.run(args, capture_output=True)
try:
    data = json.loads(run.stdout)
except ValueError:
    sys.exit(1)
objects = data["qpdf"][1]


def value(ref):
    return objects.get("obj:" + ref, {}).get("value", {})


total = 0
for page in data["pages"]:
    annots = value(page["object"]).get("/Annots", [])
    if isinstance(annots, str):
        annots = value(annots)
    total += sum(1 for a in annots if value(a).get("/Subtype") != "/Popup")
print(total)
