// The automatic fit pass driven through the scripted front end on a generated data set: the
// output-file question, Start and Stop under the timer, the two searches, the end of the data
// with the summary in the log, a read error of the standard data file, and FIT_REFLECTION's
// outcome counting and second pass at the predicted position.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui_toolkit/menu_f90.h"
#include "include/geometry.h"
#include "include/passes.h"
#include "include/profile_fit.h"
#include "include/scan_input.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "../profile_fit/manual_loaded_set.h"
#include "main_ui.h"
#include "shell/config_file.h"
#include "../script_lines.h"

namespace {

namespace fs = std::filesystem;

using kvtest::BOX;
const std::string OUT_QUESTION =
    "ask " + kvtest::TITLE + " | No output datafile is open. Do you want to open a file? -> ";
const std::string READ_ERROR = BOX + "Read error in standard data file: automatic fit ended";
const std::string HEADING = "\r\n\r\n" + std::string(60, '*') + "\r\n" + std::string(10, ' ') +
                            "SUMMARY OF REFLECTIONS FIT WITH AUTOFIT UTILITY\r\n";
constexpr int NREFL = kvtest::MAINROAD_REFLECTIONS;
const std::string EXIT_QUESTION = "ask " + kvtest::TITLE + " | Are you sure you want to exit the program? -> ";

// The generated data set loaded as the manual fit and preprocessing tests load it.
class AutoFitPass : public kvtest::LoadedSet {
protected:
    // The data set with a letter in the h field of reflection 4.
    void load_broken() {
        write_broken(4, "broken.rfl");
        load("broken.rfl");
    }
    // One automatic pass with these user actions.
    static void pass(const std::vector<std::string>& lines) {
        script(lines);
        START_AUTO_FIT();
    }

    // Sequence numbers of the entries of the integrated data file, in order.
    // (Closes the file: nothing more is written to it.)
    std::vector<int> written() {
        rt::unit_close(2);
        FILEINFO.OUTOPEN = 0;
        std::vector<int> seqs;
        std::string text = kvtest::read_bytes(dir / "out.int");
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            const std::string line = text.substr(at, end - at);
            seqs.push_back(std::stoi(line.substr(61, 6)) / 10);  // 10 ISEQ + ISTD, F7.0
            at = end + 2;
        }
        return seqs;
    }
};

TEST_F(AutoFitPass, WithoutOutputFileThePassRunsToTheEndAndWritesTheSummary) {
    load();
    pass({"answer 7", kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "run"});
    EXPECT_EQ(transcript().front(), OUT_QUESTION + "7");
    EXPECT_EQ(count(BOX + "End of File: no output file open, no reflections written"), 1);
    EXPECT_FALSE(fs::exists(dir / "out.int"));
    EXPECT_EQ(fits_counted(), NREFL);
    EXPECT_EQ(REFLN.ISEQ, NREFL);
    // The summary heading, then the fit summary, and nothing was logged before it.
    const std::string text = log();
    EXPECT_EQ(text.rfind(HEADING, 0), 0u) << text;
    EXPECT_NE(text.find("PROFILE PARAMETER REFINEMENT SETTINGS:"), std::string::npos);
    // The window is handed back: ticks stopped, controls hidden, menu titles and "Exit" active.
    EXPECT_EQ(wl::model().timer_callback, 0);
    for (int k = 2; k <= GRAPHICS.NWIDMAIN; ++k) EXPECT_EQ(state_of(1, k), STATUS_HIDDEN) << k;
    EXPECT_EQ(state_of(1, 1), STATUS_ACTIVE);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(state_of(3, k), STATUS_ACTIVE) << k;
}

TEST_F(AutoFitPass, CancelOrQuitLeavesBeforeThePassStarts) {
    load();
    TOTALS.IC(1) = 5;
    pass({"answer 1"});  // Cancel: nothing else happens
    EXPECT_EQ(transcript(), std::vector<std::string>{OUT_QUESTION + "1"});
    EXPECT_EQ(TOTALS.IC(1), 5);

    // Yes with the file dialog cancelled asks again; No goes on; Quit in the peak-parameter
    // dialog abandons the start with the counters already cleared.
    pass({"answer 6", "cancel", "answer 7", kvs::press(CB_PKVALS_QUIT)});
    const std::vector<std::string> expected = {
        OUT_QUESTION + "6", "file " + kvtest::TITLE + ": Open Output Data File -> cancel", OUT_QUESTION + "7",
        "show " + kvtest::TITLE + ": Peak parameter default values",
        "hide " + kvtest::TITLE + ": Peak parameter default values"};
    EXPECT_EQ(transcript(), expected);
    EXPECT_EQ(TOTALS.IC(1), 0);
    EXPECT_EQ(state_of(3, 1), STATUS_ACTIVE);  // the menus were never taken over
    EXPECT_EQ(log(), "");
}

TEST_F(AutoFitPass, StartWritesTheReflectionOnDisplayAndEachTickTheNext) {
    load();
    open_output();
    // Stop and Start without a tick between: the reflection on display was written by the tick
    // that read it, so Start only restarts the ticks; nothing is written or counted twice.
    pass({kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 2", kvs::press(CB_STOP), kvs::press(CB_START), "ticks 1", kvs::press(CB_STOP), kvs::press(CB_EXIT)});
    EXPECT_EQ(written(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(fits_counted(), 4);
    // "Stop" then "Exit" ends the pass with its summary, as the end of the data does.
    const std::string text = log();
    EXPECT_EQ(text.rfind(HEADING, 0), 0u) << text;
    EXPECT_EQ(text.find(HEADING, 1), std::string::npos) << text;
    EXPECT_NE(text.find(" REFLECTIONS WRITTEN TO: out.int"), std::string::npos) << text;
    EXPECT_EQ(state_of(1, 18), STATUS_HIDDEN);

    // Left before "Start": nothing was fitted or written, and no summary is due.
    rt::unit_close(20);
    ASSERT_EQ(kvtest::open_log(dir / "second.log"), rt::IOS_OK);
    FILEINFO.LOGOPEN = 1;
    pass({"answer 7", kvs::press(CB_PKVALS_SAVE), kvs::press(CB_EXIT)});
    EXPECT_EQ(kvtest::read_bytes(dir / "second.log"), "");

    // While the ticks run, "Exit" is greyed: pressing it is a script error.
    wl::script::load_lines({"answer 7", kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), kvs::press(CB_EXIT)});
    EXPECT_EQ(exit_status([] { START_AUTO_FIT(); }), wl::script::EXIT_SCRIPT_ERROR);
}

// The end of the data says how many reflections the pass wrote, and to which file. Starting
// again there asks before the reflection on display, already written, goes in a second time.
TEST_F(AutoFitPass, StartingAgainAtTheEndAsksBeforeWritingTheLastReflectionTwice) {
    load();
    open_output();
    pass({kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "run"});
    ASSERT_EQ(REFLN.ISEQ, NREFL);
    EXPECT_EQ(count(BOX + "End of File: 20 reflections written to out.int"), 1);
    const std::string again = "ask " + kvtest::TITLE + " | Reflection 20 on display is already in out.int. Write "
                              "it again (Yes) or go on with the next reflection (No)? -> ";
    pass({kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "answer enter", "run"});  // the output file is open: no question
    EXPECT_EQ(count(again + "7"), 1);
    EXPECT_EQ(count(BOX + "End of File: 0 reflections written to out.int"), 1);
    EXPECT_EQ(fits_counted(), 0);
    pass({kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "answer 6", "run"});  // asked for: written again
    EXPECT_EQ(count(BOX + "End of File: 1 reflection written to out.int"), 1);
    const std::vector<int> seqs = written();
    ASSERT_EQ(seqs.size(), std::size_t(NREFL + 1));
    EXPECT_EQ(seqs.back(), NREFL);
    EXPECT_EQ(fits_counted(), 1);
    const std::string text = log();
    EXPECT_NE(text.find(HEADING, text.find(HEADING) + 1), std::string::npos);
}

// After Preprocess the last reflection is on display, never written. Start into the empty file
// asks; told to go on from there, the pass writes it alone, and the closing box says so.
TEST_F(AutoFitPass, AfterPreprocessThePassSaysItWroteOneReflection) {
    load();
    open_output();
    script({kvs::press(CB_PREPROCESS_GO), "run"});
    START_PREPROCESS();
    ASSERT_EQ(REFLN.ISEQ, NREFL);
    pass({kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "answer 6", "run"});
    EXPECT_EQ(count(BOX + "End of File: 1 reflection written to out.int"), 1);
    EXPECT_EQ(written(), std::vector<int>{NREFL});
}

// A search while stopped that would make the pass write reflections a second time, or leave some
// out, says which and lets the user choose; Enter stays where the pass stopped.
TEST_F(AutoFitPass, SearchAfterStopAsksBeforeWritingAgainOrLeavingOut) {
    load();
    open_output();
    const std::string ask = "ask " + kvtest::TITLE + " | Reflection ";
    pass({kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 5", kvs::press(CB_STOP),  // 1 to 6 written
          kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "2"), kvs::press(CB_SEARCH_SEQ), "answer enter",          // back to 2: stays on 6
          kvs::press(CB_START), "ticks 2", kvs::press(CB_STOP),               // 7 and 8
          kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "12"), kvs::press(CB_SEARCH_SEQ), "answer 6",             // on to 12, leaving 9 to 11 out
          kvs::press(CB_START), "ticks 1", kvs::press(CB_STOP),               // 12 and 13
          kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "14"), kvs::press(CB_SEARCH_SEQ),                         // the next one: nothing to ask
          kvs::press(CB_START), "run"});
    EXPECT_EQ(written(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    EXPECT_EQ(count(ask + "2 comes before reflection 6, the last one written to out.int: going on from it writes "
                          "the reflections from 2 to 6 a second time. Go on from reflection 2 (Yes) or stay on "
                          "reflection 6 (No)? -> 7"),
              1);
    EXPECT_EQ(count(ask + "12 comes after reflection 8, the last one written to out.int: going on from it leaves "
                          "the reflections from 9 to 11 out of the file. Go on from reflection 12 (Yes) or stay "
                          "on reflection 8 (No)? -> 6"),
              1);
    EXPECT_EQ(count(BOX + "End of File: 17 reflections written to out.int"), 1);
}

// "Go" on the h k l of a standard shown where the pass stopped finds the standard's first scan:
// the user is asked, and Enter stays, so that every reflection is written once.
TEST_F(AutoFitPass, GoOnTheStandardShownAfterStopAsksAndEnterStays) {
    load();
    open_output();
    pass({kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 10", kvs::press(CB_STOP),  // 1 to 11 written, standard 0 0 2 on display
          kvs::set(GROUP_MAIN, MAIN_HKL, "0 0 2"), kvs::press(CB_SEARCH_HKL), "answer enter", kvs::press(CB_START), "run"});
    EXPECT_EQ(count("ask " + kvtest::TITLE + " | Reflection 3 comes before reflection 11, the last one written to "
                    "out.int: going on from it writes the reflections from 3 to 11 a second time. Go on from "
                    "reflection 3 (Yes) or stay on reflection 11 (No)? -> 7"),
              1);
    std::vector<int> every(NREFL);
    for (int k = 0; k < NREFL; ++k) every[k] = k + 1;
    EXPECT_EQ(written(), every);
}

// The pass ended by the exit question, or by "Exit" after "Stop", leaves its summary in the log.
TEST_F(AutoFitPass, LeavingTheProgramInThePassWritesItsSummary) {
    load();
    open_output();
    wl::script::load_lines({kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 3", "press -1", "answer enter", "ticks 1", "press -1",
                            "answer 2"});
    EXPECT_EQ(exit_status([] { START_AUTO_FIT(); }), 0);
    EXPECT_EQ(count(EXIT_QUESTION + "3"), 1);  // Enter keeps the session
    const std::string text = kvtest::read_bytes(dir / "run.log");
    EXPECT_EQ(text.rfind(HEADING, 0), 0u) << text;
    EXPECT_EQ(text.find(HEADING, 1), std::string::npos) << text;
    EXPECT_NE(text.find(" REFLECTIONS WRITTEN TO: out.int"), std::string::npos) << text;
    EXPECT_EQ(lines_of(dir / "out.int").size(), 5u);
}

// A full disk while writing: the box names the file and the reason, the pass stops, the file
// keeps only whole entries, and another output file can be opened.
TEST_F(AutoFitPass, FullDiskStopsThePassAndKeepsTheWholeEntries) {
    load();
    const fs::path disk = dir / "disk";
    const kvtest::SmallTmpfs tmpfs(disk);
    if (!tmpfs.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs (needs root): " << tmpfs.reason();
    kvtest::write_bytes(disk / "room", std::string(4096, 'r'));
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(512, 'x');
        while (filler.write(block.data(), long(block.size())) && filler.flush()) {
        }
    }
    fs::remove(disk / "room");  // one page left for the integrated data file
    ASSERT_EQ(kvtest::open_write(2, disk / "out.int"), rt::IOS_OK);
    FILEINFO.OUTOPEN = 1;
    FILEINFO.OUT_FORMAT = 2;  // four lines an entry
    FILEINFO.OUT_NAME = "out.int";
    pass({kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "run"});
    EXPECT_EQ(FILEINFO.OUTOPEN, 0);
    EXPECT_EQ(wl::model().timer_callback, 0);
    EXPECT_EQ(count(BOX + "End of File"), 0);
    const std::string text = kvtest::read_bytes(disk / "out.int");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    const std::vector<std::string> lines = lines_of(disk / "out.int");
    ASSERT_EQ(lines.size() % 4, 0u);
    const int kept = int(lines.size() / 4);
    EXPECT_LT(kept, NREFL);
    EXPECT_EQ(lines.back().rfind("SIGMAS", 0), 0u);
    const std::string box = BOX + "Error writing integrated data file out.int: No space left on device. Reflection " +
                            std::to_string(kept + 1) +
                            " not written; the file keeps the reflections written before it and is closed.";
    EXPECT_EQ(count(box), 1);
    const std::string logged = log();
    EXPECT_NE(logged.find("Error writing integrated data file out.int"), std::string::npos) << logged;
    EXPECT_NE(logged.find(HEADING), std::string::npos) << logged;
    // The summary counts the entries the file kept, and the one refused under its own line.
    const std::vector<kvtest::LoggedSummary> said = kvtest::logged_summaries(logged);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].written, kept);
    EXPECT_EQ(said[0].classes, kept);
    EXPECT_EQ(said[0].not_written, 1);
    EXPECT_NE(logged.find("       WRITE FAILED, NOT WRITTEN          1\r\n"), std::string::npos) << logged;
    // Another output file, and the pass goes on from where it stopped once the user says so: the
    // new file holds none of the reflections before it.
    ASSERT_EQ(kvtest::open_log(dir / "run2.log"), rt::IOS_OK);
    FILEINFO.LOGOPEN = 1;
    script({"file " + path("other.int"), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "answer 6", "run"});
    OPEN_OUT();
    ASSERT_EQ(FILEINFO.OUTOPEN, 1);
    START_AUTO_FIT();
    EXPECT_EQ(count("ask " + kvtest::TITLE + " | Reflection " + std::to_string(kept + 1) +
                    " on display is not the first of the data set, and no reflection of it has been written to "
                    "other.int in this session: going on from it leaves " +
                    (kept == 1   ? std::string("reflection 1")
                     : kept == 2 ? std::string("the reflections 1 and 2")
                                 : "the reflections from 1 to " + std::to_string(kept)) +
                    " out of the file. Go on from reflection " + std::to_string(kept + 1) +
                    " (Yes) or from the first reflection, 1 (No)? -> 6"),
              1);
    EXPECT_EQ(lines_of(dir / "other.int").size(), std::size_t(NREFL - kept));  // "Rfine": a line an entry
}

// A file-size limit reached while writing: as a full disk, the box gives the reason and the file
// keeps only whole entries.
TEST_F(AutoFitPass, FileSizeLimitStopsThePassAndKeepsTheWholeEntries) {
    load();
    open_output();
    FILEINFO.OUT_FORMAT = 2;  // four lines an entry
    struct rlimit was {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    struct rlimit small = was;
    small.rlim_cur = 3000;
    const auto ignored = std::signal(SIGXFSZ, SIG_IGN);  // the program ignores it as well
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    pass({kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "run"});
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, ignored);
    EXPECT_EQ(FILEINFO.OUTOPEN, 0);
    const std::string text = kvtest::read_bytes(dir / "out.int");
    ASSERT_FALSE(text.empty());
    EXPECT_LE(text.size(), 3000u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    const std::vector<std::string> lines = lines_of(dir / "out.int");
    ASSERT_EQ(lines.size() % 4, 0u);
    const int kept = int(lines.size() / 4);
    EXPECT_EQ(count(BOX + "Error writing integrated data file out.int: File too large. Reflection " +
                    std::to_string(kept + 1) +
                    " not written; the file keeps the reflections written before it and is closed."),
              1);
}

// The integrated data file deleted while the pass writes: the end of the pass says that what was
// written there is lost, in a box and in the log, instead of naming it as the file written.
TEST_F(AutoFitPass, OutputFileDeletedDuringThePassIsReported) {
    load();
    open_output();
    fs::remove(dir / "out.int");
    pass({kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "run"});
    const std::string text = "The integrated data file out.int was deleted during the pass: every reflection "
                             "written to it is lost (20 reflections in this pass). Open another output file.";
    EXPECT_EQ(count(BOX + text), 1);
    EXPECT_EQ(count(BOX + "End of File: 20 reflections written to out.int"), 0);
    EXPECT_EQ(FILEINFO.OUTOPEN, 0);
    const std::string logged = log();
    EXPECT_NE(logged.find(text), std::string::npos) << logged;
    EXPECT_EQ(logged.find("REFLECTIONS WRITTEN TO"), std::string::npos) << logged;
}

TEST_F(AutoFitPass, SearchesShowTheFoundReflectionWithoutWritingIt) {
    load();
    open_output();
    pass({kvs::press(CB_PKVALS_SAVE),
          kvs::set(GROUP_MAIN, MAIN_HKL, "2 2 0"), kvs::press(CB_SEARCH_HKL),       // found: reflection 9
          kvs::set(GROUP_MAIN, MAIN_HKL, "4 0"), kvs::press(CB_SEARCH_HKL),         // two numbers: refused
          kvs::set(GROUP_MAIN, MAIN_HKL, "4 0 0"), kvs::press(CB_SEARCH_HKL),       // reflection 20
          kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "15.7"), kvs::press(CB_SEARCH_SEQ),        // not whole: refused
          kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "15"), kvs::press(CB_SEARCH_SEQ),          // reflection 15
          kvs::press(CB_START), "answer 6",            // the file holds none: go on from 15 rather than 1
          "ticks 1", kvs::press(CB_STOP),             // 15 written, then 16
          kvs::set(GROUP_MAIN, MAIN_HKL, "9 9 9"), kvs::press(CB_SEARCH_HKL),       // not found: 16 comes back
          kvs::set(GROUP_MAIN, MAIN_HKL, "a b c"), kvs::press(CB_SEARCH_HKL),       // not numbers: refused
          kvs::press(CB_START),                        // 16 already written: the ticks restart
          kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "3"), kvs::press(CB_SEARCH_SEQ),           // while running, from the entry: refused
          "ticks 1", kvs::press(CB_STOP),             // the ticks go on in file order: 17
          kvs::press(CB_EXIT)});
    EXPECT_EQ(written(), (std::vector<int>{15, 16, 17}));
    EXPECT_EQ(REFLN.ISEQ, 17);
    EXPECT_EQ(count(BOX + "Reflection not found"), 1);
    EXPECT_EQ(count(BOX + "Press Stop before searching for a reflection"), 1);
    EXPECT_EQ(count(BOX + "Type h k l as three whole numbers, for example 1 0 -2"), 2);
    EXPECT_EQ(count(BOX + "A sequence number must be a whole number from 1 to 999999; 15.7 is not taken"), 1);
    // The classes count the three entries written; the fits of 9, 20, 15 (found) and 16 (brought
    // back) are counted as fitted, not written.
    EXPECT_EQ(fits_counted(), 3);
    EXPECT_EQ(TOTALS.NWRITTEN, 3);
    EXPECT_EQ(TOTALS.NOTWRITTEN(1), 4);
}

// A search while the pass runs would move its read position: back to the first measurement of
// a standard, every reflection after it would be written a second time. It is refused with a
// box, and the pass writes every reflection once, as a pass without the search.
TEST_F(AutoFitPass, SearchWhileThePassRunsIsRefusedAndNothingIsWrittenTwice) {
    load();
    open_output();
    pass({kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 5", kvs::set(GROUP_MAIN, MAIN_HKL, "1 0 0"), kvs::press(CB_SEARCH_HKL), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "2"), kvs::press(CB_SEARCH_SEQ), "run",
          kvs::press(CB_EXIT)});
    std::vector<int> every(NREFL);
    for (int k = 0; k < NREFL; ++k) every[k] = k + 1;
    EXPECT_EQ(written(), every);
    EXPECT_EQ(count(BOX + "Press Stop before searching for a reflection"), 2);
}

TEST_F(AutoFitPass, ReadErrorAtATickEndsThePassWithABox) {
    load_broken();
    open_output();
    pass({kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "run"});
    EXPECT_EQ(written(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(count(READ_ERROR), 1);
    EXPECT_EQ(count(BOX + "End of File"), 0);
    EXPECT_EQ(wl::model().timer_callback, 0);
    EXPECT_EQ(fits_counted(), 3);
    EXPECT_EQ(log().rfind(HEADING, 0), 0u);
    EXPECT_EQ(REFLN.ISEQ, 3);
}

TEST_F(AutoFitPass, ReadErrorInASearchEndsThePassWithABox) {
    load_broken();
    pass({"answer 7", kvs::press(CB_PKVALS_SAVE), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "5"), kvs::press(CB_SEARCH_SEQ)});  // the search meets reflection 4
    EXPECT_EQ(count(READ_ERROR), 1);
    EXPECT_EQ(fits_counted(), 0);
    EXPECT_EQ(REFLN.ISEQ, 1);
    EXPECT_EQ(log().rfind(HEADING, 0), 0u);
}

// Each entry of the integrated data file goes out with the log's lines so far: a pass cut short
// leaves a log that says what the file holds.
TEST_F(AutoFitPass, EachEntryWrittenTakesTheLogsLinesToTheDisk) {
    load();
    open_output();
    LOG_WRITE("(1X,A)", "A LINE OF THIS PASS");
    EXPECT_EQ(kvtest::read_bytes(dir / "run.log"), "");  // still in the log's buffer
    pass({kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), kvs::press(CB_STOP), kvs::press(CB_EXIT)});  // Start writes the reflection on display
    EXPECT_EQ(kvtest::read_bytes(dir / "run.log"), "A LINE OF THIS PASS\r\n");
}

// The close box of the fitting dialog asks the main loop's question: "No" goes on with the pass
// where it was, "Yes" ends the program.
TEST_F(AutoFitPass, ExitRequestAsksAndNoGoesOnWithThePass) {
    load();
    wl::script::load_lines({"answer 7", kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 1", "press -1", "answer 3", "ticks 1",
                            "press -1", "answer 2"});
    EXPECT_EQ(exit_status([] { START_AUTO_FIT(); }), 0);
    EXPECT_EQ(count(EXIT_QUESTION + "3"), 1);
    EXPECT_EQ(count(EXIT_QUESTION + "2"), 1);
    EXPECT_EQ(REFLN.ISEQ, 3);  // Start on 1, a tick, "No", a tick
    EXPECT_EQ(fits_counted(), 3);
}

TEST_F(AutoFitPass, DialogEditsReachTheRecordAndResetRestoresTheFileSettings) {
    load();
    const int idef4 = GRAPHICS.IWID(4, 64);
    pass({"answer 7", kvs::press(CB_PKVALS_SAVE), kvs::toggle(GROUP_FIT, FIT_DEFAULT_FIRST + 4, 1), kvs::press(CB_EXIT)});
    EXPECT_EQ(FITPAR.IDEF(4), 1);
    EXPECT_EQ(gmEnqToggleSwitch(idef4), 1);
    pass({"answer 7", kvs::press(CB_PKVALS_SAVE), kvs::press(CB_RESET_DEFAULTS), kvs::press(CB_EXIT)});  // the parameter file clears every default flag
    EXPECT_EQ(FITPAR.IDEF(4), 0);
    EXPECT_EQ(gmEnqToggleSwitch(idef4), 0);
}

// FIT_REFLECTION on single reflections of the data set, with the fitting dialog set as a user
// would set it.
class FitReflection : public AutoFitPass {
protected:
    void SetUp() override {
        AutoFitPass::SetUp();
        load();
        WRITE_FIT_PARAMETERS();
    }
    static void toggle(int item, int state) { gmSetToggleSwitch(GRAPHICS.IWID(4, item), state); }
    static void type(int item, float value) { gmSetValueSetting(GRAPHICS.IWID(4, item), double(value)); }
    // The dialog edits reach the record (as an edit's callback has them), then reflection iseq
    // is read and given its start values, as a tick prepares it; the counters start from zero.
    static void prepare(int iseq) {
        READ_FIT_PARAMETERS();
        read(STD_BY_NUMBER, iseq);
        SET_FIT_PARAMETERS();
        const rt::FText<11> table = TOTALS.F;
        TOTALS = TOTALS_t{};
        TOTALS.F = table;
    }
    // Every fit fails its intensity limit.
    static void intensity_limit_unreachable() {
        toggle(73, 1);
        type(83, 1.0e9f);
    }
};

TEST_F(FitReflection, SecondPassOnlyForARefinedDefaultPositionWithAValidMatrix) {
    struct Case {
        int iref4, idef4, ubok;
        bool second;
    };
    const Case cases[] = {{1, 1, 1, true}, {0, 1, 1, false}, {1, 0, 1, false}, {1, 1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("IREF(4) " + std::to_string(c.iref4) + ", IDEF(4) " + std::to_string(c.idef4) + ", UBOK " +
                     std::to_string(c.ubok));
        toggle(34, c.iref4);
        toggle(64, c.idef4);
        intensity_limit_unreachable();
        UNITCELL.UBOK = c.ubok;
        prepare(2);
        FIT_REFLECTION();
        EXPECT_EQ(REFLN.FLAG(2), 'R');
        EXPECT_EQ(REFLN.FLAG(3), 'I');
        EXPECT_EQ(REFLN.FLAG(4), c.second ? '2' : '1');
        EXPECT_EQ(TOTALS.NPASS2, c.second ? 1 : 0);
        EXPECT_EQ(TOTALS.NPASS2OK, 0);
        EXPECT_EQ(TOTALS.IC(6), 1);
        UNITCELL.UBOK = 1;
    }
}

TEST_F(FitReflection, SecondPassHoldsThePredictedPositionAndCanRecoverTheReflection) {
    // Reflection 7 was measured 0.35 degrees above its peak, at omega 0: the refined position
    // leaves the window from 0.05 to 0.55 degrees. With an omega zero of 0.07 the predicted
    // position lies inside it, and only the position test is on.
    toggle(64, 1);
    for (int t : {71, 72, 73, 75, 76, 77}) toggle(t, 0);
    toggle(74, 1);
    type(84, 0.3f);
    XTALOFF.OMZERO = 0.07f;
    prepare(7);
    FIT_REFLECTION();
    float rom = 0.0f;
    geo::Angles off;
    CALOMEGA(REFLN.ANGL, REFLN.IH, rom);
    CALC_ANGOFF(REFLN.ANGL, off);
    EXPECT_EQ(FITPAR.VALS(4), rom + off(2));
    EXPECT_NEAR(FITPAR.VALS(4), 0.07f, 2e-3f);
    EXPECT_EQ(REFLN.FLAG(2), 'F');
    EXPECT_EQ(REFLN.FLAG(4), '2');
    EXPECT_EQ(TOTALS.NPASS2, 1);
    EXPECT_EQ(TOTALS.NPASS2OK, 1);
    EXPECT_EQ(TOTALS.IC(7), 1);  // counted under its first reject code
    EXPECT_EQ(TOTALS.IC(1), 0);
}

TEST_F(FitReflection, OutcomesAreCountedByTheirRejectCode) {
    struct Case {
        const char* what;
        int iseq;
        void (*set)();
        char flag3;
        int counter;
    };
    const Case cases[] = {
        {"accepted", 2, [] {}, ' ', 1},
        {"intensity below its limit", 2, intensity_limit_unreachable, 'I', 6},
        {"position out of its window", 7, [] {}, 'P', 7},
        {"eta out of its limits (S, after the table's end)", 9,
         [] {
             toggle(35, 1);
             toggle(75, 1);
             type(85, 0.9f);
             type(95, 1.0f);
         },
         'S', 11},
        {"a letter the table does not hold", 2,
         [] {
             intensity_limit_unreachable();
             TOTALS.F(6) = 'X';
         },
         'I', 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        READ_PARAMETERS(0);  // the file's settings, shown in the dialog
        WRITE_FIT_PARAMETERS();
        TOTALS.F = TOTALS_t{}.F;
        c.set();
        prepare(c.iseq);
        FIT_REFLECTION();
        EXPECT_EQ(REFLN.FLAG(3), c.flag3);
        EXPECT_EQ(REFLN.FLAG(4), '1');
        for (int k = 1; k <= 11; ++k) EXPECT_EQ(TOTALS.IC(k), k == c.counter ? 1 : 0) << k;
    }
}

}  // namespace
