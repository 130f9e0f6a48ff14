// Signals.  A reader of standard error that goes away must not end the run,
// and a signal that does end it must first remove the half-written
// temporary output, then end the process by that same signal, so that the
// caller sees what it sees of any program stopped that way.
#pragma once

// SIGPIPE ignored for the whole run: a write to a pipe without a reader
// then fails with EPIPE, which the writer handles (ignored on standard
// error, "Can't write" on the output).
void os_ignore_broken_pipes();

// For every signal whose default action ends the process (all but SIGKILL
// and SIGSTOP, which cannot be caught, and SIGPIPE, ignored: SIGHUP, SIGINT,
// SIGTERM, SIGXFSZ, the real-time signals, the crash signals such as
// SIGSEGV and SIGABRT, and their kin): calls `clean_up`, then ends the
// process by the signal, with a core dump where the signal makes one.
// `clean_up` runs inside a signal handler and must be async-signal-safe.  A
// signal ignored when the program started stays ignored.
void os_clean_up_before_ending_signals(void (*clean_up)());

// Holds those signals back, and lets them through again, around a step the
// clean-up must never see half done (creating or installing a file).  Holds
// do not nest: each is released before the next begins.
void os_hold_ending_signals();
void os_release_ending_signals();
