// Every text that gen_tuner shows the user.
#pragma once

#include <array>
#include <string_view>

namespace gen_tuner {

inline constexpr std::string_view kWindowTitle = "Настройка генератора задач";

// The sixteen labels follow the order of the lines of set_figure.txt: the test data puts the
// square size eleventh (60 in kInRange, 40 after a save from nothing) and the first move
// fourteenth.
inline constexpr std::string_view kWhitePawnsLabel = "Белых пешек";
inline constexpr std::string_view kWhiteKnightsLabel = "Белых коней";
inline constexpr std::string_view kWhiteBishopsLabel = "Белых слонов";
inline constexpr std::string_view kWhiteRooksLabel = "Белых ладей";
inline constexpr std::string_view kWhiteQueensLabel = "Белых ферзей";
inline constexpr std::string_view kBlackPawnsLabel = "Черных пешек";
inline constexpr std::string_view kBlackKnightsLabel = "Черных коней";
inline constexpr std::string_view kBlackBishopsLabel = "Черных слонов";
inline constexpr std::string_view kBlackRooksLabel = "Черных ладей";
inline constexpr std::string_view kBlackQueensLabel = "Черных ферзей";
inline constexpr std::string_view kSquareSizeLabel = "Размер клетки";
// The generator maps an edge distance of 0 to 3 to the Black king's span, and a save from nothing
// writes 0.
inline constexpr std::string_view kKingEdgeLabel = "Черный король от края доски";
inline constexpr std::string_view kPawnRankLabel = "Белые пешки не далее";
inline constexpr std::string_view kFirstMoveLabel = "Первый ход";
inline constexpr std::string_view kBatchSizeLabel = "Генерировать позиций для анализа -";
inline constexpr std::string_view kDefencesLabel = "Черные имеют ходов-защит не менее -";

inline constexpr std::string_view kSaveButton = "Сохранить";

// The items of the first-move list, in the order shown.
inline constexpr std::array<std::string_view, 7> kFirstMoveItems = {
    "пешка", "конь", "слон", "ладья", "ферзь", "король", "любая",
};

// Shown when the settings file cannot be written; the dialog stays open.
inline constexpr std::string_view kSaveErrorTitle = "";
inline constexpr std::string_view kSaveErrorText = "Ошибка записи файла настроек!";

}  // namespace gen_tuner
