#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace questions {

// The texts that ViewerState::FindNext and ViewerState::GoToNumber show. The functions below are
// the parts of the search they are built from.
inline constexpr std::string_view MsgOpenFileFirst = "ОТКРОЙТЕ ФАЙЛ!!! - F2";
inline constexpr std::string_view MsgEnterNumber = "Введите номер вопроса";
inline constexpr std::string_view MsgEndOfFile = "Достигнут конец файла!";

// The question number written in `text`, or nothing when it is not a valid number: leading spaces,
// then either an optional sign and decimal digits in the 32-bit range, or one of the prefixes
// "$", "x", "X", "0x", "0X" and at most eight significant hexadecimal digits read as a signed
// 32-bit value. Nothing may follow the digits.
std::optional<std::int32_t> ParseQuestionNumber(std::string_view text);

// True when `field` holds `text` at some position, byte for byte. An empty text is in every field.
bool FieldContains(std::string_view field, std::string_view text);

}  // namespace questions
