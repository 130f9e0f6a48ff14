// varnolint --lsp: the language server.  Reads the protocol's messages from
// a byte stream, answers each in turn and pushes the checker's findings for
// every open document after each change.  Whatever arrives, a fault is
// answered with the protocol's error and the server goes on; it ends at
// the exit notification or at the end of its input.
#pragma once

#include <string>
#include <string_view>

#include "lsp/framing.h"

// Where the server writes its framed messages.
class message_sink {
public:
    virtual ~message_sink() = default;
    // False once the client can no longer be reached.
    virtual bool send(std::string_view message) = 0;
};

// Keeps what the server writes, for a session run in memory.
class messages_in_memory final : public message_sink {
public:
    bool send(std::string_view message) override
    {
        bytes += message;
        return true;
    }
    std::string bytes;
};

// Serves until the exit notification, the end of the input or an output
// that fails: the exit status, 0 after shutdown and exit, 1 otherwise.
int serve(byte_source& input, message_sink& output, std::string_view version);
