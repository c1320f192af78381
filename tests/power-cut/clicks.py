"""A game folder made here as a cut left it, and the next click in it, run by the switching code
under this machine's Wine (the session the caller runs in: WINELOADER names its loader)."""

import os
import subprocess


def place(folder, files, hard_links):
    """Writes FILES (file_systems.Files: path -> (identity, bytes or None)) under FOLDER; two
    names of one file become two names of one file here too, where the disk had hard links. A
    file whose bytes could not be read is written empty."""
    placed = {}
    for path, (identity, data) in sorted(files.items()):
        destination = os.path.join(folder, path)
        os.makedirs(os.path.dirname(destination), exist_ok=True)
        if hard_links and identity in placed:
            os.link(placed[identity], destination)
            continue
        with open(destination, "wb") as file:
            file.write(data if data is not None else b"")
        placed[identity] = destination


def click(folder, option, runner, timeout=120):
    """(exit status, what it printed) of one click of OPTION in FOLDER, to its end: the number of
    boxes it showed, each printed, or -1 when it did not end within TIMEOUT seconds."""
    command = ["setarch", os.uname().machine, "--addr-no-randomize",
               os.environ["WINELOADER"], runner, option]
    try:
        run = subprocess.run(command, cwd=folder, input=b"\n", capture_output=True,
                             timeout=timeout)
    except subprocess.TimeoutExpired:
        return -1, f"(no end within {timeout} s)"
    return run.returncode, run.stdout.decode("utf-8", "replace").replace("\r", "")
