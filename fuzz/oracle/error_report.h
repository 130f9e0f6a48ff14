// What a complete run showed on standard error, read strictly: progress
// numbers "\r%d", diagnostics "\r%d: %s\r\n", and the erasing text at the
// very end.  Anything else there is a violation.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct error_report {
    std::map<std::int64_t, std::string> diagnostics; // line number, message
    std::vector<std::int64_t> progress;
};

error_report read_error_report(std::string_view bytes);
