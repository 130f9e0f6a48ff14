// What the editor's navigation, outline, folding and hover read of a
// document: its directives with what varno writes for each, the blocks they
// form as varno's block stack forms them, and the labels.  Taken from one
// run of varno's own line road over the document (trace_run), so a block
// is what varno makes of it, not a guess from the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/directive_kind.h"

struct outline_directive {
    directive_kind kind = DIR_NONE;
    std::size_t start = 0, end = 0;                 // the bytes of the document the line took, but its line feed
    std::size_t keyword_start = 0, keyword_end = 0; // its keyword
    std::string keyword;
    std::string output;      // what varno writes for the line, CR LF as in NAME.ASM
    std::int64_t block = -1; // the block it is a part of, -1 when it fits none
};

struct outline_block {
    std::size_t opener = 0;              // of the directives
    std::vector<std::size_t> parts;      // every part, the opener first, in the file's order
    std::optional<std::size_t> closer;   // none while it is never closed
    std::int64_t parent = -1;            // the block it is nested in
};

struct outline_label {
    std::string name;
    std::size_t start = 0, end = 0; // its name in the document
    std::int64_t block = -1;        // the innermost block open at it
};

struct block_outline {
    std::vector<outline_directive> directives; // in the file's order
    std::vector<outline_block> blocks;         // by their openers' order
    std::vector<outline_label> labels;

    // The directive whose line holds `offset`, its end included, if any.
    const outline_directive* directive_at(std::size_t offset) const;
};

block_outline outline_of(std::string_view text);
