// Feeds the fuzzer's bytes to the language server: as the whole stream it
// reads (the message reader, then the JSON of every message it frames), or,
// when the first byte is odd, as one message's body inside a session that
// has a document open (the JSON, the requests and the document's changes).
// Aborts when the server writes anything that is not a well-framed message
// of valid JSON, or serves a stream past its end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lsp/framing.h"
#include "lsp/server.h"

namespace {

[[noreturn]] void fail(const std::string& violation)
{
    std::fprintf(stderr, "property violated: %s\n", violation.c_str());
    std::abort();
}

// A session up to the point where a message of the fuzzer's follows: the
// server initialized in UTF-8 and a document with a block and slips open.
const std::string session_start =
    framed(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{"general":)"
           R"({"positionEncodings":["utf-8"]},"textDocument":{"hover":{"contentFormat":["markdown"]}}}}})") +
    framed(R"({"jsonrpc":"2.0","method":"initialized","params":{}})") +
    framed(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///a.A",)"
           R"("languageId":"varno","version":1,"text":"top:\t.WHILE <cmp cx,0>,NE\n\t.IF ax == 1\n\t.BREAK\n)"
           R"(\t.else\n\t.ENDIF\n\t.WEND\n"}}})");

// Every message the server wrote must be framed and hold JSON.
void check_output(const std::string& written)
{
    bytes_in_memory source(written);
    message_reader reader(source);
    for (frame read = reader.next(); read.status != frame_status::end; read = reader.next()) {
        if (read.status != frame_status::message)
            fail("the server wrote a message that is not framed");
        if (nlohmann::json::parse(read.body, nullptr, false).is_discarded())
            fail("the server wrote a message that is no JSON: " + read.body.substr(0, 200));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string input;
    if (!bytes.empty() && (bytes.front() & 1))
        input = session_start + framed(bytes.substr(1));
    else
        input.assign(bytes.substr(bytes.empty() ? 0 : 1));
    bytes_in_memory source(input);
    messages_in_memory output;
    int status = serve(source, output, "fuzz");
    if (status != 0 && status != 1)
        fail("the exit status " + std::to_string(status));
    check_output(output.bytes);
    return 0;
}
