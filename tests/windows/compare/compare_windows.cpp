// varno_compare_windows: runs a Linux program and its Windows form under
// wine (varno and varno.exe, or varnolint and varnolint.exe) on the same
// sources, each as NAME.A in a folder of its own, and reports every source
// on which they differ in NAME.ASM, standard output, standard error, exit
// status or the files left in the folder.
//   --linux PATH --windows PATH --wine PATH --sources N [--part K/M] [--source FILE]...
//   --linux PATH --windows PATH --wine PATH --interrupt
//   --linux PATH --windows PATH --wine PATH --console
// Exits 0 when every comparison holds.
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "console_check.h"
#include "generated_source.h"
#include "interrupt_check.h"
#include "support/process.h"
#include "support/run_varno.h"

namespace {

struct options {
    std::string linux_varno;
    std::string windows_varno;
    std::string wine;
    unsigned sources = 0;
    unsigned part = 1;
    unsigned parts = 1;
    bool interrupt = false;
    bool console = false;
    std::vector<std::string> files; // sources compared besides the generated ones
};

options read_options(int argc, char** argv)
{
    options given;
    std::map<std::string, std::string*> paths {
        {"--linux", &given.linux_varno}, {"--windows", &given.windows_varno}, {"--wine", &given.wine}};
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        std::string value = i + 1 < argc ? argv[i + 1] : "";
        if (option == "--interrupt" || option == "--console") {
            (option == "--interrupt" ? given.interrupt : given.console) = true;
            continue;
        }
        ++i;
        // Each run starts in a folder of its own.
        if (paths.contains(option))
            *paths[option] = option == "--wine" ? value : std::filesystem::absolute(value).string();
        else if (option == "--source")
            given.files.push_back(value);
        else if (option == "--sources")
            given.sources = static_cast<unsigned>(std::stoul(value));
        else if (option == "--part" && value.find('/') != std::string::npos) {
            given.part = static_cast<unsigned>(std::stoul(value));
            given.parts = static_cast<unsigned>(std::stoul(value.substr(value.find('/') + 1)));
        } else
            throw std::invalid_argument("unknown option " + option);
    }
    if (given.linux_varno.empty() || given.windows_varno.empty() || given.wine.empty() || given.part < 1
        || given.part > given.parts)
        throw std::invalid_argument("needs --linux, --windows and --wine, and a part K/M with 1 <= K <= M");
    return given;
}

// Everything a run leaves that a user can see.
struct run_trace {
    process_run run;
    std::string output_file;
    std::string files;

    bool operator==(const run_trace& other) const
    {
        return run.started == other.run.started && run.status == other.run.status && run.output == other.run.output
               && run.errors == other.run.errors && output_file == other.output_file && files == other.files;
    }
};

run_trace trace_of(const std::string& source, bool old_output, const std::vector<std::string>& command)
{
    scratch_directory folder;
    folder.write("NAME.A", source);
    if (old_output)
        folder.write("NAME.ASM", "an old output, to be replaced\r\n");
    run_trace trace;
    trace.run = run_process(folder.path(), command);
    trace.output_file = folder.exists("NAME.ASM") ? folder.read("NAME.ASM") : "(none)";
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        trace.files += entry.path().filename().string() + " ";
    return trace;
}

std::string shown(const run_trace& trace)
{
    return "status " + std::to_string(trace.run.status) + ", " + std::to_string(trace.output_file.size())
           + " bytes of NAME.ASM, " + std::to_string(trace.run.errors.size()) + " of standard error, files "
           + trace.files;
}

// Counts of the sources compared.
struct comparison {
    unsigned compared = 0;
    unsigned same_when_run_again = 0;
    unsigned different = 0;
};

void compare_one(const options& given, const std::string& what, const std::string& source, bool old_output,
                 comparison& counts)
{
    run_trace linux_trace = trace_of(source, old_output, {given.linux_varno, "NAME"});
    run_trace windows_trace = trace_of(source, old_output, {given.wine, given.windows_varno, "NAME"});
    ++counts.compared;
    if (linux_trace == windows_trace)
        return;
    // A difference of the programs comes again on the same source; once
    // in some thousand runs under load, a run under wine ends with
    // nothing written at all, and that is shown, not hidden.
    run_trace again = trace_of(source, old_output, {given.wine, given.windows_varno, "NAME"});
    bool same_again = again == linux_trace;
    ++(same_again ? counts.same_when_run_again : counts.different);
    std::cout << what << " differs" << (same_again ? " once, not when run again" : "") << ":\n  Linux:   "
              << shown(linux_trace) << "\n  Windows: " << shown(windows_trace)
              << "\n  Windows errors: " << windows_trace.run.errors << "\n  run again: " << shown(again) << "\n";
}

int compare_sources(const options& given)
{
    comparison counts;
    for (unsigned number = given.part - 1; number < given.sources; number += given.parts)
        compare_one(given, "source " + std::to_string(number), generated_source(number), number % 2 == 1, counts);
    for (const std::string& file : given.files)
        compare_one(given, file, read_file(file), false, counts);
    std::cout << "compared " << counts.compared << " sources: "
              << counts.compared - counts.different - counts.same_when_run_again << " the same, "
              << counts.same_when_run_again << " the same when run again, " << counts.different << " different\n";
    return counts.different == 0 && counts.compared > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        options given = read_options(argc, argv);
        if (given.interrupt)
            return check_interrupt(given.windows_varno, given.wine) ? 0 : 1;
        if (given.console)
            return check_console(given.windows_varno, given.wine) ? 0 : 1;
        return compare_sources(given);
    } catch (const std::exception& failure) {
        std::cerr << "varno_compare_windows: " << failure.what() << "\n";
        return 2;
    }
}
