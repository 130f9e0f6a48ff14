// An independent model of the line reader, written plainly one byte at a
// time, against which the real reader's pieces are judged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines a source delivers: 254 characters taken per read (carriage
// returns counted but dropped), a line feed stored and ending the line, a
// Control-Z dropped and ending the line, and a read that stored nothing
// ending the input unless it took 254 carriage returns.
std::vector<std::string> expected_lines(std::string_view source);
