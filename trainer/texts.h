// Every text the trainer shows: titles, labels, buttons and messages.
#pragma once

#include <string_view>

namespace trainer::texts {

// The window title, "Mate in 2 moves"; the start-up test checks it on window 0.
inline constexpr std::string_view kWindowTitle = "Мат в 2 хода";

// Start-up
inline constexpr std::string_view kBaseDialogTitle = "Выберите файл базы, для решений задач";
// Description and pattern separated by "|": the open dialog offers only .pos files.
inline constexpr std::string_view kBaseFilter = "file pos|*.pos";
// One title shared by both start-up failures: no file chosen and a base that cannot be opened.
inline constexpr std::string_view kExitTitle = "Выход";
inline constexpr std::string_view kNoFileChosen = "Файл не выбран!?";
inline constexpr std::string_view kBaseUnavailable = "Файл базы недоступен!";

// Controls
inline constexpr std::string_view kNumberColumn = "№";
inline constexpr std::string_view kMoveColumn = "MOVE";
inline constexpr std::string_view kAuthorLabel = "Автор";
// Joined with the author text; the test shows it followed by trailing spaces.
inline constexpr std::string_view kAuthorPrefix = "Автор - ";
inline constexpr std::string_view kProblemCountPrefix = "Всего задач - ";
// Two spaces before the number, so problem 1 shows as "Задача №  1".
inline constexpr std::string_view kProblemNumberPrefix = "Задача №  ";
inline constexpr std::string_view kNextButton = "Следующая";
inline constexpr std::string_view kSaveImageButton = "Сохранить изображение";
inline constexpr std::string_view kViewButton = "Вид";

// Verdicts and the end
inline constexpr std::string_view kSolvedTitle = "";
inline constexpr std::string_view kSolved = "Правильно!";
// The trailing space is part of the title.
inline constexpr std::string_view kWrongTitle = "Неверно ";
inline constexpr std::string_view kSeeMoveList = "Возможные ходы в списке справа  -->";
inline constexpr std::string_view kStalemate = "Королю пат !";
inline constexpr std::string_view kEndTitle = "Завершение";
inline constexpr std::string_view kAllSolved = "Все задачи решены !";

// Promotion chooser
inline constexpr std::string_view kPromotionTitle = "Превращение";
// Tells the user to pick the piece with the buttons at the bottom left.
inline constexpr std::string_view kPromotionPrompt = "Выбери фигуру внизу-слева";
// The four button texts are listed in the chooser's order: knight, bishop, rook, queen.
inline constexpr std::string_view kKnightButton = "Конь";
inline constexpr std::string_view kBishopButton = "Слон";
inline constexpr std::string_view kRookButton = "Ладья";
inline constexpr std::string_view kQueenButton = "Ферзь";

}  // namespace trainer::texts
