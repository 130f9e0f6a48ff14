/*
 * Runs one language server session: serve reads a frame at a time, take_frame and take_body sort
 * it, and take_request or take_notification finds the method in its table and calls the handler.
 * What changes during the session lives in one session object passed to them all. Request handlers
 * return a reply, which take_request turns into the message sent; notification handlers return
 * nothing, and their faults go to the client's log. The lifecycle gates both: initialize comes
 * first, since it settles the position encoding, and after shutdown only exit is acted on.
 */
#include "lsp/server.h"

#include <exception>
#include <map>
#include <string>

#include "lsp/code_actions.h"
#include "lsp/diagnostics.h"
#include "lsp/documents.h"
#include "lsp/hover.h"
#include "lsp/json_rpc.h"
#include "lsp/navigation.h"
#include "lsp/protocol_types.h"
#include "lsp/symbols.h"

namespace {

// Moves forward only: initialize takes it to running and shutdown to shut_down, and nothing leads
// back, so a session cannot be initialized twice.
enum class lifecycle { before_initialize, running, shut_down };

struct session {
    session(message_sink& sink, std::string_view server_version) : output(sink), version(server_version) {}

    // Borrowed from serve's caller, so the sink has to outlive the session.
    message_sink& output;
    std::string version;
    lifecycle state = lifecycle::before_initialize;
    // Settled by initialize before any document can be opened; positions read and written
    // afterwards all depend on it.
    position_encoding encoding = position_encoding::utf16;
    bool markdown = false;
    document_store documents;
    bool ended = false;
    // Stays 1 when the input ends or a write fails; only an exit notification that follows
    // shutdown makes it 0.
    int exit_status = 1;
};

// What a request is answered with: a result, or an error when `code` is set.
struct reply {
    json result;
    int code = 0;
    std::string error;
};

reply answered(json result)
{
    return {std::move(result), 0, {}};
}

reply failure(int code, std::string text)
{
    return {nullptr, code, std::move(text)};
}

void send(session& s, const std::string& body)
{
    // A failed write is not thrown or returned: it sets the flag that serve's loop tests, so the
    // caller finishes its work and the session ends before another frame is read.
    if (!s.output.send(framed(body)))
        s.ended = true;
}

constexpr int log_error = 1;
constexpr int log_warning = 2;

// What cannot be answered, a notification's fault, goes to the client's log.
void log(session& s, int type, const std::string& text)
{
    send(s, notification_message("window/logMessage", {{"type", type}, {"message", "varnolint: " + text}}));
}

void publish(session& s, const std::string& uri, const open_document& document)
{
    send(s, notification_message("textDocument/publishDiagnostics", published_diagnostics(uri, document, s.encoding)));
}

// A list that is absent or not an array offers nothing, and entries that are not strings are
// skipped, so an odd client falls back to the defaults instead of failing initialize.
bool offers(const json* list, std::string_view wanted)
{
    if (!list || !list->is_array())
        return false;
    for (const json& entry : *list)
        if (entry.is_string() && entry.get_ref<const std::string&>() == wanted)
            return true;
    return false;
}

json capabilities(position_encoding encoding)
{
    // These must agree with the handler tables below. A change of 2 asks for incremental sync, so
    // didChange brings edited ranges, which did_change applies one after another.
    return {
        {"positionEncoding", encoding_name(encoding)},
        {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
        {"hoverProvider", true},
        {"definitionProvider", true},
        {"documentHighlightProvider", true},
        {"documentSymbolProvider", true},
        {"foldingRangeProvider", true},
        {"codeActionProvider", {{"codeActionKinds", {"quickfix", fix_all_kind}}}},
    };
}

reply initialize(session& s, const json* params)
{
    // Checked before anything is written, so a repeated initialize cannot switch the encoding in
    // the middle of a session.
    if (s.state != lifecycle::before_initialize)
        return failure(rpc_error::invalid_request, "initialize was received already");
    const json* client = member(params, "capabilities");
    // UTF-8 is taken wherever it stands in the client's list, whatever the client's order of
    // preference; otherwise the protocol's default, UTF-16, holds.
    s.encoding = offers(member(member(client, "general"), "positionEncodings"), "utf-8") ? position_encoding::utf8
                                                                                          : position_encoding::utf16;
    s.markdown = offers(member(member(member(client, "textDocument"), "hover"), "contentFormat"), "markdown");
    s.state = lifecycle::running;
    return answered({{"capabilities", capabilities(s.encoding)},
                     {"serverInfo", {{"name", "varnolint"}, {"version", s.version}}}});
}

reply shutdown(session& s, const json*)
{
    // Only the state changes. The loop keeps reading so that exit can still arrive, while later
    // requests are refused by take_request.
    s.state = lifecycle::shut_down;
    return answered(nullptr);
}

// The open document a request is about, and the position in it.
struct document_place {
    std::string uri;
    // Points at a document of the session's store; used only while the one request is handled.
    open_document* document = nullptr;
    text_position at;
};

// The optional is the fault, not the success: nullopt means `place` is filled in, and a reply is
// the error to hand back unchanged. Without `with_position`, `at` keeps its initial value and must
// not be relied on.
std::optional<reply> find_place(session& s, const json* params, document_place& place, bool with_position)
{
    std::optional<std::string> uri = string_member(member(params, "textDocument"), "uri");
    if (!uri)
        return failure(rpc_error::invalid_params, "the request names no textDocument.uri");
    place.uri = *uri;
    place.document = s.documents.find(*uri);
    if (!place.document)
        return failure(rpc_error::invalid_params, "no document " + *uri + " is open");
    if (!with_position)
        return std::nullopt;
    std::optional<text_position> at = read_position(member(params, "position"));
    if (!at)
        return failure(rpc_error::invalid_params, "the request has no position of two integers of 0 or more");
    place.at = *at;
    return std::nullopt;
}

reply hover(session& s, const json* params)
{
    document_place place;
    if (auto fault = find_place(s, params, place, true))
        return *fault;
    return answered(hover_at(*place.document, place.at, s.encoding, s.markdown));
}

reply definition(session& s, const json* params)
{
    document_place place;
    if (auto fault = find_place(s, params, place, true))
        return *fault;
    return answered(opener_of(place.uri, *place.document, place.at, s.encoding));
}

reply highlight(session& s, const json* params)
{
    document_place place;
    if (auto fault = find_place(s, params, place, true))
        return *fault;
    return answered(block_parts_at(*place.document, place.at, s.encoding));
}

reply symbols(session& s, const json* params)
{
    document_place place;
    if (auto fault = find_place(s, params, place, false))
        return *fault;
    return answered(document_symbols(*place.document, s.encoding));
}

reply folding(session& s, const json* params)
{
    document_place place;
    if (auto fault = find_place(s, params, place, false))
        return *fault;
    return answered(folding_ranges(*place.document, s.encoding));
}

reply actions(session& s, const json* params)
{
    document_place place;
    // A code action request carries a range where the others carry a position, so no position is
    // asked for here and the range is read separately.
    if (auto fault = find_place(s, params, place, false))
        return *fault;
    std::optional<text_range> range = read_range(member(params, "range"));
    if (!range)
        return failure(rpc_error::invalid_params, "the request has no range of two positions");
    const json* only = member(member(params, "context"), "only");
    return answered(code_actions(place.uri, *place.document, *range, only, s.encoding));
}

void did_open(session& s, const json* params)
{
    const json* item = member(params, "textDocument");
    std::optional<std::string> uri = string_member(item, "uri");
    std::optional<std::string> text = string_member(item, "text");
    if (!uri || !text) {
        log(s, log_error, "textDocument/didOpen without textDocument.uri and text");
        return;
    }
    // The text is moved into the store, so `text` must not be used after this; a missing version
    // counts as 0.
    open_document& document = s.documents.open(*uri, std::move(*text), integer_member(item, "version").value_or(0));
    publish(s, *uri, document);
}

// Reads every change before applying any, so that a bad one leaves the
// document as it was.
std::optional<std::vector<text_change>> read_changes(const json* changes)
{
    if (!changes || !changes->is_array())
        return std::nullopt;
    std::vector<text_change> read;
    for (const json& change : *changes) {
        const json* text = member(&change, "text");
        if (!text || !text->is_string())
            return std::nullopt;
        text_change taken {std::nullopt, text->get_ref<const std::string&>()};
        const json* range = member(&change, "range");
        // An absent or null range means that the text replaces the whole document. A range that is
        // there but malformed refuses the whole batch, because treating it as absent would replace
        // the document with a fragment.
        if (range && !range->is_null()) {
            taken.range = read_range(range);
            if (!taken.range)
                return std::nullopt;
        }
        read.push_back(taken);
    }
    return read;
}

void did_change(session& s, const json* params)
{
    const json* identifier = member(params, "textDocument");
    std::optional<std::string> uri = string_member(identifier, "uri");
    // A missing uri and an unknown one both end as null, so the one test below covers the two
    // cases.
    open_document* document = uri ? s.documents.find(*uri) : nullptr;
    if (!document) {
        log(s, log_warning, "textDocument/didChange for a document that is not open: " + uri.value_or("(no uri)"));
        return;
    }
    std::optional<std::vector<text_change>> changes = read_changes(member(params, "contentChanges"));
    if (!changes) {
        log(s, log_error, "textDocument/didChange whose contentChanges cannot be read; " + *uri + " is left as it was");
        return;
    }
    // Order matters: by the protocol, each change's positions refer to the text left by the
    // changes before it, not to the text as the batch found it.
    for (const text_change& change : *changes)
        apply_change(document->text, change, s.encoding);
    // Without a version from the client the count goes on by one, from 4 to 5 for example, so that
    // it still rises with each batch.
    document->version = integer_member(identifier, "version").value_or(document->version + 1);
    // Called once the whole batch is in the text and before publish reads the document.
    text_changed(*document);
    publish(s, *uri, *document);
}

void did_close(session& s, const json* params)
{
    std::optional<std::string> uri = string_member(member(params, "textDocument"), "uri");
    if (!uri || !s.documents.close(*uri)) {
        log(s, log_warning, "textDocument/didClose for a document that is not open: " + uri.value_or("(no uri)"));
        return;
    }
    // A client keeps the findings it was last sent until others replace them, so closing has to
    // send a list of its own.
    send(s, notification_message("textDocument/publishDiagnostics", cleared_diagnostics(*uri)));
}

void exit_notification(session& s, const json*)
{
    s.ended = true;
    // An exit without a shutdown before it still ends the session, but with status 1, as the
    // protocol asks.
    s.exit_status = s.state == lifecycle::shut_down ? 0 : 1;
}

using request_handler = reply (*)(session&, const json*);
using notification_handler = void (*)(session&, const json*);

// A new method needs a row here and, where clients must be told of it, an entry in capabilities.
const std::map<std::string, request_handler, std::less<>> request_handlers = {
    {"initialize", initialize},
    {"shutdown", shutdown},
    {"textDocument/hover", hover},
    {"textDocument/definition", definition},
    {"textDocument/documentHighlight", highlight},
    {"textDocument/documentSymbol", symbols},
    {"textDocument/foldingRange", folding},
    {"textDocument/codeAction", actions},
};

// Every other notification, $/cancelRequest among them, is passed over.
const std::map<std::string, notification_handler, std::less<>> notification_handlers = {
    {"textDocument/didOpen", did_open},
    {"textDocument/didChange", did_change},
    {"textDocument/didClose", did_close},
};

void take_request(session& s, const incoming& message)
{
    // May be the end iterator. It is looked up first but used only in the last branch, after the
    // state tests, so an unknown method sent before initialize is answered as not initialized
    // rather than not found.
    auto handler = request_handlers.find(message.method);
    reply answer;
    if (s.state == lifecycle::before_initialize && message.method != "initialize")
        answer = failure(rpc_error::server_not_initialized, "the server has not been initialized");
    else if (s.state == lifecycle::shut_down)
        answer = failure(rpc_error::invalid_request, "the server has been shut down and takes only exit");
    else if (handler == request_handlers.end())
        answer = failure(rpc_error::method_not_found, "no method " + message.method);
    else
        try {
            answer = handler->second(s, message.params);
        } catch (const std::exception& fault) {
            // Caught here, where the id is known, so the client can match the error to its
            // request; the catch in serve could only answer with a null id.
            answer = failure(rpc_error::internal_error, message.method + " failed: " + fault.what());
        }
    // Code 0 marks a success, so a null result, as from shutdown or a hoverless place, is still
    // sent as a result and not as an error.
    send(s, answer.code ? error_message(message.id, answer.code, answer.error)
                        : result_message(message.id, std::move(answer.result)));
}

void take_notification(session& s, const incoming& message)
{
    // Tested before the state, because exit must work before initialize and after shutdown, when
    // other notifications are dropped.
    if (message.method == "exit") {
        exit_notification(s, message.params);
        return;
    }
    auto handler = notification_handlers.find(message.method);
    // The protocol allows no answer to a notification, so one that comes at the wrong time or is
    // unknown is dropped without a word.
    if (s.state != lifecycle::running || handler == notification_handlers.end())
        return;
    try {
        handler->second(s, message.params);
    } catch (const std::exception& fault) {
        log(s, log_error, message.method + " failed: " + fault.what());
    }
}

void take_body(session& s, const std::string& body)
{
    std::string problem;
    std::optional<json> parsed = parse_body(body, problem);
    if (!parsed) {
        // No id could be read from a body that does not parse, so the error goes out with a null
        // one.
        send(s, error_message(nullptr, rpc_error::parse_error, problem));
        return;
    }
    incoming message = classify(*parsed);
    switch (message.what) {
    case incoming::kind::invalid: send(s, error_message(message.id, rpc_error::invalid_request, message.problem)); break;
    case incoming::kind::request: take_request(s, message); break;
    case incoming::kind::notification: take_notification(s, message); break;
    case incoming::kind::response: break; // the server sends no requests
    }
}

void take_frame(session& s, const frame& read)
{
    // A header without a length and a message that is too large cost only that message; input that
    // is cut short or at its end leaves nothing to read and ends the session.
    switch (read.status) {
    case frame_status::message: take_body(s, read.body); break;
    case frame_status::no_length:
        send(s, error_message(nullptr, rpc_error::parse_error, "a message header without a Content-Length"));
        break;
    case frame_status::too_large:
        send(s, error_message(nullptr, rpc_error::invalid_request,
                              "a message of " + std::to_string(read.declared_length) +
                                  " bytes, more than the server takes; it was passed over"));
        break;
    case frame_status::cut_short:
        send(s, error_message(nullptr, rpc_error::parse_error, "the input ended inside a message"));
        s.ended = true;
        break;
    case frame_status::end: s.ended = true; break;
    }
}

} // namespace

int serve(byte_source& input, message_sink& output, std::string_view version)
{
    session s(output, version);
    message_reader reader(input);
    // Set by exit, by the end of the input or by a failed send, so it is tested again after each
    // frame.
    while (!s.ended) {
        try {
            take_frame(s, reader.next());
        } catch (const std::exception& fault) {
            // Memory that ran out while a message was read or answered: that
            // message is lost, and the server goes on with the next.
            send(s, error_message(nullptr, rpc_error::internal_error, std::string("a message was lost: ") + fault.what()));
        }
    }
    return s.exit_status;
}
