// The program's own splitting of the command line against the system's.
#include <gtest/gtest.h>
#include <random>
#include <windows.h>
#include <shellapi.h>

#include "io/command_line_words.h"
#include "io/os_wide_text.h"

namespace {

std::vector<std::string> system_words(const std::string& line)
{
    int count = 0;
    std::wstring wide = wide_text(line);
    wchar_t** split = CommandLineToArgvW(wide.c_str(), &count);
    std::vector<std::string> words;
    for (int i = 1; split != nullptr && i < count; ++i)
        words.push_back(utf8_text(split[i]));
    LocalFree(split);
    return words;
}

} // namespace

// Lines of the characters the rules are about, and one beyond ASCII, in
// every order.
TEST(CommandLine, SplitAsTheSystemSplitsIt)
{
    static const char* const pieces[] = {" ", "\t", "\"", "\\", "a", "b", "\xc3\xa9", "\xf0\x9f\x98\x80"};
    std::mt19937 random(18);
    for (int round = 0; round < 20000; ++round) {
        std::string line = round % 2 == 0 ? "prog" : "\"C:\\a dir\\prog.exe\"";
        for (std::size_t length = random() % 16; length > 0; --length)
            line += pieces[random() % std::size(pieces)];
        ASSERT_EQ(command_line_words(line), system_words(line)) << line;
    }
}
