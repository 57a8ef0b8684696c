#include "bench/search/Corpus.h"

#include <fstream>
#include <stdexcept>

#include "questions/QuestionFile.h"

namespace bench {

namespace {

// Counts of Russian letters per 10,000, а..я without ё, so that the text has the pairs and repeats
// of real text, which is what a substring search is sensitive to.
constexpr std::array<int, 32> LetterWeights = {
    801, 159, 454, 170, 298, 845, 94, 165, 735, 121, 349, 440, 321, 670, 1097, 281,
    473, 547, 626, 262, 26,  97,  48, 144, 73,  36,  4,   190, 174, 32,  64,   201};

}  // namespace

TextGenerator::TextGenerator(std::uint64_t seed) : state_(seed) {
  for (std::size_t i = 0; i < LetterWeights.size(); ++i) {
    letters_.insert(letters_.end(), static_cast<std::size_t>(LetterWeights[i]),
                    static_cast<char>(0xE0 + i));
  }
}

int TextGenerator::Uniform(int low, int high) {
  return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
}

std::string TextGenerator::Words(int length) {
  const auto size = static_cast<std::size_t>(length);
  std::string text;
  text.reserve(size + 12);
  while (text.size() < size) {
    if (!text.empty()) {
      text += ' ';
    }
    for (int n = 1 + Uniform(0, 4) + Uniform(0, 5); n > 0; --n) {
      text += Letter();
    }
  }
  text.resize(size);
  if (text.back() == ' ') {
    text.back() = Letter();
  }
  return text;
}

std::string TextGenerator::Record() {
  questions::RecordSpec record;
  record.question = Words(Uniform(40, 100));
  for (std::string& variant : record.variants) {
    variant = Words(Uniform(5, 20));
  }
  record.answer = static_cast<unsigned char>(Uniform(1, 4));
  return questions::EncodeRecord(record);
}

std::uint64_t TextGenerator::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

char TextGenerator::Letter() {
  return letters_[Next() % letters_.size()];
}

// Written in small chunks: a base held whole in memory would raise the peak resident size above
// anything the search could add, and hide its growth.
void WriteBase(const std::string& path, std::int64_t records, std::uint64_t seed) {
  TextGenerator generator(seed);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string chunk;
  for (std::int64_t k = 0; k < records && out; ++k) {
    chunk += generator.Record();
    if (chunk.size() >= 256 * 1024 || k + 1 == records) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path);
  }
}

std::string BaseWithPlantedText(int records) {
  TextGenerator generator(7);
  std::string bytes;
  for (int k = 0; k < records; ++k) {
    bytes += generator.Record();
  }
  questions::RecordSpec planted;
  planted.question = generator.Words(60);
  planted.variants = {generator.Words(10), generator.Words(12), generator.Words(8),
                      "\xEE\xE9" + std::string(SearchText)};
  planted.answer = 4;
  return bytes + questions::EncodeRecord(planted);
}

}  // namespace bench
