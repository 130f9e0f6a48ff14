#include "driver/block_pass.h"

#include <cstdint>

#include "io/copy_run_crlf.h"
#include "io/line_marks.h"
#include "io/line_reader.h"
#include "io/text_sink.h"
#include "driver/line_steps.h"

// The output room the rest of a stretch may need from `line` on: every line
// grows by one byte, and the copy reaches beyond its end.
static char* room_for_the_rest(run_state& run, const block_stretch& stretch, const unsigned char* line)
{
    std::size_t rest = stretch.words * bytes_per_mark_word - static_cast<std::size_t>(line - stretch.start);
    return make_room(run.output, 2 * rest + run_copy_reach);
}

// How far the output's end stands ahead of the next line to copy, as a
// number: every line copied adds one to it (its CR), so the lines copied
// since a run began are what it grew by.  Before the room for copies is
// asked for (`into` null) nothing is copied and the line stays where it is.
static std::uintptr_t lead_of(const run_copy& copy)
{
    return reinterpret_cast<std::uintptr_t>(copy.into) - reinterpret_cast<std::uintptr_t>(copy.line);
}

// Hands the lines copied since the run began at `lead_at_start` to the
// output; returns how many they are.  One number kept, not where the run
// began in the source and in the output, leaves the copy loop a register.
static std::int64_t pass_on_copied(run_state& run, std::uintptr_t lead_at_start, const run_copy& copy)
{
    auto copied = static_cast<std::int64_t>(lead_of(copy) - lead_at_start);
    // Flagged lines often come one after another, with no copy between.
    if (copied == 0)
        return 0;
    end_text(run.output, copy.into);
    return copied;
}

// The room for the copies of what is left of the stretch, asked for only
// when there are lines to copy.
static void make_room_for_copies(run_state& run, const block_stretch& stretch, std::uintptr_t& lead_at_start,
                                 run_copy& copy)
{
    if (!copy.into) {
        copy.into = room_for_the_rest(run, stretch, copy.line);
        lead_at_start = lead_of(copy);
    }
}

// The flagged line that ends at `feed`, counted and processed as the careful
// road would deliver it; false, with nothing taken, when it is longer than a
// read may take.
static bool process_flagged_line(run_state& run, line_done& done, std::uintptr_t& lead_at_start, run_copy& copy,
                                 const unsigned char* feed)
{
    std::size_t length = static_cast<std::size_t>(feed + 1 - copy.line);
    if (length > max_line_length)
        return false;
    // The copied lines and this one, counted before it can be named.
    count_lines(run.report, pass_on_copied(run, lead_at_start, copy) + 1);
    skip_to(run.reader, copy.line);
    use_line_in_place(run.reader, length);
    process_line(run, done);
    // What process_line wrote may have moved the output's room.
    copy = {feed + 1, nullptr};
    lead_at_start = lead_of(copy);
    return true;
}

// The lines that end in one word of marks: each run of lines that are not
// flagged copied at once, each flagged line processed by itself.  A line
// that is not flagged is written as it stands: a label begins in the first
// column with a letter or one of "_?$@", every keyword with a dot after the
// blanks, and such a line begins with neither.
static bool take_word_of_lines(run_state& run, line_done& done, const block_stretch& stretch,
                               std::uintptr_t& lead_at_start, run_copy& copy, std::uint64_t feeds, std::uint64_t flagged,
                               const unsigned char* word_start)
{
    if (flagged == 0) [[likely]] {
        make_room_for_copies(run, stretch, lead_at_start, copy);
        copy_lines_crlf(copy, word_start, feeds);
        return true;
    }
    for (;;) {
        // The line feeds below the first flagged one; all of them when none is.
        std::uint64_t quiet = feeds & ((flagged & (~flagged + 1)) - 1);
        if (quiet != 0) {
            make_room_for_copies(run, stretch, lead_at_start, copy);
            copy_lines_crlf(copy, word_start, quiet);
        }
        if (flagged == 0)
            return true;
        if (!process_flagged_line(run, done, lead_at_start, copy, word_start + std::countr_zero(flagged)))
            return false;
        feeds &= ~quiet;
        feeds &= feeds - 1;
        flagged &= flagged - 1;
    }
}

// Only the line feeds before `usable` end lines the pass may take.
static void drop_marks_past(line_marks& marks, std::size_t usable)
{
    std::size_t last = marks.words - 1;
    std::size_t kept = usable - last * bytes_per_mark_word;
    if (kept < bytes_per_mark_word)
        marks.line_feeds[last] &= (std::uint64_t {1} << kept) - 1;
    marks.flagged_ends[last] &= marks.line_feeds[last];
}

bool take_lines_by_block(run_state& run, line_done& done)
{
    block_stretch stretch = stretch_ahead(run.reader);
    if (stretch.words == 0)
        return false;
    line_marks marks;
    run.reader.mark_lines(stretch.start, stretch.words, marks);
    drop_marks_past(marks, stretch.usable);
    run_copy copy {stretch.start, room_for_the_rest(run, stretch, stretch.start)};
    std::uintptr_t lead_at_start = lead_of(copy);
    for (std::size_t word = 0; word < marks.words; ++word) {
        const unsigned char* word_start = stretch.start + word * bytes_per_mark_word;
        if (!take_word_of_lines(run, done, stretch, lead_at_start, copy, marks.line_feeds[word], marks.flagged_ends[word],
                                word_start))
            break;
    }
    count_lines(run.report, pass_on_copied(run, lead_at_start, copy));
    skip_to(run.reader, copy.line);
    return copy.line != stretch.start;
}
