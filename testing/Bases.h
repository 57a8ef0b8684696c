#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace questions::testkit {

// Writes `bytes` to `path`, replacing the file.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// A base of `count` records whose question is "Вопрос <n>" (n from 1) in Windows-1251, variants
// "A<n>", "B<n>", ..., answer (n - 1) % 4 + 1, followed by `tail` extra bytes.
std::string NumberedBase(int count, std::size_t tail = 0);

// A folder under the system's temporary folder, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace questions::testkit
