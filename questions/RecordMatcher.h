#pragma once

#include <cstddef>
#include <memory>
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

// The kernel that RecordMatcher::FirstMatch uses: the fastest one this processor runs, unless
// SelectMatchKernel chose another.
MatchKernel SelectedMatchKernel();

// Makes RecordMatcher::FirstMatch use `kernel` from now on, so that tests and benchmarks can run
// each one. Returns false and changes nothing when this processor cannot run it. Not thread-safe.
bool SelectMatchKernel(MatchKernel kernel);

class RecordPattern;

// A search text and the fields to look in, prepared once for the blocks of a whole scan. It refers
// to the text, which must outlive it.
class RecordMatcher {
 public:
  // The question is tested when `in_questions`, without its trailing spaces; the four variants
  // when `in_variants`, all 20 bytes of each. `text` is Windows-1251 bytes, compared exactly; an
  // empty text is in every field.
  RecordMatcher(std::string_view text, bool in_questions, bool in_variants);
  RecordMatcher(const RecordMatcher&) = delete;
  RecordMatcher& operator=(const RecordMatcher&) = delete;
  ~RecordMatcher();

  // The index of the first record in `records` (complete records back to back; a trailing piece
  // shorter than a record is ignored) whose tested fields contain the text, or nothing.
  std::optional<std::size_t> FirstMatch(std::span<const char> records) const;

 private:
  bool can_match_;
  std::unique_ptr<const RecordPattern> pattern_;  // none for an empty text or when none can match
};

// The first matching record of one block: RecordMatcher(text, in_questions, in_variants)
// .FirstMatch(records).
std::optional<std::size_t> FirstMatchingRecord(std::span<const char> records, std::string_view text,
                                               bool in_questions, bool in_variants);

}  // namespace questions
