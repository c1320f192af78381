/*
 * Builds the text of every message box the switch shows, as UTF-16, by joining UTF-8 pieces. Each
 * public text function writes three parts: what happened, what was changed and what to do. It
 * passes them to Box, which joins them through BoxText with the system's reason and converts the
 * result through Utf16. Paths pass through Broken and Quoted, so a long one wraps inside its
 * quotes. A Refusal cause picks an Advice (a cause sentence and a step to take), except for names
 * that are not the program's own file, which NotOwnNameText tells in a box of its own. Byte counts
 * become readable sizes through SizeText, rounded down or up as the sentence needs.
 */
#include "messages.h"

#include "platform/text.h"
#include "platform/error_text.h"
#include "platform/paths.h"
#include "shell_codes.h"
#include "names.h"

#include <initializer_list>
#include <string_view>

// The texts are written and joined in UTF-8, half the bytes of the UTF-16 they are shown in, and
// each box turned into UTF-16 once, as it is made.
namespace {

// The middle part of nearly every box; kTryAgain is the step to take where no cause gives better
// advice.
constexpr char kNothingChanged[] = "Nothing was changed.";
constexpr char kTryAgain[] = "Click again to try once more.";

// A text from its pieces. One loop in place of a chain of +, which makes a temporary string for
// each piece and, written out for every message, several kilobytes of code.
std::string Join(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const std::string_view piece : pieces)
        text += piece;
    return text;
}

// A message box breaks its lines at spaces only, and widens itself to the longest word: a long
// path, which has no spaces, would make a box wider than the screen. So a path longer than a
// line is broken after its separators (or, for a name longer than a line, inside it), into lines
// of at most this many characters. At 144 DPI such a line is well under 1024 pixels wide.
constexpr size_t kLongestPathLine = 48;

// Paths of at most 48 characters come back unchanged. For example, a 100-character name with no
// separator comes out as lines of 48, 48 and 4 characters.
std::wstring Broken(const std::wstring& path) {
    if (path.size() <= kLongestPathLine)
        return path;
    std::wstring broken;
    size_t line = 0; // characters on the current line
    // Each round takes one piece that ends just after a backslash (or at the path's end), or as
    // much of that piece as still fits on the line.
    for (size_t start = 0; start < path.size();) {
        size_t end = path.find(L'\\', start);
        end = end == std::wstring::npos ? path.size() : end + 1; // the separator stays on its line
        size_t piece = end - start;
        // A piece that would overflow a line that already holds something starts a new line, so a
        // folder name is not split where a whole line could hold it.
        if (line > 0 && line + piece > kLongestPathLine) {
            broken += L'\n';
            line = 0;
        }
        // Only a piece longer than the room left is cut. Its rest is taken in the next round, and
        // since the line is then full, that rest starts a new line.
        if (piece > kLongestPathLine - line)
            piece = kLongestPathLine - line;
        broken.append(path, start, piece);
        line += piece;
        start += piece;
    }
    return broken;
}

// A path in quotes: a full one, or one of the switch's (in the ANSI code page).
std::string Quoted(const std::wstring& path) {
    // The quotes go around the already broken text, so any line breaks fall inside the quotes.
    return Narrow(L'"' + Broken(path) + L'"');
}

// The narrow path is widened first, so that Broken counts characters, not bytes.
std::string Quoted(const std::string& path) {
    return Quoted(Widen(path));
}

// The folder the program runs in, as the player should see it; empty between its quotes if
// FullPath finds none.
std::string CurrentDirectory() {
    return Narrow(Broken(FullPath(".")));
}

// Every literal and every joined piece here is UTF-8, so this conversion names that code page
// explicitly.
std::wstring Utf16(const std::string& text) {
    return Widen(text, CP_UTF8);
}

std::string Decimal(unsigned long long value) {
    return Narrow(DecimalText(value));
}

std::string ErrorText(DWORD error) {
    return Narrow(SystemErrorText(error));
}

// A box in its three parts, then the system's reason if there is one.
std::string BoxText(std::string_view happened, std::string_view changed, std::string_view toDo,
                    DWORD error = ERROR_SUCCESS) {
    // The system's reason is added, after a blank line, only when an error was given; with
    // ERROR_SUCCESS the box ends at the what-to-do part.
    return Join({happened, " ", changed, "\n\n", toDo, error != ERROR_SUCCESS ? "\n\n" : "",
                 error != ERROR_SUCCESS ? ErrorText(error) : ""});
}

std::wstring Box(std::string_view happened, std::string_view changed, std::string_view toDo,
                 DWORD error = ERROR_SUCCESS) {
    return Utf16(BoxText(happened, changed, toDo, error));
}

// What a refusal to change a file means to the player, and what to do.
struct Advice {
    // Starts with a space, because it is joined directly after the sentence that says what
    // happened.
    const char* cause; // a sentence to follow what happened, or ""
    const char* toDo;
};

// Causes with no advice of their own, None among them, end up at the generic pair at the bottom:
// no cause sentence, and "click again".
Advice AdviceFor(Refusal refusal) {
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::InUse:
        return {" Another program has the file open, as the game does while it runs.",
                "Close the game if it is running, and any other program that may have the file "
                "open (a cloud sync client or a virus scanner, say), then click again."};
    case Refusal::ReadOnlyDrive:
        return {" The game's drive is read-only: no file on it can be changed.",
                "If the drive has a switch that protects it from writing, turn it off; or copy "
                "the game to a drive you can write to. Then click again."};
    case Refusal::ControlledFolderAccess:
        return {" Controlled folder access, in Windows Security, lets only the programs it "
                "trusts change files in this folder.",
                "To let this program switch files here, open Windows Security, then \"Virus & "
                "threat protection\", \"Manage ransomware protection\", \"Allow an app through "
                "Controlled folder access\", and add \"duzuruz o5.exe\". Windows lets an allowed "
                "program change files once it starts again: close this program, start it again, "
                "then click."};
    case Refusal::PossiblyControlledFolderAccess:
        return {" Access was denied in a folder that Controlled folder access, in Windows "
                "Security, may protect (this Windows account may not read its setting).",
                "If Windows Security showed \"Unauthorized changes blocked\" for this program, "
                "allow it there (\"Virus & threat protection\", \"Manage ransomware "
                "protection\", \"Allow an app through Controlled folder access\", add \"duzuruz "
                "o5.exe\"), then close this program, start it again and click. Otherwise make "
                "sure that your Windows account may change the files in the game's folder (the "
                "folder's Properties, Security), then click again."};
    case Refusal::NeedsAdministrator:
        return {" Access was denied: the game is in a protected folder, where only an "
                "administrator may change files.",
                "Start this program as administrator (right-click it, \"Run as administrator\"), "
                "then click again."};
    case Refusal::NotAllowed:
        return {" Access was denied: Windows does not let this program change files in the "
                "game's folder.",
                "Make sure that your Windows account may change the files in the game's folder "
                "(the folder's Properties, Security), or copy the game to a folder of your own. "
                "Then click again."};
    case Refusal::LinkToOtherDrive:
        return {" It is a link to a file on another drive, which the program cannot set aside "
                "while it switches.",
                "Put the game's own file in its place in the game's folder, not a link to it (a "
                "mod manager that links files has a setting to copy them instead), then click "
                "again."};
    case Refusal::TooManyLinks:
        return {" It already has as many names (hard links) as its drive allows, and the program "
                "gives it one more while it switches.",
                "Remove some of the file's other names, or put a copy of its own in the game's "
                "folder in its place (a mod manager that links files has a setting to copy them "
                "instead), then click again."};
    // These causes describe a name that is not the program's own file; the callers check
    // IsNotOwnName and send such failures to NotOwnNameText.
    case Refusal::LinkElsewhere:
    case Refusal::LinkToNothing:
    case Refusal::OtherSpelling:
    case Refusal::OtherNames:
    case Refusal::NotAFile:
        break; // told by NotOwnNameText
    }
    return {"", kTryAgain};
}

// What a name that is not the program's own file is, and what to take away.
struct NotOwn {
    const char* is;
    const char* remove;
};

// Gives the "is ..." clause and the object of "Delete ..." for the not-own-name box; LinkElsewhere
// and any cause not listed get the generic link wording.
NotOwn NotOwnFor(Refusal refusal) {
    switch (refusal) {
    case Refusal::LinkToNothing:
        return {"is a link to a file that is not there", "that link"};
    case Refusal::OtherSpelling:
        return {"differs in capitals alone from the name the program uses, and is not a file of "
                "its own; the folder tells such names apart",
                "that file or link"};
    case Refusal::OtherNames:
        return {"is another name (a hard link) of a read-only file with names elsewhere, whose "
                "mark the program may not change: all its names share it",
                "that name"};
    case Refusal::NotAFile:
        return {"is no file but a pipe or a device", "it"};
    default:
        return {"is a link to a file elsewhere", "that link"};
    }
}

enum class Rounding { Down, Up };

// "768.0 KB": a size as a player reads it, with one decimal.
std::string SizeText(ULONGLONG bytes, Rounding rounding) {
    struct Unit {
        ULONGLONG size;
        const char* name;
    };
    // Ordered from largest unit to smallest, so the first unit that the size reaches is the one
    // used.
    constexpr Unit kUnits[] = {{1ull << 30, " GB"}, {1ull << 20, " MB"}, {1ull << 10, " KB"}};
    for (const Unit& unit : kUnits) {
        if (bytes < unit.size)
            continue;
        // Whole units times ten, plus the first decimal digit of the remainder. For 1100 bytes in
        // KB: 1 * 10 + 76 * 10 / 1024 = 10, which reads "1.0 KB".
        ULONGLONG tenths = bytes / unit.size * 10 + bytes % unit.size * 10 / unit.size;
        // Up adds a tenth whenever digits beyond the first decimal were dropped: 760 % 1024 is not
        // zero, so 1100 bytes reads "1.1 KB". For 1536 bytes, 5120 % 1024 is 0 and the result
        // stays "1.5 KB".
        if (rounding == Rounding::Up && bytes % unit.size * 10 % unit.size != 0)
            ++tenths;
        return Join({Decimal(tenths / 10), ".", Decimal(tenths % 10), unit.name});
    }
    // Below 1 KB the exact count is given, with "byte" in the singular only for 1.
    return Join({Decimal(bytes), bytes == 1 ? " byte" : " bytes"});
}

// " The file in the way was ...", where the failure was another file's than the one named.
std::string InTheWay(const Failure& failure, const std::string& named) {
    // When the failure has no path, or its path is the file the box already names, nothing is
    // added.
    if (failure.path.empty() || failure.path == named)
        return "";
    return Join({" The file in the way was ", Quoted(failure.path), "."});
}

// Used where a file of the mod's is missing: it shows the folder that was searched and the one the
// program must be started from.
std::string LookedForIt() {
    return Join({"The program looked for it in \"", CurrentDirectory(),
                 "\". Start the program from the game's folder, the one that holds \"models\", "
                 "\"data\" and \"Duzuruzo5\"."});
}

} // namespace

std::wstring MissingSourceText(const std::string& source) {
    return Box(Join({"The file ", Quoted(source), " is missing."}), kNothingChanged, LookedForIt());
}

std::wstring PathTooLongText(const std::string& path, size_t length) {
    // MAX_PATH counts the terminating NUL, so the longest usable path has one character fewer.
    return Box(Join({"The game's folder path is too long for this program: switching there uses ",
                     Quoted(path), ", whose full path is ", Decimal(length),
                     " characters long, and this program can use paths of at most ",
                     Decimal(MAX_PATH - 1), " characters."}),
               kNothingChanged,
               Join({"Move the game to a folder with a shorter path, then start this program "
                     "there. The game's folder is now \"",
                     CurrentDirectory(), "\"."}));
}

std::wstring FolderInTheWayText(const std::string& folder, FolderPlace place,
                                const std::string& target) {
    // Every branch ends `why` with a period, which ends the first sentence of the box.
    std::string why;
    switch (place) {
    case FolderPlace::GameFile:
        why = "the game's file of that name belongs there.";
        break;
    // Only this place uses `target`, the game file whose switch needs the name; the others leave
    // the default empty.
    case FolderPlace::SwitchName:
        why = Join(
            {"the program needs that name for a file while it switches ", Quoted(target), "."});
        break;
    case FolderPlace::ModFile:
        why = "the mod's file of that name belongs there.";
        break;
    }
    return Box(Join({"A folder named ", Quoted(folder), " is in the way: ", why}), kNothingChanged,
               "Move that folder elsewhere or rename it, then click again.");
}

std::wstring NotTheGameFolderText(const std::string& gameFolder) {
    return Box(Join({"This is not the game's folder: the program looked in \"", CurrentDirectory(),
                     "\", which has no ", Quoted(gameFolder), " folder."}),
               kNothingChanged,
               "Put \"duzuruz o5.exe\" and the mod's \"Duzuruzo5\" folder in the game's folder, "
               "the one that holds \"models\" and \"data\", and start the program from there.");
}

// The lock's failure code becomes the system's reason at the bottom of the box.
std::wstring NoLockText(DWORD error) {
    return Box("Could not make sure that no other copy of this program is switching files in "
               "this game folder at the same time.",
               kNothingChanged, "Close the other copies of this program, then click again.", error);
}

// The name shown is failure.path, the name as the folder spells it, not the name the program asked
// for. This lets the player find it when it differs only in capitals.
std::wstring NotOwnNameText(const Failure& failure, const std::string& target) {
    const NotOwn notOwn = NotOwnFor(failure.cause);
    return Box(Join({"The name ", Quoted(failure.path),
                     ", which the program uses while it switches ", Quoted(target), ", ", notOwn.is,
                     ". The program leaves it, and the file it leads to, alone."}),
               kNothingChanged,
               Join({"Delete ", notOwn.remove,
                     " (only the name, not a file it leads to), or move it out of the game's "
                     "folder, then click again."}));
}

std::wstring NotTidiedText(const std::string& leftover, const std::string& target,
                           const Failure& failure) {
    // A not-own name gets its own box whichever step met it; here, the tidying of what an earlier
    // switch left behind.
    if (IsNotOwnName(failure.cause))
        return NotOwnNameText(failure, target);
    const Advice advice = AdviceFor(failure.cause);
    return Box(Join({"Could not tidy up ", Quoted(leftover),
                     ", left behind by a switch that was cut short.", InTheWay(failure, leftover),
                     advice.cause}),
               kNothingChanged, advice.toDo, failure.error);
}

std::wstring ReadOnlyText(const std::string& target) {
    // The read-only mark is the program's own reason to stop, so access denied is shown as the
    // system's reason without a failing call.
    return Box(Join({"Could not replace ", Quoted(target),
                     ": the file is read-only, and this program leaves such files alone."}),
               kNothingChanged,
               "To switch it, clear \"Read-only\" in the file's Properties, then click again.",
               ERROR_ACCESS_DENIED);
}

std::wstring NotWritableText(const std::string& target, const Failure& failure,
                             std::span<const VirtualCopy> virtualCopies) {
    const Advice advice = AdviceFor(failure.cause);
    std::string toDo = advice.toDo;
    // The virtual copies are named only when the advice is to run as administrator, the case where
    // the elevated program may not see the player's own copies.
    if (failure.cause == Refusal::NeedsAdministrator && !virtualCopies.empty()) {
        toDo += " Windows also keeps";
        for (const VirtualCopy& file : virtualCopies) {
            // The first copy gets no separator; each later one is joined with ", and", giving one
            // sentence that lists every copy.
            toDo += Join({&file == &virtualCopies.front() ? "" : ", and", " a copy of ",
                          Quoted(file.target), " of your own at ", Quoted(file.copy)});
        }
        toDo += ", which a game started without administrator rights reads in place of its own "
                "file. Once the switch is made, delete it, then start the game again.";
    }
    return Box(
        Join({"Could not make a new copy of ", Quoted(target), " in its folder.", advice.cause}),
        kNothingChanged, toDo, failure.error);
}

std::wstring CopyFailedText(const std::string& source, const std::string& target,
                            const CopyFailure& failure) {
    // The quoted source is kept, because several branches repeat it after the heading.
    const std::string from = Quoted(source);
    const std::string heading = Join({"Could not copy ", from, " to ", Quoted(target)});
    switch (failure.cause) {
    case CopyFailure::Cause::SourceMissing:
        return Box(Join({heading, ": the mod's file is missing."}), kNothingChanged, LookedForIt(),
                   failure.error);
    case CopyFailure::Cause::SourceInUse:
        return Box(
            Join({heading, ": the mod's file is open in another program, which lets no other "
                           "program read it."}),
            kNothingChanged,
            "Close the program that has it open (a texture or text editor, say), then "
            "click again.",
            failure.error);
    case CopyFailure::Cause::SourceUnreadable:
        return Box(Join({heading, ": the mod's file cannot be read."}), kNothingChanged,
                   "Copy the mod's \"Duzuruzo5\" folder into the game's folder again, then click "
                   "again.",
                   failure.error);
    case CopyFailure::Cause::NoRoom:
        // Need is rounded up and free space down, so the box never understates the shortfall.
        // Needing 1100 bytes with 500 free asks for 600 bytes more; when the free space already
        // covers the need, it asks for "0 bytes".
        return Box(
            Join({heading, ": there is not enough free space on the game's drive. ",
                  failure.together ? "The new files of this group need " : "The copy needs ",
                  SizeText(failure.sourceSize, Rounding::Up),
                  failure.together ? " together, and " : ", and ",
                  SizeText(failure.found, Rounding::Down), " is free."}),
            kNothingChanged,
            Join({"Free at least ",
                  SizeText(failure.sourceSize > failure.found ? failure.sourceSize - failure.found
                                                              : 0,
                           Rounding::Up),
                  " more on the drive (delete or move some files), then click again."}));
    case CopyFailure::Cause::Cancelled:
        return Box(Join({"You cancelled the copy of ", from, " to ", Quoted(target), "."}),
                   kNothingChanged, "To switch after all, click again.");
    case CopyFailure::Cause::ShellFailed:
        // Not built through Box: the shell's own reason comes right after "The reason Windows
        // gave:", and a system error, if there is one, follows on the next line rather than after
        // a blank one.
        return Utf16(Join({BoxText(Join({heading, "."}), kNothingChanged,
                                   Join({kTryAgain, " The reason Windows gave:"})),
                           "\n\n", Narrow(ShellErrorText(failure.shellCode)),
                           failure.error != ERROR_SUCCESS ? "\n" : "",
                           failure.error != ERROR_SUCCESS ? ErrorText(failure.error) : ""}));
    case CopyFailure::Cause::CopyMissing:
        return Box(
            Join({heading, ": Windows reported the copy as done, but the new file is missing."}),
            kNothingChanged, kTryAgain);
    case CopyFailure::Cause::CopyShort:
        // Both sizes are given in exact bytes, not through SizeText, so a small shortfall still
        // shows.
        return Box(Join({heading, ": Windows reported the copy as done, but the new file holds ",
                         Decimal(failure.found), " bytes where ", from, " holds ",
                         Decimal(failure.sourceSize), "."}),
                   kNothingChanged, kTryAgain);
    }
    // Reached only for a cause the switch does not list: the heading alone, with no advice.
    return Utf16(Join({heading, "."}));
}

std::wstring NotMarkedText(const std::string& target, const Failure& failure) {
    if (IsNotOwnName(failure.cause))
        return NotOwnNameText(failure, target);
    const Advice advice = AdviceFor(failure.cause);
    // The attributes step works on the new copy, so InTheWay compares the failing path with the
    // new copy's name, not with the target.
    return Box(Join({"Could not set the file attributes of the new copy of ", Quoted(target),
                     " (not read-only; hidden or system, as the game's file is).",
                     InTheWay(failure, NewCopyName(target)), advice.cause}),
               kNothingChanged, advice.toDo, failure.error);
}

std::wstring NotFlushedText(const std::string& target, const Failure& failure) {
    const Advice advice = AdviceFor(failure.cause);
    // As with the attributes box, a failing path that is not the new copy is named as the file in
    // the way.
    return Box(Join({"Could not write the new copy of ", Quoted(target), " to the disk.",
                     InTheWay(failure, NewCopyName(target)), advice.cause}),
               kNothingChanged, advice.toDo, failure.error);
}

std::wstring CannotReplaceText(const std::string& target, const Failure& failure,
                               std::span<const NotPutBack> notPutBack) {
    if (IsNotOwnName(failure.cause))
        return NotOwnNameText(failure, target);
    const Advice advice = AdviceFor(failure.cause);
    const std::string happened =
        Join({"Could not replace ", Quoted(target), ".", InTheWay(failure, target), advice.cause});
    // With every other file of the group put back, the usual "Nothing was changed" holds.
    if (notPutBack.empty())
        return Box(happened, kNothingChanged, advice.toDo, failure.error);

    // Otherwise the middle part lists each game file left aside, with the name it now lies under,
    // so the player can find it.
    std::string changed = "The program then could not put back the game's own";
    // The main failure's reason comes first; each file that could not be put back adds its own
    // reason on a line of its own. The joined text takes the place of BoxText's single error.
    std::string reasons = ErrorText(failure.error);
    for (const NotPutBack& file : notPutBack) {
        changed += Join({&file == &notPutBack.front() ? " " : " or ", Quoted(file.target),
                         " (it lies beside its place as ", Quoted(AsideName(file.target)), ")"});
        reasons +=
            Join({"\nPutting back ", Quoted(file.target), ": ", ErrorText(file.failure.error)});
    }
    changed += ".";
    // The same click that retries the switch is said to repair the group too, so the player need
    // not rename the aside files by hand.
    return Utf16(
        Join({BoxText(happened, changed,
                      Join({advice.toDo, " That click also puts every file of this group right."})),
              "\n\n", reasons}));
}

std::wstring VirtualCopiesText(std::span<const VirtualCopy> copies) {
    std::string happened = "The switch was made, but the game may not see it. Windows keeps";
    // The same list form as in NotWritableText, with each copy's path next to the game file it
    // stands for.
    for (const VirtualCopy& file : copies) {
        happened += Join({&file == &copies.front() ? "" : ", and", " a copy of ",
                          Quoted(file.target), " of your own at ", Quoted(file.copy)});
    }
    happened += ". A game started without administrator rights reads such a copy in place of its "
                "own file. Windows made it when a program once changed that file without those "
                "rights.";
    // The what-to-do sentence is singular or plural according to the number of copies.
    return Box(happened, "The copy was left as it is.",
               copies.size() == 1
                   ? "To have the game read the switched file, delete that copy, then start the "
                     "game again."
                   : "To have the game read the switched files, delete those copies, then start "
                     "the game again.");
}
