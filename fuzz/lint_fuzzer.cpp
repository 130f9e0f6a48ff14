// varnolint's checks on the fuzzer's bytes as a source, from memory: no
// crash, no undefined behaviour, and every finding where a finding can
// stand, in the order of the file.  The map from NAME.ASM's lines back to
// the source's is made too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lint/lint.h"

[[noreturn]] static void fail(const std::string& violation, const finding& found)
{
    std::fprintf(stderr, "property violated: %s: %s", violation.c_str(), format_finding("T.A", found).c_str());
    std::abort();
}

// The length of each physical line, its line feed not counted.
static std::vector<std::size_t> line_lengths(std::string_view source)
{
    std::vector<std::size_t> lengths;
    for (std::size_t start = 0;;) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos) {
            lengths.push_back(source.size() - start);
            return lengths;
        }
        lengths.push_back(end - start);
        start = end + 1;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view source(reinterpret_cast<const char*>(data), size);
    std::vector<std::size_t> lengths = line_lengths(source);
    const finding* before = nullptr;
    std::vector<finding> findings = lint_findings(source);
    for (const finding& found : findings) {
        if (found.at.line < 1 || found.at.line > static_cast<std::int64_t>(lengths.size()))
            fail("a finding on a line the source does not have", found);
        std::size_t length = lengths[static_cast<std::size_t>(found.at.line - 1)];
        if (found.at.byte_column < 1 || found.at.byte_column > static_cast<std::int64_t>(length) + 1 ||
            found.at.column < 1 || found.at.column > found.at.byte_column + 8 * static_cast<std::int64_t>(length))
            fail("a finding outside its line", found);
        if (found.text.empty() || kind_name(found.kind).empty())
            fail("a finding without text or kind", found);
        if (before && stands_before(found.at, before->at))
            fail("a finding before the one reported ahead of it", found);
        before = &found;
    }
    map_lines(source);
    return 0;
}
