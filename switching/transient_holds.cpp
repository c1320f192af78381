/*
 * Runs a disk step again and again through passing holds, timing its patience from before the
 * first call and doubling each pause up to a ceiling.
 */
#include "transient_holds.h"

#include "disk.h"

Failure WaitingOutHolds(const std::string& path, FunctionRef<DWORD()> step,
                        FunctionRef<bool()> done) {
    const ULONGLONG started = disk::Ticks();
    DWORD pause = 10;
    for (DWORD error = step();; error = step()) {
        if (error == ERROR_SUCCESS || done())
            return {};
        Failure failure = Judged(path, error);
        if (failure.cause != Refusal::InUse || disk::Ticks() - started >= kHoldPatienceMs)
            return failure;
        disk::Pause(pause);
        // Pauses run 10, 20, 40, 80, 160, then 200 ms each, until the patience is spent.
        pause = pause < 100 ? pause * 2 : 200;
    }
}
