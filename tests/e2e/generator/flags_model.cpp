/*
 * Works out the flags a 16-bit compare leaves, packs a set of flags into a FLAGS word, and pairs
 * each condition code with a predicate over those flags. The predicates come in two layers: the
 * first eight test flags directly, and the other eight negate one of them, so a code and its
 * opposite cannot both hold. Synonymous codes share one predicate in the table.
 */
#include "flags_model.h"

#include <bit>

std::uint16_t flags_word(const status_flags& flags)
{
    constexpr std::uint16_t always_one = 0x0002;  // bit 1 reads as 1 on the 8086
    // Shifts bind tighter than |, and each bool promotes to int first. Carry and zero together
    // give 0x0002 | 0x0001 | 0x0040 = 0x0043.
    return static_cast<std::uint16_t>(always_one | flags.carry << 0 | flags.parity << 2 | flags.zero << 6 |
                                      flags.sign << 7 | flags.overflow << 11);
}

status_flags flags_after_cmp(std::uint16_t a, std::uint16_t b)
{
    // The cast wraps the int difference to 16 bits: 3 - 7 becomes 0xFFFC, with carry and sign set,
    // and parity too, as 0xFC has six ones.
    std::uint16_t result = static_cast<std::uint16_t>(a - b);
    status_flags flags;
    flags.carry = a < b;
    flags.parity = std::popcount(static_cast<unsigned>(result & 0xFF)) % 2 == 0;
    flags.zero = result == 0;
    flags.sign = (result & 0x8000) != 0;
    // Signed overflow: the operands differ in sign and the result's sign is not a's.
    flags.overflow = ((a ^ b) & (a ^ result) & 0x8000) != 0;
    return flags;
}

std::string describe(const status_flags& flags)
{
    auto bit = [](bool set) { return set ? "1" : "0"; };
    return std::string("CF=") + bit(flags.carry) + " PF=" + bit(flags.parity) + " ZF=" + bit(flags.zero) +
           " SF=" + bit(flags.sign) + " OF=" + bit(flags.overflow);
}

namespace {

bool overflow(const status_flags& f) { return f.overflow; }
bool carry(const status_flags& f) { return f.carry; }
bool zero(const status_flags& f) { return f.zero; }
bool sign(const status_flags& f) { return f.sign; }
bool parity(const status_flags& f) { return f.parity; }
bool below_or_equal(const status_flags& f) { return f.carry || f.zero; }
// After cmp 0x8000,1 the result 0x7FFF has a clear sign but overflow is set; the two differ, so
// -32768 counts as less than 1.
bool less(const status_flags& f) { return f.sign != f.overflow; }
bool less_or_equal(const status_flags& f) { return f.zero || f.sign != f.overflow; }

bool no_overflow(const status_flags& f) { return !overflow(f); }
bool no_carry(const status_flags& f) { return !carry(f); }
bool not_zero(const status_flags& f) { return !zero(f); }
bool no_sign(const status_flags& f) { return !sign(f); }
bool no_parity(const status_flags& f) { return !parity(f); }
bool above(const status_flags& f) { return !below_or_equal(f); }
bool greater_or_equal(const status_flags& f) { return !less(f); }
bool greater(const status_flags& f) { return !less_or_equal(f); }

}  // namespace

// The size is fixed, so a row removed without changing it still compiles and leaves a null `holds`
// at the end.
const std::array<condition_meaning, 30> condition_meanings = {{
    {"O", overflow},           {"NO", no_overflow},
    {"B", carry},              {"NB", no_carry},
    {"C", carry},              {"NC", no_carry},
    {"AE", no_carry},          {"NAE", carry},
    {"E", zero},               {"NE", not_zero},
    {"Z", zero},               {"NZ", not_zero},
    {"BE", below_or_equal},    {"NBE", above},
    {"A", above},              {"NA", below_or_equal},
    {"S", sign},               {"NS", no_sign},
    {"P", parity},             {"NP", no_parity},
    {"PE", parity},            {"PO", no_parity},
    {"L", less},               {"NL", greater_or_equal},
    {"GE", greater_or_equal},  {"NGE", less},
    {"LE", less_or_equal},     {"NLE", greater},
    {"G", greater},            {"NG", less_or_equal},
}};
