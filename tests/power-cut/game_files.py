"""The options' files, as scripts/lib/game-files.sh lists them for every script: read through bash,
which sources the list as the scripts do."""

import os
import subprocess

_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib",
                     "game-files.sh")


def _lines():
    """(option, group, tree file, game file) for each line of the list."""
    text = subprocess.run(["bash", "-c", 'source "$1" && echo "$game_files"', "bash", _LIST],
                          capture_output=True, text=True, check=True).stdout
    return [tuple(line.split()[:4]) for line in text.splitlines() if line.strip()]


def pairs(option):
    """(game file, its file under Duzuruzo5/ for OPTION, the same for the other option of its
    group) for each file of OPTION, in the list's order."""
    lines = _lines()
    groups = {group for name, group, _, _ in lines if name == option}
    if len(groups) != 1:
        raise ValueError(f"no option {option} in {_LIST}")
    others = {game: tree for name, group, tree, game in lines
              if group in groups and name != option}
    return [(game, f"Duzuruzo5/{tree}", f"Duzuruzo5/{others[game]}")
            for name, _, tree, game in lines if name == option]
