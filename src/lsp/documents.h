// The documents the client has open, by URI, each with the text the client
// holds, its version, and what the checker found in that text.  The
// client's text is the truth while a document is open: the file on disk is
// never read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lint/finding.h"
#include "lsp/block_outline.h"
#include "lsp/text_lines.h"

struct text_range {
    text_position start;
    text_position end;
};

// One entry of a didChange: the whole text, or a range replaced.
struct text_change {
    std::optional<text_range> range;
    std::string_view text;
};

struct open_document {
    std::string text;
    std::int64_t version = 0;
    std::vector<finding> findings; // in the current text
    // Made when a request first needs it, dropped at every change.
    std::optional<block_outline> outline;

    const block_outline& current_outline();
};

class document_store {
public:
    // Opens, or replaces, the document and checks its text.
    open_document& open(const std::string& uri, std::string text, std::int64_t version);
    // Null for a document that is not open.
    open_document* find(const std::string& uri);
    // False for a document that was not open.
    bool close(const std::string& uri);

private:
    std::map<std::string, open_document, std::less<>> open_;
};

// Applies one change.  The range's ends are clamped to the text as
// text_lines::offset_of does, and taken in order when given reversed.
void apply_change(std::string& text, const text_change& change, position_encoding encoding);

// After the text changed: the findings made again, the outline dropped.
void text_changed(open_document& document);
