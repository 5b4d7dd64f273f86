// Modal dialogs: message boxes and the file-open and file-save choosers.
#include <algorithm>
#include <string>

#include "gui/formats.h"
#include "gui/gtk/gtk_gui.h"
#include "gui/gtk/gtk_state.h"

namespace gui {
namespace {

// What a title bar takes beside its title: the window menu's icon, three buttons and margins
// (about 110 pixels under openbox), with some to spare for other window managers.
constexpr int kTitleBarRoom = 150;

// Dialogs stay above the program's main window (the lowest number) when it is shown.
GtkWindow* dialog_parent(const GtkState& state) {
    for (const auto& [number, window] : state.windows) {
        if (gtk_widget_get_visible(window->toplevel)) {
            return GTK_WINDOW(window->toplevel);
        }
    }
    return nullptr;
}

void add_filters(GtkFileChooser* chooser, std::string_view filter) {
    bool first = true;
    for (const FileFilter& choice : parse_filter(filter)) {
        GtkFileFilter* entry = gtk_file_filter_new();  // the chooser sinks its floating reference
        gtk_file_filter_set_name(entry, choice.name.c_str());
        std::string_view patterns = choice.pattern;  // "*.bmp;*.jpg" offers several
        while (!patterns.empty()) {
            const auto semicolon = patterns.find(';');
            gtk_file_filter_add_pattern(entry, std::string(patterns.substr(0, semicolon)).c_str());
            patterns = semicolon == std::string_view::npos ? std::string_view()
                                                           : patterns.substr(semicolon + 1);
        }
        gtk_file_chooser_add_filter(chooser, entry);
        if (first) {
            gtk_file_chooser_set_filter(chooser, entry);
            first = false;
        }
    }
}

// The chooser takes a new folder in asynchronously; a name typed before that would be saved
// in the folder it showed before. Waits (at most two seconds) until it shows the folder.
void wait_for_folder(GtkFileChooser* chooser, const char* folder) {
    const GObjectPtr<GFile> wanted(g_file_new_for_path(folder));
    const gint64 deadline = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
    while (g_get_monotonic_time() < deadline) {
        const GObjectPtr<GFile> shown(gtk_file_chooser_get_current_folder_file(chooser));
        if (shown && g_file_equal(shown.get(), wanted.get())) {
            return;
        }
        if (gtk_events_pending()) {
            gtk_main_iteration_do(FALSE);
        } else {
            g_usleep(1000);
        }
    }
}

std::optional<std::string> run_file_chooser(GtkState& state,
                                            GtkFileChooserAction action,
                                            std::string_view title,
                                            const std::string& start_folder,
                                            std::string_view filter) {
    const bool opening = action == GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(valid_utf8(title).c_str(), dialog_parent(state),
                                                    action, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL,
                                                    opening ? GTK_STOCK_OPEN : GTK_STOCK_SAVE,
                                                    GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    // A typed name may be any file, the problem base itself included: the chooser asks before
    // it lets one be replaced, and a "no" takes the user back to it.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, !opening);
    add_filters(chooser, filter);
    const GCharPtr folder(g_file_test(start_folder.c_str(), G_FILE_TEST_IS_DIR)
                              ? g_strdup(start_folder.c_str())
                              : g_get_current_dir());
    gtk_file_chooser_set_current_folder(chooser, folder.get());
    wait_for_folder(chooser, folder.get());

    std::optional<std::string> chosen;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        const GCharPtr name(gtk_file_chooser_get_filename(chooser));
        if (name) {
            chosen = name.get();
        }
    }
    gtk_widget_destroy(dialog);
    ++state.dialog_count;
    return chosen;
}

// A window manager shortens a title that does not fit beside its icon and buttons; a box sized
// for a short text alone («Королю пат !») showed «Неверно » as «Нев… но». Titles are drawn in
// a bold face as a rule.
void make_room_for_title(GtkWidget* dialog, const std::string& title) {
    const GObjectPtr<PangoLayout> layout(gtk_widget_create_pango_layout(dialog, title.c_str()));
    const FontDescPtr bold(pango_font_description_copy(gtk_widget_get_style(dialog)->font_desc));
    pango_font_description_set_weight(bold.get(), PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout.get(), bold.get());
    int title_width = 0;
    pango_layout_get_pixel_size(layout.get(), &title_width, nullptr);
    GtkRequisition natural;
    gtk_widget_size_request(dialog, &natural);
    gtk_widget_set_size_request(dialog, std::max(natural.width, title_width + kTitleBarRoom), -1);
}

}  // namespace

void GtkGui::message_box(std::string_view title, std::string_view text) {
    state_->show_windows();
    GtkWidget* dialog =
        gtk_message_dialog_new(dialog_parent(*state_), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                               GTK_BUTTONS_OK, "%s", valid_utf8(text).c_str());
    const std::string shown_title = valid_utf8(title);
    gtk_window_set_title(GTK_WINDOW(dialog), shown_title.c_str());
    make_room_for_title(dialog, shown_title);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK));
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    ++state_->dialog_count;
}

std::optional<std::string> GtkGui::open_file_dialog(std::string_view title,
                                                    const std::string& start_folder,
                                                    std::string_view filter) {
    state_->show_windows();
    return run_file_chooser(*state_, GTK_FILE_CHOOSER_ACTION_OPEN, title, start_folder, filter);
}

std::optional<std::string> GtkGui::save_file_dialog(std::string_view title,
                                                    const std::string& start_folder,
                                                    std::string_view filter) {
    state_->show_windows();
    return run_file_chooser(*state_, GTK_FILE_CHOOSER_ACTION_SAVE, title, start_folder, filter);
}

int GtkGui::dialog_count() const {
    return state_->dialog_count;
}

}  // namespace gui
