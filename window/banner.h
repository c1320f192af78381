#pragma once
// The banner picture, kept in the program as the JPEG it was made as and decoded by the
// platform's imaging component at the size the window's DPI asks for.

#include "gdi_handles.h"

#include <windows.h>

// Returns no bitmap when the picture cannot be decoded; the window then shows no banner.
GdiObject<HBITMAP> LoadBanner(HINSTANCE instance, UINT dpi);

// The banner decoded on a thread of its own, started before the window is made, so that starting
// the imaging component and decoding overlap the making of the window and its controls. The DPI
// is a guess made before the window exists; the window uses the bitmap only if it gets that DPI.
class EarlyBanner {
  public:
    EarlyBanner(HINSTANCE instance, UINT dpi);
    // Waits for the thread, so that it never outlives what it writes to.
    ~EarlyBanner();
    EarlyBanner(const EarlyBanner&) = delete;
    EarlyBanner& operator=(const EarlyBanner&) = delete;

    UINT Dpi() const { return dpi_; }
    // Waits until the decoding is done and hands the bitmap over. Called once.
    GdiObject<HBITMAP> Take();

  private:
    static DWORD WINAPI DecodeOnThread(void* self);

    HINSTANCE instance_;
    UINT dpi_;
    GdiObject<HBITMAP> bitmap_; // written by the thread; read only after it has ended
    KernelHandle thread_;
};
