"""Judges every state a power cut left or may leave on the power-cut test's disks, each by the rules
of rules.py, with a next click in each distinct game folder.

Usage: judge.py RUNNER SCRATCH [--cut NUMBER OPTION IMAGE FOLDER]...
                [--recorded NUMBER KIND OPTION OPTIONS BLANK IMAGE FOLDER]...
RUNNER is the switching code's runner (tests/switch_runner.exe) that this machine's Wine runs, in
the session the caller runs in (WINELOADER names its loader); the states' files are written in
memory where there is room, else in SCRATCH. Each --cut is a game disk (ext4) whose power the
emulated machine cut: IMAGE as the cut left it, FOLDER the game folder put on it before its switch
to OPTION. Each --recorded is a disk whose switch was recorded (replay.RecordedDisk). Prints, for
each disk, its states of each kind and the bad ones; exits 1 if any state is bad (but for those
replay.py counts apart) or any next click is wrong.
"""

import argparse
import multiprocessing
import os
import shutil
import sys
import tempfile
from collections import Counter, defaultdict

import file_systems
import replay
import rules


class CutDisk:
    """A game disk whose power the emulated machine cut, read whole as the next start of the
    computer finds it (e2fsck replays the journal on a copy, as the mount would)."""

    kinds = {"after the cut": "after the cut"}
    tells_states = True  # a few, each worth its own line

    def __init__(self, number, option, image, folder):
        self.name = f"game-{number}"
        self.image = image
        self.game = rules.GameFolder(option, folder, hard_links=True)

    def label(self):
        return f"disk {self.name}: {self.game.option} on ext4, its power cut"

    def states(self, scratch):
        yield "after the cut", file_systems.check_whole_ext4(self.image, scratch)


def judge_disk(disk, scratch_root):
    """Every state of DISK judged: the counts of each kind and of bad ones, the bad states, one
    game folder for each distinct state (for the next click), and each state of a cut disk in
    words."""
    scratch = tempfile.mkdtemp(dir=scratch_root, prefix=f"{disk.name}-")
    counts = Counter()
    bad = defaultdict(list)  # (kind of state, faults) -> descriptions
    folders = {}  # key -> files
    told = []
    for kind, (remarks, files) in disk.states(scratch):
        found = rules.faults(disk.game, files, remarks)
        counts[kind] += 1
        folders.setdefault(rules.key_of(disk.game, files), files)
        if found:
            bad[(kind, tuple(found))].append(rules.describe(disk.game, files))
            counts["bad " + kind] += 1
        if disk.tells_states:
            told.append((rules.describe(disk.game, files), remarks))
    shutil.rmtree(scratch)
    return counts, dict(bad), folders, told


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("runner")
    parser.add_argument("scratch")
    parser.add_argument("--cut", nargs=4, action="append", default=[],
                        metavar=("NUMBER", "OPTION", "IMAGE", "FOLDER"))
    parser.add_argument("--recorded", nargs=7, action="append", default=[],
                        metavar=("NUMBER", "KIND", "OPTION", "OPTIONS", "BLANK", "IMAGE", "FOLDER"))
    args = parser.parse_args()
    cut = [CutDisk(*disk) for disk in args.cut]
    recorded = [replay.RecordedDisk(*disk) for disk in args.recorded]
    # Every state is written out whole for its checker: in memory where there is room enough.
    in_memory = os.path.isdir("/dev/shm") and shutil.disk_usage("/dev/shm").free > 1 << 30
    scratch_root = tempfile.mkdtemp(prefix="power-cut-judge-",
                                    dir="/dev/shm" if in_memory else args.scratch)
    failed = False
    try:
        with multiprocessing.Pool(2) as pool:
            # The replays, the longest, start first.
            order = recorded + cut
            results = dict(zip((d.name for d in order),
                               pool.starmap(judge_disk, [(d, scratch_root) for d in order])))
            # The same game folder, from any disk, gets one next click.
            first = {}
            for disk in order:
                for key, files in results[disk.name][2].items():
                    first.setdefault(key, (disk.game, files, args.runner, scratch_root))
            clicks = dict(zip(first, pool.starmap(rules.next_click, first.values())))
        for disk in cut + recorded:
            counts, bad, folders, told = results[disk.name]
            states = ", ".join(f"{words} {counts[kind]} (bad {counts['bad ' + kind]})"
                               for kind, words in disk.kinds.items())
            print(f"{disk.label()}; states {states}; {len(folders)} distinct game folders, "
                  f"{sum(1 for k in folders if clicks[k])} wrong after the next click")
            for description, remarks in told:
                print(f"  after the cut: {description}")
                for remark in remarks:
                    print(f"  the checker: {remark}")
            for (kind, found), described in sorted(bad.items()):
                failed = failed or kind != replay.UNORDERED
                print(f"  BAD ({kind}, {len(described)} states): {'; '.join(found)}")
                for description, times in Counter(described).most_common(3):
                    print(f"    {times} x {description}")
            wrong_after = Counter()
            for key, files in folders.items():
                for wrong in clicks[key]:
                    wrong_after[(wrong, rules.describe(disk.game, files))] += 1
            for (wrong, description), times in sorted(wrong_after.items()):
                failed = True
                print(f"  BAD next click ({times} game folders): {wrong}\n    from: {description}")
        if recorded:
            print("The bad states among writes that no flush of the program covered are counted "
                  "apart and fail nothing: the disk was never asked to keep them in any order.")
    finally:
        shutil.rmtree(scratch_root, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
