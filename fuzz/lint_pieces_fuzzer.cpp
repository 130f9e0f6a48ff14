// varnolint on the fuzzer's bytes in two ways that must give the same
// report: from memory, where the source can be read twice, and from a
// reader that cannot go back, as a pipe, handing the bytes over in pieces
// of random sizes (drawn from the bytes themselves, so a failing input
// fails again).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "lint/lint.h"

namespace {

// splitmix64, seeded from the bytes.
struct piece_sizes {
    std::uint64_t state;

    std::size_t next(std::size_t room)
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        // Mostly short reads, now and then a long one, as a pipe gives.
        std::size_t size = z % 8 == 0 ? 1 + (z >> 8) % 4096 : 1 + (z >> 8) % 300;
        return std::min(size, room);
    }
};

std::uint64_t seed_of(std::string_view bytes)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return hash;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view source(reinterpret_cast<const char*>(data), size);
    source_input from_memory(source);
    std::string expected = lint_report(from_memory, "T.A");

    piece_sizes sizes {seed_of(source)};
    std::size_t taken = 0;
    source_input from_pipe([&](char* into, std::size_t room) {
        std::size_t count = sizes.next(std::min(room, source.size() - taken));
        if (count == 0)
            return count;
        std::memcpy(into, source.data() + taken, count);
        taken += count;
        return count;
    });
    std::string report = lint_report(from_pipe, "T.A");
    if (report != expected) {
        std::fprintf(stderr, "property violated: the report from pieces differs from the report from memory\n"
                             "from memory:\n%s\nfrom pieces:\n%s\n", expected.c_str(), report.c_str());
        std::abort();
    }
    return 0;
}
