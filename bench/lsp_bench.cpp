// lsp_bench VARNOLINT SOURCE CHANGES: times the language server as an editor
// uses it.  Starts `VARNOLINT --lsp` on pipes, opens SOURCE, then measures
// how long after a change its diagnostics arrive: for small edits (a line
// put in and taken out again, as typing does) and for changes that send the
// whole text; then makes CHANGES more small edits and reads the server's
// resident memory every tenth of the way, which must stay flat.  Prints one
// line per figure, as "name value unit", for bench/lsp.sh to judge.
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

void send(const server_process& server, const json& message)
{
    std::string bytes = framed(message.dump());
    for (std::size_t at = 0; at < bytes.size();) {
        ssize_t put = write(server.to, bytes.data() + at, bytes.size() - at);
        if (put <= 0)
            fail("the server stopped reading");
        at += static_cast<std::size_t>(put);
    }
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

json position(int line, int character)
{
    return {{"line", line}, {"character", character}};
}

const std::string uri = "file:///bench/NAME.A";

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
        fail("usage: lsp_bench VARNOLINT SOURCE CHANGES");
    std::ifstream file(argv[2], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    long changes = std::atol(argv[3]);
    signal(SIGPIPE, SIG_IGN);

    server_process server = start_server(argv[1]);
    pipe_input input(server.from);
    message_reader reader(input);
    send(server, {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}});
    send(server, {{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
    auto opened = clock_type::now();
    send(server, {{"jsonrpc", "2.0"},
                  {"method", "textDocument/didOpen"},
                  {"params", {{"textDocument", {{"uri", uri}, {"languageId", "varno"}, {"version", 0}, {"text", text}}}}}});
    std::size_t findings = await_diagnostics(reader, 0);
    std::printf("lines %d lines\nfindings %zu findings\nopen %.2f ms\n", lines, findings, milliseconds_since(opened));

    std::int64_t version = 0;
    std::vector<double> small, whole;
    for (int i = 0; i < 200; ++i) {
        auto sent = clock_type::now();
        ++version;
        send(server, small_edit(version, (lines / 2 + i * 7919) % lines));
        await_diagnostics(reader, version);
        small.push_back(milliseconds_since(sent));
    }
    for (int i = 0; i < 20; ++i) {
        auto sent = clock_type::now();
        send(server, change(++version, {{"text", text}}));
        await_diagnostics(reader, version);
        whole.push_back(milliseconds_since(sent));
    }
    report_times("small_edit", small);
    report_times("whole_text", whole);

    // Memory across many changes: read after each tenth of them.
    for (long done = 0; done < changes;) {
        long step = std::max(1L, changes / 10);
        for (long i = 0; i < step && done < changes; ++i, ++done) {
            ++version;
            send(server, small_edit(version, static_cast<int>((done * 104729) % lines)));
            await_diagnostics(reader, version);
        }
        std::printf("rss_after_%ld %ld KiB\n", done, resident_kib(server.pid));
    }
    std::printf("peak_rss %ld KiB\n", resident_kib(server.pid, "VmHWM:"));

    send(server, {{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}});
    send(server, {{"jsonrpc", "2.0"}, {"method", "exit"}});
    int status = 0;
    waitpid(server.pid, &status, 0);
    std::printf("exit_status %d status\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
