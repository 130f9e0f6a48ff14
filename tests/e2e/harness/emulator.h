// Runs a flat binary the way DOS runs a .COM file: loaded at offset 0x100 of
// one 64 KiB segment that CS, DS, ES and SS all name, with SP at 0xFFFE, on
// an emulated CPU in 16-bit mode.  The run ends at a `hlt` (before it
// executes), at int 20h, or at int 21h with ah=4Ch; int 21h also serves
// ah=02h (write dl) and ah=09h (write the text at ds:dx up to "$"), so that
// a real DOS program can run unchanged.  Anything else ends the run as a
// failure: an emulator error, an instruction the 8086 did not have, another
// interrupt, or more instructions than the limit allows.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct machine_state {
    std::map<std::string, std::uint16_t> registers;  // ax bx cx dx si di bp sp ip flags
    std::vector<std::uint8_t> memory;                // the whole segment
    std::string output;                              // what the DOS services wrote
    std::optional<int> exit_code;                    // set by int 21h, ah=4Ch
    std::uint64_t instructions = 0;
};

struct run_result {
    std::string failure;  // empty when the run ended as a program should
    machine_state state;
};

run_result run_com_image(const std::vector<std::uint8_t>& image, std::uint64_t instruction_limit);
