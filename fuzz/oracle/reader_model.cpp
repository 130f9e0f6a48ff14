/*
 * Cuts the source into lines by taking bytes one at a time until a line feed, a Control-Z, the
 * read limit or the end of the source stops the read.
 */
#include "reader_model.h"

std::vector<std::string> expected_lines(std::string_view source)
{
    constexpr std::size_t read_limit = 254;
    constexpr char control_z = 26;
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (;;) {
        std::string line;
        std::size_t taken = 0;
        bool ended = false;
        bool control_z_taken = false;
        while (!ended && taken < read_limit && at < source.size()) {
            char c = source[at++];
            ++taken;
            if (c == '\r')
                continue;
            if (c == control_z) {
                ended = control_z_taken = true;
                continue;
            }
            line += c;
            ended = c == '\n';
        }
        bool only_carriage_returns = taken == read_limit && !control_z_taken;
        // An empty source stops here with no lines; so does a Control-Z at the start of a read,
        // whatever follows it.
        if (line.empty() && !only_carriage_returns)
            return lines;
        lines.push_back(line);
    }
}
