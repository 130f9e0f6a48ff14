// The two assemblers a program is tried with.  The test programs keep to
// the syntax both understand; each assembler gets its own header lines in
// front of what varno wrote, which set 16-bit code at origin 0x100.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct assembler {
    std::string name;    // "nasm" or "fasm"
    std::string header;  // lines put before the program, with CR LF ends
    // The command that turns `source` into the flat binary `binary`.
    std::vector<std::string> (*command)(const std::string& tool, const std::string& source, const std::string& binary);
};

std::optional<assembler> assembler_named(const std::string& name);
