// The page's engine: varno and varnolint, built for WebAssembly with the io
// layer that keeps its files in memory.  One call runs both on the source
// the page has put into the engine's buffers, exactly as `varno NAME` and
// `varnolint NAME` run on NAME.A, and leaves what they wrote where the page
// reads it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/file_names.h"
#include "driver/run_on_files.h"
#include "driver/run_state.h"
#include "io/memory_files.h"
#include "lint/lint.h"

#include "details_json.h"

namespace {

// Offsets and sizes are 32 bits wide, as every address in WebAssembly's
// memory is.
struct finding_place {
    std::uint32_t line;
    std::uint32_t column;
    std::uint32_t start; // of its text in the report
    std::uint32_t size;
};

// What the page reads after a run, field by field, as 32-bit words.
struct run_result {
    std::uint32_t status;
    const char* output;
    std::uint32_t output_size;
    const char* errors;
    std::uint32_t errors_size;
    const char* report;
    std::uint32_t report_size;
    const finding_place* findings;
    std::uint32_t finding_count;
    const char* output_name;
    std::uint32_t output_name_size;
};

std::string name_text;
std::string source_bytes;
file_names names;
std::string report;
std::vector<finding_place> places;
run_result result;

std::uint32_t size_of(std::size_t size)
{
    return static_cast<std::uint32_t>(size);
}

// varno NAME, with NAME.A in memory: the exit status.
int run_varno(const file_names& names)
{
    clear_memory_files();
    put_memory_file(names.source, source_bytes);
    // A run's blocks are large: on the heap, not on the engine's small stack.
    auto run = std::make_unique<run_state>();
    run->names = names;
    return run_on_files(*run);
}

// varnolint NAME: its report, and where each finding stands in it.
void run_varnolint(const file_names& names)
{
    report.clear();
    places.clear();
    // The report is varnolint's own; the page puts the caret by bytes.
    for (const finding& found : lint_findings(source_bytes)) {
        std::string line = format_finding(names.source, found);
        places.push_back({size_of(found.at.line), size_of(found.at.byte_column), size_of(report.size()),
                          size_of(line.size())});
        report += line;
    }
}

// `text` behind its size as a 32-bit word, for the page to read both.
const char* sized(std::string& text)
{
    auto size = size_of(text.size());
    text.insert(0, reinterpret_cast<const char*>(&size), sizeof size);
    return text.data();
}

} // namespace

extern "C" {

// Room for the base name and the source, filled by the page before a run.
__attribute__((used)) char* playground_name_buffer(std::size_t size)
{
    name_text.resize(size);
    return name_text.data();
}

__attribute__((used)) char* playground_source_buffer(std::size_t size)
{
    source_bytes.resize(size);
    return source_bytes.data();
}

// The base name is taken as varno takes its command line: its first word.
// The page never passes one without a word.
__attribute__((used)) const run_result* playground_run()
{
    names = form_file_names(first_word(name_text));
    int status = run_varno(names);
    run_varnolint(names);
    const std::string& output = *find_memory_file(names.output);
    std::string_view errors = memory_standard_error();
    result = {size_of(status),
              output.data(),
              size_of(output.size()),
              errors.data(),
              size_of(errors.size()),
              report.data(),
              size_of(report.size()),
              places.data(),
              size_of(places.size()),
              names.output.data(),
              size_of(names.output.size())};
    return &result;
}

// After a run: the stretches and fixes of its first `most` findings, as
// JSON (see details_json.h); the size in the word before the text.
__attribute__((used)) const char* playground_findings(std::uint32_t most)
{
    static std::string findings;
    findings = findings_json(source_bytes, most);
    return sized(findings);
}

// After a run: the map from NAME.ASM's lines to the source's, sized alike.
__attribute__((used)) const char* playground_line_map()
{
    static std::string map;
    map = line_map_json(source_bytes, *find_memory_file(names.output));
    return sized(map);
}

// Every kind of finding with its summary and help, as JSON, sized alike.
__attribute__((used)) const char* playground_kinds()
{
    static std::string kinds;
    kinds = kinds_json();
    return sized(kinds);
}

} // extern "C"
