// varnolint NAME: reports the places in NAME.A where the program varno
// writes differs from what the source plainly says, or cannot assemble.
// varnolint --map NAME: passes an assembler's messages about NAME.ASM
// through, with each line reference turned into one to NAME.A.
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/file_names.h"
#include "io/os_layer.h"
#include "lint/lint.h"
#include "lint/map_messages.h"

namespace {

constexpr int found_nothing = 0;
constexpr int found_something = 1;
constexpr int cannot_run = 2;

constexpr std::string_view usage = "usage: varnolint NAME\n"
                                   "       varnolint --map NAME < assembler-messages\n"
                                   "checks NAME.A for the traps of varno's directives; with --map, turns the\n"
                                   "assembler's references to lines of NAME.ASM into lines of NAME.A\n";

void write_out(int fd, std::string_view text)
{
    os_write_all(fd, text.data(), text.size());
}

[[noreturn]] void fail(std::string_view message)
{
    write_out(2, "varnolint: " + std::string(message) + "\n");
    os_end_process(cannot_run);
}

// The whole file, or nothing when it cannot be opened or read.
bool read_whole(const std::string& name, std::string& bytes)
{
    int fd = os_open_source(name);
    if (fd < 0)
        return false;
    char block[1 << 16];
    for (;;) {
        long got = os_read(fd, block, sizeof block);
        if (got < 0) {
            os_close(fd);
            return false;
        }
        if (got == 0)
            break;
        bytes.append(block, static_cast<std::size_t>(got));
    }
    os_close(fd);
    return true;
}

source_text read_source(const file_names& names)
{
    std::string bytes;
    if (!read_whole(names.source, bytes))
        fail("Can't open " + names.source);
    return source_text(std::move(bytes));
}

int check(const source_text& source, const file_names& names)
{
    std::string report = lint_report(source, names.source);
    write_out(1, report);
    return report.empty() ? found_nothing : found_something;
}

int map_messages(const source_text& source, const file_names& names)
{
    line_map map = map_lines(source);
    std::string pending;
    char block[1 << 16];
    auto pass_on = [&](std::string_view line) {
        write_out(1, map_message_line(line, names.output, names.source, map));
    };
    for (;;) {
        long got = os_read(0, block, sizeof block);
        if (got <= 0)
            break;
        pending.append(block, static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
            pass_on(std::string_view(pending).substr(start, end + 1 - start));
            start = end + 1;
        }
        pending.erase(0, start);
    }
    pass_on(pending);
    return found_nothing;
}

} // namespace

int main(int argc, char** argv)
{
    os_secure_standard_streams();
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    bool map = false;
    std::size_t first = 0;
    if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h")) {
        write_out(1, usage);
        os_end_process(found_nothing);
    }
    if (!arguments.empty() && arguments[0] == "--map") {
        map = true;
        first = 1;
    }
    if (first < arguments.size() && arguments[first] == "--")
        ++first;
    else if (first < arguments.size() && arguments[first].starts_with("--")) {
        write_out(2, "varnolint: unknown option " + arguments[first] + "\n" + std::string(usage));
        os_end_process(cannot_run);
    }
    // The base name as varno takes it: the first word of what follows.
    std::vector<char*> rest {argv[0]};
    for (std::size_t i = first; i < arguments.size(); ++i)
        rest.push_back(argv[i + 1]);
    std::string command_text = command_line_text(static_cast<int>(rest.size()), rest.data());
    std::string_view base_name = first_word(command_text);
    if (base_name.empty()) {
        write_out(2, usage);
        os_end_process(cannot_run);
    }
    file_names names = form_file_names(base_name);
    source_text source = read_source(names);
    os_end_process(map ? map_messages(source, names) : check(source, names));
}
