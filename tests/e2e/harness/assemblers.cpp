#include "assemblers.h"

namespace {

// nasm also holds the code to the 8086's instruction set, so an instruction
// a later processor brought in fails the assembly.
std::vector<std::string> nasm_command(const std::string& tool, const std::string& source, const std::string& binary)
{
    return {tool, "-f", "bin", "-o", binary, source};
}

std::vector<std::string> fasm_command(const std::string& tool, const std::string& source, const std::string& binary)
{
    return {tool, source, binary};
}

}  // namespace

std::optional<assembler> assembler_named(const std::string& name)
{
    if (name == "nasm")
        return assembler{name, "bits 16\r\ncpu 8086\r\norg 100h\r\n", nasm_command};
    if (name == "fasm")
        return assembler{name, "use16\r\norg 100h\r\n", fasm_command};
    return std::nullopt;
}
