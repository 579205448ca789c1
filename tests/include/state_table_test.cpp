// The table of the program's state: every variable that lives beyond one call is in it, with a
// scope and a start value, and the session start, a data set's load, the put-back and a pass's
// start treat every entry by its scope.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>

#include "include/shared.h"
#include "source_state.h"
#include "state_marks.h"

namespace {

using kvtest::mark;
using kvtest::mark_every_entry;

// The names of the entries whose value is not their start value, by scope.
std::map<Scope, std::set<std::string>> not_at_start() {
    std::map<Scope, std::set<std::string>> names;
    for_each_state_entry([&](std::string_view name, Scope scope, auto& entry, const auto& start) {
        if (!(entry == start)) names[scope].insert(std::string(name));
    });
    return names;
}

std::map<Scope, std::set<std::string>> every_entry() {
    std::map<Scope, std::set<std::string>> names;
    for_each_state_entry(
        [&](std::string_view name, Scope scope, auto&, const auto&) { names[scope].insert(std::string(name)); });
    return names;
}

const std::string CODE = std::string(KV_SOURCE_DIR) + "/code";

}  // namespace

// Every file-scope variable, static variable of a function or class, and shared record of the
// program's source is an entry of the table or one of its listed variables; every listed
// variable is still there. A variable added without its entry fails here.
TEST(StateTable, HoldsEveryVariableOfTheSourceThatLivesBeyondOneCall) {
    std::set<std::string> records;
    for_each_state_entry([&](std::string_view name, Scope, auto&, const auto&) {
        records.insert(std::string(name.substr(0, name.find('.'))));
    });
    std::set<kvtest::FoundState> listed;
    for (const ListedState& l : LISTED_STATE()) listed.insert({std::string(l.file), std::string(l.name)});

    const std::set<kvtest::FoundState> found = kvtest::state_in_sources(CODE);
    EXPECT_GE(found.size(), 80u);  // the scan sees the program's state at all
    for (const kvtest::FoundState& f : found) {
        if (f.file.starts_with("include/")) {
            EXPECT_TRUE(records.count(f.name)) << f.file << ": " << f.name << " is no record of the state table";
        } else {
            EXPECT_TRUE(listed.count(f)) << f.file << ": " << f.name << " is neither in the state table nor listed";
        }
    }
    for (const kvtest::FoundState& l : listed) EXPECT_TRUE(found.count(l)) << l.file << ": " << l.name << " is gone";
}

// The scan of the source itself, on the kinds of declaration it must tell apart.
TEST(StateTable, SourceScanTellsStateFromConstantsFunctionsAndMembers) {
    const std::string source = R"(
namespace a {
namespace {
int counter = 0;                       // state
const int kLimit = 3;                  // constant
constexpr double kPi = 3.14;           // constant
std::map<int, std::function<void()>> hooks;  // state, though its type holds parentheses
std::map<int, std::span<const char* const>> names;  // state, though its type holds const
struct Pair { int x = 0; static int made; static constexpr int n = 2; } pair_of;  // state: made, pair_of
int f(int x = {}) { static int calls = 0; static const int once = 1; int local = 2; return ++calls + x; }
auto table = [] { static int inner = 0; return inner; }();  // state: table, inner
extern int elsewhere;                  // a declaration only
int g();                               // a function
rt::FArray<int, 3> indices{{1, 2, 3}}; // state
int first = 0, second = 0;             // two
"text { with braces ; and // no comment";
}  // namespace
}  // namespace a
extern "C" void callback_(const int* code) { static int seen = 0; (void)code; }
inline Record RECORD;                  // state
)";
    const std::vector<std::string> got = kvtest::state_in(source);
    const std::set<std::string> names(got.begin(), got.end());
    const std::set<std::string> want = {"counter", "hooks", "names", "made", "pair_of", "calls", "table", "inner",
                                        "indices", "first", "second", "seen", "RECORD"};
    EXPECT_EQ(names, want);
}

// The listed variables outside the records belong to no data set and no pass: nothing starts them
// over but the session.
TEST(StateTable, ListedVariablesLiveForTheSession) {
    for (const ListedState& l : LISTED_STATE()) {
        EXPECT_TRUE(l.scope == Scope::Session || l.scope == Scope::Constant) << l.file << ": " << l.name;
        EXPECT_FALSE(l.what.empty()) << l.name;
    }
}

// A record entered field by field is entered whole: every field starts over with its record.
TEST(StateTable, RecordsOfMixedScopesAreEnteredWhole) {
    mark(FILEINFO);
    mark(TOTALS);
    FITPASS.UNFITTED = true;
    FITPASS.SUMMARY_HEADING = "a heading";
    FITPASS.AT_BEGIN.NWRITTEN = 3;
    FITPASS.FIT_OF_DISPLAY.scan = 9;
    FITPASS.MANUAL_SEARCH_HKL(2) = 1;
    reset_shared_records();
    EXPECT_TRUE(FILEINFO == FILEINFO_t{});
    EXPECT_TRUE(TOTALS == TOTALS_t{});
    EXPECT_TRUE(FITPASS == FITPASS_t{});
    EXPECT_EQ(FITPASS.FIT_OF_DISPLAY.scan, -1);
    EXPECT_EQ(FITPASS.AGREED.position, -1);
}

// Each start of the table starts over exactly the entries of its scopes; the put-back sets the
// entries of the data set, of its reflection on display and of the pass back to what they were.
TEST(StateTable, EachStartAndThePutBackTreatEveryEntryByItsScope) {
    const auto all = every_entry();
    for (const Scope s : {Scope::Session, Scope::DataSet, Scope::Pass, Scope::Display, Scope::Constant})
        EXPECT_FALSE(all.at(s).empty()) << scope_name(s);

    mark_every_entry();
    EXPECT_EQ(not_at_start(), all);

    START_PASS_STATE();
    auto left = all;
    left.erase(Scope::Pass);
    EXPECT_EQ(not_at_start(), left);

    mark_every_entry();
    const KeptState kept;
    START_DATA_SET_STATE();
    EXPECT_EQ(not_at_start(), (std::map<Scope, std::set<std::string>>{{Scope::Session, all.at(Scope::Session)},
                                                                      {Scope::Constant, all.at(Scope::Constant)}}));
    EXPECT_FALSE(kept.differing().empty());
    kept.put_back();
    EXPECT_TRUE(kept.differing().empty());
    EXPECT_EQ(not_at_start(), all);

    reset_shared_records();
    EXPECT_TRUE(not_at_start().empty());
}
