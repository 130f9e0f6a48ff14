#include "support/pipeline.h"

#include <memory>

#include "driver/process_source.h"
#include "driver/run_state.h"
#include "io/line_reader.h"
#include "io/text_sink.h"

pipeline_result run_pipeline(std::string_view source)
{
    pipeline_result result;
    auto run = std::make_unique<run_state>();
    attach_source_bytes(run->reader, source);
    capture_sink(run->output, &result.output, true);
    capture_sink(run->report.standard_error, &result.errors, false);
    result.status = process_source(*run);
    result.open_blocks = run->blocks.depth();
    result.labels_taken = run->blocks.labels_taken();
    return result;
}
