"""Reads each game disk of the power-cut test as the next start of the computer finds it after
the cut, and clicks again, here rather than in a second boot of the emulated machine.

Usage: after_cut.py WORK RUNNER. For each disk n of WORK/results/plan ("n option when ..."), its
image WORK/disks/n.img as the cut left it: e2fsck replays the journal on a copy, as the mount at
the next start would, and every file is put in WORK/after-cut/n; then RUNNER (the switching code
under this machine's Wine) clicks the disk's option there, all disks at once. Writes what the
guest's listings were: WORK/results/after-cut and after-click (sha256sum's lines, paths as
./n/...), and click-n.txt and click-n.status (what the click printed, and its exit status: the
number of boxes it showed). Prints e2fsck's remarks, if any, on each disk.
"""

import concurrent.futures
import hashlib
import os
import shutil
import sys
import tempfile

import clicks
import file_systems


def listing(folders):
    """sha256sum's line for every file under each disk's folder, as ./n/path."""
    lines = []
    for disk, folder in sorted(folders.items()):
        for where, _, names in os.walk(folder):
            for name in names:
                path = os.path.join(where, name)
                with open(path, "rb") as file:
                    digest = hashlib.sha256(file.read()).hexdigest()
                lines.append(f"{digest}  ./{disk}/{os.path.relpath(path, folder)}\n")
    return "".join(sorted(lines))


def main():
    work, runner = sys.argv[1], sys.argv[2]
    results = os.path.join(work, "results")
    with open(os.path.join(results, "plan")) as plan:
        options = dict(line.split()[:2] for line in plan if line.strip())
    shutil.rmtree(os.path.join(work, "after-cut"), ignore_errors=True)
    scratch = tempfile.mkdtemp(dir=work, prefix="after-cut-")
    folders = {}
    try:
        for disk in options:
            remarks, files = file_systems.check_whole_ext4(
                os.path.join(work, "disks", disk + ".img"), scratch)
            for remark in remarks:
                print(f"disk {disk}: e2fsck: {remark}")
            folders[disk] = os.path.join(work, "after-cut", disk)
            os.makedirs(folders[disk])
            clicks.place(folders[disk], files, hard_links=True)
    finally:
        shutil.rmtree(scratch)
    with open(os.path.join(results, "after-cut"), "w") as out:
        out.write(listing(folders))

    # Each disk is a game folder of its own, so their clicks may run side by side.
    with concurrent.futures.ThreadPoolExecutor(len(folders)) as pool:
        done = {disk: pool.submit(clicks.click, folders[disk], options[disk], runner)
                for disk in folders}
    for disk, click in done.items():
        status, output = click.result()
        with open(os.path.join(results, f"click-{disk}.txt"), "w") as out:
            out.write(output)
        with open(os.path.join(results, f"click-{disk}.status"), "w") as out:
            out.write(f"{status}\n")
    with open(os.path.join(results, "after-click"), "w") as out:
        out.write(listing(folders))


if __name__ == "__main__":
    main()
