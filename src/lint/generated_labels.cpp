/*
 * Recognises generated label names by their form alone, packs such a name into one integer, and
 * collects those that a text defines; the other two functions both rest on
 * is_generated_label_name.
 */
#include "lint/generated_labels.h"

#include "analysis/char_classes.h"

bool is_generated_label_name(std::string_view name)
{
    if (name.size() < 3 || name[0] != '_' || (name[1] != 'f' && name[1] != 'e' && name[1] != 'b') || name[2] == '0')
        return false;
    for (char c : name.substr(2))
        if (!is_digit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::optional<std::uint64_t> generated_label_key(std::string_view name)
{
    // A run takes one number a directive at most, so 2^60 lie beyond any.
    constexpr std::uint64_t beyond_any = std::uint64_t {1} << 60;
    // At most eighteen digits after the two-character prefix keep the number below 10^18, so the
    // arithmetic below cannot overflow 64 bits.
    if (!is_generated_label_name(name) || name.size() > 2 + 18)
        return std::nullopt;
    std::uint64_t number = 0;
    for (char c : name.substr(2))
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    if (number >= beyond_any)
        return std::nullopt;
    // Three letters share each number, so two names never get the same key: "_e12" gives 12 * 3 +
    // 1 = 37.
    std::uint64_t letter = name[1] == 'f' ? 0 : name[1] == 'e' ? 1 : 2;
    return number * 3 + letter;
}

std::vector<std::string_view> generated_definitions(std::string_view output)
{
    // The names are views into `output`, whose text must outlive them.
    std::vector<std::string_view> names;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find("\r\n", start);
        if (end == std::string_view::npos)
            end = output.size();
        std::string_view line = output.substr(start, end - start);
        if (line.ends_with(':') && is_generated_label_name(line.substr(0, line.size() - 1)))
            names.push_back(line.substr(0, line.size() - 1));
        start = end + 2;
    }
    return names;
}
