// Running out of memory (very deep nesting under a memory limit) ends the
// run with one line on standard error, counted like a diagnostic, instead of
// an abort and a core dump; the temporary output is removed, so the
// previous NAME.ASM stays as it was.
#pragma once

void install_out_of_memory_handler();
