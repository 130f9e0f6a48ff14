// Jump mnemonics from condition codes: the jump taken when the condition
// holds, and the one taken when it fails.  Each operation owns its text,
// which its next call overwrites.
#pragma once

#include <string_view>

std::string_view direct_jump(std::string_view code);
std::string_view inverted_jump(std::string_view code);
