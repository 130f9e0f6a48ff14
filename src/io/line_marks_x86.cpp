/*
 * Computes the line marks with vector compares, sixteen or thirty-two bytes at a time. Each
 * 64-byte word is reduced to three masks, for line feeds, blanks and dots, with bit n standing for
 * byte n. flagged_line_ends then turns the masks into the flagged ends, with a carry handed from
 * one word to the next.
 */
#include "io/line_marks_x86.h"

#if VARNO_LINE_MARKS_SSE2

#include <immintrin.h>

#include "io/line_mark_words.h"

namespace {

// Sixteen bytes' tests as sixteen bits.
inline std::uint64_t bits_of(__m128i tests)
{
    return static_cast<std::uint32_t>(_mm_movemask_epi8(tests));
}

inline __m128i equal_to(__m128i bytes, char c)
{
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
}

// The masks of sixteen bytes, put at `shift` in the word's.
inline void add_sixteen(__m128i bytes, unsigned shift, word_masks& masks)
{
    __m128i blanks = _mm_or_si128(_mm_or_si128(equal_to(bytes, ' '), equal_to(bytes, '\t')), equal_to(bytes, ';'));
    // bits_of gives 64 bits, so no shift here loses any: byte 5 of the fourth part, shifted by 48,
    // lands on bit 53.
    masks.line_feeds |= bits_of(equal_to(bytes, '\n')) << shift;
    masks.blanks |= bits_of(blanks) << shift;
    masks.dots |= bits_of(equal_to(bytes, '.')) << shift;
}

} // namespace

void mark_lines_sse2(const unsigned char* from, std::size_t words, line_marks& marks)
{
    marks.words = words;
    mark_carry carry;
    for (std::size_t word = 0; word < words; ++word) {
        const auto* bytes = reinterpret_cast<const __m128i*>(from + word * bytes_per_mark_word);
        // New for each word, because add_sixteen only ORs bits in; carry is declared outside the
        // loop so that it lasts across words.
        word_masks masks;
        for (unsigned part = 0; part < 4; ++part)
            add_sixteen(_mm_loadu_si128(bytes + part), 16 * part, masks);
        marks.line_feeds[word] = masks.line_feeds;
        marks.flagged_ends[word] = flagged_line_ends(masks, carry);
    }
}

#endif

#if VARNO_LINE_MARKS_AVX2

namespace {

// Thirty-two bytes' tests as thirty-two bits.
[[gnu::target("avx2"), gnu::always_inline]] inline std::uint64_t bits_of(__m256i tests)
{
    // A match in byte 31 makes the int result negative. Without the unsigned cast, widening would
    // set the upper 32 bits too, as false matches.
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(tests));
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i equal_to(__m256i bytes, char c)
{
    return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

[[gnu::target("avx2"), gnu::always_inline]] inline void add_thirty_two(__m256i bytes, unsigned shift,
                                                                        word_masks& masks)
{
    __m256i blanks =
        _mm256_or_si256(_mm256_or_si256(equal_to(bytes, ' '), equal_to(bytes, '\t')), equal_to(bytes, ';'));
    masks.line_feeds |= bits_of(equal_to(bytes, '\n')) << shift;
    masks.blanks |= bits_of(blanks) << shift;
    masks.dots |= bits_of(equal_to(bytes, '.')) << shift;
}

} // namespace

// The target attribute allows AVX2 instructions in this function alone, so it must be called only
// where avx2_runs_here() is true.
[[gnu::target("avx2")]] void mark_lines_avx2(const unsigned char* from, std::size_t words, line_marks& marks)
{
    marks.words = words;
    mark_carry carry;
    for (std::size_t word = 0; word < words; ++word) {
        const auto* bytes = reinterpret_cast<const __m256i*>(from + word * bytes_per_mark_word);
        word_masks masks;
        add_thirty_two(_mm256_loadu_si256(bytes), 0, masks);
        add_thirty_two(_mm256_loadu_si256(bytes + 1), 32, masks);
        marks.line_feeds[word] = masks.line_feeds;
        marks.flagged_ends[word] = flagged_line_ends(masks, carry);
    }
}

bool avx2_runs_here()
{
    return __builtin_cpu_supports("avx2");
}

#endif
