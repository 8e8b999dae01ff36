"""The small PDFs the wrapper checks' tests write: numbered object bodies
(bytes) put in order with their cross-reference table and trailer.
write_pdf(path, objects, startxref=None): startxref, when given, is written
in place of the table's true offset, as a damaged file has it."""


def write_pdf(path, objects, startxref=None):
    out = bytearray(b"%PDF-1.7\n")
    offsets = {}
    for n in sorted(objects):
        offsets[n] = len(out)
        out += b"%d 0 obj\n%s\nendobj\n" % (n, objects[n])
    size = max(objects) + 1
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for n in range(1, size):
        out += b"%010d 00000 n \n" % offsets[n] if n in offsets else b"0000000000 65535 f \n"
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        size, xref if startxref is None else startxref)
    with open(path, "wb") as f:
        f.write(out)
