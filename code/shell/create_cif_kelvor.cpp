// File, "Create Cif": the data-integration items of a CIF beside the input data file (its path
// without the extension of the file name, followed by "_kelvor.cif"): standard reflections, the refined cell in
// value(esd) notation, wavelength and theta range of the cell reflections, the citations, the
// measurement method, the orientation matrix (Busing & Levy 1967) and the reflection count.
// Items and comment lines only, no data block header. The cell values are left rounded as the
// CIF shows them.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "include/box_codes.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "runtime/format.h"
#include "runtime/units.h"
#include "shell/format_esd.h"
#include "shell/kelvor_main.h"
#include "shell/open_files.h"
#include "shell/report_records.h"

namespace {

constexpr int kCifUnit = 35;
const char* const kCitation = "'Kelvorantide (Dorsk, 2003)'";

void put(const std::string& rec) { put_record(kCifUnit, rec); }

// A number of a CIF item in its edit descriptor; one that does not fit it, or is no number, is
// the CIF's unknown "?", never a field of asterisks.
template <class T>
std::string number(std::string_view desc, T value) {
    const std::string text = rt::fmt_write(desc, value);
    return text.find('*') == std::string::npos ? text : std::string("?");
}

// An item name followed by blanks up to column col - 1, so that what follows starts at col.
std::string item(std::string_view name, std::size_t col) {
    std::string s(name);
    if (s.size() < col - 1) s.resize(col - 1, ' ');
    return s;
}

// The CIF's name: the input path without the extension of its file name (the part from its last
// "."), or the whole path when the name has none, so that the file always lies beside the input
// data file (a dot in a folder name is not cut at) and data sets whose names differ before
// their extension (run1.a.rfl, run1.b.rfl) get CIFs of their own.
std::string cif_name() {
    const std::string path = FILEINFO.IN_FULLNAME.str();
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const bool in_name = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (in_name ? path.substr(0, dot) : path) + "_kelvor.cif";
}

int clamp_int(long long v) { return v > 2147483647LL ? 2147483647 : (v < -2147483647LL ? -2147483647 : int(v)); }

void cell_items() {
    static const char* const NAMES[7] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                         "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma",
                                         "_cell_volume"};
    UNITCELL_t& u = UNITCELL;
    put(item("_computing_cell_refinement", 38) + kCitation + " ");
    for (int i = 1; i <= 7; ++i) {
        rt::FText<20> outstring;
        FORMAT_VALUE(u.CELL(i), u.ESD(i), outstring);
        put(item(NAMES[i - 1], 23) + std::string(outstring.view()));
    }
    put(item("_cell_measurement_wavelength", 32) + number("(F8.6)", WAVES.WAVE(1)));
    put(item("_cell_measurement_pressure", 34) + "?");
    put(item("_cell_measurement_temperature", 34) + "?");

    // Theta range of the reflections the cell was refined from: theta is |2theta| / 2, as a
    // reflection measured at a negative 2theta setting has the same Bragg angle.
    const FITVALS_t& f = FITVALS;
    const int rows = f.NFIT < MAXFIT ? f.NFIT : MAXFIT;
    float tthmin = 180.0f, tthmax = 0.0f;
    for (int i = 1; i <= rows; ++i) {
        const float tth = std::fabs(f.ANGLESFIT(i, 1));
        if (tth < tthmin) tthmin = tth;
        if (tth > tthmax) tthmax = tth;
    }
    put(item("_cell_measurement_reflns_used", 32) + number("(I4)", f.NFIT));
    put(item("_cell_measurement_theta_min", 30) + number("(F8.3)", tthmin / 2.0f));
    put(item("_cell_measurement_theta_max", 30) + number("(F8.3)", tthmax / 2.0f));
}

void orientation_items() {
    put("");
    put("");
    put(item("_diffrn_orient_matrix_type", 29) + "'As defined by Busing & Levy (1967)' ");
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            put("_diffrn_orient_matrix_UB_" + std::to_string(i) + std::to_string(j) + "     " +
                number("(F10.7)", UNITCELL.UB(i, j)));
}

}  // namespace

void CREATE_CIF_KELVOR() {
    // A file that cannot be opened (a folder the user may not write, a file in use on another
    // unit) is left alone, and the box says why no CIF was made. A CIF that holds something and was
    // not written for this data set in this session is replaced only when the user says so.
    const std::string name = cif_name();
    std::string reason;
    const int opened = OPEN_WRITTEN(WrittenFile::Cif, kCifUnit, name, WriteAsk::YesNo, reason);
    if (opened == WRITE_REFUSED) GUIERR(PROGID.PROG_TITLE.view(), "Error opening " + name + ": " + reason);
    if (opened != WRITE_READY) return;

    const std::string stars = "#" + std::string(60, '*');
    put(stars);
    put("#");
    put("#  Information concerning data integration ");
    put("#" + std::string(14, ' ') + "generated by Kelvorantide v" + number("(F4.2)", PROGID.VERSION));
    put("#");
    put(stars);
    put("");
    put(item("_diffrn_standards_number", 34) + number("(I5)", STDREF.NSTD));
    put(item("_diffrn_standards_interval_count", 34) + number("(I5)", STDREF.STDINT));
    put(item("_diffrn_standards_decay_%", 38) + "?");

    if (UNITCELL.UBOK == 1) cell_items();

    put(item("_computing_data_reduction", 37) + kCitation + " ");
    put("_diffrn_measurement_method  ");
    put("; omega step scans integrated by full profile fitting");
    put(";");

    if (UNITCELL.UBOK == 1) orientation_items();

    // Reflections measured, standards not counted: the classified scans (W, M, R, S, F) and the
    // unclassified ones (N), so that a data set mixing both reports every reflection.
    long long measured = TOTALS.INUM(7);
    for (int k = 1; k <= 5; ++k) measured += TOTALS.INUM(k);
    const int count = clamp_int(measured);
    put("");
    put("");
    // Five columns as always; a data set of 100000 reflections or more takes the columns it needs
    // (a CIF value is a free token), never asterisks.
    std::string number = std::to_string(count);
    if (number.size() < 5) number.insert(0, 5 - number.size(), ' ');
    put(item("_diffrn_reflns_number", 33) + number);
    if (!FINISH_WRITTEN(kCifUnit)) return;  // the old file is whole, and the box has said why

    gmDisplayMessageBox(PROGID.PROG_TITLE.view(), "Cif created successfully", MB_ICON_INFORMATION, MB_BUTTONS_ONE);
}
