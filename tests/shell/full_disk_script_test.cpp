// Files the program writes, through kelvor-script as a process, on a full disk (the data set's
// folder, the configuration file's folder or the scratch files' folder a small file system filled
// up): every writer names the failure in a box and never reports success, and the program goes on. And a data set in a folder whose name holds a dot gets its log and CIF beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../scan_input/test_files.h"
#include "../script_lines.h"

namespace {

namespace fs = std::filesystem;

const std::string TITLE = "Kelvorantide v3.72";
const std::string FULL = ": No space left on device. ";
const std::string NO_FILE = FULL + "No file was made.\n";
const std::string LOG_GONE = FULL + "No file was made. Nothing more is logged until a log is opened.\n";

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        exe = kvtest::kelvor_script_path();
        if (!fs::exists(exe)) GTEST_SKIP() << "kelvor-script is not built";
        dir = kvtest::test_dir();
        fs::create_directories(dir / "module");
    }
    // Copies the generated data set into folder (under the test's directory).
    void data_set(const fs::path& folder) {
        fs::create_directories(dir / folder);
        kvtest::copy_data_set("mainroad", dir / folder);
    }
    // Runs the program on input (a path) with these further user actions; its exit status.
    int run(const std::string& input, const std::vector<std::string>& actions, const std::string& par = "mainroad.par") {
        std::vector<std::string> lines = {"file " + input + " 1", kvs::press(CB_FORMAT_OK), "file " + par};
        lines.insert(lines.end(), actions.begin(), actions.end());
        kvtest::write_bytes(dir / "go.txt", kvtest::join(lines, "\n"));
        return kvtest::run_kelvor_script(dir, "go.txt", "shown.txt", "stderr.txt", "stdout.txt");
    }
    std::string shown() const { return kvtest::read_bytes(dir / "shown.txt"); }
    fs::path exe, dir;
};

TEST_F(FullDisk, EveryWriterReportsTheFailureAndNeverItsSuccess) {
    struct Case {
        const char* writer;
        const char* full;  // the file the writer makes on the full disk
        std::vector<std::string> actions;
        std::string box;      // the end of the box that says what was lost
        std::string success;  // what must never be shown ("" none)
    };
    const std::string exit_quietly = kvs::press(CB_EXIT);
    const Case cases[] = {
        {"Write Std datafile", "full.rfl", {kvs::press(CB_WRITE_STD), "file full.rfl"}, "full.rfl" + NO_FILE,
         "Standard data file written successfully"},
        {"Create Cif", "mainroad_kelvor.cif", {kvs::press(CB_CREATE_CIF)}, "mainroad_kelvor.cif" + NO_FILE,
         "Cif created successfully"},
        {"Create Exp file", "full.exp", {kvs::press(CB_CREATE_EXP), "file full.exp"}, "full.exp" + NO_FILE, ""},
        {"scan export", "full.dat", {kvs::press(CB_MANUAL_FIT), kvs::press(CB_EXPORT), "file full.dat", kvs::press(CB_EXIT)},
         "full.dat" + NO_FILE, ""},
        {"Open log file", "full.log", {kvs::press(CB_OPEN_LOG_FILE), "file full.log"}, "full.log" + LOG_GONE, ""},
        {"automatic log", "mainroad_Kelvor.log", {}, "mainroad_Kelvor.log" + LOG_GONE, ""},
        {"integrated data file", "full.int", {kvs::press(CB_AUTO_FIT), "answer 6", "file full.int", kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START)},
         std::string("full.int: No space left on device. Reflection 1 not written. No file was made.\n"), "End of File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        fs::remove_all(dir / "set");
        const kvtest::SmallTmpfs disk(dir / "set", "size=1m");
        if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs (needs root): " << disk.reason();
        data_set("set");
        fs::create_directories(dir / "set" / "module");
        {
            std::ofstream filler(dir / "set" / "filler", std::ios::binary);
            const std::string block(4096, 'x');
            while (filler.write(block.data(), long(block.size())) && filler.flush()) {
            }
        }
        std::vector<std::string> actions = {"# " + std::string(c.writer)};
        // The program runs in the data set's folder, as after the file dialog.
        actions.insert(actions.end(), c.actions.begin(), c.actions.end());
        actions.insert(actions.end(), {kvs::press(CB_EXIT), "answer 2"});
        // The script, the transcript and the program's output lie outside the full disk.
        std::vector<std::string> lines = {"file mainroad.rfl 1", kvs::press(CB_FORMAT_OK), "file mainroad.par"};
        lines.insert(lines.end(), actions.begin(), actions.end());
        kvtest::write_bytes(dir / "go.txt", kvtest::join(lines, "\n"));
        const int status = kvtest::run_kelvor_script(dir / "set", (dir / "go.txt").string(), (dir / "shown.txt").string(),
                                                     (dir / "stderr.txt").string(), (dir / "stdout.txt").string());
        const std::string text = shown();
        EXPECT_FALSE(fs::exists(dir / "set" / c.full));  // made here and refused: removed again
        EXPECT_EQ(status, 0) << text;
        // A file the program named itself appears with its folder, one the user chose as chosen.
        const std::size_t end = text.find(c.box);
        ASSERT_NE(end, std::string::npos) << text;
        const std::size_t line = text.rfind('\n', end) + 1;
        const std::string shown_box = text.substr(line, end + c.box.size() - line);
        EXPECT_EQ(shown_box.rfind("box " + TITLE + " | ", 0), 0u) << text;
        if (c.box[0] != '|') {
            EXPECT_NE(shown_box.find(" | Error writing "), std::string::npos) << text;
        }
        if (!c.success.empty()) {
            EXPECT_EQ(text.find(c.success), std::string::npos) << text;
        }
    }
}

// A device of a writer's file name (a link to /dev/full or /dev/null) is no file to write: each
// writer refuses it with a box that names it and says why, and the session goes on.
TEST_F(FullDisk, EveryWriterRefusesADevice) {
    struct Case {
        const char* writer;
        const char* name;
        std::vector<std::string> actions;  // the browser asks again after the box: cancelled
    };
    const Case cases[] = {
        {"Write Std datafile", "dev.rfl", {kvs::press(CB_WRITE_STD), "file dev.rfl"}},
        {"Create Cif", "mainroad_kelvor.cif", {kvs::press(CB_CREATE_CIF)}},
        {"Create Exp file", "dev.exp", {kvs::press(CB_CREATE_EXP), "file dev.exp", "cancel"}},
        {"scan export", "dev.dat", {kvs::press(CB_MANUAL_FIT), kvs::press(CB_EXPORT), "file dev.dat", "cancel", kvs::press(CB_EXIT)}},
        {"Open log file", "dev.log", {kvs::press(CB_OPEN_LOG_FILE), "file dev.log", "cancel"}},
        {"automatic log", "mainroad_Kelvor.log", {}},
        {"integrated data file", "dev.int", {kvs::press(CB_OPEN_OUTPUT_FILE), "file dev.int", "cancel"}},
    };
    for (const char* device : {"/dev/full", "/dev/null"}) {
        if (access(device, W_OK) != 0) continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.writer) + ", " + device);
            fs::remove_all(dir / "set");
            data_set("set");
            fs::create_directories(dir / "set" / "module");
            fs::create_symlink(device, dir / "set" / c.name);
            std::vector<std::string> lines = {"file mainroad.rfl 1", kvs::press(CB_FORMAT_OK), "file mainroad.par"};
            lines.insert(lines.end(), c.actions.begin(), c.actions.end());
            lines.insert(lines.end(), {kvs::press(CB_EXIT), "answer 2"});
            kvtest::write_bytes(dir / "go.txt", kvtest::join(lines, "\n"));
            const int status = kvtest::run_kelvor_script(dir / "set", (dir / "go.txt").string(),
                                                         (dir / "shown.txt").string(), (dir / "stderr.txt").string(),
                                                         (dir / "stdout.txt").string());
            const std::string text = shown();
            EXPECT_EQ(status, 0) << text;
            const std::size_t at = text.find(std::string(c.name) + ": it is a device, not a file");
            ASSERT_NE(at, std::string::npos) << text;
            EXPECT_EQ(text.compare(text.rfind('\n', at) + 1, 4, "box "), 0) << text;
            EXPECT_TRUE(fs::is_symlink(dir / "set" / c.name));
        }
    }
}

// The configuration file is rewritten at the end of the run on a disk that has no room left: the
// box names it, and the settings of the previous run stay whole (never a cut or empty file). The
// module folder is a small tmpfs of its own, filled up before the run.
TEST_F(FullDisk, ConfigurationFileKeepsThePreviousSettings) {
    kvtest::copy_data_set("mainroad", dir);
    const fs::path module = dir / "module";
    const kvtest::SmallTmpfs disk(module);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs for the configuration file (needs root): " << disk.reason();
    const std::string previous =
        "      This is the configuration file for Kelvorantide v3.72\r\n"
        "      Created on: Mon Nov 30 10:00:00 2026\r\n"
        "IN_DIR: /previous/run/\r\n"
        "FORMATS:     7    3\r\n";
    kvtest::write_bytes(module / "Kelvor_defaults.dat", previous);
    {
        std::ofstream filler(module / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), long(block.size())) && filler.flush()) {
        }
    }
    const int status = run("mainroad.rfl", {kvs::press(CB_EXIT), "answer 2"});
    EXPECT_EQ(status, 0) << shown();
    EXPECT_NE(shown().find("Kelvor_defaults.dat: No space left on device. The file is left as it was.\n"), std::string::npos)
        << shown();
    EXPECT_EQ(kvtest::read_bytes(module / "Kelvor_defaults.dat"), previous);
    EXPECT_FALSE(fs::exists(module / "Kelvor_defaults.dat.new"));
}

// The scratch working file of an instrument file's load lies on a disk that fills (a small tmpfs):
// at start-up the box says so with the system's reason, nothing of the file stays on that disk,
// and the input-file dialog comes again; its Cancel ends the program as it always has.
TEST_F(FullDisk, ScratchFileOnAFullDiskAtStartUpOffersTheChoiceAgain) {
    kvtest::copy_data_set("small", dir);
    kvtest::write_bytes(dir / "big.p4t", kvtest::join(kvtest::xscans_lines(1000)));
    const kvtest::SmallTmpfs disk(dir / "scratch");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs for the scratch file (needs root): " << disk.reason();
    const unsigned long used = disk.used_blocks();
    kvtest::write_bytes(dir / "go.txt", kvtest::join({"file big.p4t", kvs::press(CB_FORMAT_OK), "file small.par", "cancel"}, "\n"));
    int status = -1;
    {
        const kvtest::ScratchFilesIn scratch(dir / "scratch");
        status = kvtest::run_kelvor_script(dir, "go.txt", "shown.txt", "stderr.txt", "stdout.txt");
    }
    const std::string text = shown();
    EXPECT_EQ(status, 0) << text;
    const std::string expected = "box " + TITLE +
                                 " | WRITE ERROR ON SCRATCH FILE: the working file for big.p4t could not be written:"
                                 " No space left on device\n"
                                 "file " + TITLE + ": Open Input Data File -> cancel\n"
                                 "box " + TITLE + " |  NO INPUT FILE SELECTED: END OF PROGRAM\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_EQ(text.find("Data File read in successfully"), std::string::npos) << text;
    EXPECT_TRUE(fs::is_empty(dir / "scratch"));
    EXPECT_EQ(disk.used_blocks(), used);
}

// The README's test command runs from a clone anywhere, also below a folder named with a dot.
TEST_F(FullDisk, DataSetInADottedFolderKeepsItsLogAndCifBesideIt) {
    data_set("run.v2");
    const std::string input = (dir / "run.v2" / "mainroad.rfl").string();
    ASSERT_EQ(run(input, {kvs::press(CB_CREATE_CIF), kvs::press(CB_EXIT), "answer 2"}, (dir / "run.v2" / "mainroad.par").string()), 0)
        << shown();
    EXPECT_NE(shown().find("box " + TITLE + " | Cif created successfully\n"), std::string::npos) << shown();
    EXPECT_TRUE(fs::exists(dir / "run.v2" / "mainroad_Kelvor.log"));
    EXPECT_TRUE(fs::exists(dir / "run.v2" / "mainroad_kelvor.cif"));
    EXPECT_FALSE(fs::exists(dir / "run_Kelvor.log"));
    EXPECT_FALSE(fs::exists(dir / "run_kelvor.cif"));
}

}  // namespace
