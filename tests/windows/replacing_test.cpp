// NAME.ASM replaced as a Windows user expects: a read-only file refused,
// attributes and access list kept, links treated as on other systems.
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "support/run_varno.h"
#include "windows_files.h"

namespace fs = std::filesystem;

namespace {

const std::string source = "\t.REPEAT\n\tdec cx\n\t.UNTIL ,Z\n";
const std::string expansion = ";\t.REPEAT\r\n_b1:\r\n\tdec cx\r\n;\t.UNTIL ,Z\r\n\tjnz\t_b1\r\n_f1:\r\n";

} // namespace

// As DOS and Windows refuse to write it: the old file kept, nothing left.
TEST(Replacing, ReadOnlyOutputIsRefusedAndKept)
{
    scratch_directory scratch;
    scratch.write("r.A", source);
    scratch.write("r.ASM", "old output");
    ASSERT_TRUE(SetFileAttributesW((scratch / "r.ASM").wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    varno_run run = run_varno(scratch.path(), {"r"});
    EXPECT_EQ(run.errors, "Can't open r.ASM");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(scratch.read("r.ASM"), "old output");
    EXPECT_EQ(names_in(scratch.path()), (std::set<std::string> {"r.A", "r.ASM"}));
    SetFileAttributesW((scratch / "r.ASM").wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(Replacing, HiddenAndArchiveAttributesAreKept)
{
    scratch_directory scratch;
    scratch.write("h.A", source);
    scratch.write("h.ASM", "old output");
    fs::path output = scratch / "h.ASM";
    ASSERT_TRUE(SetFileAttributesW(output.wstring().c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    varno_run run = run_varno(scratch.path(), {"h"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(scratch.read("h.ASM"), expansion);
    EXPECT_EQ(attributes_of(output) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
              DWORD {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE});
}

// An access list of the file's own, not the folder's, comes to the new file.
TEST(Replacing, AccessListIsKept)
{
    scratch_directory scratch;
    scratch.write("a.A", source);
    scratch.write("a.ASM", "old output");
    fs::path output = scratch / "a.ASM";
    // Anyone may do anything, which no new file is given.
    ASSERT_TRUE(set_access_list(output, "D:P(A;;FA;;;OW)(A;;FA;;;WD)"));
    std::string before = access_list_of(output);
    ASSERT_NE(before, "");
    ASSERT_NE(before, access_list_of(scratch / "a.A")) << "the list must differ from a new file's";
    varno_run run = run_varno(scratch.path(), {"a"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(scratch.read("a.ASM"), expansion);
    EXPECT_EQ(access_list_of(output), before);
}

// Every name of a file with several keeps showing the new output.
TEST(Replacing, FileWithSeveralNamesIsWrittenInPlace)
{
    scratch_directory scratch;
    scratch.write("l.A", source);
    scratch.write("other name", "old output");
    fs::create_hard_link(scratch / "other name", scratch / "l.ASM");
    varno_run run = run_varno(scratch.path(), {"l"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(scratch.read("l.ASM"), expansion);
    EXPECT_EQ(scratch.read("other name"), expansion);
}

TEST(Replacing, OutputThatIsTheSourceUnderAnotherNameIsRefused)
{
    scratch_directory scratch;
    scratch.write("s.A", source);
    fs::create_hard_link(scratch / "s.A", scratch / "s.ASM");
    varno_run run = run_varno(scratch.path(), {"s"});
    EXPECT_EQ(run.errors, "Can't open s.ASM");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(scratch.read("s.A"), source);
}

// A reader that looks at NAME.ASM all through the run finds the old file
// or the whole new one, never a part of one and never none.
TEST(Replacing, OldOutputStaysWholeUntilTheNewOneIsIn)
{
    scratch_directory scratch;
    const std::string big = std::string(3u << 20, 'x') + "\n";
    const std::string old_output = "old output";
    scratch.write("w.A", big + source);
    scratch.write("w.ASM", old_output);
    std::atomic<bool> finished = false;
    std::atomic<int> looks = 0;
    std::atomic<int> wrong = 0;
    std::string first_wrong;
    std::size_t whole_size = big.size() + 1 + expansion.size();
    std::thread reader([&] {
        while (!finished) {
            std::string seen = read_shared(scratch / "w.ASM");
            ++looks;
            if (seen != old_output && !(seen.size() == whole_size && seen.ends_with(expansion)))
                if (wrong++ == 0)
                    first_wrong = seen.substr(0, 40) + " (" + std::to_string(seen.size()) + " bytes)";
        }
    });
    varno_run run = run_varno(scratch.path(), {"w"});
    finished = true;
    reader.join();
    EXPECT_EQ(run.status, 0);
    EXPECT_GT(looks, 0);
    EXPECT_EQ(wrong, 0) << "of " << looks << " looks; the first: " << first_wrong;
    EXPECT_EQ(scratch.read("w.ASM").size(), whole_size);
    EXPECT_EQ(names_in(scratch.path()), (std::set<std::string> {"w.A", "w.ASM"}));
}

namespace {

// Holds NAME.ASM open as an editor or a virus scanner may, letting nobody
// else write, rename or remove it, for as long as the object lives.
class holder {
public:
    explicit holder(const fs::path& file)
        : handle_(CreateFileW(file.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    ~holder() { let_go(); }
    bool holding() const { return handle_ != INVALID_HANDLE_VALUE; }
    void let_go()
    {
        if (holding())
            CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

} // namespace

TEST(Replacing, FileHeldByAnotherProgramIsCantWriteAndKept)
{
    scratch_directory scratch;
    scratch.write("k.A", source);
    scratch.write("k.ASM", "old output");
    holder held(scratch / "k.ASM");
    ASSERT_TRUE(held.holding());
    varno_run run = run_varno(scratch.path(), {"k"});
    EXPECT_EQ(run.errors, "\r             \r\rCan't write k.ASM\r\n");
    EXPECT_EQ(run.status, 1);
    held.let_go();
    EXPECT_EQ(scratch.read("k.ASM"), "old output");
    EXPECT_EQ(names_in(scratch.path()), (std::set<std::string> {"k.A", "k.ASM"}));
}

TEST(Replacing, FileLetGoWithinTheRetriesIsReplaced)
{
    scratch_directory scratch;
    scratch.write("k.A", source);
    scratch.write("k.ASM", "old output");
    holder held(scratch / "k.ASM");
    ASSERT_TRUE(held.holding());
    std::thread letting_go([&] {
        Sleep(300);
        held.let_go();
    });
    varno_run run = run_varno(scratch.path(), {"k"});
    letting_go.join();
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(scratch.read("k.ASM"), expansion);
    EXPECT_EQ(names_in(scratch.path()), (std::set<std::string> {"k.A", "k.ASM"}));
}

// A name so long that the temporary file's would pass the longest name a
// folder takes: the temporary file's name is cut short, not given up.
TEST(Replacing, LongestNamesAreReplacedToo)
{
    scratch_directory scratch;
    const std::string name(251, 'n'); // NAME.ASM: 255 characters
    scratch.write(name + ".A", source);
    scratch.write(name + ".ASM", "old output");
    varno_run run = run_varno(scratch.path(), {name});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(scratch.read(name + ".ASM"), expansion);
    EXPECT_EQ(names_in(scratch.path()), (std::set<std::string> {name + ".A", name + ".ASM"}));
}
