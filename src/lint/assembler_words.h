// Words of the assemblers that read VARNO's output, as the checks need
// them.
#pragma once

#include <string_view>

// A directive that reserves or fills data, so that a name before it, with
// no colon, is a label: "count dw 0".  Any case.
bool is_data_word(std::string_view word);
