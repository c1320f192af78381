/*
 * Each owner frees its handle in its destructor with the call that matches its kind: DeleteObject,
 * CloseHandle, DeleteDC or Release. SelectedObject instead puts back what its DC held. GdiObject
 * and KernelHandle can be moved, which leaves the source empty so that only the destination frees
 * the handle. Locals are destroyed in reverse order, so a SelectedObject declared after its
 * MemoryDC restores the DC before the DC is deleted.
 */
#pragma once
// Owners for the handles the window uses: each frees its handle once, and cannot be copied.

#include <windows.h>

#include <utility>

template <typename Handle> class GdiObject {
  public:
    GdiObject() = default;
    explicit GdiObject(Handle handle) : handle_(handle) {}
    ~GdiObject() { Reset(); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    GdiObject(GdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        // Without this check, a self-move would free the handle and then keep null.
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }

    Handle Get() const { return handle_; }
    // Freeing and then nulling keeps a later Reset, or the destructor, from freeing the same
    // handle twice.
    void Reset() {
        if (handle_)
            DeleteObject(handle_);
        handle_ = nullptr;
    }

  private:
    Handle handle_ = nullptr;
};

// A kernel handle (a thread, a process, a file, a pipe), closed once.
class KernelHandle {
  public:
    KernelHandle() = default;
    // CreateFile reports failure as INVALID_HANDLE_VALUE, the others as null; both mean "none".
    explicit KernelHandle(HANDLE handle)
        : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~KernelHandle() { Reset(); }
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;
    KernelHandle(KernelHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    KernelHandle& operator=(KernelHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }

    HANDLE Get() const { return handle_; }
    // Explicit, so a handle can be tested as a condition but does not turn into an integer.
    explicit operator bool() const { return handle_ != nullptr; }
    void Reset() {
        if (handle_)
            CloseHandle(handle_);
        handle_ = nullptr;
    }

  private:
    HANDLE handle_ = nullptr;
};

class MemoryDC {
  public:
    // A failed CreateCompatibleDC leaves dc_ null; Get then returns null and the destructor skips
    // it.
    explicit MemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDC() {
        if (dc_)
            DeleteDC(dc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC Get() const { return dc_; }

  private:
    HDC dc_;
};

class SelectedObject {
  public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    // Swaps the selected object out before the DC or the object itself is deleted.
    ~SelectedObject() { SelectObject(dc_, previous_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A COM interface pointer that is released once.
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
    // Put does not release what it holds, so it is for filling an empty pointer through a creation
    // call's out-parameter.
    Interface** Put() { return &pointer_; }
    void** PutVoid() { return reinterpret_cast<void**>(&pointer_); }

  private:
    Interface* pointer_ = nullptr;
};
