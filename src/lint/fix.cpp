/*
 * Merges the edits of several fixes and applies them to a text. A fix is taken whole or not at
 * all, and earlier fixes in the list win over later ones that collide with them.
 */
#include "lint/fix.h"

#include <algorithm>

namespace {

bool overlaps(const text_edit& a, const text_edit& b)
{
    // Two insertions at one place would go in an order nobody chose.
    if (a.offset == b.offset)
        return true;
    // Edits that only touch are compatible: bytes 3 to 4 and bytes 5 to 6 give 5 < 5, which is
    // false.
    return a.offset < b.offset + b.length && b.offset < a.offset + a.length;
}

bool overlaps_any(const fix& candidate, const std::vector<text_edit>& taken)
{
    for (const text_edit& edit : candidate.edits)
        for (const text_edit& other : taken)
            if (overlaps(edit, other))
                return true;
    return false;
}

} // namespace

std::vector<text_edit> edits_of(const std::vector<const fix*>& fixes, std::size_t* taken_count)
{
    std::vector<text_edit> taken;
    std::size_t count = 0;
    for (const fix* each : fixes) {
        if (overlaps_any(*each, taken))
            continue;
        taken.insert(taken.end(), each->edits.begin(), each->edits.end());
        // Counts fixes, not edits.
        ++count;
    }
    if (taken_count)
        *taken_count = count;
    std::stable_sort(taken.begin(), taken.end(),
                     [](const text_edit& a, const text_edit& b) { return a.offset < b.offset; });
    return taken;
}

std::string apply_edits(std::string_view text, const std::vector<text_edit>& edits)
{
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    for (const text_edit& edit : edits) {
        // Without this test the subtraction below could wrap round. In "abcdef", replacing 2 bytes
        // at 1 with "X" and inserting "Y" at 4 gives "aXdYef".
        if (edit.offset < copied || edit.offset + edit.length > text.size())
            continue; // out of order or past the end: not an edit of this text
        result.append(text.substr(copied, edit.offset - copied));
        result += edit.replacement;
        copied = edit.offset + edit.length;
    }
    result.append(text.substr(copied));
    return result;
}
