// varnolint NAME: reports the places in NAME.A where the program varno
// writes differs from what the source plainly says, or cannot assemble.
// varnolint --map NAME: passes an assembler's messages about NAME.ASM
// through, with each line reference turned into one to NAME.A.
// varnolint --fix NAME / --diff NAME: makes the sound fixes in NAME.A, or
// shows them as a unified diff.
// The source is read as the run goes, never held whole, except by --fix
// and --diff, which need it whole to rewrite it.
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/file_names.h"
#include "io/os_arguments.h"
#include "io/os_layer.h"
#include "io/os_signals.h"
#include "io/os_temporary_file.h"
#include "lint/fix_passes.h"
#include "lint/lint.h"
#include "lint/map_messages.h"
#include "lint/message_text.h"
#include "lint/replace_source.h"
#include "lint/report_format.h"
#include "lint/unified_diff.h"

namespace {

constexpr int found_nothing = 0;
constexpr int found_something = 1;
constexpr int cannot_run = 2;

constexpr std::string_view usage =
    "usage: varnolint NAME\n"
    "       varnolint --map NAME < assembler-messages\n"
    "       varnolint --fix NAME\n"
    "       varnolint --diff NAME\n"
    "       varnolint --version\n"
    "checks NAME.A for the traps of varno's directives; with --map, turns the\n"
    "assembler's references to lines of NAME.ASM into lines of NAME.A\n"
    "  --format=FORM   gcc (lines as compilers write them, the default), json or\n"
    "                  sarif (SARIF 2.1.0, for code-scanning services)\n"
    "  --byte-columns  count the columns of findings in bytes, not as the GNU\n"
    "                  rule does (tab stops every 8, one column per character)\n"
    "  --fix           make the fixes that are sure in NAME.A, then report what\n"
    "                  is left\n"
    "  --diff          print those fixes as a unified diff; change nothing\n";

void write_out(int fd, std::string_view text)
{
    os_write_all(fd, text.data(), text.size());
}

[[noreturn]] void fail(std::string_view message)
{
    write_out(2, "varnolint: " + std::string(message) + "\n");
    os_end_process(cannot_run);
}

enum class task { check, map, fix, diff };

struct options {
    task chosen = task::check;
    report_format format = report_format::gcc;
    column_rule columns = column_rule::gnu;
    std::size_t first_word = 0; // of the arguments, where the base name begins
};

// Options come before the name; "--" ends them.
options read_options(const std::vector<std::string>& arguments)
{
    options chosen;
    std::size_t& at = chosen.first_word;
    for (; at < arguments.size() && arguments[at].starts_with("-"); ++at) {
        const std::string& option = arguments[at];
        if (option == "--help" || option == "-h") {
            write_out(1, usage);
            os_end_process(found_nothing);
        }
        if (option == "--version") {
            write_out(1, "varnolint " VARNO_VERSION "\n");
            os_end_process(found_nothing);
        }
        if (option == "--") {
            ++at;
            break;
        }
        if (option == "--map")
            chosen.chosen = task::map;
        else if (option == "--fix")
            chosen.chosen = task::fix;
        else if (option == "--diff")
            chosen.chosen = task::diff;
        else if (option.starts_with("--format=")) {
            std::optional<report_format> format = format_named(std::string_view(option).substr(9));
            if (!format)
                fail("unknown format " + option.substr(9) + "; the formats are gcc, json and sarif");
            chosen.format = *format;
        } else if (option == "--byte-columns")
            chosen.columns = column_rule::bytes;
        else
            fail("unknown option " + option + "\n" + std::string(usage));
    }
    return chosen;
}

// Every finding, in the format chosen, a finding at a time; the one place
// findings go out.
int report(const std::vector<finding>& findings, const file_names& names, const options& chosen)
{
    report_writer writer(chosen.format, names.source, chosen.columns, VARNO_VERSION);
    std::string text = writer.begin();
    for (const finding& each : findings)
        text += writer.one(each);
    write_out(1, text + writer.end());
    return findings.empty() ? found_nothing : found_something;
}

int check(int fd, const file_names& names, const options& chosen)
{
    source_input input(fd);
    std::vector<finding> findings = lint_findings(input);
    if (input.failed())
        fail("Can't read " + names.source);
    return report(findings, names, chosen);
}

std::string read_whole(int fd, const file_names& names)
{
    std::string text;
    char block[1 << 16];
    long got = 0;
    while ((got = os_read(fd, block, sizeof block)) > 0)
        text.append(block, static_cast<std::size_t>(got));
    if (got < 0)
        fail("Can't read " + names.source);
    os_close(fd);
    return text;
}

// The diff, on standard output; status 1 when there is one.
int show_fixes(int fd, const file_names& names)
{
    std::string source = read_whole(fd, names);
    fixed_source fixed = fix_source(source);
    std::string diff = unified_diff(source, fixed.text, fixed.spread, names.source);
    write_out(1, diff);
    return diff.empty() ? found_nothing : found_something;
}

// NAME.A replaced by its fixed form, when there is anything to fix; then
// what is left is reported as a check would.
int make_fixes(int fd, const file_names& names, const options& chosen)
{
    std::string source = read_whole(fd, names);
    fixed_source fixed = fix_source(source);
    if (fixed.text != source) {
        os_ignore_broken_pipes();
        os_clean_up_before_ending_signals(os_remove_temporary);
        replace_result result = replace_source(names.source, fixed.text);
        if (result == replace_result::cannot_open)
            fail("Can't open " + names.source + " for writing; it is left as it was");
        if (result == replace_result::cannot_write)
            fail("Can't write " + names.source + "; it is left as it was");
        write_out(2, "varnolint: " + names.source + ": " + number_text(static_cast<std::int64_t>(fixed.fixes_made)) +
                         (fixed.fixes_made == 1 ? " fix" : " fixes") + " made\n");
    }
    return report(lint_findings(fixed.text), names, chosen);
}

std::string read_messages()
{
    std::string messages;
    char block[1 << 16];
    for (long got; (got = os_read(0, block, sizeof block)) > 0;)
        messages.append(block, static_cast<std::size_t>(got));
    return messages;
}

// Every line goes out, mapped where the map holds its reference.
void pass_on(std::string_view messages, const file_names& names, const line_map* map)
{
    std::string out;
    while (!messages.empty()) {
        std::size_t end = messages.find('\n');
        std::size_t length = end == std::string_view::npos ? messages.size() : end + 1;
        std::string_view line = messages.substr(0, length);
        out += map ? map_message_line(line, names.output, names.source, *map) : std::string(line);
        messages.remove_prefix(length);
    }
    write_out(1, out);
}

// The messages are read first: the map then keeps only the lines they
// name.  Without the source they still go out, unmapped.
int map_messages(int fd, const file_names& names)
{
    std::string messages = read_messages();
    if (fd < 0) {
        pass_on(messages, names, nullptr);
        fail("Can't open " + names.source + ", so the messages are passed on unmapped");
    }
    source_input input(fd);
    line_map map = map_lines(input, referenced_lines(messages, names.output));
    if (input.failed()) {
        pass_on(messages, names, nullptr);
        fail("Can't read " + names.source + ", so the messages are passed on unmapped");
    }
    pass_on(messages, names, &map);
    return found_nothing;
}

} // namespace

int main(int argc, char** argv)
{
    os_secure_standard_streams();
    std::vector<std::string> arguments = os_arguments(argc, argv);
    options chosen = read_options(arguments);
    // The base name as varno takes it: the first word of what follows.
    std::vector<std::string> rest(arguments.begin() + static_cast<std::ptrdiff_t>(chosen.first_word), arguments.end());
    std::string command_text = command_line_text(rest);
    std::string_view base_name = first_word(command_text);
    if (base_name.empty()) {
        write_out(2, usage);
        os_end_process(cannot_run);
    }
    file_names names = form_file_names(base_name);
    int fd = os_open_source(names.source);
    if (chosen.chosen == task::map)
        os_end_process(map_messages(fd, names));
    if (fd < 0)
        fail("Can't open " + names.source);
    if (chosen.chosen == task::fix)
        os_end_process(make_fixes(fd, names, chosen));
    if (chosen.chosen == task::diff)
        os_end_process(show_fixes(fd, names));
    os_end_process(check(fd, names, chosen));
}
