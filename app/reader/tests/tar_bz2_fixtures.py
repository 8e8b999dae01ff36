#!/usr/bin/env python3
"""The archives tar_bz2_test.cpp unpacks, written into OUT_DIR.

Each tar stream is laid out member by member with python's tarfile headers,
so that one archive can mix ustar, GNU and pax members or carry fields
tarfile itself never writes, then compressed with python's bz2 module.

Usage: tar_bz2_fixtures.py OUT_DIR
"""
import bz2
import pathlib
import random
import sys
import tarfile

BLOCK = 512
END = bytes(2 * BLOCK)
MIB = 1 << 20


def header(name, size=0, kind=tarfile.REGTYPE, fmt=tarfile.USTAR_FORMAT, linkname=""):
    info = tarfile.TarInfo(name)
    info.size, info.type, info.linkname, info.mode, info.mtime = size, kind, linkname, 0o644, 0
    return info.tobuf(fmt, "utf-8", "surrogateescape")


def member(name, data=b"", **fields):
    return header(name, len(data), **fields) + data + bytes(-len(data) % BLOCK)


def pax(kind, path: bytes):
    """A pax header member ('x' or 'g') with one path record."""
    body = b" path=" + path + b"\n"
    length = len(body) + 1
    while len(str(length)) + len(body) != length:
        length = len(str(length)) + len(body)
    return member("././@PaxHeader", str(length).encode() + body, kind=kind)


def long_name(name: bytes):
    return member("././@LongLink", name + b"\0", kind=tarfile.GNUTYPE_LONGNAME, fmt=tarfile.GNU_FORMAT)


def noise(size, seed):
    return random.Random(seed).randbytes(size)


def with_size_field(block: bytes, field: bytes):
    assert len(field) == 12
    return block[:124] + field + block[136:]


def names():
    return [
        member("top/", kind=tarfile.DIRTYPE),
        member("top/lib/x.dll", b"dll"),
        member("plain.txt", b"plain"),
        member("top/one/same.txt", b"first"),
        member("top/two/same.txt", b"second"),
        member("top/empty.bin"),
        member("top/skip.txt", b"skipped"),
        # A GNU long name and a pax path, each followed by a header whose
        # ustar prefix and name say otherwise.
        long_name(("top/" + "l" * 150 + "/long.txt").encode()),
        member("top/" + "w" * 120 + "/wrong-gnu.txt", b"gnu"),
        pax(tarfile.XHDTYPE, b"top/pax/named.txt"),
        member("top/" + "w" * 120 + "/wrong-pax.txt", b"pax"),
        member("top/" + "d" * 120 + "/prefixed.txt", b"prefix"),
        member("top/목소리/음성.bin", b"utf-8", fmt=tarfile.PAX_FORMAT),
        # A global header names no member.
        pax(tarfile.XGLTYPE, b"top/global.txt"),
        member("top/after-global.txt", b"global"),
        member("top/old.txt", b"v7", kind=tarfile.AREGTYPE),
        member("top/contiguous.txt", b"contiguous", kind=tarfile.CONTTYPE),
        END,
    ]


# Names that must never lead out of the target folder, each the one member
# of "unsafe-<tag>.tar.bz2", with "payload" as its data.
UNSAFE = {
    "parent": member("top/../evil.txt", b"payload"),
    "leading-parent": member("../evil.txt", b"payload"),
    "deep-parent": member("top/a/../../evil.txt", b"payload"),
    "dots-in-file-name": member("top/evil..txt", b"payload"),
    "backslash-parent": member("top\\..\\evil.txt", b"payload"),
    "absolute": member("/etc/evil.txt", b"payload"),
    "backslash": member("top/sub\\evil.txt", b"payload"),
    "folder-name": member("top/evil/", b"payload"),
    "dot": member("top/.", b"payload"),
    "pax-nul": pax(tarfile.XHDTYPE, b"top/evil\0.txt") + member("top/placeholder.txt", b"payload"),
    "pax-parent": pax(tarfile.XHDTYPE, b"top/../../evil.txt") + member("top/placeholder.txt", b"payload"),
    "long-name-parent": long_name(b"top/../evil.txt") + member("top/placeholder.txt", b"payload"),
}


def links():
    # Links that would send the regular members after them out of the folder.
    return [
        member("top/link.txt", kind=tarfile.SYMTYPE, linkname="../outside.txt"),
        member("top/hard.txt", kind=tarfile.LNKTYPE, linkname="../outside.txt"),
        member("top/link.txt", b"payload"),
        member("top/hard.txt", b"payload2"),
        member("top/planted.txt", b"payload3"),
        member("top/hard-planted.txt", b"payload4"),
        END,
    ]


def size_field(field: bytes):
    data = (bytes(range(256)) * 4)[:1000]
    return [with_size_field(header("top/size.bin", len(data)), field), data, bytes(-len(data) % BLOCK), END]


def streams(payload):
    tar = member("top/payload.bin", payload) + member("top/second.txt", b"second") + END
    half = BLOCK + len(payload) // 2  # within the payload's data
    return bz2.compress(tar[:half]) + bz2.compress(tar[half:])


def write(path: pathlib.Path, pieces):
    compressor = bz2.BZ2Compressor(9)
    with open(path, "wb") as out:
        for piece in pieces:
            out.write(compressor.compress(piece))
        out.write(compressor.flush())


def main() -> int:
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    write(out / "names.tar.bz2", names())
    for tag, tar in UNSAFE.items():
        write(out / f"unsafe-{tag}.tar.bz2", [tar, END])
    write(out / "links.tar.bz2", links())
    write(out / "size-octal.tar.bz2", size_field(b"0001750 \0\0\0\0"))
    write(out / "size-base256.tar.bz2", size_field(b"\x80\0\0\0" + (1000).to_bytes(8, "big")))
    write(out / "size-negative.tar.bz2", size_field(b"\xff" * 12))

    payload = noise(300_000, 1)
    (out / "payload.bin").write_bytes(payload)
    (out / "streams.tar.bz2").write_bytes(streams(payload))

    damaged = bytearray(bz2.compress(member("top/noise.bin", noise(100_000, 2)) + END))
    damaged[len(damaged) // 2] ^= 0xFF
    (out / "damaged.tar.bz2").write_bytes(damaged)
    # Three bzip2 blocks of 900 kB; the cut leaves the first one whole.
    whole = bz2.compress(member("top/noise.bin", noise(2_000_000, 3)) + END)
    (out / "truncated.tar.bz2").write_bytes(whole[: len(whole) * 3 // 4])
    write(out / "no-end-block.tar.bz2", [member("top/x.txt", b"data")])

    # A few hundred bytes declaring a 512 MiB pax header, and a long name
    # one byte past the 1 MiB held.
    write(out / "pax-bomb.tar.bz2",
          [header("././@PaxHeader", 512 * MIB, kind=tarfile.XHDTYPE)] + [bytes(MIB)] * 512 +
          [member("top/x.txt", b"data"), END])
    write(out / "long-name-bomb.tar.bz2", [long_name(b"a" * MIB), member("top/x.txt", b"data"), END])
    # 100 MB of zeros: one member, then a hundred.
    write(out / "zeros.tar.bz2", [header("top/zeros.bin", 100_000_000)] + [bytes(1_000_000)] * 100 + [bytes(-100_000_000 % BLOCK), END])
    write(out / "many-zeros.tar.bz2",
          [member(f"top/zeros-{i:02}.bin", bytes(1_000_000)) for i in range(100)] + [END])
    return 0


if __name__ == "__main__":
    sys.exit(main())
