// varno_e2e_conditions if|break OUTPUT.A
//
// Writes a structured test program that tries every condition code in one
// of its two uses: "if" through .IF, whose expansion holds the inverted
// jump, "break" through .BREAK, whose expansion holds the direct jump.
// Each code meets every combination of the five status flags it could test
// (loaded with popf) and a set of cmp operand pairs, so that it is seen
// both holding and failing.  Every case leaves a byte in the results area:
// 1 when the program went the way of a holding condition, 2 when it went
// the way of a failing one, 0 when it never got there.  The expected byte
// comes from the flags model, not from any table of jump mnemonics.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "flags_model.h"

namespace {

constexpr unsigned results_base = 0xC000;
constexpr unsigned results_room = 0x3F00;  // up to just below the stack

enum class use { if_directive, break_directive };

struct operand_pair {
    std::uint16_t a, b;
};

// Equal, below and above both ways, signed overflow in both directions,
// and results of even and odd parity.
constexpr operand_pair cmp_operands[] = {
    {5, 5},           {3, 7},      {7, 3},           {0x8000, 1},      {1, 0x8000},
    {0x7FFF, 0xFFFF}, {0xFFFF, 1}, {0x0000, 0xFFFF}, {0x0103, 0x0100}, {0x0107, 0x0100},
};

std::string hex(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

class program_writer {
public:
    explicit program_writer(use u) : use_(u) {}

    void flags_case(const condition_meaning& c, const status_flags& flags)
    {
        std::string setup = "\tmov ax," + hex(flags_word(flags)) + "\r\n\tpush ax\r\n\tpopf\r\n";
        add_case(c, flags, setup, ",", "popf " + describe(flags));
    }

    void cmp_case(const condition_meaning& c, operand_pair p)
    {
        std::string setup = "\tmov ax," + hex(p.a) + "\r\n\tmov bx," + hex(p.b) + "\r\n";
        std::string operands = "cmp ax," + hex(p.a) + " with " + hex(p.b);
        add_case(c, flags_after_cmp(p.a, p.b), setup, "<cmp ax,bx>,", operands);
    }

    std::string finish()
    {
        body_ << "\thlt\r\n;@expect sp=0xFFFE ; the stack is as it was\r\n";
        return body_.str();
    }

    unsigned cases() const { return cases_; }

private:
    // `setup` sets the flags; the directive's operands are `operands` and the code.
    void add_case(const condition_meaning& c, const status_flags& flags, const std::string& setup,
                  const std::string& operands, const std::string& how)
    {
        std::string result = "byte [" + hex(results_base + cases_) + "]";
        const char* directive = use_ == use::if_directive ? ".IF" : ".BREAK";
        body_ << "; " << directive << " " << c.code << " after " << how << "\r\n" << setup;
        // mov leaves the flags alone, so the marks may sit between setup and test.
        if (use_ == use::if_directive) {
            body_ << "\tmov " << result << ",2\r\n"
                  << "\t.IF " << operands << c.code << "\r\n"
                  << "\tmov " << result << ",1\r\n"
                  << "\t.ENDIF\r\n";
        } else {
            body_ << "\tmov " << result << ",1\r\n"
                  << "\t.LOOP\r\n"
                  << "\t.BREAK " << operands << c.code << "\r\n"
                  << "\tmov " << result << ",2\r\n"
                  << "\t.BREAK\r\n"
                  << "\t.LEND\r\n";
        }
        bool holds = c.holds(flags);
        body_ << ";@expect " << result << "=" << (holds ? 1 : 2) << " ; " << directive << " " << c.code << " "
              << (holds ? "holds" : "fails") << " after " << how << "\r\n";
        ++cases_;
    }

    use use_;
    std::ostringstream body_;
    unsigned cases_ = 0;
};

status_flags flags_numbered(unsigned combination)
{
    status_flags flags;
    flags.carry = combination & 1;
    flags.parity = combination & 2;
    flags.zero = combination & 4;
    flags.sign = combination & 8;
    flags.overflow = combination & 16;
    return flags;
}

// Every code must be seen both holding and failing among its cmp cases
// too, or the operand pairs above are too few.
bool cmp_operands_decide_both_ways(const condition_meaning& c)
{
    bool held = false, failed = false;
    for (operand_pair p : cmp_operands)
        (c.holds(flags_after_cmp(p.a, p.b)) ? held : failed) = true;
    return held && failed;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string which = argc == 3 ? argv[1] : "";
    if (which != "if" && which != "break") {
        std::cerr << "usage: varno_e2e_conditions if|break OUTPUT.A\n";
        return 2;
    }
    program_writer writer(which == "if" ? use::if_directive : use::break_directive);
    for (const condition_meaning& c : condition_meanings) {
        if (!cmp_operands_decide_both_ways(c)) {
            std::cerr << "the cmp operands never decide " << c.code << " both ways\n";
            return 1;
        }
        for (unsigned combination = 0; combination < 32; ++combination)
            writer.flags_case(c, flags_numbered(combination));
        for (operand_pair p : cmp_operands)
            writer.cmp_case(c, p);
    }
    if (writer.cases() > results_room) {
        std::cerr << "too many cases for the results area\n";
        return 1;
    }
    std::string program = "; Every condition code through " + std::string(which == "if" ? ".IF" : ".BREAK") +
                          ", written by varno_e2e_conditions.\r\n" + writer.finish();
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << program;
    return out.flush() ? 0 : 1;
}
