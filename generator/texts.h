// Every text the generator shows, exactly as the user sees it.
#pragma once

#include <string_view>

namespace generator::texts {

inline constexpr std::string_view kBaseDialogTitle =
    "Выберите файл для сохранения сгенерированных задач";
inline constexpr std::string_view kBaseFilter = "file pos|*.pos";
inline constexpr std::string_view kExitTitle = "Выход";
inline constexpr std::string_view kNoFileChosen = "Файл не выбран!?";
inline constexpr std::string_view kBaseUnavailable = "Файл базы недоступен!";
inline constexpr std::string_view kWindowTitle = "Мат в 2 хода";
inline constexpr std::string_view kAuthor = "Computer";

// Text 99 at start: kStartPrefix, the batch count, kStartSuffix.
inline constexpr std::string_view kStartPrefix = "Сгенерировано  ";
inline constexpr std::string_view kStartSuffix = "  позиций";
// Text 99 at a pause: kGeneratedPrefix, the batch count, kPauseSeparator, the positions made;
// every 100 positions: kGeneratedPrefix and the positions made.
inline constexpr std::string_view kGeneratedPrefix = "Сгенерировано  позиций - ";
inline constexpr std::string_view kPauseSeparator = " / ";
// Text 93: kTotalPrefix and the number of problems, then while some could not be written
// kUnwrittenPrefix, their number and kUnwrittenSuffix.
inline constexpr std::string_view kTotalPrefix = "Всего задач - ";
inline constexpr std::string_view kUnwrittenPrefix = " (не записано: ";
inline constexpr std::string_view kUnwrittenSuffix = ")";

}  // namespace generator::texts
