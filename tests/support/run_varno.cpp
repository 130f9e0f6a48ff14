/*
 * Starts the executable under test and provides the throwaway folders it runs in. run_varno puts
 * the executable's path ahead of the arguments and leaves the rest to run_process. A
 * scratch_directory creates its folder on construction, and its file methods go through read_file
 * and write_file, which use binary mode so that line endings and control bytes stay as they are.
 */
#include "support/run_varno.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

const std::filesystem::path varno_executable = VARNO_EXECUTABLE;

varno_run run_varno(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                    error_stream errors)
{
    std::vector<std::string> command {varno_executable.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run_process(directory, command, errors);
}

#ifdef _WIN32
// The user's own temporary folder, which no other user can enter: a fresh
// name is enough.
scratch_directory::scratch_directory()
{
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = std::filesystem::temp_directory_path() / ("varno-test-" + std::to_string(seed()));
        // False means the name was already taken, so another is drawn; other failures throw.
        if (std::filesystem::create_directory(path_))
            return;
    }
    throw std::runtime_error("no fresh scratch directory");
}
#else
scratch_directory::scratch_directory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "varno-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place and creates the folder, so afterwards the pattern
    // holds the real path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}
#endif

scratch_directory::~scratch_directory()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

std::string read_file(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void scratch_directory::write(std::string_view name, std::string_view bytes) const
{
    write_file(path_ / name, bytes);
}

std::string scratch_directory::read(std::string_view name) const
{
    return read_file(path_ / name);
}

bool scratch_directory::exists(std::string_view name) const
{
    // symlink_status does not follow links, so a link whose target is missing still counts as
    // existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path_ / name));
}
