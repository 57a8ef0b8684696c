// Reads the input as the text of the question-number field and compares ParseQuestionNumber with
// the reference reading.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "questions/Search.h"

// Both readings come back as optionals, so the one comparison covers validity and value: a text
// that one side rejects and the other reads as 0 counts as a mismatch. For example, " $10" must
// give 16 and "$FFFFFFFF" must give -1.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> parsed = questions::ParseQuestionNumber(text);
  const std::optional<std::int32_t> expected = questions::fuzz::ReferenceQuestionNumber(text);
  if (parsed != expected) {
    // A rejected text also prints 0, so only the word before it tells the two apart.
    std::fprintf(stderr, "text of %zu bytes: library %s %d, reference %s %d\n", size,
                 parsed ? "valid" : "invalid", parsed.value_or(0), expected ? "valid" : "invalid",
                 expected.value_or(0));
    questions::fuzz::Require(false, "ParseQuestionNumber agrees with the reference");
  }
  return 0;
}
