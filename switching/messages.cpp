#include "messages.h"

#include "platform/text.h"
#include "platform/error_text.h"
#include "platform/paths.h"
#include "shell_codes.h"
#include "names.h"

#include <initializer_list>
#include <string_view>

namespace {

constexpr wchar_t kNothingChanged[] = L"Nothing was changed.";
constexpr wchar_t kTryAgain[] = L"Click again to try once more.";

// A text from its pieces. One loop in place of a chain of +, which makes a temporary string for
// each piece and, written out for every message, several kilobytes of code.
std::wstring Join(std::initializer_list<std::wstring_view> pieces) {
    std::wstring text;
    for (const std::wstring_view piece : pieces)
        text += piece;
    return text;
}

// A message box breaks its lines at spaces only, and widens itself to the longest word: a long
// path, which has no spaces, would make a box wider than the screen. So a path longer than a
// line is broken after its separators (or, for a name longer than a line, inside it), into lines
// of at most this many characters. At 144 DPI such a line is well under 1024 pixels wide.
constexpr size_t kLongestPathLine = 48;

std::wstring Broken(const std::wstring& path) {
    if (path.size() <= kLongestPathLine)
        return path;
    std::wstring broken;
    size_t line = 0; // characters on the current line
    for (size_t start = 0; start < path.size();) {
        size_t end = path.find(L'\\', start);
        end = end == std::wstring::npos ? path.size() : end + 1; // the separator stays on its line
        size_t piece = end - start;
        if (line > 0 && line + piece > kLongestPathLine) {
            broken += L'\n';
            line = 0;
        }
        if (piece > kLongestPathLine - line)
            piece = kLongestPathLine - line;
        broken.append(path, start, piece);
        line += piece;
        start += piece;
    }
    return broken;
}

// A path in quotes.
std::wstring Quoted(const std::wstring& path) {
    return L'"' + Broken(path) + L'"';
}

std::wstring Quoted(const std::string& path) {
    return Quoted(Widen(path));
}

std::wstring CurrentDirectory() {
    return Broken(FullPath("."));
}

// A box in its three parts, then the system's reason if there is one.
std::wstring Box(std::wstring_view happened, std::wstring_view changed, std::wstring_view toDo,
                 DWORD error = ERROR_SUCCESS) {
    return Join({happened, L" ", changed, L"\n\n", toDo, error != ERROR_SUCCESS ? L"\n\n" : L"",
                 error != ERROR_SUCCESS ? SystemErrorText(error) : L""});
}

// What a refusal to change a file means to the player, and what to do.
struct Advice {
    const wchar_t* cause; // a sentence to follow what happened, or ""
    const wchar_t* toDo;
};

Advice AdviceFor(Refusal refusal) {
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::InUse:
        return {L" Another program has the file open, as the game does while it runs.",
                L"Close the game if it is running, and any other program that may have the file "
                L"open (a cloud sync client or a virus scanner, say), then click again."};
    case Refusal::ReadOnlyDrive:
        return {L" The game's drive is read-only: no file on it can be changed.",
                L"If the drive has a switch that protects it from writing, turn it off; or copy "
                L"the game to a drive you can write to. Then click again."};
    case Refusal::ControlledFolderAccess:
        return {L" Controlled folder access, in Windows Security, lets only the programs it "
                L"trusts change files in this folder.",
                L"To let this program switch files here, open Windows Security, then \"Virus & "
                L"threat protection\", \"Manage ransomware protection\", \"Allow an app through "
                L"Controlled folder access\", and add \"duzuruz o5.exe\". Then click again."};
    case Refusal::NeedsAdministrator:
        return {L" Access was denied: the game is in a protected folder, where only an "
                L"administrator may change files.",
                L"Start this program as administrator (right-click it, \"Run as administrator\"), "
                L"then click again."};
    case Refusal::NotAllowed:
        return {L" Access was denied: Windows does not let this program change files in the "
                L"game's folder.",
                L"Make sure that your Windows account may change the files in the game's folder "
                L"(the folder's Properties, Security), or copy the game to a folder of your own. "
                L"Then click again."};
    case Refusal::LinkToOtherDrive:
        return {L" It is a link to a file on another drive, which the program cannot set aside "
                L"while it switches.",
                L"Put the game's own file in its place in the game's folder, not a link to it (a "
                L"mod manager that links files has a setting to copy them instead), then click "
                L"again."};
    case Refusal::TooManyLinks:
        return {L" It already has as many names (hard links) as its drive allows, and the program "
                L"gives it one more while it switches.",
                L"Remove some of the file's other names, or put a copy of its own in the game's "
                L"folder in its place (a mod manager that links files has a setting to copy them "
                L"instead), then click again."};
    }
    return {L"", kTryAgain};
}

enum class Rounding { Down, Up };

// "768.0 KB": a size as a player reads it, with one decimal.
std::wstring SizeText(ULONGLONG bytes, Rounding rounding) {
    struct Unit {
        ULONGLONG size;
        const wchar_t* name;
    };
    constexpr Unit kUnits[] = {{1ull << 30, L" GB"}, {1ull << 20, L" MB"}, {1ull << 10, L" KB"}};
    for (const Unit& unit : kUnits) {
        if (bytes < unit.size)
            continue;
        ULONGLONG tenths = bytes / unit.size * 10 + bytes % unit.size * 10 / unit.size;
        if (rounding == Rounding::Up && bytes % unit.size * 10 % unit.size != 0)
            ++tenths;
        return Join({DecimalText(tenths / 10), L".", DecimalText(tenths % 10), unit.name});
    }
    return Join({DecimalText(bytes), bytes == 1 ? L" byte" : L" bytes"});
}

std::wstring LookedForIt() {
    return Join({L"The program looked for it in \"", CurrentDirectory(),
                 L"\". Start the program from the game's folder, the one that holds \"models\", "
                 L"\"data\" and \"Duzuruzo5\"."});
}

} // namespace

std::wstring MissingSourceText(const std::string& source) {
    return Box(Join({L"The file ", Quoted(source), L" is missing."}), kNothingChanged,
               LookedForIt());
}

std::wstring PathTooLongText(const std::string& path, size_t length) {
    return Box(Join({L"The game's folder path is too long for this program: switching there uses ",
                     Quoted(path), L", whose full path is ", DecimalText(length),
                     L" characters long, and this program can use paths of at most ",
                     DecimalText(MAX_PATH - 1), L" characters."}),
               kNothingChanged,
               Join({L"Move the game to a folder with a shorter path, then start this program "
                     L"there. The game's folder is now \"",
                     CurrentDirectory(), L"\"."}));
}

std::wstring FolderInTheWayText(const std::string& folder, FolderPlace place,
                                const std::string& target) {
    std::wstring why;
    switch (place) {
    case FolderPlace::GameFile:
        why = L"the game's file of that name belongs there.";
        break;
    case FolderPlace::SwitchName:
        why = Join(
            {L"the program needs that name for a file while it switches ", Quoted(target), L"."});
        break;
    case FolderPlace::ModFile:
        why = L"the mod's file of that name belongs there.";
        break;
    }
    return Box(Join({L"A folder named ", Quoted(folder), L" is in the way: ", why}),
               kNothingChanged, L"Move that folder elsewhere or rename it, then click again.");
}

std::wstring NotTheGameFolderText(const std::string& gameFolder) {
    return Box(Join({L"This is not the game's folder: the program looked in \"", CurrentDirectory(),
                     L"\", which has no ", Quoted(gameFolder), L" folder."}),
               kNothingChanged,
               L"Put \"duzuruz o5.exe\" and the mod's \"Duzuruzo5\" folder in the game's folder, "
               L"the one that holds \"models\" and \"data\", and start the program from there.");
}

std::wstring NoLockText(DWORD error) {
    return Box(L"Could not make sure that no other copy of this program is switching files in "
               L"this game folder at the same time.",
               kNothingChanged, L"Close the other copies of this program, then click again.",
               error);
}

std::wstring NotTidiedText(const std::string& leftover, DWORD error, Refusal refusal) {
    const Advice advice = AdviceFor(refusal);
    return Box(Join({L"Could not tidy up ", Quoted(leftover),
                     L", left behind by a switch that was cut short.", advice.cause}),
               kNothingChanged, advice.toDo, error);
}

std::wstring LinkLeftOverText(const std::string& link, const std::string& target) {
    return Box(Join({L"The name ", Quoted(link), L", which the program uses while it switches ",
                     Quoted(target),
                     L", is a link to a file elsewhere. The program leaves it and the file it "
                     L"leads to alone."}),
               kNothingChanged,
               L"Delete that link (only the link, not the file it leads to), or move it out of "
               L"the game's folder, then click again.");
}

std::wstring ReadOnlyText(const std::string& target) {
    return Box(Join({L"Could not replace ", Quoted(target),
                     L": the file is read-only, and this program leaves such files alone."}),
               kNothingChanged,
               L"To switch it, clear \"Read-only\" in the file's Properties, then click again.",
               ERROR_ACCESS_DENIED);
}

std::wstring NotWritableText(const std::string& target, DWORD error, Refusal refusal) {
    const Advice advice = AdviceFor(refusal);
    return Box(
        Join({L"Could not make a new copy of ", Quoted(target), L" in its folder.", advice.cause}),
        kNothingChanged, advice.toDo, error);
}

std::wstring CopyFailedText(const std::string& source, const std::string& target,
                            const CopyFailure& failure) {
    const std::wstring from = Quoted(source);
    const std::wstring heading = Join({L"Could not copy ", from, L" to ", Quoted(target)});
    switch (failure.cause) {
    case CopyFailure::Cause::SourceMissing:
        return Box(Join({heading, L": the mod's file is missing."}), kNothingChanged, LookedForIt(),
                   failure.error);
    case CopyFailure::Cause::SourceInUse:
        return Box(
            Join({heading, L": the mod's file is open in another program, which lets no other "
                           L"program read it."}),
            kNothingChanged,
            L"Close the program that has it open (a texture or text editor, say), then "
            L"click again.",
            failure.error);
    case CopyFailure::Cause::SourceUnreadable:
        return Box(Join({heading, L": the mod's file cannot be read."}), kNothingChanged,
                   L"Copy the mod's \"Duzuruzo5\" folder into the game's folder again, then click "
                   L"again.",
                   failure.error);
    case CopyFailure::Cause::NoRoom:
        return Box(
            Join({heading, L": there is not enough free space on the game's drive. ",
                  failure.together ? L"The new files of this group need " : L"The copy needs ",
                  SizeText(failure.sourceSize, Rounding::Up),
                  failure.together ? L" together, and " : L", and ",
                  SizeText(failure.found, Rounding::Down), L" is free."}),
            kNothingChanged,
            Join({L"Free at least ",
                  SizeText(failure.sourceSize > failure.found ? failure.sourceSize - failure.found
                                                              : 0,
                           Rounding::Up),
                  L" more on the drive (delete or move some files), then click again."}));
    case CopyFailure::Cause::Cancelled:
        return Box(Join({L"You cancelled the copy of ", from, L" to ", Quoted(target), L"."}),
                   kNothingChanged, L"To switch after all, click again.");
    case CopyFailure::Cause::ShellFailed:
        return Join({Box(Join({heading, L"."}), kNothingChanged,
                         Join({kTryAgain, L" The reason Windows gave:"})),
                     L"\n\n", ShellErrorText(failure.shellCode),
                     failure.error != ERROR_SUCCESS ? L"\n" : L"",
                     failure.error != ERROR_SUCCESS ? SystemErrorText(failure.error) : L""});
    case CopyFailure::Cause::CopyMissing:
        return Box(
            Join({heading, L": Windows reported the copy as done, but the new file is missing."}),
            kNothingChanged, kTryAgain);
    case CopyFailure::Cause::CopyShort:
        return Box(Join({heading, L": Windows reported the copy as done, but the new file holds ",
                         DecimalText(failure.found), L" bytes where ", from, L" holds ",
                         DecimalText(failure.sourceSize), L"."}),
                   kNothingChanged, kTryAgain);
    }
    return Join({heading, L"."});
}

std::wstring NotMarkedText(const std::string& target, DWORD error) {
    return Box(Join({L"Could not set the file attributes of the new copy of ", Quoted(target),
                     L" (not read-only; hidden or system, as the game's file is)."}),
               kNothingChanged, kTryAgain, error);
}

std::wstring NotFlushedText(const std::string& target, DWORD error) {
    return Box(Join({L"Could not write the new copy of ", Quoted(target), L" to the disk."}),
               kNothingChanged, kTryAgain, error);
}

std::wstring CannotReplaceText(const std::string& target, DWORD error, Refusal refusal,
                               std::span<const NotPutBack> notPutBack) {
    const Advice advice = AdviceFor(refusal);
    const std::wstring happened = Join({L"Could not replace ", Quoted(target), L".", advice.cause});
    if (notPutBack.empty())
        return Box(happened, kNothingChanged, advice.toDo, error);

    std::wstring changed = L"The program then could not put back the game's own";
    std::wstring reasons = SystemErrorText(error);
    for (const NotPutBack& file : notPutBack) {
        changed += Join({&file == &notPutBack.front() ? L" " : L" or ", Quoted(file.target),
                         L" (it lies beside its place as ", Quoted(AsideName(file.target)), L")"});
        reasons +=
            Join({L"\nPutting back ", Quoted(file.target), L": ", SystemErrorText(file.error)});
    }
    changed += L".";
    return Join({Box(happened, changed,
                     Join({advice.toDo, L" That click also puts every file of this group right."})),
                 L"\n\n", reasons});
}

std::wstring VirtualCopiesText(std::span<const VirtualCopy> copies) {
    std::wstring happened = L"The switch was made, but the game may not see it. Windows keeps";
    for (const VirtualCopy& file : copies) {
        happened += Join({&file == &copies.front() ? L"" : L", and", L" a copy of ",
                          Quoted(file.target), L" of your own at ", Quoted(file.copy)});
    }
    happened += L". A game started without administrator rights reads such a copy in place of its "
                L"own file. Windows made it when a program once changed that file without those "
                L"rights.";
    return Box(happened, L"The copy was left as it is.",
               copies.size() == 1
                   ? L"To have the game read the switched file, delete that copy, then start the "
                     L"game again."
                   : L"To have the game read the switched files, delete those copies, then start "
                     L"the game again.");
}
