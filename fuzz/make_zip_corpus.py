#!/usr/bin/env python3
"""Writes the seed archives of the zip_archive fuzz target into corpus/zip_archive/.

Each seed is small and shows one shape the extraction must handle: a plain archive, one
in ZIP64 form, and hostile ones (a name climbing out, a NUL in a name, a link, an entry
that inflates far beyond its packed size, entries that do so only together, a cut-off
archive)."""
import io
import os
import random
import struct
import zipfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "zip_archive")


def archive(entries, **kw):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED, **kw) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)
    return buf.getvalue()


def as_zip64(data):
    """The same archive with a ZIP64 end record and locator before its end record."""
    end = data.rfind(b"PK\x05\x06")
    (_, _, _, _, count, size, offset, comment) = struct.unpack("<IHHHHIIH", data[end:end + 22])
    record = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count, size, offset)
    locator = struct.pack("<IIQI", 0x07064B50, 0, end, 1)
    plain = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
    return data[:end] + record + locator + plain


def symlink():
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        info = zipfile.ZipInfo("link", date_time=(2024, 1, 1, 0, 0, 0))
        info.external_attr = (0o120777 << 16)
        info.create_system = 3
        z.writestr(info, "/etc")
    return buf.getvalue()


def main():
    os.makedirs(HERE, exist_ok=True)
    plain = archive([("LATEST.json", b'{"version": 1}'), ("res/ui/a.json", b"a" * 300)])
    nul = archive([("ok.txt", b"1"), ("res/a\x01b.txt", b"x")]).replace(b"a\x01b", b"a\x00b")
    seeds = {
        "plain.zip": plain,
        "zip64.zip": as_zip64(plain),
        "traversal.zip": archive([("ok.txt", b"1"), ("../escaped.txt", b"x")]),
        "nul_name.zip": nul,
        "symlink.zip": symlink(),
        "ratio.zip": archive([("zeros.bin", bytes(2 << 20))]),
        # Entries too small for their own ratio bound, far beyond it together.
        "small_entries.zip": archive([(f"res/z{i}.bin", bytes(768 << 10)) for i in range(5)]),
        # Entries that each pack within their own bound, together beyond the archive's.
        "packed_entries.zip": archive(
            [(f"res/p{i}.bin", random.Random(i).randbytes(32 << 10) + bytes((3 << 19) - (32 << 10)))
             for i in range(2)]),
        "cut_off.zip": plain[: len(plain) // 2],
    }
    for name, data in seeds.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
