/*
 * Turns findings into plain text lines, a JSON array or a SARIF log, handed out piece by piece.
 * The pieces make a whole document only in the order begin(), one() for each finding, end().
 * Between calls one() keeps two things: whether a finding has gone out yet, which decides the
 * separators here and in end(), and how often each fingerprint has come up. The helpers build
 * nested objects from the inside out as finished strings.
 */
#include "lint/report_format.h"

#include "lint/json_text.h"

namespace {

// `"name":value`
std::string member(std::string_view name, std::string_view value)
{
    // The value goes in as it stands, so it must be finished JSON already; plain text has to come
    // through text_member, which quotes it.
    return joined({json_string(name), ":", value});
}

std::string number_member(std::string_view name, std::int64_t value)
{
    return member(name, json_number(value));
}

std::string text_member(std::string_view name, std::string_view text)
{
    return member(name, json_string(text));
}

// {"text":...}, SARIF's message and description objects.
std::string sarif_text(std::string_view text)
{
    return joined({"{", text_member("text", text), "}"});
}

// JSON: a place on one line, columns in bytes from 1, the end just past it.
std::string json_place(const source_range& range)
{
    // Bare members without braces, so that the caller can set them among others in an object of
    // its own.
    return joined({number_member("line", range.start.line), ",", number_member("column", range.start.byte_column), ",",
                   number_member("end", range.end.byte_column)});
}

std::string json_fixes(const std::vector<fix>& fixes)
{
    std::string out = "[";
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        // Each object after the first brings its own comma, so none is left before the closing
        // bracket, and an empty list gives "[]".
        out += i ? ",{" : "{";
        out += joined({text_member("title", fixes[i].title), ",\"edits\":["});
        for (std::size_t k = 0; k < fixes[i].edits.size(); ++k) {
            const text_edit& edit = fixes[i].edits[k];
            out += k ? ",{" : "{";
            out += joined({number_member("offset", static_cast<std::int64_t>(edit.offset)), ",",
                           number_member("length", static_cast<std::int64_t>(edit.length)), ",", json_place(edit.range),
                           ",", text_member("text", edit.replacement), "}"});
        }
        out += "]}";
    }
    return out + "]";
}

// A URI reference for a file name: the bytes a path may hold as they are,
// every other one as %XX.
std::string uri_reference(std::string_view name)
{
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string uri;
    for (char c : name) {
        // Unsigned, since a char may be negative: byte 0xC3 has to pick hex[12] and hex[3] for
        // "%C3", and a negative value would index outside the digits.
        unsigned char byte = static_cast<unsigned char>(c);
        // The percent sign is not among the plain bytes, so "a%20" becomes "a%2520" and decodes to
        // the same name again.
        bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                     std::string_view("-._~/").find(c) != std::string_view::npos;
        if (plain) {
            uri += c;
            continue;
        }
        uri += '%';
        uri += hex[byte >> 4];
        uri += hex[byte & 0xF];
    }
    return uri;
}

// SARIF's region, in UTF-16 units as its columns count by default; an
// empty range shows as its first character.
std::string sarif_region(const source_range& range)
{
    // The end column is the one just past the region: columns 5 to 9 stay as they are, while 5 to
    // 5 becomes 5 to 6.
    std::int64_t end = range.end.utf16_column > range.start.utf16_column ? range.end.utf16_column
                                                                          : range.start.utf16_column + 1;
    return joined({"{", number_member("startLine", range.start.line), ",",
                   number_member("startColumn", range.start.utf16_column), ",", number_member("endLine", range.start.line),
                   ",", number_member("endColumn", end), "}"});
}

std::string sarif_location(std::string_view uri, const source_range& range)
{
    // The uri must have been through uri_reference already, as only JSON quoting is added here.
    // sarif_result relies on the text beginning with its object's brace.
    return joined({"{\"physicalLocation\":{\"artifactLocation\":{", text_member("uri", uri), "},\"region\":",
                   sarif_region(range), "}}"});
}

std::string sarif_fixes(std::string_view uri, const std::vector<fix>& fixes)
{
    std::string out = "[";
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        out += i ? ",{" : "{";
        out += joined({member("description", sarif_text(fixes[i].title)), ",\"artifactChanges\":[{\"artifactLocation\":{",
                       text_member("uri", uri), "},\"replacements\":["});
        for (std::size_t k = 0; k < fixes[i].edits.size(); ++k) {
            const text_edit& edit = fixes[i].edits[k];
            out += k ? ",{" : "{";
            // Bytes are counted here, not columns: a length of 0 inserts at the offset, and an
            // empty replacement only deletes.
            out += joined({"\"deletedRegion\":{", number_member("byteOffset", static_cast<std::int64_t>(edit.offset)),
                           ",", number_member("byteLength", static_cast<std::int64_t>(edit.length)), "},",
                           member("insertedContent", sarif_text(edit.replacement)), "}"});
        }
        // Closes the replacements, the single artifact change, the list of changes and the fix, in
        // that order.
        out += "]}]}";
    }
    return out + "]";
}

std::string sarif_rules()
{
    std::string out = "[";
    for (finding_kind kind : all_finding_kinds()) {
        // A size over 1 means that a rule already follows the opening bracket.
        out += out.size() > 1 ? ",{" : "{";
        std::string full = joined({kind_summary(kind), " ", kind_help(kind)});
        out += joined({text_member("id", kind_name(kind)), ",", member("shortDescription", sarif_text(kind_summary(kind))),
                       ",", member("fullDescription", sarif_text(full)), ",", member("help", sarif_text(kind_help(kind))),
                       ",\"defaultConfiguration\":{\"level\":\"warning\"}}"});
    }
    return out + "]";
}

// Counts through the same sequence that sarif_rules writes, so the number is the rule's place in
// that array; the two must keep walking it in one order.
std::int64_t rule_index(finding_kind kind)
{
    std::int64_t index = 0;
    for (finding_kind each : all_finding_kinds()) {
        if (each == kind)
            return index;
        ++index;
    }
    // SARIF reads -1 as no index given.
    return -1;
}

// FNV-1a over the kind and the text without its numbers, which move when
// lines and blocks are added above: what a finding is, not where it is.
std::uint64_t fingerprint_of(const finding& found)
{
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&](char c) {
        // Without the cast a negative char would be sign-extended and flip the upper bits too,
        // giving other hashes where char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    };
    for (char c : kind_name(found.kind))
        mix(c);
    // The zero byte marks where the kind ends, so that the same letters divided differently
    // between kind and text do not feed the hash alike.
    mix('\0');
    for (char c : found.text)
        if (c < '0' || c > '9')
            mix(c);
    return hash;
}

std::string hex_of(std::uint64_t value)
{
    constexpr std::string_view hex = "0123456789abcdef";
    std::string text(16, '0');
    // Filled from the last digit backwards, so leading zeros stay and the width is always 16: 0x1F
    // gives fourteen zeros and "1f".
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = hex[value & 0xF];
    return text;
}

} // namespace

std::optional<report_format> format_named(std::string_view word)
{
    if (word == "gcc")
        return report_format::gcc;
    if (word == "json")
        return report_format::json;
    if (word == "sarif")
        return report_format::sarif;
    return std::nullopt;
}

report_writer::report_writer(report_format format, std::string_view source_name, column_rule columns,
                             std::string_view tool_version)
    : format_(format), source_name_(source_name), columns_(columns), tool_version_(tool_version)
{
}

std::string report_writer::begin() const
{
    switch (format_) {
    case report_format::gcc: return "";
    case report_format::json: return "[";
    case report_format::sarif:
        // The tool is closed here, while the log, its run and the results stay open for end() to
        // close. The columnKind must agree with the units sarif_region writes.
        return joined({"{\"version\":\"2.1.0\",\"runs\":[{\"tool\":{\"driver\":{", text_member("name", "varnolint"), ",",
                       text_member("version", tool_version_), ",\"rules\":", sarif_rules(),
                       "}},\"columnKind\":\"utf16CodeUnits\",\"results\":["});
    }
    return "";
}

std::string report_writer::one(const finding& found)
{
    // The separator goes before a finding, since the last one is not known as such when it is
    // written.
    std::string separator = first_ ? "\n" : ",\n";
    first_ = false;
    switch (format_) {
    case report_format::gcc: return format_finding(source_name_, found, columns_);
    case report_format::json: return joined({separator, json_finding(found)});
    case report_format::sarif: return joined({separator, sarif_result(found)});
    }
    return "";
}

std::string report_writer::end() const
{
    // With no finding written the brackets close at once, as "[]" in JSON.
    std::string last_line = first_ ? "" : "\n";
    switch (format_) {
    case report_format::gcc: return "";
    case report_format::json: return joined({last_line, "]\n"});
    case report_format::sarif: return joined({last_line, "]}]}\n"});
    }
    return "";
}

std::string report_writer::json_finding(const finding& found) const
{
    std::string out = joined({"{", text_member("file", source_name_), ",", json_place(found.range), ",",
                              text_member("kind", kind_name(found.kind)), ",", text_member("message", found.text), ",",
                              text_member("help", kind_help(found.kind))});
    // Written only where it tells something new: a zero, or the same number as the finding's own
    // line, is left out.
    if (found.varno_line != 0 && found.varno_line != found.range.start.line)
        out += joined({",", number_member("varno_line", found.varno_line)});
    if (found.related)
        out += joined({",\"related\":{", json_place(found.related->range), ",",
                       text_member("message", found.related->text), "}"});
    return joined({out, ",\"fixes\":", json_fixes(found.fixes), "}"});
}

std::string report_writer::sarif_result(const finding& found)
{
    std::string uri = uri_reference(source_name_);
    std::uint64_t fingerprint = fingerprint_of(found);
    // Findings that differ only in their numbers share a fingerprint, so the first ends in ":1"
    // and the second in ":2". The count follows the order of the calls, and a second call for one
    // finding would count it again.
    std::int64_t occurrence = ++fingerprints_seen_[fingerprint];
    std::string out = joined({"{", text_member("ruleId", kind_name(found.kind)), ",",
                              number_member("ruleIndex", rule_index(found.kind)), ",\"level\":\"warning\",",
                              member("message", sarif_text(found.text)), ",\"locations\":[",
                              sarif_location(uri, found.range), "]"});
    if (found.related) {
        std::string related = sarif_location(uri, found.related->range);
        // Position 1 is just inside the location's opening brace; the comma at the end parts the
        // new members from physicalLocation.
        related.insert(1, joined({"\"id\":1,", member("message", sarif_text(found.related->text)), ","}));
        out += joined({",\"relatedLocations\":[", related, "]"});
    }
    out += joined({",\"partialFingerprints\":{",
                   text_member("varnolintFinding/v1", joined({hex_of(fingerprint), ":", json_number(occurrence)})), "}"});
    // Left out when there are none, unlike the JSON form, which then shows an empty array.
    if (!found.fixes.empty())
        out += joined({",\"fixes\":", sarif_fixes(uri, found.fixes)});
    out += "}";
    return out;
}
