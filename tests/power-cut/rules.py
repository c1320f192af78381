"""What makes a game folder that a power cut left bad, and what makes the next click in it wrong:
the one set of rules for every state the power-cut test judges, whether the emulated machine's
power was cut or a recorded switch was replayed up to a cut.

A state is bad when
- a game file is neither its old bytes nor its new ones, or is missing (on FAT32 and exFAT, where
  the program renames the old file aside before the copy takes its name, it may be missing with
  its old bytes whole aside);
- a file aside holds other bytes than the old ones, where the file system has hard links;
- the file system's checker finds fault with a game file, or with an aside that the next click
  puts back (one on its way out, beside a whole group, is the tidy-up's to discard);
- the tidy-up that the next click begins with leaves the group mixed, old and new;
- a file of the mod's tree is not as it was made, or one is there that was not.
The next click, run by the switching code under this machine's Wine on the game folder as the cut
left it, is wrong when it shows a box, leaves other bytes than the option's in a game file,
leaves anything beside the game files, or changes the tree.
"""

import hashlib
import os
import re
import shutil
import tempfile

import clicks
import game_files

NEW_SUFFIX = ".duzuruz-new"
ASIDE_SUFFIX = ".duzuruz-aside"
TREE = "Duzuruzo5/"


class GameFolder:
    """A game folder as it was made before a switch to OPTION: the files under FOLDER, the game
    files holding the other option's bytes."""

    def __init__(self, option, folder, hard_links):
        self.option = option
        self.hard_links = hard_links
        made = _files_under(folder)
        self.tree = {path: data for path, data in made.items() if path.startswith(TREE)}
        self.pairs = [(target, self.tree[new], self.tree[old])
                      for target, new, old in game_files.pairs(option)]
        self.targets = [target for target, _, _ in self.pairs]
        # What a state is read from: the game files' folders and the tree's.
        self.folders = sorted({os.path.dirname(path) for path in self.targets + list(self.tree)})


def _files_under(folder):
    """Path ("/"-separated, from FOLDER) -> bytes of every file under FOLDER."""
    found = {}
    for where, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(where, name)
            with open(path, "rb") as file:
                found[os.path.relpath(path, folder).replace(os.sep, "/")] = file.read()
    return found


def _digest(data):
    return "unreadable" if data is None else hashlib.sha256(data).hexdigest()[:16]


def describe(game, files):
    """A game folder's state in words: each game file and what lies beside it."""
    parts = []
    for target, new, old in game.pairs:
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


def faults(game, files, remarks):
    """Why a state is bad, from its files (file_systems.Files) and the checker's remarks; nothing
    when it is good."""
    found = []
    for target, new, old in game.pairs:
        if target in files:
            if files[target][1] not in (new, old):
                found.append(f"{target} is neither its old nor its new bytes")
        elif game.hard_links:
            found.append(f"{target} is missing")
        elif files.get(target + ASIDE_SUFFIX, (None, None))[1] != old:
            found.append(f"{target} is missing and its old bytes are not aside")
        # Without hard links, a cut at the end of a switch may leave the aside's space marked free
        # before its name goes: the tidy-up discards it, and puts back only a whole one.
        if game.hard_links and files.get(target + ASIDE_SUFFIX, (None, old))[1] != old:
            found.append(f"the file aside of {target} is not its old bytes")
    # A game file, or an aside that the tidy-up puts back: the copy beside it, half-written when
    # the power went, and an aside on its way out (the group is whole without it) are the
    # tidy-up's to discard.
    kept = game.targets + put_back(game, files)
    for remark in remarks:
        # By its path (dosfstools, exfatprogs), its name in quotes or its inode (e2fsck).
        if any(re.search(re.escape("/" + p) + r"(?![\w.-])", remark) or
               f"'{os.path.basename(p)}'" in remark for p in kept) or \
                _names_inode(remark, {p: files[p] for p in kept if p in files}):
            found.append(f"the checker: {remark.strip()}")
    after = tidied(game, files)
    kinds = {("new" if after.get(t) == new else "old" if after.get(t) == old else "other")
             for t, new, old in game.pairs}
    if kinds not in ({"new"}, {"old"}):
        found.append("the next click's tidy-up leaves the group " + "/".join(sorted(kinds)))
    found += _tree_changes(game, {p: data for p, (_, data) in files.items()})
    return found


def _tree_changes(game, found):
    """What differs in the tree of FOUND (path -> bytes) from the tree as it was made."""
    tree = {path: data for path, data in found.items() if path.startswith(TREE)}
    changes = []
    for path in sorted(set(tree) | set(game.tree)):
        if path not in tree:
            changes.append(f"{path} is missing")
        elif path not in game.tree:
            changes.append(f"{path} is in the tree, which had no such file")
        elif tree[path] != game.tree[path]:
            changes.append(f"{path} is not as it was made")
    return changes


def _names_inode(remark, files):
    # e2fsck names inodes by number: those of the game folder's files count as its own.
    inodes = {str(identity) for identity, _ in files.values() if isinstance(identity, int)}
    words = remark.replace(",", " ").replace(".", " ").split()
    return any(word in inodes for i, word in enumerate(words)
               if i > 0 and words[i - 1].lower() == "inode")


def _cut_short(game, files):
    return any(t + NEW_SUFFIX in files or (t + ASIDE_SUFFIX in files and t not in files)
               for t in game.targets)


def put_back(game, files):
    """The asides that the tidy-up of the next click puts back over their game files."""
    if not _cut_short(game, files):
        return []
    asides = []
    for target in game.targets:
        aside = files.get(target + ASIDE_SUFFIX)
        here = files.get(target)
        if aside is not None and not (here is not None and aside[0] == here[0]):
            asides.append(target + ASIDE_SUFFIX)
    return asides


def tidied(game, files):
    """Game file -> its bytes after the tidy-up that begins the next click, by the rules of
    RecoverInterruptedSwitch (switching/recovery.cpp): a group was cut short when a copy lies
    beside one of its game files, or an aside beside a missing one; then each aside that is not
    the game file's second name is put back, and otherwise every aside is discarded."""
    returning = put_back(game, files)
    after = {}
    for target in game.targets:
        if target + ASIDE_SUFFIX in returning:
            after[target] = files[target + ASIDE_SUFFIX][1]
        elif target in files:
            after[target] = files[target][1]
    return after


def key_of(game, files):
    """What the judgement of a state depends on: the option, and each file of the game folder
    by its name, its bytes and the other names it has."""
    first_name = {}
    entries = []
    for path in sorted(files):
        identity, data = files[path]
        linked = first_name.setdefault(identity, path) if game.hard_links else path
        entries.append((path, _digest(data), linked))
    return (game.option, tuple(entries))


def next_click(game, files, runner, scratch_root):
    """Runs the next click of the option on a game folder as a cut left it (FILES); what is wrong
    after it, or nothing."""
    folder = tempfile.mkdtemp(dir=scratch_root, prefix="click-")
    for target in game.targets:
        os.makedirs(os.path.join(folder, os.path.dirname(target)), exist_ok=True)
    clicks.place(folder, files, game.hard_links)
    status, output = clicks.click(folder, game.option, runner)
    wrong = []
    if status != 0:
        boxes = [line for line in output.splitlines() if line not in ("ready",)
                 and not line.startswith("took ")]
        wrong.append(f"the next click showed {status} box(es): {' | '.join(boxes)[:400]}")
    after = _files_under(folder)
    for target, new, _ in game.pairs:
        if after.get(target) != new:
            wrong.append(f"{target} does not hold the option's bytes after the next click")
    # Beside the game files, nothing: no file, and no folder but those on the way to them.
    ways = {"/".join(t.split("/")[:i]) for t in game.targets for i in range(1, t.count("/") + 1)}
    for where, folders, names in os.walk(folder):
        base = os.path.relpath(where, folder).replace(os.sep, "/")
        for name in folders + names:
            path = name if base == "." else f"{base}/{name}"
            if not (path + "/").startswith(TREE) and path not in game.targets and path not in ways:
                wrong.append(f"{path} is left after the next click")
    wrong += [f"after the next click, {change}" for change in _tree_changes(game, after)]
    shutil.rmtree(folder)
    return wrong
