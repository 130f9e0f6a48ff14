// The server fed a whole session's bytes at once and its answers read back:
// the lifecycle, and input of every kind that is wrong, each answered with
// the protocol's error while the server goes on.  In the sanitizer build
// these also show that no input makes it read or write out of bounds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "lsp/framing.h"
#include "lsp/server.h"

namespace {

using json = nlohmann::json;

// What one call of serve wrote, parsed, and what it returned; the status stays -1 until serve has
// come back.
struct session_end {
    std::vector<json> messages;
    int status = -1;
};

// Runs the server to the end of the input in a single call and only then reads its output, so an
// answer cannot influence what is sent next. The output goes through the same message_reader as
// real input, which checks its framing as well.
session_end serve_bytes(const std::string& input)
{
    bytes_in_memory source(input);
    messages_in_memory sink;
    session_end end;
    end.status = serve(source, sink, "test");
    bytes_in_memory written(sink.bytes);
    message_reader reader(written);
    // The first frame that is not a whole message ends the loop, so badly framed output shows up
    // as missing answers in the comparison.
    for (frame read = reader.next(); read.status == frame_status::message; read = reader.next())
        end.messages.push_back(json::parse(read.body));
    return end;
}

// json::dump throws on invalid UTF-8, so the cases that need broken text or broken JSON write
// their bodies by hand and call framed directly.
std::string message(const json& body)
{
    return framed(body.dump());
}

std::string request(int id, const std::string& method, json params = json::object())
{
    // nlohmann::json turns a braced list into an object when each element is a pair that starts
    // with a string, and into an array otherwise. The helpers here rely on that for their nested
    // braces.
    return message({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
}

// Leaving out the id is what makes this a notification: the server may not answer it, so its
// faults have to show in some other way.
std::string notification(const std::string& method, json params = json::object())
{
    return message({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

// The parameter is json and not a string so that a case can pass a uri of the wrong type, such as
// 5.
json document_named(const json& uri)
{
    return {{"uri", uri}};
}

// Taking json lets a case send -1 or a number beyond the signed 64-bit range, which an int
// parameter could not carry.
json position(const json& line, const json& character)
{
    return {{"line", line}, {"character", character}};
}

// The params of a request at a place of file:///a.A.
json at_place(const json& line, const json& character)
{
    return {{"textDocument", document_named("file:///a.A")}, {"position", position(line, character)}};
}

// The ids 1, 99 and 50 of these three are kept apart from those the cases use, so each answer can
// be told by its id. In a case that ends with stop, the answer "99:0" proves that the server was
// still working after the fault.
const std::string start = request(1, "initialize", {{"capabilities", json::object()}}) + notification("initialized");
const std::string stop = request(99, "shutdown") + notification("exit");
// A shutdown without the exit, for cases that send more requests between the two.
const std::string ping = request(50, "shutdown");

// Opens the same uri that at_place names, so that a request built there finds this text. The
// server answers with a publishDiagnostics notification once it is initialized, and the expected
// lists have to count it.
std::string open(const std::string& text)
{
    return notification("textDocument/didOpen",
                        {{"textDocument", {{"uri", "file:///a.A"}, {"languageId", "varno"}, {"version", 1},
                                           {"text", text}}}});
}

// Each answer as "id:code", 0 for a result; a notification as its method.
std::vector<std::string> answers(const session_end& end)
{
    std::vector<std::string> shown;
    for (const json& m : end.messages) {
        // Notifications carry no id, and operator[] on a const json must not be given a missing
        // key, so they are handled before the id is read. The test for "error" below guards its
        // code in the same way.
        if (m.contains("method")) {
            shown.push_back(m["method"].get<std::string>());
            continue;
        }
        std::string id = m["id"].is_null() ? "null" : m["id"].dump();
        shown.push_back(id + ":" + (m.contains("error") ? m["error"]["code"].dump() : "0"));
    }
    return shown;
}

struct session_case {
    const char* what;
    std::string input;
    std::vector<std::string> answers;
    int status;
};

TEST(Server, EveryFaultGetsTheProtocolsErrorAndTheServerGoesOn)
{
    // Apart from its depth this is a proper request with id 7. The answer expected below has a
    // null id, because the text is refused as JSON before any id is taken from it.
    std::string deep = "{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"x\",\"params\":" + std::string(100000, '[') +
                       std::string(100000, ']') + "}";
    // The codes are those of JSON-RPC and the language server protocol: -32700 for what cannot be
    // parsed, -32600 for an invalid request, -32601 for an unknown method, -32602 for wrong params
    // and -32002 before initialize. A usable id is returned even with an error, so {"id":2} gives
    // "2:-32600", while an id of [1] gives null. Faulty document notifications lead to
    // window/logMessage instead. The status is 0 only if exit comes after shutdown; exit alone, or
    // input that just ends, gives 1.
    const std::vector<session_case> cases = {
        {"a whole session", start + stop, {"1:0", "99:0"}, 0},
        {"exit without shutdown", start + notification("exit"), {"1:0"}, 1},
        {"the input ends without exit", start, {"1:0"}, 1},
        {"a request before initialize, a notification ignored", request(3, "shutdown") + open("x") + start + stop,
         {"3:-32002", "1:0", "99:0"}, 0},
        {"unknown request, unknown notification, $/cancelRequest, a response",
         start + request(4, "no/such") + notification("no/such") + notification("$/cancelRequest", {{"id", 4}}) +
             message({{"jsonrpc", "2.0"}, {"id", 8}, {"result", nullptr}}) + stop,
         {"1:0", "4:-32601", "99:0"}, 0},
        {"requests after shutdown", start + ping + request(5, "textDocument/hover") + request(6, "initialize") +
                                        notification("exit"),
         {"1:0", "50:0", "5:-32600", "6:-32600"}, 0},
        {"a header without Content-Length", start + "Content-Type: x\r\n\r\n" + stop, {"1:0", "null:-32700", "99:0"}, 0},
        {"JSON nested 100,000 deep", start + framed(deep) + stop, {"1:0", "null:-32700", "99:0"}, 0},
        {"invalid UTF-8 in a document", start + framed("{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didOpen\","
                                                       "\"params\":{\"textDocument\":{\"uri\":\"u\",\"text\":\"\xc3(\"}}}") +
                                            stop,
         {"1:0", "null:-32700", "99:0"}, 0},
        {"a lone surrogate escaped in a document",
         start + framed("{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didOpen\","
                        "\"params\":{\"textDocument\":{\"uri\":\"u\",\"text\":\"\\ud800\"}}}") + stop,
         {"1:0", "null:-32700", "99:0"}, 0},
        {"messages that are no request", start + framed("[]") + framed("3") + framed("{\"id\":2}") +
                                             framed("{\"jsonrpc\":\"2.0\",\"id\":[1],\"method\":\"m\"}") +
                                             framed("{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":7}") +
                                             framed("{\"jsonrpc\":\"2.0\",\"id\":10,\"method\":\"m\",\"params\":5}") + stop,
         {"1:0", "null:-32600", "null:-32600", "2:-32600", "null:-32600", "9:-32600", "10:-32600", "99:0"}, 0},
        {"requests whose params are wrong",
         start + open("\t.IF\n") + request(11, "textDocument/hover") +
             request(12, "textDocument/hover", at_place(-1, 0)) +
             request(13, "textDocument/definition", {{"textDocument", document_named(5)}, {"position", position(0, 0)}}) +
             request(14, "textDocument/codeAction", {{"textDocument", document_named("file:///a.A")}}) + stop,
         {"1:0", "textDocument/publishDiagnostics", "11:-32602", "12:-32602", "13:-32602", "14:-32602", "99:0"}, 0},
        {"changes to a document that is not open, or that cannot be read",
         start +
             notification("textDocument/didChange",
                          {{"textDocument", document_named("file:///b.A")}, {"contentChanges", json::array()}}) +
             open("x") +
             notification("textDocument/didChange", {{"textDocument", document_named("file:///a.A")},
                                                     {"contentChanges", json::array({{{"text", 5}}})}}) +
             notification("textDocument/didClose", {{"textDocument", document_named("file:///b.A")}}) + stop,
         {"1:0", "window/logMessage", "textDocument/publishDiagnostics", "window/logMessage", "window/logMessage", "99:0"}, 0},
        {"positions past the end",
         start + open("\t.IF <cmp ax,1>,E\n\t.ENDIF\n") +
             request(15, "textDocument/hover", at_place(1u << 31, 18446744073709551615u)) +
             request(16, "textDocument/codeAction",
                     {{"textDocument", document_named("file:///a.A")},
                      {"range", {{"start", position(900, 0)}, {"end", position(0, 99)}}}}) +
             stop,
         {"1:0", "textDocument/publishDiagnostics", "15:0", "16:0", "99:0"}, 0},
        {"a length past the end of the input", start + "Content-Length: 100\r\n\r\n{}", {"1:0", "null:-32700"}, 1},
    };
    for (const session_case& c : cases) {
        // Each case gets its own call of serve, so it has to bring its own initialize and, where
        // wanted, its own stop.
        session_end end = serve_bytes(c.input);
        EXPECT_EQ(answers(end), c.answers) << c.what;
        EXPECT_EQ(end.status, c.status) << c.what;
    }
}

// The codes of the diagnostics last published.
std::vector<std::string> last_codes(const session_end& end)
{
    std::vector<std::string> codes;
    // An answer has no method, so value gives the empty string for it and it is passed over.
    for (const json& m : end.messages)
        if (m.value("method", "") == "textDocument/publishDiagnostics") {
            // Each publication replaces the one before, so only the last one counts. An empty
            // result can mean that the last one had no diagnostics or that there was none at all.
            codes.clear();
            for (const json& diagnostic : m["params"]["diagnostics"])
                codes.push_back(diagnostic["code"].get<std::string>());
        }
    return codes;
}

TEST(Server, ChangesOfOneNotificationApplyInOrder)
{
    // A null range counts as no range, so this change replaces the whole text.
    json whole = {{"range", nullptr}, {"text", "\t.IF <cmp ax,1>, E\n\t.ENDIF\n"}};
    // Characters 16 to 17 are the blank between the comma and the E: the tab is 0, .IF is 1 to 3,
    // the operand in angle brackets 5 to 14 and the comma 15. The range only fits the text that
    // the change before it puts in; the opened document is a single x.
    json blank = {{"range", {{"start", position(0, 16)}, {"end", position(0, 17)}}}, {"text", ""}};
    auto changed = [&](json changes) {
        return serve_bytes(start + open("x") +
                           notification("textDocument/didChange", {{"textDocument", document_named("file:///a.A")},
                                                                   {"contentChanges", std::move(changes)}}) +
                           stop);
    };
    EXPECT_EQ(last_codes(changed(json::array({whole}))), (std::vector<std::string> {"lost-code"}));
    // The blank before the E is what brings the lost-code diagnostic, so deleting it in the second
    // change leaves none.
    EXPECT_EQ(last_codes(changed(json::array({whole, blank}))), (std::vector<std::string> {}));
    // A change that cannot be read leaves the document as it was: no new diagnostics.
    session_end refused = changed(json::array({whole, {{"range", 3}, {"text", ""}}}));
    // The one publication belongs to didOpen. The first change is sound, but it is given up
    // together with the second, so nothing is published for it.
    EXPECT_EQ(answers(refused), (std::vector<std::string> {"1:0", "textDocument/publishDiagnostics",
                                                             "window/logMessage", "99:0"}));
}

TEST(Server, MessageOfAHundredMegabytesIsRefusedAndTheServerGoesOn)
{
    // The declared length has to match the blanks exactly, or the stop behind them would not be
    // met at the start of a header.
    std::string huge = "Content-Length: 100000000\r\n\r\n" + std::string(100000000, ' ');
    session_end end = serve_bytes(start + huge + stop);
    // The body is refused unread, so the id is null. The code is -32600, unlike the -32700 for a
    // header without a length.
    EXPECT_EQ(answers(end), (std::vector<std::string> {"1:0", "null:-32600", "99:0"}));
}

TEST(Server, NestingThousandsDeepGivesAnOutlineOfBoundedDepth)
{
    std::string source;
    // All the openers come before the closers, so the blocks nest 10,000 deep, one in another.
    for (int i = 0; i < 10000; ++i)
        source += "\t.IF <cmp ax,1>,E\n";
    for (int i = 0; i < 10000; ++i)
        source += "\t.ENDIF\n";
    json document = {{"textDocument", document_named("file:///a.A")}};
    session_end end = serve_bytes(start + open(source) + request(20, "textDocument/documentSymbol", document) +
                                  request(21, "textDocument/foldingRange", document) + stop);
    // The checks below pick messages 2 and 3 by place, the outline and the folds, so the order has
    // to be right before they run.
    ASSERT_EQ(answers(end), (std::vector<std::string> {"1:0", "textDocument/publishDiagnostics", "20:0", "21:0", "99:0"}));
    int depth = 0;
    // Follows the first child at each level down to an empty list. Each symbol, the deepest one
    // too, has to carry a children array for this walk to end properly.
    for (const json* level = &end.messages[2]["result"]; !level->empty(); level = &(*level)[0]["children"])
        ++depth;
    // The outline stops at 64 levels although the blocks go on, which bounds the nesting of the
    // JSON that is sent. The folding ranges are a flat list and need no such limit.
    EXPECT_EQ(depth, 64);
    // Every block folds but the innermost, whose .ENDIF follows its .IF.
    EXPECT_EQ(end.messages[3]["result"].size(), 9999u);
}

// Random bytes, and valid messages with random bytes spliced in: the
// server ends at the end of each input without a crash.
TEST(Server, RandomBytesNeverStopTheServerBeforeTheirEnd)
{
    // The seed is fixed and std::mt19937 gives the same numbers everywhere, so a failing round
    // comes back on the next run.
    std::mt19937 random(27);
    // There is no shutdown or exit in here, so the server is expected to stop only when its input
    // runs out.
    std::string valid = start + open("\t.IF <cmp ax,1>, E\n\t.else\n") +
                        request(2, "textDocument/hover", at_place(1, 1));
    for (int round = 0; round < 300; ++round) {
        std::string input = valid;
        for (int cut = 0; cut < 4; ++cut) {
            std::size_t at = random() % input.size();
            // From 0 to 15 bytes; a length of 0 leaves the input as it was for that cut.
            std::string noise(random() % 16, '\0');
            for (char& c : noise)
                c = static_cast<char>(random());
            // The inserted bytes are not added to any Content-Length, so noise inside a body
            // pushes its tail out to where the next header is expected, and noise in a header can
            // spoil the length itself.
            input.insert(at, noise);
        }
        session_end end = serve_bytes(input);
        // Status 1 is the ending without exit. Getting here at all shows that serve returned; the
        // round tells which input failed.
        EXPECT_EQ(end.status, 1) << round;
    }
}

} // namespace
