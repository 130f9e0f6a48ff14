// The block pass against the reference road: a run of varno's own loop,
// with the marks of every form this processor runs, must leave the same
// output, standard error (the progress count with it) and status as a run
// that reads every line by the reader's careful road, one at a time.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "analysis/split_label.h"
#include "io/line_marks.h"
#include "support/pipeline.h"
#include "support/recorded_run.h"
#include "support/run_varno.h"

namespace {

const pipeline_road reference_road {nullptr, true};

void expect_same_run(const pipeline_result& got, const pipeline_result& reference, const std::string& what)
{
    EXPECT_TRUE(got.output == reference.output) << what << ": the outputs differ";
    EXPECT_TRUE(got.errors == reference.errors) << what << ": standard error differs";
    EXPECT_EQ(got.status, reference.status) << what;
    EXPECT_EQ(got.open_blocks, reference.open_blocks) << what;
    EXPECT_EQ(got.labels_taken, reference.labels_taken) << what;
}

// The block pass by every form on the bytes, in memory.
void expect_every_form_agrees(const std::string& bytes, const std::string& what)
{
    pipeline_result reference = run_pipeline(bytes, reference_road);
    for (const named_line_marker& form : runnable_line_markers())
        expect_same_run(run_pipeline(bytes, {form.mark}), reference, what + " (" + form.name + ")");
}

std::vector<std::string> recorded_sources()
{
    std::vector<std::string> sources = golden_sources();
    for (const char* folder : {VARNO_FUZZ_FOLDER "/corpus", VARNO_FUZZ_FOLDER "/regressions"})
        for (const std::string& source : sources_in(folder))
            sources.push_back(source);
    return sources;
}

// A source of lines of every kind the pass tells apart, with line ends of
// the mix given: lengths that put line ends everywhere in a word, lines
// longer than a read may take, carriage returns alone or before a line
// feed, a Control-Z inside a line, and enough of them to cross the stretches
// of the pass and the reader's blocks.
struct source_mix {
    const char* what;
    std::vector<std::string> ends;
    int control_z_in_a_thousand;
};

std::string generated_source(std::mt19937& random, const source_mix& mix, std::size_t size)
{
    static const char* const kinds[] = {
        "\tmov\tax,1", "start:\tnop", "loop2\tdb\t'x'", "\t.IF <cmp ax,1>,E", "\t.ELSE", "\t.ENDIF",
        "\t.WHILE <cmp cx,0>,NE", "\t.WEND", "\t.BREAK", "", "; a comment", "\t; .IF in a comment",
        ".local:\tnop", "   \t .REPEAT", "\t.UNTIL <dec cx>,Z", "x", "\t.else",
    };
    std::uniform_int_distribution<std::size_t> kind(0, std::size(kinds) - 1), end(0, mix.ends.size() - 1),
        padding(0, 90), roll(0, 999);
    std::string bytes;
    while (bytes.size() < size) {
        std::string line = kinds[kind(random)];
        std::size_t form = roll(random);
        if (form < 150)
            line += "\t;" + std::string(padding(random), 'p');
        else if (form < 160)
            line += std::string(200 + padding(random) * 2, 'l'); // pieces of 254
        else if (form < 170)
            line = std::string(252 + form % 3, 'w');             // the 254th character
        if (static_cast<int>(roll(random)) < mix.control_z_in_a_thousand && !line.empty())
            line.insert(line.size() / 2 + 1, 1, '\x1a');
        bytes += line + mix.ends[end(random)];
    }
    return bytes;
}

const source_mix mixes[] = {
    {"line feeds", {"\n"}, 0},
    {"carriage return and line feed", {"\r\n"}, 0},
    {"carriage returns alone", {"\r"}, 0},
    {"line feeds with a rare carriage return", {"\n", "\n", "\n", "\n", "\n", "\n", "\n", "\r\n", "\r"}, 0},
    {"every line end and Control-Z", {"\n", "\r\n", "\r", "\n\r"}, 20},
    {"line feeds and Control-Z", {"\n"}, 5},
};

} // namespace

TEST(BlockPass, AgreesWithTheCarefulRoadOnEveryRecordedSource)
{
    std::vector<std::string> sources = recorded_sources();
    ASSERT_FALSE(sources.empty());
    for (const std::string& source : sources)
        expect_every_form_agrees(read_file(source), source);
}

TEST(BlockPass, AgreesWithTheCarefulRoadOnGeneratedSources)
{
    std::mt19937 random(20261226);
    for (const source_mix& mix : mixes)
        for (std::size_t size : {100u, 5000u, 300000u})
            expect_every_form_agrees(generated_source(random, mix, size), std::string(mix.what) + ", " +
                                                                            std::to_string(size) + " bytes");
}

// From a file the reader takes the source in blocks, so lines also meet
// the ends of blocks and the pass must leave those lines to the careful road.
TEST(BlockPass, AgreesWithTheCarefulRoadOnAFileReadInBlocks)
{
    std::mt19937 random(20261227);
    scratch_directory scratch;
    for (const source_mix& mix : mixes) {
        std::string bytes = generated_source(random, mix, 400000);
        scratch.write("source", bytes);
        pipeline_result reference = run_pipeline(bytes, reference_road);
        for (const named_line_marker& form : runnable_line_markers())
            expect_same_run(run_pipeline_on_file(scratch / "source", {form.mark}), reference,
                            std::string(mix.what) + " from a file (" + form.name + ")");
    }
}

// A line that is not flagged is written as it stands, so no byte that can
// begin a label, and no dot, may begin one.
TEST(BlockPass, EveryLineALabelOrAKeywordMayBeginIsFlagged)
{
    for (int c = 0; c < 256; ++c) {
        if (!is_label_char(static_cast<unsigned char>(c)) && c != '.')
            continue;
        unsigned char bytes[bytes_per_mark_word] {};
        bytes[0] = static_cast<unsigned char>(c);
        bytes[1] = '\n';
        line_marks marks;
        mark_lines_bytewise(bytes, 1, marks);
        EXPECT_EQ(marks.flagged_ends[0] & 2, 2u) << "a line that begins with byte " << c;
    }
}
