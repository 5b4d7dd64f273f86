// User-visible texts of the board display.
#pragma once

#include <string_view>

namespace board_view::texts {

// Title of the dialog in which the board picture is saved as a JPEG file.
inline constexpr std::string_view kSaveDialogTitle = "Сохраните изображение в формате JPG";
// The filter is written as description|pattern, the same form the demo passes to its save dialog.
inline constexpr std::string_view kJpegFilter = "Изображения (*.jpg)|*.jpg";
// It ends in a slash so that it can be appended to a folder path, as the demo does with the same
// text.
inline constexpr std::string_view kImageFolder = "Image/";
inline constexpr std::string_view kSaveFailed = "Не удалось сохранить изображение!";

}  // namespace board_view::texts
