// From a part of a block to its opener (definition), and every part of the
// block under the cursor (documentHighlight): .IF with its .ELSEIF, .ELSE
// and .ENDIF; a loop's opener with its .BREAK, .CNTNU and closer.  The
// blocks are those varno's block stack forms, so a part that does not fit
// (which varno reports) belongs to none.
#pragma once

#include <string>

#include "lsp/documents.h"
#include "lsp/json_rpc.h"
#include "lsp/text_lines.h"

// The Location of the opener, or null where no block's part stands.
json opener_of(const std::string& uri, open_document& document, text_position at, position_encoding encoding);
// The DocumentHighlights of the block's parts, or null.
json block_parts_at(open_document& document, text_position at, position_encoding encoding);
