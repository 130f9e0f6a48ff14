// The checker's findings as the protocol's diagnostics, pushed to the
// client with publishDiagnostics, and the bytes of the document each
// covers.
#pragma once

#include <cstddef>
#include <string>

#include "lint/finding.h"
#include "lsp/documents.h"
#include "lsp/json_rpc.h"
#include "lsp/text_lines.h"

// Bytes of the document, from `start` to just before `end`.
struct byte_span {
    std::size_t start = 0;
    std::size_t end = 0;

    // The place lies in it, either end included: a cursor just past a word
    // still stands on it.
    bool holds(std::size_t offset) const { return start <= offset && offset <= end; }
};

byte_span span_of(const source_range& range, const text_lines& lines);

// One finding as a Diagnostic.
json diagnostic_json(const std::string& uri, const finding& found, const text_lines& lines,
                     position_encoding encoding);

// The params of publishDiagnostics for an open document.
json published_diagnostics(const std::string& uri, const open_document& document, position_encoding encoding);
// The params that clear a closed document's diagnostics.
json cleared_diagnostics(const std::string& uri);
