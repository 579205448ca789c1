// Every road on which a reflection reaches a file, walked from the program's own table of roads:
// for each road and each move that can bring a reflection on display before it, a session of
// passes on the generated data set. A reflection already written to the file in this session is
// written again only when the user says so (here always Enter: no), so the file holds each
// reflection once, and every fit summary in the log says it wrote exactly what the file holds,
// its outcome classes adding up to that number.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "include/passes.h"
#include "../profile_fit/manual_loaded_set.h"
#include "passes/fit_pass.h"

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
         {{{AUTO, {"press 541", "press 118", "ticks 1", "press 119", "press 101"}},
           {AUTO, {"press 541", "press 118", "answer enter", "ticks 1", "press 119", "press 101"}}},
          {1, 2, 3}, -1, 1}},
        // Stop and Start: the pass goes on where it stopped, nothing written twice.
        {{118, 119},
         {{{AUTO, {"press 541", "press 118", "ticks 2", "press 119", "press 118", "ticks 1", "press 119", "press 101"}}},
          {1, 2, 3, 4}, -1, 0}},
        // A search back to reflection 2 while stopped, then Start: 2 and 3 are asked about.
        {{118, 108},
         {{{AUTO, {"press 541", "press 118", "ticks 4", "press 119", "set 1 7 2", "press 108", "answer 6", "press 118",
                   "answer enter", "ticks 1", "answer enter", "press 119", "press 101"}}},
          {1, 2, 3, 4, 5}, -1, 2}},
        {{118, 106},
         {{{AUTO, {"press 541", "press 118", "ticks 9", "press 119", "set 1 5 2 2 0", "press 106", "answer 6",
                   "press 118", "answer enter", "ticks 1", "answer enter", "ticks 1", "press 119", "press 101"}}},
          {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, -1, 2}},
        // A preprocessing pass leaves the last reflection on display: Start asks before it leaves
        // the reflections after the last one written out of the file (Enter: it goes on from there).
        {{118, 331},
         {{{AUTO, {"press 541", "press 118", "ticks 4", "press 119", "press 101"}},
           {PREPROCESS, {"press 53", "run"}},
           {AUTO, {"press 541", "press 118", "answer enter", "run"}}},
          {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, -1, 0}},
        // The ticks of a pass started after Previous in the manual pass ask about every
        // reflection already in the file.
        {{990, NONE},
         {{{AUTO, {"press 541", "press 118", "ticks 4", "press 119", "press 101"}},
           {MANUAL, {"press 102", "press 102", "press 101"}},
           {AUTO, {"press 541", "press 118", "answer enter", "ticks 1", "answer enter", "ticks 1", "answer enter",
                   "ticks 1", "press 119", "press 101"}}},
          {1, 2, 3, 4, 5, 6}, -1, 3}},
        {{111, NONE}, {{{MANUAL, {"press 111", "press 111", "press 101"}}}, {1, 2}, -1, 0}},
        {{111, 102}, {{{MANUAL, {"press 111", "press 102", "press 111", "answer enter", "press 101"}}}, {1}, -1, 1}},
        {{111, 103}, {{{MANUAL, {"press 111", "press 103", "press 111", "press 101"}}}, {1, 3}, -1, 0}},
        {{111, 104},
         {{{MANUAL, {"press 111", "press 102", "press 104", "press 111", "answer enter", "press 101"}}}, {1}, -1, 1}},
        {{111, 106},
         {{{MANUAL, {"set 1 7 9", "press 108", "press 111", "set 1 5 2 2 0", "press 106", "press 111", "answer enter",
                     "press 101"}}},
          {9}, -1, 1}},
        {{111, 108},
         {{{MANUAL, {"press 111", "set 1 7 1", "press 108", "press 111", "answer enter", "press 101"}}}, {1}, -1, 1}},
        {{111, 112}, {{{MANUAL, {"press 111", "press 112", "press 111", "press 101"}}}, {1, 3}, -1, 0}},
        // An accepted reflection exported, then the other roads back to its profile.
        {{120, NONE},
         {{{MANUAL, {"press 120", "file " + P, "press 120", "file " + P, "answer enter", "press 101"}}}, {}, 1, 1}},
        {{120, 102},
         {{{MANUAL, {"press 120", "file " + P, "press 103", "press 102", "press 120", "file " + P, "answer enter",
                     "press 101"}}},
          {}, 1, 1}},
        {{120, 103}, {{{MANUAL, {"press 120", "file " + P, "press 103", "press 120", "file " + P, "press 101"}}}, {}, 2, 0}},
        {{120, 104},
         {{{MANUAL, {"press 120", "file " + P, "press 104", "press 120", "file " + P, "answer enter", "press 101"}}},
          {}, 1, 1}},
        {{120, 106},
         {{{MANUAL, {"set 1 7 9", "press 108", "press 120", "file " + P, "set 1 5 2 2 0", "press 106", "press 120",
                     "file " + P, "answer enter", "press 101"}}},
          {}, 1, 1}},
        {{120, 108},
         {{{MANUAL, {"press 120", "file " + P, "set 1 7 1", "press 108", "press 120", "file " + P, "answer enter",
                     "press 101"}}},
          {}, 1, 1}},
        {{120, 112}, {{{MANUAL, {"press 120", "file " + P, "press 112", "press 120", "file " + P, "press 101"}}}, {}, 2, 0}},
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
        std::vector<std::string> l = {"press 541", "set 1 7 1", "press 108"};
        if (!in_file.empty() && in_file.back() != 1) l.push_back("answer 6");
        l.push_back("press 118");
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

}  // namespace
