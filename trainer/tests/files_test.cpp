// The trainer's files: the square size from set_figure.txt, the base, and number.txt.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "trainer/tests/positions.h"
#include "trainer/tests/trainer_fixture.h"

namespace trainer {
namespace {

using test_support::read_bytes;
using test_support::write_bytes;
using testing::TrainerTest;

// Each case pairs a number.txt line with the path and number parse_progress must return. The path
// ends at the last comma, so "a,b.pos" keeps its own comma. The number comes from the leading text
// after that comma: a leading blank is skipped, trailing words are ignored, "$" reads hexadecimal
// ($1F gives 16 + 15 = 31) and a minus sign is kept. A line with no comma, or with nothing after
// it, gives the whole line as the path and 0.
TEST(Progress, ParsesPathAndNumber) {
    const struct {
        std::string_view line;
        std::string_view path;
        std::int32_t number;
    } cases[] = {
        {"/home/user/tasks.pos,12", "/home/user/tasks.pos", 12},
        {"/home/user/a,b.pos,4", "/home/user/a,b.pos", 4},
        {"/home/user/tasks.pos", "/home/user/tasks.pos", 0},
        {"", "", 0},
        {"tasks.pos, 7 and more", "tasks.pos", 7},
        {"tasks.pos,$1F", "tasks.pos", 31},
        {"tasks.pos,-3", "tasks.pos", -3},
        {"tasks.pos,", "tasks.pos", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Progress progress = parse_progress(c.line);
        EXPECT_EQ(progress.base_path, c.path);
        EXPECT_EQ(progress.last_solved, c.number);
    }
}

// format_progress writes the path, a comma and the number with no line end after it. Reading the
// result back shows that a comma inside the path survives, because parsing splits at the last
// comma.
TEST(Progress, FormatsWithoutLineEnd) {
    EXPECT_EQ(format_progress({"/home/user/tasks.pos", 12}), "/home/user/tasks.pos,12");
    const Progress with_comma{"/tmp/a,b.pos", 3};
    const Progress read_back = parse_progress(format_progress(with_comma));
    EXPECT_EQ(read_back.base_path, with_comma.base_path);
    EXPECT_EQ(read_back.last_solved, with_comma.last_solved);
}

using TrainerFiles = TrainerTest;

TEST_F(TrainerFiles, SquareSizeIsBroughtIntoTheDialogRange) {
    const struct {
        const char* name;
        std::optional<std::string> line_11;  // nullopt: no file at all
        std::int32_t expected;
    } cases[] = {
        {"missing file", std::nullopt, 40}, {"empty line", "", 40},  {"in range", "55", 55},
        {"too large", "100", 70},           {"too small", "10", 40}, {"hexadecimal", "$3C", 60},
    };
    // One base serves every case, so a failing read can only come from the settings file.
    write_base({testing::kRookMate});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file before each case keeps the line written by an earlier case out of the
        // "missing file" case.
        std::filesystem::remove("set_figure.txt");
        if (c.line_11) {
            write_bytes("set_figure.txt", "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n" + *c.line_11 + "\n");
        }
        trainer->position.base_path = base_path;
        ASSERT_TRUE(trainer->trainer_read_files());
        EXPECT_EQ(trainer->board_view.square_size, c.expected);
        // The read leaves set_figure.txt in place in every case, including the one that started
        // with no file.
        EXPECT_TRUE(std::filesystem::exists("set_figure.txt"));
    }
}

// number.txt resumes only when its path equals the open base exactly; another base, another letter
// case or a trailing blank all start at 0. A line end after the number is accepted. A number past
// the base's two problems is kept as it stands (7). A negative number or no digits fall back to 0.
TEST_F(TrainerFiles, ResumesOnlyTheBaseNamedInTheProgressFile) {
    write_base({testing::kRookMate, testing::kSecondRookMate});
    const struct {
        const char* name;
        std::optional<std::string> content;  // nullopt: no file
        std::int32_t expected;
    } cases[] = {
        {"no file", std::nullopt, 0},
        {"this base", base_path + ",1", 1},
        {"a line end after the number", base_path + ",1\n", 1},
        {"a number beyond the base", base_path + ",7", 7},
        {"another base", dir.file("other.pos") + ",1", 0},
        {"other letter case", dir.file("PROBLEMS.pos") + ",1", 0},
        {"a trailing blank in the path", base_path + " ,1", 0},
        {"no comma", base_path, 0},
        {"a number below 0", base_path + ",-4", 0},
        {"no digits", base_path + ",x", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("number.txt");
        if (c.content) {
            write_bytes("number.txt", *c.content);
        }
        trainer->position.base_path = base_path;
        ASSERT_TRUE(trainer->trainer_read_files());
        EXPECT_EQ(trainer->position.problem_number, c.expected);
        // The base's own count stays 2 whatever number.txt claims, and the file exists afterwards
        // even in the "no file" case.
        EXPECT_EQ(trainer->position.problem_count(), 2);
        EXPECT_TRUE(std::filesystem::exists("number.txt"));
    }
}

// The comma in "a,b.pos" must not cut the path when number.txt is matched against the base.
TEST_F(TrainerFiles, BasePathWithCommaResumes) {
    write_base({testing::kRookMate, testing::kSecondRookMate}, "a,b.pos");
    write_bytes("number.txt", base_path + ",1");
    trainer->position.base_path = base_path;
    ASSERT_TRUE(trainer->trainer_read_files());
    EXPECT_EQ(trainer->position.problem_number, 1);
}

// A base path inside a folder that does not exist makes trainer_read_files return false.
TEST_F(TrainerFiles, BaseThatCannotBeCreatedFails) {
    trainer->position.base_path = dir.file("no-such-folder/problems.pos");
    EXPECT_FALSE(trainer->trainer_read_files());
}

// The old, longer content is replaced whole, so no part of "and a longer old line" remains, and no
// line end follows the number.
TEST_F(TrainerFiles, SaveProgressReplacesTheFileWithoutLineEnd) {
    write_bytes("number.txt", "/somewhere/else.pos,40 and a longer old line\n");
    trainer->position.base_path = "/home/user/tasks.pos";
    trainer->position.problem_number = 12;
    trainer->save_progress();
    EXPECT_EQ(read_bytes("number.txt"), "/home/user/tasks.pos,12");
}

TEST_F(TrainerFiles, FailedProgressWriteKeepsTheOldFile) {
    write_bytes("number.txt", "/home/user/tasks.pos,3");
    trainer->position.base_path = "/home/user/tasks.pos";
    trainer->position.problem_number = 4;
    // A file size limit below the new content makes the write fail, for root too.
    rlimit old_limit{};
    // The limit is set only after the current one is saved, so it can be put back after the save.
    // The new line "/home/user/tasks.pos,4" is 22 bytes, well over the 8-byte limit.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small_limit = old_limit;
    small_limit.rlim_cur = 8;
    // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the test
    // process; the old handler is restored after the limit is.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small_limit), 0);
    trainer->save_progress();
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    // After the failed save, the file still holds its earlier content rather than a cut-off or
    // emptied one.
    EXPECT_EQ(read_bytes("number.txt"), "/home/user/tasks.pos,3");
}

}  // namespace
}  // namespace trainer
