#include "questions/RecordMatcher.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "questions/QuestionFile.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QUESTIONS_X86_KERNELS 1
#include <immintrin.h>
#endif

namespace questions {

namespace {

constexpr std::size_t VariantsEnd = VariantFieldOffset + VariantCount * VariantFieldSize;

// The start positions a kernel looks at in one record: every position at which a match may start
// (all below VariantsEnd), rounded up to whole 32-byte windows.
constexpr std::size_t ScanSpan = 192;
constexpr std::size_t WideLanes = 32;
constexpr std::size_t NarrowLanes = 16;
constexpr std::size_t WideWindows = ScanSpan / WideLanes;
constexpr std::size_t NarrowWindows = ScanSpan / NarrowLanes;
static_assert(ScanSpan >= VariantsEnd && ScanSpan % WideLanes == 0);
// The probes of the last window reach this far into a record, which a record covers: a probe lies
// at most QuestionFieldSize - 1 bytes after the start it tests.
static_assert(ScanSpan - 1 + QuestionFieldSize - 1 < QuestionRecordSize);

// How common byte `b` is in Russian text in Windows-1251, roughly, per thousand letters: the
// padding bytes above all, the lower-case letters by their usual share, everything else rare.
int Commonness(char b) {
  // а б в г д е ж з и й к л м н о п р с т у ф х ц ч ш щ ъ ы ь э ю я, in that order.
  static constexpr std::array<std::uint8_t, 32> LowerCase = {
      80, 16, 45, 17, 30, 85, 9, 17, 74, 12, 35, 44, 32, 67, 110, 28,
      47, 55, 63, 26, 3,  10, 5, 14, 7,  4,  1,  19, 17, 3,  6,   20};
  const auto byte = static_cast<unsigned char>(b);
  if (byte == ' ' || byte == 0) {
    return 255;
  }
  if (byte >= 0xE0) {
    return LowerCase[byte - 0xE0u];
  }
  return byte == ',' || byte == '.' ? 15 : 1;
}

}  // namespace

// A non-empty text that fits a tested field, prepared for the kernels. A start position is a
// candidate when the record holds the text's bytes at two of its positions (the probes); only
// candidates are compared in full. The probes are the text's two rarest bytes in ordinary text,
// so that few positions are candidates.
class RecordPattern {
 public:
  RecordPattern(std::string_view text, bool in_questions, bool in_variants) : text_(text) {
    auto rarest_except = [text](std::size_t except) {
      std::size_t best = except == 0 ? text.size() - 1 : 0;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != except && Commonness(text[i]) < Commonness(text[best])) {
          best = i;
        }
      }
      return best;
    };
    // A text of one byte has a single probe, tested twice.
    probe_offsets_[0] = rarest_except(text.size());
    probe_offsets_[1] = text.size() == 1 ? 0 : rarest_except(probe_offsets_[0]);
    for (std::size_t k = 0; k < 2; ++k) {
      probe_bytes_[k] = text[probe_offsets_[k]];
    }
    auto allow = [this](std::size_t from, std::size_t to) {  // starts from..to inclusive
      for (std::size_t start = from; start <= to; ++start) {
        allowed_[start] = 0xFF;
        starts_[start_count_++] = static_cast<std::uint8_t>(start);
      }
    };
    if (in_questions && text.size() <= QuestionFieldSize) {
      allow(QuestionFieldOffset, QuestionFieldOffset + QuestionFieldSize - text.size());
    }
    if (in_variants && text.size() <= VariantFieldSize) {
      for (std::size_t v = 0; v < VariantCount; ++v) {
        const std::size_t offset = VariantFieldOffset + v * VariantFieldSize;
        allow(offset, offset + VariantFieldSize - text.size());
      }
    }
  }

  // Whether the text lies in `record` at the candidate `start` and counts there.
  bool MatchesAt(const char* record, std::size_t start) const {
    if (std::memcmp(record + start, text_.data(), text_.size()) != 0) {
      return false;
    }
    // A question's trailing spaces are not part of it.
    return start >= QuestionFieldOffset + QuestionFieldSize ||
           start + text_.size() <= TrimmedQuestionLength(record + QuestionFieldOffset);
  }

  // Whether the text lies in `record` at one of the candidates: bit i of `candidates` stands for
  // the start `first + i`.
  bool MatchesAtAny(const char* record, std::size_t first, std::uint32_t candidates) const {
    for (; candidates != 0; candidates &= candidates - 1) {
      if (MatchesAt(record, first + static_cast<std::size_t>(std::countr_zero(candidates)))) {
        return true;
      }
    }
    return false;
  }

  // 0xFF at each start position that the options allow, 0 elsewhere, for ScanSpan positions.
  const unsigned char* Allowed() const { return allowed_.data(); }
  // The allowed start positions in order.
  std::span<const std::uint8_t> Starts() const { return {starts_.data(), start_count_}; }
  // Where the probe k (0 or 1) lies in the text, and the text's byte there.
  std::size_t ProbeOffset(std::size_t k) const { return probe_offsets_[k]; }
  char ProbeByte(std::size_t k) const { return probe_bytes_[k]; }

 private:
  std::string_view text_;
  std::array<std::size_t, 2> probe_offsets_{};
  std::array<char, 2> probe_bytes_{};
  std::array<unsigned char, ScanSpan> allowed_{};
  std::array<std::uint8_t, VariantsEnd> starts_{};
  std::size_t start_count_ = 0;
};

namespace {

std::optional<std::size_t> FirstMatchScalar(const RecordPattern& pattern, const char* records,
                                            std::size_t count) {
  const char* probe0 = records + pattern.ProbeOffset(0);
  const char* probe1 = records + pattern.ProbeOffset(1);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t record = i * QuestionRecordSize;
    for (const std::uint8_t start : pattern.Starts()) {
      if (probe0[record + start] == pattern.ProbeByte(0) &&
          probe1[record + start] == pattern.ProbeByte(1) &&
          pattern.MatchesAt(records + record, start)) {
        return i;
      }
    }
  }
  return std::nullopt;
}

#if defined(QUESTIONS_X86_KERNELS)

// Each vector kernel tests records in two steps: the first record from a given one on that has a
// candidate in any of its windows, found by a loop that calls nothing so that all it needs stays
// in registers, and then that record's candidates one by one.

// 0xFF at each of the 16 starts from where `probe0` and `probe1` stand for that is a candidate.
__attribute__((target("sse2"))) inline __m128i CandidatesSse2(const char* probe0,
                                                              const char* probe1, __m128i byte0,
                                                              __m128i byte1, __m128i allowed) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(probe0));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(probe1));
  return _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(x, byte0), _mm_cmpeq_epi8(y, byte1)), allowed);
}

// The first record from `i` on that has a candidate, or `count`.
__attribute__((target("sse2"))) std::size_t NextCandidateRecordSse2(const RecordPattern& pattern,
                                                                    const char* records,
                                                                    std::size_t i,
                                                                    std::size_t count) {
  const __m128i byte0 = _mm_set1_epi8(pattern.ProbeByte(0));
  const __m128i byte1 = _mm_set1_epi8(pattern.ProbeByte(1));
  __m128i allowed[NarrowWindows];
  for (std::size_t w = 0; w < NarrowWindows; ++w) {
    allowed[w] =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern.Allowed() + w * NarrowLanes));
  }
  const char* probe0 = records + pattern.ProbeOffset(0) + i * QuestionRecordSize;
  const char* probe1 = records + pattern.ProbeOffset(1) + i * QuestionRecordSize;
  for (; i < count; ++i, probe0 += QuestionRecordSize, probe1 += QuestionRecordSize) {
    __m128i any = _mm_setzero_si128();
#pragma GCC unroll 12
    for (std::size_t w = 0; w < NarrowWindows; ++w) {
      const std::size_t at = w * NarrowLanes;
      any = _mm_or_si128(any, CandidatesSse2(probe0 + at, probe1 + at, byte0, byte1, allowed[w]));
    }
    if (_mm_movemask_epi8(any) != 0) {
      break;
    }
  }
  return i;
}

__attribute__((target("sse2"))) bool MatchesAtCandidatesSse2(const RecordPattern& pattern,
                                                             const char* record) {
  const __m128i byte0 = _mm_set1_epi8(pattern.ProbeByte(0));
  const __m128i byte1 = _mm_set1_epi8(pattern.ProbeByte(1));
  const char* probe0 = record + pattern.ProbeOffset(0);
  const char* probe1 = record + pattern.ProbeOffset(1);
  for (std::size_t at = 0; at < ScanSpan; at += NarrowLanes) {
    const __m128i allowed =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern.Allowed() + at));
    const auto candidates = static_cast<std::uint32_t>(
        _mm_movemask_epi8(CandidatesSse2(probe0 + at, probe1 + at, byte0, byte1, allowed)));
    if (pattern.MatchesAtAny(record, at, candidates)) {
      return true;
    }
  }
  return false;
}

// 0xFF at each of the 32 starts from where `probe0` and `probe1` stand for that is a candidate.
__attribute__((target("avx2"))) inline __m256i CandidatesAvx2(const char* probe0,
                                                              const char* probe1, __m256i byte0,
                                                              __m256i byte1, __m256i allowed) {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(probe0));
  const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(probe1));
  return _mm256_and_si256(
      _mm256_and_si256(_mm256_cmpeq_epi8(x, byte0), _mm256_cmpeq_epi8(y, byte1)), allowed);
}

// The first record from `i` on that has a candidate, or `count`.
__attribute__((target("avx2"))) std::size_t NextCandidateRecordAvx2(const RecordPattern& pattern,
                                                                    const char* records,
                                                                    std::size_t i,
                                                                    std::size_t count) {
  const __m256i byte0 = _mm256_set1_epi8(pattern.ProbeByte(0));
  const __m256i byte1 = _mm256_set1_epi8(pattern.ProbeByte(1));
  __m256i allowed[WideWindows];
  for (std::size_t w = 0; w < WideWindows; ++w) {
    allowed[w] =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pattern.Allowed() + w * WideLanes));
  }
  const char* probe0 = records + pattern.ProbeOffset(0) + i * QuestionRecordSize;
  const char* probe1 = records + pattern.ProbeOffset(1) + i * QuestionRecordSize;
  for (; i < count; ++i, probe0 += QuestionRecordSize, probe1 += QuestionRecordSize) {
    __m256i any = _mm256_setzero_si256();
#pragma GCC unroll 6
    for (std::size_t w = 0; w < WideWindows; ++w) {
      const std::size_t at = w * WideLanes;
      any =
          _mm256_or_si256(any, CandidatesAvx2(probe0 + at, probe1 + at, byte0, byte1, allowed[w]));
    }
    if (_mm256_testz_si256(any, any) == 0) {
      break;
    }
  }
  return i;
}

__attribute__((target("avx2"))) bool MatchesAtCandidatesAvx2(const RecordPattern& pattern,
                                                             const char* record) {
  const __m256i byte0 = _mm256_set1_epi8(pattern.ProbeByte(0));
  const __m256i byte1 = _mm256_set1_epi8(pattern.ProbeByte(1));
  const char* probe0 = record + pattern.ProbeOffset(0);
  const char* probe1 = record + pattern.ProbeOffset(1);
  for (std::size_t at = 0; at < ScanSpan; at += WideLanes) {
    const __m256i allowed =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pattern.Allowed() + at));
    const auto candidates = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(CandidatesAvx2(probe0 + at, probe1 + at, byte0, byte1, allowed)));
    if (pattern.MatchesAtAny(record, at, candidates)) {
      return true;
    }
  }
  return false;
}

// A vector kernel from its two steps.
template <std::size_t (*NextCandidateRecord)(const RecordPattern&, const char*, std::size_t,
                                             std::size_t),
          bool (*MatchesAtCandidates)(const RecordPattern&, const char*)>
std::optional<std::size_t> FirstMatchVector(const RecordPattern& pattern, const char* records,
                                            std::size_t count) {
  for (std::size_t i = NextCandidateRecord(pattern, records, 0, count); i < count;
       i = NextCandidateRecord(pattern, records, i + 1, count)) {
    if (MatchesAtCandidates(pattern, records + i * QuestionRecordSize)) {
      return i;
    }
  }
  return std::nullopt;
}

#endif  // QUESTIONS_X86_KERNELS

MatchKernel FastestSupportedKernel() {
  for (MatchKernel kernel : {MatchKernel::Avx2, MatchKernel::Sse2}) {
    if (MatchKernelSupported(kernel)) {
      return kernel;
    }
  }
  return MatchKernel::Scalar;
}

MatchKernel& Selected() {
  static MatchKernel kernel = FastestSupportedKernel();
  return kernel;
}

}  // namespace

std::string_view MatchKernelName(MatchKernel kernel) {
  switch (kernel) {
    case MatchKernel::Scalar:
      return "scalar";
    case MatchKernel::Sse2:
      return "sse2";
    case MatchKernel::Avx2:
      return "avx2";
  }
  return "unknown";
}

bool MatchKernelSupported(MatchKernel kernel) {
  switch (kernel) {
    case MatchKernel::Scalar:
      return true;
#if defined(QUESTIONS_X86_KERNELS)
    case MatchKernel::Sse2:
      __builtin_cpu_init();
      return __builtin_cpu_supports("sse2");
    case MatchKernel::Avx2:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2");
#else
    case MatchKernel::Sse2:
    case MatchKernel::Avx2:
      return false;
#endif
  }
  return false;
}

MatchKernel SelectedMatchKernel() {
  return Selected();
}

bool SelectMatchKernel(MatchKernel kernel) {
  if (!MatchKernelSupported(kernel)) {
    return false;
  }
  Selected() = kernel;
  return true;
}

namespace {

// Whether `text` fits into at least one field the options test, that is whether any record can
// match at all.
bool CanMatch(std::string_view text, bool in_questions, bool in_variants) {
  return (in_questions && text.size() <= QuestionFieldSize) ||
         (in_variants && text.size() <= VariantFieldSize);
}

}  // namespace

RecordMatcher::RecordMatcher(std::string_view text, bool in_questions, bool in_variants)
    : can_match_(CanMatch(text, in_questions, in_variants)) {
  if (can_match_ && !text.empty()) {
    pattern_ = std::make_unique<RecordPattern>(text, in_questions, in_variants);
  }
}

RecordMatcher::~RecordMatcher() = default;

std::optional<std::size_t> RecordMatcher::FirstMatch(std::span<const char> records) const {
  const std::size_t count = records.size() / QuestionRecordSize;
  if (count == 0 || !can_match_) {
    return std::nullopt;
  }
  if (!pattern_) {
    return 0;  // the empty text
  }
  switch (Selected()) {
#if defined(QUESTIONS_X86_KERNELS)
    case MatchKernel::Avx2:
      return FirstMatchVector<NextCandidateRecordAvx2, MatchesAtCandidatesAvx2>(
          *pattern_, records.data(), count);
    case MatchKernel::Sse2:
      return FirstMatchVector<NextCandidateRecordSse2, MatchesAtCandidatesSse2>(
          *pattern_, records.data(), count);
#endif
    default:
      return FirstMatchScalar(*pattern_, records.data(), count);
  }
}

std::optional<std::size_t> FirstMatchingRecord(std::span<const char> records, std::string_view text,
                                               bool in_questions, bool in_variants) {
  return RecordMatcher(text, in_questions, in_variants).FirstMatch(records);
}

}  // namespace questions
