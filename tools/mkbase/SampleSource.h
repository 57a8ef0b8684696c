#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace mkbase {

// What is wrong with a source, and on which line (from 1).
struct SourceError {
  int line = 0;
  std::string what;
};

// Turns the UTF-8 text of a question source into the bytes of a Windows-1251 database: one record
// per question, followed by `tail` spaces. The source opens with any number of lines starting with
// '#', then holds blocks of six lines separated by blank lines:
//
//   question text
//   A: variant A
//   B: variant B
//   C: variant C
//   D: variant D
//   = X            (X is A, B, C or D, the right variant)
//
// Returns the first error found instead when the source breaks this form, or a text does not fit
// its field once converted, or holds a character Windows-1251 has no code for. Throws
// std::system_error when the system cannot convert from UTF-8 to Windows-1251 at all.
std::variant<std::string, SourceError> BuildBase(std::string_view source, std::size_t tail = 0);

}  // namespace mkbase
