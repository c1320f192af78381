"""Replays the switches that tests/power-cut/guest-record.sh recorded, cut at every moment.

Usage: replay.py WORK HOST_RUNNER. WORK/results/record-plan lists the recorded disks (see
guest-record.sh); for each disk n, WORK/record/n.blank is its file system as the host made it,
WORK/record/n.img the disk after the boot (the file system, then the log), WORK/record/n/ the
files put on it and WORK/record/n.pairs, a line for each game file of the option: its path, the
tree file of the option and the tree file of the other option of the group (the old bytes).

For every state a cut may leave (crash_states.py), a state is bad when
- a game file is neither its old bytes nor its new ones (on FAT and exFAT, where the program
  renames the old file aside before the copy takes its name, it may also be missing with its
  old bytes whole aside);
- the file system's checker finds fault with a game file, or with an aside that the next click
  puts back (one on its way out, beside a whole group, is the tidy-up's to discard);
- the tidy-up that the next click begins with leaves the group mixed, old and new;
- the next click itself, run by the switching code (HOST_RUNNER under this machine's Wine) on the
  game folder as the cut left it, shows a box, or leaves other bytes than the option's or
  anything beside the game files.
Each distinct state (by the bytes of the game folder's files) is judged once. Prints, for each
disk, the counts and every kind of bad state. Exits 1 if any state is bad, except a reordered
state among the writes that no flush the program asked for covers (those after its last flush,
which only the unmount flushed, or nothing did): the disk was never asked to keep them in any
order, and they are counted apart.
"""

import hashlib
import multiprocessing
import os
import re
import shutil
import sys
import tempfile
from collections import Counter, defaultdict

import clicks
import crash_states
import file_systems
from write_log import MARK, read_log

NEW_SUFFIX = ".duzuruz-new"
ASIDE_SUFFIX = ".duzuruz-aside"


class Disk:
    def __init__(self, work, line):
        number, kind, option, options, data_sectors, tree = line.split()
        self.number, self.kind, self.option, self.tree = number, kind, option, tree
        self.options = "" if options == "-" else options
        self.data_size = int(data_sectors) * 512
        self.blank = os.path.join(work, "record", number + ".blank")
        self.image = os.path.join(work, "record", number + ".img")
        self.pairs = []  # (game file, new bytes, old bytes)
        with open(os.path.join(work, "record", number + ".pairs")) as listing:
            for pair in listing:
                target, new, old = pair.split()
                self.pairs.append((target, _read(tree, new), _read(tree, old)))
        self.folders = sorted({target.rsplit("/", 1)[0] for target, _, _ in self.pairs})
        self.hard_links = kind == "ext4"

    def label(self):
        return f"disk {self.number}: {self.option} on {self.kind}" + (
            f" ({self.options})" if self.options else " (defaults)")


def _read(folder, path):
    with open(os.path.join(folder, path), "rb") as file:
        return file.read()


def _digest(data):
    return "unreadable" if data is None else hashlib.sha256(data).hexdigest()[:16]


def describe(disk, files):
    """A game folder's state in words: each game file and what lies beside it."""
    parts = []
    for target, new, old in disk.pairs:
        def name(path):
            if path not in files:
                return "missing"
            data = files[path][1]
            return "new" if data == new else "old" if data == old else \
                "unreadable" if data is None else f"other bytes ({len(data)})"
        words = f"{target.rsplit('/', 1)[1]} {name(target)}"
        if target + ASIDE_SUFFIX in files:
            linked = target in files and files[target][0] == files[target + ASIDE_SUFFIX][0]
            words += f", aside {'(its second name)' if linked else name(target + ASIDE_SUFFIX)}"
        if target + NEW_SUFFIX in files:
            words += f", copy beside {name(target + NEW_SUFFIX)}"
        discarded = [p for p in files if p.startswith(target + ".duzuruz-")
                     and p not in (target + ASIDE_SUFFIX, target + NEW_SUFFIX)]
        if discarded:
            words += f", {len(discarded)} discarded"
        parts.append(words)
    return "; ".join(parts)


def faults(disk, files, remarks):
    """Why a state is bad, from the files and the checker's remarks; nothing when it is good."""
    found = []
    for target, new, old in disk.pairs:
        if target in files:
            if files[target][1] not in (new, old):
                found.append(f"{target} is neither its old nor its new bytes")
        elif disk.hard_links:
            found.append(f"{target} is missing")
        elif files.get(target + ASIDE_SUFFIX, (None, None))[1] != old:
            found.append(f"{target} is missing and its old bytes are not aside")
    # A game file, or an aside that the tidy-up puts back: the copy beside it, half-written when
    # the power went, and an aside on its way out (the group is whole without it) are the
    # tidy-up's to discard.
    kept = [t for t, _, _ in disk.pairs] + put_back(disk, files)
    for remark in remarks:
        # By its path (dosfstools, exfatprogs), its name in quotes or its inode (e2fsck).
        if any(re.search(re.escape("/" + p) + r"(?![\w.-])", remark) or
               f"'{os.path.basename(p)}'" in remark for p in kept) or \
                _names_inode(remark, {p: files[p] for p in kept if p in files}):
            found.append(f"the checker: {remark.strip()}")
    after = tidied(disk, files)
    kinds = {("new" if after.get(t) == new else "old" if after.get(t) == old else "other")
             for t, new, old in disk.pairs}
    if kinds not in ({"new"}, {"old"}):
        found.append("the next click's tidy-up leaves the group " + "/".join(sorted(kinds)))
    return found


def _names_inode(remark, files):
    # e2fsck names inodes by number: those of the game folder's files count as its own.
    inodes = {str(identity) for identity, _ in files.values() if isinstance(identity, int)}
    words = remark.replace(",", " ").replace(".", " ").split()
    return any(word in inodes for i, word in enumerate(words)
               if i > 0 and words[i - 1].lower() == "inode")


def _cut_short(disk, files):
    return any(t + NEW_SUFFIX in files or (t + ASIDE_SUFFIX in files and t not in files)
               for t, _, _ in disk.pairs)


def put_back(disk, files):
    """The asides that the tidy-up of the next click puts back over their game files."""
    if not _cut_short(disk, files):
        return []
    asides = []
    for target, _, _ in disk.pairs:
        aside = files.get(target + ASIDE_SUFFIX)
        here = files.get(target)
        if aside is not None and not (here is not None and aside[0] == here[0]):
            asides.append(target + ASIDE_SUFFIX)
    return asides


def tidied(disk, files):
    """Game file -> its bytes after the tidy-up that begins the next click, by the rules of
    RecoverInterruptedSwitch (switching/recovery.cpp): a group was cut short when a copy lies
    beside one of its game files, or an aside beside a missing one; then each aside that is not
    the game file's second name is put back, and otherwise every aside is discarded."""
    returning = put_back(disk, files)
    after = {}
    for target, _, _ in disk.pairs:
        if target + ASIDE_SUFFIX in returning:
            after[target] = files[target + ASIDE_SUFFIX][1]
        elif target in files:
            after[target] = files[target][1]
    return after


def key_of(disk, files):
    """What the judgement of a state depends on: the option, and each file of the game folder
    by its name, its bytes and the other names it has."""
    first_name = {}
    entries = []
    for path in sorted(files):
        identity, data = files[path]
        linked = first_name.setdefault(identity, path) if disk.hard_links else path
        entries.append((path, _digest(data), linked))
    return (disk.option, tuple(entries))


def judge_disk(disk, scratch_root):
    """Every state of a cut during DISK's recorded switch: the counts, the bad states, and one
    game folder for each distinct state, for the next click."""
    with open(disk.image, "rb") as file:
        file.seek(disk.data_size)
        entries, sector_size = read_log(file.read())
    marks = {e.mark: e.index for e in entries if e.flags & MARK}
    scratch = tempfile.mkdtemp(dir=scratch_root, prefix=f"disk-{disk.number}-")
    working = os.path.join(scratch, "disk.img")
    shutil.copyfile(disk.blank, working)
    image = crash_states.Image(working, sector_size)
    for entry in entries[: marks["populated"]]:
        if entry.writes():
            image.apply(entry)

    counts = Counter()
    bad = defaultdict(list)  # (kind of state, faults) -> descriptions
    folders = {}  # key -> files, one game folder for each distinct state

    def judge(kind, checked):
        remarks, files = checked
        found = faults(disk, files, remarks)
        counts[kind] += 1
        folders.setdefault(key_of(disk, files), files)
        if found:
            bad[(kind, tuple(found))].append(describe(disk, files))
            counts["bad " + kind] += 1

    def check():
        image.flush()
        return file_systems.check(disk.kind, working, disk.folders, scratch)

    for whole_epoch in crash_states.epochs(entries, marks["populated"] + 1, marks["switched"]):
        epoch = crash_states.without_no_ops(whole_epoch, image)
        blind = file_systems.replay_blind_writes(disk.kind, disk.blank, epoch)
        checked = {}  # what the next start reads, less the writes it never reads -> the check
        for state in crash_states.states(epoch, seed=f"{disk.number}/{epoch.number}"):
            seen = tuple(i for i in state.subset if i not in blind)
            if seen not in checked:
                saved = [image.apply(epoch.writes[i]) for i in seen]
                checked[seen] = check()
                image.undo(saved)
            judge("log order" if state.in_log_order else "reordered" if epoch.program_flushed
                  else "reordered, never flushed", checked[seen])
        for write in whole_epoch.writes:
            image.apply(write)
    judge("log order", check())  # the disk as the switch and the unmount left it
    shutil.rmtree(scratch)
    return counts, dict(bad), folders, len(entries) - marks["populated"] - 1


def next_click(disk_option, pairs, tree, files, runner, hard_links, scratch_root):
    """Runs the next click of the option on a game folder as a cut left it; what is wrong after
    it, or nothing."""
    folder = tempfile.mkdtemp(dir=scratch_root, prefix="click-")
    shutil.copytree(os.path.join(tree, "Duzuruzo5"), os.path.join(folder, "Duzuruzo5"))
    for target, _, _ in pairs:
        os.makedirs(os.path.join(folder, os.path.dirname(target)), exist_ok=True)
    clicks.place(folder, files, hard_links)
    status, output = clicks.click(folder, disk_option, runner)
    wrong = []
    if status != 0:
        boxes = [line for line in output.splitlines() if line not in ("ready",)
                 and not line.startswith("took ")]
        wrong.append(f"the next click showed {status} box(es): {' | '.join(boxes)[:400]}")
    for target, new, _ in pairs:
        path = os.path.join(folder, target)
        if not os.path.exists(path) or _read(folder, target) != new:
            wrong.append(f"{target} does not hold the option's bytes after the next click")
    targets = {t for t, _, _ in pairs}
    for game_folder in {os.path.dirname(t) for t in targets}:
        for name in os.listdir(os.path.join(folder, game_folder)):
            if f"{game_folder}/{name}" not in targets:
                wrong.append(f"{game_folder}/{name} is left after the next click")
    shutil.rmtree(folder)
    return wrong


def main():
    work, runner = sys.argv[1], sys.argv[2]
    with open(os.path.join(work, "results", "record-plan")) as plan:
        disks = [Disk(work, line) for line in plan if line.strip()]
    # Every state is written out whole for its checker: in memory where there is room enough.
    in_memory = os.path.isdir("/dev/shm") and shutil.disk_usage("/dev/shm").free > 1 << 30
    scratch_root = tempfile.mkdtemp(prefix="power-cut-replay-",
                                    dir="/dev/shm" if in_memory else work)
    failed = False
    try:
        with multiprocessing.Pool(2) as pool:
            results = pool.starmap(judge_disk, [(disk, scratch_root) for disk in disks])
            # The same game folder, from any disk, gets one next click.
            first = {}
            for disk, (_, _, folders, _) in zip(disks, results):
                for key, files in folders.items():
                    first.setdefault(key, (disk.option, disk.pairs, disk.tree, files, runner,
                                           disk.hard_links, scratch_root))
            clicks = dict(zip(first, pool.starmap(next_click, first.values())))
        for disk, (counts, bad, folders, logged) in zip(disks, results):
            wrong_after = Counter()
            for key, files in folders.items():
                for wrong in clicks[key]:
                    wrong_after[(wrong, describe(disk, files))] += 1
            print(f"{disk.label()}: {logged} log entries after its files were put on it; "
                  f"states in log order {counts['log order']} "
                  f"(bad {counts['bad log order']}), reordered {counts['reordered']} "
                  f"(bad {counts['bad reordered']}), reordered among writes that no flush of "
                  f"the program covered {counts['reordered, never flushed']} "
                  f"(bad {counts['bad reordered, never flushed']}); {len(folders)} distinct "
                  f"game folders, {sum(1 for k in folders if clicks[k])} wrong after the next "
                  f"click")
            for (kind, found), described in sorted(bad.items()):
                failed = failed or kind != "reordered, never flushed"
                print(f"  BAD ({kind}, {len(described)} states): {'; '.join(found)}")
                for description, times in Counter(described).most_common(3):
                    print(f"    {times} x {description}")
            for (wrong, description), times in sorted(wrong_after.items()):
                failed = True
                print(f"  BAD next click ({times} game folders): {wrong}\n    from: {description}")
        print("The bad states among writes that no flush of the program covered are counted apart "
              "and fail nothing: the disk was never asked to keep them in any order.")
    finally:
        shutil.rmtree(scratch_root, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
