// File units: open statuses, record ends, positioning, scratch files and the one-file-one-unit rule.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/fatal.h"
#include "runtime/format.h"
#include "runtime/units.h"

namespace {

class Units : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/kvunitsXXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override {
        rt::units_close_all();
        std::string cmd = "rm -rf " + dir;
        (void)std::system(cmd.c_str());
    }
    std::string path(const char* name) const { return dir + "/" + name; }
    static std::string slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void spit(const std::string& p, const std::string& s) {
        std::ofstream out(p, std::ios::binary);
        out << s;
    }
    static rt::OpenSpec spec(rt::FileStatus st, rt::FileAction a = rt::FileAction::ReadWrite) {
        rt::OpenSpec s;
        s.status = st;
        s.action = a;
        return s;
    }
};

TEST_F(Units, OpenStatusesReportMissingAndExistingFiles) {
    EXPECT_EQ(rt::unit_open(1, path("none"), spec(rt::FileStatus::Old)), rt::IOS_NOT_FOUND);
    EXPECT_FALSE(rt::unit_connected(1));
    EXPECT_EQ(rt::unit_open(1, path("none"), spec(rt::FileStatus::Unknown, rt::FileAction::Read)), rt::IOS_NOT_FOUND);
    spit(path("a"), "x\n");
    EXPECT_EQ(rt::unit_open(2, path("a"), spec(rt::FileStatus::New)), rt::IOS_EXISTS);
    EXPECT_EQ(slurp(path("a")), "x\n");
    EXPECT_EQ(rt::unit_open(2, path("b"), spec(rt::FileStatus::New)), rt::IOS_OK);
    EXPECT_EQ(rt::unit_path(2), path("b"));
    EXPECT_EQ(rt::unit_open(3, path("a"), spec(rt::FileStatus::Replace)), rt::IOS_OK);
    rt::unit_close(3);
    EXPECT_EQ(slurp(path("a")), "");
    EXPECT_EQ(rt::unit_open(4, dir, spec(rt::FileStatus::Old, rt::FileAction::Read)), rt::IOS_OPEN_FAILED);
    // An existing file opened for writing is written from its start; the old tail goes.
    spit(path("c"), "line one\r\nline two\r\n");
    ASSERT_EQ(rt::unit_open(5, path("c"), spec(rt::FileStatus::Old, rt::FileAction::Write)), rt::IOS_OK);
    std::string rec;
    EXPECT_EQ(rt::unit_read_record(5, rec), rt::IOS_NOT_PERMITTED);
    rt::unit_write_record(5, "new");
    rt::unit_close(5);
    EXPECT_EQ(slurp(path("c")), "new\r\n");
    EXPECT_EQ(rt::unit_open(7, path("nodir/x"), spec(rt::FileStatus::Unknown)), rt::IOS_OPEN_FAILED);
}

// An appended file that another program (another instance) adds to meanwhile: nothing of either
// is written over, and every record stays whole however the two programs' writes fall.
TEST_F(Units, AppendedFileSharedWithAnotherProgramKeepsEveryRecordWhole) {
    const std::string p = path("shared.log");
    spit(p, "OLD\r\n");
    rt::OpenSpec a = spec(rt::FileStatus::Unknown, rt::FileAction::Write);
    a.append = true;
    ASSERT_EQ(rt::unit_open(20, p, a), rt::IOS_OK);
    ASSERT_EQ(rt::unit_write_record(20, "MINE 1"), rt::IOS_OK);
    ASSERT_EQ(rt::unit_flush(20), rt::IOS_OK);
    {
        std::ofstream other(p, std::ios::binary | std::ios::app);
        other << "THEIRS\r\n";
    }
    ASSERT_EQ(rt::unit_write_record(20, "MINE 2"), rt::IOS_OK);
    ASSERT_EQ(rt::unit_flush(20), rt::IOS_OK);
    EXPECT_EQ(slurp(p), "OLD\r\nMINE 1\r\nTHEIRS\r\nMINE 2\r\n");
    // More records than the buffer holds: what went out so far ends with a whole record, so the
    // other program's line falls between two records.
    std::string mine;
    for (int k = 0; k < 100; ++k) {
        const std::string r = "MINE " + std::string(45, char('A' + k % 26));
        ASSERT_EQ(rt::unit_write_record(20, r), rt::IOS_OK);
        mine += r + "\r\n";
    }
    {
        std::ofstream other(p, std::ios::binary | std::ios::app);
        other << "THEIRS AGAIN\r\n";
    }
    ASSERT_EQ(rt::unit_close(20), rt::IOS_OK);
    const std::string now = slurp(p);
    const std::size_t at = now.find("THEIRS AGAIN\r\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(now.substr(at - 2, 2), "\r\n");
    EXPECT_EQ(now.substr(0, at) + now.substr(at + 14), "OLD\r\nMINE 1\r\nTHEIRS\r\nMINE 2\r\n" + mine);

    // Two processes at once, records of many lengths (the buffer fills at every place of a record).
    const std::string q = path("both.log");
    const auto record = [](char who, int k) { return std::string(1, who) + std::string(std::size_t(k % 211), who); };
    const pid_t child = ::fork();
    if (child == 0) {
        if (rt::unit_open(20, q, a) != rt::IOS_OK) ::_exit(1);
        for (int k = 0; k < 3000; ++k) (void)rt::unit_write_record(20, record('b', k));
        ::_exit(rt::unit_close(20) == rt::IOS_OK ? 0 : 1);
    }
    ASSERT_EQ(rt::unit_open(20, q, a), rt::IOS_OK);
    for (int k = 0; k < 3000; ++k) ASSERT_EQ(rt::unit_write_record(20, record('a', k)), rt::IOS_OK);
    ASSERT_EQ(rt::unit_close(20), rt::IOS_OK);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::istringstream lines(slurp(q));
    int seen[2] = {0, 0};
    for (std::string line; std::getline(lines, line);) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        const char who = line[0];
        ASSERT_TRUE(who == 'a' || who == 'b') << line;
        int& n = seen[who - 'a'];
        EXPECT_EQ(line, record(who, n)) << "record " << n << " of " << who;
        ++n;
    }
    EXPECT_EQ(seen[0], 3000);
    EXPECT_EQ(seen[1], 3000);
}

TEST_F(Units, WritesCrLfAndReadsWithOneCrStripped) {
    ASSERT_EQ(rt::unit_open(1, path("w"), spec(rt::FileStatus::Replace)), rt::IOS_OK);
    EXPECT_EQ(rt::unit_write_record(1, "R     1"), rt::IOS_OK);
    EXPECT_EQ(rt::unit_write_record(1, ""), rt::IOS_OK);
    rt::unit_close(1);
    EXPECT_EQ(slurp(path("w")), "R     1\r\n\r\n");

    spit(path("r"), "one\r\ntwo\r\r\nthree\nlast");
    ASSERT_EQ(rt::unit_open(1, path("r"), spec(rt::FileStatus::Old, rt::FileAction::Read)), rt::IOS_OK);
    std::string rec;
    const char* want[] = {"one", "two\r", "three", "last"};
    for (const char* w : want) {
        ASSERT_EQ(rt::unit_read_record(1, rec), rt::IOS_OK);
        EXPECT_EQ(rec, w);
    }
    EXPECT_EQ(rt::unit_read_record(1, rec), rt::IOS_END);
    EXPECT_EQ(rt::unit_read_record(1, rec), rt::IOS_END);
    EXPECT_EQ(rt::unit_write_record(1, "x"), rt::IOS_NOT_PERMITTED);
}

// A user's text file: a line holding a NUL or another control character is no line of text, and
// a file without line ends is refused at the record limit instead of being read whole. The line
// still counts, so that the record number names it; a last line without its line feed says so.
TEST_F(Units, UserTextRefusesControlCharactersAndOverlongRecordsAndTellsAnUnendedLastLine) {
    const std::string text = std::string("ok\ttab\r\nnul\0here\r\nesc\x1b\r\nmid\rcr\r\ndel\x7f\r\nlast", 42);
    spit(path("t"), text);
    std::string rec;
    // Not marked: every line reads as it stands (the program's own files).
    ASSERT_EQ(rt::unit_open(1, path("t"), spec(rt::FileStatus::Old, rt::FileAction::Read)), rt::IOS_OK);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(rt::unit_read_record(1, rec), rt::IOS_OK) << k;
    EXPECT_EQ(rec, "last");
    EXPECT_TRUE(rt::unit_record_unended(1));
    ASSERT_EQ(rt::unit_open(1, path("t"), spec(rt::FileStatus::Old, rt::FileAction::Read)), rt::IOS_OK);
    rt::unit_mark_user_text(1);
    const int want[] = {rt::IOS_OK, rt::IOS_BAD_RECORD, rt::IOS_BAD_RECORD, rt::IOS_BAD_RECORD, rt::IOS_BAD_RECORD,
                        rt::IOS_OK, rt::IOS_END};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(rt::unit_read_record(1, rec), want[k]) << k;
        if (k < 6) {
            EXPECT_EQ(rt::unit_record_number(1), k + 1) << k;
        }
        EXPECT_EQ(rt::unit_record_unended(1), k == 5) << k;
    }
    // A line ended by its line feed is not taken for a cut one.
    spit(path("e"), "whole\r\n");
    ASSERT_EQ(rt::unit_open(2, path("e"), spec(rt::FileStatus::Old, rt::FileAction::Read)), rt::IOS_OK);
    EXPECT_EQ(rt::unit_read_record(2, rec), rt::IOS_OK);
    EXPECT_FALSE(rt::unit_record_unended(2));

    // Twice the record limit without a line end: refused after the limit, on any unit.
    spit(path("bin"), std::string(2 * rt::kMaxRecordLength, 'x'));
    ASSERT_EQ(rt::unit_open(3, path("bin"), spec(rt::FileStatus::Old, rt::FileAction::Read)), rt::IOS_OK);
    EXPECT_EQ(rt::unit_read_record(3, rec), rt::IOS_BAD_RECORD);
    EXPECT_LE(rec.size(), rt::kMaxRecordLength);
    EXPECT_EQ(rt::unit_record_number(3), 1);
    EXPECT_TRUE(rt::unit_record_too_long(3));  // told apart from a control character
    EXPECT_FALSE(rt::unit_record_too_long(1));
    // The longest record still reads.
    spit(path("long"), std::string(rt::kMaxRecordLength, 'y') + "\n");
    ASSERT_EQ(rt::unit_open(4, path("long"), spec(rt::FileStatus::Old, rt::FileAction::Read)), rt::IOS_OK);
    EXPECT_EQ(rt::unit_read_record(4, rec), rt::IOS_OK);
    EXPECT_EQ(rec.size(), rt::kMaxRecordLength);
    EXPECT_FALSE(rt::unit_record_too_long(4));
}

// An instrument's text file: its reader judges control characters, so every line is read and the
// unit tells which of them hold one (a tab is none, and reads as a blank; a carriage return before
// the end is one). A record over the limit is still refused.
TEST_F(Units, InstrumentTextReadsEveryLineAndTellsItsControlCharacters) {
    spit(path("i"), std::string("ok\ttab\r\nnul\0here\r\nmid\rcr\r\ndel\x7f\nlast", 35));
    std::string rec;
    ASSERT_EQ(rt::unit_open(1, path("i"), spec(rt::FileStatus::Old, rt::FileAction::Read)), rt::IOS_OK);
    rt::unit_mark_instrument_text(1);
    const std::string want[] = {"ok tab", std::string("nul\0here", 8), "mid\rcr", "del\x7f", "last"};
    const bool control[] = {false, true, true, true, false};
    for (int k = 0; k < 5; ++k) {
        ASSERT_EQ(rt::unit_read_record(1, rec), rt::IOS_OK) << k;
        EXPECT_EQ(rec, want[k]) << k;
        EXPECT_EQ(rt::unit_record_holds_control(1), control[k]) << k;
    }
    EXPECT_EQ(rt::unit_read_record(1, rec), rt::IOS_END);
    // A step back leaves no record read: nothing is told of the line stepped back over.
    for (int k = 0; k < 3; ++k) ASSERT_EQ(rt::unit_backspace(1), rt::IOS_OK);
    ASSERT_EQ(rt::unit_read_record(1, rec), rt::IOS_OK);
    ASSERT_EQ(rec, "del\x7f");
    EXPECT_TRUE(rt::unit_record_holds_control(1));
    ASSERT_EQ(rt::unit_backspace(1), rt::IOS_OK);
    EXPECT_FALSE(rt::unit_record_holds_control(1));
    // Opening the unit again clears the mark: the program's own files are read as they stand.
    ASSERT_EQ(rt::unit_open(1, path("i"), spec(rt::FileStatus::Old, rt::FileAction::Read)), rt::IOS_OK);
    ASSERT_EQ(rt::unit_read_record(1, rec), rt::IOS_OK);
    ASSERT_EQ(rt::unit_read_record(1, rec), rt::IOS_OK);
    EXPECT_FALSE(rt::unit_record_holds_control(1));
    spit(path("bin"), std::string(2 * rt::kMaxRecordLength, 'x'));
    ASSERT_EQ(rt::unit_open(3, path("bin"), spec(rt::FileStatus::Old, rt::FileAction::Read)), rt::IOS_OK);
    rt::unit_mark_instrument_text(3);
    EXPECT_EQ(rt::unit_read_record(3, rec), rt::IOS_BAD_RECORD);
    EXPECT_TRUE(rt::unit_record_too_long(3));
}

// The first zero byte of a file is found with its line, wherever it stands (also in a line not
// read yet, or beyond a long run of text), and the read position stays where it was.
TEST_F(Units, TheFirstZeroByteOfAFileIsFoundWithItsLine) {
    std::string rec;
    const struct {
        std::string bytes;
        long line;
    } cases[] = {
        {"one\r\ntwo\r\nthree", 0},
        {std::string("\0one\r\n", 6), 1},
        {std::string("one\r\ntwo\r\n\0\0\0\r\nfour", 17), 3},
        {std::string("one\ntwo\0\n", 9), 2},
        {std::string(100000, 'x') + "\n" + std::string(70000, 'y') + std::string("\n\n\0", 3), 4},
    };
    for (const auto& c : cases) {
        spit(path("z"), c.bytes);
        ASSERT_EQ(rt::unit_open(1, path("z"), spec(rt::FileStatus::Old, rt::FileAction::Read)), rt::IOS_OK);
        ASSERT_EQ(rt::unit_read_record(1, rec), rt::IOS_OK);
        const std::string first = rec;
        EXPECT_EQ(rt::unit_first_zero_byte_line(1), c.line);
        EXPECT_EQ(rt::unit_record_number(1), 1);
        ASSERT_EQ(rt::unit_read_record(1, rec), c.line == 1 ? rt::IOS_END : rt::IOS_OK);
        rt::unit_rewind(1);
        ASSERT_EQ(rt::unit_read_record(1, rec), rt::IOS_OK);
        EXPECT_EQ(rec, first);
        rt::unit_close(1);
    }
}

TEST_F(Units, BackspaceStepsBackOneRecordAndAfterEndStandsAfterLastRecord) {
    spit(path("r"), "a\r\nbb\r\nccc\r\n");
    ASSERT_EQ(rt::unit_open(1, path("r"), spec(rt::FileStatus::Old)), rt::IOS_OK);
    std::string rec;
    EXPECT_EQ(rt::unit_backspace(1), rt::IOS_OK);  // at the start: nothing happens
    rt::unit_read_record(1, rec);
    rt::unit_read_record(1, rec);
    EXPECT_EQ(rt::unit_backspace(1), rt::IOS_OK);
    rt::unit_read_record(1, rec);
    EXPECT_EQ(rec, "bb");
    rt::unit_read_record(1, rec);
    EXPECT_EQ(rt::unit_read_record(1, rec), rt::IOS_END);
    rt::unit_backspace(1);  // back over the end of file only
    EXPECT_EQ(rt::unit_read_record(1, rec), rt::IOS_END);
    rt::unit_backspace(1);
    rt::unit_backspace(1);
    rt::unit_read_record(1, rec);
    EXPECT_EQ(rec, "ccc");
    rt::unit_rewind(1);
    rt::unit_read_record(1, rec);
    EXPECT_EQ(rec, "a");
}

TEST_F(Units, WritingAfterReadingEndsTheFileThere) {
    spit(path("r"), "a\r\nb\r\nc\r\n");
    ASSERT_EQ(rt::unit_open(1, path("r"), spec(rt::FileStatus::Old)), rt::IOS_OK);
    std::string rec;
    rt::unit_read_record(1, rec);
    rt::unit_write_record(1, "X");
    rt::unit_close(1);
    EXPECT_EQ(slurp(path("r")), "a\r\nX\r\n");
}

TEST_F(Units, AppendAddsAfterLastRecord) {
    spit(path("log"), "old\r\n");
    rt::OpenSpec s = spec(rt::FileStatus::Unknown);
    s.append = true;
    ASSERT_EQ(rt::unit_open(20, path("log"), s), rt::IOS_OK);
    rt::unit_write_record(20, "new");
    rt::unit_close(20);
    EXPECT_EQ(slurp(path("log")), "old\r\nnew\r\n");
}

TEST_F(Units, CarriageControlDropsColumnOne) {
    rt::OpenSpec s = spec(rt::FileStatus::Replace);
    s.carriage_control = true;
    ASSERT_EQ(rt::unit_open(20, path("log"), s), rt::IOS_OK);
    rt::write_unit(20, "(/ ' ****END****' / /)");
    rt::write_unit(20, "(TR1 A5)", rt::FText<5>("ab"));
    rt::unit_close(20);
    EXPECT_EQ(slurp(path("log")), "\r\n****END****\r\n\r\n\r\nab   \r\n");
}

TEST_F(Units, RefusesSecondConnectionOfOneFile) {
    spit(path("data.rfl"), "H\r\nDATA\r\n");
    ASSERT_EQ(rt::unit_open(25, path("data.rfl"), spec(rt::FileStatus::Old)), rt::IOS_OK);
    // The same file under another name (a hard link) is still the same file.
    ASSERT_EQ(link(path("data.rfl").c_str(), path("alias.rfl").c_str()), 0);
    for (auto st : {rt::FileStatus::Replace, rt::FileStatus::Unknown, rt::FileStatus::Old}) {
        EXPECT_EQ(rt::unit_open(26, path("alias.rfl"), spec(st)), rt::IOS_IN_USE);
    }
    EXPECT_FALSE(rt::unit_connected(26));
    EXPECT_EQ(slurp(path("data.rfl")), "H\r\nDATA\r\n");
    std::string rec;
    EXPECT_EQ(rt::unit_read_record(25, rec), rt::IOS_OK);
    EXPECT_EQ(rec, "H");
    // Two readers do each other no harm (the data file in use chosen again as the input) ...
    ASSERT_EQ(rt::unit_open(25, path("data.rfl"), spec(rt::FileStatus::Old, rt::FileAction::Read)), rt::IOS_OK);
    ASSERT_EQ(rt::unit_open(1, path("alias.rfl"), spec(rt::FileStatus::Old, rt::FileAction::Read)), rt::IOS_OK);
    EXPECT_EQ(rt::unit_read_record(1, rec), rt::IOS_OK);
    EXPECT_EQ(rec, "H");
    // ... but no writer joins them.
    rt::OpenSpec app = spec(rt::FileStatus::Unknown, rt::FileAction::Write);
    app.append = true;
    EXPECT_EQ(rt::unit_open(20, path("data.rfl"), app), rt::IOS_IN_USE);
    EXPECT_EQ(slurp(path("data.rfl")), "H\r\nDATA\r\n");
    rt::unit_close(1);
    // Reopening on the unit that holds it is allowed (the unit is closed first).
    EXPECT_EQ(rt::unit_open(25, path("data.rfl"), spec(rt::FileStatus::Old)), rt::IOS_OK);
}

TEST_F(Units, ScratchFileLeavesNothingBehind) {
    setenv("TMPDIR", dir.c_str(), 1);
    ASSERT_EQ(rt::unit_open(25, "", spec(rt::FileStatus::Scratch)), rt::IOS_OK);
    unsetenv("TMPDIR");
    rt::write_unit(25, "('S' 10I8)", 1, 2, 3);
    rt::unit_rewind(25);
    std::string rec;
    ASSERT_EQ(rt::unit_read_record(25, rec), rt::IOS_OK);
    EXPECT_EQ(rec, "S       1       2       3");
    std::string ls = "ls -A " + dir + " | wc -l";
    FILE* p = popen(ls.c_str(), "r");
    int n = -1;
    ASSERT_EQ(fscanf(p, "%d", &n), 1);
    pclose(p);
    EXPECT_EQ(n, 0);
    // A name given with a scratch open is ignored, also when the unit is closed with delete.
    spit(path("keep"), "k\n");
    ASSERT_EQ(rt::unit_open(25, path("keep"), spec(rt::FileStatus::Scratch)), rt::IOS_OK);
    rt::unit_close(25, true);
    EXPECT_EQ(slurp(path("keep")), "k\n");
}

// A file kept aside on another unit while its own unit takes another file: it keeps its position
// and its path, and comes back the same way. Only a connected unit moves, and only to a free one.
TEST_F(Units, MovedUnitKeepsItsFileAndPosition) {
    spit(path("a.dat"), "1\r\n2\r\n3\r\n");
    spit(path("b.dat"), "x\r\n");
    ASSERT_EQ(rt::unit_open(3, path("a.dat"), spec(rt::FileStatus::Old, rt::FileAction::Read)), rt::IOS_OK);
    std::string rec;
    ASSERT_EQ(rt::unit_read_record(3, rec), rt::IOS_OK);
    EXPECT_EQ(rt::unit_move(3, 53), rt::IOS_OK);
    EXPECT_FALSE(rt::unit_connected(3));
    ASSERT_EQ(rt::unit_open(3, path("b.dat"), spec(rt::FileStatus::Old, rt::FileAction::Read)), rt::IOS_OK);
    EXPECT_EQ(rt::unit_move(53, 3), rt::IOS_IN_USE);
    EXPECT_EQ(rt::unit_move(54, 4), rt::IOS_NOT_CONNECTED);
    rt::unit_close(3);
    EXPECT_EQ(rt::unit_move(53, 3), rt::IOS_OK);
    ASSERT_EQ(rt::unit_read_record(3, rec), rt::IOS_OK);
    EXPECT_EQ(rec, "2");
    EXPECT_EQ(rt::unit_record_number(3), 2);
    EXPECT_EQ(rt::unit_path(3), path("a.dat"));

    // The absolute path stays right after the current directory has changed.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ASSERT_EQ(rt::unit_open(20, "rel.log", spec(rt::FileStatus::Unknown, rt::FileAction::Write)), rt::IOS_OK);
    ASSERT_EQ(chdir("/"), 0);
    char real[4096];
    ASSERT_NE(realpath(dir.c_str(), real), nullptr);
    EXPECT_EQ(rt::unit_file_path(20), std::string(real) + "/rel.log");
    EXPECT_EQ(rt::unit_file_path(21), "");
    ASSERT_EQ(chdir(here), 0);
}

// The line a damaged-file error names follows the reads, step backs and rewinds of its unit;
// the error ends nothing and leaves every unit as it was.
TEST_F(Units, DamagedFileErrorNamesTheFileAndTheLineReached) {
    spit(path("m.dat"), "a\r\nbb\r\nccc\r\n");
    ASSERT_EQ(rt::unit_open(1, path("m.dat"), spec(rt::FileStatus::Old, rt::FileAction::Read)), rt::IOS_OK);
    auto message = [](bool at_end) {
        try {
            rt::input_error(1, "what could not be read", at_end);
        } catch (const rt::InputError& e) {
            return e.message();
        }
        return std::string();
    };
    std::string rec;
    EXPECT_EQ(message(false), "Error reading m.dat: what could not be read");
    rt::unit_read_record(1, rec);
    rt::unit_read_record(1, rec);
    EXPECT_EQ(message(false), "Error reading m.dat at line 2: what could not be read");
    rt::unit_backspace(1);
    EXPECT_EQ(rt::unit_record_number(1), 1);
    rt::unit_read_record(1, rec);
    rt::unit_read_record(1, rec);
    EXPECT_EQ(rt::unit_read_record(1, rec), rt::IOS_END);
    EXPECT_EQ(message(true), "Error reading m.dat at line 4: what could not be read");
    rt::unit_backspace(1);  // back over the end of file only
    EXPECT_EQ(rt::unit_record_number(1), 3);
    rt::unit_rewind(1);
    EXPECT_EQ(rt::unit_record_number(1), 0);
    EXPECT_TRUE(rt::unit_connected(1));
    EXPECT_EQ(rt::unit_record_number(7), 0);  // not connected
}

TEST_F(Units, FatalPathsCloseUnitsAndUnwindWithStatus) {
    ASSERT_EQ(rt::unit_open(26, path("out"), spec(rt::FileStatus::Replace)), rt::IOS_OK);
    rt::unit_write_record(26, "kept");
    int st = rt::run_program([] { rt::io_fatal_unit(3, rt::IOS_BAD_VALUE); });
    EXPECT_NE(st, 0);
    EXPECT_FALSE(rt::unit_connected(26));
    EXPECT_EQ(slurp(path("out")), "kept\r\n");
    try {
        rt::io_fatal(3, "bad value during read");
        FAIL();
    } catch (const rt::ProgramExit& e) {
        EXPECT_NE(e.status, 0);
        EXPECT_NE(e.message.find("unit 3"), std::string::npos);
    }
    EXPECT_EQ(rt::run_program([] { rt::program_exit(0); }), 0);
    EXPECT_EQ(rt::run_program([] {}), 0);
}

// A full disk (/dev/full): records go into the buffer and the loss shows only when it goes
// out. Whatever operation meets the failure first, the unit keeps it: every later write, flush,
// rewind and read and the close report it.
TEST_F(Units, WriteFailureOnAFullDiskStaysWithTheUnitUntilItsClose) {
    ASSERT_EQ(access("/dev/full", W_OK), 0);
    struct Case {
        const char* what;
        int (*meets)(int unit);  // the first operation after the buffered records
    };
    const Case cases[] = {
        {"flush", [](int u) { return rt::unit_flush(u); }},
        {"rewind", [](int u) { return rt::unit_rewind(u); }},
        {"step back", [](int u) { return rt::unit_backspace(u); }},
        {"turn to reading", [](int u) { std::string r; return rt::unit_read_record(u, r); }},
        {"close", [](int u) { return rt::unit_close(u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(rt::unit_open(9, "/dev/full", spec(rt::FileStatus::Unknown)), rt::IOS_OK);
        EXPECT_EQ(rt::unit_write_record(9, "a short record"), rt::IOS_OK);  // only buffered
        EXPECT_EQ(c.meets(9), rt::IOS_WRITE_FAILED);
        EXPECT_EQ(rt::write_failure_reason(), std::strerror(ENOSPC));
        if (!rt::unit_connected(9)) continue;
        std::string rec;
        EXPECT_EQ(rt::unit_write_record(9, "more"), rt::IOS_WRITE_FAILED);
        EXPECT_EQ(rt::unit_flush(9), rt::IOS_WRITE_FAILED);
        EXPECT_EQ(rt::unit_rewind(9), rt::IOS_WRITE_FAILED);
        EXPECT_EQ(rt::unit_read_record(9, rec), rt::IOS_WRITE_FAILED);
        EXPECT_EQ(rt::unit_close(9), rt::IOS_WRITE_FAILED);
    }

    // More than a buffer: the write that overflows it fails at once.
    ASSERT_EQ(rt::unit_open(9, "/dev/full", spec(rt::FileStatus::Replace, rt::FileAction::Write)), rt::IOS_OK);
    int ios = rt::IOS_OK;
    for (int k = 0; k < 10000 && ios == rt::IOS_OK; ++k) ios = rt::unit_write_record(9, std::string(80, 'x'));
    EXPECT_EQ(ios, rt::IOS_WRITE_FAILED);
    EXPECT_EQ(rt::unit_close(9), rt::IOS_WRITE_FAILED);

    // Closing everything reports the first unit that lost records; the others close cleanly.
    ASSERT_EQ(rt::unit_open(8, path("fine"), spec(rt::FileStatus::Replace)), rt::IOS_OK);
    ASSERT_EQ(rt::unit_open(9, "/dev/full", spec(rt::FileStatus::Replace, rt::FileAction::Write)), rt::IOS_OK);
    rt::unit_write_record(8, "kept");
    rt::unit_write_record(9, "lost");
    EXPECT_EQ(rt::units_close_all(), rt::IOS_WRITE_FAILED);
    EXPECT_EQ(slurp(path("fine")), "kept\r\n");
    EXPECT_EQ(rt::units_close_all(), rt::IOS_OK);
}

// A scratch file that was written and read back cleanly reports nothing.
TEST_F(Units, CleanWritesReportNoFailureAtRewindFlushOrClose) {
    ASSERT_EQ(rt::unit_open(25, "", spec(rt::FileStatus::Scratch)), rt::IOS_OK);
    EXPECT_EQ(rt::unit_write_record(25, "one"), rt::IOS_OK);
    EXPECT_EQ(rt::unit_flush(25), rt::IOS_OK);
    EXPECT_EQ(rt::unit_rewind(25), rt::IOS_OK);
    std::string rec;
    EXPECT_EQ(rt::unit_read_record(25, rec), rt::IOS_OK);
    EXPECT_EQ(rec, "one");
    EXPECT_EQ(rt::unit_close(25), rt::IOS_OK);
}

TEST_F(Units, NotConnectedUnitReportsIt) {
    std::string rec;
    EXPECT_EQ(rt::unit_read_record(77, rec), rt::IOS_NOT_CONNECTED);
    EXPECT_EQ(rt::unit_write_record(77, "x"), rt::IOS_NOT_CONNECTED);
    EXPECT_EQ(rt::unit_close(77), rt::IOS_OK);
    EXPECT_EQ(rt::unit_path(77), "");
}

TEST_F(Units, StandardOutputIsPreconnected) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(rt::write_unit(rt::kStdOutUnit, "(/ ' ***SUBROUTINE REPORTED SIG > 1.0')"), rt::IOS_OK);
    rt::unit_flush(rt::kStdOutUnit);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n ***SUBROUTINE REPORTED SIG > 1.0\n");
    std::string rec;
    EXPECT_EQ(rt::unit_read_record(rt::kStdOutUnit, rec), rt::IOS_NOT_PERMITTED);
    rt::units_close_all();  // standard output stays open
    testing::internal::CaptureStdout();
    rt::write_unit(rt::kStdOutUnit, "(I3)", 5);
    rt::unit_flush(rt::kStdOutUnit);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "  5\n");
}

}  // namespace

namespace {

// Count lines read straight from the unit: format reversion takes as many records as the items
// need, and the next read starts on the record after the last one used.
TEST_F(Units, FormattedReadFromUnitTakesTheRecordsItNeeds) {
    spit(path("s"), "S       1       2       3       4       5       6       7       8       9      10\r\n"
                    "S      11      12      13      14      15      16      17      18      19      20\r\n"
                    "S      21      22      23      24      25\r\n"
                    "R next\r\n");
    ASSERT_EQ(rt::unit_open(25, path("s"), spec(rt::FileStatus::Old, rt::FileAction::Read)), rt::IOS_OK);
    rt::FArray<int, 500> c;
    ASSERT_EQ(rt::read_unit(25, "(TR1 10I8)", rt::in_slice(c, 1, 25)), rt::IOS_OK);
    for (int i = 1; i <= 25; ++i) EXPECT_EQ(c(i), i) << i;
    EXPECT_EQ(c(26), 0);
    rt::FText<6> r;
    ASSERT_EQ(rt::read_unit(25, "(A)", r), rt::IOS_OK);
    EXPECT_EQ(r, "R next");
    // Ending the file inside a read is the end of file; what was read stays.
    rt::unit_rewind(25);
    rt::FArray<int, 40> more;
    EXPECT_EQ(rt::read_unit(25, "(TR1 10I8)", more), rt::IOS_BAD_VALUE);  // the R line is no count line
    EXPECT_EQ(more(25), 25);
    rt::unit_rewind(25);
    int a = 0, b = 0;
    EXPECT_EQ(rt::read_unit(25, "(TR1 I8 ///// I8)", a, b), rt::IOS_END);
    EXPECT_EQ(a, 1);
}

}  // namespace

namespace {

// A file system out of inodes takes no new file beside the old one, while the old file's blocks
// may still hold the new content: the old file is rewritten in place, whole or not at all.
TEST_F(Units, StagedFileInAFolderOutOfInodesIsRewrittenInPlace) {
    const std::string disk = path("disk");
    ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m,nr_inodes=4") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs (needs root): " << std::strerror(errno);
    const std::string file = disk + "/settings.dat";
    spit(file, "OLD SETTINGS\r\n");
    // Every inode taken.
    for (int k = 0; k < 100; ++k) {
        const std::string f = disk + "/f" + std::to_string(k);
        const int fd = ::open(f.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0) break;
        ::close(fd);
    }
    rt::OpenSpec s = spec(rt::FileStatus::Unknown, rt::FileAction::Write);
    s.staged = true;
    ASSERT_EQ(rt::unit_open(30, file, s), rt::IOS_OK);
    EXPECT_EQ(rt::unit_write_record(30, "NEW SETTINGS, LONGER THAN THE OLD ONES"), rt::IOS_OK);
    EXPECT_EQ(slurp(file), "OLD SETTINGS\r\n");  // untouched until the commit
    EXPECT_EQ(rt::unit_commit(30), rt::IOS_OK);
    EXPECT_EQ(slurp(file), "NEW SETTINGS, LONGER THAN THE OLD ONES\r\n");
    ::umount2(disk.c_str(), MNT_DETACH);
}

}  // namespace

namespace {

// A file written on for a session replaces the old one as soon as its first records are on the
// disk, and is written on under its name; closed before that, it leaves the old file whole.
TEST_F(Units, FileReplacedAtItsFirstFlushKeepsTheOldOneUntilRecordsAreOnTheDisk) {
    const std::string file = path("out.int");
    rt::OpenSpec s = spec(rt::FileStatus::Unknown, rt::FileAction::Write);
    s.staged = true;
    s.replace_at_first_flush = true;

    spit(file, "OLD\r\n");
    ASSERT_EQ(rt::unit_open(2, file, s), rt::IOS_OK);
    EXPECT_EQ(rt::unit_close(2), rt::IOS_OK);  // nothing written: the old file stays
    EXPECT_EQ(slurp(file), "OLD\r\n");

    ASSERT_EQ(rt::unit_open(2, file, s), rt::IOS_OK);
    // The unit is named as the file it replaces, before and after it takes its place.
    const std::string named = std::filesystem::canonical(file).string();
    EXPECT_EQ(rt::unit_file_path(2), named);
    EXPECT_EQ(rt::unit_write_record(2, "FIRST"), rt::IOS_OK);
    EXPECT_EQ(slurp(file), "OLD\r\n");  // only buffered
    EXPECT_EQ(rt::unit_flush(2), rt::IOS_OK);
    EXPECT_EQ(slurp(file), "FIRST\r\n");
    EXPECT_EQ(rt::unit_file_path(2), named);
    EXPECT_FALSE(rt::unit_file_unlinked(2));
    EXPECT_EQ(rt::unit_write_record(2, "SECOND"), rt::IOS_OK);
    EXPECT_EQ(rt::unit_close(2), rt::IOS_OK);
    EXPECT_EQ(slurp(file), "FIRST\r\nSECOND\r\n");
    // Nothing of this process is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

}  // namespace

namespace {

// A file written on for a session, where the folder takes no new file (no inode left): the old
// file is whole until the first records are on the disk, then holds them, and the unit writes on
// at its end.
TEST_F(Units, FileReplacedAtItsFirstFlushInAFolderOutOfInodesKeepsTheOldOneUntilThen) {
    const std::string disk = path("disk");
    ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m,nr_inodes=4") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs (needs root): " << std::strerror(errno);
    const std::string file = disk + "/out.int";
    spit(file, "OLD 1\r\nOLD 2\r\n");
    for (int k = 0; k < 100; ++k) {
        const int fd = ::open((disk + "/f" + std::to_string(k)).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0) break;
        ::close(fd);
    }
    rt::OpenSpec s = spec(rt::FileStatus::Unknown, rt::FileAction::Write);
    s.staged = true;
    s.replace_at_first_flush = true;
    ASSERT_EQ(rt::unit_open(2, file, s), rt::IOS_OK);
    EXPECT_EQ(rt::unit_close(2), rt::IOS_OK);  // nothing written: the old file stays whole
    EXPECT_EQ(slurp(file), "OLD 1\r\nOLD 2\r\n");
    ASSERT_EQ(rt::unit_open(2, file, s), rt::IOS_OK);
    EXPECT_TRUE(rt::unit_staged(2));
    EXPECT_EQ(rt::unit_write_record(2, "FIRST"), rt::IOS_OK);
    EXPECT_EQ(slurp(file), "OLD 1\r\nOLD 2\r\n");
    EXPECT_EQ(rt::unit_flush(2), rt::IOS_OK);
    EXPECT_EQ(slurp(file), "FIRST\r\n");
    EXPECT_FALSE(rt::unit_staged(2));
    EXPECT_EQ(rt::unit_write_record(2, "SECOND"), rt::IOS_OK);
    EXPECT_EQ(rt::unit_close(2), rt::IOS_OK);
    EXPECT_EQ(slurp(file), "FIRST\r\nSECOND\r\n");
    ::umount2(disk.c_str(), MNT_DETACH);
}

// Names beside a file that other files hold already are passed over: the writing takes the next
// free one and leaves the others' files alone.
TEST_F(Units, TakenNamesBesideAReplacedFileArePassedOver) {
    const std::string file = path("old.rfl");
    spit(file, "OLD\r\n");
    rt::OpenSpec s = spec(rt::FileStatus::Unknown, rt::FileAction::Write);
    s.staged = true;
    // The name this process takes now, seen beside the file.
    ASSERT_EQ(rt::unit_open(26, file, s), rt::IOS_OK);
    std::string seen;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(".old.rfl.kelvor-", 0) == 0) seen = e.path().filename().string();
    rt::unit_close(26);
    ASSERT_FALSE(seen.empty());
    const std::size_t dash = seen.find_last_of('-');
    const long serial = std::stol(seen.substr(dash + 1));
    // The next names, planted by someone else.
    for (long k = serial + 1; k <= serial + 50; ++k) spit(path((seen.substr(0, dash + 1) + std::to_string(k)).c_str()), "THEIRS");
    ASSERT_EQ(rt::unit_open(26, file, s), rt::IOS_OK);
    EXPECT_EQ(rt::unit_write_record(26, "NEW"), rt::IOS_OK);
    EXPECT_EQ(rt::unit_commit(26), rt::IOS_OK);
    EXPECT_EQ(slurp(file), "NEW\r\n");
    for (long k = serial + 1; k <= serial + 50; ++k) EXPECT_EQ(slurp(path((seen.substr(0, dash + 1) + std::to_string(k)).c_str())), "THEIRS");
}

}  // namespace
