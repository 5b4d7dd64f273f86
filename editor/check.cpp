// The check of a position: the refusals, White's moves and the report of the keys.
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor.h"
#include "editor/layout.h"
#include "editor/texts.h"

namespace editor {

// The result text is cleared first so that a refused position shows no stale keys.
void Editor::check_position() {
    key_search.result_text.clear();
    if (const std::optional<std::string_view> refusal = refusal_text(check_faults(position))) {
        gui_.message_box("", *refusal);
        return;
    }
    // White's moves are listed before the keys are counted.
    list_white_moves();
    key_search.count_mate_in_two_keys();
    // Only exactly one key enables saving. Zero keys or several keys leave the save button as it
    // was.
    if (key_search.key_count == 1) {
        gui_.message_box(texts::kResultTitle, std::string(texts::kOneKey) + key_search.result_text);
        gui_.set_enabled(layout::kSaveButton, true);
    } else if (key_search.key_count == 0) {
        gui_.message_box(texts::kResultTitle, texts::kNoKey);
    } else {
        gui_.message_box(texts::kResultTitle,
                         std::string(texts::kSeveralKeys) + key_search.result_text);
    }
}

}  // namespace editor
