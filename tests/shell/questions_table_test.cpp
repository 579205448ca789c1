// Every question of the program's table of questions, raised through kelvor-script on the way a
// user meets it and answered in every way a user can: each button, Enter, Escape and the close
// box. What each answer did is judged against the question's own words: the bytes of the files it
// names, the reflection on display (a later question names it) and whether the pass runs (a press
// of a greyed control is a script error: "Exit" is greyed while the automatic pass runs, "Stop"
// while it waits). A question of the table that no road here raises fails, and so does a message
// box in the sources that asks a question outside the table's routine.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../scan_input/test_files.h"
#include "include/box_codes.h"
#include "include/questions.h"
#include "platform/model.h"
#include "../script_lines.h"

namespace {

namespace fs = std::filesystem;

const fs::path SRC = KV_SOURCE_DIR;
const fs::path SCRIPT_EXE = fs::path(KV_BINARY_DIR) / "code/shell/apps/kelvor-script";

const std::string USERS = "a file of the user's\r\n";

// What a run left: its exit status, its transcript lines and the folder it ran in.
struct Played {
    int status = -1;
    std::vector<std::string> shown;
    fs::path dir;
    std::string stderr_text;

    // The questions asked, "ask" lines in order.
    std::vector<std::string> asks() const {
        std::vector<std::string> a;
        for (const std::string& l : shown)
            if (l.rfind("ask ", 0) == 0) a.push_back(l);
        return a;
    }
    int count_asks(const std::string& part) const {
        int n = 0;
        for (const std::string& l : asks()) n += l.find(part) != std::string::npos;
        return n;
    }
    int count_shown(const std::string& part) const {
        int n = 0;
        for (const std::string& l : shown) n += l.find(part) != std::string::npos;
        return n;
    }
    std::string bytes(const std::string& name) const { return kvtest::read_bytes(dir / name); }
    bool exists(const std::string& name) const { return fs::exists(dir / name); }
    // The sequence numbers of an Rfine integrated data file, in order.
    std::vector<int> seqs(const std::string& name) const {
        std::vector<int> s;
        std::istringstream in(bytes(name));
        for (std::string l; std::getline(in, l);)
            if (l.size() > 66) s.push_back(std::stoi(l.substr(61, 6)) / 10);
        return s;
    }
    std::string what() const {
        std::string t;
        for (const std::string& l : shown) t += l + "\n";
        return t + stderr_text;
    }
};

// One way to a question and what each answer must have done.
struct Road {
    Question question;
    const char* name;
    std::map<std::string, std::string> files;          // written before the run
    std::vector<std::string> to_question;              // script lines up to the question
    std::map<Answer, std::vector<std::string>> after;  // the script lines after each answer
    std::map<Answer, std::function<void(const Played&)>> check;
};

std::vector<int> range(int from, int to) {
    std::vector<int> r;
    for (int k = from; k <= to; ++k) r.push_back(k);
    return r;
}
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> START = {"file mainroad.rfl 1", kvs::press(CB_FORMAT_OK), "file mainroad.par"};
const std::vector<std::string> OPEN = {kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int 1"};
// The automatic pass writes reflections 1 to 5 and is left; reflection 5 stays on display.
const std::vector<std::string> FIVE = {kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 4", kvs::press(CB_STOP), kvs::press(CB_EXIT)};
const std::vector<std::string> END = {kvs::press(CB_EXIT), "answer 2"};            // main window: Exit, Yes
const std::vector<std::string> LEAVE = {kvs::press(CB_EXIT), kvs::press(CB_EXIT), "answer 2"};  // the pass's Exit first
const std::vector<std::string> PREPROCESS = {kvs::press(CB_PREPROCESS), kvs::press(CB_PREPROCESS_GO), "run"};    // leaves reflection 20 shown

std::vector<Road> roads() {
    std::vector<Road> r;
    r.push_back({Question::ExitProgram, "File > Exit", {}, START + std::vector<std::string>{kvs::press(CB_EXIT)},
                 {{Answer::Yes, {}}, {Answer::No, END}},
                 {{Answer::Yes, [](const Played& run) { EXPECT_EQ(run.asks().size(), 1u); }},
                  {Answer::No, [](const Played& run) { EXPECT_EQ(run.asks().size(), 2u); }}}});
    r.push_back({Question::NoOutputFileOpen, "Auto profile fit without an output file", {},
                 START + std::vector<std::string>{kvs::press(CB_AUTO_FIT)},
                 {{Answer::Yes, std::vector<std::string>{"file out.int 1", kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 2",
                                                         kvs::press(CB_STOP)} + LEAVE},
                  {Answer::No, std::vector<std::string>{kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 2", kvs::press(CB_STOP)} + LEAVE},
                  // No pass: the main window's Exit asks the exit question.
                  {Answer::Cancel, std::vector<std::string>{kvs::press(CB_EXIT), "answer 3"} + END}},
                 {{Answer::Yes, [](const Played& run) { EXPECT_EQ(run.seqs("out.int"), range(1, 3)); }},
                  {Answer::No, [](const Played& run) { EXPECT_FALSE(run.exists("out.int")); }},
                  {Answer::Cancel, [](const Played& run) { EXPECT_FALSE(run.exists("out.int")); }}}});
    // A file of the user's chosen as the output file. Cancel: no output file is open, so the
    // automatic pass asks for one.
    r.push_back({Question::OutputOverwriteOrAppend, "Open output file on a file that exists", {{"mine.int", USERS}},
                 START + std::vector<std::string>{kvs::press(CB_OPEN_OUTPUT_FILE), "file mine.int 1"},
                 {{Answer::Yes, std::vector<std::string>{kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 1", kvs::press(CB_STOP)} + LEAVE},
                  {Answer::No, std::vector<std::string>{kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 1", kvs::press(CB_STOP)} + LEAVE},
                  {Answer::Cancel, std::vector<std::string>{kvs::press(CB_AUTO_FIT), "answer 1"} + END}},
                 {{Answer::Yes, [](const Played& run) {
                       EXPECT_EQ(run.seqs("mine.int"), range(1, 2));
                       EXPECT_EQ(run.bytes("mine.int").find("user's"), std::string::npos);
                   }},
                  {Answer::No, [](const Played& run) {
                       EXPECT_EQ(run.bytes("mine.int").rfind(USERS, 0), 0u);
                       EXPECT_EQ(run.seqs("mine.int"), range(1, 2));
                   }},
                  {Answer::Cancel, [](const Played& run) {
                       EXPECT_EQ(run.bytes("mine.int"), USERS);
                       EXPECT_EQ(run.count_asks("No output datafile is open"), 1);
                   }}}});
    // Write Std datafile onto a file of the user's. No: the browser again (another name).
    r.push_back({Question::ChosenFileHoldsSomething, "Write Std datafile onto a file that holds something",
                 {{"mine.txt", USERS}}, START + std::vector<std::string>{kvs::press(CB_WRITE_STD), "file mine.txt"},
                 {{Answer::Yes, END}, {Answer::No, std::vector<std::string>{"file other.rfl"} + END}, {Answer::Cancel, END}},
                 {{Answer::Yes, [](const Played& run) {
                       EXPECT_EQ(run.bytes("mine.txt").find("user's"), std::string::npos);
                       EXPECT_GT(run.bytes("mine.txt").size(), 1000u);
                   }},
                  {Answer::No, [](const Played& run) {
                       EXPECT_EQ(run.bytes("mine.txt"), USERS);
                       EXPECT_GT(run.bytes("other.rfl").size(), 1000u);
                   }},
                  {Answer::Cancel, [](const Played& run) {
                       EXPECT_EQ(run.bytes("mine.txt"), USERS);
                       EXPECT_FALSE(run.exists("other.rfl"));
                   }}}});
    // Open log file onto a file that does not begin as a log. Cancel keeps the log in use.
    r.push_back({Question::ChosenFileHoldsSomething, "Open log file onto a file that is not a log",
                 {{"mine.txt", USERS}}, START + std::vector<std::string>{kvs::press(CB_OPEN_LOG_FILE), "file mine.txt"},
                 {{Answer::Yes, END}, {Answer::No, std::vector<std::string>{"file chosen.log"} + END}, {Answer::Cancel, END}},
                 {{Answer::Yes, [](const Played& run) {
                       EXPECT_EQ(run.bytes("mine.txt").rfind(USERS, 0), 0u);
                       EXPECT_GT(run.bytes("mine.txt").size(), USERS.size());
                   }},
                  {Answer::No, [](const Played& run) {
                       EXPECT_EQ(run.bytes("mine.txt"), USERS);
                       EXPECT_TRUE(run.exists("chosen.log"));
                   }},
                  {Answer::Cancel, [](const Played& run) {
                       EXPECT_EQ(run.bytes("mine.txt"), USERS);
                       EXPECT_FALSE(run.exists("chosen.log"));
                   }}}});
    // Create Exp file onto a file of the user's.
    r.push_back({Question::ChosenFileHoldsSomething, "Create Exp file onto a file that holds something",
                 {{"mine.txt", USERS}}, START + std::vector<std::string>{kvs::press(CB_CREATE_EXP), "file mine.txt"},
                 {{Answer::Yes, END}, {Answer::No, std::vector<std::string>{"file other.exp"} + END}, {Answer::Cancel, END}},
                 {{Answer::Yes, [](const Played& run) {
                       EXPECT_EQ(run.bytes("mine.txt").find("user's"), std::string::npos);
                       EXPECT_FALSE(run.bytes("mine.txt").empty());
                   }},
                  {Answer::No, [](const Played& run) {
                       EXPECT_EQ(run.bytes("mine.txt"), USERS);
                       EXPECT_FALSE(run.bytes("other.exp").empty());
                   }},
                  {Answer::Cancel, [](const Played& run) {
                       EXPECT_EQ(run.bytes("mine.txt"), USERS);
                       EXPECT_FALSE(run.exists("other.exp"));
                   }}}});
    // Export of the manual pass onto a file that is not a scan export.
    r.push_back({Question::ChosenFileHoldsSomething, "Export onto a file that is not a scan export",
                 {{"mine.txt", USERS}}, START + std::vector<std::string>{kvs::press(CB_MANUAL_FIT), kvs::press(CB_EXPORT), "file mine.txt"},
                 {{Answer::Yes, LEAVE}, {Answer::No, std::vector<std::string>{"file prof.dat"} + LEAVE}, {Answer::Cancel, LEAVE}},
                 {{Answer::Yes, [](const Played& run) {
                       EXPECT_EQ(run.bytes("mine.txt").rfind(USERS, 0), 0u);
                       EXPECT_NE(run.bytes("mine.txt").find("PROFILE FOR REFLECTION"), std::string::npos);
                   }},
                  {Answer::No, [](const Played& run) {
                       EXPECT_EQ(run.bytes("mine.txt"), USERS);
                       EXPECT_NE(run.bytes("prof.dat").find("PROFILE FOR REFLECTION"), std::string::npos);
                   }},
                  {Answer::Cancel, [](const Played& run) {
                       EXPECT_EQ(run.bytes("mine.txt"), USERS);
                       EXPECT_FALSE(run.exists("prof.dat"));
                   }}}});
    // Create Cif onto a CIF of the user's, named by the program.
    r.push_back({Question::NamedFileHoldsSomething, "Create Cif onto a file that holds something",
                 {{"mainroad_kelvor.cif", USERS}}, START + std::vector<std::string>{kvs::press(CB_CREATE_CIF)},
                 {{Answer::Yes, END}, {Answer::No, END}},
                 {{Answer::Yes, [](const Played& run) { EXPECT_NE(run.bytes("mainroad_kelvor.cif"), USERS); }},
                  {Answer::No, [](const Played& run) { EXPECT_EQ(run.bytes("mainroad_kelvor.cif"), USERS); }}}});
    // Open data file: the log beside the new data file holds something that is not a log.
    r.push_back({Question::NamedFileHoldsSomething, "the log beside a data file opened holds something",
                 {{"second_Kelvor.log", USERS}},
                 START + std::vector<std::string>{kvs::press(CB_OPEN_DATA_FILE), "file second.rfl 1"},
                 {{Answer::Yes, std::vector<std::string>{kvs::press(CB_FORMAT_OK), "file mainroad.par"} + END},
                  {Answer::No, std::vector<std::string>{kvs::press(CB_FORMAT_OK), "file mainroad.par"} + END}},
                 {{Answer::Yes, [](const Played& run) {
                       EXPECT_EQ(run.bytes("second_Kelvor.log").rfind(USERS, 0), 0u);
                       EXPECT_GT(run.bytes("second_Kelvor.log").size(), USERS.size());
                   }},
                  {Answer::No, [](const Played& run) { EXPECT_EQ(run.bytes("second_Kelvor.log"), USERS); }}}});
    // Output format other than the layout of the file open (it holds reflections 1 to 5).
    r.push_back({Question::OutputLayoutOfOpenFile, "Output format against the file open", {},
                 START + OPEN + FIVE + std::vector<std::string>{kvs::press(CB_OUTPUT_FORMAT), kvs::toggle(GROUP_PARAMETERS, FORMAT_TOGGLE_FIRST + 3, 1), kvs::press(CB_INTFORMAT_SAVE)},
                 {{Answer::Yes, std::vector<std::string>{"file new.int 1"} + END}, {Answer::No, END}},
                 {{Answer::Yes, [](const Played& run) {
                       EXPECT_TRUE(run.exists("new.int"));
                       EXPECT_EQ(run.seqs("out.int"), range(1, 5));
                   }},
                  {Answer::No, [](const Played& run) {
                       EXPECT_FALSE(run.exists("new.int"));
                       EXPECT_EQ(run.count_shown("Open Output Data File"), 1) << "a file was asked for";
                   }}}});
    // Open data file while the output file holds reflections 1 to 5.
    r.push_back({Question::OutputFileForNewDataSet, "Open data file with an output file that holds records", {},
                 START + OPEN + FIVE +
                     std::vector<std::string>{kvs::press(CB_OPEN_DATA_FILE), "file third.rfl 1", kvs::press(CB_FORMAT_OK), "file mainroad.par"},
                 {{Answer::Yes, std::vector<std::string>{kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 1", kvs::press(CB_STOP)} + LEAVE},
                  {Answer::No, std::vector<std::string>{kvs::press(CB_AUTO_FIT), "answer 1"} + END}},
                 {{Answer::Yes, [](const Played& run) {
                       EXPECT_EQ(run.seqs("out.int"), range(1, 5) + range(1, 2));
                       EXPECT_EQ(run.count_asks("No output datafile is open"), 0);
                   }},
                  {Answer::No, [](const Played& run) {
                       EXPECT_EQ(run.seqs("out.int"), range(1, 5));
                       EXPECT_EQ(run.count_asks("No output datafile is open"), 1);
                   }}}});
    // Start on reflection 5, written by the pass before. After Cancel a Start asks again about 5.
    r.push_back({Question::WriteAgainAtStart, "Start on a reflection already in the file", {},
                 START + OPEN + FIVE + std::vector<std::string>{kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START)},
                 {{Answer::Yes, std::vector<std::string>{"ticks 1", kvs::press(CB_STOP)} + LEAVE},
                  {Answer::No, std::vector<std::string>{"ticks 1", kvs::press(CB_STOP)} + LEAVE},
                  {Answer::Cancel, std::vector<std::string>{kvs::press(CB_START), "answer 7", "ticks 1", kvs::press(CB_STOP)} + LEAVE}},
                 {{Answer::Yes, [](const Played& run) { EXPECT_EQ(run.seqs("out.int"), range(1, 5) + range(5, 6)); }},
                  {Answer::No, [](const Played& run) { EXPECT_EQ(run.seqs("out.int"), range(1, 6)); }},
                  {Answer::Cancel, [](const Played& run) {
                       EXPECT_EQ(run.seqs("out.int"), range(1, 6));
                       EXPECT_EQ(run.count_asks("Reflection 5 on display is already in"), 2);
                   }}}});
    // Reflections 1 to 3 written; 5 accepted in the manual pass, which ends on 4: the tick after
    // Start (which writes 4) meets 5. After Cancel the pass waits on 5: Start asks about it.
    r.push_back({Question::WriteAgainOnTick, "a tick on a reflection already in the file", {},
                 START + OPEN +
                     std::vector<std::string>{kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 2", kvs::press(CB_STOP), kvs::press(CB_EXIT),
                                              kvs::press(CB_MANUAL_FIT), kvs::press(CB_NEXT), kvs::press(CB_NEXT), kvs::press(CB_ACCEPT), kvs::press(CB_PREVIOUS),
                                              kvs::press(CB_PREVIOUS), kvs::press(CB_EXIT), kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 1"},
                 {{Answer::Yes, std::vector<std::string>{"ticks 1", kvs::press(CB_STOP)} + LEAVE},
                  {Answer::No, std::vector<std::string>{"ticks 1", kvs::press(CB_STOP)} + LEAVE},
                  {Answer::Cancel, std::vector<std::string>{kvs::press(CB_START), "answer 7", "ticks 1", kvs::press(CB_STOP)} + LEAVE}},
                 {{Answer::Yes, [](const Played& run) {
                       EXPECT_EQ(run.seqs("out.int"), (std::vector<int>{1, 2, 3, 5, 4, 5, 6}));
                   }},
                  {Answer::No, [](const Played& run) { EXPECT_EQ(run.seqs("out.int"), (std::vector<int>{1, 2, 3, 5, 4, 6})); }},
                  {Answer::Cancel, [](const Played& run) {
                       EXPECT_EQ(run.seqs("out.int"), (std::vector<int>{1, 2, 3, 5, 4, 6}));
                       EXPECT_EQ(run.count_asks("Reflection 5 on display is already in"), 1);
                   }}}});
    // Accept on reflection 4 after Previous. A second Accept tells which reflection is on display.
    r.push_back({Question::WriteAgainOnAccept, "Accept on a reflection already in the file", {},
                 START + OPEN + FIVE + std::vector<std::string>{kvs::press(CB_MANUAL_FIT), kvs::press(CB_PREVIOUS), kvs::press(CB_ACCEPT)},
                 {{Answer::Yes, std::vector<std::string>{kvs::press(CB_ACCEPT), "answer 6"} + LEAVE},
                  {Answer::No, std::vector<std::string>{kvs::press(CB_ACCEPT), "answer 6"} + LEAVE},
                  {Answer::Cancel, std::vector<std::string>{kvs::press(CB_ACCEPT), "answer 6"} + LEAVE}},
                 {{Answer::Yes, [](const Played& run) {
                       EXPECT_EQ(run.seqs("out.int"), range(1, 5) + range(4, 5));
                       EXPECT_EQ(run.count_asks("Reflection 5 is already in"), 1);
                   }},
                  {Answer::No, [](const Played& run) {
                       EXPECT_EQ(run.seqs("out.int"), range(1, 5) + range(5, 5));
                       EXPECT_EQ(run.count_asks("Reflection 5 is already in"), 1);
                   }},
                  {Answer::Cancel, [](const Played& run) {
                       EXPECT_EQ(run.seqs("out.int"), range(1, 5) + range(4, 4));
                       EXPECT_EQ(run.count_asks("Reflection 4 is already in"), 2);
                   }}}});
    r.push_back({Question::ExportAgain, "Export of a profile already in the file", {},
                 START + std::vector<std::string>{kvs::press(CB_MANUAL_FIT), kvs::press(CB_EXPORT), "file prof.dat", kvs::press(CB_EXPORT), "file prof.dat"},
                 {{Answer::Yes, LEAVE}, {Answer::No, LEAVE}, {Answer::Cancel, LEAVE}},
                 {{Answer::Yes, [](const Played& run) {
                       const std::string t = run.bytes("prof.dat");
                       EXPECT_NE(t.find("PROFILE FOR", t.find("PROFILE FOR") + 1), std::string::npos);
                   }},
                  {Answer::No, [](const Played& run) {
                       const std::string t = run.bytes("prof.dat");
                       EXPECT_EQ(t.find("PROFILE FOR", t.find("PROFILE FOR") + 1), std::string::npos);
                   }},
                  {Answer::Cancel, [](const Played& run) {
                       const std::string t = run.bytes("prof.dat");
                       EXPECT_EQ(t.find("PROFILE FOR", t.find("PROFILE FOR") + 1), std::string::npos);
                   }}}});
    // Reflections 1 to 6 written, then a search back to 2. Staying keeps 6 on display, where
    // Start goes on without a question; going on from 2 makes Start ask about 2.
    r.push_back({Question::GoOnFromFound, "a search back before the last reflection written", {},
                 START + OPEN +
                     std::vector<std::string>{kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 5", kvs::press(CB_STOP), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "2"),
                                              kvs::press(CB_SEARCH_SEQ)},
                 {{Answer::Yes, std::vector<std::string>{kvs::press(CB_START), "answer 7", kvs::press(CB_STOP)} + LEAVE},
                  {Answer::No, std::vector<std::string>{kvs::press(CB_START), "ticks 1", kvs::press(CB_STOP)} + LEAVE},
                  {Answer::Cancel, std::vector<std::string>{kvs::press(CB_START), "ticks 1", kvs::press(CB_STOP)} + LEAVE}},
                 {{Answer::Yes, [](const Played& run) {
                       EXPECT_EQ(run.seqs("out.int"), range(1, 6));
                       EXPECT_EQ(run.count_asks("Reflection 2 on display is already in"), 1);
                   }},
                  {Answer::No, [](const Played& run) { EXPECT_EQ(run.seqs("out.int"), range(1, 7)); }},
                  {Answer::Cancel, [](const Played& run) { EXPECT_EQ(run.seqs("out.int"), range(1, 7)); }}}});
    // Preprocessing leaves reflection 20 on display; the file holds none of the data set.
    r.push_back({Question::StartOnEmptyFile, "Start on the last reflection into an empty file", {},
                 START + OPEN + PREPROCESS + std::vector<std::string>{kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START)},
                 {{Answer::Yes, std::vector<std::string>{"run"} + END},
                  {Answer::No, std::vector<std::string>{"ticks 1", kvs::press(CB_STOP)} + LEAVE},
                  {Answer::Cancel, std::vector<std::string>{kvs::press(CB_START), "answer 7", "ticks 1", kvs::press(CB_STOP)} + LEAVE}},
                 {{Answer::Yes, [](const Played& run) { EXPECT_EQ(run.seqs("out.int"), range(20, 20)); }},
                  {Answer::No, [](const Played& run) { EXPECT_EQ(run.seqs("out.int"), range(1, 2)); }},
                  {Answer::Cancel, [](const Played& run) {
                       EXPECT_EQ(run.seqs("out.int"), range(1, 2));
                       EXPECT_EQ(run.count_asks("Reflection 20 on display is not the first"), 2);
                   }}}});
    // An output file of another data set's 10 lines overwritten, reflection 3 found: Cancel
    // leaves the old file whole and the pass waiting.
    std::string other;
    for (int k = 1; k <= 10; ++k) other += "another data set's line " + std::to_string(k) + "\r\n";
    r.push_back({Question::StartOnEmptyFile, "Start on reflection 3 into a file being overwritten",
                 {{"mine.int", other}},
                 START + std::vector<std::string>{kvs::press(CB_OPEN_OUTPUT_FILE), "file mine.int 1", "answer 6", kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE),
                                                  kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "3"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_START)},
                 {{Answer::Yes, std::vector<std::string>{"ticks 1", kvs::press(CB_STOP)} + LEAVE},
                  {Answer::No, std::vector<std::string>{"ticks 1", kvs::press(CB_STOP)} + LEAVE},
                  {Answer::Cancel, LEAVE}},
                 {{Answer::Yes, [](const Played& run) { EXPECT_EQ(run.seqs("mine.int"), range(3, 4)); }},
                  {Answer::No, [](const Played& run) { EXPECT_EQ(run.seqs("mine.int"), range(1, 2)); }},
                  {Answer::Cancel, [other](const Played& run) { EXPECT_EQ(run.bytes("mine.int"), other); }}}});
    // Reflections 1 to 5 written, then preprocessing leaves 20 on display.
    r.push_back({Question::StartAfterGap, "Start past reflections the file does not hold", {},
                 START + OPEN + FIVE + PREPROCESS + std::vector<std::string>{kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START)},
                 {{Answer::Yes, std::vector<std::string>{"run"} + END},
                  {Answer::No, std::vector<std::string>{"ticks 1", kvs::press(CB_STOP)} + LEAVE},
                  {Answer::Cancel, std::vector<std::string>{kvs::press(CB_START), "answer 7", "ticks 1", kvs::press(CB_STOP)} + LEAVE}},
                 {{Answer::Yes, [](const Played& run) { EXPECT_EQ(run.seqs("out.int"), range(1, 5) + range(20, 20)); }},
                  {Answer::No, [](const Played& run) { EXPECT_EQ(run.seqs("out.int"), range(1, 7)); }},
                  {Answer::Cancel, [](const Played& run) {
                       EXPECT_EQ(run.seqs("out.int"), range(1, 7));
                       EXPECT_EQ(run.count_asks("(Yes) or from the one after reflection 5"), 2);
                   }}}});
    return r;
}

// The answers a user can give a question: each button, Enter, Escape and the close box, as
// script lines, with the answer each stands for.
std::vector<std::pair<std::string, Answer>> ways_to_answer(Question q) {
    const QuestionRow& row = QUESTION(q);
    std::vector<std::pair<std::string, Answer>> ways;
    if (row.buttons == MB_BUTTONS_YES_NO) {
        ways = {{"answer " + std::to_string(ANSWER_EXIT_YES), Answer::Yes},
                {"answer " + std::to_string(ANSWER_EXIT_NO), Answer::No}};
    } else {
        ways = {{"answer " + std::to_string(ANSWER_YES), Answer::Yes},
                {"answer " + std::to_string(ANSWER_NO), Answer::No},
                {"answer " + std::to_string(ANSWER_CANCEL), Answer::Cancel}};
    }
    ways.push_back({"answer enter", row.enter});
    ways.push_back({"answer escape", ESCAPE_ANSWER(q)});
    ways.push_back({"answer close", ESCAPE_ANSWER(q)});
    return ways;
}

int status_of(const std::string& cmd) {
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

class Questions : public ::testing::Test {
protected:
    void SetUp() override { base = kvtest::test_dir(); }
    fs::path base;

    Played play(const Road& road, const std::string& answer_line, Answer answer, int n) {
        Played run;
        run.dir = base / ("run" + std::to_string(n));
        fs::create_directories(run.dir / "module");
        kvtest::copy_data_set("mainroad", run.dir);
        fs::copy_file(run.dir / "mainroad.rfl", run.dir / "second.rfl");
        fs::copy_file(run.dir / "mainroad.rfl", run.dir / "third.rfl");
        for (const auto& [name, bytes] : road.files) kvtest::write_bytes(run.dir / name, bytes);
        std::vector<std::string> lines = road.to_question;
        lines.push_back(answer_line);
        const auto after = road.after.find(answer);
        if (after != road.after.end()) lines.insert(lines.end(), after->second.begin(), after->second.end());
        kvtest::write_bytes(run.dir / "go.txt", kvtest::join(lines, "\n") + "\n");
        run.status = status_of("cd '" + run.dir.string() + "' && timeout 600 '" + SCRIPT_EXE.string() +
                               "' --script go.txt --transcript shown.txt --module-dir module >/dev/null 2>stderr.txt");
        std::istringstream in(kvtest::read_bytes(run.dir / "shown.txt"));
        for (std::string l; std::getline(in, l);) run.shown.push_back(l);
        run.stderr_text = kvtest::read_bytes(run.dir / "stderr.txt");
        return run;
    }
};

// Whether an "ask" line holds the part every text of a row holds.
bool of_row(const std::string& ask, const QuestionRow& row) { return ask.find(row.marker) != std::string::npos; }
bool in_table(const std::string& ask) {
    for (const QuestionRow& row : QUESTION_TABLE())
        if (of_row(ask, row)) return true;
    return false;
}

TEST_F(Questions, EveryAnswerDoesWhatTheQuestionSays) {
    const std::vector<Road> all = roads();
    // Every question of the table has a road, and every road an expectation for every answer.
    for (const QuestionRow& row : QUESTION_TABLE()) {
        bool met = false;
        for (const Road& road : all) met = met || road.question == row.question;
        EXPECT_TRUE(met) << "no road raises the question asked at " << row.asked_at;
    }
    int n = 0;
    for (const Road& road : all) {
        SCOPED_TRACE(road.name);
        for (const auto& [line, answer] : ways_to_answer(road.question)) {
            SCOPED_TRACE(line);
            ASSERT_EQ(road.check.count(answer), 1u) << "no expectation for this answer";
            const Played run = play(road, line, answer, ++n);
            EXPECT_EQ(run.status, 0) << run.what();
            // The question came, from its row, and was answered as the line says.
            const std::vector<std::string> asks = run.asks();
            bool asked = false;
            for (const std::string& a : asks) {
                ASSERT_TRUE(in_table(a)) << "a question outside the table: " << a;
                if (!of_row(a, QUESTION(road.question)) || asked) continue;
                asked = true;
                const int code = std::stoi(a.substr(a.rfind(" -> ") + 4));
                EXPECT_EQ(ANSWER_OF(road.question, code), answer) << a;
            }
            EXPECT_TRUE(asked) << run.what();
            road.check.at(answer)(run);
        }
    }
}

// A question without Cancel takes Escape and its close box as its default; its text says which
// answer that is (the exit question keeps the program's own text, whose No is the only way to
// stay). A question with Cancel has No as the default wherever Yes writes or replaces.
TEST_F(Questions, TheTableSaysWhatEscapeDoes) {
    for (const QuestionRow& row : QUESTION_TABLE()) {
        SCOPED_TRACE(row.asked_at);
        EXPECT_TRUE(row.buttons == MB_BUTTONS_YES_NO || row.buttons == MB_BUTTONS_YES_NO_CANCEL);
        if (row.buttons == MB_BUTTONS_YES_NO_CANCEL) {
            EXPECT_EQ(ESCAPE_ANSWER(row.question), Answer::Cancel);
            EXPECT_STRNE(row.cancel, "");
        } else {
            EXPECT_EQ(ESCAPE_ANSWER(row.question), row.enter);
            EXPECT_STREQ(row.cancel, "");
            if (row.question != Question::ExitProgram)
                EXPECT_NE(std::string(row.text).find("(No, also Enter and Escape)"), std::string::npos) << row.text;
        }
        EXPECT_NE(std::string(row.text).find(row.marker), std::string::npos) << "the marker is not in the text";
        // The widget library's buttons of the row's box: Enter and Escape (the close box) give
        // the answers the table says, and every button one answer of its own.
        const wl::BoxButtons box = wl::box_buttons(QUESTION_BUTTON_CODE(row.question));
        EXPECT_EQ(ANSWER_OF(row.question, box.enter_answer()), row.enter);
        EXPECT_EQ(ANSWER_OF(row.question, box.escape_answer()), ESCAPE_ANSWER(row.question));
        EXPECT_EQ(ANSWER_OF(row.question, box.close_answer()), ESCAPE_ANSWER(row.question));
        std::set<Answer> answers;
        for (const wl::BoxButton& b : box.buttons) answers.insert(ANSWER_OF(row.question, b.code));
        EXPECT_EQ(answers.size(), box.buttons.size());
    }
}

// The calls of gmDisplayMessageBox in the program's sources, each with its last argument: only
// the table's routine asks (buttons other than the one-button notice).
TEST_F(Questions, OnlyTheTableAsks) {
    int calls = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SRC / "code")) {
        if (!entry.is_regular_file() || (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")) continue;
        const std::string rel = fs::relative(entry.path(), SRC / "code").string();
        if (rel.rfind("platform/", 0) == 0 || rel.rfind("gui_toolkit/", 0) == 0) continue;  // the library itself
        const std::string text = kvtest::read_bytes(entry.path());
        for (std::size_t at = text.find("gmDisplayMessageBox("); at != std::string::npos;
             at = text.find("gmDisplayMessageBox(", at + 1)) {
            if (at > 0 && (std::isalnum((unsigned char)text[at - 1]) || text[at - 1] == '_')) continue;
            // The call's arguments, to its closing parenthesis.
            int depth = 0;
            std::size_t end = at + std::string("gmDisplayMessageBox").size();
            std::size_t last_comma = std::string::npos;
            for (; end < text.size(); ++end) {
                if (text[end] == '(') ++depth;
                if (text[end] == ')' && --depth == 0) break;
                if (text[end] == ',' && depth == 1) last_comma = end;
            }
            std::string buttons = text.substr(last_comma + 1, end - last_comma - 1);
            buttons.erase(0, buttons.find_first_not_of(" \n"));
            buttons.erase(buttons.find_last_not_of(" \n") + 1);
            if (buttons.rfind("int ", 0) == 0) continue;  // the declaration
            ++calls;
            if (rel == "services/questions.cpp") continue;
            EXPECT_TRUE(buttons == "0" || buttons == "MB_BUTTONS_ONE")
                << rel << ": a message box with buttons " << buttons << " asks outside the table of questions";
        }
    }
    EXPECT_GT(calls, 10);
}

}  // namespace
