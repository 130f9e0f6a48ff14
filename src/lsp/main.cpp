// varnolint's entry point: `varnolint --lsp` is the language server on
// standard input and output; every other command line is the checker's
// command (lint/main.cpp).
#include <string>
#include <vector>

#include "io/os_arguments.h"
#include "io/os_layer.h"
#include "io/os_signals.h"
#include "lint/command.h"
#include "lsp/server.h"

namespace {

class standard_input final : public byte_source {
public:
    std::size_t read(char* into, std::size_t room) override
    {
        long got = os_read(0, into, room);
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
};

class standard_output final : public message_sink {
public:
    bool send(std::string_view message) override { return os_write_all(1, message.data(), message.size()); }
};

// The words a client's launcher may add after --lsp: the transport it
// chose, which is standard input and output, and its process id.
bool is_launcher_word(const std::string& word)
{
    return word == "--stdio" || word.starts_with("--clientProcessId");
}

bool asks_for_server(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments.front() != "--lsp")
        return false;
    for (std::size_t i = 1; i < arguments.size(); ++i)
        if (!is_launcher_word(arguments[i]))
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (!asks_for_server(os_arguments(argc, argv)))
        return varnolint_command(argc, argv);
    os_secure_standard_streams();
    // A client that goes away ends the server through a failed write.
    os_ignore_broken_pipes();
    standard_input input;
    standard_output output;
    os_end_process(serve(input, output, VARNO_VERSION));
}
