#!/usr/bin/env bash
# Ghostscript's PDF/A-2 output of every unencrypted corpus file, checked by
# kx_pdfa_check_file (the release library through ctypes). Each metadata
# finding (no packet, no pdfaid, an Info entry or date that does not match
# the packet) is held against an independent read: the Info as pdfinfo
# gives it, the packet (pdfinfo -meta) read with xml.etree by namespace,
# dates compared as instants. A finding that read does not confirm fails
# the sweep; a mismatch it sees that we do not report is counted as missed.
# The suite converts a sample of the same files (pdfa_corpus_test.cpp).
# Usage: scripts/pdfa-gs-sweep.sh [build dir] [jobs]   (default: build/release, 6)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$root"
build="${1:-build/release}"
jobs="${2:-6}"
work="$(mktemp -d)"
mkdir -p "$work/out"
cmake --build "$build" --target kxengine -j "$jobs" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
library="$build/engine/libkxengine.so"
corpus="${KX_SHARED_DIR:-$root/../shared}/corpus"
profile=""
for candidate in /usr/share/color/icc/ghostscript/srgb.icc /usr/share/ghostscript/*/iccprofiles/default_rgb.icc; do
  if [ -f "$candidate" ]; then profile="$candidate" && break; fi
done
[ -n "$profile" ] || { echo "no sRGB profile for the output intent" >&2; exit 1; }

# The output intent as a prefix file: Debian's PDFA_def.ps would also set
# the title, which hides the Info entry this sweep compares.
cat >"$work/intent.ps" <<EOF
[/_objdef {icc_PDFA} /type /stream /OBJ pdfmark
[{icc_PDFA} << /N 3 >> /PUT pdfmark
[{icc_PDFA} ($profile) (r) file /PUT pdfmark
[/_objdef {OutputIntent_PDFA} /type /dict /OBJ pdfmark
[{OutputIntent_PDFA} << /Type /OutputIntent /S /GTS_PDFA1 /DestOutputProfile {icc_PDFA}
  /OutputConditionIdentifier (sRGB) >> /PUT pdfmark
[{Catalog} << /OutputIntents [ {OutputIntent_PDFA} ] >> /PUT pdfmark
EOF

awk -F'\t' 'NR > 1 && $4 == "no" { print $1 }' "$corpus/MANIFEST.tsv" >"$work/files.txt"
export corpus work profile root
# One output per corpus file, named by its line number; a run past two
# minutes counts as failed.
nl -ba -w1 -s' ' "$work/files.txt" | xargs -P "$jobs" -L1 sh -c '
  timeout 120 gs -dPDFA=2 -dBATCH -dNOPAUSE -dQUIET -sColorConversionStrategy=RGB -sDEVICE=pdfwrite \
    -dPDFACompatibilityPolicy=1 --permit-file-read="$profile" -o "$work/out/$0.pdf" "$work/intent.ps" \
    "$corpus/$1" >/dev/null 2>&1 || echo "$?" >"$work/out/$0.failed"' || true

python3 - "$library" "$work" <<'EOF'
import collections, ctypes, os, re, sys
from concurrent.futures import ThreadPoolExecutor
sys.path.insert(0, os.path.join(os.environ['root'], 'scripts'))
from pdfa_metadata_read import independent

lib = ctypes.CDLL(sys.argv[1])
lib.kx_pdfa_check_file.restype = ctypes.c_void_p
lib.kx_pdfa_check_file.argtypes = [ctypes.c_char_p]
lib.kx_free_text.argtypes = [ctypes.c_void_p]
lib.kx_last_error.restype = ctypes.c_char_p
work = sys.argv[2]

def ours(path):
    text = lib.kx_pdfa_check_file(path.encode())
    if not text:
        return None, (lib.kx_last_error() or b'').decode('utf-8', 'replace')
    report = ctypes.cast(text, ctypes.c_char_p).value.decode('utf-8', 'replace')
    lib.kx_free_text(text)
    return (report.split('\n') if report else []), ''

def metadata(finding):
    return finding.startswith(('XMP has no', 'Info /', 'catalog has no XMP'))

def kind(finding):
    finding = re.sub(r'^page \d+: ', 'page N: ', finding)
    return 'fonts not embedded: ...' if finding.startswith('fonts not embedded: ') else finding

files = open(os.path.join(work, 'files.txt')).read().split('\n')[:-1]
outputs = [os.path.join(work, 'out', f'{i + 1}.pdf') for i in range(len(files))]
made = [i for i, out in enumerate(outputs) if os.path.exists(out) and not os.path.exists(out[:-4] + '.failed')]
with ThreadPoolExecutor(6) as pool:
    reads = dict(zip(made, pool.map(lambda i: independent(outputs[i]), made)))

for i, out in enumerate(outputs):
    if i not in reads:
        status = open(out[:-4] + '.failed').read().strip() if os.path.exists(out[:-4] + '.failed') else '?'
        print(f'GS-FAILED\t{files[i]}\texit {status}')
kinds, kind_files, confirmed, unconfirmed, missed = collections.Counter(), collections.Counter(), collections.Counter(), [], []
marked = clean_files = unopened = 0
for i in made:
    findings, error = ours(outputs[i])
    theirs, is_marked = reads[i]
    marked += is_marked
    if findings is None:
        unopened += 1
        print(f'NULL\t{files[i]}\t{error}')
        continue
    clean_files += not findings
    kinds.update(kind(f) for f in findings)
    kind_files.update(set(kind(f) for f in findings))
    for f in findings:
        if not metadata(f):
            continue
        if f in theirs:
            confirmed[f] += 1
        else:
            unconfirmed.append((files[i], f))
    missed += [(files[i], f) for f in theirs if f not in findings]
    if findings:
        print(f'FINDINGS\t{files[i]}\t' + ' | '.join(findings))
for file, f in unconfirmed:
    print(f'UNCONFIRMED\t{file}\t{f}')
for file, f in missed:
    print(f'MISSED\t{file}\t{f}')
print(f'\nfiles {len(files)}: gs wrote {len(made)}, failed {len(files) - len(made)}; '
      f'marked PDF/A-2 in the packet {marked}; no finding {clean_files}; not opened by us {unopened}')
print('findings by text (findings, files):')
for text, count in kinds.most_common():
    print(f'  {count:6d} {kind_files[text]:6d}  {text}')
print(f'metadata findings confirmed {sum(confirmed.values())}, unconfirmed {len(unconfirmed)}; '
      f'mismatches the independent read sees that we do not report {len(missed)}')
for text, count in confirmed.most_common():
    print(f'  confirmed {count:6d}  {text}')
print(f'outputs: {work}/out (line n of {work}/files.txt is n.pdf)')
sys.exit(1 if unconfirmed else 0)
EOF
