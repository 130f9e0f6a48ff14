// Assembler messages with their references to NAME.ASM turned into
// references to NAME.A: nasm's and yasm's "NAME.ASM:N:" and fasm's
// "NAME.ASM [N]:".  Everything else passes unchanged.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "lint/line_map.h"

std::string map_message_line(std::string_view line, std::string_view output_name, std::string_view source_name,
                             const line_map& map);

// The lines of NAME.ASM that the messages refer to, for the map to keep.
std::set<std::int64_t> referenced_lines(std::string_view messages, std::string_view output_name);
