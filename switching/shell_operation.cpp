#include "shell_operation.h"

ShellOutcome RunShellOperation(SHFILEOPSTRUCTA& request) {
    // The shell does not promise to set the last error, so a stale code must not be read back.
    SetLastError(ERROR_SUCCESS);
    const int result = SHFileOperationA(&request);
    const DWORD lastError = GetLastError();
    return {result, lastError, request.fAnyOperationsAborted};
}
