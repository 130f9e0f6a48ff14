// Code actions: the quick fixes of the findings in the range asked about,
// each carrying its edits inline and tied to its diagnostic, and
// source.fixAll.varnolint, which makes every finding's sole fix at once
// (what `varnolint --fix` makes).
#pragma once

#include <string>

#include "lsp/documents.h"
#include "lsp/json_rpc.h"
#include "lsp/text_lines.h"

constexpr std::string_view fix_all_kind = "source.fixAll.varnolint";

// `only`: the kinds the client asks for (context.only), or null for all.
json code_actions(const std::string& uri, open_document& document, text_range range, const json* only,
                  position_encoding encoding);
