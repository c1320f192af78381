// Times, in a fresh process, the start-up steps the program takes and an empty window does not:
// loading the system DLLs it imports beyond the empty window's, the COM apartment, the imaging
// component and the banner's decoding, and the version 6 common controls its manifest asks for
// (which the loader sets up for the program before its code runs; timed last here). This process
// starts with the DLLs the empty window has, so each step costs here what it costs the program.
// Prints one "<ms>\t<step>" line per step.
//
//   startup-probe <program.exe> <empty-window.exe>

#include "tests/harness/clock.h"
#include "platform/handles.h"
#include "resources/resource_ids.h"

#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::printf("error\t%s failed (error %lu)\n", what, GetLastError());
    std::exit(2);
}

// The DLL names in a mapped image's import table.
std::vector<std::string> ImportedDlls(HMODULE mapped) {
    // A module loaded as an image resource is marked in its handle's low bits.
    const auto* base =
        reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(mapped) & ~ULONG_PTR{3});
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::string> names;
    for (auto* entry =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         directory.VirtualAddress && entry->Name; ++entry)
        names.emplace_back(reinterpret_cast<const char*>(base + entry->Name));
    return names;
}

template <typename Function> Function Export(const char* dll, const char* name) {
    const FARPROC found = GetProcAddress(GetModuleHandleA(dll), name);
    if (!found)
        Fail(name);
    return reinterpret_cast<Function>(reinterpret_cast<void*>(found));
}

void Report(const char* step, double start) {
    std::printf("%.3f\t%s\n", (Now() - start) * 1000, step);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::printf("error\tusage: startup-probe <program.exe> <empty-window.exe>\n");
        return 2;
    }
    const wchar_t* program = argv[1];
    // Both programs have user32 from their start, and with it a connection to the display;
    // this call gives the probe the same.
    GetSystemMetrics(SM_CXSCREEN);
    // Untimed: reading the programs' files is the system loader's work in both programs.
    const HMODULE image = LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    const HMODULE emptyImage = LoadLibraryExW(argv[2], nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!image || !emptyImage)
        Fail("Mapping the programs");
    const std::vector<std::string> emptyImports = ImportedDlls(emptyImage);
    const HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(IDR_BANNER), RT_RCDATA);
    const HGLOBAL loaded = found ? LoadResource(image, found) : nullptr;
    if (!loaded)
        Fail("Finding the banner");
    BYTE* const jpeg = static_cast<BYTE*>(LockResource(loaded));
    const DWORD jpegSize = SizeofResource(image, found);

    double start = Now();
    std::string loadedNames;
    for (const std::string& dll : ImportedDlls(image)) {
        bool shared = false;
        for (const std::string& other : emptyImports)
            shared = shared || lstrcmpiA(dll.c_str(), other.c_str()) == 0;
        if (shared)
            continue;
        if (!LoadLibraryA(dll.c_str()))
            Fail(dll.c_str());
        loadedNames += (loadedNames.empty() ? "" : ", ") + dll;
    }
    Report(("load the further imported DLLs (" + loadedNames + ")").c_str(), start);

    start = Now();
    const auto coInitializeEx =
        Export<HRESULT(WINAPI*)(void*, DWORD)>("ole32.dll", "CoInitializeEx");
    if (FAILED(coInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
        Fail("CoInitializeEx");
    Report("CoInitializeEx, single-threaded apartment", start);

    {
        start = Now();
        const auto coCreateInstance =
            Export<HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID, void**)>(
                "ole32.dll", "CoCreateInstance");
        ComPtr<IWICImagingFactory> factory;
        if (FAILED(coCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, factory.PutVoid())))
            Fail("Creating the imaging factory");
        Report("CoCreateInstance of the imaging factory (loads windowscodecs)", start);

        // The steps of banner.cpp at 96 DPI, where the picture is shown at its own size.
        start = Now();
        ComPtr<IWICStream> stream;
        ComPtr<IWICBitmapDecoder> decoder;
        ComPtr<IWICBitmapFrameDecode> frame;
        ComPtr<IWICFormatConverter> converter;
        UINT width = 0;
        UINT height = 0;
        if (FAILED(factory->CreateStream(stream.Put())) ||
            FAILED(stream->InitializeFromMemory(jpeg, jpegSize)) ||
            FAILED(factory->CreateDecoderFromStream(
                stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Put())) ||
            FAILED(decoder->GetFrame(0, frame.Put())) || FAILED(frame->GetSize(&width, &height)) ||
            FAILED(factory->CreateFormatConverter(converter.Put())) ||
            FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR,
                                         WICBitmapDitherTypeNone, nullptr, 0.0,
                                         WICBitmapPaletteTypeCustom)))
            Fail("Decoding the banner");
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = static_cast<LONG>(width);
        info.bmiHeader.biHeight = -static_cast<LONG>(height);
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        const GdiObject<HBITMAP> bitmap(
            CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!bitmap || FAILED(converter->CopyPixels(nullptr, width * 4, width * 4 * height,
                                                    static_cast<BYTE*>(bits))))
            Fail("Copying the banner's pixels");
        const std::string decoded = "decode the " + std::to_string(jpegSize) +
                                    "-byte banner JPEG into a " + std::to_string(width) + " x " +
                                    std::to_string(height) + " bitmap";
        Report(decoded.c_str(), start);
    } // untimed: the bitmap and the imaging objects are freed

    // The loader does this for the program, from its manifest, before the first window.
    start = Now();
    ACTCTXW context{};
    context.cbSize = sizeof(context);
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = program;
    context.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    const HANDLE activation = CreateActCtxW(&context);
    ULONG_PTR cookie = 0;
    if (activation == INVALID_HANDLE_VALUE || !ActivateActCtx(activation, &cookie) ||
        !LoadLibraryW(L"comctl32.dll"))
        Fail("Loading the manifest's common controls");
    Report("the manifest's activation context and comctl32 version 6", start);
    return 0;
}
