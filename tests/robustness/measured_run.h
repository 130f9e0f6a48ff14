// A run of the real executable started through the peak-memory launcher.
#pragma once

#include <filesystem>
#include <string_view>

// The small launcher that measures the peak memory of what it runs.
extern const std::filesystem::path peak_memory_launcher;

// The peak resident set size of "varno NAME" in the directory, varno alone,
// in kilobytes.
long peak_rss_kb_of_run(const std::filesystem::path& directory, std::string_view base_name);
