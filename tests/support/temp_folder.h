#pragma once
// Real folders on disk for the tests: a fresh temporary folder that the test process works in, and
// a game folder filled like a real installation with the replacement tree beside it.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// A new empty folder, made the current directory for the object's lifetime, then removed. It is
// made in the system's temporary folder, or in `parent` (a full path ending in a backslash).
class TempFolder {
  public:
    explicit TempFolder(const std::string& parent = {});
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    std::string previous_;
};

// The contents of a file relative to the current directory, or nothing if it cannot be read.
std::optional<std::string> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// Makes the folders on the way to a file (a full path, or one relative to the current directory).
void MakeFoldersFor(const std::string& path);

// The full path of a folder through its short (8.3) name, the folders above it named as they are.
// Under Wine a short name is a hash of the long one, so in a folder that many tests share (the
// temporary folder) two names may have one short name, and Wine takes the first it finds: only a
// folder's own short name is safe to use, and only where no other test makes names beside it.
std::string ThroughShortName(const std::string& folder);

// Removes a folder and everything below it, read-only files included.
void RemoveTree(const std::string& folder);

// A variable of the test's environment, or "" where it is not set: the folder a host script
// prepared for the test (tests/CMakeLists.txt, add_host_fixture), say.
std::string EnvironmentValue(const char* name);

// Every file below a folder, as paths relative to the current directory.
std::vector<std::string> FilesBelow(const std::string& folder);

// A game folder: "models" and "data" with the game's own four files, and the full "Duzuruzo5"
// tree. Every file holds bytes that name it, and no two files have the same size, so a test can
// tell which file ended up where and whether it was copied whole.
class GameFolder : public TempFolder {
  public:
    explicit GameFolder(const std::string& parent = {});

    // What a file held when the folder was made (game file or tree file).
    static std::string OriginalBytes(const std::string& path);

    // Files in "models" and "data" other than the four game files.
    static std::vector<std::string> StrayFiles();

    // Moves the game ("models", "data" and "Duzuruzo5") into a new folder below this one, made
    // with the folders on its way, and makes that folder the current one. The folder is given
    // relative to this one, with backslashes.
    void MoveInto(const std::wstring& folder) const;
};
