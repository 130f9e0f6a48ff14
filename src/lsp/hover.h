// Hover: on a finding, its whole text and what to do; on a directive line,
// the lines varno writes for it in this file, label numbers as they will
// be.  Both when the place holds both.
#pragma once

#include "lsp/documents.h"
#include "lsp/json_rpc.h"
#include "lsp/text_lines.h"

// The Hover, or null when there is nothing to show at `at`.
json hover_at(open_document& document, text_position at, position_encoding encoding, bool markdown);
