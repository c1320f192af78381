"""Reads the log that device-mapper's log-writes target keeps of every write to a disk.

The log device starts with a super block (magic, version, number of entries, sector size); then
each entry takes one sector of its own (sector, number of sectors, flags, length of its data, and
a mark's name inline), followed by the sectors it wrote. Sectors are the data device's sectors.
The target logs a write once the disk has it in its cache, in the order the writes completed, and
a flush after the writes it made durable (drivers/md/dm-log-writes.c).
"""

import struct
from dataclasses import dataclass

FLUSH = 1 << 0
FUA = 1 << 1
DISCARD = 1 << 2
MARK = 1 << 3

_MAGIC = 0x6A736677736872
_SUPER = struct.Struct("<QQQI")
_ENTRY = struct.Struct("<QQQQ")


@dataclass
class Entry:
    index: int  # its place in the log, from 0
    sector: int
    sectors: int
    flags: int
    data: bytes  # what it wrote (empty for a flush alone, a discard or a mark)
    mark: str  # a mark's name, or ""

    def writes(self):
        """Whether it changes the disk's bytes."""
        return bool(self.data) or bool(self.flags & DISCARD and self.sectors)


def read_log(log):
    """The entries of a log (bytes, the log device from its start) and its sector size."""
    magic, version, count, sector_size = _SUPER.unpack_from(log, 0)
    if magic != _MAGIC:
        raise ValueError("not a log-writes log (no super block)")
    if version != 1:
        raise ValueError(f"log-writes log of version {version}, not 1")
    entries = []
    offset = sector_size
    for index in range(count):
        sector, sectors, flags, data_length = _ENTRY.unpack_from(log, offset)
        offset += sector_size
        mark = ""
        data = b""
        if flags & MARK:
            start = offset - sector_size + _ENTRY.size
            mark = log[start : start + data_length].decode("ascii", "replace")
        elif not flags & DISCARD and sectors:
            data = bytes(log[offset : offset + sectors * sector_size])
            offset += sectors * sector_size
        entries.append(Entry(index, sector, sectors, flags, data, mark))
    return entries, sector_size
