// Where the program runs in memory (in a page), no signal can reach it.
#include "io/os_signals.h"

void os_ignore_broken_pipes()
{
}

void os_clean_up_before_ending_signals(void (*)())
{
}

void os_hold_ending_signals()
{
}

void os_release_ending_signals()
{
}
