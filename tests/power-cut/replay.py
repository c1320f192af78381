"""The states a cut during a recorded switch may leave (tests/power-cut/guest-record.sh), replayed
from its log: cut at every write, and with the writes between two flushes in other orders
(crash_states.py)."""

import os
import shutil

import crash_states
import file_systems
import rules
from write_log import MARK, read_log

# The kinds of state, in the words the report gives them. Bad states among writes that no flush
# the program asked for covers (those after its last flush, which only the unmount flushed, or
# nothing did) fail nothing: the disk was never asked to keep them in any order.
KINDS = {"log order": "in log order", "reordered": "reordered",
         "reordered, never flushed": "reordered among writes that no flush of the program covered"}
UNORDERED = "reordered, never flushed"


class RecordedDisk:
    """A disk whose switch was recorded: NUMBER, its file system KIND, the OPTION switched to and
    the mount's OPTIONS ("-" for the defaults); BLANK, its file system as the host made it, empty;
    IMAGE, the disk after the boot (the file system, then the log); FOLDER, the game folder put on
    it before the switch."""

    kinds = KINDS
    tells_states = False  # thousands

    def __init__(self, number, kind, option, options, blank, image, folder):
        self.number = number
        self.name = f"record-{number}"
        self.kind = kind
        self.options = "" if options == "-" else options
        self.blank = blank
        self.game = rules.GameFolder(option, folder, hard_links=kind == "ext4")
        with open(image, "rb") as file:
            file.seek(os.path.getsize(blank))
            self.entries, self.sector_size = read_log(file.read())
        self.marks = {e.mark: e.index for e in self.entries if e.flags & MARK}

    def label(self):
        logged = len(self.entries) - self.marks["populated"] - 1
        return (f"disk {self.name}: {self.game.option} on {self.kind} "
                f"({self.options or 'defaults'}): {logged} log entries after its files were put "
                f"on it")

    def states(self, scratch):
        """(kind of state, (the checker's remarks, file_systems.Files)) of every state."""
        working = os.path.join(scratch, "disk.img")
        shutil.copyfile(self.blank, working)
        image = crash_states.Image(working, self.sector_size)
        for entry in self.entries[: self.marks["populated"]]:
            if entry.writes():
                image.apply(entry)

        def check():
            image.flush()
            return file_systems.check(self.kind, working, self.game.folders, scratch)

        for whole_epoch in crash_states.epochs(self.entries, self.marks["populated"] + 1,
                                               self.marks["switched"]):
            epoch = crash_states.without_no_ops(whole_epoch, image)
            blind = file_systems.replay_blind_writes(self.kind, self.blank, epoch)
            checked = {}  # what the next start reads, less the writes it never reads -> the check
            for state in crash_states.states(epoch, seed=f"{self.number}/{epoch.number}"):
                seen = tuple(i for i in state.subset if i not in blind)
                if seen not in checked:
                    saved = [image.apply(epoch.writes[i]) for i in seen]
                    checked[seen] = check()
                    image.undo(saved)
                yield ("log order" if state.in_log_order else "reordered"
                       if epoch.program_flushed else UNORDERED), checked[seen]
            for write in whole_epoch.writes:
                image.apply(write)
        yield "log order", check()  # the disk as the switch and the unmount left it
