// lsp_bench VARNOLINT SOURCE CHANGES: times the language server as an editor
// uses it.  Starts `VARNOLINT --lsp` on pipes, opens SOURCE, then measures
// how long after a change its diagnostics arrive: for small edits (a line
// put in and taken out again, as typing does) and for changes that send the
// whole text.  Then, in a second server that has only SOURCE open, makes
// CHANGES small edits and reads the server's resident memory every tenth of
// the way, which must stay flat (the first server's whole-text changes
// would leave its heap as large as their peak, which says nothing of
// growth).  Prints one line per figure, as "name value unit", for
// bench/lsp.sh to judge.
// lsp_bench --session SOURCE EDITS: writes to standard output the bytes of a
// session (SOURCE opened, EDITS small edits, shutdown and exit), for a run
// of the server under callgrind, which counts its instructions.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/framing.h"

namespace {

using json = nlohmann::json;
using clock_type = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "lsp_bench: %s\n", why.c_str());
    std::exit(2);
}

class pipe_input final : public byte_source {
public:
    explicit pipe_input(int fd) : fd_(fd) {}
    std::size_t read(char* into, std::size_t room) override
    {
        ssize_t got = ::read(fd_, into, room);
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }

private:
    int fd_;
};

struct server_process {
    pid_t pid = -1;
    int to = -1;   // its standard input
    int from = -1; // its standard output
};

server_process start_server(const char* varnolint)
{
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        fail("no pipe");
    server_process server;
    server.pid = fork();
    if (server.pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        execl(varnolint, varnolint, "--lsp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    server.to = in[1];
    server.from = out[0];
    return server;
}

void send_bytes(const server_process& server, const std::string& bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        ssize_t put = write(server.to, bytes.data() + at, bytes.size() - at);
        if (put <= 0)
            fail("the server stopped reading");
        at += static_cast<std::size_t>(put);
    }
}

void send(const server_process& server, const json& message)
{
    send_bytes(server, framed(message.dump()));
}

// Reads until the diagnostics for `version` come; their count.
std::size_t await_diagnostics(message_reader& reader, std::int64_t version)
{
    for (;;) {
        frame read = reader.next();
        if (read.status != frame_status::message)
            fail("the server's output ended");
        json message = json::parse(read.body);
        if (message.value("method", "") == "textDocument/publishDiagnostics" &&
            message["params"].value("version", -1) == version)
            return message["params"]["diagnostics"].size();
    }
}

// The server's resident memory, from the system's record of the process.
long resident_kib(pid_t pid, const char* field = "VmRSS:")
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field))
            return std::atol(line.c_str() + std::string_view(field).size());
    return -1;
}

const std::string uri = "file:///bench/NAME.A";

json initialize_message()
{
    return {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}};
}

json initialized_message()
{
    return {{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}};
}

json open_message(const std::string& text)
{
    return {{"jsonrpc", "2.0"},
            {"method", "textDocument/didOpen"},
            {"params", {{"textDocument", {{"uri", uri}, {"languageId", "varno"}, {"version", 0}, {"text", text}}}}}};
}

json shutdown_message()
{
    return {{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}};
}

json exit_message()
{
    return {{"jsonrpc", "2.0"}, {"method", "exit"}};
}

// A server with SOURCE open, and the reader of what it writes.
struct session {
    server_process server;
    pipe_input input;
    message_reader reader;

    session(const char* varnolint, const std::string& text)
        : server(start_server(varnolint)), input(server.from), reader(input)
    {
        send(server, initialize_message());
        send(server, initialized_message());
        send(server, open_message(text));
    }

    // shutdown and exit: the status it ends with.
    int stop()
    {
        send(server, shutdown_message());
        send(server, exit_message());
        int status = 0;
        waitpid(server.pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

json position(int line, int character)
{
    return {{"line", line}, {"character", character}};
}

json change(std::int64_t version, json content)
{
    return {{"jsonrpc", "2.0"},
            {"method", "textDocument/didChange"},
            {"params", {{"textDocument", {{"uri", uri}, {"version", version}}}, {"contentChanges", {content}}}}};
}

// An edit as typing makes it: a line put in at `line` (odd versions) or
// taken out again (even ones), so the text is the same after each pair.
json small_edit(std::int64_t version, int line)
{
    if (version % 2 == 1)
        return change(version, {{"range", {{"start", position(line, 0)}, {"end", position(line, 0)}}},
                                {"text", "\tinc ax\n"}});
    return change(version, {{"range", {{"start", position(line, 0)}, {"end", position(line + 1, 0)}}}, {"text", ""}});
}

void write_session(const std::string& text, int lines, long edits)
{
    std::string bytes = framed(initialize_message().dump()) + framed(initialized_message().dump()) +
                        framed(open_message(text).dump());
    for (long version = 1; version <= edits; ++version)
        bytes += framed(small_edit(version, static_cast<int>((version * 104729) % lines)).dump());
    bytes += framed(shutdown_message().dump()) + framed(exit_message().dump());
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

double milliseconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

void report_times(const char* name, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%s_median %.2f ms\n", name, times[times.size() / 2]);
    std::printf("%s_p90 %.2f ms\n", name, times[times.size() * 9 / 10]);
    std::printf("%s_max %.2f ms\n", name, times.back());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        fail("usage: lsp_bench VARNOLINT SOURCE CHANGES, or lsp_bench --session SOURCE EDITS");
    std::ifstream file(argv[2], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    long changes = std::atol(argv[3]);
    if (std::string_view(argv[1]) == "--session") {
        write_session(text, lines, changes);
        return 0;
    }
    signal(SIGPIPE, SIG_IGN);

    auto opened = clock_type::now();
    session timed(argv[1], text);
    std::size_t findings = await_diagnostics(timed.reader, 0);
    std::printf("lines %d lines\nfindings %zu findings\nopen %.2f ms\n", lines, findings, milliseconds_since(opened));

    std::int64_t version = 0;
    std::vector<double> small, whole;
    // Each message is made before the clock starts: the time is the
    // server's, from the first byte of the change sent to its diagnostics.
    for (int i = 0; i < 200; ++i) {
        std::string edit = framed(small_edit(++version, (lines / 2 + i * 7919) % lines).dump());
        auto sent = clock_type::now();
        send_bytes(timed.server, edit);
        await_diagnostics(timed.reader, version);
        small.push_back(milliseconds_since(sent));
    }
    for (int i = 0; i < 20; ++i) {
        std::string whole_text = framed(change(++version, {{"text", text}}).dump());
        auto sent = clock_type::now();
        send_bytes(timed.server, whole_text);
        await_diagnostics(timed.reader, version);
        whole.push_back(milliseconds_since(sent));
    }
    report_times("small_edit", small);
    report_times("whole_text", whole);
    std::printf("peak_rss_with_whole_text_changes %ld KiB\n", resident_kib(timed.server.pid, "VmHWM:"));
    std::printf("exit_status %d status\n", timed.stop());

    // Memory across many changes: read after each tenth of them.
    session edited(argv[1], text);
    await_diagnostics(edited.reader, 0);
    version = 0;
    for (long done = 0; done < changes;) {
        long step = std::max(1L, changes / 10);
        for (long i = 0; i < step && done < changes; ++i, ++done) {
            ++version;
            send(edited.server, small_edit(version, static_cast<int>((done * 104729) % lines)));
            await_diagnostics(edited.reader, version);
        }
        std::printf("rss_after_%ld %ld KiB\n", done, resident_kib(edited.server.pid));
    }
    std::printf("peak_rss_with_small_edits %ld KiB\n", resident_kib(edited.server.pid, "VmHWM:"));
    edited.stop();
    return 0;
}
