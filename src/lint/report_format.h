// The forms in which varnolint reports its findings on one source: the
// compiler's lines (gcc, the default, as format_finding writes them), JSON
// for scripts, and SARIF 2.1.0 for code-scanning services.  A report is
// written in three parts, so that each finding can go out as it is found.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "lint/finding.h"

enum class report_format { gcc, json, sarif };

// The format a --format word names, or nothing for a word that names none.
std::optional<report_format> format_named(std::string_view word);

class report_writer {
public:
    report_writer(report_format format, std::string_view source_name, column_rule columns,
                  std::string_view tool_version);

    std::string begin() const;
    std::string one(const finding& found);
    std::string end() const;

private:
    report_format format_;
    std::string source_name_;
    column_rule columns_;
    std::string tool_version_;
    bool first_ = true;
    std::map<std::uint64_t, std::int64_t> fingerprints_seen_; // for SARIF: how often each came

    std::string json_finding(const finding& found) const;
    std::string sarif_result(const finding& found);
};
