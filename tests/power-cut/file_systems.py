"""What a disk image holds after a power cut, as the next start of the computer would find it.

For each kind of file system: its own checker's verdict (run on the image as it is, or on a copy
where the check writes, as ext4's replay of its journal does), and the files of the game folders
named, each with its bytes (None when its clusters cannot be followed) and an identity that two
names of one file share. FAT32 and exFAT are read here directly, which costs far less than a tool
per state; ext4 through e2fsprogs' debugfs, after e2fsck has replayed the journal.
"""

import os
import re
import shutil
import struct
import subprocess
import tempfile


class Files(dict):
    """path -> (identity, bytes or None) of the files under the folders read."""


def check(kind, image, folders, scratch):
    """(fsck's remarks, Files under FOLDERS) of IMAGE, a file system of KIND."""
    if kind == "ext4":
        return _check_ext4(image, folders, scratch)
    tool = {"vfat": "fsck.vfat", "exfat": "fsck.exfat"}[kind]
    result = subprocess.run([tool, "-n", image], capture_output=True, text=True, errors="replace")
    remarks = _remarks(kind, result.returncode, result.stdout + result.stderr)
    with open(image, "rb") as file:
        reader = (FatReader if kind == "vfat" else ExfatReader)(file)
        return remarks, reader.files(folders)


# Lines of the checkers' output that say nothing is wrong, or tell what they are doing.
_QUIET = {
    "vfat": re.compile(r"^(fsck\.fat \d|Checking|Starting check|/.*: \d+ files, |"
                       r".*\d+/\d+ files, \d+/\d+ clusters|Leaving filesystem unchanged|"
                       r"Dirty bit is set|  Automatically removing dirty bit|\s*$)"),
    "exfat": re.compile(r"^(exfatprogs version|/.*: clean|.*: clean\. directories|"
                        r"ERROR: .*dirty|\s*$)"),
    # The free counts in the super block and the groups are not journalled: the kernel counts
    # them again at the mount.
    "ext4": re.compile(r"^(e2fsck \d|Pass \d|.*: \d+/\d+ files .*blocks|.*: recovering journal|"
                       r"Free (blocks|inodes) count wrong|Fix\? yes|\s*$|"
                       r"(.*: )?\*+ FILE SYSTEM WAS MODIFIED|Padding at end of inode bitmap|"
                       r"Block bitmap differences:(\s*-(\(\d+--\d+\)|\d+))+$)"),
}


def _remarks(kind, status, output):
    """What a checker found wrong, a remark with the indented lines that follow it; nothing when
    it found the file system clean."""
    if status == 0:
        return []
    remarks = []
    for line in output.splitlines():
        if line[:1].isspace() and remarks:
            remarks[-1] += " /" + line.rstrip()
        else:
            remarks.append(line.rstrip())
    found = [r for r in remarks if not _QUIET[kind].match(r)]
    # e2fsck's 1 says that it changed the file system: it replayed the journal, at the least.
    return found if found or (kind, status) == ("ext4", 1) else [f"exit status {status}"]


def _check_ext4(image, folders, scratch):
    remarks, copy = _recover_ext4(image, scratch)
    out = tempfile.mkdtemp(dir=scratch)
    commands = "".join(f"ls -l /{folder}\n" for folder in folders)
    # Each folder into one of its own: rdump names what it writes by the folder's last name alone.
    for index, folder in enumerate(folders):
        os.mkdir(os.path.join(out, str(index)))
        commands += f"rdump /{folder} {out}/{index}\n"
    dumped = {folder: os.path.join(out, str(index), os.path.basename(folder))
              for index, folder in enumerate(folders)}
    files = Files()
    for folder, inode, is_folder, name in _ext4_entries(_debugfs(copy, commands)):
        if not is_folder:
            files[f"{folder}/{name}"] = (inode, _read_or_none(os.path.join(dumped[folder], name)))
    shutil.rmtree(out)
    return remarks, files


def check_whole_ext4(image, scratch):
    """(e2fsck's remarks, Files) of every folder of the ext4 IMAGE but lost+found, after the
    journal's replay: the whole disk as the next start of the computer finds it. A file that
    e2fsck found nowhere and put in lost+found is lost to the game as it is to the kernel."""
    remarks, copy = _recover_ext4(image, scratch)
    files = Files()
    folders = [""]
    while folders:  # one listing of each level of folders
        listing = _debugfs(copy, "".join(f"ls -l /{folder}\n" for folder in folders))
        folders = []
        for folder, inode, is_folder, name in _ext4_entries(listing):
            path = f"{folder}/{name}".lstrip("/")
            if not is_folder:
                files[path] = (inode, None)
            elif name not in (".", "..", "lost+found"):
                folders.append(path)
    out = tempfile.mkdtemp(dir=scratch)
    paths = sorted(files)
    _debugfs(copy, "".join(f"dump /{path} {out}/{index}\n" for index, path in enumerate(paths)))
    for index, path in enumerate(paths):
        files[path] = (files[path][0], _read_or_none(os.path.join(out, str(index))))
    shutil.rmtree(out)
    return remarks, files


def _recover_ext4(image, scratch):
    """(remarks, the copy) of IMAGE: e2fsck replays the journal, as the mount would, then
    checks. It writes, so it has a copy."""
    copy = os.path.join(scratch, "ext4.img")
    shutil.copyfile(image, copy)
    result = subprocess.run(["e2fsck", "-fy", copy], capture_output=True, text=True,
                            errors="replace")
    return _remarks("ext4", result.returncode, result.stdout + result.stderr), copy


def _debugfs(image, commands):
    return subprocess.run(["debugfs", "-f", "-", image], input=commands, capture_output=True,
                          text=True, errors="replace").stdout


def _ext4_entries(listing):
    """(folder, inode, is a folder, name) of each entry that debugfs's "ls -l" commands list,
    the folder as the command named it without its leading "/"."""
    folder = None
    for line in listing.splitlines():
        command = re.match(r"debugfs: ls -l /(\S*)", line)
        if command:
            folder = command.group(1)
            continue
        if line.startswith("debugfs:"):
            folder = None
            continue
        fields = line.split()
        if folder is not None and len(fields) >= 9 and fields[0].isdigit():
            if fields[1].startswith("10") or fields[1].startswith("40"):
                yield folder, int(fields[0]), fields[1].startswith("40"), fields[-1]


def _read_or_none(path):
    try:
        with open(path, "rb") as file:
            return file.read()
    except OSError:
        return None


def replay_blind_writes(kind, blank, epoch):
    """The writes of EPOCH that a mount never reads back: on ext4, blocks of the journal that
    belong to a transaction whose commit block is not written yet (journalled copies and their
    descriptors), since the journal is replayed up to the last whole transaction only. The
    commit block follows a flush, so a transaction's blocks and its commit are in different
    epochs; an epoch that breaks that rule gets no such writes."""
    if kind != "ext4":
        return set()
    block_size, journal = _ext4_journal(blank)
    blind = set()
    for index, write in enumerate(epoch.writes):
        start, end = write.sector * 512, (write.sector + write.sectors) * 512
        if not write.data or not any(s <= start and end <= e for s, e in journal):
            continue
        kinds = {struct.unpack_from(">I", write.data, offset + 4)[0]
                 for offset in range(0, len(write.data), block_size)
                 if write.data[offset : offset + 4] == _JOURNAL_MAGIC}
        if kinds & {2, 3, 4, 5}:  # a commit, the journal's super block, a revocation
            if index > 0 and 2 in kinds:
                return set()
            continue
        blind.add(index)
    return blind


_JOURNAL_MAGIC = bytes.fromhex("c03b3998")
_journals = {}


def _ext4_journal(blank):
    """(block size, [(start, end) in bytes]) of the journal of the ext4 image BLANK."""
    if blank not in _journals:
        stats = subprocess.run(["debugfs", "-R", "stats", blank], capture_output=True,
                               text=True).stdout
        block_size = int(re.search(r"Block size:\s+(\d+)", stats).group(1))
        blocks = subprocess.run(["debugfs", "-R", "blocks <8>", blank], capture_output=True,
                                text=True).stdout.split()
        spans = []
        for block in sorted(int(b) for b in blocks):
            if spans and spans[-1][1] == block * block_size:
                spans[-1][1] += block_size
            else:
                spans.append([block * block_size, (block + 1) * block_size])
        _journals[blank] = (block_size, [tuple(span) for span in spans])
    return _journals[blank]


class _Reader:
    def __init__(self, file):
        self.file = file

    def read(self, offset, size):
        self.file.seek(offset)
        return self.file.read(size)

    def files(self, folders):
        """The regular files directly in each of FOLDERS (paths from the root, "/"-separated)."""
        found = Files()
        for folder in folders:
            entries = self.root()
            for part in folder.split("/"):
                match = [e for e in entries if e[0].lower() == part.lower() and e[1]]
                if not match:
                    entries = []
                    break
                entries = self.directory(match[0][2])
            for name, is_folder, where in entries:
                if not is_folder:
                    found[f"{folder}/{name}"] = (where, self.content(where))
        return found


class FatReader(_Reader):
    """FAT32, as mkfs.vfat -F 32 makes it: long names, the first FAT."""

    def __init__(self, file):
        super().__init__(file)
        boot = self.read(0, 512)
        self.sector = struct.unpack_from("<H", boot, 11)[0]
        self.cluster = boot[13] * self.sector
        reserved, fats = struct.unpack_from("<H", boot, 14)[0], boot[16]
        fat_sectors, self.root_cluster = struct.unpack_from("<I", boot, 36)[0], struct.unpack_from(
            "<I", boot, 44)[0]
        self.fat = self.read(reserved * self.sector, fat_sectors * self.sector)
        self.heap = (reserved + fats * fat_sectors) * self.sector
        self.count = (len(self.fat) // 4)

    def chain(self, first, size=None):
        """The clusters of a chain; None when it runs into a free or bad cluster or loops."""
        clusters = []
        cluster = first
        while 2 <= cluster < self.count:
            if cluster in clusters[-1:] or len(clusters) > self.count:
                return None
            clusters.append(cluster)
            if size is not None and len(clusters) * self.cluster >= size:
                return clusters
            cluster = struct.unpack_from("<I", self.fat, cluster * 4)[0] & 0x0FFFFFFF
        return clusters if cluster >= 0x0FFFFFF8 and size is None else None

    def bytes_of(self, clusters):
        return b"".join(self.read(self.heap + (c - 2) * self.cluster, self.cluster)
                        for c in clusters)

    def root(self):
        return self.directory(("dir", self.root_cluster))

    def directory(self, where):
        clusters = self.chain(where[1])
        entries = []
        long_name = []
        data = self.bytes_of(clusters or [])
        for offset in range(0, len(data), 32):
            entry = data[offset : offset + 32]
            if entry[0] == 0:
                break
            attributes = entry[11]
            if entry[0] == 0xE5:
                long_name = []
                continue
            if attributes == 0x0F:
                part = entry[1:11] + entry[14:26] + entry[28:32]
                long_name.insert(0, (entry[13], part))
                continue
            if attributes & 0x08:
                long_name = []
                continue
            # A long name belongs to the short entry after it only if it carries the short name's
            # checksum: a cut between the writes of a directory's sectors may part them.
            checksum = 0
            for byte in entry[:11]:
                checksum = (((checksum & 1) << 7) + (checksum >> 1) + byte) & 0xFF
            if long_name and all(sum_ == checksum for sum_, _ in long_name):
                name = b"".join(p for _, p in long_name).decode("utf-16-le", "replace")
                name = name.split("\0")[0]
            else:
                base, ext = entry[:8].decode("cp437").rstrip(), entry[8:11].decode("cp437").rstrip()
                name = base + ("." + ext if ext else "")
            long_name = []
            if name in (".", ".."):
                continue
            first = struct.unpack_from("<H", entry, 20)[0] << 16
            first |= struct.unpack_from("<H", entry, 26)[0]
            (size,) = struct.unpack_from("<I", entry, 28)
            is_folder = bool(attributes & 0x10)
            entries.append((name, is_folder, ("dir" if is_folder else "file", first, size)))
        return entries

    def content(self, where):
        _, first, size = where
        if size == 0:
            return b""
        clusters = self.chain(first, size)
        return None if clusters is None else self.bytes_of(clusters)[:size]


def _set_intact(entries):
    """Whether an exFAT entry set's checksum (in its first entry) matches its bytes: a cut
    between the writes of a directory's sectors may leave a set half old, half new."""
    checksum = 0
    for index, byte in enumerate(entries):
        if index not in (2, 3):
            checksum = (((checksum & 1) << 15) + (checksum >> 1) + byte) & 0xFFFF
    return checksum == struct.unpack_from("<H", entries, 2)[0]


class ExfatReader(_Reader):
    """exFAT: file, stream and name entries; chains in the FAT or contiguous."""

    def __init__(self, file):
        super().__init__(file)
        boot = self.read(0, 512)
        self.sector = 1 << boot[108]
        self.cluster = self.sector << boot[109]
        fat_offset, fat_length, heap, self.count, self.root_cluster = struct.unpack_from(
            "<IIIII", boot, 80)
        self.fat = self.read(fat_offset * self.sector, fat_length * self.sector)
        self.heap = heap * self.sector
        self.count += 2

    def clusters(self, first, size, contiguous):
        needed = max(1, -(-size // self.cluster))
        if contiguous:
            return list(range(first, first + needed))
        clusters = []
        cluster = first
        while len(clusters) < needed:
            if not 2 <= cluster < self.count or len(clusters) > self.count:
                return None
            clusters.append(cluster)
            cluster = struct.unpack_from("<I", self.fat, cluster * 4)[0]
        return clusters

    def bytes_of(self, clusters):
        return b"".join(self.read(self.heap + (c - 2) * self.cluster, self.cluster)
                        for c in clusters)

    def root(self):
        clusters = []
        cluster = self.root_cluster
        while 2 <= cluster < self.count and len(clusters) <= self.count:
            clusters.append(cluster)
            cluster = struct.unpack_from("<I", self.fat, cluster * 4)[0]
        return self._entries(self.bytes_of(clusters))

    def directory(self, where):
        clusters = self.clusters(where[1], where[2], where[4])
        return self._entries(self.bytes_of(clusters or [])[: where[2]])

    def _entries(self, data):
        entries = []
        offset = 0
        while offset + 32 <= len(data):
            kind = data[offset]
            if kind == 0:
                break
            if kind != 0x85:
                offset += 32
                continue
            secondaries = data[offset + 1]
            attributes = struct.unpack_from("<H", data, offset + 4)[0]
            stream = data[offset + 32 : offset + 64]
            if len(stream) < 32 or stream[0] != 0xC0 or not _set_intact(
                    data[offset : offset + 32 * (secondaries + 1)]):
                offset += 32
                continue
            contiguous = bool(stream[1] & 2)
            name_length = stream[3]
            valid, first, size = struct.unpack_from("<Q4xIQ", stream, 8)
            name = b""
            for part in range(2, secondaries + 1):
                piece = data[offset + 32 * part : offset + 32 * part + 32]
                if piece[:1] == b"\xc1":
                    name += piece[2:32]
            name = name.decode("utf-16-le", "replace")[:name_length]
            is_folder = bool(attributes & 0x10)
            entries.append((name, is_folder, ("dir" if is_folder else "file", first, size, valid,
                                              contiguous)))
            offset += 32 * (secondaries + 1)
        return entries

    def content(self, where):
        _, first, size, valid, contiguous = where
        if size == 0:
            return b""
        clusters = self.clusters(first, size, contiguous)
        if clusters is None:
            return None
        data = self.bytes_of(clusters)[: min(valid, size)]
        return data + bytes(size - len(data))
