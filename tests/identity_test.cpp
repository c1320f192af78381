// What the shipped program file says about itself: a 32-bit GUI program for Windows 7 and later, of
// a bounded size, that imports only DLLs Windows always loads from its own folder, with its version
// block, icon, banner and manifest.
// The file is read as data, so a 64-bit test can inspect the 32-bit program.

#include "platform/handles.h"
#include "platform/text.h"
#include "resources/resource_ids.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each byte of the narrow variable becomes one wide character. An unset variable gives "", which
// SetUp rejects and from which ReadWholeFile reads nothing.
std::wstring ProgramPath() {
    const char* path = std::getenv("DUZURUZ_PRODUCT_EXE");
    return path ? std::wstring(path, path + std::strlen(path)) : L"";
}

// A file that cannot be opened gives an empty vector. The vector is cut back to what ReadFile
// actually returned, so a short or failed read leaves fewer bytes (perhaps none) rather than
// trailing zeros.
std::vector<unsigned char> ReadWholeFile(const std::wstring& path) {
    std::vector<unsigned char> bytes;
    const KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    if (!file)
        return bytes;
    bytes.resize(GetFileSize(file.Get(), nullptr));
    DWORD read = 0;
    ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    return bytes;
}

// The program's PE image as it lies in the file, with RVAs turned into file offsets.
class PeFile {
  public:
    // nt_ stays null unless the DOS signature and then the NT signature at e_lfanew both match.
    // Every test checks Headers() first, because Offset and Imports dereference nt_.
    explicit PeFile(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {
        const auto* dos = At<IMAGE_DOS_HEADER>(0);
        if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE)
            return;
        nt_ = At<IMAGE_NT_HEADERS32>(static_cast<size_t>(dos->e_lfanew));
        if (!nt_ || nt_->Signature != IMAGE_NT_SIGNATURE)
            nt_ = nullptr;
    }

    const IMAGE_NT_HEADERS32* Headers() const { return nt_; }

    std::vector<std::string> ImportedDlls() const { return Imports(nullptr); }
    std::vector<std::string> ImportedFunctions(const char* dll) const { return Imports(dll); }

  private:
    // The whole struct must fit inside the file: a 64-byte IMAGE_DOS_HEADER at offset 0 needs at
    // least 64 bytes, otherwise the result is null.
    template <typename T> const T* At(size_t offset) const {
        return offset + sizeof(T) <= bytes_.size()
                   ? reinterpret_cast<const T*>(bytes_.data() + offset)
                   : nullptr;
    }

    // Finds the section whose virtual range holds the RVA and keeps the same distance into its raw
    // data. For example, RVA 0x2010 in a section at 0x2000 whose raw data starts at 0x400 gives
    // offset 0x410. The range uses the larger of the virtual and raw sizes. An RVA in no section
    // gives nullopt.
    std::optional<size_t> Offset(DWORD rva) const {
        const auto* section = IMAGE_FIRST_SECTION(nt_);
        for (WORD i = 0; i < nt_->FileHeader.NumberOfSections; ++i, ++section) {
            const DWORD size = std::max(section->Misc.VirtualSize, section->SizeOfRawData);
            if (rva >= section->VirtualAddress && rva < section->VirtualAddress + size)
                return rva - section->VirtualAddress + section->PointerToRawData;
        }
        return std::nullopt;
    }

    // The string ends at its NUL or at the end of the file, whichever comes first. An RVA that
    // maps to no section, or that lies past the end of the file, gives "".
    std::string String(DWORD rva) const {
        const auto offset = Offset(rva);
        if (!offset || *offset >= bytes_.size())
            return {};
        const char* text = reinterpret_cast<const char*>(bytes_.data() + *offset);
        return std::string(text, strnlen(text, bytes_.size() - *offset));
    }

    // The names of the imported DLLs, or the functions imported from one of them.
    std::vector<std::string> Imports(const char* dll) const {
        std::vector<std::string> names;
        const auto& directory = nt_->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        auto offset = Offset(directory.VirtualAddress);
        // The descriptor array ends at the first entry whose Name is zero, or where a descriptor
        // would run past the end of the file.
        for (; offset; *offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto* import = At<IMAGE_IMPORT_DESCRIPTOR>(*offset);
            if (!import || import->Name == 0)
                break;
            const std::string name = String(import->Name);
            if (!dll) {
                names.push_back(name);
                continue;
            }
            // Names are compared without regard to case, so "SHELL32.dll" matches "shell32.dll".
            if (_stricmp(name.c_str(), dll) != 0)
                continue;
            // Uses the lookup table when there is one; otherwise it uses the import address table
            // as it lies in the file.
            const DWORD thunks =
                import->OriginalFirstThunk ? import->OriginalFirstThunk : import->FirstThunk;
            for (auto thunk = Offset(thunks); thunk; *thunk += sizeof(DWORD)) {
                const auto* entry = At<DWORD>(*thunk);
                if (!entry || *entry == 0)
                    break;
                // An entry with the ordinal flag set imports by number and has no name to collect.
                // Any other entry is the RVA of a 2-byte hint followed by the name.
                if (!(*entry & IMAGE_ORDINAL_FLAG32))
                    names.push_back(String(*entry + 2)); // past the hint
            }
        }
        return names;
    }

    std::vector<unsigned char> bytes_;
    const IMAGE_NT_HEADERS32* nt_ = nullptr;
};

class IdentityTest : public testing::Test {
  protected:
    // The second load, as data alone, is tried only when the combined flags fail. Either way the
    // resource functions can read module_ without the program running. A failed ASSERT here stops
    // the test before its body runs.
    void SetUp() override {
        ASSERT_FALSE(ProgramPath().empty()) << "DUZURUZ_PRODUCT_EXE names the program to check";
        module_ = LoadLibraryExW(ProgramPath().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (!module_)
            module_ = LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module_, nullptr) << "cannot open the program as data";
    }
    void TearDown() override {
        if (module_)
            FreeLibrary(module_);
    }

    // A missing resource gives an empty vector. The bytes are copied out, so the result stays
    // valid after TearDown frees the module.
    std::vector<unsigned char> Resource(const wchar_t* type, const wchar_t* name) const {
        const HRSRC found = FindResourceW(module_, name, type);
        if (!found)
            return {};
        const auto* data =
            static_cast<const unsigned char*>(LockResource(LoadResource(module_, found)));
        return std::vector<unsigned char>(data, data + SizeofResource(module_, found));
    }

    HMODULE module_ = nullptr;
};

TEST(ProgramFileTest, IsA32BitWindowsGuiProgram) {
    const PeFile program(ReadWholeFile(ProgramPath()));
    ASSERT_NE(program.Headers(), nullptr) << "not a PE file";
    EXPECT_EQ(program.Headers()->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(program.Headers()->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_EQ(program.Headers()->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    EXPECT_NE(program.Headers()->FileHeader.TimeDateStamp, 0u) << "stamped with the commit time";
}

TEST(ProgramFileTest, NamesWindows7AsTheOldestWindowsItNeeds) {
    // As the manifest and the functions it imports say: Windows 7 is version 6.1.
    const PeFile program(ReadWholeFile(ProgramPath()));
    ASSERT_NE(program.Headers(), nullptr) << "not a PE file";
    const IMAGE_OPTIONAL_HEADER32& header = program.Headers()->OptionalHeader;
    EXPECT_EQ(header.MajorOperatingSystemVersion, 6);
    EXPECT_EQ(header.MinorOperatingSystemVersion, 1);
    EXPECT_EQ(header.MajorSubsystemVersion, 6);
    EXPECT_EQ(header.MinorSubsystemVersion, 1);
}

TEST(ProgramFileTest, StaysBelowItsSizeBar) {
    // A player downloads one small file: a change that takes the program past this bar must first
    // find what grew (a part of the runtime pulled in, say) rather than move the bar.
    constexpr size_t kBarBytes = 100000;
    const std::vector<unsigned char> bytes = ReadWholeFile(ProgramPath());
    ASSERT_FALSE(bytes.empty()) << "cannot read the program";
    EXPECT_LT(bytes.size(), kBarBytes);
}

TEST(ProgramFileTest, ImportsOnlyDllsWindowsTakesFromItsOwnFolder) {
    // Known DLLs: Windows loads these from the system folder whatever lies beside the program.
    const char* const known[] = {"kernel32.dll", "user32.dll",   "gdi32.dll",  "shell32.dll",
                                 "ole32.dll",    "oleaut32.dll", "msvcrt.dll", "advapi32.dll"};
    const PeFile program(ReadWholeFile(ProgramPath()));
    ASSERT_NE(program.Headers(), nullptr);
    const std::vector<std::string> dlls = program.ImportedDlls();
    EXPECT_FALSE(dlls.empty());
    for (const std::string& dll : dlls) {
        EXPECT_TRUE(std::any_of(std::begin(known), std::end(known),
                                [&](const char* name) { return _stricmp(name, dll.c_str()) == 0; }))
            << dll << " is not a known DLL";
    }
    // This list comes only from the shell32 descriptor. A function imported by ordinal has no name
    // here, so it would not be found.
    const std::vector<std::string> shell = program.ImportedFunctions("shell32.dll");
    EXPECT_NE(std::find(shell.begin(), shell.end(), "SHFileOperationA"), shell.end())
        << "copies through the shell's narrow entry point";
}

// Looks only in the US English, Unicode string table ("040904B0"). A missing or empty value comes
// back as "<missing>", so a failing comparison shows that word. The length is counted in
// characters, and wcsnlen drops the terminator.
std::wstring VersionString(const std::vector<unsigned char>& block, const wchar_t* key) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0)
        return L"<missing>";
    return std::wstring(static_cast<const wchar_t*>(value),
                        wcsnlen(static_cast<const wchar_t*>(value), length));
}

TEST(ProgramFileTest, CarriesItsVersionBlock) {
    const DWORD size = GetFileVersionInfoSizeW(ProgramPath().c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(ProgramPath().c_str(), 0, size, block.data()));

    const struct {
        const wchar_t* key;
        const wchar_t* value;
    } expected[] = {
        {L"FileVersion", L"1.00"},        {L"ProductVersion", L"1.00"},
        {L"InternalName", L"duzuruz o5"}, {L"OriginalFilename", L"duzuruz o5.exe"},
        {L"ProductName", L"v5"},
    };
    for (const auto& entry : expected)
        EXPECT_EQ(VersionString(block, entry.key), entry.value) << Narrow(entry.key);
    EXPECT_NE(VersionString(block, L"CompanyName"), L"<missing>");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The high word holds the major version and the low word the minor, so 0x00010000 is 1.0,
    // matching "1.00". A zero LS word makes the last two parts 0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);

    DWORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // MAKELONG puts language 0x0409 in the low word and code page 1200 in the high word. 1200 is
    // 0x04B0, the same pair as the "040904B0" key that VersionString reads.
    EXPECT_EQ(*translation, MAKELONG(0x0409, 1200));
}

#pragma pack(push, 2)
// Packing to 2 bytes makes each entry 14 bytes long with the WORD id right after the DWORD size,
// matching the icon group resource as stored. With default packing the entry would be padded and
// its fields would be misread.
struct IconGroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
// entries[1] gives the first entry a place in the struct, and count says how many entries there
// are. The size check below covers the header and that first entry.
struct IconGroup {
    WORD reserved, type, count;
    IconGroupEntry entries[1];
};
#pragma pack(pop)

TEST_F(IdentityTest, HasOne32By32IconIn24BitColour) {
    const std::vector<unsigned char> group = Resource(RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_APP));
    ASSERT_GE(group.size(), sizeof(IconGroup));
    const auto* icons = reinterpret_cast<const IconGroup*>(group.data());
    ASSERT_EQ(icons->count, 1);
    EXPECT_EQ(icons->entries[0].width, 32);
    EXPECT_EQ(icons->entries[0].height, 32);
    EXPECT_EQ(icons->entries[0].bitCount, 24);

    const std::vector<unsigned char> image =
        Resource(RT_ICON, MAKEINTRESOURCEW(icons->entries[0].id));
    ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
    EXPECT_EQ(header->biWidth, 32);
    // An icon image holds its colour pixels and its one-bit mask one above the other. Its header
    // therefore gives twice the icon's height: 32 rows of each make 64.
    EXPECT_EQ(header->biHeight, 64) << "pixels and mask";
    EXPECT_EQ(header->biBitCount, 24);
}

TEST_F(IdentityTest, HasTheBannerAsA332By67Jpeg) {
    const std::vector<unsigned char> jpeg = Resource(RT_RCDATA, MAKEINTRESOURCEW(IDR_BANNER));
    ASSERT_GT(jpeg.size(), 4u);
    ASSERT_EQ(jpeg[0], 0xFF);
    ASSERT_EQ(jpeg[1], 0xD8) << "starts like a JPEG";
    // Walk the segments to the frame header, which holds the picture's size.
    for (size_t at = 2; at + 9 < jpeg.size();) {
        ASSERT_EQ(jpeg[at], 0xFF);
        const unsigned char marker = jpeg[at + 1];
        const size_t length = jpeg[at + 2] << 8 | jpeg[at + 3];
        // Markers 0xC0 to 0xC2 are the baseline, extended and progressive frame headers. After the
        // length come one precision byte, the 2-byte height at at + 5 and the 2-byte width at at +
        // 7.
        if (marker >= 0xC0 && marker <= 0xC2) {
            EXPECT_EQ(jpeg[at + 5] << 8 | jpeg[at + 6], 67) << "height";
            EXPECT_EQ(jpeg[at + 7] << 8 | jpeg[at + 8], 332) << "width";
            return;
        }
        at += 2 + length;
    }
    FAIL() << "no frame header";
}

TEST_F(IdentityTest, ManifestAsksForPerMonitorDpiCommonControlsAndNoElevation) {
    // CREATEPROCESS_MANIFEST_RESOURCE_ID is the manifest the loader applies when it starts an
    // executable. The checks below are plain substring searches, so they do not tell which element
    // the text appears in.
    const std::vector<unsigned char> bytes =
        Resource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
    const std::string manifest(bytes.begin(), bytes.end());
    EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos);
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
}

} // namespace
