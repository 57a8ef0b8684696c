#pragma once

// GoogleTest matchers of EInOutError, to be used inside ::testing::Throws<EInOutError>(...):
//
//   EXPECT_THAT([&] { file.Seek(-1); }, Throws<EInOutError>(FileLayerError(ErrNegativeSeek)));

#include <gmock/gmock.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "questions/QuestionFile.h"

namespace questions {

inline void PrintTo(const EInOutError& error, std::ostream* os) {
  if (const std::optional<int> code = error.FileLayerCode()) {
    *os << "a failure of the file layer, code " << *code;
  } else {
    *os << "a failure of the system, errno " << error.SystemError().value_or(0);
  }
  *os << ", \"" << error.what() << "\"";
}

namespace testkit {

inline std::string Describe(const EInOutError& error) {
  std::ostringstream text;
  PrintTo(error, &text);
  return text.str();
}

// A failure of the file layer itself with `code`.
MATCHER_P(FileLayerError, code,
          "is a failure of the file layer with code " + std::to_string(code)) {
  *result_listener << "which is " << Describe(arg);
  return arg.FileLayerCode() == code;
}

// A failure that the system reported with errno `error`.
MATCHER_P(SystemError, error, "is a failure of the system with errno " + std::to_string(error)) {
  *result_listener << "which is " << Describe(arg);
  return arg.SystemError() == error;
}

// A failure whose text, as shown to the user, is `text`.
MATCHER_P(WithText, text, "has the text \"" + std::string(text) + "\"") {
  *result_listener << "which is " << Describe(arg);
  return std::string(arg.what()) == text;
}

}  // namespace testkit
}  // namespace questions
