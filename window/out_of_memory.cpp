// The program's one answer to running out of memory: the last-resort report, then the end. Every
// allocation of the program goes through these (a program may replace them, the standard says),
// so no allocation throws, and nothing needs to catch.

#include "fatal_error.h"

#include <cstdlib>
#include <new>

namespace {

void* Allocate(std::size_t size) {
    if (void* memory = std::malloc(size != 0 ? size : 1))
        return memory;
    ReportFatal(ERROR_NOT_ENOUGH_MEMORY);
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}

void* operator new[](std::size_t size) {
    return Allocate(size);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete[](void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
