// Which physical line of NAME.A produced each line of NAME.ASM: the line
// whose step wrote the output line's first byte.  A source line that
// expands into several output lines maps all of them; one that writes
// nothing maps none.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lint/traced_run.h"

class line_map final : public line_observer {
public:
    explicit line_map(const source_text& source) : source_(source) {}

    void see(const line_step& step) override;

    // The physical source line of output line `output_line` (from 1).
    std::optional<std::int64_t> source_line(std::int64_t output_line) const;

private:
    const source_text& source_;
    std::vector<std::int64_t> source_lines_;
    bool at_line_start_ = true;
};
