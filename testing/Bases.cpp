/*
 * Gives tests their files on disk: the bytes of a predictable base, a way to write them, and a
 * folder of their own to hold them. Failures while setting up are thrown, while those during
 * cleanup are dropped.
 */
#include "testing/Bases.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#include "questions/QuestionFile.h"

namespace questions::testkit {

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out an error of the buffered bytes, which the stream's destructor would
  // swallow. A failed open ends here too, as it leaves the stream in a failed state.
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

std::string NumberedBase(int count, std::size_t tail) {
  // "Вопрос " in Windows-1251.
  static const std::string question_word = "\xC2\xEE\xEF\xF0\xEE\xF1 ";
  std::string base;
  base.reserve(static_cast<std::size_t>(count) * QuestionRecordSize + tail);
  for (int n = 1; n <= count; ++n) {
    const std::string number = std::to_string(n);
    // The answers cycle through 1 to 4: question 4 gives 3 % 4 + 1 = 4, and question 5 gives 4 % 4
    // + 1 = 1.
    base += EncodeRecord({question_word + number,
                          {"A" + number, "B" + number, "C" + number, "D" + number},
                          static_cast<unsigned char>((n - 1) % 4 + 1)});
  }
  base.append(tail, 'T');
  return base;
}

TempDir::TempDir() {
  // A name nobody else has: create_directory() reports whether it made the folder itself.
  static std::mt19937_64 names{std::random_device{}()};
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = temp / ("questions-" + std::to_string(names()));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all, error);
      path_ = std::move(candidate);
      return;
    }
    // False without an error means that the name is taken, so the loop draws another one; a real
    // error ends it at once.
    if (error) {
      throw std::system_error(error, "cannot make a folder in " + temp.string());
    }
  }
  throw std::runtime_error("cannot make a folder of a new name in " + temp.string());
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Emptying a folder needs the owner's rights on it, so they are added back in case a test took
  // them away. Errors go into a code because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace questions::testkit
