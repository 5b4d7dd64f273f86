// Buttons, labels, entries, image controls, lists and drop-down lists, and their fonts.
#include <algorithm>
#include <string>

#include "gui/formats.h"
#include "gui/gtk/gtk_gui.h"
#include "gui/gtk/gtk_state.h"

namespace gui {
namespace {

constexpr int kListColumns = 2;

// The toolkit takes only UTF-8; texts read from files may hold any bytes.
std::string to_string(std::string_view text) {
    return valid_utf8(text);
}

// Runs a change the program makes itself, so that the control's signals queue nothing.
template <typename Change>
void quietly(ControlRecord& record, Change change) {
    ++record.quiet;
    change();
    --record.quiet;
}

// A board is redrawn by creating its 64 square controls anew after every move. A control that
// would come back at the same place with the same size only needs its picture changed: the
// screen and the events are the same, and the window is spared hundreds of widgets a second.
bool reuse_image_control(
    GtkState& state, int window, int control, Rect bounds, GdkPixbuf* picture) {
    ControlRecord* record = state.control(control, GtkControlKind::Image);
    if (record == nullptr || record->window != window) {
        return false;
    }
    if (picture != nullptr) {
        bounds.width = gdk_pixbuf_get_width(picture);
        bounds.height = gdk_pixbuf_get_height(picture);
    }
    if (!(record->bounds == bounds)) {
        return false;
    }
    GtkImage* view = GTK_IMAGE(gtk_bin_get_child(GTK_BIN(record->widget)));
    if (picture == nullptr) {
        gtk_image_clear(view);
    } else if (gtk_image_get_storage_type(view) != GTK_IMAGE_PIXBUF ||
               gtk_image_get_pixbuf(view) != picture) {
        gtk_image_set_from_pixbuf(view, picture);
    }
    record->swallow_release = false;
    return true;
}

}  // namespace

void GtkGui::create_button(
    int window, int control, int x, int y, int width, int height, std::string_view text) {
    if (state_->window(window) == nullptr) {
        return;
    }
    GtkWidget* button = gtk_button_new_with_label(to_string(text).c_str());
    ControlRecord& record =
        state_->place(window, control, GtkControlKind::Button, button, {x, y, width, height});
    record.text_widget = gtk_bin_get_child(GTK_BIN(button));
    g_signal_connect(button, "clicked", G_CALLBACK(on_button_clicked), &record);
}

void GtkGui::create_label(
    int window, int control, int x, int y, int width, int height, std::string_view text) {
    if (state_->window(window) == nullptr) {
        return;
    }
    GtkWidget* label = gtk_label_new(to_string(text).c_str());
    gtk_misc_set_alignment(GTK_MISC(label), 0.0F, 0.5F);
    ControlRecord& record =
        state_->place(window, control, GtkControlKind::Label, label, {x, y, width, height});
    record.text_widget = label;
}

void GtkGui::create_entry(
    int window, int control, int x, int y, int width, int height, std::string_view text) {
    if (state_->window(window) == nullptr) {
        return;
    }
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), to_string(text).c_str());
    ControlRecord& record =
        state_->place(window, control, GtkControlKind::Entry, entry, {x, y, width, height});
    record.text_widget = entry;
    g_signal_connect(entry, "changed", G_CALLBACK(on_text_changed), &record);
}

void GtkGui::create_image_control(
    int window, int control, int x, int y, int width, int height, int image) {
    if (state_->window(window) == nullptr) {
        return;
    }
    const auto picture = state_->images.find(image);
    GdkPixbuf* const pixbuf = picture == state_->images.end() ? nullptr : picture->second.get();
    if (reuse_image_control(*state_, window, control, {x, y, width, height}, pixbuf)) {
        return;
    }
    GtkWidget* view = nullptr;
    if (picture != state_->images.end()) {
        view = gtk_image_new_from_pixbuf(picture->second.get());
        width = gdk_pixbuf_get_width(picture->second.get());
        height = gdk_pixbuf_get_height(picture->second.get());
    } else {
        view = gtk_image_new();
    }
    // A box without a window of its own: it takes clicks through an input-only window, and
    // the outline rectangles drawn on the top-level window stay visible over it.
    GtkWidget* box = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), FALSE);
    gtk_container_add(GTK_CONTAINER(box), view);
    gtk_widget_add_events(box, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    ControlRecord& record =
        state_->place(window, control, GtkControlKind::Image, box, {x, y, width, height});
    g_signal_connect(box, "button-press-event", G_CALLBACK(on_pointer_button), &record);
    g_signal_connect(box, "button-release-event", G_CALLBACK(on_pointer_button), &record);
}

void GtkGui::create_list(int window,
                         int control,
                         int x,
                         int y,
                         int width,
                         int height,
                         std::span<const ListColumn> columns) {
    if (state_->window(window) == nullptr) {
        return;
    }
    const GObjectPtr<GtkListStore> rows(
        gtk_list_store_new(kListColumns, G_TYPE_STRING, G_TYPE_STRING));
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(rows.get()));
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), TRUE);
    gtk_tree_view_set_grid_lines(GTK_TREE_VIEW(view), GTK_TREE_VIEW_GRID_LINES_BOTH);
    gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)),
                                GTK_SELECTION_SINGLE);
    const int shown = std::min(static_cast<int>(columns.size()), kListColumns);
    for (int i = 0; i < shown; ++i) {
        const ListColumn& shape = columns[static_cast<std::size_t>(i)];
        GtkTreeViewColumn* column = gtk_tree_view_column_new_with_attributes(
            shape.title.c_str(), gtk_cell_renderer_text_new(), "text", i, NULL);
        gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
        gtk_tree_view_column_set_fixed_width(column, std::max(shape.width, 1));
        gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);
    }
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    // The columns have fixed widths that fit the list; a horizontal bar would only hide a row.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER,
                                   GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(scroller), view);
    ControlRecord& record =
        state_->place(window, control, GtkControlKind::List, scroller, {x, y, width, height});
    record.rows = rows.get();  // the tree view keeps its own reference
    g_signal_connect(view, "button-press-event", G_CALLBACK(on_pointer_button), &record);
    g_signal_connect(view, "button-release-event", G_CALLBACK(on_pointer_button), &record);
}

void GtkGui::create_combo(int window, int control, int x, int y, int width, int height) {
    if (state_->window(window) == nullptr) {
        return;
    }
    GtkWidget* combo = gtk_combo_box_text_new();
    ControlRecord& record =
        state_->place(window, control, GtkControlKind::Combo, combo, {x, y, width, height});
    g_signal_connect(combo, "changed", G_CALLBACK(on_combo_changed), &record);
}

void GtkGui::remove_control(int control) {
    state_->remove_control(control);
}

void GtkGui::set_text(int control, std::string_view text) {
    ControlRecord* record = state_->control(control);
    if (record == nullptr) {
        return;
    }
    const std::string value = to_string(text);
    switch (record->kind) {
    case GtkControlKind::Button:
    case GtkControlKind::Label:
        // Set on the label itself: gtk_button_set_label would replace the label widget and
        // drop its font.
        gtk_label_set_text(GTK_LABEL(record->text_widget), value.c_str());
        break;
    case GtkControlKind::Entry:
    case GtkControlKind::Spin:
        quietly(*record,
                [&] { gtk_entry_set_text(GTK_ENTRY(record->text_widget), value.c_str()); });
        break;
    case GtkControlKind::Combo: {
        const auto item = std::find(record->items.begin(), record->items.end(), value);
        const int index =
            item == record->items.end() ? -1 : static_cast<int>(item - record->items.begin());
        quietly(*record, [&] { gtk_combo_box_set_active(GTK_COMBO_BOX(record->widget), index); });
        break;
    }
    case GtkControlKind::Image:
    case GtkControlKind::List:
        break;
    }
}

std::string GtkGui::text(int control) const {
    const ControlRecord* record = state_->control(control);
    if (record == nullptr) {
        return "";
    }
    switch (record->kind) {
    case GtkControlKind::Button:
    case GtkControlKind::Label:
        return gtk_label_get_text(GTK_LABEL(record->text_widget));
    case GtkControlKind::Entry:
    case GtkControlKind::Spin:
        return gtk_entry_get_text(GTK_ENTRY(record->text_widget));
    case GtkControlKind::Combo: {
        const int index = gtk_combo_box_get_active(GTK_COMBO_BOX(record->widget));
        return index < 0 || index >= static_cast<int>(record->items.size())
                   ? ""
                   : record->items[static_cast<std::size_t>(index)];
    }
    case GtkControlKind::Image:
    case GtkControlKind::List:
        break;
    }
    return "";
}

void GtkGui::set_enabled(int control, bool enabled) {
    if (ControlRecord* record = state_->control(control)) {
        // A spin's arrows keep their own state inside the box, so they follow their bounds
        // again when the spin is enabled.
        gtk_widget_set_sensitive(record->widget, enabled ? TRUE : FALSE);
    }
}

void GtkGui::set_max_length(int control, int characters) {
    if (ControlRecord* record = state_->control(control, GtkControlKind::Entry)) {
        // Cutting a longer text emits "changed"; the program made that change itself.
        quietly(*record, [&] {
            gtk_entry_set_max_length(GTK_ENTRY(record->text_widget), std::max(characters, 0));
        });
    }
}

void GtkGui::clear_list(int control) {
    if (ControlRecord* record = state_->control(control, GtkControlKind::List)) {
        gtk_list_store_clear(record->rows);
    }
}

void GtkGui::add_list_row(int control, std::string_view row) {
    ControlRecord* record = state_->control(control, GtkControlKind::List);
    if (record == nullptr) {
        return;
    }
    const ListRow columns = split_list_row(to_string(row));
    GtkTreeIter end;
    gtk_list_store_append(record->rows, &end);
    gtk_list_store_set(record->rows, &end, 0, columns.first.c_str(), 1, columns.second.c_str(), -1);
}

void GtkGui::add_combo_item(int control, std::string_view item) {
    ControlRecord* record = state_->control(control, GtkControlKind::Combo);
    if (record == nullptr) {
        return;
    }
    record->items.push_back(to_string(item));
    quietly(*record, [&] {
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(record->widget),
                                       record->items.back().c_str());
    });
}

bool GtkGui::load_font(int font, std::string_view family, int points) {
    if (family.empty() || points < 1) {
        return false;
    }
    // The family is set as a whole: parsed from a string, "Arial Black" would read as Arial
    // in the weight Black.
    FontDescPtr description(pango_font_description_new());
    pango_font_description_set_family(description.get(), std::string(family).c_str());
    pango_font_description_set_weight(description.get(), PANGO_WEIGHT_NORMAL);
    pango_font_description_set_size(description.get(), points * PANGO_SCALE);
    state_->fonts[font] = std::move(description);
    return true;
}

bool GtkGui::has_font_family(std::string_view family) const {
    if (family.empty()) {
        return false;
    }
    // Listed rather than matched: a match always finds some font, the family asked for or not.
    const std::string name(family);
    const FcPatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    const FcObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    const FcFontSetPtr fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    return fonts != nullptr && fonts->nfont > 0;
}

void GtkGui::set_font(int control, int font) {
    ControlRecord* record = state_->control(control);
    const auto description = state_->fonts.find(font);
    if (record == nullptr || description == state_->fonts.end()) {
        return;
    }
    GtkWidget* target = record->text_widget != nullptr ? record->text_widget : record->widget;
    gtk_widget_modify_font(target, description->second.get());
}

}  // namespace gui
