#include "support/run_varno.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace fs = std::filesystem;

scratch_directory::scratch_directory()
{
    std::string pattern = (fs::temp_directory_path() / "varno-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch directory");
    path = pattern;
}

scratch_directory::~scratch_directory()
{
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

void scratch_directory::write(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(path / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string scratch_directory::read(const std::string& name) const
{
    std::ifstream in(path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool scratch_directory::exists(const std::string& name) const
{
    return fs::exists(fs::symlink_status(path / name));
}

static std::string quoted(const std::string& word)
{
    std::string text = "'";
    for (char c : word)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

varno_run run_varno(const scratch_directory& where, const std::vector<std::string>& arguments,
                    const std::string& shell_suffix)
{
    fs::path errors = where.path / "stderr.bytes";
    std::ostringstream command;
    command << "cd " << quoted(where.path.string()) << " && " << quoted(VARNO_EXECUTABLE);
    for (const std::string& argument : arguments)
        command << ' ' << quoted(argument);
    command << " 2>" << quoted(errors.string()) << ' ' << shell_suffix;
    int raw = std::system(command.str().c_str());
    varno_run run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.errors = where.read("stderr.bytes");
    fs::remove(errors);
    return run;
}
