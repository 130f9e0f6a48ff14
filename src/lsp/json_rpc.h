// JSON-RPC 2.0 as the protocol uses it: a body parsed into a message, the
// message told apart as a request, a notification or a response, and the
// replies written back.  Reading never throws and never recurses into what
// it reads: a body nested deeper than any message of the protocol is
// refused before it is parsed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

using json = nlohmann::json;

namespace rpc_error {
constexpr int parse_error = -32700;
constexpr int invalid_request = -32600;
constexpr int method_not_found = -32601;
constexpr int invalid_params = -32602;
constexpr int internal_error = -32603;
constexpr int server_not_initialized = -32002;
} // namespace rpc_error

// Deeper than this, a body is refused as a parse error.
constexpr std::size_t deepest_nesting = 512;

// The parsed body, or nullopt with the reason in `problem`.
std::optional<json> parse_body(std::string_view body, std::string& problem);

struct incoming {
    enum class kind { request, notification, response, invalid };
    kind what = kind::invalid;
    json id;                      // a request's id; null otherwise
    std::string method;
    const json* params = nullptr; // null when the message has none
    std::string problem;          // why it is invalid
};

// What `message` is.  It must outlive the result, which points into it.
incoming classify(const json& message);

std::string result_message(const json& id, json result);
std::string error_message(const json& id, int code, std::string_view text);
std::string notification_message(std::string_view method, json params);

// The members a request's parameters are read by, never throwing: null, or
// nullopt, where the member is missing or of another type.
const json* member(const json* object, std::string_view name);
std::optional<std::string> string_member(const json* object, std::string_view name);
// An integer that fits in 64 bits; a larger unsigned one is the largest.
std::optional<std::int64_t> integer_member(const json* object, std::string_view name);
