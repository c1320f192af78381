#include "shell_operation.h"

ShellResult RunShellOperation(SHFILEOPSTRUCTA& request) {
    // The shell does not promise to set the last error, so a stale code must not be read back.
    SetLastError(ERROR_SUCCESS);
    const int result = SHFileOperationA(&request);
    return {result, GetLastError()};
}
