#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace questions {

// How records are tested against a search text. All kernels give the same answers; they differ
// only in the instructions they use. Scalar runs everywhere; Sse2 and Avx2 run where the processor
// has those instructions, which is found out while the program runs.
enum class MatchKernel { Scalar, Sse2, Avx2 };

// "scalar", "sse2", "avx2".
std::string_view MatchKernelName(MatchKernel kernel);

// Whether this processor can run `kernel`.
bool MatchKernelSupported(MatchKernel kernel);

// The kernel that FirstMatchingRecord uses: the fastest one this processor runs, unless
// SelectMatchKernel chose another.
MatchKernel SelectedMatchKernel();

// Makes FirstMatchingRecord use `kernel` from now on, so that tests and benchmarks can run each
// one. Returns false and changes nothing when this processor cannot run it. Not thread-safe.
bool SelectMatchKernel(MatchKernel kernel);

// Whether `text` fits into at least one field the options test, that is whether any record can
// match at all.
bool CanMatch(std::string_view text, bool in_questions, bool in_variants);

// The index of the first record in `records` (complete records back to back; a trailing piece
// shorter than a record is ignored) whose tested fields contain `text`, or nothing. The question
// is tested when `in_questions`, without its trailing spaces; the four variants when `in_variants`,
// all 20 bytes of each. `text` is Windows-1251 bytes, compared exactly; an empty text is in every
// field.
std::optional<std::size_t> FirstMatchingRecord(std::span<const char> records, std::string_view text,
                                               bool in_questions, bool in_variants);

}  // namespace questions
