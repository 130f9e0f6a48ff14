#include "support/pipeline.h"

#include "io/line_reader.h"
#include "io/text_sink.h"
#include "driver/process_source.h"
#include "driver/run_state.h"

pipeline_result run_pipeline(std::string_view source)
{
    pipeline_result result;
    reset_run_state();
    attach_source_bytes(source);
    capture_sink(output_file, &result.output, true);
    capture_sink(standard_error, &result.errors, false);
    result.status = process_source();
    attach_sink(standard_error, 2, false);
    return result;
}
