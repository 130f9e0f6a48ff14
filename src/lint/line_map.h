// Which physical line of NAME.A produced each line of NAME.ASM: the line
// whose step wrote the output line's first byte.  A source line that
// expands into several output lines maps all of them; one that writes
// nothing maps none.  Only the output lines asked for are kept, so a map
// for a handful of messages stays small however long the source.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "lint/traced_run.h"

class line_map final : public line_observer {
public:
    // Keeps every output line.
    line_map() = default;
    explicit line_map(std::set<std::int64_t> wanted) : wanted_(std::move(wanted)) {}

    void see(const line_step& step) override;

    // The physical source line of output line `output_line` (from 1), when
    // it is one that was kept.
    std::optional<std::int64_t> source_line(std::int64_t output_line) const;

private:
    std::optional<std::set<std::int64_t>> wanted_;
    std::map<std::int64_t, std::int64_t> source_lines_; // output line -> source line
    std::int64_t output_lines_ = 0;
    bool at_line_start_ = true;
};
