// The robustness tests take, after GoogleTest's own options, the peak-memory
// launcher and the folder of fuzz regressions.
#include <cstdio>

#include <gtest/gtest.h>

#include "checked_run.h"
#include "measured_run.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s [gtest options] PEAK-MEMORY FUZZ-REGRESSIONS\n", argv[0]);
        return 2;
    }
    peak_memory_launcher = std::filesystem::absolute(argv[1]);
    fuzz_regressions = std::filesystem::absolute(argv[2]);
    return RUN_ALL_TESTS();
}
