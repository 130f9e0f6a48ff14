#include "lint/source_position.h"

namespace {

constexpr std::int64_t tab_stop = 8;

bool is_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// How many continuation bytes a lead byte announces; 0 for a byte that
// begins no character of more than one byte.
int continuations_after(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 1;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 2;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 3;
    return 0;
}

} // namespace

void column_count::pass(unsigned char byte)
{
    ++position_.byte_column;
    if (byte == '\n') {
        ++position_.line;
        position_.column = position_.byte_column = position_.character_column = position_.utf16_column = 1;
        continuations_due_ = 0;
        return;
    }
    if (continuations_due_ > 0 && is_continuation(byte)) {
        // A character past U+FFFF is a pair of UTF-16 units, counted once
        // its last byte is in.
        if (--continuations_due_ == 0 && continuations_after(lead_) == 3)
            ++position_.utf16_column;
        return;
    }
    continuations_due_ = continuations_after(byte);
    lead_ = byte;
    ++position_.character_column;
    ++position_.utf16_column;
    if (byte == '\t')
        position_.column = (position_.column - 1) / tab_stop * tab_stop + tab_stop + 1;
    else
        ++position_.column;
}
