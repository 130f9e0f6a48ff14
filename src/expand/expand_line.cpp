#include "expand/expand_line.h"

#include <cstring>

#include "analysis/classify_line.h"
#include "io/decimal.h"
#include "io/diagnostics.h"
#include "io/line_reader.h"
#include "io/text_sink.h"
#include "expand/block_stack.h"
#include "expand/jump_mnemonics.h"

// A directive line's comment copy and expansion go straight into the output
// file's block.  Room for the longest is made once per line, so no piece
// checks for room: at most eight pieces of a line's length (the line, the
// indentation, the condition, a mnemonic), each with a label number and a
// few fixed characters, and the excess of a fixed copy.
static constexpr std::size_t max_expansion = 8 * (max_line_length + 3 + max_decimal_length + 8) + 16;
static_assert(max_expansion <= max_room);
static char* out; // where the next piece goes

// A piece of the line or a fixed text; its only line feed is its last byte.
static void put_line_crlf(std::string_view piece)
{
    out = copy_line_crlf(out, piece);
}

// A piece that holds no line feed (the indentation, the echoed line without
// its line end): copied as it is.
static void put_no_line_feed(std::string_view piece)
{
    copy_piece(out, piece.data(), piece.size());
    out += piece.size();
}

// The same for a piece at the start of a buffer of at least 16 bytes (a
// label number's digits): a piece of up to 16 bytes, as nearly all are,
// goes as one fixed copy of 16.  What it writes past the piece lies in the
// room made for the line and is overwritten or never passed on.
static void put_from_buffer(const char* buffer, std::size_t size)
{
    if (size <= 16)
        std::memcpy(out, buffer, 16);
    else
        std::memcpy(out, buffer, size);
    out += size;
}

// "_f%d" and its like: the name of a generated label.
static void put_label_name(char prefix, const label_number& label)
{
    *out++ = '_';
    *out++ = prefix;
    static_assert(sizeof label.text.digits >= 16);
    put_from_buffer(label.text.digits, label.text.length);
}

// "_f%d:\n" and its like: a label definition, always at column 0.
static void define_label(char prefix, const label_number& label)
{
    put_label_name(prefix, label);
    put_line_crlf(":\n");
}

// "%s%s\n": the condition instruction under the directive's indentation.
static void put_condition()
{
    put_no_line_feed(indent_text.view());
    put_line_crlf(condition_text.view());
    put_line_crlf("\n");
}

// "%s%s\t_f%d\n": a jump to a generated label, `write_mnemonic` its name.
static void put_jump(char* (*write_mnemonic)(char*, std::string_view), char prefix, const label_number& label)
{
    put_no_line_feed(indent_text.view());
    out = write_mnemonic(out, condition_code.view());
    put_line_crlf("\t");
    put_label_name(prefix, label);
    put_line_crlf("\n");
}

// The jump when the condition holds, when it fails, and always.
static void put_jump_if(char prefix, const label_number& label)
{
    put_jump(write_direct_jump, prefix, label);
}

static void put_jump_unless(char prefix, const label_number& label)
{
    put_jump(write_inverted_jump, prefix, label);
}

// The jump always taken, whatever the code.
static char* write_jmp(char* into, std::string_view)
{
    std::memcpy(into, "jmp", 3);
    return into + 3;
}

static void put_jmp(char prefix, const label_number& label)
{
    put_jump(write_jmp, prefix, label);
}

static void put_condition_if_any()
{
    if (!condition_text.empty())
        put_condition();
}

// .IF: push an if-block n; the condition; j<inverted code> _f<n>
static void expand_if()
{
    const label_number& number = push_block(DIR_IF).branch_label;
    put_condition_if_any();
    if (!condition_code.empty())
        put_jump_unless('f', number);
}

// .ELSE: jmp _e<end>; _f<false>:; a new n becomes the if-block's false label
// (the branch before ends, and the next branch gets a false label of its own)
static void expand_else()
{
    block& top = top_block();
    put_jmp('e', top.end_label);
    define_label('f', top.branch_label);
    top.branch_label = new_label_number();
}

// .ELSEIF: what .ELSE writes; the condition; j<inverted code> _f<new n>
static void expand_elseif()
{
    expand_else();
    put_condition_if_any();
    if (!condition_code.empty())
        put_jump_unless('f', top_block().branch_label);
}

// .ENDIF: _f<false>:; _e<end>:; pop the if-block
static void expand_endif()
{
    define_label('f', top_block().branch_label);
    define_label('e', top_block().end_label);
    pop_block();
}

// .WHILE .REPEAT .LOOP: push a loop n; _b<n>:; the condition; j<inverted code> _f<n>
static void expand_loop_open()
{
    const label_number& number = push_block(DIR_LOOP_OPEN).branch_label;
    define_label('b', number);
    put_condition_if_any();
    if (!condition_code.empty())
        put_jump_unless('f', number);
}

// .BREAK .CNTNU: the condition; j<code> _f<loop> (.CNTNU: _b<loop>; jmp without a code)
// (the innermost loop is left, or restarted)
static void expand_loop_exit(char prefix)
{
    const label_number& number = block_at(innermost_loop()).branch_label;
    put_condition_if_any();
    if (condition_code.empty())
        put_jmp(prefix, number);
    else
        put_jump_if(prefix, number);
}

// .UNTIL .WEND .LEND: the condition; j<inverted code> _b<n> (jmp without a code); _f<n>:; pop
static void expand_loop_close()
{
    const label_number& number = top_block().branch_label;
    put_condition_if_any();
    if (condition_code.empty())
        put_jmp('b', number);
    else
        put_jump_unless('b', number);
    define_label('f', number);
    pop_block();
}

// One switch both checks and dispatches: a directive that needs an open
// block looks for it where it is carried out.
static void expand_directive(directive_kind kind)
{
    switch (kind) {
    case DIR_IF: return expand_if();
    case DIR_ELSEIF:
        return top_is(DIR_IF) ? expand_elseif() : report_error(".ELSEIF w/o .IF");
    case DIR_ELSE:
        return top_is(DIR_IF) ? expand_else() : report_error(".ELSE w/o .IF");
    case DIR_ENDIF:
        return top_is(DIR_IF) ? expand_endif() : report_error(".ENDIF w/o .IF");
    case DIR_LOOP_OPEN: return expand_loop_open();
    case DIR_BREAK:
        return innermost_loop() != -1 ? expand_loop_exit('f') : report_error(".BREAK w/ no .LOOP open");
    case DIR_CNTNU:
        return innermost_loop() != -1 ? expand_loop_exit('b') : report_error(".CNTNU w/ no .LOOP open");
    case DIR_LOOP_CLOSE:
        return top_is(DIR_LOOP_OPEN) ? expand_loop_close() : report_error(".LEND w/ no .LOOP open");
    case DIR_NONE: return;
    }
}

// ";" and the line.  A directive line that lacks its line feed (the last
// line of a file, a piece of a long line) gets one, so the expansion that
// follows starts on a line of its own instead of inside the comment.
static void put_echo(std::string_view line)
{
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    put_line_crlf(";");
    put_no_line_feed(line);
    put_line_crlf("\n");
}

// Out of line, so that the path of the plain lines keeps its registers to
// itself; flattened, so that the piece writers within it are not calls.
[[gnu::noinline, gnu::flatten]] static void expand_directive_line(std::string_view line, directive_kind kind)
{
    out = make_room(output_file, max_expansion);
    put_echo(line);
    expand_directive(kind);
    end_text(output_file, out);
}

void expand_line(std::string_view line)
{
    directive_kind kind = classify_line(line);
    if (kind == DIR_NONE)
        write_line_crlf(output_file, line);
    else
        expand_directive_line(line, kind);
}
