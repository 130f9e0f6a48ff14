// Putting the fixed source in the place of NAME.A, as varno puts its output
// in the place of NAME.ASM: through the io layer's output file, so that the
// file is replaced whole or left as it was, keeps its owner, mode and
// attributes, and is never one the user could not have written with a
// shell redirection.  The one place varnolint writes a file.
#pragma once

#include <string>
#include <string_view>

enum class replace_result { replaced, cannot_open, cannot_write };

replace_result replace_source(const std::string& name, std::string_view bytes);
