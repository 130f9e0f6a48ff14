/*
 * Takes a message body to a sorted message and writes replies back as text. A body goes through
 * parse_body, which measures its nesting before parsing, and then through classify, which checks
 * the parsed value and keeps a pointer to its params. The member readers take values out of such
 * params without throwing on a mismatch, and the three message writers share one serializer.
 */
#include "lsp/json_rpc.h"

#include <limits>

namespace {

// How deeply arrays and objects nest, outside strings.  A body that is no
// JSON at all is left to the parser to refuse.
std::size_t nesting_depth(std::string_view body)
{
    // For example, [{"a": "[["}] gives 2, as the brackets inside the string are not counted.
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool in_string = false;
    for (std::size_t at = 0; at < body.size(); ++at) {
        char c = body[at];
        // The byte after a backslash is skipped, so that an escaped quote does not end the string
        // early.
        if (in_string) {
            if (c == '\\')
                ++at;
            else if (c == '"')
                in_string = false;
            continue;
        }
        // An unmatched closing bracket leaves depth at 0; being unsigned, it would otherwise wrap
        // to a huge value.
        if (c == '"')
            in_string = true;
        else if (c == '[' || c == '{')
            deepest = std::max(deepest, ++depth);
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return deepest;
}

// Invalid UTF-8 cannot reach a reply from a parsed body, but a finding's
// text may quote a piece of a line cut in the middle of a character.
std::string serialized(const json& message)
{
    // An indent of -1 writes everything on one line, and the replace handler puts U+FFFD for bad
    // bytes where the default one would throw.
    return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool is_valid_id(const json& id)
{
    // A number written with a fraction, such as 1.0, is held as a float and is refused here.
    return id.is_string() || id.is_number_integer() || id.is_number_unsigned();
}

} // namespace

std::optional<json> parse_body(std::string_view body, std::string& problem)
{
    // The limit itself is allowed: 512 levels pass and 513 are refused.
    if (nesting_depth(body) > deepest_nesting) {
        problem = "the message nests arrays and objects more than " + std::to_string(deepest_nesting) + " deep";
        return std::nullopt;
    }
    // The last argument turns exceptions off, so a failed parse gives a discarded value instead.
    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded()) {
        problem = "the message is no JSON text (or holds text that is no UTF-8)";
        return std::nullopt;
    }
    return parsed;
}

incoming classify(const json& message)
{
    // Starts out as invalid, so the early returns below need only give the problem.
    incoming seen;
    if (!message.is_object()) {
        seen.problem = message.is_array() ? "batches of messages are not taken" : "a message must be a JSON object";
        return seen;
    }
    auto version = message.find("jsonrpc");
    auto id = message.find("id");
    auto method = message.find("method");
    auto params = message.find("params");
    // Filled in before the other checks, so that a message refused below still carries the id an
    // error reply needs.
    if (id != message.end() && is_valid_id(*id))
        seen.id = *id;
    if (version == message.end() || *version != "2.0") {
        seen.problem = "\"jsonrpc\" must be \"2.0\"";
        return seen;
    }
    // Null passes here because a response may carry it when the request's id could not be read; a
    // request with a null id is refused at the end.
    if (id != message.end() && !is_valid_id(*id) && !id->is_null()) {
        seen.problem = "\"id\" must be a number or a string";
        return seen;
    }
    if (method == message.end()) {
        bool answers = id != message.end() && (message.contains("result") || message.contains("error"));
        seen.what = answers ? incoming::kind::response : incoming::kind::invalid;
        seen.problem = answers ? "" : "a message needs a \"method\"";
        return seen;
    }
    if (!method->is_string()) {
        seen.problem = "\"method\" must be a string";
        return seen;
    }
    if (params != message.end() && !params->is_object() && !params->is_array()) {
        seen.problem = "\"params\" must be an object or an array";
        return seen;
    }
    seen.method = method->get<std::string>();
    seen.params = params == message.end() ? nullptr : &*params;
    seen.what = id == message.end() ? incoming::kind::notification : incoming::kind::request;
    // The kind is request only when an id was found, so id can be dereferenced here.
    if (seen.what == incoming::kind::request && id->is_null()) {
        seen.what = incoming::kind::invalid;
        seen.problem = "a request's \"id\" must be a number or a string";
    }
    return seen;
}

std::string result_message(const json& id, json result)
{
    return serialized({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

std::string error_message(const json& id, int code, std::string_view text)
{
    return serialized({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", text}}}});
}

std::string notification_message(std::string_view method, json params)
{
    return serialized({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

const json* member(const json* object, std::string_view name)
{
    // A null object is accepted, so lookups can be chained: member(member(params, "a"), "b") gives
    // null when "a" is missing.
    if (!object || !object->is_object())
        return nullptr;
    auto found = object->find(name);
    return found == object->end() ? nullptr : &*found;
}

std::optional<std::string> string_member(const json* object, std::string_view name)
{
    const json* value = member(object, name);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

std::optional<std::int64_t> integer_member(const json* object, std::string_view name)
{
    const json* value = member(object, name);
    if (!value)
        return std::nullopt;
    // Must come before the signed test, which is true for unsigned values too: 9223372036854775808
    // is cut to 9223372036854775807 here, but would turn negative there.
    if (value->is_number_unsigned()) {
        std::uint64_t number = value->get<std::uint64_t>();
        constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return static_cast<std::int64_t>(number > largest ? largest : number);
    }
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    // Floats end here, even whole ones such as 3.0; nothing is rounded.
    return std::nullopt;
}
