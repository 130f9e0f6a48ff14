/*
 * Parses captured standard error from front to back with one shared offset, which each helper
 * moves past the bytes it has read. The erasing text is cut off the end first; after that each
 * text must start with CR and a number, and a colon behind the number decides between a diagnostic
 * and a progress entry. Malformed input throws through require.
 */
#include "error_report.h"

#include "violation.h"

namespace {

constexpr std::string_view erase_text = "\r             \r";

std::int64_t read_number(std::string_view bytes, std::size_t& at)
{
    std::size_t start = at;
    std::int64_t value = 0;
    // Eighteen digits always fit in 64 bits; a nineteenth is left unread and then fails the CR
    // test in read_error_report.
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - start < 18)
        value = value * 10 + (bytes[at++] - '0');
    require(at > start, "standard error holds a text that is no number");
    require(bytes[start] != '0', "a number on standard error has a leading zero");
    return value;
}

void read_diagnostic(std::string_view bytes, std::size_t& at, std::int64_t line, error_report& report)
{
    require(bytes.substr(at, 2) == ": ", "a diagnostic lacks \": \" after its line number");
    at += 2;
    std::size_t end = bytes.find("\r\n", at);
    require(end != std::string_view::npos, "a diagnostic does not end in CR LF");
    bool first = report.diagnostics.emplace(line, std::string(bytes.substr(at, end - at))).second;
    require(first, "two diagnostics for one line", std::to_string(line));
    at = end + 2;
}

} // namespace

error_report read_error_report(std::string_view bytes)
{
    require(bytes.ends_with(erase_text), "standard error does not end with the erasing text");
    // The erasing text also starts with CR, so left in place it would be taken for a number and
    // fail.
    bytes.remove_suffix(erase_text.size());
    error_report report;
    std::size_t at = 0;
    while (at < bytes.size()) {
        require(bytes[at] == '\r', "a text on standard error does not start with CR");
        ++at;
        std::int64_t number = read_number(bytes, at);
        if (at < bytes.size() && bytes[at] == ':')
            read_diagnostic(bytes, at, number, report);
        else
            report.progress.push_back(number);
    }
    return report;
}
