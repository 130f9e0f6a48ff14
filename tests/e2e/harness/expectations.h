// What a test program expects of its run, written in the program itself as
// comment lines that both assemblers ignore:
//
//   ;@expect ax=5                 a 16-bit register: ax bx cx dx si di bp sp
//   ;@expect dl=0x41              an 8-bit register: al ah bl bh cl ch dl dh
//   ;@expect byte [0x8000]=3      a byte at an offset of the program's segment
//   ;@expect word [0x8002]=0x1234 a word (little-endian) at such an offset
//   ;@expect output="ok\r\n"      everything written through the DOS services
//   ;@expect exit=0               the DOS exit code (int 21h, ah=4Ch)
//
// Numbers are decimal or 0x-prefixed hexadecimal.  The output text takes the
// escapes \r \n \t \\ and \".  Anything after the value, such as "; why",
// is a note that a failure report repeats.  A program needs at least one
// expectation: one that expects nothing could not fail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class expectation_kind { reg16, reg8, mem_byte, mem_word, output, exit_code };

struct expectation {
    expectation_kind kind;
    std::string reg;             // register name for reg16 and reg8
    std::uint16_t address = 0;   // offset for mem_byte and mem_word
    std::uint32_t value = 0;     // expected number
    std::string text;            // expected output
    int line = 0;                // line in the program file
    std::string note;            // what the line says after the value
};

// Collects the expectations of a program's text.  A malformed ";@expect"
// line is an error in the test, reported in `error`.
std::vector<expectation> parse_expectations(const std::string& program, std::string& error);

// How an expectation is shown in a report: "byte [0x8000]", "ax", "output".
std::string describe_target(const expectation& e);
