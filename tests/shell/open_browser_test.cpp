// The openers that use the toolkit's file browser: parameter file, log, experiment file and
// scan export, with their captions, extensions, retries and log lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "include/shell_services.h"
#include "main_ui.h"
#include "shell/config_file.h"

namespace {


// Fixture for the openers that go through the file browser; `dir` is the test folder set up by
// ShellTest, and each test scripts the browser's answers before calling an opener, then reads the
// transcript back.
class BrowserOpeners : public kvtest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Runs the base set-up first, so build_ui works on the state the base prepares.
        build_ui();
    }
    // Full path of a name in the test folder, as typed into the scripted browser; path("inst.par")
    // gives dir/inst.par.
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(BrowserOpeners, ParameterFileIsOfferedAgainUntilItOpensThenReadAndLogged) {
    kvtest::write_bytes(dir / "inst.par", kvtest::join(kvtest::PARAMETERS));
    ASSERT_EQ(kvtest::open_log(dir / "run_Kelvor.log"), rt::IOS_OK);
    // Marks the log opened on unit 20 just above as in use, so the opener writes its lines into
    // it.
    FILEINFO.LOGOPEN = 1;
    // The first choice names a file that does not exist, so the opener shows a box and offers the
    // browser again; the second choice opens.
    script({"file " + path("missing.par"), "file " + path("inst.par")});
    int status = -1;
    // Starting at -1 shows that the opener set the status to 0 itself.
    OPEN_PAR(status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(rt::unit_connected(3));
    EXPECT_FLOAT_EQ(SCANHDR.ATTEN, 12.5f);  // read at once
    // Every browser entry in the transcript is "file ", then this caption, then the chosen path.
    const std::string caption = "file " + kvtest::TITLE + "  Open Instrument Parameter File -> ";
    const std::vector<std::string> expected = {
        caption + path("missing.par"),
        "box ERROR | Error opening file: Try again (missing.par: No such file or directory in the folder " + dir.string() +
            ". Check the folder and the name, or choose another file)",
        caption + path("inst.par"),
    };
    EXPECT_EQ(transcript(), expected);
    // Unit 20 is the log, and it is closed before the file is read back.
    rt::unit_close(20);
    const std::string log = kvtest::read_bytes(dir / "run_Kelvor.log");
    // The log starts with two blank lines, then the header with the name padded to a fixed width,
    // then the file's contents from its PKPAR line. Only this prefix is compared.
    const std::string head = "\r\n\r\n INSTRUMENT PARAMETER FILE OPENED: inst.par                      \r\n"
                             " CONTENTS ARE:\r\n\r\nPKPAR  0.05";
    EXPECT_EQ(log.substr(0, head.size()), head) << log;
}

TEST_F(BrowserOpeners, CancelledParameterFileLeavesNoneConnected) {
    kvtest::write_bytes(dir / "inst.par", kvtest::join(kvtest::PARAMETERS));
    // Unit 3 is already connected before the call, so the test shows that a cancel disconnects it
    // and does not just leave it as it was.
    ASSERT_EQ(kvtest::open_read(3, dir / "inst.par"), rt::IOS_OK);
    script({"cancel"});
    int status = 0;
    OPEN_PAR(status);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(rt::unit_connected(3));
}

TEST_F(BrowserOpeners, ExtensionIsAddedOnlyToANameWithoutADot) {
    struct Case {
        std::string typed, opened;
    };
    // A name without a dot gets ".log", and a name with a dot keeps it. A 30-character name is
    // within the limit tested below, so it opens as a 34-character name once the extension is
    // added.
    const Case cases[] = {{"mylog", "mylog.log"}, {"my.txt", "my.txt"}, {std::string(30, 'L'), std::string(30, 'L') + ".log"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        script({"file " + path(c.typed)});
        OPEN_LOG();
        EXPECT_EQ(FILEINFO.LOGOPEN, 1);
        EXPECT_EQ(rt::unit_path(20), c.opened);  // the bare name, in the folder browsed to
        // The opener changes the working folder to the folder browsed to, which is why the unit
        // holds only the bare name.
        EXPECT_EQ(std::filesystem::current_path(), dir);
        EXPECT_EQ(transcript(), std::vector<std::string>{"file " + kvtest::TITLE + "  Open Log File -> " + path(c.typed)});
    }

    // A cancel keeps the log in use.
    script({"cancel"});
    // On cancel OPEN_LOG returns false and keeps the log from the last case on unit 20.
    EXPECT_FALSE(OPEN_LOG());
    EXPECT_EQ(FILEINFO.LOGOPEN, 1);
    EXPECT_EQ(rt::unit_path(20), cases[2].opened);
}

TEST_F(BrowserOpeners, ExperimentAndExportFilesRefuseTheFileInUse) {
    kvtest::write_bytes(dir / "run.exp", "old\r\n");
    kvtest::write_bytes(dir / "scan.dat", "H\r\n");
    // Unit 25 holds scan.dat for reading, so choosing it for the experiment file or the export is
    // refused as in use.
    ASSERT_EQ(kvtest::open_read(25, dir / "scan.dat"), rt::IOS_OK);
    // "run" is taken as run.exp because the extension is added, and the third line answers 6 to
    // the dialog that follows.
    script({"file " + path("scan.dat"), "file " + path("run"), "answer 6"});
    OPEN_EXP();
    ASSERT_TRUE(rt::unit_connected(26));
    EXPECT_EQ(rt::unit_path(26), "run.exp");
    EXPECT_EQ(rt::unit_write_record(26, "new"), rt::IOS_OK);
    EXPECT_EQ(kvtest::read_bytes(dir / "run.exp"), "old\r\n");  // replaced only when complete
    // Only after FINISH_WRITTEN does run.exp hold the new record, and the old content is replaced,
    // not appended to.
    EXPECT_TRUE(FINISH_WRITTEN(26));
    EXPECT_EQ(kvtest::read_bytes(dir / "run.exp"), "new\r\n");
    // The refused attempts leave the file in use untouched.
    EXPECT_EQ(kvtest::read_bytes(dir / "scan.dat"), "H\r\n");
    EXPECT_EQ(transcript()[1], "box ERROR | Error opening exp file: Try again (scan.dat: the file is in use by this program)");

    script({"file " + path("scan.dat"), "file " + path("profile")});
    int status = 1;
    OPEN_SCANDATA(status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(rt::unit_path(SCANDATA_UNIT()), "profile.dat");
    // Unlike the other openers, the export browser's caption has no program title.
    const std::vector<std::string> expected = {
        "file Open Data File -> " + path("scan.dat"),
        "box ERROR | Error opening datafile: Try again (scan.dat: the file is in use by this program)",
        "file Open Data File -> " + path("profile"),
    };
    EXPECT_EQ(transcript(), expected);

    script({"cancel"});
    status = 0;
    OPEN_SCANDATA(status);
    EXPECT_EQ(status, 1);
}

TEST_F(BrowserOpeners, ExportAsksBeforeAppendingToAFileThatHoldsNoExports) {
    const std::string data = "* 12 15 19\r\n 1 2 3 45.10 12.00 0.00 1.0\r\n";
    const std::string exported = " PROFILE FOR REFLECTION HKL =     1    0    0\r\n";
    const std::string ask = "ask " + kvtest::TITLE + ": Export scan profile | ";
    const std::string question =
        " does not begin as a scan export: Append to it (Yes), choose another file (No) or export nothing (Cancel) -> ";
    struct Case {
        const char* name;
        std::string content;      // what the chosen file holds; "-" none
        std::string answer;       // "" no question expected
        int status;
        std::string opened;       // the file open on the export unit afterwards
    };
    const Case cases[] = {
        {"a new file", "-", "", 0, "new.dat"},
        {"an empty file", "", "", 0, "crystal.dat"},
        {"earlier exports", exported, "", 0, "crystal.dat"},
        {"a data file, Enter", data, "enter", 0, "new.dat"},  // No: the browser again
        {"a data file, No", data, "7", 0, "new.dat"},
        {"a data file, Yes", data, "6", 0, "crystal.dat"},
        {"a data file, Cancel", data, "1", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing new.dat means each case that ends on "new" opens a file that does not exist
        // yet.
        std::filesystem::remove(dir / "new.dat");
        // crystal.dat is rewritten with each case's content. The new-file case leaves it alone and
        // types "new" instead.
        if (c.content != "-") kvtest::write_bytes(dir / "crystal.dat", c.content);
        std::vector<std::string> lines = {"file " + path(c.content == "-" ? "new" : "crystal.dat")};
        if (!c.answer.empty()) lines.push_back("answer " + c.answer);
        // No and Enter both bring the browser back, so a second choice is scripted for them.
        if (c.answer == "enter" || c.answer == "7") lines.push_back("file " + path("new"));
        script(lines);
        int status = -1;
        OPEN_SCANDATA(status);
        EXPECT_EQ(status, c.status);
        if (c.answer.empty())
            EXPECT_EQ(transcript().size(), 1u);
        else
            EXPECT_EQ(transcript()[1], ask + "crystal.dat" + question + (c.answer == "enter" ? "7" : c.answer));
        // Only Cancel leaves the export unit unconnected, which also skips the file checks.
        EXPECT_EQ(rt::unit_connected(SCANDATA_UNIT()), !c.opened.empty());
        if (c.opened.empty()) continue;
        EXPECT_EQ(rt::unit_path(SCANDATA_UNIT()), c.opened);
        // The leading blank of " PROFILE" does not reach the file: it is read back as
        // "PROFILE\r\n".
        EXPECT_EQ(rt::unit_write_record(SCANDATA_UNIT(), " PROFILE"), rt::IOS_OK);
        rt::unit_close(SCANDATA_UNIT());
        // A file the user did not agree to extend is as it was.
        if (c.opened == "crystal.dat") {
            // After Yes, or for an empty file or one holding earlier exports, the record is
            // appended after the existing content.
            EXPECT_EQ(kvtest::read_bytes(dir / "crystal.dat"), c.content + "PROFILE\r\n");
        } else if (c.content != "-") {
            // After No or Enter the export went to new.dat, so crystal.dat keeps its bytes.
            EXPECT_EQ(kvtest::read_bytes(dir / "crystal.dat"), c.content);
        }
    }
}

TEST_F(BrowserOpeners, LogOntoTheFileInUseIsRefusedAndOfferedAgain) {
    kvtest::write_bytes(dir / "scan.log", "data\r\n");
    // Unit 1 holds scan.log, so the log opener must refuse it even though the name ends in .log.
    ASSERT_EQ(kvtest::open_read(1, dir / "scan.log"), rt::IOS_OK);
    script({"file " + path("scan.log"), "file " + path("mine")});
    OPEN_LOG();
    EXPECT_EQ(FILEINFO.LOGOPEN, 1);
    EXPECT_EQ(rt::unit_path(20), "mine.log");
    EXPECT_EQ(transcript()[1], "box ERROR | Error opening LOG file: Try again (scan.log: the file is in use by this program)");
    EXPECT_EQ(kvtest::read_bytes(dir / "scan.log"), "data\r\n");
}

// Every opener of the browser family refuses a name longer than its field with a box, never
// cuts it, and offers the browser again (a refused name is no cancel); a name that fits opens.
TEST_F(BrowserOpeners, ANameLongerThanTheBrowserCanHoldIsRefusedNotCutAndTheBrowserOfferedAgain) {
    kvtest::write_bytes(dir / "inst.par", kvtest::join(kvtest::PARAMETERS));
    // The typed name is 35 characters. The log's 27 + 4 = 31 and the experiment's 31 show that the
    // limit counts the name as typed, with the extension added afterwards.
    const std::string too_long = std::string(31, 'x') + ".par";  // a 31-character stem
    // The overlong parameter file exists, so its refusal comes from its length and not from a
    // missing file.
    kvtest::write_bytes(dir / too_long, kvtest::join(kvtest::PARAMETERS));
    struct Road {
        const char* name;
        std::string too_long, fits;  // the names typed
        std::function<bool()> open;  // the opener; whether a file is open after it
        int unit;
    };
    const Road roads[] = {
        {"parameter file", too_long, "inst.par", [] { int st = 1; OPEN_PAR(st); return st == 0; }, 3},
        {"log", std::string(27, 'l') + ".log", "fits.log", [] { OPEN_LOG(); return FILEINFO.LOGOPEN == 1; }, 20},
        {"experiment file", std::string(31, 'e'), "fits.exp", [] { OPEN_EXP(); return rt::unit_connected(26); }, 26},
        {"scan export", std::string(40, 'd'), "fits.dat", [] { int st = 1; OPEN_SCANDATA(st); return st == 0; },
         SCANDATA_UNIT()},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        // Each opener is run twice: after the refusal the user either picks a name that fits or
        // cancels, and a cancel must leave nothing open.
        for (const bool then_cancel : {false, true}) {
            script({"file " + path(r.too_long), then_cancel ? std::string("cancel") : "file " + path(r.fits)});
            EXPECT_EQ(r.open(), !then_cancel);
            // The three entries are the browser, the box and the browser again; the length check
            // never shows up as a cancel.
            ASSERT_EQ(transcript().size(), 3u);
            EXPECT_EQ(transcript()[1], "box ERROR | File name too long (at most 30 characters): " + r.too_long);
            EXPECT_EQ(transcript()[2].rfind("file ", 0), 0u) << transcript()[2];  // offered again
            if (!then_cancel) {
                EXPECT_EQ(rt::unit_path(r.unit), r.fits);
            }
            // Closing the unit and clearing LOGOPEN lets the next pass start with nothing open.
            rt::unit_close(r.unit);
            FILEINFO.LOGOPEN = 0;
        }
        if (r.unit == 3) continue;  // the too long parameter file is ours; nothing else begins so
        // A cut name would start with 30 copies of the typed name's first character, so no file in
        // the folder may start that way.
        for (const auto& e : std::filesystem::directory_iterator(dir))
            EXPECT_NE(e.path().filename().string().rfind(std::string(30, r.too_long[0]), 0), 0u)
                << e.path() << " was made from a cut name";
    }
}

TEST_F(BrowserOpeners, ScanExportLeavesTheConfigurationFileToBeRewritten) {
    // The defaults are read from the test folder, so the export runs with the configuration found
    // there.
    SET_PROGRAM_DIRECTORY(dir.string());
    READ_DEFAULTS_FROM_FILE();
    script({"file " + path("profile.dat")});
    int status = 1;
    OPEN_SCANDATA(status);
    // The program folder is cleared only after the export file is open, and before the defaults
    // are written back.
    SET_PROGRAM_DIRECTORY("");
    ASSERT_EQ(status, 0);
    EXPECT_EQ(rt::unit_write_record(SCANDATA_UNIT(), " 1 2 3"), rt::IOS_OK);
    rt::unit_close(SCANDATA_UNIT());
    // The defaults are written after the export unit is closed, and the FORMATS line is checked
    // for in the rewritten configuration file.
    WRITE_DEFAULTS_TO_FILE();
    EXPECT_EQ(kvtest::read_bytes(dir / "profile.dat"), "1 2 3\r\n");
    EXPECT_NE(kvtest::read_bytes(dir / "Kelvor_defaults.dat").find("FORMATS:     1    1"), std::string::npos);
}

}  // namespace
