/*
 * Compares the state a run ended in with each expectation and words the differences for a report.
 * unmet_expectations hands the expectations one by one to mismatch, where an empty string means a
 * match, so the report keeps the program's order. Output and a missing exit code are dealt with
 * there, and the other kinds come down to one number from actual_value.
 */
#include "checks.h"

#include <sstream>

namespace {

// The 8-bit registers as halves of the 16-bit ones: "al" is the low half of "ax".
std::uint32_t register_value(const machine_state& state, const std::string& name)
{
    // None of the 16-bit names ends in l or h, so the second letter decides. With ax=0x1234, "ah"
    // looks up "ax" and gives 0x12.
    if (name.size() == 2 && (name[1] == 'l' || name[1] == 'h')) {
        std::uint16_t whole = state.registers.at(std::string{name[0], 'x'});
        return name[1] == 'l' ? whole & 0xFF : whole >> 8;
    }
    return state.registers.at(name);
}

std::uint32_t actual_value(const expectation& e, const machine_state& state)
{
    switch (e.kind) {
    case expectation_kind::reg16:
    case expectation_kind::reg8: return register_value(state, e.reg);
    case expectation_kind::mem_byte: return state.memory.at(e.address);
    case expectation_kind::mem_word:
        // The high byte's offset wraps: a word at 0xFFFF takes its high byte from offset 0.
        return state.memory.at(e.address) | state.memory.at((e.address + 1) & 0xFFFF) << 8;
    case expectation_kind::exit_code: return static_cast<std::uint32_t>(state.exit_code.value_or(-1));
    case expectation_kind::output: break;
    }
    return 0;
}

std::string shown(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string(1, c);
    return quoted + "\"";
}

std::string mismatch(const expectation& e, const machine_state& state)
{
    std::ostringstream report;
    report << "line " << e.line << ": " << describe_target(e) << " is ";
    if (e.kind == expectation_kind::output) {
        if (state.output == e.text)
            return "";
        report << shown(state.output) << ", expected " << shown(e.text);
    } else if (e.kind == expectation_kind::exit_code && !state.exit_code) {
        // A run that ended at hlt or int 20h has no exit code, so it fails even `exit=0`.
        report << "unset (the program did not exit through DOS), expected " << e.value;
    } else {
        std::uint32_t actual = actual_value(e, state);
        if (actual == e.value)
            return "";
        report << std::hex << "0x" << actual << ", expected 0x" << e.value;
    }
    if (!e.note.empty())
        report << "  (" << e.note << ")";
    return report.str();
}

}  // namespace

std::vector<std::string> unmet_expectations(const std::vector<expectation>& expected, const machine_state& state)
{
    std::vector<std::string> unmet;
    for (const expectation& e : expected)
        if (std::string line = mismatch(e, state); !line.empty())
            unmet.push_back(line);
    return unmet;
}
