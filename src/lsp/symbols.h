// The shape of a document: its outline of nested blocks and labels
// (documentSymbol) and a folding range for each block (foldingRange).
#pragma once

#include "lsp/documents.h"
#include "lsp/json_rpc.h"
#include "lsp/text_lines.h"

// Blocks nested deeper than this are shown at this level, so that the
// outline of a source nested thousands deep stays a tree a client can show
// (and one that is written out without deep recursion).
constexpr std::int64_t deepest_outline_level = 64;

json document_symbols(open_document& document, position_encoding encoding);
json folding_ranges(open_document& document, position_encoding encoding);
