// Text for the JSON that --format=json and --format=sarif write: strings
// quoted and escaped, always valid UTF-8, whatever bytes the source holds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// `text` as a JSON string, in quotes.  A byte that is no part of a whole
// UTF-8 character becomes U+FFFD, the replacement character.
std::string json_string(std::string_view text);

std::string json_number(std::int64_t number);

// The parts one after the other.
std::string joined(std::initializer_list<std::string_view> parts);
