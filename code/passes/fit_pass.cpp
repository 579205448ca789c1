#include "passes/fit_pass.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "include/box_codes.h"
#include "include/FITPASS.h"
#include "include/callbacks.h"
#include "include/passes.h"
#include "include/profile_fit.h"
#include "include/questions.h"
#include "include/scan_input.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "include/widget_slots.h"
#include "include/written_files.h"
#include "runtime/fatal.h"
#include "runtime/format.h"
#include "runtime/ftext.h"
#include "runtime/kept_records.h"
#include "runtime/units.h"

namespace fitpass {

namespace {
// A line the log does not take stays as the log's failure, reported by the log check that
// follows every operation.
void log_put(const std::string& record) { (void)rt::unit_write_record(LOG_UNIT, record); }
}  // namespace

int main_control(int k) { return GRAPHICS.IWID(GROUP_MAIN, k); }
void set_status(int k, int status) { gmSetWidgetStatus(main_control(k), status); }

bool set_start_values() {
    const bool fit_scan = SET_FIT_PARAMETERS();
    if (!fit_scan) {
        FITPASS.UNFITTED = true;
        ++FITPASS.START_REFUSALS;
    }
    return fit_scan;
}

bool display_unfitted() { return FITPASS.UNFITTED; }
int start_refusals() { return FITPASS.START_REFUSALS; }

bool show_fit_settings() {
    // A start value typed in an earlier pass that no fit has read is not dropped by the records
    // shown: it is put back for the start values of this scan, which judge it or say it is replaced.
    double typed[NPAR + 1] = {};
    bool waiting[NPAR + 1] = {};
    for (int p = 1; p <= NPAR; ++p) {
        const int entry = GRAPHICS.IWID(GROUP_FIT, FIT_START_FIRST + p);
        waiting[p] = START_TYPED(p);
        typed[p] = gmEnqValueSetting(entry);
    }
    WRITE_FIT_PARAMETERS();
    for (int p = 1; p <= NPAR; ++p)
        if (waiting[p]) gmSetValueSetting(GRAPHICS.IWID(GROUP_FIT, FIT_START_FIRST + p), typed[p]);
    const bool fit_scan = set_start_values();
    WRITE_FIT_PARAMETERS();
    return fit_scan;
}

void grey_dialog_controls() {
    for (int k = 1; k <= 4; ++k) gmSetWidgetStatus(GRAPHICS.IWID(GROUP_MENU, k), STATUS_GREYED);
}

void rule_start_entries(bool moving_on) {
    for (int p = 1; p <= NPAR; ++p) {
        const bool by_rule = p == 1 || p == 3 || p == 4 || FITPAR.IDEF(p) == 1;
        gmSetWidgetStatus(GRAPHICS.IWID(GROUP_FIT, FIT_START_FIRST + p), moving_on && by_rule ? STATUS_GREYED : STATUS_ACTIVE);
    }
}

// A flag or limit edit and "Reset to Defaults" recompute the start values; the result of the
// last fit stays what the "Refined" column shows and what "Accept" writes.
void handle_dialog_edit(int icb) {
    const bool edit = icb >= CB_DIALOG_EDIT_FIRST && icb <= CB_DIALOG_EDIT_LAST;
    if (!edit && icb != CB_RESET_DEFAULTS) return;
    FITPAR_t& fp = FITPAR;
    const auto vals = fp.VALS;
    const auto sigval = fp.SIGVAL;
    const float rwp = fp.RWP;
    if (icb == CB_RESET_DEFAULTS) {
        SET_DEFAULT_PARAMETERS();
    } else {
        TAKE_TYPED_FIT_ENTRIES();
        SET_FIT_PARAMETERS();
    }
    fp.VALS = vals;
    fp.SIGVAL = sigval;
    fp.RWP = rwp;
}

bool take_typed_numbers(int icb, bool scan_ahead) {
    if (icb == CB_EXIT_REQUEST) return true;
    const bool moving_on = scan_ahead || icb == CB_NEXT || icb == CB_PREVIOUS || icb == CB_ACCEPT ||
                           icb == CB_REJECT || icb == CB_SEARCH_HKL || icb == CB_SEARCH_SEQ || icb == CB_TICK;
    return TAKE_TYPED_FIT_ENTRIES(moving_on);
}

namespace {
// The integrated data file the entries counted in TOTALS.NWRITTEN went to (FITPASS.h's
// CountedFile): it stays with the counters from one pass and one data set to the next.
CountedFile COUNTED_FILE;
}  // namespace

void clear_outcome_counters() {
    TOTALS_t& t = TOTALS;
    for (int k = 1; k <= 11; ++k) t.IC(k) = 0;
    t.NPASS2 = 0;
    t.NPASS2OK = 0;
    t.NWRITTEN = 0;
    t.NEXPONENT = 0;
    for (int k = 1; k <= 5; ++k) t.NOTWRITTEN(k) = 0;
    COUNTED_FILE = CountedFile{};
    FITPASS.PENDING.open = false;
}

bool count_outcome() {
    const REFLN_t& r = REFLN;
    TOTALS_t& t = TOTALS;
    if (r.FLAG(2) != 'R') {
        t.IC(1) = t.IC(1) + 1;
        return true;
    }
    int k = 11;
    for (int j = 2; j <= 10; ++j) {
        if (t.F(j) == r.FLAG(3)) {
            k = j;
            break;
        }
    }
    t.IC(k) = t.IC(k) + 1;
    return false;
}

void log_fit_summary(std::string_view heading) {
    if (FILEINFO.LOGOPEN != 1) return;
    log_put("");
    log_put("");
    log_put(" " + std::string(60, '*'));
    log_put(" " + std::string(10, ' ') + std::string(heading));
    WRITE_FIT_SUMMARY(LOG_UNIT);
}

namespace {

// Why a reflection is left out of a Shelx file.
const char* const NOT_MEASURED_WHY = "a rejected fit with neither a profile intensity nor a summation to measure "
                                     "it (the Shelx hkl layout holds measured intensities only)";

// The reflection last written to an integrated data file (FITPASS.h's WrittenMark), one for each
// file and data set written in this session: a data set opened again finds its own.
std::map<std::pair<std::string, std::string>, WrittenMark> MARKS;

bool same_reflection(const WrittenMark& m) {
    const REFLN_t& r = REFLN;
    return m.position >= 0 && m.data_set == FILEINFO.IN_FULLNAME.str() && m.iseq == r.ISEQ && m.istd == r.ISTD &&
           m.ih(1) == r.IH(1) && m.ih(2) == r.IH(2) && m.ih(3) == r.IH(3);
}

// The integrated data file open now (its path), empty when none is open.
std::string output_path() { return FILEINFO.OUTOPEN == 1 ? rt::unit_file_path(INT_UNIT) : std::string(); }

// The integrated data file open now is overwritten and still holds its old records: the first
// entry written replaces them. What a pass writes there goes into a file that holds nothing yet,
// and what the session wrote to the old file stays known until then (the old file stays whole
// when nothing is written, and may be opened again to append to).
bool output_replaced_at_first_write() { return FILEINFO.OUTOPEN == 1 && rt::unit_staged(INT_UNIT); }

// The mark of the integrated data file open now and the data set in use; null when this session
// wrote none of the data set's reflections to that file.
const WrittenMark* mark_in_force() {
    const std::string file = output_path();
    if (file.empty() || output_replaced_at_first_write()) return nullptr;
    const auto it = MARKS.find({file, FILEINFO.IN_FULLNAME.str()});
    return it == MARKS.end() || it->second.position < 0 ? nullptr : &it->second;
}

std::string output_name() { return FILEINFO.OUT_NAME.str(); }

std::string reflections(int n) { return std::to_string(n) + (n == 1 ? " reflection" : " reflections"); }

}  // namespace

namespace {

// The fit pending, not written for the reason `why` (TOTALS.NOTWRITTEN): its outcome leaves the
// classes of written entries and is counted under the reason.
void settle_not_written(int why) {
    if (!FITPASS.PENDING.open) return;
    FITPASS.PENDING.open = false;
    TOTALS_t& t = TOTALS;
    t.IC = FITPASS.PENDING.ic;
    t.NPASS2 = FITPASS.PENDING.npass2;
    t.NPASS2OK = FITPASS.PENDING.npass2ok;
    t.NOTWRITTEN(why) = t.NOTWRITTEN(why) + 1;
}

void settle_written(const std::string& file, bool exponent) {
    if (!FITPASS.PENDING.open) return;
    FITPASS.PENDING.open = false;
    TOTALS.NWRITTEN = TOTALS.NWRITTEN + 1;
    if (exponent) TOTALS.NEXPONENT = TOTALS.NEXPONENT + 1;
    COUNTED_FILE = {FILEINFO.OUT_NAME.str(), file, TOTALS.NWRITTEN};
}

}  // namespace

void fit_begins() {
    FITPASS.UNFITTED = false;
    settle_not_written(1);
    // Without an integrated data file a fit is counted as a fit, as it always was.
    if (FILEINFO.OUTOPEN != 1) return;
    FITPASS.PENDING.open = true;
    FITPASS.PENDING.ic = TOTALS.IC;
    FITPASS.PENDING.npass2 = TOTALS.NPASS2;
    FITPASS.PENDING.npass2ok = TOTALS.NPASS2OK;
}

void fit_not_written() { settle_not_written(1); }

void pass_begun(std::string_view heading) {
    FITPASS.SUMMARY_DUE = true;
    FITPASS.SUMMARY_HEADING = heading;
}

void pass_begun_counting_on(std::string_view heading) {
    pass_begun(heading);
    FITPASS.SINCE_BEGIN = true;
    FITPASS.AT_BEGIN = TOTALS;
    FITPASS.AT_BEGIN_FILE = COUNTED_FILE;
}

void pass_summary() {
    fit_not_written();
    if (!FITPASS.SUMMARY_DUE) return;
    FITPASS.SUMMARY_DUE = false;
    if (!FITPASS.SINCE_BEGIN) {
        log_fit_summary(FITPASS.SUMMARY_HEADING);
        return;
    }
    // The counts of this pass alone, written as the summary of a pass; nothing when the pass
    // sent nothing to the integrated data file.
    FITPASS.SINCE_BEGIN = false;
    const TOTALS_t now = TOTALS;
    TOTALS_t& t = TOTALS;
    for (int k = 1; k <= 11; ++k) t.IC(k) = now.IC(k) - FITPASS.AT_BEGIN.IC(k);
    t.NPASS2 = now.NPASS2 - FITPASS.AT_BEGIN.NPASS2;
    t.NPASS2OK = now.NPASS2OK - FITPASS.AT_BEGIN.NPASS2OK;
    t.NWRITTEN = now.NWRITTEN - FITPASS.AT_BEGIN.NWRITTEN;
    t.NEXPONENT = now.NEXPONENT - FITPASS.AT_BEGIN.NEXPONENT;
    int sent = t.NWRITTEN;
    for (int k = 1; k <= 5; ++k) {
        t.NOTWRITTEN(k) = now.NOTWRITTEN(k) - FITPASS.AT_BEGIN.NOTWRITTEN(k);
        if (k > 1) sent += t.NOTWRITTEN(k);
    }
    if (sent > 0) log_fit_summary(FITPASS.SUMMARY_HEADING);
    // The counters go on counting from where they stood only while every entry they count as
    // written is in one file; entries of this pass that went to another file than the ones
    // counted before leave the counts of this pass alone, so that a later summary (the experiment
    // file's) names the file that holds what it counts.
    const bool one_file = FITPASS.AT_BEGIN.NWRITTEN == 0 || now.NWRITTEN == FITPASS.AT_BEGIN.NWRITTEN ||
                          FITPASS.AT_BEGIN_FILE.path == COUNTED_FILE.path;
    if (one_file) TOTALS = now;
    else COUNTED_FILE.count = TOTALS.NWRITTEN;
}

void pass_dropped() {
    fit_not_written();
    FITPASS.SUMMARY_DUE = false;
}

void count_from_zero() {
    fit_not_written();
}

const std::vector<ReflectionRoad>& REFLECTION_WRITE_ROADS() {
    static const std::vector<ReflectionRoad> roads = {
        {WriteRoad::AutoStart, CB_AUTO_FIT, CB_START, {CB_SEARCH_HKL, CB_SEARCH_SEQ, CB_STOP, CB_PREPROCESS},
         "Start of the automatic pass: the reflection on display"},
        {WriteRoad::AutoTick, CB_AUTO_FIT, CB_TICK, {}, "timer tick of the automatic pass: the next reflection"},
        {WriteRoad::ManualAccept, CB_MANUAL_FIT, CB_ACCEPT,
         {CB_PREVIOUS, CB_NEXT, CB_REFIT, CB_SEARCH_HKL, CB_SEARCH_SEQ, CB_REJECT}, "Accept of the manual pass"},
        {WriteRoad::ProfileExport, CB_MANUAL_FIT, CB_EXPORT,
         {CB_PREVIOUS, CB_NEXT, CB_REFIT, CB_SEARCH_HKL, CB_SEARCH_SEQ, CB_REJECT}, "Export of the manual pass"},
    };
    return roads;
}

namespace {

// A reflection written to a file: the file (its full path), the data set, the sequence number,
// the standard number and the indices.
// They live for the whole run: a file keeps what was written to it whatever data set follows.
using ReflectionKey = std::tuple<std::string, std::string, int, int, int, int, int>;
std::set<ReflectionKey> WRITTEN_IN_SESSION;
std::set<ReflectionKey>& written_in_session() { return WRITTEN_IN_SESSION; }
ReflectionKey key_of_display(const std::string& file) {
    const REFLN_t& r = REFLN;
    return {file, FILEINFO.IN_FULLNAME.str(), r.ISEQ, r.ISTD, r.IH(1), r.IH(2), r.IH(3)};
}

// The user's answer to writing a reflection again. Enter presses "No".
Answer write_again(WriteRoad road, const std::string& file) {
    const std::string n = std::to_string(REFLN.ISEQ);
    const std::string name = std::filesystem::path(file).filename().string();
    std::string text;
    Question question = Question::WriteAgainAtStart;
    switch (road) {
        case WriteRoad::AutoStart:
            text = "Reflection " + n + " on display is already in " + name +
                   ". Write it again (Yes) or go on with the next reflection (No)?";
            break;
        case WriteRoad::AutoTick:
            question = Question::WriteAgainOnTick;
            text = "Reflection " + n + " is already in " + name +
                   ". Write it again (Yes) or go on with the next reflection (No)?";
            break;
        case WriteRoad::ManualAccept:
            question = Question::WriteAgainOnAccept;
            text = "Reflection " + n + " is already in " + name +
                   ". Write it again (Yes) or go on without writing it (No)?";
            break;
        case WriteRoad::ProfileExport:
            question = Question::ExportAgain;
            text = "The profile of reflection " + n + " is already in " + name +
                   ". Append it again (Yes) or leave it out (No)?";
            break;
    }
    return ASK(question, text);
}

// The sequence numbers of the data set in use that this session wrote to the integrated data
// file open now, in increasing order.
std::vector<int> held_in_output() {
    std::vector<int> held;
    const std::string file = output_path();
    if (file.empty() || output_replaced_at_first_write()) return held;
    const std::string data_set = FILEINFO.IN_FULLNAME.str();
    const auto& keys = written_in_session();
    for (auto it = keys.lower_bound({file, data_set, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN});
         it != keys.end() && std::get<0>(*it) == file && std::get<1>(*it) == data_set; ++it)
        if (held.empty() || held.back() != std::get<2>(*it)) held.push_back(std::get<2>(*it));
    return held;
}

// The sequence numbers from `from` to `to` that `held` (increasing) does not hold.
std::vector<int> not_held(const std::vector<int>& held, int from, int to) {
    std::vector<int> out;
    auto it = std::lower_bound(held.begin(), held.end(), from);
    for (int k = from; k <= to; ++k) {
        while (it != held.end() && *it < k) ++it;
        if (it == held.end() || *it != k) out.push_back(k);
    }
    return out;
}

// The reflections `seqs` (increasing, not empty) as a question names them: "reflection 7", "the
// reflections from 2 to 6", "the reflections 4 and 5", "the reflections 1 to 5, 9 and 12 to 20".
// A list of many pieces names the first ones and how far the rest reach.
std::string reflections_named(const std::vector<int>& seqs) {
    std::vector<std::pair<int, int>> runs;
    for (int k : seqs) {
        if (!runs.empty() && runs.back().second + 1 == k) runs.back().second = k;
        else runs.emplace_back(k, k);
    }
    // Two in a row are named one by one: "4 and 5".
    for (std::size_t k = 0; k < runs.size(); ++k)
        if (runs[k].second == runs[k].first + 1) {
            runs.insert(runs.begin() + long(k) + 1, {runs[k].second, runs[k].second});
            runs[k].second = runs[k].first;
        }
    const auto piece = [](const std::pair<int, int>& r) {
        return r.first == r.second ? std::to_string(r.first)
                                   : std::to_string(r.first) + " to " + std::to_string(r.second);
    };
    if (runs.size() == 1)
        return runs[0].first == runs[0].second ? "reflection " + piece(runs[0])
                                               : "the reflections from " + piece(runs[0]);
    constexpr std::size_t SHOWN = 6;
    std::string text = "the reflections ";
    if (runs.size() > SHOWN) {
        for (std::size_t k = 0; k < SHOWN; ++k) text += (k == 0 ? "" : ", ") + piece(runs[k]);
        return text + " and " + std::to_string(runs.size() - SHOWN) + " more runs up to " +
               std::to_string(runs.back().second);
    }
    for (std::size_t k = 0; k < runs.size(); ++k)
        text += (k == 0 ? "" : k + 1 == runs.size() ? " and " : ", ") + piece(runs[k]);
    return text;
}

// The reflection on display as the user agreed to go on from it (after a search, or at a Start
// whose entry was not written): a Start there asks nothing more until an entry is written.
bool agreed_on_display() {
    const WrittenMark& agreed = FITPASS.AGREED;
    return agreed.position >= 0 && same_reflection(agreed) && agreed.out_file == output_path() &&
           agreed.position == display_position();
}

void note_agreed() {
    FITPASS.AGREED.data_set = FILEINFO.IN_FULLNAME.str();
    FITPASS.AGREED.out_file = output_path();
    FITPASS.AGREED.iseq = REFLN.ISEQ;
    FITPASS.AGREED.istd = REFLN.ISTD;
    FITPASS.AGREED.ih = REFLN.IH;
    FITPASS.AGREED.position = display_position();
}

}  // namespace

namespace {

// The file holds none of the reflections this session wrote to it.
void forget_entries(const std::string& file) {
    for (auto it = MARKS.begin(); it != MARKS.end();) it = it->first.first == file ? MARKS.erase(it) : std::next(it);
    auto& keys = written_in_session();
    for (auto it = keys.begin(); it != keys.end();) it = std::get<0>(*it) == file ? keys.erase(it) : std::next(it);
}

}  // namespace

void forget_written(const std::string& file) {
    FITPASS.AGREED = WrittenMark{};
    // The entries the counts say were written to that file are no longer the file's: the counts
    // of the pass that wrote them no longer describe the file written from now on.
    if (TOTALS.NWRITTEN > 0 && COUNTED_FILE.path == file) clear_outcome_counters();
    // An overwritten file keeps its old records until the first entry replaces them.
    if (output_replaced_at_first_write() && output_path() == file) return;
    forget_entries(file);
}

std::vector<std::string> data_sets_written_to(const std::string& file) {
    std::vector<std::string> sets;
    for (const ReflectionKey& k : written_in_session())
        if (std::get<0>(k) == file && (sets.empty() || sets.back() != std::get<1>(k))) sets.push_back(std::get<1>(k));
    return sets;
}

Offered write_reflection(WriteRoad road, void (*fit)()) {
    bool known = false;
    for (const ReflectionRoad& r : REFLECTION_WRITE_ROADS()) known = known || r.road == road;
    if (!known) {
        std::fprintf(stderr, "a reflection written on a road missing from the table of roads\n");
        std::abort();
    }
    const bool to_export = road == WriteRoad::ProfileExport;
    if (!to_export && FILEINFO.OUTOPEN != 1) {
        if (fit) fit();
        return Offered::LeftOut;  // no integrated data file: the fit is counted as a fit
    }
    const int unit = to_export ? SCANDATA_UNIT() : INT_UNIT;
    const std::string file = rt::unit_file_path(unit);
    const ReflectionKey key = key_of_display(file);
    // An overwritten file's old records go with the first entry written: none of them is written
    // again.
    const bool replacing = !to_export && output_replaced_at_first_write();
    const Answer again =
        !file.empty() && !replacing && written_in_session().count(key) != 0 ? write_again(road, file) : Answer::Yes;
    if (again == Answer::Cancel) {
        // Nothing changes: the export file is left as it was, a fit waiting to be written still
        // waits, and the pass does not start or go on.
        if (to_export) DROP_WRITTEN(unit, "");
        return Offered::Cancelled;
    }
    if (again == Answer::No) {
        if (to_export) {
            DROP_WRITTEN(unit, "");
        } else if (FITPASS.PENDING.open) {
            settle_not_written(2);
        } else {
            TOTALS.NOTWRITTEN(2) = TOTALS.NOTWRITTEN(2) + 1;  // refused before it was fitted
        }
        return Offered::NotAgain;
    }
    if (fit) fit();
    if (to_export) {
        if (!WRITE_SCAN_PROFILE(unit)) return Offered::Stop;
        if (!file.empty()) written_in_session().insert(key);
        return Offered::Written;
    }
    const int done = WRITE_INT();
    if (done == INT_WRITTEN || done == INT_WRITTEN_EXPONENT) {
        if (replacing) forget_entries(file);
        if (!file.empty()) written_in_session().insert(key);
        settle_written(file, done == INT_WRITTEN_EXPONENT);
        ++FITPASS.WRITTEN;
        if (done == INT_WRITTEN_EXPONENT) ++FITPASS.WRITTEN_EXPONENT;
        WrittenMark& last = MARKS[{file, FILEINFO.IN_FULLNAME.str()}];
        last.data_set = FILEINFO.IN_FULLNAME.str();
        last.out_file = file;
        last.iseq = REFLN.ISEQ;
        last.istd = REFLN.ISTD;
        last.ih = REFLN.IH;
        last.position = display_position();
        FITPASS.AGREED = WrittenMark{};
        return Offered::Written;
    }
    if (done == INT_LEFT_OUT) {
        settle_not_written(3);
        return Offered::LeftOut;
    }
    if (done == INT_NOT_MEASURED) {
        settle_not_written(5);
        ++FITPASS.NOT_MEASURED;
        // The user accepted it: told at once. A pass counts them in its end box and the log.
        if (road == WriteRoad::ManualAccept)
            GUIERR(PROGID.PROG_TITLE.view(), "Reflection " + std::to_string(REFLN.ISEQ) + " not written to " +
                                                 output_name() + ": " + NOT_MEASURED_WHY);
        return Offered::LeftOut;
    }
    settle_not_written(done == INT_LAYOUT_OUTGROWN ? 3 : 4);
    return Offered::Stop;
}


int entries_written() { return FITPASS.WRITTEN; }

bool display_written() {
    const WrittenMark* last = mark_in_force();
    return last && same_reflection(*last);
}

long display_position() { return rt::unit_record_number(FILEINFO.LUNSTD); }

bool may_go_on_from_found(int shown_iseq) {
    const WrittenMark* last = mark_in_force();
    // A file that holds none of the data set's reflections: the Start that follows asks.
    if (!last) return true;
    if (same_reflection(*last)) return true;  // back on the last one written: the pass goes on after it
    const int iseq = REFLN.ISEQ;
    const std::vector<int> held = held_in_output();
    std::string what;
    if (display_position() < last->position) {
        // From the found reflection on, every one the file holds comes again.
        const std::vector<int> again(std::lower_bound(held.begin(), held.end(), iseq), held.end());
        if (again.empty()) return true;
        what = "Reflection " + std::to_string(iseq) + " comes before reflection " + std::to_string(last->iseq) +
               ", the last one written to " + output_name() + ": going on from it writes " +
               reflections_named(again) + " a second time.";
    } else {
        const std::vector<int> left = not_held(held, last->iseq + 1, iseq - 1);
        if (left.empty()) return true;  // nothing between them is missing from the file
        what = "Reflection " + std::to_string(iseq) + " comes after reflection " + std::to_string(last->iseq) +
               ", the last one written to " + output_name() + ": going on from it leaves " +
               reflections_named(left) + " out of the file.";
    }
    what += " Go on from reflection " + std::to_string(iseq) + " (Yes) or stay on reflection " +
            std::to_string(shown_iseq) + " (No)?";
    // Enter presses "No": staying changes nothing in the file; Cancel stays as well.
    if (ASK(Question::GoOnFromFound, what) != Answer::Yes) return false;
    note_agreed();
    return true;
}

void put_back_on_display(int iseq, const rt::KeptRecords<REFLN_t, FITPAR_t, INTRES_t>& on_display, bool fitted) {
    const rt::FArray<int, 3> none;
    int back = -1;
    READ_SCAN_STDDATA(FILEINFO.LUNSTD, STD_BY_NUMBER, iseq, none, back);
    on_display.restore();
    DISPLAY_READ_AGAIN(fitted);  // its fit came back with it
}

namespace {

// A Start into a file that holds none of the data set's reflections: on a reflection past the
// first, the user chooses between it and the first one.
StartChoice may_start_on_empty_file() {
    const int shown = REFLN.ISEQ;
    const long position = display_position();
    const rt::KeptRecords<REFLN_t, FITPAR_t, INTRES_t> on_display(REFLN, FITPAR, INTRES);
    const bool fitted = DISPLAY_HAS_FIT();
    const rt::FArray<int, 3> none;
    int status = 0;
    SKIP_HEADER_STDDATA(FILEINFO.LUNSTD, status);
    if (status == 0) {
        status = -1;
        READ_SCAN_STDDATA(FILEINFO.LUNSTD, STD_NEXT, 0, none, status);
    }
    // A reading of the whole data set (the background models) leaves the working file rewound
    // behind the reflection on display: the first one read back is not the one on display then.
    if (status != 0 || (display_position() >= position && REFLN.ISEQ == shown)) {
        // The first reflection is the one on display (or cannot be read): nothing is left out.
        put_back_on_display(shown, on_display, fitted);
        return StartChoice::Here;
    }
    const int first = REFLN.ISEQ;
    const std::vector<int> left = not_held({}, first, shown - 1);
    const std::string before = left.empty() ? "the reflections before it" : reflections_named(left);
    // An overwritten file may hold the data set's reflections until the first entry replaces them.
    const std::string holds = output_replaced_at_first_write()
                                  ? output_name() + " is overwritten"
                                  : "no reflection of it has been written to " + output_name() + " in this session";
    const std::string what = "Reflection " + std::to_string(shown) +
                             " on display is not the first of the data set, and " + holds +
                             ": going on from it leaves " + before +
                             " out of the file. Go on from reflection " + std::to_string(shown) +
                             " (Yes) or from the first reflection, " + std::to_string(first) + " (No)?";
    // Enter presses "No": the file holds the data set from its start.
    const Answer answer = ASK(Question::StartOnEmptyFile, what);
    if (answer != Answer::No) {
        put_back_on_display(shown, on_display, fitted);
        if (answer == Answer::Cancel) return StartChoice::Cancelled;
        note_agreed();  // a Start there again (its entry not written) asks nothing more
        return StartChoice::Here;
    }
    SET_FIT_PARAMETERS();
    return StartChoice::Elsewhere;
}

}  // namespace

StartChoice may_start_from_display() {
    if (output_path().empty() || agreed_on_display()) return StartChoice::Here;
    const WrittenMark* found = mark_in_force();
    if (!found) return may_start_on_empty_file();
    const WrittenMark last = *found;
    if (same_reflection(last)) return StartChoice::Here;
    // Before it: each one written asks itself.
    if (display_position() < last.position) return StartChoice::Here;
    const int iseq = REFLN.ISEQ;
    const std::vector<int> left = not_held(held_in_output(), last.iseq + 1, iseq - 1);
    if (left.empty()) return StartChoice::Here;  // nothing between them is missing from the file
    const std::string what = "Reflection " + std::to_string(iseq) + " comes after reflection " +
                             std::to_string(last.iseq) + ", the last one written to " + output_name() +
                             ": going on from it leaves " + reflections_named(left) +
                             " out of the file. Go on from reflection " + std::to_string(iseq) +
                             " (Yes) or from the one after reflection " + std::to_string(last.iseq) + " (No)?";
    // Enter presses "No": the file goes on where it stopped.
    const Answer answer = ASK(Question::StartAfterGap, what);
    if (answer == Answer::Cancel) return StartChoice::Cancelled;
    if (answer == Answer::Yes) {
        note_agreed();
        return StartChoice::Here;
    }
    const rt::KeptRecords<REFLN_t, FITPAR_t, INTRES_t> on_display(REFLN, FITPAR, INTRES);
    const bool fitted = DISPLAY_HAS_FIT();
    const rt::FArray<int, 3> none;
    int status = -1;
    READ_SCAN_STDDATA(FILEINFO.LUNSTD, STD_BY_NUMBER, last.iseq, none, status);
    if (status == 0) {
        status = -1;
        READ_SCAN_STDDATA(FILEINFO.LUNSTD, STD_NEXT, 0, none, status);
    }
    if (status != 0) {
        // Nothing to go on from: the reflection on display and its place come back.
        put_back_on_display(iseq, on_display, fitted);
        return StartChoice::Here;
    }
    (void)set_start_values();  // refused: the caller finds the count of refusals grown
    return StartChoice::Elsewhere;
}

bool report_deleted_output() {
    if (FILEINFO.OUTOPEN != 1 || !rt::unit_file_unlinked(INT_UNIT)) return false;
    const std::string text = "The integrated data file " + output_name() +
                             " was deleted during the pass: every reflection written to it is lost (" +
                             reflections(FITPASS.WRITTEN) + " in this pass). Open another output file.";
    if (FILEINFO.LOGOPEN == 1) {
        log_put("");
        log_put(" " + text);
    }
    GUIERR(PROGID.PROG_TITLE.view(), text);
    CLOSE_OUT();
    TOTALS.NWRITTEN = 0;  // nothing the pass wrote is in a file any more
    TOTALS.NEXPONENT = 0;
    return true;
}

std::string end_of_file_text() {
    if (FILEINFO.OUTOPEN != 1) return "End of File: no output file open, no reflections written";
    std::string text = "End of File: " + reflections(FITPASS.WRITTEN) + " written to " + output_name();
    if (FITPASS.WRITTEN_EXPONENT > 0)
        text += " (" + std::to_string(FITPASS.WRITTEN_EXPONENT) + " with a value too wide for its field, in exponent form)";
    if (FITPASS.NOT_MEASURED > 0) text += ". " + not_measured_text(FITPASS.NOT_MEASURED);
    return text;
}

std::string not_measured_text(int n) {
    return reflections(n) + (n == 1 ? " was" : " were") + " left out of " + output_name() + (n == 1 ? ": " : ": each ") +
           NOT_MEASURED_WHY;
}

int search(int mode, int number, const rt::FArray<int, 3>& hkl) {
    const int iseq_old = REFLN.ISEQ;
    int status = 0;
    READ_SCAN_STDDATA(FILEINFO.LUNSTD, mode, number, hkl, status);
    if (status == 13) {
        status = 0;
        READ_SCAN_STDDATA(FILEINFO.LUNSTD, STD_BY_NUMBER, iseq_old, hkl, status);
    }
    return status;
}

bool typed_hkl(rt::FArray<int, 3>& indices) {
    rt::FText<20> text;
    gmEnqTextSetting(main_control(5), text);
    SEARCH_TEXT_TAKEN(main_control(5));  // read by this search: the reflection it brings shows its own
    // Exactly three whole numbers, separated by blanks or commas.
    std::string t(text.view());
    for (char& c : t)
        if (c == ',' || c == '\t') c = ' ';
    std::istringstream in(t);
    rt::FArray<int, 3> hkl;
    int n = 0;
    bool whole = true;
    for (std::string word; in >> word;) {
        std::size_t i = word[0] == '+' || word[0] == '-' ? 1 : 0;
        if (i == word.size() || word.size() - i > 4 ||
            word.find_first_not_of("0123456789", i) != std::string::npos || ++n > 3) {
            whole = false;
            break;
        }
        hkl(n) = std::stoi(word);
    }
    if (!whole || n != 3) {
        GUIERR(PROGID.PROG_TITLE.view(), "Type h k l as three whole numbers, for example 1 0 -2");
        return false;
    }
    indices = hkl;
    return true;
}

bool typed_sequence_number(int& number) {
    double typed = REFLN.ISEQ;
    if (!TAKE_ENTRY(1, 7, typed)) return false;
    number = static_cast<int>(typed);
    return true;
}

}  // namespace fitpass

// The program ends in the middle of a pass (the exit question answered, a signal, the display
// gone): the log receives the pass's summary, as at its end.
void LOG_PASS_IN_PROGRESS() { fitpass::pass_summary(); }

void FORGET_WRITTEN_REFLECTIONS(const std::string& file) { fitpass::forget_written(file); }

std::vector<std::string> DATA_SETS_WRITTEN_TO(const std::string& file) { return fitpass::data_sets_written_to(file); }

std::string COUNTED_OUTPUT_NAME() {
    // Counts set without the writer (counters restored by hand) name the output file open now.
    const auto& f = fitpass::COUNTED_FILE;
    return f.path.empty() || f.count != TOTALS.NWRITTEN ? FILEINFO.OUT_NAME.str() : f.name;
}

void KEEPING_REFLECTION_ON_DISPLAY(void (*reads_whole_set)()) {
    if (FIRST_SCAN_READ != 1 || REFLN.NSTEP < 1 || REFLN.NSTEP > MAXSTEP) {
        reads_whole_set();  // no reflection on display to keep
        return;
    }
    const int shown = REFLN.ISEQ;
    const rt::KeptRecords<REFLN_t, FITPAR_t, INTRES_t> on_display(REFLN, FITPAR, INTRES);
    const bool fitted = DISPLAY_HAS_FIT();
    reads_whole_set();
    fitpass::put_back_on_display(shown, on_display, fitted);
}
