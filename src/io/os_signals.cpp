#include "io/os_signals.h"

#include <csignal>

namespace {

// Every signal whose default action ends the process, but SIGKILL and
// SIGSTOP, which no handler sees, and SIGPIPE, ignored for the whole run.
// The real-time signals come on top (real_time_signals).
constexpr int ending_signals[] = {
    SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS, SIGFPE,  SIGUSR1,
    SIGSEGV, SIGUSR2, SIGALRM,   SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,
    SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

void (*clean_up_hook)() = nullptr;
sigset_t mask_before_hold;

// Calls `act` on every ending signal, the real-time ones included.  Those
// the C library keeps for its threads lie below SIGRTMIN and are left out.
template <typename Act>
void for_each_ending_signal(Act act)
{
    for (int number : ending_signals)
        act(number);
#ifdef SIGRTMIN
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
        act(number);
#endif
}

sigset_t ending_set()
{
    sigset_t set;
    sigemptyset(&set);
    for_each_ending_signal([&set](int number) { sigaddset(&set, number); });
    return set;
}

// Only async-signal-safe calls from here on.  The signal is blocked while
// its handler runs; once it is back to its default action and unblocked,
// raising it again ends the process at once, with a core dump where that
// signal makes one.
void end_by_signal(int number)
{
    clean_up_hook();
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(number, &default_action, nullptr);
    sigset_t only_this;
    sigemptyset(&only_this);
    sigaddset(&only_this, number);
    sigprocmask(SIG_UNBLOCK, &only_this, nullptr);
    raise(number);
}

} // namespace

void os_ignore_broken_pipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

void os_clean_up_before_ending_signals(void (*clean_up)())
{
    clean_up_hook = clean_up;
    struct sigaction action {};
    action.sa_handler = end_by_signal;
    // A second ending signal waits until the first has done its clean-up.
    action.sa_mask = ending_set();
    // One call a signal, as a short run makes fifty of them: the rare one
    // found ignored is given back at once, before any can arrive, since all
    // are held meanwhile.
    os_hold_ending_signals();
    for_each_ending_signal([&action](int number) {
        struct sigaction before {};
        if (sigaction(number, &action, &before) == 0 && before.sa_handler == SIG_IGN)
            sigaction(number, &before, nullptr);
    });
    os_release_ending_signals();
}

void os_hold_ending_signals()
{
    sigset_t set = ending_set();
    sigprocmask(SIG_BLOCK, &set, &mask_before_hold);
}

void os_release_ending_signals()
{
    sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
}
