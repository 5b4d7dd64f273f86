// User-visible texts of the editor.
#pragma once

#include <string_view>

namespace editor::texts {

inline constexpr std::string_view kWindowTitle = "Мат в 2 хода";
inline constexpr std::string_view kOpenBaseTitle = "Выберите файл базы, для редактирования";
// Holds a description and a pattern joined by a bar; the pattern matches only names ending in
// .pos.
inline constexpr std::string_view kBaseFilter = "pos file|*.pos";
inline constexpr std::string_view kExitTitle = "Выход";
inline constexpr std::string_view kNoFileChosen = "Файл не выбран!?";
inline constexpr std::string_view kBaseUnreachable = "Файл базы недоступен!";

inline constexpr std::string_view kMoveNumberColumn = "№";
inline constexpr std::string_view kMoveColumn = "MOVE";
inline constexpr std::string_view kOpenButton = "Открыть";
// Each text named as a prefix ends in a space, and kProblemNumberPrefix in two, so a number
// written right after it stays apart from the label.
inline constexpr std::string_view kPieceCountPrefix = "Фигур - ";
inline constexpr std::string_view kAuthorCaption = "Автор";
inline constexpr std::string_view kSaveButton = "Сохранить";
inline constexpr std::string_view kClearButton = "Очистить";
inline constexpr std::string_view kProblemCountPrefix = "Всего задач - ";
inline constexpr std::string_view kNextButton = "Следующая";
inline constexpr std::string_view kSaveImageButton = "Сохранить изображение";
inline constexpr std::string_view kCheckButton = "Проверить";
inline constexpr std::string_view kProblemNumberPrefix = "Задача №  ";
inline constexpr std::string_view kDeleteButton = "Удалить";

// refusal_text returns this for a placement fault or a missing king, ahead of either check text,
// so it wins when faults of both kinds are set.
inline constexpr std::string_view kInvalidPosition = "Недопустимая позиция";
inline constexpr std::string_view kWhiteKingInCheck = "Белый король под шахом!";
inline constexpr std::string_view kBlackKingInCheck = "Черный король под шахом!";
inline constexpr std::string_view kResultTitle = "Результат";
// kOneKey and kSeveralKeys end in a line break after their label, so text that follows them starts
// on a line of its own.
inline constexpr std::string_view kOneKey = "Позиция верна!\nМат:\n";
inline constexpr std::string_view kNoKey = "Мат не найден!";
inline constexpr std::string_view kSeveralKeys = "Несколько матов!\nМат:\n";

inline constexpr std::string_view kSaved = "Задача сохранена!";
// The suffix begins with a space, so whatever sits between prefix and suffix stays apart from
// both.
inline constexpr std::string_view kDeletedPrefix = "Задача ";
inline constexpr std::string_view kDeletedSuffix = " удалена!";
inline constexpr std::string_view kWriteFailed = "Ошибка записи файла базы!";

}  // namespace editor::texts
