// base_bench: the time and peak memory of the programs' work on large problem bases, next to
// what the disk allows for the same file (cat for a read, cp and sync for a rewrite).
//
// Usage:
//   base_bench [--lines 10000,100000,1000000] [--repeat N] [--sample BASE.pos] [--in-place]
//              [--junk]
//
// For each size it makes a base of real problems repeated in a temporary folder (in $TMPDIR, else
// /tmp) and runs each operation in a fresh child process (the program's own code over the scripted
// GUI double), so that the peak memory is that of the operation alone:
//   read trainer / editor / generator   the base picked to the window up (first wait or poll)
//   save over 1                         «Сохранить» over problem 1 to «Задача сохранена!»
//   save new                            «Сохранить» of a new problem to «Задача сохранена!»
//   delete                              «Удалить» of problem 1 to «Задача 1 удалена!»
//   delete + read                       the same, until the window is up again on the new base
// Figures are medians over the repeats; ratios are against the median of the reference.
//
// --in-place adds the save over problem 1 and the delete of problem 1 in a folder where no file
// can be made, where the editor writes the base in place with a rollback file; as root the child
// runs as the user nobody, for whom the folder's rights count. Their peak memory adds the largest
// that the child's memory files (memfd) took at once to its resident peak.
//
// --junk times instead (after the sizes when --lines is given too) what each program does with
// a file that is no base, picked as one: sparse files of 4 and 20 GB (their NUL bytes end
// lines) and 1 and 2 GB of line ends, from the file picked to its answer: «Файл базы
// недоступен!» (refused), the window up (window) or another box (its text). Each file is made in
// the temporary folder, skipped when the disk lacks room for it, and removed after its rows; no
// child may change its size or disk blocks. A child still running after kJunkSeconds is stopped
// and shown as over that time.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"
#include "editor/layout.h"
#include "editor/texts.h"
#include "generator/generator.h"
#include "generator/texts.h"
#include "gui/testing/scripted_gui.h"
#include "text/text_file.h"
#include "trainer/texts.h"
#include "trainer/trainer.h"

extern char** environ;

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The scripted double that times what one child measures: from a mark (the file dialog's
// answer, a button's click) to the window waiting again or a message box.
class TimedGui : public gui::ScriptedGui {
public:
    std::optional<std::string> open_file_dialog(std::string_view title,
                                                const std::string& start_folder,
                                                std::string_view filter) override {
        auto answer = ScriptedGui::open_file_dialog(title, start_folder, filter);
        mark = Clock::now();
        return answer;
    }
    Clock::time_point mark = Clock::now();
};

// Trainer, editor or generator from the picked base to its first wait (or poll) for events, or
// to the first message box when the program refuses the file.
class ReadTimer : public TimedGui {
public:
    ReadTimer() {
        on_message_box([this](const gui::MessageBox& box) {
            if (seconds < 0) {
                seconds = seconds_since(mark);
                box_text = box.text;
            }
        });
    }
    gui::Event wait_event() override { return first_wait(); }
    gui::Event poll_event() override { return first_wait(); }
    double seconds = -1;
    std::optional<std::string> box_text;

private:
    gui::Event first_wait() {
        if (seconds < 0) {
            seconds = seconds_since(mark);
        }
        return gui::Event{gui::EventKind::Close, 0, 0, gui::EventType::LeftClick};
    }
};

// The editor: plays the script, marks the moment the measured button's click is delivered and
// takes the time at the message box that ends the operation (and at the next wait after it).
class EditorTimer : public TimedGui {
public:
    explicit EditorTimer(int measured_button) : measured_(measured_button) {
        on_message_box([this](const gui::MessageBox& box) {
            if (box.text == editor::texts::kSaved ||
                box.text.ends_with(editor::texts::kDeletedSuffix)) {
                seconds = seconds_since(mark);
            } else if (box.text == editor::texts::kWriteFailed) {
                std::fprintf(stderr, "base_bench: the editor could not write the base\n");
                std::exit(1);
            } else if (box.title == editor::texts::kResultTitle &&
                       !box.text.starts_with(editor::texts::kOneKey)) {
                std::fprintf(stderr, "base_bench: no single key: %s\n", box.text.c_str());
                std::exit(1);
            }
        });
    }
    gui::Event wait_event() override {
        if (seconds >= 0 && reread_seconds < 0 && pending_actions() == 0) {
            reread_seconds = seconds_since(mark);
            return gui::Event{gui::EventKind::Close, 0, 0, gui::EventType::LeftClick};
        }
        const gui::Event event = ScriptedGui::wait_event();
        if (event.kind == gui::EventKind::Control && event.control == measured_) {
            mark = Clock::now();
        }
        return event;
    }
    double seconds = -1;
    double reread_seconds = -1;

private:
    int measured_;
};

// No picture is loaded here, so the eraser keeps the palette's size.
void press(gui::ScriptedGui& gui, int control, int s) {
    const gui::Rect r =
        editor::layout::control_bounds(control, s, editor::layout::kPaletteImageSize);
    gui.click_at(editor::layout::kWindow, r.x + r.width / 2, r.y + r.height / 2);
}

// White king a6, White queen f6, Black king b8: one key, Фf6-c3.
void place_new_problem(gui::ScriptedGui& gui, int s) {
    const struct {
        std::int32_t piece;
        int col;
        int row;
    } placements[] = {{100, 1, 3}, {9, 6, 3}, {-100, 2, 1}};
    for (const auto& placement : placements) {
        for (const editor::layout::PaletteEntry& entry : editor::layout::kPalette) {
            if (entry.piece == placement.piece) {
                press(gui, entry.control, s);
            }
        }
        gui.click_at(editor::layout::kWindow, placement.col * s + s / 2, placement.row * s + s / 2);
    }
}

// The longest a junk child may run: a program that reads a whole file of gigabytes takes this
// long at the least.
constexpr unsigned kJunkSeconds = 120;

// The user and group nobody, whom root runs the writes in place as.
constexpr uid_t kNobody = 65534;

// Runs one operation in this process and prints its seconds (two figures for a delete; for
// junk, the seconds and how the program answered: refused, window or the box's text).
int run_child(std::string_view operation, const std::string& base) {
    constexpr int kSquareSize = 40;  // what an empty set_figure.txt gives
    const bool junk = operation.starts_with("junk-");
    if (operation.starts_with("read-") || junk) {
        if (junk) {
            ::alarm(kJunkSeconds);
        }
        const std::string_view program = operation.substr(5);
        ReadTimer gui;
        gui.answer_file_dialog(base);
        int status = 0;
        std::string_view refusal;
        if (program == "trainer") {
            status = std::make_unique<trainer::Trainer>(gui)->trainer_main();
            refusal = trainer::texts::kBaseUnavailable;
        } else if (program == "editor") {
            status = std::make_unique<editor::Editor>(gui)->editor_main();
            refusal = editor::texts::kBaseUnreachable;
        } else {
            status = std::make_unique<generator::Generator>(gui)->generator_main();
            refusal = generator::texts::kBaseUnavailable;
        }
        if (!junk) {
            std::printf("%.6f\n", gui.seconds);
        } else if (!gui.box_text) {
            std::printf("%.6f window\n", gui.seconds);
        } else {
            std::printf("%.6f %s\n", gui.seconds,
                        *gui.box_text == refusal ? "refused" : gui.box_text->c_str());
        }
        return status;
    }
    if (operation.starts_with("in-place-")) {
        operation.remove_prefix(std::string_view("in-place-").size());
        // Root passes every right: as nobody the folder's rights count, and the base is written
        // in place.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            std::fprintf(stderr, "base_bench: cannot run as nobody\n");
            return 1;
        }
        // Under a $TMPDIR closed to nobody (one in /root, say) the editor could not open the
        // base, and nothing would be timed.
        if (::access(base.c_str(), R_OK | W_OK) != 0) {
            std::fprintf(stderr,
                         "base_bench: %s is out of the child's reach; give TMPDIR a folder that "
                         "every user may enter\n",
                         base.c_str());
            return 1;
        }
    }
    namespace layout = editor::layout;
    const int measured = operation == "delete" ? layout::kDeleteButton : layout::kSaveButton;
    EditorTimer gui(measured);
    gui.answer_file_dialog(base);
    if (operation == "save-new") {
        press(gui, layout::kClearButton, kSquareSize);
        place_new_problem(gui, kSquareSize);
    }
    if (operation != "delete") {
        press(gui, layout::kCheckButton, kSquareSize);
    }
    press(gui, measured, kSquareSize);
    const int status = std::make_unique<editor::Editor>(gui)->editor_main();
    std::printf("%.6f %.6f\n", gui.seconds, gui.reread_seconds);
    return status;
}

struct Measured {
    std::vector<double> seconds;
    std::vector<double> second_seconds;
    long peak_kb = 0;
};

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Run {
    double seconds = 0;
    long peak_kb = 0;
    long memory_files_kb = 0;  // the most the child's memory files held at once
    int status = 0;            // as wait4 gives it
};

// What the memory files (memfd) that the process holds open take now, in kilobytes.
long memory_files_kb(pid_t pid) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(fds.c_str()), &::closedir);
    if (!dir) {
        return 0;
    }
    long total = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string fd = fds + "/" + entry->d_name;
        char target[256];
        const ssize_t n = ::readlink(fd.c_str(), target, sizeof target - 1);
        struct stat info {};
        if (n > 0 && std::string_view(target, static_cast<std::size_t>(n)).starts_with("/memfd:") &&
            ::stat(fd.c_str(), &info) == 0) {
            total += static_cast<long>(info.st_blocks / 2);
        }
    }
    return total;
}

// Runs the command with standard output to `out` and returns its seconds, peak memory and
// status.
Run spawn_and_wait(const std::vector<std::string>& args,
                   const std::string& folder,
                   const std::string& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "base_bench: cannot start %s\n", argv[0]);
        std::exit(1);
    }
    Run run;
    rusage usage{};
    // Memory files are no resident memory of the child's: they are looked at while it runs.
    while (wait4(pid, &run.status, WNOHANG, &usage) == 0) {
        run.memory_files_kb = std::max(run.memory_files_kb, memory_files_kb(pid));
        ::usleep(2000);
    }
    run.seconds = seconds_since(start);
    run.peak_kb = usage.ru_maxrss;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Runs the command in the work folder with standard output to `out` (or /dev/null) and returns
// its seconds and its peak memory, memory files included; on failure removes the work folder and
// exits.
std::pair<double, long> run_command(const std::vector<std::string>& args,
                                    const std::string& folder,
                                    const std::string& out = "/dev/null") {
    const Run run = spawn_and_wait(args, folder, out);
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        std::fprintf(stderr, "base_bench: %s failed\n", args[0].c_str());
        std::exit(1);
    }
    return {run.seconds, run.peak_kb + run.memory_files_kb};
}

void copy_file(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// One operation over fresh copies of the base, each in its own child.
Measured measure(const std::string& self,
                 std::string_view operation,
                 const std::string& folder,
                 const std::string& base,
                 int repeat) {
    Measured result;
    const bool in_place = operation.starts_with("in-place-");
    // In place: a folder without write rights, the base and a cache folder the child's own.
    const std::string locked = folder + "/locked";
    const std::string work = (in_place ? locked : folder) + "/work.pos";
    const std::string out = folder + "/child.out";
    const uid_t child_user = ::geteuid() == 0 && in_place ? kNobody : ::geteuid();
    if (in_place) {
        // The child may be another user: it must reach the folders below this one.
        ::chmod(folder.c_str(), 0755);
        std::filesystem::create_directories(locked);
        std::filesystem::create_directories(folder + "/cache");
        ::chown((folder + "/cache").c_str(), child_user, child_user);
        ::chmod((folder + "/cache").c_str(), 0700);
        ::setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    }
    for (int r = 0; r < repeat; ++r) {
        if (in_place) {
            ::chmod(locked.c_str(), 0755);
        }
        copy_file(base, work);
        if (in_place) {
            ::chown(work.c_str(), child_user, child_user);
            ::chown(locked.c_str(), child_user, child_user);
            ::chmod(locked.c_str(), 0555);
        }
        std::filesystem::remove(folder + "/number.txt");
        // A base the user opens lies on the disk already: the copy's writing must not count.
        ::sync();
        const auto [wall, peak] =
            run_command({self, "--child", std::string(operation), work}, folder, out);
        static_cast<void>(wall);
        std::ifstream figures(out);
        double first = 0;
        double second = 0;
        figures >> first >> second;
        result.seconds.push_back(first);
        result.second_seconds.push_back(second);
        result.peak_kb = std::max(result.peak_kb, peak);
    }
    if (in_place) {
        const std::string rollbacks = folder + "/cache/mate2";
        if (std::filesystem::exists(rollbacks) && !std::filesystem::is_empty(rollbacks)) {
            std::fprintf(stderr, "base_bench: a rollback file was left behind\n");
            std::exit(1);
        }
        ::chmod(locked.c_str(), 0755);
        std::filesystem::remove_all(locked);
        std::filesystem::remove_all(folder + "/cache");
        ::unsetenv("XDG_CACHE_HOME");
    }
    return result;
}

std::vector<double> reference_times(const std::vector<std::vector<std::string>>& commands,
                                    const std::string& folder,
                                    int repeat) {
    std::vector<double> times;
    for (int r = 0; r < repeat; ++r) {
        ::sync();
        double total = 0;
        for (const auto& command : commands) {
            total += run_command(command, folder).first;
        }
        times.push_back(total);
    }
    return times;
}

// Writes `count` lines taken in turn from the sample's lines.
void make_base(const std::string& path, const std::vector<std::string>& sample, long count) {
    std::ofstream out(path, std::ios::binary);
    std::string block;
    for (long n = 0; n < count; ++n) {
        block += sample[static_cast<std::size_t>(n) % sample.size()];
        block += '\n';
        if (block.size() > (1 << 20)) {
            out << block;
            block.clear();
        }
    }
    out << block;
}

std::vector<long> parse_sizes(std::string_view text) {
    std::vector<long> sizes;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        sizes.push_back(std::atol(std::string(text.substr(0, comma)).c_str()));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return sizes;
}

void time_sizes(const std::string& self,
                const std::string& folder,
                const std::vector<long>& sizes,
                const std::vector<std::string>& sample,
                int repeat,
                bool in_place) {
    std::printf("%-9s %8s  %-22s %9s %9s  %-11s %9s %7s\n", "lines", "MB", "operation", "seconds",
                "peak MB", "reference", "seconds", "ratio");
    for (const long lines : sizes) {
        const std::string base = folder + "/base.pos";
        make_base(base, sample, lines);
        const double megabytes =
            static_cast<double>(std::filesystem::file_size(base)) / (1024.0 * 1024.0);
        const double cat = median(reference_times({{"cat", base}}, folder, repeat));
        const std::string copy = folder + "/copy.pos";
        const double cp_sync =
            median(reference_times({{"cp", base, copy}, {"sync", copy}}, folder, repeat));
        const auto row = [&](std::string_view name, double seconds, long peak_kb,
                             std::string_view reference, double reference_seconds) {
            std::printf("%-9ld %8.1f  %-22s %9.3f %9.1f  %-11s %9.3f %7.1f\n", lines, megabytes,
                        std::string(name).c_str(), seconds, static_cast<double>(peak_kb) / 1024.0,
                        std::string(reference).c_str(), reference_seconds,
                        reference_seconds > 0 ? seconds / reference_seconds : 0.0);
            std::fflush(stdout);
        };
        for (const std::string_view program : {"trainer", "editor", "generator"}) {
            const std::string operation = "read-" + std::string(program);
            const Measured read = measure(self, operation, folder, base, repeat);
            row("read " + std::string(program), median(read.seconds), read.peak_kb, "cat", cat);
        }
        const Measured save_over = measure(self, "save-over", folder, base, repeat);
        row("save over 1", median(save_over.seconds), save_over.peak_kb, "cp+sync", cp_sync);
        const Measured save_new = measure(self, "save-new", folder, base, repeat);
        row("save new", median(save_new.seconds), save_new.peak_kb, "cp+sync", cp_sync);
        const Measured deleted = measure(self, "delete", folder, base, repeat);
        row("delete", median(deleted.seconds), deleted.peak_kb, "cp+sync", cp_sync);
        row("delete + read", median(deleted.second_seconds), deleted.peak_kb, "cp+sync+cat",
            cp_sync + cat);
        if (in_place) {
            const Measured over = measure(self, "in-place-save-over", folder, base, repeat);
            row("save over 1, in place", median(over.seconds), over.peak_kb, "cp+sync", cp_sync);
            const Measured removed = measure(self, "in-place-delete", folder, base, repeat);
            row("delete, in place", median(removed.seconds), removed.peak_kb, "cp+sync", cp_sync);
        }
    }
    std::filesystem::remove(folder + "/base.pos");
    std::filesystem::remove(folder + "/copy.pos");
}

struct JunkFile {
    const char* name;
    std::uint64_t bytes;
    bool sparse;  // else line ends, every byte on the disk
};

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// Makes the file; false when it could not be made whole.
bool make_junk(const std::string& path, const JunkFile& junk) {
    if (junk.sparse) {
        { std::ofstream create(path, std::ios::binary | std::ios::trunc); }
        std::error_code error;
        std::filesystem::resize_file(path, junk.bytes, error);
        return !error;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string block(std::size_t{1} << 20, '\n');
    for (std::uint64_t written = 0; out && written < junk.bytes; written += block.size()) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    out.close();
    return !out.fail();
}

// The size and the disk blocks of a file: a read must change neither, nor fill a hole.
std::pair<std::int64_t, std::int64_t> file_shape(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {-1, -1};
    }
    return {info.st_size, info.st_blocks};
}

// How one junk child ended, for the answer column.
std::string junk_answer(const Run& run, const std::string& printed) {
    if (WIFSIGNALED(run.status)) {
        return WTERMSIG(run.status) == SIGALRM
                   ? "over " + std::to_string(kJunkSeconds) + " s, stopped"
                   : "killed by signal " + std::to_string(WTERMSIG(run.status));
    }
    if (WEXITSTATUS(run.status) != 0) {
        return "exit " + std::to_string(WEXITSTATUS(run.status)) + " " + printed;
    }
    return printed;
}

void time_junk(const std::string& self, const std::string& folder, int repeat) {
    const JunkFile files[] = {{"sparse 4 GB", 4 * kGiB, true},
                              {"sparse 20 GB", 20 * kGiB, true},
                              {"line ends 1 GB", kGiB, false},
                              {"line ends 2 GB", 2 * kGiB, false}};
    constexpr std::uint64_t kSpare = kGiB;  // left free for the rest of the machine
    std::printf("%-15s %6s  %-16s %9s %9s  %s\n", "file", "GB", "operation", "seconds", "peak MB",
                "answer");
    const std::string path = folder + "/junk.pos";
    const std::string out = folder + "/child.out";
    for (const JunkFile& junk : files) {
        const double gigabytes = static_cast<double>(junk.bytes) / static_cast<double>(kGiB);
        struct statvfs disk {};
        const std::uint64_t needed = (junk.sparse ? 0 : junk.bytes) + kSpare;
        const std::uint64_t free_bytes =
            ::statvfs(folder.c_str(), &disk) == 0
                ? static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize
                : 0;
        if (free_bytes < needed) {
            std::printf("%-15s %6.1f  skipped: %.1f GB free, %.1f GB needed\n", junk.name,
                        gigabytes, static_cast<double>(free_bytes) / static_cast<double>(kGiB),
                        static_cast<double>(needed) / static_cast<double>(kGiB));
            continue;
        }
        if (!make_junk(path, junk)) {
            std::filesystem::remove_all(folder);
            std::fprintf(stderr, "base_bench: cannot make %s\n", junk.name);
            std::exit(1);
        }
        ::sync();
        const auto shape = file_shape(path);
        for (const std::string_view program : {"trainer", "editor", "generator"}) {
            std::vector<double> seconds;
            long peak_kb = 0;
            std::vector<std::string> answers;
            for (int r = 0; r < repeat; ++r) {
                std::filesystem::remove(folder + "/number.txt");
                const Run run = spawn_and_wait(
                    {self, "--child", "junk-" + std::string(program), path}, folder, out);
                std::ifstream printed_file(out);
                double child_seconds = -1;
                std::string printed;
                printed_file >> child_seconds;
                std::getline(printed_file >> std::ws, printed);
                seconds.push_back(child_seconds >= 0 ? child_seconds : run.seconds);
                peak_kb = std::max(peak_kb, run.peak_kb);
                const std::string answer = junk_answer(run, printed);
                if (std::find(answers.begin(), answers.end(), answer) == answers.end()) {
                    answers.push_back(answer);
                }
                if (file_shape(path) != shape) {
                    std::filesystem::remove_all(folder);
                    std::fprintf(stderr, "base_bench: %s changed %s\n",
                                 std::string(program).c_str(), junk.name);
                    std::exit(1);
                }
            }
            std::string answer;
            for (const std::string& one : answers) {
                answer += (answer.empty() ? "" : " / ") + one;
            }
            std::printf("%-15s %6.1f  %-16s %9.3f %9.1f  %s\n", junk.name, gigabytes,
                        ("read " + std::string(program)).c_str(), median(seconds),
                        static_cast<double>(peak_kb) / 1024.0, answer.c_str());
            std::fflush(stdout);
        }
        std::filesystem::remove(path);
    }
}

// Where the work folder goes: $TMPDIR as the user set it, else /tmp. Bases of a gigabyte and
// more are made there, so the user must be able to send them elsewhere.
std::string temporary_folder() {
    const char* tmpdir = std::getenv("TMPDIR");
    return tmpdir != nullptr && tmpdir[0] != '\0' ? std::string(tmpdir) : std::string("/tmp");
}

int run_parent(int argc, char** argv) {
    std::vector<long> sizes = {10000, 100000, 1000000};
    bool sizes_given = false;
    bool junk = false;
    bool in_place = false;
    int repeat = 3;
    std::string sample_path = MATE2_SAMPLE_BASE;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool has_value = i + 1 < argc;
        if (option == "--junk") {
            junk = true;
        } else if (option == "--in-place") {
            in_place = true;
        } else if (option == "--lines" && has_value) {
            sizes = parse_sizes(argv[++i]);
            sizes_given = true;
        } else if (option == "--repeat" && has_value) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (option == "--sample" && has_value) {
            sample_path = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: base_bench [--lines N,...] [--repeat N] [--sample BASE.pos] "
                         "[--in-place] [--junk]\n");
            return 2;
        }
    }
    const std::vector<std::string> sample =
        text::split_lines(text::read_or_create(sample_path).value_or(""));
    if (sample.empty()) {
        std::fprintf(stderr, "base_bench: no problems in %s\n", sample_path.c_str());
        return 1;
    }
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::string folder_template = temporary_folder() + "/base_bench.XXXXXX";
    const char* made = mkdtemp(folder_template.data());
    if (made == nullptr) {
        std::fprintf(stderr, "base_bench: no temporary folder in %s\n", temporary_folder().c_str());
        return 1;
    }
    const std::string folder = made;
    if (!junk || sizes_given) {
        time_sizes(self, folder, sizes, sample, repeat, in_place);
    }
    if (junk) {
        if (sizes_given) {
            std::printf("\n");
        }
        time_junk(self, folder, repeat);
    }
    std::filesystem::remove_all(folder);
    return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--child") {
        return bench::run_child(argv[2], argv[3]);
    }
    return bench::run_parent(argc, argv);
}
