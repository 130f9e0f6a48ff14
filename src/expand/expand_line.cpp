#include "expand/expand_line.h"

#include <cstring>

#include "analysis/classify_line.h"
#include "driver/io/decimal.h"
#include "driver/io/diagnostics.h"
#include "driver/io/line_reader.h"
#include "driver/io/text_sink.h"
#include "expand/block_stack.h"
#include "expand/jump_mnemonics.h"

// A directive line's comment copy and expansion are collected here, already
// in the file's line ends, and reach the output file in one write rather
// than one write per piece.
static char expansion[4096];
static std::size_t expansion_length;
static_assert(sizeof expansion >= 2 * (max_line_length + 2 + max_decimal_length));

static void flush_expansion()
{
    write_bytes(output_file, {expansion, expansion_length});
    expansion_length = 0;
}

// Makes room for `size` more bytes; no piece is longer than a line.
static void reserve(std::size_t size)
{
    if (size > sizeof expansion - expansion_length)
        flush_expansion();
}

// Every piece is a piece of one line or a fixed text, so its only line
// feed, if any, is its last character: that one goes in as CR LF.
static void write(std::string_view text)
{
    bool ends_line = text.ends_with('\n');
    std::size_t body = text.size() - (ends_line ? 1 : 0);
    reserve(body + 2);
    if (body > 0)
        std::memcpy(expansion + expansion_length, text.data(), body);
    expansion_length += body;
    if (ends_line) {
        expansion[expansion_length++] = '\r';
        expansion[expansion_length++] = '\n';
    }
}

// The name is built in place, not copied after conversion.
static void write_label_name(char prefix, std::int64_t number)
{
    reserve(2 + max_decimal_length);
    char* name = expansion + expansion_length;
    name[0] = '_';
    name[1] = prefix;
    expansion_length = static_cast<std::size_t>(write_decimal(name + 2, number) - expansion);
}

// "_f%d:\n" and its like: a label definition, always at column 0.
static void define_label(char prefix, std::int64_t number)
{
    write_label_name(prefix, number);
    write(":\n");
}

// "%s%s\n": the condition instruction under the directive's indentation.
static void write_condition()
{
    write(indent_text.view());
    write(condition_text.view());
    write("\n");
}

// "%s%s\t_f%d\n": a jump to a generated label.
static void write_jump(std::string_view mnemonic, char prefix, std::int64_t number)
{
    write(indent_text.view());
    write(mnemonic);
    write("\t");
    write_label_name(prefix, number);
    write("\n");
}

static void write_condition_if_any()
{
    if (!condition_text.empty())
        write_condition();
}

static void expand_if()
{
    std::int64_t number = push_block(DIR_IF);
    write_condition_if_any();
    if (!condition_code.empty())
        write_jump(inverted_jump(condition_code.view()), 'f', number);
}

// Ends the branch before: jumps to the end of the chain and defines the
// pending false label; the next branch gets a false label of its own.
static void start_next_branch()
{
    block& top = top_block();
    write_jump("jmp", 'e', top.end_label);
    define_label('f', top.false_label);
    top.false_label = new_label_number();
}

static void expand_elseif()
{
    start_next_branch();
    write_condition_if_any();
    if (!condition_code.empty())
        write_jump(inverted_jump(condition_code.view()), 'f', top_block().false_label);
}

static void expand_endif()
{
    define_label('f', top_block().false_label);
    define_label('e', top_block().end_label);
    pop_block();
}

static void expand_loop_open()
{
    std::int64_t number = push_block(DIR_LOOP_OPEN);
    define_label('b', number);
    write_condition_if_any();
    if (!condition_code.empty())
        write_jump(inverted_jump(condition_code.view()), 'f', number);
}

// .BREAK leaves the innermost loop and .CNTNU restarts it: when the
// condition holds, or always when there is no code.
static void expand_loop_exit(char prefix)
{
    std::int64_t number = block_at(innermost_loop()).false_label;
    write_condition_if_any();
    if (condition_code.empty())
        write_jump("jmp", prefix, number);
    else
        write_jump(direct_jump(condition_code.view()), prefix, number);
}

static void expand_loop_close()
{
    std::int64_t number = top_block().false_label;
    write_condition_if_any();
    if (condition_code.empty())
        write_jump("jmp", 'b', number);
    else
        write_jump(inverted_jump(condition_code.view()), 'b', number);
    define_label('f', number);
    pop_block();
}

// The message when the kind does not fit the open blocks, or empty.
static std::string_view precondition_failure(directive_kind kind)
{
    switch (kind) {
    case DIR_ELSEIF: return top_is(DIR_IF) ? "" : ".ELSEIF w/o .IF";
    case DIR_ELSE: return top_is(DIR_IF) ? "" : ".ELSE w/o .IF";
    case DIR_ENDIF: return top_is(DIR_IF) ? "" : ".ENDIF w/o .IF";
    case DIR_BREAK: return innermost_loop() != -1 ? "" : ".BREAK w/ no .LOOP open";
    case DIR_CNTNU: return innermost_loop() != -1 ? "" : ".CNTNU w/ no .LOOP open";
    case DIR_LOOP_CLOSE: return top_is(DIR_LOOP_OPEN) ? "" : ".LEND w/ no .LOOP open";
    default: return "";
    }
}

static void expand_directive(directive_kind kind)
{
    switch (kind) {
    case DIR_IF: expand_if(); break;
    case DIR_ELSEIF: expand_elseif(); break;
    case DIR_ELSE: start_next_branch(); break;
    case DIR_ENDIF: expand_endif(); break;
    case DIR_LOOP_OPEN: expand_loop_open(); break;
    case DIR_BREAK: expand_loop_exit('f'); break;
    case DIR_CNTNU: expand_loop_exit('b'); break;
    case DIR_LOOP_CLOSE: expand_loop_close(); break;
    case DIR_NONE: break;
    }
}

// ";" and the line.  A directive line that lacks its line feed (the last
// line of a file, a piece of a long line) gets one, so the expansion that
// follows starts on a line of its own instead of inside the comment.
static void write_echo(std::string_view line)
{
    write(";");
    write(line);
    if (!line.ends_with('\n'))
        write("\n");
}

void expand_line(std::string_view line)
{
    directive_kind kind = classify_line(line);
    if (kind == DIR_NONE) {
        write_line(output_file, line);
        return;
    }
    write_echo(line);
    std::string_view failure = precondition_failure(kind);
    if (failure.empty())
        expand_directive(kind);
    else
        report_error(failure);
    flush_expansion();
}
