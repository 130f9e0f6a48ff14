// The 8086's status flags as its conditional jumps read them, and the
// meaning of every condition code, stated from the processor's definition
// of each jump (which flags it tests) and from nothing in varno.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct status_flags {
    bool carry = false;     // CF, bit 0 of FLAGS
    bool parity = false;    // PF, bit 2: the low byte of the result has an even number of ones
    bool zero = false;      // ZF, bit 6
    bool sign = false;      // SF, bit 7
    bool overflow = false;  // OF, bit 11
};

// The FLAGS word that `popf` loads to set exactly these flags (and clear
// trap, interrupt and direction).
std::uint16_t flags_word(const status_flags& flags);

// The flags that `cmp a,b` on two 16-bit operands leaves.
status_flags flags_after_cmp(std::uint16_t a, std::uint16_t b);

// "CF=1 PF=0 ZF=0 SF=1 OF=0"
std::string describe(const status_flags& flags);

struct condition_meaning {
    std::string_view code;
    bool (*holds)(const status_flags&);
};

// All thirty codes, synonyms included.
extern const std::array<condition_meaning, 30> condition_meanings;
