// The robustness tests take, after GoogleTest's own options, the executable
// under test, the peak-memory launcher and the folder of fuzz regressions.
#include <cstdio>

#include <gtest/gtest.h>

#include "varno_process.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s [gtest options] VARNO PEAK-MEMORY FUZZ-REGRESSIONS\n", argv[0]);
        return 2;
    }
    varno_executable = std::filesystem::absolute(argv[1]);
    peak_memory_launcher = std::filesystem::absolute(argv[2]);
    fuzz_regressions = std::filesystem::absolute(argv[3]);
    return RUN_ALL_TESTS();
}
