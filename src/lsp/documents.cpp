/*
 * Keeps open documents together with what is derived from their text: findings are made at once on
 * opening, the outline only on first use. apply_change edits nothing but the string, so
 * text_changed must follow it, or findings and outline would still describe the old text.
 */
#include "lsp/documents.h"

#include <utility>

#include "lint/lint.h"

const block_outline& open_document::current_outline()
{
    if (!outline)
        outline = outline_of(text);
    return *outline;
}

open_document& document_store::open(const std::string& uri, std::string text, std::int64_t version)
{
    open_document& document = open_[uri];
    document.text = std::move(text);
    document.version = version;
    text_changed(document);
    return document;
}

open_document* document_store::find(const std::string& uri)
{
    auto found = open_.find(uri);
    return found == open_.end() ? nullptr : &found->second;
}

bool document_store::close(const std::string& uri)
{
    return open_.erase(uri) > 0;
}

void apply_change(std::string& text, const text_change& change, position_encoding encoding)
{
    if (!change.range) {
        text.assign(change.text);
        return;
    }
    text_lines lines(text);
    std::size_t start = lines.offset_of(change.range->start, encoding);
    std::size_t end = lines.offset_of(change.range->end, encoding);
    if (end < start)
        std::swap(start, end);
    text.replace(start, end - start, change.text);
}

void text_changed(open_document& document)
{
    document.findings = lint_document(document.text);
    // References handed out by current_outline end here; the next call builds a new outline.
    document.outline.reset();
}
