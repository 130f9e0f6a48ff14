// The checker's findings as the protocol's diagnostics, pushed to the
// client with publishDiagnostics.
#pragma once

#include <cstddef>
#include <string>

#include "lint/finding.h"
#include "lsp/documents.h"
#include "lsp/json_rpc.h"
#include "lsp/text_lines.h"

// The bytes of the document a finding is about.
struct byte_span {
    std::size_t start = 0;
    std::size_t end = 0;

    bool holds(std::size_t offset) const { return start <= offset && offset <= end; }
};

byte_span span_of(const finding& found, const text_lines& lines, std::string_view text);

// The params of publishDiagnostics for an open document.
json published_diagnostics(const std::string& uri, const open_document& document, position_encoding encoding);
// The params that clear a closed document's diagnostics.
json cleared_diagnostics(const std::string& uri);
