#pragma once
// Owners for what the program, the tests and the benchmark open: kernel handles, file searches,
// GDI objects, device contexts and the objects selected into them, and COM interface pointers
// (the COM apartment is in com_apartment.h, which alone needs COM's header). Each frees what it
// holds once, and none can be copied.

#include <windows.h>

#include <utility>

// One handle, freed once by Traits::Free. Traits::Held turns what a function returned into the
// handle to keep: null for "none", whatever the function's own way of saying it failed.
template <typename Traits> class UniqueHandle {
  public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(Traits::Held(handle)) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void Reset() {
        if (handle_)
            Traits::Free(handle_);
        handle_ = nullptr;
    }

  private:
    Handle handle_ = nullptr;
};

// A thread, a process, a file, a pipe, an event or a mutex, closed with CloseHandle.
struct KernelObjectTraits {
    using Handle = HANDLE;
    // CreateFile reports failure as INVALID_HANDLE_VALUE, the others as null.
    static HANDLE Held(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? nullptr : handle; }
    static void Free(HANDLE handle) { CloseHandle(handle); }
};
using KernelHandle = UniqueHandle<KernelObjectTraits>;

// A search begun by FindFirstFile, which reports failure as CreateFile does.
struct FileSearchTraits : KernelObjectTraits {
    static void Free(HANDLE handle) { FindClose(handle); }
};
using FileSearch = UniqueHandle<FileSearchTraits>;

// A font, bitmap, brush or other GDI object, deleted with DeleteObject.
template <typename Object> struct GdiObjectTraits {
    using Handle = Object;
    static Object Held(Object object) { return object; }
    static void Free(Object object) { DeleteObject(object); }
};
template <typename Object> using GdiObject = UniqueHandle<GdiObjectTraits<Object>>;

// A device context of one's own, from CreateCompatibleDC, deleted with DeleteDC.
struct MemoryDcTraits : GdiObjectTraits<HDC> {
    static void Free(HDC dc) { DeleteDC(dc); }
};
using MemoryDC = UniqueHandle<MemoryDcTraits>;

// A window's device context (the screen's, for no window), given back with ReleaseDC.
class WindowDC {
  public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    HDC Get() const { return dc_; }

  private:
    HWND window_;
    HDC dc_;
};

// An object selected into a device context for the owner's lifetime; then the one it replaced.
class SelectedObject {
  public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(dc_, previous_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A COM interface pointer, released once.
template <typename Interface> class ComPtr {
  public:
    ComPtr() = default;
    ~ComPtr() {
        if (pointer_)
            pointer_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    Interface* operator->() const { return pointer_; }
    Interface* Get() const { return pointer_; }
    Interface** Put() { return &pointer_; }
    void** PutVoid() { return reinterpret_cast<void**>(&pointer_); }

  private:
    Interface* pointer_ = nullptr;
};
