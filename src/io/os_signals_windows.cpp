#include "io/os_signals.h"

#include <atomic>
#include <windows.h>

// Windows has no signals.  A program is asked to stop by a console event:
// Ctrl-C, Ctrl-Break, the console window closed, the user logging off or
// the system shutting down.  The system calls the handler on a thread of
// its own while the run goes on, so the steps the clean-up must never see
// half done are kept apart from it by a lock, not by blocking anything.
// A process started with Ctrl-C ignored (as by "start /b" with a new
// process group) is never handed CTRL_C_EVENT, so it stays ignored.

namespace {

void (*clean_up_hook)() = nullptr;
SRWLOCK held_steps = SRWLOCK_INIT;
// The thread that holds the lock and how many holds it has taken: a hold
// inside a hold lets nothing through until the outer one ends.  Only the
// holder writes either, so another thread reading the holder's number
// never mistakes it for its own.
std::atomic<DWORD> holder = 0;
int depth = 0;

// The status a Windows program ends with when Ctrl-C stops it.
constexpr UINT control_c_exit = 0xC000013A;

BOOL WINAPI end_by_console_event(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        if (clean_up_hook != nullptr)
            clean_up_hook();
        // The system's own handler would end the process the same way; a
        // handler that returned instead would let the run go on under wine.
        ExitProcess(control_c_exit);
    default:
        return FALSE;
    }
}

} // namespace

void os_ignore_broken_pipes()
{
    // Nothing to ignore: a write to a pipe whose reader has gone fails with
    // ERROR_NO_DATA, which the writer handles.
}

void os_clean_up_before_ending_signals(void (*clean_up)())
{
    clean_up_hook = clean_up;
    SetConsoleCtrlHandler(end_by_console_event, TRUE);
}

void os_hold_ending_signals()
{
    DWORD me = GetCurrentThreadId();
    if (holder != me) {
        AcquireSRWLockExclusive(&held_steps);
        holder = me;
    }
    ++depth;
}

void os_release_ending_signals()
{
    if (--depth > 0)
        return;
    holder = 0;
    ReleaseSRWLockExclusive(&held_steps);
}
