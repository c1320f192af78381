"""The states a disk may be left in by a power cut during what a log-writes log recorded.

A disk keeps the writes it was given in a cache and writes them out in any order until it is told
to flush: a flush makes every write before it durable. So the log falls into epochs, each from a
flush (its first entry, whose own bytes follow the flush) to the next; a cut in an epoch leaves
every write of the epochs before it and any subset of the epoch's own. Of those subsets, the
prefixes are the states in log order; the others, reordered states, are all taken where the
epoch is small, and a fixed sample (seeded by the disk and the epoch) where it is large. A write
made with FUA is on the disk when it completes, before any write started after it: a reordered
state that holds a later write of the epoch holds it too.
"""

import itertools
import random
from dataclasses import dataclass

from write_log import DISCARD, FLUSH, FUA

# Every subset of an epoch of this many writes or fewer; a sample of the others' subsets.
ALL_SUBSETS_UP_TO = 10
SAMPLED_SUBSETS = 64


@dataclass
class Epoch:
    number: int
    writes: list  # the entries that change bytes, in log order
    # A flush before the switch ended (the "switched" mark) ends it: one the program asked for
    # (on ext4, the journal's own commits count too); else only the unmount's flush, or none.
    program_flushed: bool


@dataclass
class State:
    epoch: Epoch
    subset: tuple  # indexes into epoch.writes, ascending
    in_log_order: bool


def epochs(entries, first, switched):
    """The epochs of entries[first:]; SWITCHED is the index of the "switched" mark."""
    found = []
    current = []
    for entry in entries[first:]:
        if entry.flags & FLUSH and (current or found):
            found.append(current)
            current = []
        current.append(entry)
    found.append(current)
    result = []
    for number, members in enumerate(found):
        # The flush that starts the next epoch makes this one's writes durable.
        closing = found[number + 1][0].index if number + 1 < len(found) else None
        result.append(Epoch(number, [e for e in members if e.writes()],
                            closing is not None and closing < switched))
    return result


def without_no_ops(epoch, image):
    """EPOCH less the writes that leave their sectors as they were (IMAGE holds the epoch's
    start) and that no other write of the epoch touches: with or without them, a state is the
    same."""
    def span(write):
        return write.sector, write.sector + write.sectors

    def overlaps(a, b):
        return span(a)[0] < span(b)[1] and span(b)[0] < span(a)[1]

    kept = [w for w in epoch.writes
            if w.flags & (DISCARD | FUA) or image.read(w) != w.data
            or any(o is not w and overlaps(o, w) for o in epoch.writes)]
    return Epoch(epoch.number, kept, epoch.program_flushed)


def states(epoch, seed):
    """Every state of a cut in EPOCH (its first write applied or not, and so on)."""
    count = len(epoch.writes)
    for length in range(count):  # the whole epoch is the next epoch's empty prefix
        yield State(epoch, tuple(range(length)), True)
    if count <= ALL_SUBSETS_UP_TO:
        candidates = (subset for size in range(1, count)
                      for subset in itertools.combinations(range(count), size))
    else:
        chooser = random.Random(seed)
        candidates = (tuple(i for i in range(count) if chooser.random() < 0.5)
                      for _ in range(SAMPLED_SUBSETS))
    seen = set()
    for subset in candidates:
        if subset in seen or _is_prefix(subset) or len(subset) == count:
            continue
        seen.add(subset)
        if _keeps_fua(epoch, subset):
            yield State(epoch, subset, False)


def _is_prefix(subset):
    return subset == tuple(range(len(subset)))


def _keeps_fua(epoch, subset):
    last = subset[-1] if subset else -1
    chosen = set(subset)
    return all(i in chosen for i, write in enumerate(epoch.writes)
               if write.flags & FUA and i < last)


class Image:
    """A disk image file that states are laid on and taken off again."""

    def __init__(self, path, sector_size):
        self.file = open(path, "r+b")
        self.sector_size = sector_size

    def apply(self, write):
        """Writes one entry; returns what it overwrote, for undo."""
        offset = write.sector * self.sector_size
        size = write.sectors * self.sector_size
        self.file.seek(offset)
        before = self.file.read(size)
        self.file.seek(offset)
        # A discarded range reads back as zeros on the disks here (virtio on a file).
        self.file.write(bytes(size) if write.flags & DISCARD else write.data)
        return offset, before

    def read(self, write):
        self.file.seek(write.sector * self.sector_size)
        return self.file.read(write.sectors * self.sector_size)

    def undo(self, saved):
        for offset, before in reversed(saved):
            self.file.seek(offset)
            self.file.write(before)

    def flush(self):
        self.file.flush()
