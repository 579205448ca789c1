// Every road on which a reflection reaches a file, walked from the program's own table of roads:
// for each road and each move that can bring a reflection on display before it, a session of
// passes on the generated data set. A reflection already written to the file in this session is
// written again only when the user says so (here always Enter: no), so the file holds each
// reflection once, and every fit summary in the log says it wrote exactly what the file holds,
// its outcome classes adding up to that number.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "include/passes.h"
#include "../profile_fit/manual_loaded_set.h"
#include "passes/fit_pass.h"
#include "../script_lines.h"

namespace {

constexpr int MANUAL = 321;
constexpr int AUTO = 322;
constexpr int PREPROCESS = 331;
constexpr int NONE = 0;  // the writing action on the reflection already on display

struct Session {
    std::vector<std::pair<int, std::vector<std::string>>> passes;  // menu callback, user actions
    std::vector<int> in_file;  // sequence numbers the integrated data file holds, in order
    int profiles;              // blocks in the export file (-1: no export)
    int asked;                 // "already in" questions
};

const std::string P = "PROFILE";  // placeholder for the export file's path

// The sessions, by (callback number that writes, move before it). Reflection 9 is 2 2 0.
const std::map<std::pair<int, int>, Session>& sessions() {
    static const std::map<std::pair<int, int>, Session> s = {
        // Start on a fresh display, then a second pass started on the reflection written last.
        {{118, NONE},
         {{{AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 1", kvs::press(CB_STOP), kvs::press(CB_EXIT)}},
           {AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "answer enter", "ticks 1", kvs::press(CB_STOP), kvs::press(CB_EXIT)}}},
          {1, 2, 3}, -1, 1}},
        // Stop and Start: the pass goes on where it stopped, nothing written twice.
        {{118, 119},
         {{{AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 2", kvs::press(CB_STOP), kvs::press(CB_START), "ticks 1", kvs::press(CB_STOP), kvs::press(CB_EXIT)}}},
          {1, 2, 3, 4}, -1, 0}},
        // A search back to reflection 2 while stopped, then Start: 2 and 3 are asked about.
        {{118, 108},
         {{{AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 4", kvs::press(CB_STOP), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "2"), kvs::press(CB_SEARCH_SEQ), "answer 6", kvs::press(CB_START),
                   "answer enter", "ticks 1", "answer enter", kvs::press(CB_STOP), kvs::press(CB_EXIT)}}},
          {1, 2, 3, 4, 5}, -1, 2}},
        {{118, 106},
         {{{AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 9", kvs::press(CB_STOP), kvs::set(GROUP_MAIN, MAIN_HKL, "2 2 0"), kvs::press(CB_SEARCH_HKL), "answer 6",
                   kvs::press(CB_START), "answer enter", "ticks 1", "answer enter", "ticks 1", kvs::press(CB_STOP), kvs::press(CB_EXIT)}}},
          {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, -1, 2}},
        // A preprocessing pass leaves the last reflection on display: Start asks before it leaves
        // the reflections after the last one written out of the file (Enter: it goes on from there).
        {{118, 331},
         {{{AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 4", kvs::press(CB_STOP), kvs::press(CB_EXIT)}},
           {PREPROCESS, {kvs::press(CB_PREPROCESS_GO), "run"}},
           {AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "answer enter", "run"}}},
          {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, -1, 0}},
        // The ticks of a pass started after Previous in the manual pass ask about every
        // reflection already in the file.
        {{990, NONE},
         {{{AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 4", kvs::press(CB_STOP), kvs::press(CB_EXIT)}},
           {MANUAL, {kvs::press(CB_PREVIOUS), kvs::press(CB_PREVIOUS), kvs::press(CB_EXIT)}},
           {AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "answer enter", "ticks 1", "answer enter", "ticks 1", "answer enter",
                   "ticks 1", kvs::press(CB_STOP), kvs::press(CB_EXIT)}}},
          {1, 2, 3, 4, 5, 6}, -1, 3}},
        {{111, NONE}, {{{MANUAL, {kvs::press(CB_ACCEPT), kvs::press(CB_ACCEPT), kvs::press(CB_EXIT)}}}, {1, 2}, -1, 0}},
        {{111, 102}, {{{MANUAL, {kvs::press(CB_ACCEPT), kvs::press(CB_PREVIOUS), kvs::press(CB_ACCEPT), "answer enter", kvs::press(CB_EXIT)}}}, {1}, -1, 1}},
        {{111, 103}, {{{MANUAL, {kvs::press(CB_ACCEPT), kvs::press(CB_NEXT), kvs::press(CB_ACCEPT), kvs::press(CB_EXIT)}}}, {1, 3}, -1, 0}},
        {{111, 104},
         {{{MANUAL, {kvs::press(CB_ACCEPT), kvs::press(CB_PREVIOUS), kvs::press(CB_REFIT), kvs::press(CB_ACCEPT), "answer enter", kvs::press(CB_EXIT)}}}, {1}, -1, 1}},
        {{111, 106},
         {{{MANUAL, {kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "9"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_ACCEPT), kvs::set(GROUP_MAIN, MAIN_HKL, "2 2 0"), kvs::press(CB_SEARCH_HKL), kvs::press(CB_ACCEPT), "answer enter",
                     kvs::press(CB_EXIT)}}},
          {9}, -1, 1}},
        {{111, 108},
         {{{MANUAL, {kvs::press(CB_ACCEPT), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "1"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_ACCEPT), "answer enter", kvs::press(CB_EXIT)}}}, {1}, -1, 1}},
        {{111, 112}, {{{MANUAL, {kvs::press(CB_ACCEPT), kvs::press(CB_REJECT), kvs::press(CB_ACCEPT), kvs::press(CB_EXIT)}}}, {1, 3}, -1, 0}},
        // An accepted reflection exported, then the other roads back to its profile.
        {{120, NONE},
         {{{MANUAL, {kvs::press(CB_EXPORT), "file " + P, kvs::press(CB_EXPORT), "file " + P, "answer enter", kvs::press(CB_EXIT)}}}, {}, 1, 1}},
        {{120, 102},
         {{{MANUAL, {kvs::press(CB_EXPORT), "file " + P, kvs::press(CB_NEXT), kvs::press(CB_PREVIOUS), kvs::press(CB_EXPORT), "file " + P, "answer enter",
                     kvs::press(CB_EXIT)}}},
          {}, 1, 1}},
        {{120, 103}, {{{MANUAL, {kvs::press(CB_EXPORT), "file " + P, kvs::press(CB_NEXT), kvs::press(CB_EXPORT), "file " + P, kvs::press(CB_EXIT)}}}, {}, 2, 0}},
        {{120, 104},
         {{{MANUAL, {kvs::press(CB_EXPORT), "file " + P, kvs::press(CB_REFIT), kvs::press(CB_EXPORT), "file " + P, "answer enter", kvs::press(CB_EXIT)}}},
          {}, 1, 1}},
        {{120, 106},
         {{{MANUAL, {kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "9"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_EXPORT), "file " + P, kvs::set(GROUP_MAIN, MAIN_HKL, "2 2 0"), kvs::press(CB_SEARCH_HKL), kvs::press(CB_EXPORT),
                     "file " + P, "answer enter", kvs::press(CB_EXIT)}}},
          {}, 1, 1}},
        {{120, 108},
         {{{MANUAL, {kvs::press(CB_EXPORT), "file " + P, kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "1"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_EXPORT), "file " + P, "answer enter",
                     kvs::press(CB_EXIT)}}},
          {}, 1, 1}},
        {{120, 112}, {{{MANUAL, {kvs::press(CB_EXPORT), "file " + P, kvs::press(CB_REJECT), kvs::press(CB_EXPORT), "file " + P, kvs::press(CB_EXIT)}}}, {}, 2, 0}},
    };
    return s;
}

class ReflectionRoads : public kvtest::LoadedSet {
protected:
    // Runs the passes; returns how many "already in" questions were asked.
    int run(const std::vector<std::pair<int, std::vector<std::string>>>& passes) {
        int asked = 0;
        for (const auto& [menu, actions] : passes) {
            std::vector<std::string> lines = actions;
            for (std::string& l : lines)
                if (l == "file " + P) l = "file " + path("profile.dat");
            script(lines);
            if (menu == AUTO) START_AUTO_FIT();
            if (menu == MANUAL) START_MANUAL_FIT();
            if (menu == PREPROCESS) START_PREPROCESS();
            for (const std::string& l : transcript())
                if (l.rfind("ask ", 0) == 0 && l.find(" is already in ") != std::string::npos) ++asked;
        }
        return asked;
    }
    // The integrated data file's sequence numbers (closes the file; it is opened again for
    // appending, as "Open output file" with Append would).
    std::vector<int> sequence_numbers() {
        std::vector<int> seqs;
        for (const std::string& line : lines_of(dir / "out.int")) seqs.push_back(std::stoi(line.substr(61, 6)) / 10);
        return seqs;
    }
    // The automatic pass from reflection 1 to the end of the data, when the file holds `in_file`:
    // going back before the last one written is agreed to, and Enter answers every question
    // about a reflection already in the file.
    static std::vector<std::string> complete_the_file(const std::vector<int>& in_file) {
        std::vector<std::string> l = {kvs::press(CB_PKVALS_SAVE), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "1"), kvs::press(CB_SEARCH_SEQ)};
        if (!in_file.empty() && in_file.back() != 1) l.push_back("answer 6");
        l.push_back(kvs::press(CB_START));
        const auto written = [&](int k) { return std::find(in_file.begin(), in_file.end(), k) != in_file.end(); };
        if (written(1)) l.push_back("answer enter");
        for (int k = 2; k <= kvtest::MAINROAD_REFLECTIONS; ++k) {
            l.push_back("ticks 1");
            if (written(k)) l.push_back("answer enter");
        }
        l.push_back("ticks 1");  // the end of the data
        return l;
    }
};

TEST_F(ReflectionRoads, EveryRoadWritesEachReflectionOnceAndTheLogCountsWhatTheFileHolds) {
    std::set<std::pair<int, int>> walked;
    for (const fitpass::ReflectionRoad& road : fitpass::REFLECTION_WRITE_ROADS()) {
        std::vector<int> moves = road.after;
        moves.insert(moves.begin(), NONE);
        for (int move : moves) {
            SCOPED_TRACE(std::string(road.what) + ", after " + std::to_string(move));
            const auto it = sessions().find({road.writes, move});
            ASSERT_NE(it, sessions().end()) << "no session walks this road";
            walked.insert(it->first);
            const Session& session = it->second;
            reset_shared_records();
            reset_toolkit();
            rt::units_close_all();
            PROGID.PROG_TITLE = kvtest::TITLE;
            build_ui();
            for (const char* f : {"out.int", "profile.dat", "run.log"}) std::filesystem::remove(dir / f);
            load();
            open_output();
            // A file written from its start, as the output-file choice makes it.
            FORGET_WRITTEN_REFLECTIONS(rt::unit_file_path(2));
            FORGET_WRITTEN_REFLECTIONS(path("profile.dat"));

            EXPECT_EQ(run(session.passes), session.asked);
            const std::vector<int> seqs = sequence_numbers();
            EXPECT_EQ(seqs, session.in_file);
            EXPECT_EQ(std::set<int>(seqs.begin(), seqs.end()).size(), seqs.size());
            if (session.profiles >= 0) {
                int blocks = 0;
                for (const std::string& l : lines_of(dir / "profile.dat"))
                    if (l.rfind(" PROFILE FOR REFLECTION HKL =", 0) == 0) ++blocks;
                EXPECT_EQ(blocks, session.profiles);
            }
            if (session.profiles >= 0) continue;
            // Then an automatic pass from the first reflection to the end, Enter to every
            // question: the file of N scans holds N entries, each once.
            EXPECT_EQ(run({{AUTO, complete_the_file(session.in_file)}}), int(session.in_file.size()));
            std::vector<int> all = sequence_numbers();
            std::sort(all.begin(), all.end());
            std::vector<int> every(kvtest::MAINROAD_REFLECTIONS);
            for (int k = 0; k < kvtest::MAINROAD_REFLECTIONS; ++k) every[std::size_t(k)] = k + 1;
            EXPECT_EQ(all, every);
            // Each summary says it wrote what its pass put in the file, and its outcome classes
            // count exactly those entries; together they account for the whole file.
            long said = 0;
            for (const kvtest::LoggedSummary& s : kvtest::logged_summaries(log())) {
                EXPECT_TRUE(!s.preprocessing || s.written == 0);
                if (s.preprocessing) continue;  // its classes count the fits it stored
                said += s.written;
                EXPECT_EQ(s.classes, s.written);
            }
            EXPECT_EQ(said, long(kvtest::MAINROAD_REFLECTIONS));
        }
    }
    // A session kept for a road the program no longer has is a sign the table changed.
    EXPECT_EQ(walked.size(), sessions().size());
}

// What a question says about the file is what this session wrote to it, gaps and all: going
// back names the reflections the file holds from the found one on, going forward names those
// between the last one written and the found one that the file does not hold.
TEST_F(ReflectionRoads, QuestionsNameWhatTheFileHolds) {
    load();
    open_output();
    const std::string ask = "ask " + kvtest::TITLE + " | Reflection ";
    // A file begun at reflection 9: going back to 1 writes 9 to 20 again, and only those.
    script({kvs::press(CB_PKVALS_SAVE), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "9"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_START), "answer 6", "run"});
    START_AUTO_FIT();
    script({kvs::press(CB_PKVALS_SAVE), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "1"), kvs::press(CB_SEARCH_SEQ), "answer enter", kvs::press(CB_EXIT)});
    START_AUTO_FIT();
    EXPECT_EQ(count(ask + "1 comes before reflection 20, the last one written to out.int: going on from it writes "
                          "the reflections from 9 to 20 a second time. Go on from reflection 1 (Yes) or stay on "
                          "reflection 20 (No)? -> 7"),
              1);
    // Reflections 1 to 3 and 6 written as well, 6 last: 4 and 5 are missing before 6, 7 and 8
    // after it.
    script({kvs::press(CB_PKVALS_SAVE), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "1"), kvs::press(CB_SEARCH_SEQ), "answer 6", kvs::press(CB_START), "ticks 2", kvs::press(CB_STOP), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "6"),
            kvs::press(CB_SEARCH_SEQ), "answer 6", kvs::press(CB_START), kvs::press(CB_STOP), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "2"), kvs::press(CB_SEARCH_SEQ), "answer enter",
            kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "10"), kvs::press(CB_SEARCH_SEQ), "answer enter", kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "7"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_EXIT)});
    START_AUTO_FIT();
    EXPECT_EQ(count(ask + "6 comes after reflection 3, the last one written to out.int: going on from it leaves "
                          "the reflections 4 and 5 out of the file. Go on from reflection 6 (Yes) or stay on "
                          "reflection 3 (No)? -> 6"),
              1);
    EXPECT_EQ(count(ask + "2 comes before reflection 6, the last one written to out.int: going on from it writes "
                          "the reflections 2, 3, 6 and 9 to 20 a second time. Go on from reflection 2 (Yes) or "
                          "stay on reflection 6 (No)? -> 7"),
              1);
    EXPECT_EQ(count(ask + "10 comes after reflection 6, the last one written to out.int: going on from it leaves "
                          "the reflections 7 and 8 out of the file. Go on from reflection 10 (Yes) or stay on "
                          "reflection 6 (No)? -> 7"),
              1);
    // The next one after the last written leaves nothing out: no question.
    EXPECT_EQ(count(ask + "7 comes after reflection 6"), 0);
    // Reflection 20 on display from the manual pass: of the reflections between 6 and it, the
    // Start names the two the file does not hold, and Enter goes on after 6.
    script({kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "20"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_EXIT)});
    START_MANUAL_FIT();
    script({kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "answer enter", "ticks 1", kvs::press(CB_STOP), kvs::press(CB_EXIT)});
    START_AUTO_FIT();
    EXPECT_EQ(count(ask + "20 comes after reflection 6, the last one written to out.int: going on from it leaves "
                          "the reflections 7 and 8 out of the file. Go on from reflection 20 (Yes) or from the "
                          "one after reflection 6 (No)? -> 7"),
              1);
    EXPECT_EQ(sequence_numbers(), (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 1, 2, 3, 6, 7, 8}));
}

// A file with many gaps: the question names its first runs and how far the rest reach.
TEST_F(ReflectionRoads, ManyGapsAreNamedByTheirFirstRuns) {
    load();
    open_output();
    std::vector<std::string> lines;
    for (int k = 0; k < 8; ++k) lines.insert(lines.end(), {kvs::press(CB_ACCEPT), kvs::press(CB_NEXT)});  // 1, 3, ..., 15
    lines.push_back(kvs::press(CB_EXIT));
    script(lines);
    START_MANUAL_FIT();
    script({kvs::press(CB_PKVALS_SAVE), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "1"), kvs::press(CB_SEARCH_SEQ), "answer enter", kvs::press(CB_EXIT)});
    START_AUTO_FIT();
    EXPECT_EQ(count("ask " + kvtest::TITLE + " | Reflection 1 comes before reflection 15, the last one written to "
                    "out.int: going on from it writes the reflections 1, 3, 5, 7, 9, 11 and 2 more runs up to 15 a "
                    "second time. Go on from reflection 1 (Yes) or stay on reflection 17 (No)? -> 7"),
              1);
    EXPECT_EQ(sequence_numbers(), (std::vector<int>{1, 3, 5, 7, 9, 11, 13, 15}));
}

// Every way a reflection past the first comes on display before "Start" while the output file
// holds none of the data set's reflections (and the ways back to a data set whose reflections
// the file holds in part), through the whole program: Start asks before it leaves reflections
// out, Enter goes on from where nothing is left out, Yes from the reflection on display.
class StartRoads : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
        dir = kvtest::test_dir();
        std::filesystem::create_directories(dir / "module");
        kvtest::copy_data_set("mainroad", dir);
        std::filesystem::copy_file(dir / "mainroad.rfl", dir / "other.rfl");  // a second data set
    }
    // Runs the program on the start, these groups of actions and the exit; its exit status.
    int run(const std::vector<std::vector<std::string>>& groups) const {
        std::vector<std::string> lines = {"file mainroad.rfl 1", kvs::press(CB_FORMAT_OK), "file mainroad.par"};
        for (const auto& g : groups) lines.insert(lines.end(), g.begin(), g.end());
        lines.insert(lines.end(), {kvs::press(CB_EXIT), "answer 2"});
        kvtest::write_bytes(dir / "go.txt", kvtest::join(lines, "\n"));
        const std::string cmd = "cd " + dir.string() + " && " + kvtest::kelvor_script_path().string() +
                                " --script " + (dir / "go.txt").string() + " --transcript " +
                                (dir / "shown.txt").string() + " --module-dir " + (dir / "module").string() +
                                " 2>" + (dir / "stderr.txt").string() + " >/dev/null";
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::vector<int> sequence_numbers(const std::string& name) const {
        std::vector<int> seqs;
        const std::string text = kvtest::read_bytes(dir / name);
        for (std::size_t at = 0; text.find("\r\n", at) != std::string::npos; at = text.find("\r\n", at) + 2)
            seqs.push_back(std::stoi(text.substr(at + 61, 6)) / 10);
        return seqs;
    }
    std::filesystem::path dir;
};

std::vector<int> from_to(int a, int b) {
    std::vector<int> v;
    for (int k = a; k <= b; ++k) v.push_back(k);
    return v;
}
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(StartRoads, StartPastTheFirstAsksBeforeLeavingReflectionsOut) {
    using Lines = std::vector<std::string>;
    const Lines open = {kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int 1"};
    const Lines open_other = {kvs::press(CB_OPEN_OUTPUT_FILE), "file a.int 1"};
    const Lines start = {kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START)};  // the automatic pass, Start
    const Lines some = {kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 4", kvs::press(CB_STOP), kvs::press(CB_EXIT)};  // 1 to 5
    const Lines preprocess = {kvs::press(CB_PREPROCESS), kvs::press(CB_PREPROCESS_GO), "run"};
    const std::string empty = " on display is not the first of the data set, and no reflection of it has been "
                              "written to out.int in this session: going on from it leaves ";
    struct Road {
        const char* what;
        int move;                  // the callback whose handling leaves the reflection on display
        std::vector<Lines> steps;  // up to and with the Start
        std::string asked;         // what the question says, from its reflection number on
        std::vector<int> enter;    // the file after Enter, and after Yes
        std::vector<int> yes;
        std::string also = "";     // another question on the way, whole
    };
    const Road roads[] = {
        {"preprocessing to the end of the data", CB_PREPROCESS, {preprocess, open, start},
         "20" + empty + "the reflections from 1 to 19 out of the file. Go on from reflection 20 (Yes) or from the "
                        "first reflection, 1 (No)?",
         from_to(1, 20), {20}},
        {"preprocessing stopped in the middle", CB_PREPROCESS,
         {{kvs::press(CB_PREPROCESS), kvs::press(CB_PREPROCESS_GO), "ticks 5", kvs::press(CB_STOP), kvs::press(CB_EXIT)}, open, start},
         "5" + empty + "the reflections from 1 to 4 out of the file.", from_to(1, 20), from_to(5, 20)},
        {"a search by sequence number in the pass", CB_SEARCH_SEQ,
         {open, {kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "9"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_START)}},
         "9" + empty + "the reflections from 1 to 8 out of the file.", from_to(1, 20), from_to(9, 20)},
        {"a search by h k l in the pass", CB_SEARCH_HKL,
         {open, {kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::set(GROUP_MAIN, MAIN_HKL, "0 0 2"), kvs::press(CB_SEARCH_HKL), kvs::press(CB_START)}},
         "3" + empty + "the reflections 1 and 2 out of the file.", from_to(1, 20), from_to(3, 20)},
        {"a search back to the first after one past it", CB_SEARCH_SEQ,
         {open, {kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "9"), kvs::press(CB_SEARCH_SEQ), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "1"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_START)}}, "",
         from_to(1, 20), from_to(1, 20)},
        {"the manual pass moved on", CB_MANUAL_FIT,
         {open, {kvs::press(CB_MANUAL_FIT), kvs::press(CB_NEXT), kvs::press(CB_NEXT), kvs::press(CB_EXIT)}, start},
         "3" + empty + "the reflections 1 and 2 out of the file.", from_to(1, 20), from_to(3, 20)},
        {"the manual pass searched", CB_MANUAL_FIT,
         {open, {kvs::press(CB_MANUAL_FIT), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "12"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_EXIT)}, start},
         "12" + empty + "the reflections from 1 to 11 out of the file.", from_to(1, 20), from_to(12, 20)},
        {"the manual pass exported a profile", CB_MANUAL_FIT,
         {open, {kvs::press(CB_MANUAL_FIT), kvs::press(CB_NEXT), kvs::press(CB_EXPORT), "file prof.dat", kvs::press(CB_EXIT)}, start},
         "2" + empty + "reflection 1 out of the file.", from_to(1, 20), from_to(2, 20)},
        {"the manual pass accepted into another file, then a new file", CB_OPEN_OUTPUT_FILE,
         {open_other, {kvs::press(CB_MANUAL_FIT), kvs::press(CB_ACCEPT), kvs::press(CB_ACCEPT), kvs::press(CB_EXIT)}, open, start},
         "3" + empty + "the reflections 1 and 2 out of the file.", from_to(1, 20), from_to(3, 20)},
        {"the automatic pass stopped, then a new file", CB_STOP, {open_other, some, open, start},
         "5" + empty + "the reflections from 1 to 4 out of the file.", from_to(1, 20), from_to(5, 20)},
        {"the file that holds the first reflections overwritten", CB_OPEN_OUTPUT_FILE,
         {open, some, {kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int 1", "answer 6"}, start},
         "5 on display is not the first of the data set, and out.int is overwritten: going on from it leaves the "
         "reflections from 1 to 4 out of the file.",
         from_to(1, 20), from_to(5, 20)},
        {"an overwrite that wrote nothing, then the file appended to", CB_OPEN_OUTPUT_FILE,
         {open, some, {kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int 1", "answer 6"}, {kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int 1", "answer enter"},
          start, {"answer enter"}},
         "", from_to(1, 20), from_to(1, 20),
         "Reflection 5 on display is already in out.int. Write it again (Yes) or go on with the next reflection "
         "(No)?"},
        {"another data set opened into an overwritten file", CB_OPEN_DATA_FILE,
         {open, some, {kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int 1", "answer 6"},
          {kvs::press(CB_OPEN_DATA_FILE), "file other.rfl 1", kvs::press(CB_FORMAT_OK), "file mainroad.par"},
          {kvs::press(CB_MANUAL_FIT), kvs::press(CB_NEXT), kvs::press(CB_NEXT), kvs::press(CB_NEXT), kvs::press(CB_EXIT)}, start},
         "4 on display is not the first of the data set, and out.int is overwritten: going on from it leaves the "
         "reflections from 1 to 3 out of the file.",
         from_to(1, 20), from_to(4, 20)},
        {"an Open data file given up", CB_OPEN_DATA_FILE, {preprocess, {kvs::press(CB_OPEN_DATA_FILE), "cancel"}, open, start},
         "20" + empty + "the reflections from 1 to 19 out of the file.", from_to(1, 20), {20}},
        // Readings of the whole data set leave the reflection on display where it was: the first
        // one asks nothing, the one a manual pass moved to is the one the question names.
        {"Calc Background on the first reflection", CB_CALC_BACKGROUND,
         {open, {kvs::press(CB_CALC_BACKGROUND), kvs::press(CB_BACKGROUND_QUIT)}, start}, "", from_to(1, 20), from_to(1, 20)},
        {"Write Std datafile on the first reflection", CB_WRITE_STD, {open, {kvs::press(CB_WRITE_STD), "file std.rfl"}, start}, "",
         from_to(1, 20), from_to(1, 20)},
        {"Calc Background after the manual pass moved on", CB_CALC_BACKGROUND,
         {open, {kvs::press(CB_MANUAL_FIT), kvs::press(CB_NEXT), kvs::press(CB_NEXT), kvs::press(CB_EXIT)},
          {kvs::press(CB_CALC_BACKGROUND), kvs::press(CB_BACKGROUND_QUIT)}, start},
         "3" + empty + "the reflections 1 and 2 out of the file.", from_to(1, 20), from_to(3, 20)},
        {"Write Std datafile after the manual pass moved on", CB_WRITE_STD,
         {open, {kvs::press(CB_MANUAL_FIT), kvs::press(CB_NEXT), kvs::press(CB_NEXT), kvs::press(CB_EXIT)},
          {kvs::press(CB_WRITE_STD), "file std.rfl"}, start},
         "3" + empty + "the reflections 1 and 2 out of the file.", from_to(1, 20), from_to(3, 20)},
        {"another data set opened into the same file", CB_OPEN_DATA_FILE,
         {open, some, {kvs::press(CB_OPEN_DATA_FILE), "file other.rfl 1", kvs::press(CB_FORMAT_OK), "file mainroad.par", "answer 2"},
          {kvs::press(CB_MANUAL_FIT), kvs::press(CB_NEXT), kvs::press(CB_NEXT), kvs::press(CB_NEXT), kvs::press(CB_EXIT)}, start},
         "4 on display is not the first of the data set, and no reflection of it has been written to out.int in "
         "this session: going on from it leaves the reflections from 1 to 3 out of the file.",
         from_to(1, 5) + from_to(1, 20), from_to(1, 5) + from_to(4, 20),
         "out.int holds reflections of the data set mainroad.rfl. Write the reflections of other.rfl to out.int as "
         "well (Yes), or close it and open another output file for them (No, also Enter and Escape)? -> 2"},
        {"a data set opened again after another", CB_OPEN_DATA_FILE,
         {open, some, {kvs::press(CB_OPEN_DATA_FILE), "file other.rfl 1", kvs::press(CB_FORMAT_OK), "file mainroad.par", "answer 2"},
          {kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 2", kvs::press(CB_STOP), kvs::press(CB_EXIT)},
          {kvs::press(CB_OPEN_DATA_FILE), "file mainroad.rfl 1", kvs::press(CB_FORMAT_OK), "file mainroad.par", "answer 2"},
          {kvs::press(CB_MANUAL_FIT), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "10"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_EXIT)}, start},
         "10 comes after reflection 5, the last one written to out.int: going on from it leaves the reflections "
         "from 6 to 9 out of the file. Go on from reflection 10 (Yes) or from the one after reflection 5 (No)?",
         from_to(1, 5) + from_to(1, 3) + from_to(6, 20), from_to(1, 5) + from_to(1, 3) + from_to(10, 20),
         "out.int holds reflections of the data sets mainroad.rfl and other.rfl. Write the reflections of "
         "mainroad.rfl to out.int as well (Yes), or close it and open another output file for them (No, also Enter and Escape)? -> 2"},
    };
    // Every move the program's table of roads names before a Start has its road here.
    for (const fitpass::ReflectionRoad& r : fitpass::REFLECTION_WRITE_ROADS()) {
        if (r.road != fitpass::WriteRoad::AutoStart) continue;
        for (int move : r.after)
            EXPECT_TRUE(std::any_of(std::begin(roads), std::end(roads),
                                    [&](const Road& road) { return road.move == move; }))
                << "no road after callback " << move;
    }
    for (const Road& road : roads) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(road.what) + (yes ? ", Yes" : ", Enter"));
            for (const char* f : {"out.int", "a.int", "prof.dat", "std.rfl", "mainroad_Kelvor.log", "other_Kelvor.log"})
                std::filesystem::remove(dir / f);
            std::vector<Lines> groups = road.steps;
            if (!road.asked.empty()) groups.push_back({yes ? "answer 6" : "answer enter"});
            groups.push_back({"run"});
            const int status = run(groups);
            EXPECT_EQ(status, 0) << kvtest::read_bytes(dir / "shown.txt") << kvtest::read_bytes(dir / "stderr.txt");
            if (status != 0) continue;  // the next road
            const std::string shown = kvtest::read_bytes(dir / "shown.txt");
            if (road.asked.empty()) {
                EXPECT_EQ(shown.find("out of the file"), std::string::npos) << shown;
            } else {
                EXPECT_NE(shown.find("ask " + kvtest::TITLE + " | Reflection " + road.asked), std::string::npos)
                    << shown;
            }
            if (!road.also.empty())
                EXPECT_NE(shown.find("ask " + kvtest::TITLE + " | " + road.also), std::string::npos) << shown;
            EXPECT_EQ(sequence_numbers("out.int"), yes ? road.yes : road.enter);
        }
    }
}

}  // namespace
