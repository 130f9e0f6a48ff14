#include "lint/own_generated_names.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/char_classes.h"
#include "io/line_reader.h"
#include "lint/generated_labels.h"

namespace {

// The longest generated label: a letter pair and a 64-bit number.
constexpr std::size_t longest_name = 2 + 20;

// The label at the start of a line, as label splitting takes it, one byte
// at a time: the reader drops carriage returns, so they are passed over, and
// a Control-Z inside a line ends a piece of it, which NAME.ASM joins to the
// next, so it is passed over too (the name found may then be one that a
// Control-Z at the start of the next piece keeps from varno: a name more
// only costs a little memory).
class line_start_name {
public:
    // False once the name has ended.
    bool take(unsigned char c)
    {
        if (c == '\r' || c == control_z)
            return true;
        bool fits = name_.empty() ? has_class(c, class_label_start)
                                  : has_class(c, static_cast<char_class>(class_label_start | class_digit));
        if (!fits)
            return false;
        if (name_.size() < longest_name + 1)
            name_ += static_cast<char>(c);
        return true;
    }
    void end_into(name_set& names)
    {
        if (std::optional<std::uint64_t> key = generated_label_key(name_))
            names.push_back(*key);
        if (names.size() >= 2 * distinct_)
            make_distinct(names);
        name_.clear();
    }

    // Sorted, each name once, so that a source that repeats a name holds
    // it once and the names found take eight bytes each.
    void make_distinct(name_set& names)
    {
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        distinct_ = std::max<std::size_t>(names.size(), 1024);
    }

private:
    std::string name_;
    std::size_t distinct_ = 1024; // names after the last make_distinct, at least a few
};

} // namespace

std::optional<own_names> own_generated_names(source_input& input)
{
    if (!input.rewind())
        return std::nullopt;
    own_names found;
    name_set& names = found.generated_forms;
    dot_label_scan dot_labels;
    line_start_name name;
    bool in_name = true;
    std::vector<char> block(1 << 16);
    for (std::size_t got; (got = input.read(block.data(), block.size())) > 0;) {
        dot_labels.take({block.data(), got}, found.dot_labels);
        const char* at = block.data();
        const char* end = at + got;
        while (at < end) {
            if (in_name) {
                while (at < end && (in_name = name.take(static_cast<unsigned char>(*at))))
                    ++at;
                if (!in_name)
                    name.end_into(names);
                continue;
            }
            auto* line_feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
            if (!line_feed)
                break;
            at = line_feed + 1;
            in_name = true;
        }
    }
    name.end_into(names);
    name.make_distinct(names);
    if (!input.rewind())
        return std::nullopt;
    return found;
}

std::optional<std::size_t> index_of(const name_set& names, std::uint64_t key)
{
    auto at = std::lower_bound(names.begin(), names.end(), key);
    if (at == names.end() || *at != key)
        return std::nullopt;
    return static_cast<std::size_t>(at - names.begin());
}
