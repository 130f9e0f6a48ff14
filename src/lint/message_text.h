// Pieces of the findings' texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The text between single quotes, as the findings show names and code.
std::string quoted(std::string_view text);

std::string number_text(std::int64_t number);

// With the ASCII letters in upper case, as keywords and codes are written.
std::string upper_case(std::string_view text);
