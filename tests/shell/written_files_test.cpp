// Every file the program writes, walked from the program's own table of written files, through
// kelvor-script as a process: under a file-size limit and on a full disk, with a good old file in
// place, each ends with the old file whole (a replaced file) or whole records only (an appended
// one), and the box names the file and the system's reason; and with a file of that name that
// holds something else, the user is asked first and Enter keeps the file as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <chrono>
#include <thread>

#include "../scan_input/test_files.h"
#include "include/passes.h"
#include "include/profile_fit.h"
#include "nobody_place.h"
#include "include/shell_services.h"
#include "include/written_files.h"
#include "main_ui.h"
#include "runtime/units.h"
#include "../script_lines.h"

namespace {

namespace fs = std::filesystem;

const std::string TITLE = "Kelvorantide v3.72";

std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// What a user does to make the program write one file of the table.
struct Journey {
    std::string target;                         // the file, from the run's folder
    std::string old;                            // a good old file of its own kind ("" none)
    std::vector<std::string> actions;           // after the data set is loaded, before the exit
    long limit;                                 // a file-size limit the writing goes beyond
    std::string box;                            // the failure box holds this ({reason}: the system's)
    std::vector<std::string> existing_actions;  // with a foreign file in place: Enter at the question
};

const std::string LOAD_INPUT = "file mainroad.rfl 1";
const std::vector<std::string> LOAD_REST = {kvs::press(CB_FORMAT_OK), "file mainroad.par"};
const std::vector<std::string> EXIT = {kvs::press(CB_EXIT), "answer 2"};
// An old file of whole records that nearly fills a 4096-byte page (after `head`): on a full disk,
// where the last page's slack still takes a few bytes, the next record does not fit.
std::string page_of(const std::string& head, const std::string& record) {
    std::string s = head;
    while (s.size() + record.size() <= 4090) s += record;
    return s;
}
const std::string OLD_LOG = page_of("\r\n\r\n" + std::string(79, '*') + "\r\n", "  AN OLD LOG LINE\r\n");

// One journey for every file the program writes; a file added to the table without a journey
// here fails the walk.
const std::map<WrittenFile, Journey>& journeys() {
    static const std::map<WrittenFile, Journey> j = {
        {WrittenFile::IntegratedData,
         {"out.int", page_of("", "  1  2  3 OLD ENTRY\r\n"),
          {kvs::press(CB_AUTO_FIT), "answer 6", "file out.int", "answer 7", kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "run"}, 1000,
          "Error writing integrated data file out.int: {reason}.",
          {kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int", "answer enter"}}},
        {WrittenFile::AutomaticLog,
         {"mainroad_Kelvor.log", OLD_LOG, {}, 900, "mainroad_Kelvor.log: {reason}. The log keeps its whole lines", {}}},
        {WrittenFile::ChosenLog,
         {"mine.log", OLD_LOG, {kvs::press(CB_OPEN_LOG_FILE), "file mine.log"}, 1400, "Error writing log mine.log: {reason}.",
          {kvs::press(CB_OPEN_LOG_FILE), "file mine.log", "answer enter", "cancel"}}},
        {WrittenFile::ScanExport,
         {"mine.dat", page_of("", " PROFILE FOR REFLECTION HKL =     1    2    3\r\n"),
          {kvs::press(CB_MANUAL_FIT), kvs::press(CB_EXPORT), "file mine.dat", kvs::press(CB_EXIT)}, 800,
          "Error writing scan export file mine.dat: {reason}.",
          {kvs::press(CB_MANUAL_FIT), kvs::press(CB_EXPORT), "file mine.dat", "answer enter", "cancel", kvs::press(CB_EXIT)}}},
        {WrittenFile::StandardData,
         {"old.rfl", repeat("AN OLD STANDARD DATA FILE\r\n", 20), {kvs::press(CB_WRITE_STD), "file old.rfl", "answer 6"}, 4096,
          "old.rfl: {reason}. The file is left as it was.", {kvs::press(CB_WRITE_STD), "file old.rfl", "answer enter", "cancel"}}},
        {WrittenFile::Experiment,
         {"old.exp", repeat("AN OLD EXPERIMENT FILE\r\n", 20), {kvs::press(CB_CREATE_EXP), "file old.exp", "answer 6"}, 600,
          "Error writing experiment file old.exp: {reason}. The file is left as it was.",
          {kvs::press(CB_CREATE_EXP), "file old.exp", "answer enter", "cancel"}}},
        {WrittenFile::Cif,
         {"mainroad_kelvor.cif", repeat("# AN OLD CIF\r\n", 20), {kvs::press(CB_CREATE_CIF), "answer 2"}, 600,
          "mainroad_kelvor.cif: {reason}. The file is left as it was.", {kvs::press(CB_CREATE_CIF), "answer enter"}}},
        {WrittenFile::Configuration,
         {"module/Kelvor_defaults.dat",
          "      This is the configuration file for Kelvorantide v3.72\r\n      Created on: Mon Nov 30 10:00:00 "
          "2026\r\nIN_DIR: /previous/run/\r\nFORMATS:     7    3\r\n",
          {}, 100, "Kelvor_defaults.dat: {reason}. The file is left as it was.", {}}},
        {WrittenFile::WorkingFile,
         {"", "", {}, 4096, "WRITE ERROR ON SCRATCH FILE: the working file for big.p4t could not be written: {reason}",
          {}}},
        {WrittenFile::Transcript,
         {"shown.txt", "box OLD | AN OLD TRANSCRIPT\nshow OLD WINDOW\n", {}, 300, "could not be written: {reason}", {}}},
        {WrittenFile::ToolkitSettings, {"GINO.CON", "NFMESS = 24\r\nNDEVIC = 0\r\n", {}, 100, "", {}}},
    };
    return j;
}

std::string with_reason(std::string text, const std::string& reason) {
    const std::size_t at = text.find("{reason}");
    if (at != std::string::npos) text.replace(at, 8, reason);
    return text;
}

// The name beside `name` that a process takes for its k-th file written beside another.
std::string planted_name(const std::string& name, pid_t pid, int k) {
    return "." + name + ".kelvor-" + std::to_string(long(pid)) + "-" + std::to_string(k);
}
constexpr int kPlanted = 40;

class WrittenFiles : public ::testing::Test {
protected:
    void SetUp() override {
        exe = kvtest::kelvor_script_path();
        if (!fs::exists(exe)) GTEST_SKIP() << "kelvor-script is not built";
        dir = kvtest::test_dir();
    }

    // A folder with the data set, the module folder and the scratch folder.
    static void data_set(const fs::path& at) {
        fs::create_directories(at / "module");
        fs::create_directories(at / "scratch");
        kvtest::copy_data_set("mainroad", at);
        kvtest::write_bytes(at / "big.p4t", kvtest::join(kvtest::xscans_lines(200)));
    }

    struct Result {
        int status = -1;
        std::string out;  // the transcript (unless it went to a file), standard output and error
    };

    // Runs kelvor-script in `at` on these script lines. The transcript comes back through a pipe,
    // which a file-size limit does not touch, unless transcript_file names a file. limit > 0 sets
    // the file-size limit of the child (SIGXFSZ ignored, as the program does).
    // planted: files (from `at`) beside which the names this run would take first are held by
    // other files before it starts.
    Result run(const fs::path& at, const std::vector<std::string>& lines, long limit,
               const std::string& transcript_file = "", uid_t user = 0,
               const std::vector<std::string>& planted = {}) const {
        // The script lies outside the run's folder, which may be a full disk; for another user, beside
        // that folder in the place the user reaches (the build tree may be closed to it).
        const fs::path go = (user != 0 ? at.parent_path() : dir) / (at.filename().string() + ".script");
        kvtest::write_bytes(go, kvtest::join(lines, "\n"));
        int fds[2];
        if (::pipe(fds) != 0) return {};
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            ::dup2(fds[1], 1);
            ::dup2(fds[1], 2);
            if (::chdir(at.c_str()) != 0) ::_exit(120);
            // The program keeps this process's id.
            for (const std::string& f : planted)
                for (int k = 1; k <= kPlanted; ++k) {
                    const fs::path p(f);
                    std::ofstream(p.parent_path() / planted_name(p.filename().string(), ::getpid(), k)) << "THEIRS";
                }
            ::setenv("TMPDIR", (at / "scratch").c_str(), 1);
            ::signal(SIGXFSZ, SIG_IGN);
            if (limit > 0) {
                struct rlimit r {};
                r.rlim_cur = r.rlim_max = rlim_t(limit);
                if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(121);
            }
            // The pipe becomes the user's, so that the transcript can be opened on it.
            if (user != 0 && (::fchown(1, user, user) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)) ::_exit(123);
            const std::string tr = transcript_file.empty() ? "/dev/stdout" : transcript_file;
            ::execl(exe.c_str(), exe.c_str(), "--script", go.c_str(), "--transcript", tr.c_str(), "--module-dir", "module",
                    static_cast<char*>(nullptr));
            ::_exit(122);
        }
        ::close(fds[1]);
        Result r;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, std::size_t(n));
        ::close(fds[0]);
        int ws = 0;
        ::waitpid(pid, &ws, 0);
        r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
        return r;
    }

    // The whole script of a journey.
    static std::vector<std::string> script(WrittenFile file, const Journey& j, const std::vector<std::string>& actions) {
        if (file == WrittenFile::WorkingFile) return {"file big.p4t", kvs::press(CB_FORMAT_OK), "file mainroad.par", "cancel"};
        std::vector<std::string> l = {"# " + std::string(WRITTEN_FILE(file).what), LOAD_INPUT};
        if (file == WrittenFile::AutomaticLog && &actions == &j.existing_actions) l.push_back("answer enter");
        l.insert(l.end(), LOAD_REST.begin(), LOAD_REST.end());
        l.insert(l.end(), actions.begin(), actions.end());
        l.insert(l.end(), EXIT.begin(), EXIT.end());
        return l;
    }

    // Walks one journey in `at` (the data set and the old file already there) and checks the end.
    void walk(const WrittenFileEntry& e, const Journey& j, const fs::path& at, long limit, const std::string& reason,
              uid_t user = 0) {
        const bool transcript = e.policy == WritePolicy::RunRecord;
        const Result r = run(at, script(e.file, j, j.actions), limit, transcript ? j.target : "", user);
        if (e.policy == WritePolicy::ReadOnly) {
            // Read, never written: the run goes on, and the file stays as it was.
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_EQ(r.out.find(e.what), std::string::npos) << r.out;
            EXPECT_EQ(kvtest::read_bytes(at / j.target), j.old);
            return;
        }
        EXPECT_EQ(r.status, transcript ? 2 : 0) << r.out;
        // The failure is told with the file's name and the reason.
        const std::string box = with_reason(j.box, reason);
        if (transcript) {
            EXPECT_NE(r.out.find("the transcript " + j.target + " " + box), std::string::npos) << r.out;
        } else {
            const std::size_t at_box = r.out.find(box);
            ASSERT_NE(at_box, std::string::npos) << r.out;
            const std::size_t line = r.out.rfind('\n', at_box) + 1;
            const std::string head = "box " + TITLE + " | ";
            EXPECT_EQ(r.out.compare(line, head.size(), head), 0) << r.out;
        }
        const std::string now = j.target.empty() ? std::string() : kvtest::read_bytes(at / j.target);
        switch (e.policy) {
            case WritePolicy::Replace:
                EXPECT_EQ(now, j.old);  // the old file whole, nothing of the new one
                for (const auto& f : fs::directory_iterator((at / j.target).parent_path()))
                    EXPECT_EQ(f.path().filename().string().find(".kelvor-"), std::string::npos) << f.path();
                break;
            case WritePolicy::Append:
                // The old records, then whole records only.
                EXPECT_EQ(now.compare(0, j.old.size(), j.old), 0) << now;
                EXPECT_TRUE(now.size() == j.old.size() || now.substr(now.size() - 2) == "\r\n") << now;
                break;
            case WritePolicy::Scratch:
                EXPECT_TRUE(fs::is_empty(at / "scratch"));
                break;
            case WritePolicy::RunRecord:
                EXPECT_EQ(now, j.old);  // the old transcript whole, nothing of the new one
                break;
            case WritePolicy::ReadOnly:
                break;
        }
    }

    fs::path exe, dir;
};

TEST_F(WrittenFiles, EveryFileWrittenKeepsTheOldFileOrWholeRecordsAndNamesTheFailure) {
    for (const WrittenFileEntry& e : WRITTEN_FILE_TABLE()) {
        SCOPED_TRACE(e.what);
        const auto it = journeys().find(e.file);
        ASSERT_NE(it, journeys().end()) << "no journey writes the " << e.what;
        const Journey& j = it->second;
        // A limit inside the writing, and one that refuses its first byte.
        for (const long limit : {j.limit, 1L}) {
            SCOPED_TRACE("file-size limit " + std::to_string(limit));
            const fs::path at = dir / ("limit_" + std::to_string(int(e.file)) + "_" + std::to_string(limit));
            data_set(at);
            if (!j.old.empty()) kvtest::write_bytes(at / j.target, j.old);
            walk(e, j, at, limit, "File too large");
        }
        {
            SCOPED_TRACE("full disk");
            const fs::path at = dir / ("full_" + std::to_string(int(e.file)));
            const kvtest::SmallTmpfs disk(at, "size=1m");
            if (!disk.mounted()) {
                std::printf("full disk not tried (needs a tmpfs): %s\n", disk.reason().c_str());
                continue;
            }
            data_set(at);
            if (!j.old.empty()) kvtest::write_bytes(at / j.target, j.old);
            {
                std::ofstream filler(at / "filler", std::ios::binary);
                const std::string block(4096, 'x');
                while (filler.write(block.data(), long(block.size())) && filler.flush()) {
                }
            }
            walk(e, j, at, 0, "No space left on device");
        }
    }
}

// Where no file of that name was there before, a writing refused from its first byte leaves no
// file behind (the configuration file made empty at start-up included) and the box says so; a run
// that ends early leaves no empty configuration file either.
TEST_F(WrittenFiles, AFileWrittenForTheFirstTimeAndRefusedLeavesNoFile) {
    for (const WrittenFileEntry& e : WRITTEN_FILE_TABLE()) {
        if (e.policy != WritePolicy::Replace) continue;
        SCOPED_TRACE(e.what);
        const Journey& j = journeys().at(e.file);
        const fs::path at = dir / ("first_" + std::to_string(int(e.file)));
        data_set(at);
        // No question comes: nothing is there to replace.
        std::vector<std::string> actions = j.actions;
        std::erase_if(actions, [](const std::string& l) { return l.rfind("answer ", 0) == 0; });
        const Result r = run(at, script(e.file, j, actions), 1);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_FALSE(fs::exists(at / j.target));
        EXPECT_NE(r.out.find(j.target + ": File too large. No file was made.\n"), std::string::npos) << r.out;
    }
    const fs::path at = dir / "ended_early";
    data_set(at);
    const Result r = run(at, {LOAD_INPUT, kvs::press(CB_FORMAT_OK), "file mainroad.par", "answer 6"}, 0);  // no question comes
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_FALSE(fs::exists(at / "module" / "Kelvor_defaults.dat"));
}

TEST_F(WrittenFiles, AFileThatHoldsSomethingElseIsWrittenOnlyAfterTheQuestionAndEnterKeepsIt) {
    const std::string foreign = "SOMETHING OF THE USER'S OWN\r\n";
    for (const WrittenFileEntry& e : WRITTEN_FILE_TABLE()) {
        SCOPED_TRACE(e.what);
        if (std::string(e.asked).rfind("never: ", 0) == 0) continue;  // the table says why
        const auto it = journeys().find(e.file);
        ASSERT_NE(it, journeys().end()) << "no journey writes the " << e.what;
        const Journey& j = it->second;
        const fs::path at = dir / ("existing_" + std::to_string(int(e.file)));
        data_set(at);
        kvtest::write_bytes(at / j.target, foreign);
        const Result r = run(at, script(e.file, j, j.existing_actions), 0);
        EXPECT_EQ(r.status, 0) << r.out;
        // The question about the file (the exit question aside) was asked.
        const std::size_t ask = r.out.find("\nask " + TITLE);
        ASSERT_NE(ask, std::string::npos) << r.out;
        const std::string question = r.out.substr(ask + 1, r.out.find('\n', ask + 1) - ask - 1);
        EXPECT_EQ(question.find("Are you sure you want to exit"), std::string::npos) << r.out;
        EXPECT_EQ(kvtest::read_bytes(at / j.target), foreign);
    }
}

// "Overwrite" of an existing integrated data file: the new reflections replace the old file only
// once the first of them is on the disk. Under a file-size limit or on a full disk the old file
// stays whole; with room, the file holds the new reflections alone.
TEST_F(WrittenFiles, OverwrittenIntegratedDataFileIsReplacedOnlyByRecordsOnTheDisk) {
    const std::string old = page_of("", "  1  2  3 OLD ENTRY\r\n");
    const std::vector<std::string> lines = {LOAD_INPUT, kvs::press(CB_FORMAT_OK), "file mainroad.par", kvs::press(CB_OPEN_OUTPUT_FILE),
                                            "file out.int", "answer 6", kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE),
                                            kvs::press(CB_START), "run", kvs::press(CB_EXIT), "answer 2"};
    struct Case {
        const char* what;
        long limit;
        bool full;
        const char* reason;  // "" the writing succeeds
    };
    for (const Case c : {Case{"limit", 50, false, "File too large"}, Case{"full disk", 0, true, "No space left on device"},
                         Case{"room", 0, false, ""}}) {
        SCOPED_TRACE(c.what);
        const fs::path at = dir / (std::string("overwrite_") + (c.full ? "full" : std::to_string(c.limit)));
        std::unique_ptr<kvtest::SmallTmpfs> disk;
        if (c.full) {
            disk = std::make_unique<kvtest::SmallTmpfs>(at, "size=1m");
            if (!disk->mounted()) continue;
        }
        data_set(at);
        kvtest::write_bytes(at / "out.int", old);
        if (c.full) {
            std::ofstream filler(at / "filler", std::ios::binary);
            const std::string block(4096, 'x');
            while (filler.write(block.data(), long(block.size())) && filler.flush()) {
            }
        }
        const Result r = run(at, lines, c.limit);
        EXPECT_EQ(r.status, 0) << r.out;
        const std::string now = kvtest::read_bytes(at / "out.int");
        if (*c.reason != 0) {
            EXPECT_EQ(now, old);
            EXPECT_NE(r.out.find("box " + TITLE + " | Error writing integrated data file out.int: " + c.reason + "."),
                      std::string::npos)
                << r.out;
        } else {
            EXPECT_EQ(now.find("OLD ENTRY"), std::string::npos) << now;
            EXPECT_EQ(std::count(now.begin(), now.end(), '\n'), 20) << now;
        }
        for (const auto& f : fs::directory_iterator(at))
            EXPECT_EQ(f.path().filename().string().find(".kelvor-"), std::string::npos) << f.path();
    }
}

// A file its owner has made read-only is not replaced behind its back by a new file renamed over
// it: the box names it and the reason, and it stays as it was. Run as an ordinary user.
TEST_F(WrittenFiles, ReadOnlyFileIsNotReplaced) {
    const uid_t nobody = kvtest::NOBODY;
    data_set(dir);
    const std::string old = repeat("AN OLD STANDARD DATA FILE\r\n", 5);
    kvtest::write_bytes(dir / "old.rfl", old);
    // The build tree may lie where nobody cannot enter: the run moves to a place nobody reaches.
    kvtest::NobodyPlace place;
    if (!place.make(dir, exe)) GTEST_SKIP() << kvtest::SKIP_NOBODY;
    dir = place.work();
    exe = place.program();
    for (const fs::path& p : {dir, dir / "module", dir / "scratch", dir / "old.rfl"})
        ASSERT_EQ(::chown(p.c_str(), nobody, nobody), 0);
    fs::permissions(dir / "old.rfl", fs::perms(0444));
    const Result r = run(dir, {LOAD_INPUT, kvs::press(CB_FORMAT_OK), "file mainroad.par", kvs::press(CB_WRITE_STD), "file old.rfl",
                               kvs::press(CB_EXIT), "answer 2"},
                         0, "", nobody);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(kvtest::read_bytes(dir / "old.rfl"), old);
    EXPECT_NE(r.out.find("box " + TITLE + " | Error opening file: Try again (" + (dir / "old.rfl").string() +
                         ": Permission denied)\n"),
              std::string::npos)
        << r.out;
}

// Every file of the table that no one may write (mode 444) stays as it is, for the superuser too,
// who could write it; a pipe under its name is never opened (the run would wait for ever): the box
// names the file and the reason, and the session goes on.
TEST_F(WrittenFiles, FileThatNoOneMayWriteIsLeftAsItIsAndTheBoxSaysWhy) {
    const std::string foreign = "SOMETHING OF THE USER'S OWN\r\n";
    for (const bool pipe : {false, true})
        for (const WrittenFileEntry& e : WRITTEN_FILE_TABLE()) {
            const Journey& j = journeys().at(e.file);
            if (j.target.empty() || e.policy == WritePolicy::RunRecord || e.policy == WritePolicy::ReadOnly) continue;
            SCOPED_TRACE(std::string(e.what) + (pipe ? ", a pipe" : ", mode 444"));
            const fs::path at = dir / ((pipe ? "pipe_" : "read_only_") + std::to_string(int(e.file)));
            data_set(at);
            if (pipe) {
                ASSERT_EQ(::mkfifo((at / j.target).c_str(), 0644), 0);
            } else {
                kvtest::write_bytes(at / j.target, foreign);
                fs::permissions(at / j.target, fs::perms(0444));
            }
            // The question of a file that holds something does not come: the file is refused first.
            std::vector<std::string> actions = j.existing_actions;
            std::erase_if(actions, [](const std::string& l) { return l.rfind("answer ", 0) == 0 || l == "cancel"; });
            // After the box the browser asks again (cancelled here), except that of the standard data
            // file, which gives up.
            const auto chosen = std::find_if(actions.begin(), actions.end(),
                                             [](const std::string& l) { return l.rfind("file ", 0) == 0; });
            if (chosen != actions.end() && e.file != WrittenFile::StandardData) actions.insert(chosen + 1, "cancel");
            const Result r = run(at, script(e.file, j, actions), 0);
            EXPECT_EQ(r.status, 0) << r.out;
            const std::string name = fs::path(j.target).filename().string();
            if (pipe) {
                EXPECT_TRUE(fs::is_fifo(at / j.target));
                const std::string why = e.file == WrittenFile::Configuration ? ": it is no regular file"
                                                                               : ": it is a pipe or a socket, not a file";
                EXPECT_NE(r.out.find(name + why), std::string::npos) << r.out;
            } else {
                EXPECT_EQ(kvtest::read_bytes(at / j.target), foreign);
                EXPECT_NE(r.out.find(name + ": Permission denied"), std::string::npos) << r.out;
            }
        }
}

// The transcript and the toolkit's settings file under the faults the other files of the table
// meet beyond a full disk and a size limit: a pipe of that name is never opened (the run would
// wait for ever), and a file no one may write stays as it is, for the superuser too.
TEST_F(WrittenFiles, TranscriptAndToolkitSettingsRefuseAPipeAndLeaveAFileNoOneMayWrite) {
    const std::vector<std::string> lines = {LOAD_INPUT, kvs::press(CB_FORMAT_OK), "file mainroad.par", kvs::press(CB_EXIT), "answer 2"};
    const std::string old = "OLD CONTENT\n";
    struct Case {
        const char* name;
        bool pipe;
        bool transcript;
        int status;
        std::string told;  // "" nothing told
    };
    const Case cases[] = {
        {"shown.txt", true, true, 2, "kelvor-script: cannot write the transcript shown.txt: it is a pipe or a socket, not a file\n"},
        {"shown.txt", false, true, 2, "kelvor-script: cannot write the transcript shown.txt: Permission denied\n"},
        {"GINO.CON", true, false, 0,
         "box " + TITLE + " | Error opening toolkit settings file GINO.CON: it is a pipe or a socket, not a file. The "
                          "toolkit keeps its own settings.\n"},
        {"GINO.CON", false, false, 0, ""},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.pipe ? ", a pipe" : ", mode 444"));
        const fs::path at = dir / ("no_file_" + std::to_string(k++));
        data_set(at);
        if (c.pipe) {
            ASSERT_EQ(::mkfifo((at / c.name).c_str(), 0644), 0);
        } else {
            kvtest::write_bytes(at / c.name, old);
            fs::permissions(at / c.name, fs::perms(0444));
        }
        const Result r = run(at, lines, 0, c.transcript ? c.name : "");
        EXPECT_EQ(r.status, c.status) << r.out;
        if (!c.told.empty()) EXPECT_NE(r.out.find(c.told), std::string::npos) << r.out;
        if (c.told.empty()) EXPECT_EQ(r.out.find("toolkit settings"), std::string::npos) << r.out;
        if (!c.pipe) EXPECT_EQ(kvtest::read_bytes(at / c.name), old);
        for (const auto& f : fs::directory_iterator(at))
            EXPECT_EQ(f.path().filename().string().find(".kelvor-"), std::string::npos) << f.path();
    }
}

// Every file of the table written beside the old one, with the names it would take there held by
// other files: each is passed over, the file is replaced, and the other files stay as they were.
TEST_F(WrittenFiles, TakenNamesBesideEveryReplacedFileArePassedOver) {
    for (const WrittenFileEntry& e : WRITTEN_FILE_TABLE()) {
        const Journey& j = journeys().at(e.file);
        // Appended files are written where they are, the working file has no name, and the
        // toolkit's file is only read: none takes a name beside another.
        const bool beside = e.policy == WritePolicy::Replace || e.policy == WritePolicy::RunRecord ||
                            e.file == WrittenFile::IntegratedData;
        if (!beside) continue;
        SCOPED_TRACE(e.what);
        const fs::path at = dir / ("planted_" + std::to_string(int(e.file)));
        data_set(at);
        kvtest::write_bytes(at / j.target, j.old);
        std::vector<std::string> actions = j.actions;
        if (e.file == WrittenFile::IntegratedData)  // Overwrite
            actions = {kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int 1", "answer 6", kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "run"};
        const bool transcript = e.policy == WritePolicy::RunRecord;
        const Result r = run(at, script(e.file, j, actions), 0, transcript ? j.target : "", 0, {j.target});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("File exists"), std::string::npos) << r.out;
        const std::string now = kvtest::read_bytes(at / j.target);
        EXPECT_FALSE(now.empty());
        EXPECT_NE(now, j.old);
        int theirs = 0;
        for (const auto& f : fs::directory_iterator((at / j.target).parent_path()))
            if (f.path().filename().string().find(".kelvor-") != std::string::npos) {
                EXPECT_EQ(kvtest::read_bytes(f.path()), "THEIRS") << f.path();
                ++theirs;
            }
        EXPECT_EQ(theirs, kPlanted);
    }
}

// The transcript on the program's own standard output (named /dev/stdout, whatever it is: a
// file, a pipe, a device) is written there as it stands; a failure there fails the run, told on
// standard error.
TEST_F(WrittenFiles, TranscriptOnTheStandardOutputIsWrittenThereAndItsFailureTold) {
    data_set(dir);
    kvtest::write_bytes(dir / "go.txt", kvtest::join({LOAD_INPUT, kvs::press(CB_FORMAT_OK), "file mainroad.par", kvs::press(CB_EXIT),
                                                      "answer 2"},
                                                     "\n"));
    EXPECT_EQ(kvtest::run_kelvor_script(dir, "go.txt", "/dev/stdout", "stderr.txt", "out.txt"), 0);
    EXPECT_NE(kvtest::read_bytes(dir / "out.txt").find("box " + TITLE + " | Data File read in successfully\n"),
              std::string::npos);
    if (::access("/dev/full", W_OK) != 0) return;
    EXPECT_EQ(kvtest::run_kelvor_script(dir, "go.txt", "/dev/stdout", "stderr.txt", "/dev/full"), 2);
    EXPECT_NE(kvtest::read_bytes(dir / "stderr.txt")
                  .find("the transcript /dev/stdout could not be written: No space left on device\n"),
              std::string::npos)
        << kvtest::read_bytes(dir / "stderr.txt");
}

// A transcript written to a pipe whose reader has gone: no signal ends the run; the failure is told
// on standard error, the pass goes on to its summary in the log, the files are closed as at any
// end (the configuration file written), and the run ends with status 2.
TEST_F(WrittenFiles, TranscriptToAPipeWithoutReaderFailsTheRunInOrder) {
    const fs::path at = dir / "closed_pipe";
    data_set(at);
    const Journey& j = journeys().at(WrittenFile::IntegratedData);
    std::vector<std::string> actions = j.actions;
    std::erase(actions, std::string("answer 7"));  // a new output file: no question
    kvtest::write_bytes(at / "go.txt", kvtest::join(script(WrittenFile::IntegratedData, j, actions), "\n"));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);  // the reader is gone before the run begins
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        const int err = ::open((at / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, 2);
        if (::chdir(at.c_str()) != 0) ::_exit(120);
        ::signal(SIGPIPE, SIG_DFL);
        ::execl(exe.c_str(), exe.c_str(), "--script", "go.txt", "--transcript", "/dev/stdout", "--module-dir", "module",
                static_cast<char*>(nullptr));
        ::_exit(122);
    }
    ::close(fds[1]);
    int ws = 0;
    ::waitpid(pid, &ws, 0);
    ASSERT_TRUE(WIFEXITED(ws)) << "ended by signal " << (WIFSIGNALED(ws) ? WTERMSIG(ws) : 0);
    EXPECT_EQ(WEXITSTATUS(ws), 2);
    EXPECT_NE(kvtest::read_bytes(at / "stderr.txt").find("the transcript /dev/stdout could not be written: Broken pipe"),
              std::string::npos)
        << kvtest::read_bytes(at / "stderr.txt");
    EXPECT_NE(kvtest::read_bytes(at / "mainroad_Kelvor.log").find("REFLECTIONS WRITTEN TO: out.int"), std::string::npos);
    EXPECT_NE(kvtest::read_bytes(at / "module" / "Kelvor_defaults.dat").find("FORMATS:"), std::string::npos);
}

// Overwrite where the folder takes no new file: the old integrated data file stays whole until
// the first reflection is on the disk (an exit without fitting, a size limit at the first
// reflection), then holds the new reflections alone; an old transcript there is rewritten in
// place at the end of the run. Run as an ordinary user in a read-only folder.
TEST_F(WrittenFiles, OverwriteWhereTheFolderTakesNoNewFileKeepsTheOldFileUntilTheFirstReflection) {
    const uid_t nobody = kvtest::NOBODY;
    data_set(dir);
    const std::string old = page_of("", "  1  2  3 OLD ENTRY\r\n");
    const std::string old_transcript = "box OLD | AN OLD TRANSCRIPT\n";
    kvtest::NobodyPlace place;
    if (!place.make(dir, exe)) GTEST_SKIP() << kvtest::SKIP_NOBODY;
    dir = place.work();
    exe = place.program();
    const std::vector<std::string> open = {LOAD_INPUT, kvs::press(CB_FORMAT_OK), "file mainroad.par", kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int",
                                           "answer 6"};
    const std::vector<std::string> fit = {kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "run"};
    struct Case {
        const char* what;
        bool fits;
        long limit;
        bool kept;
        const char* told;
    };
    for (const Case c : {Case{"exit without fitting", false, 0, true, ""},
                         Case{"a size limit at the first reflection", true, 50, true,
                              "Error writing integrated data file out.int: File too large. Reflection 1 not "
                              "written. The file is left as it was.\n"},
                         Case{"room", true, 0, false, ""}}) {
        SCOPED_TRACE(c.what);
        kvtest::write_bytes(dir / "out.int", old);
        kvtest::write_bytes(dir / "shown.txt", old_transcript);
        for (const fs::path& p : {dir, dir / "module", dir / "scratch", dir / "out.int", dir / "shown.txt"})
            ASSERT_EQ(::chown(p.c_str(), nobody, nobody), 0);
        fs::permissions(dir, fs::perms(0555));
        std::vector<std::string> lines = open;
        if (c.fits) lines.insert(lines.end(), fit.begin(), fit.end());
        lines.insert(lines.end(), EXIT.begin(), EXIT.end());
        // Under the limit the boxes come back through the pipe (which no limit touches).
        const Result r = run(dir, lines, c.limit, c.limit == 0 ? "shown.txt" : "", nobody);
        fs::permissions(dir, fs::perms(0755));
        const std::string now = kvtest::read_bytes(dir / "out.int");
        if (c.kept) {
            EXPECT_EQ(now, old);
        } else {
            EXPECT_EQ(now.find("OLD ENTRY"), std::string::npos) << now;
            EXPECT_EQ(std::count(now.begin(), now.end(), '\n'), 20) << now;
        }
        const std::string shown = kvtest::read_bytes(dir / "shown.txt");
        if (c.limit == 0) {
            EXPECT_EQ(r.status, 0) << r.out << shown;
            EXPECT_EQ(shown.find("AN OLD TRANSCRIPT"), std::string::npos) << shown;
            EXPECT_NE(shown.find("ask " + TITLE + ": Open output file | Output file already exists"), std::string::npos)
                << shown;
        } else {
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_EQ(shown, old_transcript);
        }
        if (*c.told != 0) EXPECT_NE(r.out.find(c.told), std::string::npos) << r.out;
        for (const auto& f : fs::directory_iterator(dir))
            EXPECT_EQ(f.path().filename().string().find(".kelvor-"), std::string::npos) << f.path();
    }
}

// Every file of the table that replaces an old one (and the integrated data file), where the folder
// takes no new file: with room the old file is rewritten in place; under a size limit it stays
// whole (or keeps its whole records) and the box names the file and the reason. Run as an
// ordinary user in a read-only folder.
TEST_F(WrittenFiles, EveryReplacedFileWhereTheFolderTakesNoNewFileIsRewrittenInPlaceOrKeptWhole) {
    const uid_t nobody = kvtest::NOBODY;
    fs::create_directories(dir / "set");
    kvtest::NobodyPlace place;
    if (!place.make(dir / "set", exe)) GTEST_SKIP() << kvtest::SKIP_NOBODY;
    const fs::path work = place.work();
    exe = place.program();
    for (const WrittenFileEntry& e : WRITTEN_FILE_TABLE()) {
        const Journey& j = journeys().at(e.file);
        if (j.old.empty() || e.policy == WritePolicy::ReadOnly ||
            (e.policy == WritePolicy::Append && e.file != WrittenFile::IntegratedData))
            continue;
        SCOPED_TRACE(e.what);
        for (const long limit : {j.limit, 0L}) {
            SCOPED_TRACE(limit == 0 ? "room" : "a size limit");
            const fs::path at = work / ("no_new_" + std::to_string(int(e.file)) + "_" + std::to_string(limit));
            data_set(at);
            kvtest::write_bytes(at / j.target, j.old);
            for (const auto& f : fs::recursive_directory_iterator(at))
                ASSERT_EQ(::chown(f.path().c_str(), nobody, nobody), 0);
            ASSERT_EQ(::chown(at.c_str(), nobody, nobody), 0);
            fs::permissions(at, fs::perms(0555));
            const fs::path folder = (at / j.target).parent_path();
            if (folder != at) fs::permissions(folder, fs::perms(0555));
            if (limit != 0) {
                walk(e, j, at, limit, "File too large", nobody);
            } else {
                const bool transcript = e.policy == WritePolicy::RunRecord;
                const Result r = run(at, script(e.file, j, j.actions), 0, transcript ? j.target : "", nobody);
                EXPECT_EQ(r.status, 0) << r.out;
                const std::string now = kvtest::read_bytes(at / j.target);
                EXPECT_NE(now, j.old);
                if (e.policy == WritePolicy::Append) EXPECT_EQ(now.compare(0, j.old.size(), j.old), 0) << now;
                else EXPECT_EQ(now.find(j.old), std::string::npos) << now;
            }
            fs::permissions(folder, fs::perms(0755));
            fs::permissions(at, fs::perms(0755));
            for (const auto& f : fs::directory_iterator(folder))
                EXPECT_EQ(f.path().filename().string().find(".kelvor-"), std::string::npos) << f.path();
        }
    }
}

// A new integrated data file whose first reflection the disk does not take is removed again, and
// the box says that no file was made.
TEST_F(WrittenFiles, NewOutputFileWhoseFirstWriteFailsIsRemoved) {
    data_set(dir);
    const Result r = run(dir, {LOAD_INPUT, kvs::press(CB_FORMAT_OK), "file mainroad.par", kvs::press(CB_OPEN_OUTPUT_FILE), "file new.int", kvs::press(CB_AUTO_FIT),
                               kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "run", kvs::press(CB_EXIT), "answer 2"},
                         1);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(fs::exists(dir / "new.int"));
    EXPECT_NE(r.out.find("box " + TITLE + " | Error writing integrated data file new.int: File too large. Reflection 1 "
                                          "not written. No file was made.\n"),
              std::string::npos)
        << r.out;
}

// Only the writer that wrote a file in this session replaces it unasked: Create Exp or Write Std
// datafile onto the CIF just written asks first, and Enter keeps the CIF; Create Cif again does
// not ask.
TEST_F(WrittenFiles, OnlyTheWriterThatWroteAFileReplacesItUnasked) {
    struct Case {
        const char* what;
        std::vector<std::string> over;
    };
    const Case cases[] = {
        {"Create Exp", {kvs::press(CB_CREATE_EXP), "file mainroad_kelvor.cif", "answer enter", "cancel"}},
        {"Write Std datafile", {kvs::press(CB_WRITE_STD), "file mainroad_kelvor.cif", "answer enter", "cancel"}},
        {"Create Cif again", {kvs::press(CB_CREATE_CIF)}},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path at = dir / ("writer_" + std::to_string(k++));
        data_set(at);
        std::vector<std::string> lines = {LOAD_INPUT, kvs::press(CB_FORMAT_OK), "file mainroad.par", kvs::press(CB_CREATE_CIF)};
        lines.insert(lines.end(), c.over.begin(), c.over.end());
        lines.insert(lines.end(), EXIT.begin(), EXIT.end());
        const Result r = run(at, lines, 0);
        EXPECT_EQ(r.status, 0) << r.out;
        const bool asked = r.out.find("mainroad_kelvor.cif already exists: Replace it (Yes)") != std::string::npos;
        EXPECT_EQ(asked, c.over.size() > 1) << r.out;
        const std::string cif = kvtest::read_bytes(at / "mainroad_kelvor.cif");
        EXPECT_NE(cif.find("_cell_length_a"), std::string::npos) << cif;
    }
}

// Every pair of writers over one file: a replacing writer writes it, another writer (or the same
// one for no other reason) writes it after the question, and the first one again asks before it
// replaces what the other wrote; Enter keeps it. The same writer again asks nothing.
TEST_F(WrittenFiles, EveryWriterPairAsksBeforeReplacingWhatAnotherWrote) {
    const std::string f = "mainroad_kelvor.cif";  // the name Create Cif takes
    struct Writer {
        std::vector<std::string> fresh, over, keep;  // write it new; over another's (Yes); Enter keeps it
    };
    // Every writer that takes a name the user chooses (the automatic log is named after the data
    // set, the others are not the user's to name) and closes the file again.
    const std::map<WrittenFile, Writer> writers = {
        {WrittenFile::StandardData,
         {{kvs::press(CB_WRITE_STD), "file " + f}, {kvs::press(CB_WRITE_STD), "file " + f, "answer 6"},
          {kvs::press(CB_WRITE_STD), "file " + f, "answer enter", "cancel"}}},
        {WrittenFile::Experiment,
         {{kvs::press(CB_CREATE_EXP), "file " + f}, {kvs::press(CB_CREATE_EXP), "file " + f, "answer 6"},
          {kvs::press(CB_CREATE_EXP), "file " + f, "answer enter", "cancel"}}},
        {WrittenFile::Cif, {{kvs::press(CB_CREATE_CIF)}, {kvs::press(CB_CREATE_CIF), "answer 2"}, {kvs::press(CB_CREATE_CIF), "answer enter"}}},
        {WrittenFile::ChosenLog, {{}, {kvs::press(CB_OPEN_LOG_FILE), "file " + f, "answer 6", kvs::press(CB_OPEN_LOG_FILE), "file o2.log"}, {}}},
        {WrittenFile::ScanExport, {{}, {kvs::press(CB_MANUAL_FIT), kvs::press(CB_EXPORT), "file " + f, "answer 6", kvs::press(CB_EXIT)}, {}}},
        {WrittenFile::IntegratedData,
         {{},
          {kvs::press(CB_OPEN_OUTPUT_FILE), "file " + f + " 1", "answer 6", kvs::press(CB_INTFORMAT_QUIT), kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "1"), kvs::press(CB_SEARCH_SEQ),
           kvs::press(CB_START), "ticks 1", kvs::press(CB_STOP), kvs::press(CB_EXIT), kvs::press(CB_OPEN_OUTPUT_FILE), "file o2.int 1"},
          {}}},
    };
    for (const WrittenFileEntry& e : WRITTEN_FILE_TABLE()) {
        if (std::string(e.asked).rfind("never: ", 0) == 0 || e.file == WrittenFile::AutomaticLog) continue;
        EXPECT_NE(writers.count(e.file), 0u) << "no way for the " << e.what << " to write over another's file";
    }
    int k = 0;
    for (const auto& [first, a] : writers) {
        if (WRITTEN_FILE(first).policy != WritePolicy::Replace) continue;
        for (const auto& [other, b] : writers) {
            SCOPED_TRACE(std::string(WRITTEN_FILE(first).what) + " over the " + WRITTEN_FILE(other).what);
            const fs::path at = dir / ("pair_" + std::to_string(k++));
            data_set(at);
            const bool same = first == other;
            std::vector<std::string> lines = {LOAD_INPUT, kvs::press(CB_FORMAT_OK), "file mainroad.par"};
            lines.insert(lines.end(), a.fresh.begin(), a.fresh.end());
            const std::vector<std::string>& over = b.over;
            if (!same) lines.insert(lines.end(), over.begin(), over.end());
            const std::vector<std::string>& again = same ? a.fresh : a.keep;
            lines.insert(lines.end(), again.begin(), again.end());
            lines.insert(lines.end(), EXIT.begin(), EXIT.end());
            const Result r = run(at, lines, 0);
            EXPECT_EQ(r.status, 0) << r.out;
            // The question of the writer's second writing is the last one before the exit's.
            std::vector<std::string> asks;
            std::istringstream shown(r.out);
            for (std::string line; std::getline(shown, line);)
                if (line.rfind("ask ", 0) == 0) asks.push_back(line);
            ASSERT_GE(asks.size(), 1u) << r.out;
            EXPECT_NE(asks.back().find("Are you sure you want to exit"), std::string::npos) << r.out;
            const bool asked_again = asks.size() >= 2 &&
                                     asks[asks.size() - 2].find(f + " already exists: Replace it (Yes)") != std::string::npos;
            EXPECT_EQ(asked_again, !same) << r.out;
        }
    }
}

// "Open log file" cancelled keeps the log in use: later lines still reach it.
TEST_F(WrittenFiles, CancelInOpenLogFileKeepsTheLogInUse) {
    data_set(dir);
    const Result r = run(dir, {LOAD_INPUT, kvs::press(CB_FORMAT_OK), "file mainroad.par", kvs::press(CB_OPEN_LOG_FILE), "cancel", kvs::press(CB_OPEN_PARAMETER_FILE),
                               "file mainroad.par", kvs::press(CB_EXIT), "answer 2"},
                         0);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string log = kvtest::read_bytes(dir / "mainroad_Kelvor.log");
    std::size_t n = 0;
    for (std::size_t at = 0; (at = log.find("INSTRUMENT PARAMETER FILE OPENED", at)) != std::string::npos; ++at) ++n;
    EXPECT_EQ(n, 2u) << log;
}

// A relative module folder is taken from where the run starts: the file browser, which moves the
// current directory to the chosen file's folder, does not move the configuration file.
TEST_F(WrittenFiles, RelativeModuleFolderStaysWhereTheRunStarted) {
    data_set(dir);
    fs::create_directories(dir / "sub");
    fs::copy_file(dir / "mainroad.par", dir / "sub" / "mainroad.par");
    // Another program's new file beside the configuration file is never removed.
    kvtest::write_bytes(dir / "module" / ".Kelvor_defaults.dat.kelvor-1-1", "theirs");
    kvtest::write_bytes(dir / "module" / "Kelvor_defaults.dat.new", "theirs");
    const Result r = run(dir, {LOAD_INPUT, kvs::press(CB_FORMAT_OK), "file mainroad.par", kvs::press(CB_OPEN_PARAMETER_FILE), "file sub/mainroad.par",
                               kvs::press(CB_EXIT), "answer 2"},
                         0);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
    EXPECT_NE(kvtest::read_bytes(dir / "module" / "Kelvor_defaults.dat").find("FORMATS:"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "sub" / "module"));
    EXPECT_EQ(kvtest::read_bytes(dir / "module" / ".Kelvor_defaults.dat.kelvor-1-1"), "theirs");
    EXPECT_EQ(kvtest::read_bytes(dir / "module" / "Kelvor_defaults.dat.new"), "theirs");
}

// The automatic log that cannot be made, and two data sets whose names differ before their
// extension: each gets its own CIF, and the second run's CIF is not taken for the first's.
TEST_F(WrittenFiles, LogThatCannotBeMadeIsToldAndCifsOfRun1aAndRun1bStayApart) {
    data_set(dir);
    fs::create_directories(dir / "mainroad_Kelvor.log");
    fs::copy_file(dir / "mainroad.rfl", dir / "run1.a.rfl");
    fs::copy_file(dir / "mainroad.rfl", dir / "run1.b.rfl");
    const Result r = run(dir, {LOAD_INPUT, kvs::press(CB_FORMAT_OK), "file mainroad.par", kvs::press(CB_OPEN_DATA_FILE), "file run1.a.rfl 1",
                               kvs::press(CB_FORMAT_OK), "file mainroad.par", kvs::press(CB_CREATE_CIF), kvs::press(CB_OPEN_DATA_FILE), "file run1.b.rfl 1",
                               kvs::press(CB_FORMAT_OK), "file mainroad.par", kvs::press(CB_CREATE_CIF), kvs::press(CB_EXIT), "answer 2"},
                         0);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("box " + TITLE + " | Error opening log " + (dir / "mainroad_Kelvor.log").string() +
                         ": Is a directory. Nothing is logged until a log is opened\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(fs::exists(dir / "run1.a_kelvor.cif"));
    EXPECT_TRUE(fs::exists(dir / "run1.b_kelvor.cif"));
    EXPECT_EQ(r.out.find("\nask " + TITLE + ": Create Cif"), std::string::npos) << r.out;
}

// The configuration file in a folder that takes no new file (the user may write the file but not
// its folder): it is rewritten in place, and a file-size limit that the new lines would pass leaves
// the old bytes whole; a file the user may not write is kept, with a box. Run as an ordinary user
// (permissions do not stop root).
TEST_F(WrittenFiles, ConfigurationFileInAFolderThatTakesNoNewFileIsRewrittenInPlaceOrKeptWhole) {
    const uid_t nobody = kvtest::NOBODY;
    data_set(dir);
    const std::string old =
        "      This is the configuration file for Kelvorantide v3.72\r\nIN_DIR: /p/\r\nFORMATS:     7    3\r\n";
    kvtest::write_bytes(dir / "module" / "Kelvor_defaults.dat", old);
    // The build tree may lie where nobody cannot enter: the run moves to a place nobody reaches.
    kvtest::NobodyPlace place;
    if (!place.make(dir, exe)) GTEST_SKIP() << kvtest::SKIP_NOBODY;
    dir = place.work();
    exe = place.program();
    for (const fs::path& p : {dir, dir / "module", dir / "scratch"}) ASSERT_EQ(::chown(p.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chown((dir / "module" / "Kelvor_defaults.dat").c_str(), nobody, nobody), 0);
    fs::permissions(dir / "module", fs::perms(0555));
    struct Case {
        long limit;
        bool kept;
    };
    for (const Case c : {Case{60, true}, Case{0, false}}) {
        SCOPED_TRACE(c.limit);
        const Result r = run(dir, {LOAD_INPUT, kvs::press(CB_FORMAT_OK), "file mainroad.par", kvs::press(CB_EXIT), "answer 2"}, c.limit,
                             "", nobody);
        EXPECT_EQ(r.status, 0) << r.out;
        const std::string now = kvtest::read_bytes(dir / "module" / "Kelvor_defaults.dat");
        if (c.kept) {
            EXPECT_EQ(now, old);
            EXPECT_NE(r.out.find("Kelvor_defaults.dat: File too large. The file is left as it was."), std::string::npos)
                << r.out;
        } else {
            EXPECT_NE(now.find("IN_DIR: " + dir.string() + "/\r\n"), std::string::npos) << now;
            EXPECT_EQ(r.out.find("Kelvor_defaults.dat:"), std::string::npos) << r.out;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "module"), fs::directory_iterator()), 1);
    }
    // A file the user may not write keeps its settings, and the box says why.
    const fs::path file = dir / "module" / "Kelvor_defaults.dat";
    kvtest::write_bytes(file, old);
    ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
    fs::permissions(file, fs::perms(0444));
    const Result r = run(dir, {LOAD_INPUT, kvs::press(CB_FORMAT_OK), "file mainroad.par", kvs::press(CB_EXIT), "answer 2"}, 0, "", nobody);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(kvtest::read_bytes(file), old);
    EXPECT_NE(r.out.find("box " + TITLE + " | Error opening configuration file " + file.string() +
                         ": Permission denied. The settings of this run are not kept\n"),
              std::string::npos)
        << r.out;
    fs::permissions(dir / "module", fs::perms(0755));
}

}  // namespace

// ---- The relations of the table's columns, each walked through every writer ----

// The transcript named as each file of the session (each written file, the data file and the
// parameter file it reads), under its own name, a hard link, a symbolic link and a relative path
// through another folder: the transcript gives way before the file is read or written, the run
// ends with status 2 and says why, and the file holds what the session (not the transcript) left.
TEST_F(WrittenFiles, TranscriptNamedAsAnyFileOfTheSessionGivesWayWithStatus2) {
    struct Target {
        std::string what, file, old;
        WrittenFile writer;  // the journey that runs (its own file, or any for the two inputs)
        bool written;        // the session writes the file (otherwise it only reads it)
    };
    std::vector<Target> targets;
    for (const WrittenFileEntry& e : WRITTEN_FILE_TABLE()) {
        const Journey& j = journeys().at(e.file);
        if (j.target.empty() || e.policy == WritePolicy::RunRecord) continue;  // no name, or the transcript itself
        targets.push_back({e.what, j.target, j.old, e.file, e.policy != WritePolicy::ReadOnly});
        EXPECT_STRNE(e.as_transcript, "") << e.what;
    }
    targets.push_back({"input data file", "mainroad.rfl", "", WrittenFile::ChosenLog, false});
    targets.push_back({"parameter file", "mainroad.par", "", WrittenFile::ChosenLog, false});
    const char* forms[] = {"name", "hard link", "symbolic link", "relative path"};
    int k = 0;
    for (const Target& t : targets) {
        for (const std::string form : forms) {
            SCOPED_TRACE(t.what + " as the transcript, by its " + form);
            const fs::path at = dir / ("as_transcript_" + std::to_string(k++));
            data_set(at);
            fs::create_directories(at / "sub");
            if (!t.old.empty()) kvtest::write_bytes(at / t.file, t.old);
            const std::string before = kvtest::read_bytes(at / t.file);
            std::string named = t.file;
            if (form == "hard link") {
                named = "shown.lnk";
                fs::create_hard_link(at / t.file, at / named);
            } else if (form == "symbolic link") {
                named = "shown.sym";
                fs::create_symlink(fs::absolute(at / t.file), at / named);
            } else if (form == "relative path") {
                named = "sub/../" + t.file;
            }
            const Journey& j = journeys().at(t.writer);
            const Result r = run(at, script(t.writer, j, j.actions), 0, named);
            EXPECT_EQ(r.status, 2) << r.out;
            EXPECT_NE(r.out.find("the transcript " + named + " could not be written: the file is in use by this program"),
                      std::string::npos)
                << r.out;
            const std::string now = kvtest::read_bytes(at / t.file);
            EXPECT_EQ(now.find("show " + TITLE), std::string::npos) << "the transcript took the file's place";
            if (!t.written) EXPECT_EQ(now, before);
            if (t.written && t.writer != WrittenFile::Configuration)
                EXPECT_NE(now, before) << "the session wrote nothing";
            for (const auto& f : fs::directory_iterator(at))
                EXPECT_EQ(f.path().filename().string().find(".kelvor-"), std::string::npos) << f.path();
        }
    }
    // A file not made yet: the same path, however it is written.
    const fs::path at = dir / "as_transcript_new";
    data_set(at);
    fs::create_directories(at / "sub");
    std::vector<std::string> actions = journeys().at(WrittenFile::IntegratedData).actions;
    std::erase(actions, std::string("answer 7"));  // no file of that name: no question
    const Result r = run(at, script(WrittenFile::IntegratedData, journeys().at(WrittenFile::IntegratedData), actions), 0,
                         "sub/../out.int");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(kvtest::read_bytes(at / "out.int").find("  1  "), std::string::npos) << kvtest::read_bytes(at / "out.int");
}

// Each writer that the user names, given the data file in use under another name (a hard link, a
// symbolic link, a relative path through another folder; the writers that name their file
// themselves find a link of that name): it is the same file, refused as in use, and the data file
// stays as it was.
TEST_F(WrittenFiles, EveryWriterRefusesTheDataFileInUseUnderAnotherName) {
    struct Naming {
        std::vector<std::string> actions;  // NAME stands for the name given
        std::string own;                   // the name the writer takes itself ("" the user names it)
    };
    const std::map<WrittenFile, Naming> namings = {
        {WrittenFile::IntegratedData, {{kvs::press(CB_OPEN_OUTPUT_FILE), "file NAME", "cancel"}, ""}},
        {WrittenFile::StandardData, {{kvs::press(CB_WRITE_STD), "file NAME"}, ""}},
        {WrittenFile::Experiment, {{kvs::press(CB_CREATE_EXP), "file NAME", "cancel"}, ""}},
        {WrittenFile::ChosenLog, {{kvs::press(CB_OPEN_LOG_FILE), "file NAME", "cancel"}, ""}},
        {WrittenFile::ScanExport, {{kvs::press(CB_MANUAL_FIT), kvs::press(CB_EXPORT), "file NAME", "cancel", kvs::press(CB_EXIT)}, ""}},
        {WrittenFile::Cif, {{kvs::press(CB_CREATE_CIF)}, "mainroad_kelvor.cif"}},
        {WrittenFile::AutomaticLog, {{}, "mainroad_Kelvor.log"}},
    };
    for (const WrittenFileEntry& e : WRITTEN_FILE_TABLE()) {
        if (e.policy != WritePolicy::Replace && e.policy != WritePolicy::Append) continue;
        if (e.file == WrittenFile::Configuration) continue;  // the program's own name in its own folder
        ASSERT_NE(namings.count(e.file), 0u) << "no way to give the " << e.what << " another file's name";
        EXPECT_STRNE(e.same_file, "") << e.what;
    }
    int k = 0;
    for (const auto& [file, naming] : namings) {
        for (const std::string form : {"hard link", "symbolic link", "relative path"}) {
            if (!naming.own.empty() && form == "relative path") continue;
            SCOPED_TRACE(std::string(WRITTEN_FILE(file).what) + ", the data file by a " + form);
            const fs::path at = dir / ("alias_" + std::to_string(k++));
            data_set(at);
            fs::create_directories(at / "sub");
            const std::string data = kvtest::read_bytes(at / "mainroad.rfl");
            std::string name = naming.own.empty() ? "other.dat" : naming.own;
            if (form == "hard link") fs::create_hard_link(at / "mainroad.rfl", at / name);
            if (form == "symbolic link") fs::create_symlink("sub/../mainroad.rfl", at / name);
            if (form == "relative path") name = "sub/../mainroad.rfl";
            std::vector<std::string> lines = {LOAD_INPUT};
            if (file != WrittenFile::AutomaticLog) lines.insert(lines.end(), LOAD_REST.begin(), LOAD_REST.end());
            for (std::string l : naming.actions) {
                if (const std::size_t p = l.find("NAME"); p != std::string::npos) l.replace(p, 4, name);
                lines.push_back(l);
            }
            if (file == WrittenFile::AutomaticLog) lines.insert(lines.end(), LOAD_REST.begin(), LOAD_REST.end());
            lines.insert(lines.end(), EXIT.begin(), EXIT.end());
            const Result r = run(at, lines, 0);
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_NE(r.out.find("the file is in use by this program"), std::string::npos) << r.out;
            EXPECT_EQ(kvtest::read_bytes(at / "mainroad.rfl"), data);
        }
    }
    // The configuration file, the program's own name in its own folder, leading to the data file
    // (a link) or another's file under that name: it holds no settings and is left as it is.
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "configuration file linked to the data file" : "another's file as the configuration file");
        const fs::path at = dir / ("alias_config_" + std::to_string(int(link)));
        data_set(at);
        const std::string data = kvtest::read_bytes(at / "mainroad.rfl");
        if (link)
            fs::create_symlink("../mainroad.rfl", at / "module" / "Kelvor_defaults.dat");
        else
            kvtest::write_bytes(at / "module" / "Kelvor_defaults.dat", data);
        const Result r = run(at, {"cancel"}, 0);
        EXPECT_NE(r.out.find("Kelvor_defaults.dat: it holds no settings of this program and is left as it is."),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(kvtest::read_bytes(at / "mainroad.rfl"), data);
        EXPECT_EQ(kvtest::read_bytes(at / "module" / "Kelvor_defaults.dat"), data);
    }
}

// Another instance appends whole lines to the file while each appending writer writes it, under a
// file-size limit that the writing reaches: every line the other wrote is still there, once, and
// the failure is told; where the other wrote since the writer's last whole record, the box says
// that another program or instance is writing the file.
TEST_F(WrittenFiles, AnotherInstanceAppendingMeanwhileLosesNothing) {
    int k = 0, interleaved = 0;
    for (const WrittenFileEntry& e : WRITTEN_FILE_TABLE()) {
        if (e.policy != WritePolicy::Append) continue;
        SCOPED_TRACE(e.what);
        EXPECT_STRNE(e.other_writer, "");
        const Journey& j = journeys().at(e.file);
        const fs::path at = dir / ("other_" + std::to_string(k++));
        // What the writer adds to the file in a run of its own (in the same folder: the log
        // names it).
        data_set(at);
        kvtest::write_bytes(at / j.target, j.old);
        (void)run(at, script(e.file, j, j.actions), 0);
        const long grows = long(kvtest::read_bytes(at / j.target).size() - j.old.size());
        fs::remove_all(at);
        data_set(at);
        kvtest::write_bytes(at / j.target, j.old);
        // The other writes after each write of the writer's; the writer's last byte passes the
        // limit.
        ASSERT_GT(grows, 100);
        const long limit = long(j.old.size()) + grows - 1;
        std::atomic<bool> stop{false};
        std::atomic<int> written{0};
        std::thread other([&] {
            const int fd = ::open((at / j.target).c_str(), O_WRONLY | O_APPEND);
            if (fd < 0) return;
            long seen = long(j.old.size());
            while (!stop) {
                struct stat st {};
                ::fstat(fd, &st);
                // A line after each write of the writer's (a moment later, as another program
                // would), while the limit is still some way off.
                if (st.st_size != seen && st.st_size < limit) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    char line[40];
                    const int n = std::snprintf(line, sizeof line, "OTHER INSTANCE LINE %06d\r\n", written.load());
                    if (::write(fd, line, std::size_t(n)) == n) ++written;
                    ::fstat(fd, &st);
                }
                seen = st.st_size;
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
            ::close(fd);
        });
        const Result r = run(at, script(e.file, j, j.actions), limit);
        stop = true;
        other.join();
        EXPECT_EQ(r.status, 0) << r.out;
        const std::string now = kvtest::read_bytes(at / j.target);
        EXPECT_EQ(now.compare(0, j.old.size(), j.old), 0);
        if (written.load() > 0) ++interleaved;
        int missing = 0;
        for (int n = 0; n < written.load(); ++n) {
            char line[40];
            std::snprintf(line, sizeof line, "OTHER INSTANCE LINE %06d\r\n", n);
            if (now.find(line) == std::string::npos) ++missing;
        }
        EXPECT_EQ(missing, 0) << "of " << written.load() << " lines of the other instance";
        EXPECT_NE(r.out.find(": File too large"), std::string::npos) << r.out;
    }
    // A writer that writes all it writes at once leaves the other no moment between its records
    // (a log's lines go out at its checks); the integrated data file and the export leave many.
    EXPECT_GE(interleaved, 2);
}

// The unit layer alone: a cut back removes what its own unit wrote while the file ends there, and
// leaves the file as it is once another writer has added to it since the mark.
TEST_F(WrittenFiles, CutBackRemovesOnlyWhatTheUnitWrote) {
    const fs::path f = dir / "shared.txt";
    kvtest::write_bytes(f, "FIRST\r\n");
    rt::OpenSpec spec;
    spec.action = rt::FileAction::Write;
    spec.append = true;
    constexpr int unit = 77;
    ASSERT_EQ(rt::unit_open(unit, f.string(), spec), rt::IOS_OK);
    long mark = rt::unit_mark(unit);
    rt::unit_write_record(unit, "MINE 1");
    ASSERT_EQ(rt::unit_flush(unit), rt::IOS_OK);
    EXPECT_EQ(rt::unit_cut_back(unit, mark), rt::IOS_OK);
    EXPECT_EQ(kvtest::read_bytes(f), "FIRST\r\n");
    mark = rt::unit_mark(unit);
    rt::unit_write_record(unit, "MINE 2");
    ASSERT_EQ(rt::unit_flush(unit), rt::IOS_OK);
    {
        std::ofstream theirs(f, std::ios::binary | std::ios::app);
        theirs << "THEIRS\r\n";
    }
    rt::unit_write_record(unit, "MINE 3");  // still in the buffer: dropped
    EXPECT_EQ(rt::unit_cut_back(unit, mark), rt::IOS_SHARED);
    EXPECT_EQ(kvtest::read_bytes(f), "FIRST\r\nMINE 2\r\nTHEIRS\r\n");
    rt::unit_close(unit);

    // An overwritten file, once its new records have taken its place, is written on at its end:
    // what another instance appends meanwhile stays.
    rt::OpenSpec over;
    over.action = rt::FileAction::Write;
    over.staged = true;
    over.replace_at_first_flush = true;
    ASSERT_EQ(rt::unit_open(unit, f.string(), over), rt::IOS_OK);
    rt::unit_write_record(unit, "NEW 1");
    ASSERT_EQ(rt::unit_flush(unit), rt::IOS_OK);
    EXPECT_EQ(kvtest::read_bytes(f), "NEW 1\r\n");
    {
        std::ofstream theirs(f, std::ios::binary | std::ios::app);
        theirs << "THEIRS\r\n";
    }
    mark = rt::unit_mark(unit);
    rt::unit_write_record(unit, "NEW 2");
    ASSERT_EQ(rt::unit_flush(unit), rt::IOS_OK);
    EXPECT_EQ(kvtest::read_bytes(f), "NEW 1\r\nTHEIRS\r\nNEW 2\r\n");
    EXPECT_EQ(rt::unit_cut_back(unit, mark), rt::IOS_OK);
    EXPECT_EQ(kvtest::read_bytes(f), "NEW 1\r\nTHEIRS\r\n");
    rt::unit_close(unit);
}

// Each appending writer meets a file whose last line has no line end (cut short by a crash or a
// full disk, inside the line or between the two bytes of its line end): its first record starts a
// line of its own, and the cut line keeps a single line end. A replaced file is replaced whole.
TEST_F(WrittenFiles, EveryWriterStartsItsRecordsOnALineOfTheirOwn) {
    // The cut line, and the bytes that end it before the writer's first record.
    const std::vector<std::pair<std::string, std::string>> cuts = {{"A LINE CUT SHO", "\r\n"},
                                                                   {"A LINE CUT IN ITS LINE END\r", "\n"}};
    int k = 0;
    for (const WrittenFileEntry& e : WRITTEN_FILE_TABLE()) {
        if (e.policy != WritePolicy::Append && e.policy != WritePolicy::Replace) continue;
        SCOPED_TRACE(e.what);
        EXPECT_STRNE(e.unended, "");
        const Journey& j = journeys().at(e.file);
        for (const auto& [cut, ending] : cuts) {
            SCOPED_TRACE(cut);
            const fs::path at = dir / ("unended_" + std::to_string(k++));
            data_set(at);
            const std::string old = j.old + cut;
            kvtest::write_bytes(at / j.target, old);
            const Result r = run(at, script(e.file, j, j.actions), 0);
            EXPECT_EQ(r.status, 0) << r.out;
            const std::string now = kvtest::read_bytes(at / j.target);
            if (e.policy == WritePolicy::Replace) {
                EXPECT_EQ(now.find(cut), std::string::npos) << now;
                continue;
            }
            ASSERT_GT(now.size(), old.size() + ending.size()) << r.out;
            EXPECT_EQ(now.compare(0, old.size(), old), 0);
            EXPECT_EQ(now.substr(old.size(), ending.size()), ending) << now.substr(old.size() - cut.size(), 80);
            EXPECT_NE(now.substr(old.size() + ending.size(), 1), "\n");  // no line left empty between
            EXPECT_EQ(now.substr(now.size() - 2), "\r\n");
        }
    }
}

// A name of 255 bytes (80 CJK letters and more) for every file whose name the folder's limit
// bounds: written, its new file beside it under a shorter name, none left behind. A writer whose
// table says otherwise refuses the name with a box and never cuts it.
TEST_F(WrittenFiles, NamesOf255BytesAreWritten) {
    std::string name;
    for (int i = 0; i < 80; ++i) name += "\xE8\xAA\x9E";  // 語
    name += std::string(255 - name.size() - 4, 'k') + ".rfl";
    ASSERT_EQ(name.size(), 255u);
    std::map<WrittenFile, std::vector<std::string>> long_named = {
        {WrittenFile::StandardData, {kvs::press(CB_WRITE_STD), "file " + name, "answer 6"}},
        {WrittenFile::Transcript, {}},
    };
    for (const WrittenFileEntry& e : WRITTEN_FILE_TABLE())
        if (std::string(e.long_name).rfind("taken", 0) == 0)
            EXPECT_NE(long_named.count(e.file), 0u) << "no journey names the " << e.what << " with 255 bytes";
    int k = 0;
    for (const auto& [file, actions] : long_named) {
        SCOPED_TRACE(WRITTEN_FILE(file).what);
        const fs::path at = dir / ("long_" + std::to_string(k++));
        data_set(at);
        kvtest::write_bytes(at / name, "AN OLD FILE\r\n");
        std::vector<std::string> lines = {LOAD_INPUT};
        lines.insert(lines.end(), LOAD_REST.begin(), LOAD_REST.end());
        lines.insert(lines.end(), actions.begin(), actions.end());
        lines.insert(lines.end(), EXIT.begin(), EXIT.end());
        const Result r = run(at, lines, 0, file == WrittenFile::Transcript ? name : "");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("too long"), std::string::npos) << r.out;
        const std::string now = kvtest::read_bytes(at / name);
        EXPECT_NE(now, "AN OLD FILE\r\n");
        EXPECT_FALSE(now.empty());
        for (const auto& f : fs::directory_iterator(at))
            EXPECT_EQ(f.path().filename().string().find(".kelvor-"), std::string::npos) << f.path();
    }
    // The integrated data file keeps its path in a field of 255 characters: refused, never cut.
    const fs::path at = dir / "long_int";
    data_set(at);
    const Result r = run(at, {LOAD_INPUT, kvs::press(CB_FORMAT_OK), "file mainroad.par", kvs::press(CB_OPEN_OUTPUT_FILE), "file " + name, "cancel",
                              kvs::press(CB_EXIT), "answer 2"},
                         0);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("File path longer than 255 characters"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(at / name));
}

namespace {

class LogInUse : public kvtest::SmallSetTest {};

// The log deleted while in use: the next check tells it, and nothing more is logged.
TEST_F(LogInUse, DeletedLogIsTold) {
    std::string reason;
    const std::string log = (dir / "small_Kelvor.log").string();
    ASSERT_EQ(OPEN_WRITTEN(WrittenFile::AutomaticLog, LOG_UNIT, log, WriteAsk::Never, reason), WRITE_READY);
    FILEINFO.LOGOPEN = 1;
    std::filesystem::remove(log);
    EXPECT_FALSE(CHECK_LOG());
    EXPECT_EQ(FILEINFO.LOGOPEN, 0);
    EXPECT_EQ(transcript(), std::vector<std::string>{"box " + kvtest::TITLE + " | The log " + log +
                                                     " was deleted while in use: the lines written to it are lost. "
                                                     "Nothing more is logged until a log is opened."});
}

// Every log of the table, deleted while in use, is told on the first line written to it after the
// loss, by each way a road writes to the log (a line of a pass, a formatted group of a refinement
// or a report), without waiting for a check: once, and nothing more is logged.
TEST_F(LogInUse, DeletedLogIsToldOnTheFirstLineWrittenAfter) {
    using Write = void (*)();
    const std::vector<std::pair<const char*, Write>> writes = {
        {"one line", [] { (void)rt::unit_write_record(LOG_UNIT, " A LINE OF A PASS"); }},
        {"a formatted group", [] { LOG_WRITE("(/ / ' RESULTS OF A REFINEMENT' / ' CELL' 3F9.5)", 1.0, 2.0, 3.0); }},
    };
    int logs = 0;
    for (const WrittenFileEntry& e : WRITTEN_FILE_TABLE()) {
        if (e.unit != LOG_UNIT) continue;
        ++logs;
        for (const auto& [how, write] : writes) {
            SCOPED_TRACE(std::string(e.what) + ", " + how);
            const std::size_t before = transcript().size();
            auto shown = [before] {
                const std::vector<std::string> t = transcript();
                return std::vector<std::string>(t.begin() + long(before), t.end());
            };
            std::string reason;
            const std::string log = (dir / "in_use.log").string();
            ASSERT_EQ(OPEN_WRITTEN(e.file, LOG_UNIT, log, WriteAsk::Never, reason), WRITE_READY) << reason;
            FILEINFO.LOGOPEN = 1;
            write();
            EXPECT_TRUE(shown().empty());
            std::filesystem::remove(log);
            write();  // told here, before any check
            const std::vector<std::string> told = {"box " + kvtest::TITLE + " | The log " + log +
                                                   " was deleted while in use: the lines written to it are lost. "
                                                   "Nothing more is logged until a log is opened."};
            EXPECT_EQ(shown(), told);
            EXPECT_EQ(FILEINFO.LOGOPEN, 0);
            EXPECT_FALSE(rt::unit_connected(LOG_UNIT));
            write();
            EXPECT_TRUE(CHECK_LOG());
            EXPECT_EQ(shown(), told);
            EXPECT_FALSE(std::filesystem::exists(log));
        }
    }
    EXPECT_EQ(logs, 2);  // the automatic log and the chosen one
}

}  // namespace

namespace {

class ExportOnAFullDisk : public kvtest::SmallSetTest {};

// An export the disk does not take is cut back to where it began (a file it made goes again), and
// the next export, once there is room, follows the earlier whole blocks directly: no cut line stays
// between them.
TEST_F(ExportOnAFullDisk, ExportCutBackAndTheNextExportFollowsWholeBlocks) {
    const std::filesystem::path disk = dir / "disk";
    const kvtest::SmallTmpfs tmpfs(disk, "size=64k");
    if (!tmpfs.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs (needs root): " << tmpfs.reason();
    build_ui();
    REFLN.NSTEP = 25;
    REFLN.IH(1) = 1;
    REFLN.IH(2) = -2;
    REFLN.IH(3) = 3;
    for (int i = 1; i <= 25; ++i) {
        REFLN.XPOS(i) = 0.01f * float(i - 13);
        REFLN.COUNTS(i) = float(100 + i);
        REFLN.YC(i) = float(99 + i);
    }
    const std::string block_head = " PROFILE FOR REFLECTION HKL =     1   -2    3\r\n";
    // Earlier blocks that nearly fill their last page, so that the disk takes no further block.
    const std::string earlier = page_of("", block_head + "   OMEGA       OBS   COUNTS    CALC\r\n");
    const std::filesystem::path file = disk / "mine.dat";
    kvtest::write_bytes(file, earlier);
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), long(block.size())) && filler.flush()) {
        }
    }
    script({"file " + file.string(), "file " + (disk / "fresh.dat").string(), "file " + file.string()});
    EXPORT_SCAN();
    EXPECT_EQ(kvtest::read_bytes(file), earlier);
    // A new file that took none of the export is not left behind empty.
    EXPORT_SCAN();
    EXPECT_FALSE(std::filesystem::exists(disk / "fresh.dat"));
    ASSERT_EQ(transcript().size(), 4u);
    EXPECT_EQ(transcript()[1], "box " + kvtest::TITLE + " | Error writing scan export file mine.dat"
                                   ": No space left on device. The file is left as it was before this export.");
    EXPECT_EQ(transcript()[3], "box " + kvtest::TITLE + " | Error writing scan export file fresh.dat"
                                   ": No space left on device. No file was made.");
    std::filesystem::remove(disk / "filler");
    EXPORT_SCAN();
    const std::string now = kvtest::read_bytes(file);
    ASSERT_EQ(now.compare(0, earlier.size(), earlier), 0) << now;
    const std::string added = now.substr(earlier.size());
    EXPECT_EQ(added.rfind(block_head, 0), 0u) << now;
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 27) << now;
    EXPECT_EQ(added.substr(added.size() - 2), "\r\n");
}

}  // namespace

namespace {

class ReplacedByAnother : public kvtest::SmallSetTest {};

// Every replaced file of the table that this session wrote is replaced again unasked only while it
// is as the program left it: another program's writing since then (in place, longer or of the
// same length, or a new file renamed over it) brings the question back, and Enter keeps theirs.
TEST_F(ReplacedByAnother, FileAnotherProgramWroteSinceIsReplacedOnlyAfterTheQuestion) {
    using Change = void (*)(const std::string&);
    const std::vector<std::pair<const char*, Change>> changes = {
        {"appended to in place", [](const std::string& p) { std::ofstream(p, std::ios::app) << "THEIRS\r\n"; }},
        {"rewritten in place, the same length",
         [](const std::string& p) {
             // Later than the file system's clock step, so the time of the change is its own.
             std::this_thread::sleep_for(std::chrono::milliseconds(30));
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f << "THEM";
         }},
        {"a new file renamed over it",
         [](const std::string& p) {
             kvtest::write_bytes(p + ".new", "THEIRS\r\n");
             std::filesystem::rename(p + ".new", p);
         }},
    };
    int k = 0;
    for (const WrittenFileEntry& e : WRITTEN_FILE_TABLE()) {
        if (e.policy != WritePolicy::Replace || std::string(e.asked).rfind("never: ", 0) == 0) continue;
        for (const auto& [how, change] : changes) {
            SCOPED_TRACE(std::string(e.what) + ", " + how);
            const std::string file = (dir / ("replaced_" + std::to_string(k++) + ".txt")).string();
            std::string reason;
            auto write = [&] {
                ASSERT_EQ(OPEN_WRITTEN(e.file, e.unit, file, WriteAsk::OfferOther, reason), WRITE_READY) << reason;
                ASSERT_EQ(rt::unit_write_record(e.unit, "OURS"), rt::IOS_OK);
                ASSERT_TRUE(FINISH_WRITTEN(e.unit));
            };
            script({});  // a script of its own starts an empty transcript
            write();
            write();  // its own file: no question
            EXPECT_TRUE(transcript().empty()) << transcript().front();
            change(file);
            const std::string theirs = kvtest::read_bytes(file);
            script({"answer enter"});
            EXPECT_EQ(OPEN_WRITTEN(e.file, e.unit, file, WriteAsk::OfferOther, reason), WRITE_ELSEWHERE);
            ASSERT_EQ(transcript().size(), 1u);
            EXPECT_NE(transcript().back().find(std::filesystem::path(file).filename().string() +
                                               " already exists: Replace it (Yes)"),
                      std::string::npos)
                << transcript().back();
            EXPECT_EQ(kvtest::read_bytes(file), theirs);
            script({"answer 6"});
            write();
            EXPECT_EQ(kvtest::read_bytes(file), "OURS\r\n");
            write();  // agreed, and as the program left it: no question
            EXPECT_EQ(transcript().size(), 1u);
        }
    }
    EXPECT_GE(k, 3 * 3);  // the standard data file, the experiment file and the CIF at least
}

}  // namespace

namespace {

class SharedFile : public kvtest::SmallSetTest {};

}  // namespace

// Each appending writer of the gate that gives its writing up after another program appended to
// the file: the file is left as it is, with every line of both, and the box names the file and
// says that another program or instance is writing it. Without the other's line the writing is
// cut back to where it began.
TEST_F(SharedFile, AWritingGivenUpLeavesWhatAnotherWroteAndSaysSo) {
    const std::string old = "\r\n\r\n" + std::string(79, '*') + "\r\n  AN OLD LINE\r\n";
    const std::string export_old = " PROFILE FOR REFLECTION HKL =     1    2    3\r\n";
    for (const WrittenFileEntry& e : WRITTEN_FILE_TABLE()) {
        if (e.policy != WritePolicy::Append || e.file == WrittenFile::IntegratedData) continue;
        for (const bool other : {false, true}) {
            SCOPED_TRACE(std::string(e.what) + (other ? ", another program appends" : ", alone"));
            const std::string start = e.file == WrittenFile::ScanExport ? export_old : old;
            const fs::path f = dir / "shared.txt";
            kvtest::write_bytes(f, start);
            std::string reason;
            ASSERT_EQ(OPEN_WRITTEN(e.file, e.unit, f.string(), WriteAsk::Never, reason), WRITE_READY) << reason;
            (void)rt::unit_write_record(e.unit, "  MINE 1");
            (void)rt::unit_flush(e.unit);
            if (other) std::ofstream(f, std::ios::binary | std::ios::app) << "THEIRS\r\n";
            (void)rt::unit_write_record(e.unit, "  MINE 2");
            const std::size_t before = transcript().size();
            DROP_WRITTEN(e.unit, "No space left on device");
            const std::vector<std::string> all = transcript();
            const std::vector<std::string> shown(all.begin() + long(before), all.end());
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].find("/shared.txt: No space left on device. "), std::string::npos) << shown[0];
            const std::string now = kvtest::read_bytes(f);
            if (other) {
                EXPECT_NE(shown[0].find("Another program or instance is writing the file: it is left as it is and "
                                        "closed."),
                          std::string::npos)
                    << shown[0];
                // Printer-style records: their line-control column is not written.
                EXPECT_EQ(now.substr(start.size()), " MINE 1\r\nTHEIRS\r\n");
            } else {
                EXPECT_EQ(shown[0].find("Another program"), std::string::npos) << shown[0];
                EXPECT_EQ(now, start);
            }
            EXPECT_FALSE(rt::unit_connected(e.unit));
        }
    }
}
