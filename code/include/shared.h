// The table of the program's state: every shared record and every variable that lives beyond one
// call, with its scope and its start value. The start of the session, the load of a data set, the
// put-back after a load that failed, and the start of each pass are built from it.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "include/DATA.h"
#include "include/FILES.h"
#include "include/FITPASS.h"
#include "include/FITVALS.h"
#include "include/GRAPHICS.h"
#include "include/INTEGRAT.h"
#include "include/TOTALS.h"
#include "include/UNITCELL.h"
#include "include/geometry.h"
#include "include/profile_fit.h"
#include "include/scan_input.h"

// How long a piece of state lives, and what starts it over:
// - Constant: set at its definition, never changed (the program's identity, the reject codes);
// - Session: starts with the session, and no data set's load starts it over (the files of the
//   session, the configuration, the windows, the counters of what reached the integrated data file);
// - DataSet: belongs to the data set in use, from its input file, its parameter file or its start
//   value; starts over when another input data file is chosen, and is put back when that load fails;
// - Pass: belongs to the fit pass under way; starts over at the start of each pass and with each
//   data set;
// - Display: belongs to the reflection on display; starts over with each data set, and is put back
//   with the data set's when a load fails.
enum class Scope { Constant, Session, DataSet, Pass, Display };

// The records and their parts, with their scopes and start values. A record starts as its type's
// default (every field zero, empty or NUL, except what its declaration gives: the texts of
// PARNAME and F, the program's identity, the positions -1 of "none"). visit(name, scope, entry,
// start) is called once for each entry; a record of mixed scopes is entered field by field, as
// "RECORD.FIELD", each field starting as its record's default gives it.
template <class Visit>
void for_each_state_entry(Visit&& visit) {
    using S = Scope;
    using N = std::string_view;
    // DATA: the reflection on display, and the instrument of the data set (its parameter file and
    // its header).
    visit(N("REFLN"), S::Display, REFLN, REFLN_t{});
    visit(N("FITOPT"), S::DataSet, FITOPT, FITOPT_t{});
    visit(N("WAVES"), S::DataSet, WAVES, WAVES_t{});
    visit(N("MONOCH"), S::DataSet, MONOCH, MONOCH_t{});
    visit(N("GONIO"), S::DataSet, GONIO, GONIO_t{});
    visit(N("SCANHDR"), S::DataSet, SCANHDR, SCANHDR_t{});
    visit(N("STDREF"), S::DataSet, STDREF, STDREF_t{});
    // UNITCELL
    visit(N("UNITCELL"), S::DataSet, UNITCELL, UNITCELL_t{});
    visit(N("XTALOFF"), S::DataSet, XTALOFF, XTALOFF_t{});
    // INTEGRAT
    visit(N("FITPAR"), S::DataSet, FITPAR, FITPAR_t{});
    visit(N("FIXEDBG"), S::DataSet, FIXEDBG, FIXEDBG_t{});
    visit(N("INTRES"), S::Display, INTRES, INTRES_t{});
    // TOTALS: the data set's reflections by scan code and angle; the outcome counters of what was
    // fitted and written, which go with the integrated data file from one data set to the next.
    visit(N("TOTALS.INUM"), S::DataSet, TOTALS.INUM, TOTALS_t{}.INUM);
    visit(N("TOTALS.IC"), S::Session, TOTALS.IC, TOTALS_t{}.IC);
    visit(N("TOTALS.NPASS2"), S::Session, TOTALS.NPASS2, TOTALS_t{}.NPASS2);
    visit(N("TOTALS.NPASS2OK"), S::Session, TOTALS.NPASS2OK, TOTALS_t{}.NPASS2OK);
    visit(N("TOTALS.NWRITTEN"), S::Session, TOTALS.NWRITTEN, TOTALS_t{}.NWRITTEN);
    visit(N("TOTALS.NOTWRITTEN"), S::Session, TOTALS.NOTWRITTEN, TOTALS_t{}.NOTWRITTEN);
    visit(N("TOTALS.NEXPONENT"), S::Session, TOTALS.NEXPONENT, TOTALS_t{}.NEXPONENT);
    visit(N("TOTALS.NREFL"), S::DataSet, TOTALS.NREFL, TOTALS_t{}.NREFL);
    visit(N("TOTALS.TANLOW"), S::DataSet, TOTALS.TANLOW, TOTALS_t{}.TANLOW);
    visit(N("TOTALS.TANHIGH"), S::DataSet, TOTALS.TANHIGH, TOTALS_t{}.TANHIGH);
    visit(N("TOTALS.F"), S::Constant, TOTALS.F, TOTALS_t{}.F);
    // FITVALS: the preprocessing pass's table of the data set.
    visit(N("FITVALS"), S::DataSet, FITVALS, FITVALS_t{});
    // FILES: the input data file of the data set; the session's files, folders and formats.
    visit(N("FILEINFO.LOADED"), S::DataSet, FILEINFO.LOADED, FILEINFO_t{}.LOADED);
    visit(N("FILEINFO.OUTOPEN"), S::Session, FILEINFO.OUTOPEN, FILEINFO_t{}.OUTOPEN);
    visit(N("FILEINFO.LOGOPEN"), S::Session, FILEINFO.LOGOPEN, FILEINFO_t{}.LOGOPEN);
    visit(N("FILEINFO.LUNSTD"), S::Session, FILEINFO.LUNSTD, FILEINFO_t{}.LUNSTD);
    visit(N("FILEINFO.IFORMAT"), S::DataSet, FILEINFO.IFORMAT, FILEINFO_t{}.IFORMAT);
    visit(N("FILEINFO.OUT_FORMAT"), S::Session, FILEINFO.OUT_FORMAT, FILEINFO_t{}.OUT_FORMAT);
    visit(N("FILEINFO.TITLE"), S::DataSet, FILEINFO.TITLE, FILEINFO_t{}.TITLE);
    visit(N("FILEINFO.IN_NAME"), S::DataSet, FILEINFO.IN_NAME, FILEINFO_t{}.IN_NAME);
    visit(N("FILEINFO.OUT_NAME"), S::Session, FILEINFO.OUT_NAME, FILEINFO_t{}.OUT_NAME);
    visit(N("FILEINFO.IN_FULLNAME"), S::DataSet, FILEINFO.IN_FULLNAME, FILEINFO_t{}.IN_FULLNAME);
    visit(N("FILEINFO.IN_DIR"), S::Session, FILEINFO.IN_DIR, FILEINFO_t{}.IN_DIR);
    visit(N("FILEINFO.PROG_DIR"), S::Session, FILEINFO.PROG_DIR, FILEINFO_t{}.PROG_DIR);
    visit(N("FILEINFO.DEFAULTS_FILE"), S::Session, FILEINFO.DEFAULTS_FILE, FILEINFO_t{}.DEFAULTS_FILE);
    visit(N("FILEINFO.OUT_DIR"), S::Session, FILEINFO.OUT_DIR, FILEINFO_t{}.OUT_DIR);
    visit(N("PROGID"), S::Constant, PROGID, PROGID_t{});
    visit(N("FIRST_SCAN_READ"), S::DataSet, FIRST_SCAN_READ, 0);
    visit(N("OPENERS"), S::Session, OPENERS, OPENERS_t{});
    // GRAPHICS: the windows of the session.
    visit(N("GRAPHICS"), S::Session, GRAPHICS, GRAPHICS_t{});
    visit(N("PLOTFRAME"), S::Session, PLOTFRAME, PLOTFRAME_t{});
    // The readers: the matrix flag of a header, the layouts' header values, the reason of the last
    // failed read of the standard data file.
    visit(N("MATRIX_READ"), S::DataSet, MATRIX_READ, 0);
    visit(N("XCALHDR"), S::DataSet, XCALHDR, XCALHDR_t{});
    visit(N("CAD4HDR"), S::DataSet, CAD4HDR, CAD4HDR_t{});
    visit(N("HUBERHDR"), S::DataSet, HUBERHDR, HUBERHDR_t{});
    visit(N("HEADERLINES"), S::DataSet, HEADERLINES, HEADERLINES_t{});
    visit(N("STDREAD"), S::Display, STDREAD, STDREAD_t{});
    visit(N("LOADNOTE"), S::DataSet, LOADNOTE, LOADNOTE_t{});
    // The geometry: the constrained refinement's work block, HCALC's last inverse.
    visit(N("VECLSQ"), S::DataSet, VECLSQ, VECLSQ_t{});
    visit(N("HCALCINV"), S::DataSet, HCALCINV, HCALCINV_t{});
    // The fit: the reflection whose shortened background the log reported last.
    visit(N("BGLOG"), S::Display, BGLOG, BGLOG_t{});
    // The passes: the reflection on display, and the pass under way.
    visit(N("FITPASS.UNFITTED"), S::Display, FITPASS.UNFITTED, FITPASS_t{}.UNFITTED);
    visit(N("FITPASS.PENDING"), S::Display, FITPASS.PENDING, FITPASS_t{}.PENDING);
    visit(N("FITPASS.AGREED"), S::Display, FITPASS.AGREED, FITPASS_t{}.AGREED);
    visit(N("FITPASS.FIT_OF_DISPLAY"), S::Display, FITPASS.FIT_OF_DISPLAY, FITPASS_t{}.FIT_OF_DISPLAY);
    visit(N("FITPASS.START_REFUSALS"), S::Pass, FITPASS.START_REFUSALS, FITPASS_t{}.START_REFUSALS);
    visit(N("FITPASS.SUMMARY_DUE"), S::Pass, FITPASS.SUMMARY_DUE, FITPASS_t{}.SUMMARY_DUE);
    visit(N("FITPASS.SUMMARY_HEADING"), S::Pass, FITPASS.SUMMARY_HEADING, FITPASS_t{}.SUMMARY_HEADING);
    visit(N("FITPASS.WRITTEN"), S::Pass, FITPASS.WRITTEN, FITPASS_t{}.WRITTEN);
    visit(N("FITPASS.WRITTEN_EXPONENT"), S::Pass, FITPASS.WRITTEN_EXPONENT, FITPASS_t{}.WRITTEN_EXPONENT);
    visit(N("FITPASS.NOT_MEASURED"), S::Pass, FITPASS.NOT_MEASURED, FITPASS_t{}.NOT_MEASURED);
    visit(N("FITPASS.SINCE_BEGIN"), S::Pass, FITPASS.SINCE_BEGIN, FITPASS_t{}.SINCE_BEGIN);
    visit(N("FITPASS.AT_BEGIN"), S::Pass, FITPASS.AT_BEGIN, FITPASS_t{}.AT_BEGIN);
    visit(N("FITPASS.AT_BEGIN_FILE"), S::Pass, FITPASS.AT_BEGIN_FILE, FITPASS_t{}.AT_BEGIN_FILE);
    visit(N("FITPASS.AUTO_SEARCH_HKL"), S::Pass, FITPASS.AUTO_SEARCH_HKL, FITPASS_t{}.AUTO_SEARCH_HKL);
    visit(N("FITPASS.AUTO_RUNNING"), S::Pass, FITPASS.AUTO_RUNNING, FITPASS_t{}.AUTO_RUNNING);
    visit(N("FITPASS.AUTO_STARTED"), S::Pass, FITPASS.AUTO_STARTED, FITPASS_t{}.AUTO_STARTED);
    visit(N("FITPASS.MANUAL_SEARCH_HKL"), S::Pass, FITPASS.MANUAL_SEARCH_HKL, FITPASS_t{}.MANUAL_SEARCH_HKL);
    visit(N("FITPASS.UNFITTED_READ"), S::Pass, FITPASS.UNFITTED_READ, FITPASS_t{}.UNFITTED_READ);
    visit(N("FITPASS.LAST_FOUND"), S::DataSet, FITPASS.LAST_FOUND, FITPASS_t{}.LAST_FOUND);
}

// The variables outside the shared records that live beyond one call: the widget library's model
// and front ends, the toolkit layer's own memory, the runtime's file units and format cache, and
// the shell's and the passes' memory of the session. None of them belongs to a data set or a
// pass, so none is started over by a load or a pass: each starts as its definition says, with the
// session, and lives until it ends. `file` is the path under code/, `name` the variable's name.
struct ListedState {
    std::string_view file;
    std::string_view name;
    Scope scope;
    std::string_view what;
};
const std::vector<ListedState>& LISTED_STATE();

// The names of the scopes, as the table's tests report them.
std::string_view scope_name(Scope scope);

// The session starts: every entry of the table at its start value. (The listed variables start
// with their definitions.)
void reset_shared_records();
// Another input data file was chosen: every entry of the data set, of the reflection on display
// and of the pass starts over, so that nothing of the data set before reaches the new one.
void START_DATA_SET_STATE();
// A pass starts: every entry of the pass starts over.
void START_PASS_STATE();

// A copy of every entry of the given scopes, taken when made: put_back() sets them to it again,
// differing() names the entries that differ from it now.
class KeptState {
public:
    explicit KeptState(std::vector<Scope> scopes = {Scope::DataSet, Scope::Display, Scope::Pass});
    void put_back() const;
    std::vector<std::string> differing() const;

private:
    struct Entry {
        std::string name;
        std::function<void()> put_back;
        std::function<bool()> same;
    };
    std::vector<Entry> entries_;
};

// Every shared record of the table, by its name, whatever its scope (for the tests of single
// routines): visit(name, entry).
template <class Visit>
void for_each_shared_record(Visit&& visit) {
    for_each_state_entry([&](std::string_view name, Scope, auto& entry, const auto&) { visit(name, entry); });
}
