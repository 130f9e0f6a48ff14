#include "expand/expand_line.h"

#include <cstring>

#include "io/decimal.h"
#include "io/line_reader.h"
#include "expand/jump_mnemonics.h"

// A directive line's comment copy and expansion go straight into the output
// file's block.  Room for the longest is made once per line, so no piece
// checks for room: at most eight pieces of a line's length (the line, the
// indentation, the condition, a mnemonic), each with a label number and a
// few fixed characters, and the excess of a fixed copy.
static constexpr std::size_t max_expansion = 8 * (max_line_length + 3 + max_decimal_length + 8) + 16;
static_assert(max_expansion <= max_room);

namespace {

// Rare, and kept out of the flattened expansion so that its text building
// does not crowd the common road.
[[gnu::noinline, gnu::cold]] void report_mismatch(diagnostics& report, const directive_row& row)
{
    report_error(report, row.mismatch);
}

// The jump always taken, whatever the code.
char* write_jmp(char* into, std::string_view)
{
    std::memcpy(into, "jmp", 3);
    return into + 3;
}

// The expansion of one directive line, written piece by piece at `out`.
class expansion {
public:
    expansion(expansion_state& state, const directive_line& directive, char* out)
        : blocks_(state.blocks), report_(state.report), directive_(directive), out_(out)
    {
    }

    char* end() const { return out_; }

    // ";" and the line.  A directive line that lacks its line feed (the last
    // line of a file, a piece of a long line) gets one, so the expansion that
    // follows starts on a line of its own instead of inside the comment.
    void put_echo(std::string_view line)
    {
        if (line.ends_with('\n'))
            line.remove_suffix(1);
        put_line_crlf(";");
        put_no_line_feed(line);
        put_line_crlf("\n");
    }

    // A directive that does not fit the open blocks is reported with its
    // row's message; any other is carried out by the routine of its kind.
    // No default: a kind the switch forgets fails the build.
    void expand_directive()
    {
        if (!fits(directive_.row->needs))
            return report_mismatch(report_, *directive_.row);
        switch (directive_.kind) {
        case DIR_IF: return expand_if();
        case DIR_ELSEIF: return expand_elseif();
        case DIR_ELSE: return expand_else();
        case DIR_ENDIF: return expand_endif();
        case DIR_LOOP_OPEN: return expand_loop_open();
        case DIR_BREAK: return expand_loop_exit('f');
        case DIR_CNTNU: return expand_loop_exit('b');
        case DIR_LOOP_CLOSE: return expand_loop_close();
        case DIR_NONE: return;
        }
    }

private:
    block_stack& blocks_;
    diagnostics& report_;
    const directive_line& directive_;
    char* out_; // where the next piece goes

    bool fits(needs_open needs) const
    {
        switch (needs) {
        case needs_open::nothing: return true;
        case needs_open::if_block_on_top: return blocks_.top_is(DIR_IF);
        case needs_open::loop_on_top: return blocks_.top_is(DIR_LOOP_OPEN);
        case needs_open::any_loop: return blocks_.innermost_loop() != -1;
        }
        return false;
    }

    // A piece of the line or a fixed text; its only line feed is its last byte.
    void put_line_crlf(std::string_view piece) { out_ = copy_line_crlf(out_, piece); }

    // A piece that holds no line feed (the indentation, the echoed line
    // without its line end): copied as it is.
    void put_no_line_feed(std::string_view piece)
    {
        copy_piece(out_, piece.data(), piece.size());
        out_ += piece.size();
    }

    // The same for a piece at the start of a buffer of at least 16 bytes (a
    // label number's digits): a piece of up to 16 bytes, as nearly all are,
    // goes as one fixed copy of 16.  What it writes past the piece lies in
    // the room made for the line and is overwritten or never passed on.
    void put_from_buffer(const char* buffer, std::size_t size)
    {
        if (size <= 16)
            std::memcpy(out_, buffer, 16);
        else
            std::memcpy(out_, buffer, size);
        out_ += size;
    }

    // "_f%d" and its like: the name of a generated label.
    void put_label_name(char prefix, const label_number& label)
    {
        *out_++ = '_';
        *out_++ = prefix;
        static_assert(sizeof label.text.digits >= 16);
        put_from_buffer(label.text.digits, label.text.length);
    }

    // "_f%d:\n" and its like: a label definition, always at column 0.
    void define_label(char prefix, const label_number& label)
    {
        put_label_name(prefix, label);
        put_line_crlf(":\n");
    }

    // "%s%s\n": the condition instruction under the directive's indentation.
    void put_condition()
    {
        put_no_line_feed(directive_.indent);
        put_line_crlf(directive_.condition);
        put_line_crlf("\n");
    }

    void put_condition_if_any()
    {
        if (!directive_.condition.empty())
            put_condition();
    }

    // "%s%s\t_f%d\n": a jump to a generated label, `write_mnemonic` its name.
    void put_jump(char* (*write_mnemonic)(char*, std::string_view), char prefix, const label_number& label)
    {
        put_no_line_feed(directive_.indent);
        out_ = write_mnemonic(out_, directive_.code);
        put_line_crlf("\t");
        put_label_name(prefix, label);
        put_line_crlf("\n");
    }

    // The jump when the condition holds, when it fails, and always.
    void put_jump_if(char prefix, const label_number& label) { put_jump(write_direct_jump, prefix, label); }
    void put_jump_unless(char prefix, const label_number& label) { put_jump(write_inverted_jump, prefix, label); }
    void put_jmp(char prefix, const label_number& label) { put_jump(write_jmp, prefix, label); }

    // .IF: push an if-block n; the condition; j<inverted code> _f<n>
    void expand_if()
    {
        const label_number& number = blocks_.push(DIR_IF).branch_label;
        put_condition_if_any();
        if (!directive_.code.empty())
            put_jump_unless('f', number);
    }

    // .ELSE: jmp _e<end>; _f<branch>:; a new n becomes the if-block's branch
    // label (the branch before ends, and the next gets a label of its own)
    void expand_else()
    {
        block& top = blocks_.top();
        put_jmp('e', top.end_label);
        define_label('f', top.branch_label);
        top.branch_label = blocks_.new_label_number();
    }

    // .ELSEIF: what .ELSE writes; the condition; j<inverted code> _f<new n>
    void expand_elseif()
    {
        expand_else();
        put_condition_if_any();
        if (!directive_.code.empty())
            put_jump_unless('f', blocks_.top().branch_label);
    }

    // .ENDIF: _f<branch>:; _e<end>:; pop the if-block
    void expand_endif()
    {
        define_label('f', blocks_.top().branch_label);
        define_label('e', blocks_.top().end_label);
        blocks_.pop();
    }

    // .WHILE .REPEAT .LOOP: push a loop n; _b<n>:; the condition;
    // j<inverted code> _f<n>
    void expand_loop_open()
    {
        const label_number& number = blocks_.push(DIR_LOOP_OPEN).branch_label;
        define_label('b', number);
        put_condition_if_any();
        if (!directive_.code.empty())
            put_jump_unless('f', number);
    }

    // .BREAK .CNTNU: the condition; j<code> _f<loop> (.CNTNU: _b<loop>; jmp
    // without a code): the innermost loop is left, or restarted
    void expand_loop_exit(char prefix)
    {
        const label_number& number = blocks_.at(blocks_.innermost_loop()).branch_label;
        put_condition_if_any();
        if (directive_.code.empty())
            put_jmp(prefix, number);
        else
            put_jump_if(prefix, number);
    }

    // .UNTIL .WEND .LEND: the condition; j<inverted code> _b<n> (jmp without
    // a code); _f<n>:; pop
    void expand_loop_close()
    {
        const label_number& number = blocks_.top().branch_label;
        put_condition_if_any();
        if (directive_.code.empty())
            put_jmp('b', number);
        else
            put_jump_unless('b', number);
        define_label('f', number);
        blocks_.pop();
    }
};

// Out of line, so that the path of the plain lines keeps its registers to
// itself; flattened, so that the piece writers within it are not calls.
[[gnu::noinline, gnu::flatten]] void expand_directive_line(expansion_state& state, std::string_view line,
                                                           const directive_line& directive)
{
    expansion expanding(state, directive, make_room(state.output, max_expansion));
    expanding.put_echo(line);
    expanding.expand_directive();
    end_text(state.output, expanding.end());
}

} // namespace

void expand_line(expansion_state& state, std::string_view line, directive_line& directive)
{
    directive = classify_line(line);
    if (directive.kind == DIR_NONE)
        write_line_crlf(state.output, line);
    else
        expand_directive_line(state, line, directive);
}
