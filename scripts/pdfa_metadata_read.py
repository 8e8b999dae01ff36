#!/usr/bin/env python3
"""The PDF/A metadata findings of a file as tools we did not write see them.

The Info as pdfinfo gives it, the XMP packet (pdfinfo -meta) read with
xml.etree by namespace, dates compared as instants (a date without an offset
is taken as UTC on both sides). Control characters, which XML cannot hold,
are left out of both sides; an author list matches one of its items or all
of them joined by ", ". The findings use the checker's texts.
Usage: pdfa_metadata_read.py FILE  (prints the findings, one a line)
"""
import datetime as dt
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

NS = {'dc': 'http://purl.org/dc/elements/1.1/', 'xmp': 'http://ns.adobe.com/xap/1.0/',
      'pdf': 'http://ns.adobe.com/pdf/1.3/', 'pdfaid': 'http://www.aiim.org/pdfa/ns/id/'}
RDF = '{http://www.w3.org/1999/02/22-rdf-syntax-ns#}'
TEXTS = (('Title', 'dc:title'), ('Author', 'dc:creator'), ('Subject', 'dc:description'),
         ('Keywords', 'pdf:Keywords'), ('Creator', 'xmp:CreatorTool'), ('Producer', 'pdf:Producer'))
DATES = (('CreationDate', 'xmp:CreateDate'), ('ModDate', 'xmp:ModifyDate'))
PDF_DATE = re.compile(r"D:(\d{4})(\d\d)?(\d\d)?(\d\d)?(\d\d)?(\d\d)?(?:([Zz+-])(\d\d)?'?(\d\d)?'?)?$")
XMP_DATE = re.compile(r"(\d{4})(?:-(\d\d)(?:-(\d\d)(?:T(\d\d):(\d\d)(?::(\d\d)(?:\.\d+)?)?"
                      r"(?:([Z+-])(\d\d)?:?(\d\d)?)?)?)?)?$")


def tool(*argv):
    return subprocess.run(argv, capture_output=True, timeout=120).stdout.decode('utf-8', 'replace')


def instant(match):
    if not match:
        return None
    y, mo, d, h, mi, s = (int(g) if g else dflt for g, dflt in zip(match.groups()[:6], (0, 1, 1, 0, 0, 0)))
    offset = dt.timedelta(hours=int(match.group(8) or 0), minutes=int(match.group(9) or 0))
    try:
        return dt.datetime(y, mo, d, h, mi, s, tzinfo=dt.timezone(-offset if match.group(7) == '-' else offset))
    except ValueError:
        return None


def clean(s):
    return re.sub(r'[\x00-\x08\x0b\x0c\x0e-\x1f]', '', s).strip()


def info_entries(path):
    info, key = {}, None
    for line in tool('pdfinfo', '-enc', 'UTF-8', '-rawdates', path).split('\n'):
        m = re.match(r'([A-Za-z ]+):', line)
        if m and len(line) >= 16 and line[16:17] in (' ', ''):
            key = m.group(1)
            info[key] = line[17:]
        elif key in dict(TEXTS + DATES):
            info[key] += '\n' + line  # a value holding line feeds
    return info


def packet_properties(path):
    props = {}
    try:
        for desc in ET.fromstring(tool('pdfinfo', '-meta', path).strip().encode()).iter(RDF + 'Description'):
            pairs = [(n, [v]) for n, v in desc.attrib.items()]
            pairs += [(c.tag, [li.text or '' for li in c.iter(RDF + 'li')] or [c.text or '']) for c in desc]
            for tag, values in pairs:
                for prefix, uri in NS.items():
                    if tag.startswith('{' + uri + '}'):
                        props.setdefault(prefix + ':' + tag[len(uri) + 2:], values)
    except ET.ParseError:
        pass
    return props


def independent(path):
    """The metadata findings, and whether the packet says PDF/A-2."""
    info, props = info_entries(path), packet_properties(path)
    first = lambda name: props.get(name, [''])[0].strip()
    marked = first('pdfaid:part') == '2'
    if info.get('Metadata Stream', '').strip() != 'yes':
        return ['catalog has no XMP metadata stream'], False
    found = []
    if first('pdfaid:part') != '2':
        found.append('XMP has no pdfaid:part 2')
    if first('pdfaid:conformance') != 'B':
        found.append('XMP has no pdfaid:conformance B')
    for key, name in TEXTS:
        text, items = clean(info.get(key, '')), [clean(v) for v in props.get(name, [])]
        if text and text not in items + [', '.join(items)]:
            found.append(f'Info /{key} does not match XMP {name}')
    for key, name in DATES:
        if key in info:
            when = instant(PDF_DATE.match(info[key].strip()))
            if when is None or when != instant(XMP_DATE.match(first(name))):
                found.append(f'Info /{key} does not match XMP {name}')
    return found, marked


if __name__ == '__main__':
    print('\n'.join(independent(sys.argv[1])[0]))
