#pragma once
// The COM apartment of the program's one thread, apart from handles.h: COM's header costs every
// file that includes it almost half a second of the build.

#include <windows.h>
#include <objbase.h>

// Joins the calling thread to a single-threaded apartment for the object's lifetime, as the
// shell's file operations and the imaging component expect.
class ComApartment {
  public:
    ComApartment()
        : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_))
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

  private:
    HRESULT result_;
};
