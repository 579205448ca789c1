// The walk of the state table through a data set's load: every entry is set to a value that is
// not its start value, then a data set is loaded as the program loads one once a file was chosen
// (the data set's state starts over, the parameter file and the data file are read). Every entry
// of the data set, of its reflection on display and of the pass then holds what the same load
// gives in a fresh session, and every entry of the session what it held. A load that fails on a
// damaged file, put back as the data set in use puts it back, leaves every entry as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../include/state_marks.h"
#include "include/scan_input.h"
#include "include/shared.h"
#include "test_files.h"

namespace {

const std::string PARAMETERS = std::string(KV_BINARY_DIR) + "/fixtures/small.par";

std::string fmt(const char* f, auto... v) {
    char buf[200];
    std::snprintf(buf, sizeof buf, f, v...);
    return buf;
}

// A "Stoe" file of two reflections; `count` stands in the first count line.
std::vector<std::string> stoe_lines(const std::string& count = "8") {
    std::vector<std::string> l = {"TITL WALK", "WAVE 0.71 0.7093 0.7136", "SCAN 1.2,0.35 0.02",
                                  "STDS 1 2 0.0 1 0 0", "DATA"};
    for (int h = 1; h <= 2; ++h) {
        l.push_back(fmt(" %d 0 0 0 0.5 0.5 0 0 8 0 0.0 0 %d.0 %d.0 0.0 0.0", h, 20 * h, 10 * h));
        l.push_back("P " + count + " 10 12 30 80");
        l.push_back("P 60 25 12 10");
    }
    return l;
}

const std::vector<Scope> NOT_SESSION = {Scope::DataSet, Scope::Display, Scope::Pass};
const std::vector<Scope> SESSION = {Scope::Session, Scope::Constant};

class StateWalk : public kvtest::ReaderTest {
protected:
    // What the program's session keeps that the loading routines use: the working unit.
    static void session_in_use() { FILEINFO.LUNSTD = kvtest::WORKING_UNIT; }

    // A file chosen, its data set loaded: the outcome as convert() gives it.
    int load(const std::vector<std::string>& lines) {
        START_DATA_SET_STATE();
        rt::unit_close(PAR_UNIT);
        EXPECT_EQ(kvtest::open_read(PAR_UNIT, PARAMETERS), rt::IOS_OK);
        READ_PARAMETERS(0);
        open_input("walk.d00", lines, 5);
        return convert();
    }
};

TEST_F(StateWalk, ALoadStartsEveryEntryOfTheDataSetOverAndLeavesTheSessionAlone) {
    reset_shared_records();
    PROGID.PROG_TITLE = "Kelvorantide v3.72";
    session_in_use();
    ASSERT_EQ(load(stoe_lines()), -1);
    const KeptState fresh(NOT_SESSION);

    kvtest::mark_every_entry();
    session_in_use();
    const KeptState session(SESSION);
    ASSERT_EQ(load(stoe_lines()), -1);
    EXPECT_EQ(fresh.differing(), std::vector<std::string>{});
    EXPECT_EQ(session.differing(), std::vector<std::string>{});
}

TEST_F(StateWalk, ALoadThatFailsIsPutBackWhole) {
    kvtest::mark_every_entry();
    session_in_use();
    const KeptState before({Scope::Session, Scope::Constant, Scope::DataSet, Scope::Display, Scope::Pass});
    const KeptState in_use;  // what the data set in use keeps while another is loaded
    ASSERT_EQ(load(stoe_lines("8x")), kvtest::DAMAGED);
    EXPECT_FALSE(before.differing().empty());  // the failed load had changed entries
    in_use.put_back();
    EXPECT_EQ(before.differing(), std::vector<std::string>{});
}

}  // namespace
