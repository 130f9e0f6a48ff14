// The protocol's positions, ranges and locations, read from and written to
// JSON, in the encoding the session agreed on.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "lsp/documents.h"
#include "lsp/json_rpc.h"
#include "lsp/text_lines.h"

// A Position: nullopt unless both members are integers of zero or more.
std::optional<text_position> read_position(const json* position);
std::optional<text_range> read_range(const json* range);

json position_json(text_position position);
json range_json(const text_lines& lines, std::size_t start, std::size_t end, position_encoding encoding);
json location_json(const std::string& uri, const text_lines& lines, std::size_t start, std::size_t end,
                   position_encoding encoding);

// The name the protocol gives an encoding, and back.
std::string_view encoding_name(position_encoding encoding);
