// The Windows form of starting a program: one command-line string, quoted
// so that the program's own splitting (CommandLineToArgvW, or the C
// runtime's) gives back the words, and pipes read by a thread each.
#include "support/process.h"

#include <stdexcept>
#include <thread>
#include <windows.h>

namespace {

std::wstring wide(const std::string& utf8)
{
    // The conversion call treats a length of zero as an error, so empty text is answered here;
    // utf8 does the same.
    if (utf8.empty())
        return {};
    // The first call only measures, the second fills. With an explicit byte count, no terminating
    // null is counted or written.
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
    return text;
}

std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                     nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}

// One word as the splitting rules read it back: in quotes when it is
// empty or holds a blank, tab or quote; backslashes doubled only where a
// quote follows them.
void append_quoted(std::wstring& line, const std::wstring& word)
{
    // A word such as C:\x passes unchanged, since backslashes are ordinary characters when no
    // quote follows.
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += word;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Held-back backslashes are written once the next character is known. For a\"b the count
        // is 1 at the quote, so 2 * 1 + 1 = 3 backslashes precede it: two read back as one, the
        // third escapes the quote. Before any other character they go out as they came.
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    // Trailing backslashes meet the closing quote, so they are doubled: the word "c d\" ends in
    // two, and the quote still closes it.
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

std::wstring command_line_of(const std::vector<std::string>& command)
{
    std::wstring line;
    for (const std::string& word : command) {
        // An empty first word has already become a pair of quotes, so `line` is empty only before
        // the first word.
        if (!line.empty())
            line += L' ';
        append_quoted(line, wide(word));
    }
    return line;
}

struct pipe_ends {
    HANDLE read_end = INVALID_HANDLE_VALUE;
    HANDLE write_end = INVALID_HANDLE_VALUE;

    pipe_ends()
    {
        // Both ends are created inheritable, then the read end is taken back below. A child
        // holding a read end would keep the pipe from breaking when this side closes it.
        SECURITY_ATTRIBUTES inherited {sizeof inherited, nullptr, TRUE};
        if (!CreatePipe(&read_end, &write_end, &inherited, 0))
            throw std::runtime_error("CreatePipe failed");
        // Only the child's end is inherited.
        SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    }
};

// The thread owns `read_end` and closes it. `into` is held by reference, so the string must
// outlive the thread and stay untouched until the join.
std::thread drain_into(HANDLE read_end, std::string& into)
{
    return std::thread([read_end, &into] {
        char block[1 << 16];
        DWORD got = 0;
        // ReadFile fails once the last write end is closed, which is how the loop normally ends.
        while (ReadFile(read_end, block, sizeof block, &got, nullptr) && got > 0)
            into.append(block, got);
        CloseHandle(read_end);
    });
}

std::string system_message(DWORD error)
{
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address in `text`, hence the cast and the
    // LocalFree. If no message is found, `text` stays null and the bare number is used.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = text != nullptr ? utf8(text) : "error " + std::to_string(error);
    LocalFree(text);
    // System messages end in a line break, and run_process adds its own.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

// Gives the child an input that is at its end from the start, so a program that reads it does not
// wait on this process's console.
HANDLE null_input()
{
    SECURITY_ATTRIBUTES inherited {sizeof inherited, nullptr, TRUE};
    return CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0,
                       nullptr);
}

} // namespace

process_run run_process(const std::filesystem::path& directory, const std::vector<std::string>& command,
                        error_stream errors)
{
    if (command.empty())
        throw std::invalid_argument("run_process: no program");
    std::wstring line = command_line_of(command);
    std::wstring folder = directory.wstring();

    pipe_ends output_pipe;
    pipe_ends error_pipe;
    HANDLE input = null_input();
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    // Without this flag the three handles below would be ignored.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output_pipe.write_end;
    startup.hStdError = errors == error_stream::closed   ? nullptr
                        : errors == error_stream::merged ? output_pipe.write_end
                                                         : error_pipe.write_end;
    PROCESS_INFORMATION child {};
    // With no application name given, the program is taken from the first word of the line. The
    // line must be writable, as CreateProcessW may modify it. TRUE passes on every inheritable
    // handle, which the standard handles need.
    bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup,
                                  &child);
    // Fetched before the CloseHandle calls, which could overwrite the last error.
    DWORD start_error = started ? 0 : GetLastError();
    // The child has its own copies by now. Keeping these open would leave the readers waiting
    // forever; after a failed start, closing them ends both readers at once.
    for (HANDLE end : {output_pipe.write_end, error_pipe.write_end, input})
        CloseHandle(end);

    process_run run;
    std::thread output_reader = drain_into(output_pipe.read_end, run.output);
    std::thread error_reader = drain_into(error_pipe.read_end, run.errors);
    // Both joins come before the wait, so the child cannot stall on a full pipe, and before the
    // failure text is appended to a string a reader was filling.
    output_reader.join();
    error_reader.join();
    run.started = started;
    if (!started) {
        (errors == error_stream::merged ? run.output : run.errors) +=
            "cannot run " + command.front() + " in " + directory.string() + ": " + system_message(start_error) + "\n";
        // `status` keeps its -1 here, and there are no process handles to close.
        return run;
    }
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    // The code is unsigned, so one above the range of int, such as 0xC0000005 after an access
    // violation, becomes negative.
    run.status = static_cast<int>(code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return run;
}
