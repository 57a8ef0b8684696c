#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace questions {

class ViewerState;

inline constexpr std::string_view MsgOpenFileFirst = "ОТКРОЙТЕ ФАЙЛ!!! - F2";
inline constexpr std::string_view MsgEnterNumber = "Введите номер вопроса";
inline constexpr std::string_view MsgEndOfFile = "Достигнут конец файла!";

// Looks forward from the record after CurrentPos for the first complete record whose question
// (when `in_questions`) or one of whose variants (when `in_variants`) contains `text`, and shows
// it with ShowQuestion. `text` is Windows-1251 bytes, compared exactly. Shows MsgOpenFileFirst
// without a file and MsgEndOfFile, changing nothing, when no further record matches; never
// wraps. Reads the file in large blocks within the call and keeps nothing after it.
void FindNext(ViewerState& viewer, std::string_view text, bool in_questions, bool in_variants);

// Shows question n, the record at (n - 1) * 361, when `number_text` is a valid number; otherwise
// MsgEnterNumber. Without a file, MsgOpenFileFirst.
void GoToNumber(ViewerState& viewer, std::string_view number_text);

// The question number written in `text`, or nothing when it is not a valid number: leading spaces,
// then either an optional sign and decimal digits in the 32-bit range, or one of the prefixes
// "$", "x", "X", "0x", "0X" and at most eight significant hexadecimal digits read as a signed
// 32-bit value. Nothing may follow the digits.
std::optional<std::int32_t> ParseQuestionNumber(std::string_view text);

// True when `field` holds `text` at some position, byte for byte. An empty text is in every field.
bool FieldContains(std::string_view field, std::string_view text);

}  // namespace questions
