#include "names.h"

#include "platform/text.h"
#include "disk.h"
#include "disk_steps.h"
#include "transient_holds.h"

namespace {

constexpr char kNewSuffix[] = ".duzuruz-new";
constexpr char kAsideSuffix[] = ".duzuruz-aside";
constexpr char kDiscardedSuffix[] = ".duzuruz-";
constexpr size_t kDiscardedDigits = 5;

} // namespace

std::string NewCopyName(const std::string& target) {
    return target + kNewSuffix;
}

std::string AsideName(const std::string& target) {
    return target + kAsideSuffix;
}

bool IsDiscardedName(const std::string& name, const std::string& targetName) {
    const std::string prefix = targetName + kDiscardedSuffix;
    if (name.size() != prefix.size() + kDiscardedDigits ||
        CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(),
                       static_cast<int>(prefix.size()), prefix.c_str(),
                       static_cast<int>(prefix.size())) != CSTR_EQUAL)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char digit = name[i];
        if (!((digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f') ||
              (digit >= 'A' && digit <= 'F')))
            return false;
    }
    return true;
}

NameKind KindOfName(const std::string& name, const std::string& targetName) {
    const auto same = [&](const std::string& expected) {
        return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(),
                              static_cast<int>(name.size()), expected.c_str(),
                              static_cast<int>(expected.size())) == CSTR_EQUAL;
    };
    if (same(NewCopyName(targetName)))
        return NameKind::NewCopy;
    if (same(AsideName(targetName)))
        return NameKind::Aside;
    return IsDiscardedName(name, targetName) ? NameKind::Discarded : NameKind::Other;
}

std::string BesidePattern(const std::string& target) {
    return target + kDiscardedSuffix + '*';
}

// The digits come from a counter that starts at a different place in every process, so two copies
// of the program seldom try the same names. A drive that answers neither "there" nor "not there"
// (one that dropped out, say) ends the search with its error, as do names taken or held a hundred
// times in a row (with the last name's).
DWORD FreshName(const std::string& target, std::string& name) {
    static unsigned counter = GetTickCount() ^ (GetCurrentProcessId() << 8);
    DWORD last = ERROR_FILE_EXISTS;
    for (int tries = 0; tries < 100; ++tries) {
        counter += 0x9E3B; // odd, so that every value comes round before any comes again
        name =
            target + kDiscardedSuffix + Narrow(HexText(counter, kDiscardedDigits, Letters::Small));
        // A name whose delete waits for its holder reads as denied on Windows, not as missing.
        if (disk::GetAttributes(name) != INVALID_FILE_ATTRIBUTES) {
            last = ERROR_FILE_EXISTS;
            continue;
        }
        last = GetLastError();
        if (IsMissingError(last))
            return ERROR_SUCCESS;
        if (last != ERROR_ACCESS_DENIED && !IsSharingHold(last))
            return last;
    }
    return last;
}
