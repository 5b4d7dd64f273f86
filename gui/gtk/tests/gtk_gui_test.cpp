// Tests of what only the GTK layer does: windows on the screen, pixels, JPEG and BMP files,
// the dialogs, chance.
#include "gui/gtk/gtk_gui.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <gtest/gtest.h>

#include "gui/gtk/tests/gtk_probe.h"
#include "gui/testing/picture_files.h"
#include "gui/testing/scripted_gui.h"

namespace gui {
namespace {

// Test colours. Each picture is given a background colour and a different top-left pixel so that
// orientation shows.
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{30, 60, 200};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBrick{200, 40, 40};

using Bytes = std::vector<unsigned char>;

// A file that cannot be opened reads as no bytes.
Bytes read_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Returns the first value of the first quantisation table, which libjpeg scales with the
// quality: 10 at quality 70 for its standard luminance table.
int first_quantiser(const Bytes& jpeg) {
    // The scan starts after the 2-byte start marker. After the FF DB marker come a 2-byte length
    // and a precision/table byte, so the first value sits 5 bytes on. With the marker at 20, the
    // value is at 25. -1 means no table was found.
    for (std::size_t at = 2; at + 5 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xDB) {
            return jpeg[at + 5];
        }
    }
    return -1;
}

// Compares each channel on its own: {40, 60, 200} is near {30, 60, 200} with tolerance 12.
bool is_near(Rgb seen, Rgb expected, int tolerance) {
    return std::abs(seen.red - expected.red) <= tolerance &&
           std::abs(seen.green - expected.green) <= tolerance &&
           std::abs(seen.blue - expected.blue) <= tolerance;
}

class GtkGuiTest : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX and creates the folder, so each test writes into a folder of its
    // own.
    void SetUp() override {
        ASSERT_TRUE(GtkProbe::has_display()) << "no X display: run under xvfb-run -a";
        gui_ = std::make_unique<GtkGui>(argc_, argv_);
        probe_ = std::make_unique<GtkProbe>(*gui_);
        std::string pattern = (std::filesystem::temp_directory_path() / "gui-gtk-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        // The probe was made from *gui_, so it is destroyed first, in the reverse order of
        // creation.
        probe_.reset();
        gui_.reset();
        // folder_ stays empty when SetUp failed before making it.
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    // Opens window 0 with a 50 x 50 picture control at (50, 50): blue, its top left pixel white.
    void show_square() {
        ASSERT_TRUE(write_bmp(path("square.bmp"), {50, 50}, kBlue, kWhite));
        ASSERT_TRUE(gui_->load_image(0, path("square.bmp")));
        gui_->open_window(0, {"Мат в 2 хода", 300, 300});
        gui_->create_image_control(0, 1, 50, 50, 50, 50, 0);
    }

    int argc_ = 1;
    char name_[16] = "gui_gtk_test";
    char* arguments_[2] = {name_, nullptr};
    char** argv_ = arguments_;
    std::unique_ptr<GtkGui> gui_;
    std::unique_ptr<GtkProbe> probe_;
    std::filesystem::path folder_;
};

// Windows

TEST_F(GtkGuiTest, WindowsAreCentredWithTheirInnerSize) {
    // A fixed window should show a minimise button, and neither shape a maximise button, matching
    // the decorations set when a window is built.
    const struct {
        const char* name;
        WindowShape shape;
    } cases[] = {
        {"fixed", {"Мат в 2 хода", 600, 700, false}},
        {"resizable", {"Настройка генератора задач", 800, 600, true}},
    };
    const Size screen = probe_->screen_size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gui_->open_window(0, c.shape);
        const Rect area = probe_->control_area_on_screen(0);
        EXPECT_EQ(area.width, c.shape.width);
        EXPECT_EQ(area.height, c.shape.height);
        // Integer halving may put the centre off by a pixel, hence the tolerance of 1.
        EXPECT_NEAR(area.x, (screen.width - c.shape.width) / 2, 1);
        EXPECT_NEAR(area.y, (screen.height - c.shape.height) / 2, 1);
        EXPECT_EQ(probe_->window_title(0), c.shape.title);
        EXPECT_EQ(probe_->is_resizable(0), c.shape.resizable);
        EXPECT_EQ(probe_->has_minimise_button(0), !c.shape.resizable);
        EXPECT_FALSE(probe_->has_maximise_button(0));
        // Each case reopens window 0, which must remove the window opened before it.
        EXPECT_EQ(probe_->visible_toplevel_count(), 1) << "the window it replaced is gone";
    }
}

TEST_F(GtkGuiTest, ControlsBeyondTheEdgeDoNotGrowAFixedWindow) {
    gui_->open_window(0, {"Мат в 2 хода", 480, 700});
    const ListColumn columns[] = {{"№", 40}, {"MOVE", 60}};
    // The list starts at x 700, outside the 480-wide control area, so the area must not grow to
    // hold it.
    gui_->create_list(0, 65, 700, 40, 120, 320, columns);
    EXPECT_EQ(probe_->control_area_on_screen(0).width, 480);
    EXPECT_EQ(probe_->list_titles(65), (std::vector<std::string>{"№", "MOVE"}));
}

TEST_F(GtkGuiTest, WindowShowsWithNoControlFocusedOrTextSelected) {
    gui_->open_window(0, {"Мат в 2 хода", 400, 200});
    // The entry first in the window's Tab order, as the editor's author entry is.
    gui_->create_entry(0, 2, 10, 10, 180, 25, "Lichess 001Wz");
    gui_->create_spin(0, 3, 10, 50, 50, 25, 0, 8);
    gui_->create_button(0, 1, 10, 90, 90, 25, "Открыть");
    // Giving the spin text means a focus landing there would select that text.
    gui_->set_text(3, "5");
    probe_->show();
    for (const int control : {1, 2, 3}) {
        SCOPED_TRACE(control);
        EXPECT_FALSE(probe_->has_focus(control)) << "a first key would go to it";
        EXPECT_FALSE(probe_->has_selected_text(control)) << "a first key would replace it";
    }

    // The user's click gives the entry the focus, with its text as it was.
    probe_->click_at(0, 100, 22, MouseButton::Left);
    probe_->settle();
    EXPECT_TRUE(probe_->has_focus(2));
    EXPECT_FALSE(probe_->has_selected_text(2));
    EXPECT_EQ(gui_->text(2), "Lichess 001Wz");
}

// Pixels on the screen

TEST_F(GtkGuiTest, GrabShowsThePictureOfAControl) {
    show_square();
    // Copies the 50 × 50 area at (50, 50) of window 0 into picture 100, so square pixel (x, y) is
    // picture pixel (x, y).
    ASSERT_TRUE(gui_->grab_window_area(100, 0, 50, 50, 50, 50));
    EXPECT_EQ(probe_->channels(100), 3);
    EXPECT_EQ(probe_->pixel(100, 0, 0), kWhite) << "the picture's top left";
    EXPECT_EQ(probe_->pixel(100, 1, 0), kBlue);
    EXPECT_EQ(probe_->pixel(100, 49, 49), kBlue);
}

TEST_F(GtkGuiTest, RedFrameCoversTheSquaresOuterTwoPixelsAndStays) {
    show_square();
    // The outer outline covers square pixels 0 and 49 on each edge, and the inner one covers 1 and
    // 48. Together they make a red ring two pixels thick, with 2..47 still blue.
    gui_->add_outline_rectangle(0, 50, 50, 50, 50, kRed);
    gui_->add_outline_rectangle(0, 51, 51, 48, 48, kRed);
    const auto expect_frame = [&](const char* after) {
        SCOPED_TRACE(after);
        ASSERT_TRUE(gui_->grab_window_area(100, 0, 50, 50, 50, 50));
        for (const auto& [x, y] : {std::pair{0, 0},
                                   {49, 0},
                                   {0, 49},
                                   {49, 49},
                                   {25, 0},
                                   {0, 25},
                                   {1, 25},
                                   {48, 25},
                                   {25, 48},
                                   {25, 1}}) {
            EXPECT_EQ(probe_->pixel(100, x, y), kRed) << "frame pixel " << x << ", " << y;
        }
        for (const auto& [x, y] : {std::pair{2, 2}, {25, 25}, {47, 47}, {2, 25}}) {
            EXPECT_EQ(probe_->pixel(100, x, y), kBlue) << "inner pixel " << x << ", " << y;
        }
    };
    expect_frame("drawn");
    // The outlines are drawn over the window's controls, so remaking the control under them must
    // not erase them.
    gui_->create_image_control(0, 1, 50, 50, 50, 50, 0);  // as a redrawn board does
    expect_frame("the square's control made anew");
    probe_->repaint(0);
    expect_frame("the whole window repainted");
    // Queued ahead of message_box, which waits for the answer.
    probe_->answer_next_dialog(GtkProbe::Answer::PressReturn);
    gui_->message_box("Неверно ", "Королю пат !");
    expect_frame("a message box over it closed");

    gui_->clear_outline_rectangles(0);
    ASSERT_TRUE(gui_->grab_window_area(100, 0, 50, 50, 50, 50));
    // Once cleared, the former frame pixels show the picture's blue again.
    EXPECT_EQ(probe_->pixel(100, 25, 0), kBlue);
    EXPECT_EQ(probe_->pixel(100, 25, 1), kBlue);
}

// Dialogs

TEST_F(GtkGuiTest, MessageBoxIsCentredOnTheScreenWithOkFocused) {
    show_square();
    probe_->answer_next_dialog(GtkProbe::Answer::PressReturn);
    gui_->message_box("Выход", "Файл не выбран!?");
    const GtkProbe::DialogFacts& box = probe_->last_dialog();
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.title, "Выход");
    EXPECT_EQ(box.text, "Файл не выбран!?");
    EXPECT_TRUE(box.is_info);
    EXPECT_TRUE(box.ok_has_focus);
    const Size screen = probe_->screen_size();
    // The box's centre must lie within a pixel of the screen's centre on both axes.
    EXPECT_NEAR(box.on_screen.x + box.on_screen.width / 2, screen.width / 2, 1);
    EXPECT_NEAR(box.on_screen.y + box.on_screen.height / 2, screen.height / 2, 1);

    // The picture under the box shows again at once, without a grey hole.
    ASSERT_TRUE(gui_->grab_window_area(100, 0, 50, 50, 50, 50));
    EXPECT_EQ(probe_->pixel(100, 25, 25), kBlue);
}

// A window manager's title bar takes about 110 pixels beside the title for its icon, its buttons
// and margins; a box made for its text alone cut «Неверно » to «Нев… но».
TEST_F(GtkGuiTest, MessageBoxLeavesItsTitleBarRoomForTheTitle) {
    show_square();
    const std::pair<const char*, const char*> boxes[] = {
        {"Неверно ", "Королю пат !"},
        {"Превращение", "Выбери фигуру внизу-слева"},
        {"", "Правильно!"},
    };
    for (const auto& [title, text] : boxes) {
        SCOPED_TRACE(title);
        probe_->answer_next_dialog(GtkProbe::Answer::PressReturn);
        gui_->message_box(title, text);
        const GtkProbe::DialogFacts& box = probe_->last_dialog();
        ASSERT_TRUE(box.seen);
        // The box must be at least 150 pixels wider than its title text, including when the title
        // is empty.
        EXPECT_GE(box.on_screen.width - box.title_width, 150);
    }
}

TEST_F(GtkGuiTest, MessageBoxWithoutAnyWindowStillWorks) {
    probe_->answer_next_dialog(GtkProbe::Answer::PressReturn);
    gui_->message_box("", "Правильно!");
    EXPECT_TRUE(probe_->last_dialog().seen);
    EXPECT_EQ(probe_->last_dialog().text, "Правильно!");
}

// The filter string alternates names and patterns, so "file pos|*.pos|all|*" offers "file pos" and
// "all", with the first one chosen. Image/ is never created, so the dialog falls back to the
// current folder.
TEST_F(GtkGuiTest, FileDialogOffersItsFiltersAndFallsBackToTheCurrentFolder) {
    const std::filesystem::path current = std::filesystem::current_path();
    const struct {
        const char* name;
        std::string start;
        std::string expected_folder;
    } cases[] = {
        {"existing folder", folder_.string(), folder_.string()},
        {"missing folder", path("Image/"), current.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        probe_->answer_next_dialog(GtkProbe::Answer::Cancel);
        EXPECT_EQ(gui_->open_file_dialog("Выберите файл базы, для решений задач", c.start,
                                         "file pos|*.pos|all|*"),
                  std::nullopt);
        const GtkProbe::DialogFacts& dialog = probe_->last_dialog();
        ASSERT_TRUE(dialog.seen);
        EXPECT_EQ(dialog.title, "Выберите файл базы, для решений задач");
        EXPECT_EQ(dialog.folder, c.expected_folder);
        EXPECT_EQ(dialog.filters, (std::vector<std::string>{"file pos", "all"}));
        EXPECT_EQ(dialog.selected_filter, "file pos");
    }
}

TEST_F(GtkGuiTest, SaveDialogReturnsTheChosenPathUnchanged) {
    probe_->answer_next_dialog(GtkProbe::Answer::SaveAs, "доска");
    const std::optional<std::string> chosen = gui_->save_file_dialog(
        "Сохраните изображение в формате JPG", folder_.string() + "/", "Изображения (*.jpg)|*.jpg");
    // The name is returned as typed, even though the filter shows *.jpg.
    EXPECT_EQ(chosen, path("доска")) << "no extension is added";
}

// Regression: a name typed into the picture's save dialog, the problem base's own, replaced
// that file without a word.
TEST_F(GtkGuiTest, SaveDialogAsksBeforeReplacingAFile) {
    // Answers are used in order: the name for the file dialog, then the reply to the question. In
    // the "no" case a Cancel follows for the reopened file dialog, which makes three dialogs
    // instead of two.
    const struct {
        const char* name;
        GtkProbe::Answer to_question;
        std::optional<std::string> chosen;
    } cases[] = {
        {"no: back in the dialog, which is then cancelled", GtkProbe::Answer::Cancel, std::nullopt},
        {"yes", GtkProbe::Answer::Accept, path("base.pos")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is rewritten in each case, so the question always has a file to ask about.
        std::ofstream(path("base.pos")) << "problem\n";
        probe_->answer_next_dialog(GtkProbe::Answer::SaveAs, "base.pos");
        probe_->answer_next_dialog(c.to_question);
        if (!c.chosen) {
            probe_->answer_next_dialog(GtkProbe::Answer::Cancel);
        }
        EXPECT_EQ(gui_->save_file_dialog("Сохраните изображение в формате JPG",
                                         folder_.string() + "/", "Изображения (*.jpg)|*.jpg"),
                  c.chosen);
        const std::vector<GtkProbe::DialogFacts>& dialogs = probe_->answered_dialogs();
        ASSERT_EQ(dialogs.size(), c.chosen ? 2U : 3U);
        EXPECT_TRUE(dialogs[0].is_file_chooser);
        EXPECT_FALSE(dialogs[1].is_file_chooser) << "a question over the dialog";
        EXPECT_NE(dialogs[1].text.find("base.pos"), std::string::npos) << dialogs[1].text;
        if (!c.chosen) {
            EXPECT_TRUE(dialogs[2].is_file_chooser) << "the same dialog again";
        }
        // The dialog only returns a path, so the file's content is unchanged in both cases.
        const Bytes kept = read_bytes(path("base.pos"));
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "problem\n");
    }
}

// Picture files

TEST_F(GtkGuiTest, BmpLoadsWithThreeOrFourChannelsTopRowFirst) {
    // BMP rows are read so that the top row comes first: the white pixel is at (0, 0) and the
    // bottom-right pixel (6, 4) is blue. A 32-bit file keeps its fourth channel.
    for (const int bits : {24, 32}) {
        SCOPED_TRACE(testing::Message() << bits << " bits per pixel");
        const std::string file = path("picture" + std::to_string(bits) + ".bmp");
        ASSERT_TRUE(write_bmp(file, {7, 5}, kBlue, kWhite, bits));
        ASSERT_TRUE(gui_->load_image(1, file));
        EXPECT_EQ(probe_->channels(1), bits == 32 ? 4 : 3);
        EXPECT_EQ(gui_->image_size(1), (Size{7, 5}));
        EXPECT_EQ(probe_->pixel(1, 0, 0), kWhite);
        EXPECT_EQ(probe_->pixel(1, 6, 4), kBlue);
    }
}

TEST_F(GtkGuiTest, JpegDecodesAsRgb) {
    // The tolerance of 6 allows for JPEG's lossy colours.
    ASSERT_TRUE(gui_->load_image(1, std::string(MATE2_GUI_FIXTURES) + "/tiny.jpg"));
    EXPECT_EQ(probe_->channels(1), 3);
    EXPECT_TRUE(is_near(probe_->pixel(1, 4, 3), Rgb{0x30, 0x60, 0xC0}, 6));
}

// The 32-bit source checks that the alpha channel is dropped on encoding. The file must begin with
// the start marker FF D8, and its first quantiser must match quality 70.
TEST_F(GtkGuiTest, JpegRoundTripKeepsSizeAndColourAtQualitySeventy) {
    for (const int bits : {24, 32}) {
        SCOPED_TRACE(testing::Message() << "from a " << bits << "-bit picture");
        ASSERT_TRUE(write_bmp(path("brick.bmp"), {37, 23}, kBrick, kBrick, bits));
        ASSERT_TRUE(gui_->load_image(1, path("brick.bmp")));
        ASSERT_TRUE(gui_->save_jpeg(1, path("brick.jpg"), 70));
        const Bytes written = read_bytes(path("brick.jpg"));
        ASSERT_GE(written.size(), 3U);
        EXPECT_EQ(written[0], 0xFF);
        EXPECT_EQ(written[1], 0xD8);
        EXPECT_EQ(first_quantiser(written), 10);
        ASSERT_TRUE(gui_->load_image(2, path("brick.jpg")));
        EXPECT_EQ(gui_->image_size(2), (Size{37, 23}));
        // (18, 11) is the centre of 37 × 23. A single-colour picture should come back within 12
        // per channel.
        EXPECT_TRUE(is_near(probe_->pixel(2, 18, 11), kBrick, 12));
    }
}

// A valid JPEG cut in half must be refused, and picture 1 must keep its 64 × 48 BMP.
TEST_F(GtkGuiTest, TruncatedJpegIsRefusedAndKeepsTheOldPicture) {
    ASSERT_TRUE(write_bmp(path("brick.bmp"), {64, 48}, kBrick, kBlue));
    ASSERT_TRUE(gui_->load_image(1, path("brick.bmp")));
    ASSERT_TRUE(gui_->save_jpeg(1, path("whole.jpg"), 90));
    const Bytes whole = read_bytes(path("whole.jpg"));
    std::ofstream(path("half.jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(whole.data()),
               static_cast<std::streamsize>(whole.size() / 2));
    EXPECT_FALSE(gui_->load_image(1, path("half.jpg")));
    EXPECT_EQ(gui_->image_size(1), (Size{64, 48}));
}

TEST_F(GtkGuiTest, SavedJpegReplacesAFileWholeOrNotAtAll) {
    ASSERT_TRUE(write_bmp(path("p.bmp"), {8, 8}, kBlue, kWhite));
    ASSERT_TRUE(gui_->load_image(1, path("p.bmp")));
    std::ofstream(path("board.jpg")) << "old";
    ASSERT_TRUE(gui_->save_jpeg(1, path("board.jpg"), 70));
    EXPECT_EQ(read_bytes(path("board.jpg"))[0], 0xFF);

    std::filesystem::create_directory(path("taken"));
    // A directory cannot be replaced by a file, so the save fails and the directory stays.
    EXPECT_FALSE(gui_->save_jpeg(1, path("taken"), 70));
    EXPECT_TRUE(std::filesystem::is_directory(path("taken")));
    std::vector<std::string> left;
    // Listing the folder shows that a failed or finished save leaves no extra file behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"board.jpg", "p.bmp", "taken"}))
        << "no temporary file is left behind";
}

TEST_F(GtkGuiTest, ScalingIsBilinear) {
    // Two columns, white and blue: bilinear scaling to four columns blends at the seam.
    ASSERT_TRUE(write_bmp(path("two.bmp"), {2, 1}, kBlue, kWhite));
    ASSERT_TRUE(gui_->load_image(1, path("two.bmp")));
    gui_->scale_image(1, 4, 1);
    const Rgb seam = probe_->pixel(1, 1, 0);
    EXPECT_GT(seam.red, kBlue.red);
    EXPECT_LT(seam.red, kWhite.red);
}

// Chance

TEST_F(GtkGuiTest, RandomIntegersCoverTheirRangeEvenly) {
    std::array<int, 6> counts{};
    // random_int(5) must give the six values 0..5. 6000 draws expect 1000 of each, and each count
    // must stay within 200 of that.
    for (int i = 0; i < 6000; ++i) {
        const int value = gui_->random_int(5);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 5);
        ++counts[static_cast<std::size_t>(value)];
    }
    for (const int count : counts) {
        EXPECT_GT(count, 800);  // 1000 expected; 800 lies seven standard deviations away
        EXPECT_LT(count, 1200);
    }
    // A bound of zero or below gives 0.
    EXPECT_EQ(gui_->random_int(0), 0);
    EXPECT_EQ(gui_->random_int(-3), 0);
}

}  // namespace
}  // namespace gui
