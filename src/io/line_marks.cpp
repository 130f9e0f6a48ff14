/*
 * Marks lines one byte at a time and chooses which form of the marker runs. The bytewise loop
 * carries what it knows of the open line from word to word, so a line may cross words. The other
 * two functions narrow the table of forms to what the processor can run and pick the last one
 * left.
 */
#include "io/line_marks.h"

#include "io/line_marks_x86.h"

// The rule of line_marks.h taken a byte at a time, with no arithmetic on
// the masks.
void mark_lines_bytewise(const unsigned char* from, std::size_t words, line_marks& marks)
{
    marks.words = words;
    bool at_start = true, in_leading_blanks = false, flagged = false;
    for (std::size_t word = 0; word < words; ++word) {
        std::uint64_t line_feeds = 0, flagged_ends = 0;
        for (std::size_t bit = 0; bit < bytes_per_mark_word; ++bit) {
            unsigned char c = from[word * bytes_per_mark_word + bit];
            bool blank = c == ' ' || c == '\t' || c == ';';
            if (at_start && !blank && c != '\n')
                flagged = true;
            if ((at_start || in_leading_blanks) && c == '.')
                flagged = true;
            // Needs at_start as it was before this byte, so it is set first. In "; a.b" the a ends
            // the leading blanks, and the later dot flags nothing.
            in_leading_blanks = (at_start || in_leading_blanks) && blank;
            at_start = c == '\n';
            if (c != '\n')
                continue;
            std::uint64_t here = std::uint64_t {1} << bit;
            line_feeds |= here;
            if (flagged)
                flagged_ends |= here;
            flagged = false;
        }
        // A line across the whole word.
        if (line_feeds == 0)
            flagged = true;
        marks.line_feeds[word] = line_feeds;
        marks.flagged_ends[word] = flagged_ends;
    }
}

// The order matters: runnable_line_markers cuts AVX2 off the end, and fastest_line_marker takes
// the last form left.
static constexpr named_line_marker every_form[] = {
    {"bytewise", mark_lines_bytewise},
#if VARNO_LINE_MARKS_SSE2
    {"sse2", mark_lines_sse2},
#endif
#if VARNO_LINE_MARKS_AVX2
    {"avx2", mark_lines_avx2},
#endif
};

std::span<const named_line_marker> runnable_line_markers()
{
    std::span<const named_line_marker> forms = every_form;
#if VARNO_LINE_MARKS_AVX2
    // The last form, AVX2, only where the processor and the system have it.
    if (!avx2_runs_here())
        forms = forms.first(forms.size() - 1);
#endif
    return forms;
}

line_marker fastest_line_marker()
{
    // The bytewise form is in every build, so back() has an element.
    static const line_marker fastest = runnable_line_markers().back().mark;
    return fastest;
}
