// The scan-profile export of the manual fit ("Export"): the omega, observed counts and
// calculated profile of the current reflection as a comma-separated block appended to a file
// of the user's choice. The file is printer-style (column 1 of each record is carriage control
// and is not written) and has a unit of its own, closed after every export, so no other open
// file of the program is touched. A block that did not reach the file is reported in a box.
#include <string>
#include <string_view>

#include "include/box_codes.h"
#include "include/passes.h"
#include "include/profile_fit.h"
#include "passes/fit_pass.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/written_files.h"
#include "include/toolkit_services.h"
#include "runtime/format.h"
#include "runtime/units.h"

void EXPORT_SCAN() {
    int status = 0;
    OPEN_SCANDATA(status);
    if (status != 0) {
        gmDisplayMessageBox(PROGID.PROG_TITLE.view(), "Data file not opened", MB_ICON_INFORMATION, MB_BUTTONS_ONE);
        return;
    }
    // The same profile exported to the same file again is appended only when the user says so.
    (void)fitpass::write_reflection(fitpass::WriteRoad::ProfileExport);
}

bool WRITE_SCAN_PROFILE(int unit) {
    const REFLN_t& r = REFLN;
    // Other programs read the block by its columns: a value its field cannot hold (or no number)
    // gives the block up, with a box naming the record and the field, never asterisks.
    const auto fits = [](std::string_view desc, auto v) { return rt::fmt_write(desc, v).find('*') == std::string::npos; };
    std::string refused;
    for (int k = 1; k <= 3 && refused.empty(); ++k)
        if (!fits("(I5)", r.IH(k))) refused = "the heading record's HKL field";
    for (int i = 1; i <= r.NSTEP && refused.empty(); ++i) {
        const char* field = !fits("(F10.3)", r.XPOS(i)) ? "OMEGA" : !fits("(F10.1)", r.COUNTS(i)) ? "OBS COUNTS"
                            : !fits("(F10.1)", r.YC(i))  ? "CALC" : nullptr;
        if (field) refused = "the record of step " + std::to_string(i) + ", field " + field;
    }
    if (!refused.empty()) {
        DROP_WRITTEN(unit, "the profile of reflection " + std::to_string(r.ISEQ) + " was not exported: " + refused +
                               " cannot hold its value");
        return false;
    }
    // A record the file does not take stays as the unit's failure; the close reports it.
    (void)rt::write_unit(unit, "('  PROFILE FOR REFLECTION HKL = ',3I5/'    OMEGA       OBS   COUNTS    CALC')", r.IH);
    // XPOS: omega of the step relative to theta; YC: the last fit's profile, background included.
    for (int i = 1; i <= r.NSTEP; ++i)
        (void)rt::write_unit(unit, "(1X,F10.3,',',F10.1,',',F10.1)", r.XPOS(i), r.COUNTS(i), r.YC(i));
    return CLOSE_WRITTEN(unit);
}
