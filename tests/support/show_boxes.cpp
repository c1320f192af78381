// Shows every kind of box the switching code reports, one after another, as the program shows them
// (window/message_box.h), each built as it would be in the current folder, with the longest paths
// it names. Before each box it prints the box's text in UTF-8, ended by a record separator (0x1E),
// so that the window test can check that the box shows the whole of it; it shows the next box
// once a line comes on its input. Each box is shown from a thread of its own, so that the next
// one need not wait for the last to go (Wine takes two seconds to take a box off a screen that
// has no window manager). It ends once every box is closed.

#include "platform/text.h"
#include "platform/error_text.h"
#include "switching/messages.h"
#include "window/message_box.h"

#include <string>
#include <vector>

#include "platform/handles.h"

namespace {

// The longest of the switch's paths, and the longest tree file.
constexpr char kLongTarget[] = "models\\particle.txd";
constexpr char kLongSource[] = "Duzuruzo5\\Rain_Litter\\Remove\\particle.txd";

CopyFailure Failure(CopyFailure::Cause cause, DWORD error = ERROR_SUCCESS) {
    CopyFailure failure{cause, error};
    failure.shellCode = 0x402;
    failure.sourceSize = 3u << 30;
    failure.found = 1536u << 20;
    return failure;
}

// The room the rain pair's copies need together.
CopyFailure Together(CopyFailure failure) {
    failure.together = true;
    return failure;
}

std::vector<std::wstring> EveryBox() {
    using enum CopyFailure::Cause;
    const NotPutBack notPutBack[] = {{"models\\particle.txd", ERROR_SHARING_VIOLATION},
                                     {"data\\particle.cfg", ERROR_ACCESS_DENIED}};
    // The player's copies of both rain files, as Windows keeps them for a game in Program Files.
    const std::wstring store = L"C:\\Users\\A player's long account name\\AppData\\Local\\"
                               L"VirtualStore\\Program Files (x86)\\Games of the nineties\\";
    const VirtualCopy virtualCopies[] = {{kLongTarget, store + L"models\\particle.txd"},
                                         {"data\\particle.cfg", store + L"data\\particle.cfg"}};
    return {
        MissingSourceText(kLongSource),
        PathTooLongText(kLongSource, 300),
        FolderInTheWayText(kLongTarget, FolderPlace::GameFile),
        FolderInTheWayText(std::string(kLongTarget) + ".duzuruz-aside", FolderPlace::SwitchName,
                           kLongTarget),
        FolderInTheWayText(kLongSource, FolderPlace::ModFile),
        NotTheGameFolderText("models"),
        NoLockText(ERROR_ACCESS_DENIED),
        NotTidiedText(std::string(kLongTarget) + ".duzuruz-aside", ERROR_SHARING_VIOLATION,
                      Refusal::InUse),
        LinkLeftOverText(std::string(kLongTarget) + ".duzuruz-aside", kLongTarget),
        ReadOnlyText(kLongTarget),
        NotWritableText(kLongTarget, ERROR_ACCESS_DENIED, Refusal::NeedsAdministrator),
        CopyFailedText(kLongSource, kLongTarget, Failure(SourceMissing, ERROR_FILE_NOT_FOUND)),
        CopyFailedText(kLongSource, kLongTarget, Failure(SourceInUse, ERROR_SHARING_VIOLATION)),
        CopyFailedText(kLongSource, kLongTarget, Failure(SourceUnreadable, ERROR_ACCESS_DENIED)),
        CopyFailedText(kLongSource, kLongTarget, Failure(NoRoom, ERROR_DISK_FULL)),
        CopyFailedText(kLongSource, kLongTarget, Together(Failure(NoRoom, ERROR_DISK_FULL))),
        CopyFailedText(kLongSource, kLongTarget, Failure(Cancelled)),
        CopyFailedText(kLongSource, kLongTarget, Failure(ShellFailed, ERROR_INVALID_PARAMETER)),
        CopyFailedText(kLongSource, kLongTarget, Failure(CopyMissing)),
        CopyFailedText(kLongSource, kLongTarget, Failure(CopyShort)),
        NotMarkedText(kLongTarget, ERROR_ACCESS_DENIED),
        NotFlushedText(kLongTarget, ERROR_SHARING_VIOLATION),
        CannotReplaceText(kLongTarget, ERROR_SHARING_VIOLATION, Refusal::InUse, {}),
        CannotReplaceText(kLongTarget, ERROR_ACCESS_DENIED, Refusal::NotAllowed, notPutBack),
        // Each cause of a refusal.
        CannotReplaceText(kLongTarget, ERROR_ACCESS_DENIED, Refusal::InUse, {}),
        CannotReplaceText(kLongTarget, ERROR_WRITE_PROTECT, Refusal::ReadOnlyDrive, {}),
        CannotReplaceText(kLongTarget, ERROR_ACCESS_DENIED, Refusal::ControlledFolderAccess, {}),
        CannotReplaceText(kLongTarget, ERROR_ACCESS_DENIED, Refusal::NeedsAdministrator, {}),
        CannotReplaceText(kLongTarget, ERROR_ACCESS_DENIED, Refusal::NotAllowed, {}),
        CannotReplaceText(kLongTarget, ERROR_NOT_SAME_DEVICE, Refusal::LinkToOtherDrive, {}),
        CannotReplaceText(kLongTarget, ERROR_TOO_MANY_LINKS, Refusal::TooManyLinks, {}),
        VirtualCopiesText(virtualCopies),
        // The last resort's report (window/fatal_error.cpp).
        SystemErrorText(0xC0000005),
    };
}

// Written as they are: the C library's text mode would turn each line break into two characters.
void Print(const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

DWORD WINAPI Show(void* text) {
    ShowMessageBox(nullptr, *static_cast<const std::wstring*>(text));
    return 0;
}

} // namespace

int wmain() {
    const std::vector<std::wstring> texts = EveryBox();
    std::vector<KernelHandle> shown;
    for (const std::wstring& text : texts) {
        Print(Narrow(text) + "\x1e");
        shown.emplace_back(
            CreateThread(nullptr, 0, Show, const_cast<std::wstring*>(&text), 0, nullptr));
        char line = 0;
        DWORD read = 0;
        if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), &line, 1, &read, nullptr) || read == 0)
            break;
    }
    for (const KernelHandle& box : shown)
        WaitForSingleObject(box.Get(), INFINITE);
    return 0;
}
