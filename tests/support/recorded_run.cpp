/*
 * Finds recorded cases on disk, reads back what was recorded beside a source and checks a run
 * against it. The source path is the key throughout: recorded files are reached by swapping its
 * extension, so they must share its folder and base name. run_on_copy returns the same struct that
 * expect_recorded_run takes, and the latter loads the recorded side itself.
 */
#include "support/recorded_run.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <stdexcept>

#include "support/run_varno.h"

namespace fs = std::filesystem;

namespace {

fs::path beside(const fs::path& source, std::string_view extension)
{
    // replace_extension changes the path in place, hence the copy. Only the last extension goes:
    // "a.b.A" with ".ASM" becomes "a.b.ASM".
    fs::path file = source;
    return file.replace_extension(extension);
}

std::string read_recorded_file(const fs::path& file)
{
    // Checked before reading so that a missing recording names the command that makes it.
    if (!fs::exists(file))
        throw std::runtime_error("nothing recorded in " + file.string() + ": run bash scripts/golden.sh update");
    return read_file(file);
}

constexpr std::string_view recorded_extensions[] = {".ASM", ".stderr", ".status"};

} // namespace

fs::path golden_folder()
{
    return VARNO_GOLDEN_CASES;
}

std::vector<std::string> golden_sources()
{
    std::vector<std::string> sources;
    for (const fs::directory_entry& entry : fs::directory_iterator(golden_folder()))
        if (entry.is_directory())
            sources.push_back((entry.path() / "NAME.A").string());
    // Directory iteration has no specified order; sorting gives the same one on every machine.
    std::sort(sources.begin(), sources.end());
    return sources;
}

std::vector<std::string> sources_in(const fs::path& folder)
{
    std::vector<std::string> sources;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".A")
            sources.push_back(entry.path().string());
    std::sort(sources.begin(), sources.end());
    return sources;
}

std::vector<std::string> stray_files(const fs::path& folder)
{
    std::vector<std::string> strays;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::path& file = entry.path();
        bool recorded = std::ranges::find(recorded_extensions, file.extension().string()) !=
                        std::end(recorded_extensions);
        // A recording whose source is gone is a stray, such as X.status without X.A. Subfolders
        // are not skipped, so one named "old" is listed too.
        bool belongs = file.extension() == ".A" || (recorded && fs::exists(beside(file, ".A")));
        if (!belongs)
            strays.push_back(file.filename().string());
    }
    return strays;
}

recorded_run read_recorded_run(const fs::path& source)
{
    recorded_run recorded;
    recorded.output = read_recorded_file(beside(source, ".ASM"));
    recorded.errors = read_recorded_file(beside(source, ".stderr"));
    std::string status = read_recorded_file(beside(source, ".status"));
    std::size_t digits = 0;
    recorded.status = std::stoi(status, &digits);
    // For "1\n" stoi stops after one digit and leaves "\n". "1" alone or "1\r\n" throws here; text
    // with no number makes stoi itself throw.
    if (status.substr(digits) != "\n")
        throw std::runtime_error(beside(source, ".status").string() + " holds more than a number and a line feed");
    return recorded;
}

recorded_run run_on_copy(const fs::path& source, std::string* stray_output)
{
    scratch_directory scratch;
    scratch.write("NAME.A", read_file(source));
    varno_run run = run_varno(scratch.path(), {"NAME"});
    if (stray_output)
        *stray_output = run.output;
    // A run that left no NAME.ASM gives the same empty output as one that left an empty file.
    return {scratch.exists("NAME.ASM") ? scratch.read("NAME.ASM") : "", run.errors, run.status};
}

void expect_recorded_run(const fs::path& source, const recorded_run& actual)
{
    recorded_run recorded = read_recorded_run(source);
    // EXPECT rather than ASSERT, so one failing case reports all three differences.
    EXPECT_EQ(actual.output, recorded.output) << "output differs from " << beside(source, ".ASM");
    EXPECT_EQ(actual.errors, recorded.errors) << "standard error differs from " << beside(source, ".stderr");
    EXPECT_EQ(actual.status, recorded.status) << "exit status differs from " << beside(source, ".status");
}

std::string test_name_of(std::string_view case_name)
{
    std::string name(case_name);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}
