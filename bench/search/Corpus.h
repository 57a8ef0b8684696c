#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// "ещё раньше" in Windows-1251. Its 'ё' (0xB8) is outside the generator's alphabet (0xE0..0xFF,
// space, answer bytes 1..4, zero), so no generated record can hold it.
inline constexpr std::string_view SearchText = "\xE5\xF9\xB8 \xF0\xE0\xED\xFC\xF8\xE5";
// "она на том": short words of frequent letters, whose letter pairs are everywhere in the base, the
// hard case for a skipping search. Its absence is not provable but checked by every run's outcome,
// and the base is the same on every run.
inline constexpr std::string_view CommonPhraseText = "\xEE\xED\xE0 \xED\xE0 \xF2\xEE\xEC";

// A fixed-seed generator of Cyrillic words with the letter counts of Russian text, the same on
// every platform so that every run scans the same bytes.
class TextGenerator {
 public:
  explicit TextGenerator(std::uint64_t seed);

  // Inclusive of both ends.
  int Uniform(int low, int high);
  // Words separated by single spaces, exactly `length` bytes, not ending with a space.
  std::string Words(int length);
  // One record of 361 bytes: a question of 40 to 100 bytes, variants of 5 to 20.
  std::string Record();

 private:
  std::uint64_t Next();
  char Letter();

  std::uint64_t state_;
  std::vector<char> letters_;
};

// Writes a base of `records` generated records to `path`, replacing the file.
void WriteBase(const std::string& path, std::int64_t records, std::uint64_t seed);

// The bytes of a base of `records` generated records followed by one more whose variant D holds
// SearchText.
std::string BaseWithPlantedText(int records);

}  // namespace bench
