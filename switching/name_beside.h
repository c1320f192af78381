#pragma once
// A name beside a game file (its new copy, its aside, a discarded name: names.h), looked at right
// before an act on it, as the act will reach it, and acted on through the handle that was looked
// at, so that what is renamed, deleted or marked is the file that was looked at.
//
// Only the program's own plain file under such a name is acted on. A symbolic link or junction
// (dangling or not), a name in other capitals that the folder resolves to (Linux folders, as Wine
// and Proton players have them, hold names that differ in capitals alone), a pipe or a device was
// not left by this program: an act would reach what it leads to. It is left alone, with its
// target, and named to the player. A file with other names (the game's old file kept aside, when
// the game file is a link into a mod manager's store) is the program's to rename and delete, which
// changes the name alone, but never to mark: its marks are shared by all its names.

#include "platform/handles.h"
#include "refusal.h"

#include <windows.h>

#include <string>

class NameBeside {
  public:
    enum class Is {
        Missing, // nothing has the name
        Own,     // the program's own plain file: open, to be acted on
        Folder,  // a folder has the name
        NotOwn,  // something else: Problem() says what
        Unknown, // the system did not say: Problem() says why
    };

    // Looks at `path`, waiting out a scanner's hold on it.
    explicit NameBeside(const std::string& path);

    Is What() const { return is_; }
    const std::string& Path() const { return path_; }
    // NotOwn, Unknown: the failure to tell, its cause judged at the look.
    const Failure& Problem() const { return problem_; }
    // Where the program needs its own file under the name, or the name free and it is not: the
    // problem of a name that is NotOwn or Unknown, or else `error` judged at the name.
    Failure Unusable(DWORD error) const;
    // Own: its attributes, and whether it has other names.
    DWORD Attributes() const { return attributes_; }
    bool HasOtherNames() const { return links_ > 1; }
    // Whether it can go only once its read-only mark is cleared, which it may not be.
    bool IsHeldByItsMark() const {
        return (attributes_ & FILE_ATTRIBUTE_READONLY) && HasOtherNames();
    }

    // Renames the file, waiting out a hold, to `to` (relative to the current folder), replacing a
    // file there if asked; the disk is looked at after a failure, as the rename may have happened.
    // A failure to replace is the file's in its way.
    Failure MoveTo(const std::string& to, bool replace);
    // Deletes the file: it goes once the handle closes, or its last holder lets go. A read-only
    // mark is cleared first, on a file with no other names.
    Failure Delete();
    // Sets the attributes of a file with no other names.
    Failure SetAttributes(DWORD attributes);

  private:
    void Classify();

    std::string path_;
    Is is_ = Is::Unknown;
    Failure problem_;
    KernelHandle file_;
    DWORD attributes_ = 0;
    DWORD links_ = 1;
};
