// One run of varno's own per-line step over a source, with the output and
// standard error captured, and what every step did handed to observers.
// Nothing is parsed here that varno does not parse itself: the reader, label
// splitting, classification and expansion are the real ones.  The source is
// read as the run goes; only a window of it is held at any time.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "expand/block_stack.h"
#include "lint/line_step.h"
#include "lint/source_input.h"

struct run_end {
    // The reader stopped at a Control-Z that begins a line, which stands at
    // `stop`, rather than at the end of the source.
    bool stopped_at_control_z = false;
    source_position stop;
    // After such a Control-Z: the last line that holds more than the padding
    // editors put after an end mark, or 0 when none does.
    std::int64_t last_line_left_out = 0;
    std::span<const block> open_blocks; // level 1 first: the run's own block stack
};

class line_observer {
public:
    virtual ~line_observer() = default;
    virtual void see(const line_step& step) = 0;
    virtual void finish(const run_end&) {}
    // The earliest place where this observer may still report something
    // about a line it has already seen; nothing when it has nothing waiting.
    virtual std::optional<source_position> holds_from() const { return std::nullopt; }
};

void trace_run(source_input& input, const std::vector<line_observer*>& observers);
