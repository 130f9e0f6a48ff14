#include "io/os_signals.h"

#include <csignal>

namespace {

constexpr int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM};

void (*clean_up_hook)() = nullptr;
sigset_t mask_before_hold;

sigset_t ending_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int number : ending_signals)
        sigaddset(&set, number);
    return set;
}

// Only async-signal-safe calls from here on.  The signal is blocked while
// its handler runs; once it is back to its default action and unblocked,
// raising it again ends the process at once.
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
    for (int number : ending_signals) {
        struct sigaction current {};
        if (sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        sigaction(number, &action, nullptr);
    }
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
