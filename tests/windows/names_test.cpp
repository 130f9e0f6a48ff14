// Names as Windows hands them over: one command-line string split by the
// system's rules, in any script, in folders with blanks in their names.
#include <gtest/gtest.h>

#include "support/run_varno.h"
#include "windows_files.h"

namespace {

const std::string erase = "\r             \r";
const std::string source = "\t.IF\t<cmp ax,bx>,E\n\tinc ax\n\t.ENDIF\n";
const std::string expansion = ";\t.IF\t<cmp ax,bx>,E\r\n\tcmp ax,bx\r\n\tjne\t_f1\r\n\tinc ax\r\n"
                              ";\t.ENDIF\r\n_f1:\r\n_e1:\r\n";

// Latin with accents, Greek, Japanese, and a character outside the basic
// plane, which UTF-16 writes as two units.
const char* const names[] = {"\xc3\xa9t\xc3\xa9", "\xce\xa9mega", "\xe6\x97\xa5\xe6\x9c\xac",
                             "smile\xf0\x9f\x98\x80"};

} // namespace

TEST(Names, AnyScriptIsReadWrittenAndShownInUtf8)
{
    for (const char* name : names) {
        scratch_directory scratch;
        write_file(scratch.path() / utf8_path(std::string(name) + ".A"), source);
        varno_run run = run_varno(scratch.path(), {name});
        EXPECT_EQ(run.errors, erase) << name;
        EXPECT_EQ(run.status, 0) << name;
        EXPECT_EQ(read_file(scratch.path() / utf8_path(std::string(name) + ".ASM")), expansion) << name;
        EXPECT_EQ(names_in(scratch.path()), (std::set<std::string> {std::string(name) + ".A", std::string(name) + ".ASM"}));

        varno_run missing = run_varno(scratch.path(), {std::string(name) + "x"});
        EXPECT_EQ(missing.errors, "Can't open " + std::string(name) + "x.A");
        EXPECT_EQ(missing.status, 1);
    }
}

TEST(Names, TheFirstWordOfTheSplitWordsNamesTheFiles)
{
    struct call {
        std::vector<std::string> arguments;
    };
    for (const call& one : {call {{"   T"}}, call {{"T other"}}, call {{"\tT", "x"}}, call {{"T", "x y"}}}) {
        scratch_directory scratch;
        scratch.write("T.A", source);
        varno_run run = run_varno(scratch.path(), one.arguments);
        EXPECT_EQ(run.status, 0) << one.arguments.front();
        EXPECT_EQ(scratch.read("T.ASM"), expansion) << one.arguments.front();
    }
}

TEST(Names, FolderWithBlanksAndAccentsTakesTheTemporaryFile)
{
    scratch_directory scratch;
    std::filesystem::path folder = scratch.path() / utf8_path("dossier d'\xc3\xa9t\xc3\xa9");
    std::filesystem::create_directory(folder);
    write_file(folder / "p.A", source);
    write_file(folder / "p.ASM", "old output");
    varno_run run = run_varno(folder, {"p"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(folder / "p.ASM"), expansion);
    EXPECT_EQ(names_in(folder), (std::set<std::string> {"p.A", "p.ASM"}));

    // Reached from above, by a name with a slash and one with a backslash.
    for (const char* name : {"sub/q", "sub\\q"}) {
        std::filesystem::create_directories(folder / "sub");
        write_file(folder / "sub" / "q.A", source);
        std::filesystem::remove(folder / "sub" / "q.ASM");
        run = run_varno(folder, {name});
        EXPECT_EQ(run.status, 0) << name;
        EXPECT_EQ(read_file(folder / "sub" / "q.ASM"), expansion) << name;
        EXPECT_EQ(names_in(folder / "sub"), (std::set<std::string> {"q.A", "q.ASM"})) << name;
    }
}
