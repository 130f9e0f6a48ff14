// The vector forms of the line marks, on x86-64: SSE2, which every such
// processor has, and AVX2 where the processor has it.  Not on Windows:
// mingw-w64's gcc cannot align its stack for the 32-byte registers that
// AVX2 spills there.
#pragma once

#include <cstddef>

#include "io/line_marks.h"

#if defined(__x86_64__) || defined(_M_X64)
#define VARNO_LINE_MARKS_SSE2 1
#if !defined(_WIN32)
#define VARNO_LINE_MARKS_AVX2 1
#endif
#endif

#if VARNO_LINE_MARKS_SSE2
void mark_lines_sse2(const unsigned char* from, std::size_t words, line_marks& marks);
#endif
#if VARNO_LINE_MARKS_AVX2
void mark_lines_avx2(const unsigned char* from, std::size_t words, line_marks& marks);
// True when both the processor and the system (which saves the registers)
// support AVX2.
bool avx2_runs_here();
#endif
