// One thing varnolint has found, and the list of them for a file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lint/fix.h"
#include "lint/line_step.h"
#include "lint/source_position.h"

enum class finding_kind {
    lost_code,           // a blank between the comma and the code
    unclosed_condition,  // "<" or a quote never closed
    invalid_jump,        // the code makes no 8086 jump, or comes from a comment
    near_miss_directive, // a keyword in another case, or glued to what follows
    keyword_at_end,      // a keyword with nothing after it, not even a line end
    dead_branch,         // .ELSE or .ELSEIF after the chain's .ELSE
    block_mismatch,      // a block never closed, or one of varno's diagnostics
    generated_label,     // a label of the forms varno generates, also generated
    local_label_scope,   // a .name label cut off from its scope by generated labels
    split_equ,           // a label with a colon before EQU
    early_end,           // a Control-Z that ends the input before the file ends
    long_line_piece,     // a piece of a long line that varno treats as a line of its own
    unknown_directive,   // a dot word close to a keyword, or another assembler's spelling of one
    ignored_operands,    // operands on a directive that takes none
    missing_comma,       // a condition code with no comma before it
    unused_flags,        // a compare whose flags no condition code uses
    hidden_byte,         // a Control-Z inside a line, or a blank that is no ASCII blank
    label_hides_directive, // a label varno does not split off, before a keyword
    expression_condition,  // a condition written as another assembler's expression ("ax == bx")
};

// The short name shown in brackets after the text.
std::string_view kind_name(finding_kind kind);
// One line on what the kind is, as a list of rules shows it.
std::string_view kind_summary(finding_kind kind);
// What to do about a finding of the kind, whatever the line.
std::string_view kind_help(finding_kind kind);
// Every kind, in the order of the enumeration.
std::span<const finding_kind> all_finding_kinds();

// A second place that a finding concerns: the opener of a block that a
// closer does not match, the .ELSE that makes a branch dead.
struct related_place {
    source_range range;
    std::string text; // what stands there, as "the block opened here"
};

struct finding {
    source_position at; // where the offending text begins: range.start
    finding_kind kind;
    std::string text;
    std::int64_t varno_line = 0; // varno's own number for the line, 0 when it has none
    source_range range {at, at}; // the offending text, on one line
    std::optional<related_place> related;
    // Each puts the finding right by itself.  When there is exactly one,
    // it is the fix `varnolint --fix` makes; two or more leave the choice
    // to the programmer.
    std::vector<fix> fixes;
};

// The fix to make without asking, or nullptr when there is none or a choice.
const fix* sole_fix(const finding& found);

class finding_list {
public:
    // A finding at byte `index` of the line that `step` read, over the word
    // that begins there.
    void add(const line_step& step, std::size_t index, finding_kind kind, std::string text);
    // A finding over `length` bytes from byte `index` of the line that
    // `step` read, with its fixes.
    void add(const line_step& step, std::size_t index, std::size_t length, finding_kind kind, std::string text,
             std::vector<fix> fixes = {});
    // A finding at a place of the source.
    void add_at(source_position at, finding_kind kind, std::string text, std::int64_t varno_line = 0);
    // A finding over a stretch of the source.
    void add_at(source_range range, finding_kind kind, std::string text, std::int64_t varno_line = 0);
    // A finding made whole by its check.
    void add(finding found);

    // In the order of the file.
    std::vector<finding> sorted() const;

private:
    std::vector<finding> found_;
};

// How the column of a finding is counted: as the GNU coding standards do
// (tab stops every 8, one column per character), or one per byte.
enum class column_rule { gnu, bytes };

// "NAME.A:LINE:COLUMN: warning: text [kind]", with varno's own line number
// added where it differs from the physical one.
std::string format_finding(std::string_view source_name, const finding& found,
                           column_rule columns = column_rule::gnu);
