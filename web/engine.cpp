// The page's engine: varno and varnolint, built for WebAssembly with the io
// layer that keeps its files in memory.  One call runs both on the source
// the page has put into the engine's buffers, exactly as `varno NAME` and
// `varnolint NAME` run on NAME.A, and leaves what they wrote where the page
// reads it.
#include <cstdint>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/file_names.h"
#include "driver/process_source.h"
#include "driver/run_state.h"
#include "io/line_reader.h"
#include "io/memory_files.h"
#include "io/os_layer.h"
#include "io/os_output_file.h"
#include "io/text_sink.h"
#include "lint/lint.h"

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
std::string report;
std::vector<finding_place> places;
run_result result;

std::uint32_t size_of(std::size_t size)
{
    return static_cast<std::uint32_t>(size);
}

// varno NAME, with NAME.A in memory: the exit status.
int run_varno(std::string_view base_name)
{
    reset_run_state();
    clear_memory_files();
    form_file_names(base_name);
    put_memory_file(source_name, source_bytes);
    int source_fd = os_open_source(source_name);
    int output_fd = os_open_output(output_name, source_fd);
    attach_source(source_fd);
    attach_sink(output_file, output_fd, true);
    attach_sink(standard_error, 2, false);
    return process_source();
}

// varnolint NAME: its report, and where each finding stands in it.
void run_varnolint()
{
    report.clear();
    places.clear();
    for (const finding& found : lint_findings(source_text(source_bytes))) {
        std::string line = format_finding(source_name, found);
        places.push_back({size_of(found.at.line), size_of(found.at.column), size_of(report.size()),
                          size_of(line.size())});
        report += line;
    }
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
    int status = run_varno(first_word(name_text));
    run_varnolint();
    const std::string& output = *find_memory_file(output_name);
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
              output_name.data(),
              size_of(output_name.size())};
    return &result;
}

} // extern "C"
