// What GNU's C++ library calls where it would throw, for the MinGW build of the program. The
// program catches nothing (it is built without exceptions), so each of these reports the failure
// as the last resort does and ends the program, where the library's own would throw to no one,
// and would bring into the program the library's exception classes, a second implementation of
// std::string that they use, a name demangler for the report of an uncaught exception, and the
// unwinder, which would outweigh the program's own code. None of these can happen in the program
// as it is (its strings and vectors stay far below their limits, and allocation reports
// exhaustion itself: window/out_of_memory.cpp).

#include "fatal_error.h"

namespace std {

[[noreturn]] void __throw_bad_alloc() {
    ReportFatal(ERROR_NOT_ENOUGH_MEMORY);
}

[[noreturn]] void __throw_bad_array_new_length() {
    ReportFatal(ERROR_NOT_ENOUGH_MEMORY);
}

[[noreturn]] void __throw_length_error(const char*) {
    ReportFatal(ERROR_NOT_ENOUGH_MEMORY);
}

[[noreturn]] void __throw_logic_error(const char*) {
    ReportFatal(ERROR_INTERNAL_ERROR);
}

[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) {
    ReportFatal(ERROR_INTERNAL_ERROR);
}

} // namespace std

namespace __gnu_cxx {

// What std::terminate calls: an uncaught exception's report.
void __verbose_terminate_handler() {
    ReportFatal(ERROR_INTERNAL_ERROR);
}

} // namespace __gnu_cxx
