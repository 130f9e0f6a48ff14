/*
 * Runs one source through process_source on a fresh run_state and gathers what came of it. Both
 * entry points attach a source to the run's reader, one from bytes, one from an opened file, then
 * share run_attached, which redirects output and errors into the result's strings before
 * processing starts.
 */
#include "support/pipeline.h"

#include <memory>

#include "driver/line_loop.h"
#include "driver/process_source.h"
#include "driver/run_state.h"
#include "io/line_reader.h"
#include "io/os_layer.h"
#include "io/text_sink.h"

// The run on a source already attached to its reader.
static pipeline_result run_attached(run_state& run, pipeline_road road)
{
    pipeline_result result;
    // A null marker leaves the reader's mark_lines as it was.
    if (road.marker)
        run.reader.mark_lines = road.marker;
    capture_sink(run.output, &result.output, true);
    capture_sink(run.report.standard_error, &result.errors, false);
    result.status = process_source(run, road.one_line_at_a_time ? run_lines_one_at_a_time : run_line_loop);
    // Read after process_source has returned, so both numbers describe the finished run.
    result.open_blocks = run.blocks.depth();
    result.labels_taken = run.blocks.labels_taken();
    return result;
}

pipeline_result run_pipeline(std::string_view source, pipeline_road road)
{
    auto run = std::make_unique<run_state>();
    attach_source_bytes(run->reader, source);
    return run_attached(*run, road);
}

pipeline_result run_pipeline_on_file(const std::filesystem::path& source, pipeline_road road)
{
    auto run = std::make_unique<run_state>();
    int fd = os_open_source(source.string());
    attach_source(run->reader, fd);
    // process_source closes the source.
    return run_attached(*run, road);
}
