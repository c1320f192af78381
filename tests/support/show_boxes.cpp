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

CopyFailure Copy(CopyFailure::Cause cause, DWORD error = ERROR_SUCCESS) {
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

// A failure of the longest target, or of the name beside it, for the cause.
Failure Of(const std::string& path, DWORD error, Refusal cause) {
    return {error, path, cause};
}

std::vector<std::wstring> EveryBox() {
    using enum CopyFailure::Cause;
    const std::string aside = std::string(kLongTarget) + ".duzuruz-aside";
    const NotPutBack notPutBack[] = {
        {"models\\particle.txd",
         Of("models\\particle.txd", ERROR_SHARING_VIOLATION, Refusal::InUse)},
        {"data\\particle.cfg", Of("data\\particle.cfg", ERROR_ACCESS_DENIED, Refusal::NotAllowed)}};
    // The player's copies of both rain files, as Windows keeps them for a game in Program Files.
    const std::wstring store = L"C:\\Users\\A player's long account name\\AppData\\Local\\"
                               L"VirtualStore\\Program Files (x86)\\Games of the nineties\\";
    const VirtualCopy virtualCopies[] = {{kLongTarget, store + L"models\\particle.txd"},
                                         {"data\\particle.cfg", store + L"data\\particle.cfg"}};
    std::vector<std::wstring> boxes = {
        MissingSourceText(kLongSource),
        PathTooLongText(kLongSource, 300),
        FolderInTheWayText(kLongTarget, FolderPlace::GameFile),
        FolderInTheWayText(aside, FolderPlace::SwitchName, kLongTarget),
        FolderInTheWayText(kLongSource, FolderPlace::ModFile),
        NotTheGameFolderText("models"),
        NoLockText(ERROR_ACCESS_DENIED),
        NotTidiedText(aside, kLongTarget, Of(kLongTarget, ERROR_SHARING_VIOLATION, Refusal::InUse)),
        ReadOnlyText(kLongTarget),
        NotWritableText(kLongTarget, Of("models", ERROR_ACCESS_DENIED, Refusal::NeedsAdministrator),
                        virtualCopies),
        CopyFailedText(kLongSource, kLongTarget, Copy(SourceMissing, ERROR_FILE_NOT_FOUND)),
        CopyFailedText(kLongSource, kLongTarget, Copy(SourceInUse, ERROR_SHARING_VIOLATION)),
        CopyFailedText(kLongSource, kLongTarget, Copy(SourceUnreadable, ERROR_ACCESS_DENIED)),
        CopyFailedText(kLongSource, kLongTarget, Copy(NoRoom, ERROR_DISK_FULL)),
        CopyFailedText(kLongSource, kLongTarget, Together(Copy(NoRoom, ERROR_DISK_FULL))),
        CopyFailedText(kLongSource, kLongTarget, Copy(Cancelled)),
        CopyFailedText(kLongSource, kLongTarget, Copy(ShellFailed, ERROR_INVALID_PARAMETER)),
        CopyFailedText(kLongSource, kLongTarget, Copy(CopyMissing)),
        CopyFailedText(kLongSource, kLongTarget, Copy(CopyShort)),
        NotMarkedText(kLongTarget, Of(kLongTarget, ERROR_ACCESS_DENIED, Refusal::None)),
        NotFlushedText(kLongTarget, Of(kLongTarget, ERROR_SHARING_VIOLATION, Refusal::InUse)),
        CannotReplaceText(kLongTarget, Of(aside, ERROR_SHARING_VIOLATION, Refusal::InUse), {}),
        CannotReplaceText(kLongTarget, Of(kLongTarget, ERROR_ACCESS_DENIED, Refusal::NotAllowed),
                          notPutBack),
        VirtualCopiesText(virtualCopies),
        // The last resort's report (window/fatal_error.cpp).
        SystemErrorText(0xC0000005),
    };
    // Each cause of a refusal, and each name that is not the program's own file.
    for (const auto& [error, cause] : {
             std::pair{ERROR_ACCESS_DENIED, Refusal::InUse},
             {ERROR_WRITE_PROTECT, Refusal::ReadOnlyDrive},
             {ERROR_ACCESS_DENIED, Refusal::ControlledFolderAccess},
             {ERROR_FILE_NOT_FOUND, Refusal::PossiblyControlledFolderAccess},
             {ERROR_ACCESS_DENIED, Refusal::NeedsAdministrator},
             {ERROR_ACCESS_DENIED, Refusal::NotAllowed},
             {ERROR_NOT_SAME_DEVICE, Refusal::LinkToOtherDrive},
             {ERROR_TOO_MANY_LINKS, Refusal::TooManyLinks},
             {ERROR_ACCESS_DENIED, Refusal::LinkElsewhere},
             {ERROR_ACCESS_DENIED, Refusal::LinkToNothing},
             {ERROR_ACCESS_DENIED, Refusal::OtherSpelling},
             {ERROR_ACCESS_DENIED, Refusal::OtherNames},
             {ERROR_ACCESS_DENIED, Refusal::NotAFile},
         })
        boxes.push_back(
            CannotReplaceText(kLongTarget, Of(aside, static_cast<DWORD>(error), cause), {}));
    return boxes;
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
