// Jump mnemonics from condition codes: the jump taken when the condition
// holds, and the one taken when it fails.  The writers put the mnemonic at
// `into` (room for the code and two more bytes) and return its end; the
// other two give it as a text of its own.
#pragma once

#include <string>
#include <string_view>

char* write_direct_jump(char* into, std::string_view code);
char* write_inverted_jump(char* into, std::string_view code);

std::string direct_jump(std::string_view code);
std::string inverted_jump(std::string_view code);
