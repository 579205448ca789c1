// Every road on which a reflection reaches the integrated data file, walked from the program's own
// table of roads, with fits that measured no intensity: a fit without an intensity esd (the
// intensity not refined: reject "E" or another letter) and fits that reach the mirror side (a start
// width that only just fits the main road's scans: widths and intensities below 0). In each
// layout no line carries an esd of 0, and such an entry carries the summation intensity and esd:
// in the "Rfine extended" layout its esd is the summation esd of its SIGMAS line times the
// Lorentz-polarisation factor, and every other entry's is the profile esd (intensity esd times
// scale); the "Rfine" entries of the same session carry the same numbers. A fit on the mirror side
// (width and intensity both below 0) goes on from the physical side: no entry carries it. The
// "Shelx hkl" layout, which has no status, carries the same numbers but for the reflections
// without a measured intensity (no profile intensity, and integration limits that left the scan,
// so no summation): those it leaves out.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "include/callbacks.h"
#include "include/geometry.h"
#include "include/passes.h"
#include "manual_loaded_set.h"
#include "passes/fit_pass.h"
#include "../script_lines.h"

namespace {

enum class Kind { NoIntensityEsd, MirrorWidth };

// An entry's intensity and esd as written, with what the extended lines say of its fit.
struct Entry {
    double intensity = 0, esd = 0;
    int decimals_i = 0, decimals_e = 0;
    std::string flags;
    double tth = 0, scale = 0, fwhm = 0, fit_intensity = 0, intensity_esd = 0, summed_esd = 0;
};

int decimals(const std::string& f) {
    const std::size_t dot = f.find('.');
    return dot == std::string::npos ? 0 : int(f.size() - dot - 1);
}

class MeasuredEntries : public kvtest::LoadedSet {
protected:
    // Entries of the file in the layout given (closes it).
    std::vector<Entry> entries(int layout) {
        const std::vector<std::string> lines = written();
        std::vector<Entry> out;
        const std::size_t per = layout == 2 ? 4 : 1;
        EXPECT_EQ(lines.size() % per, 0u);
        for (std::size_t r = 0; r + per <= lines.size(); r += per) {
            const std::string& l = lines[r];
            Entry e;
            const std::string fi = layout == 3 ? l.substr(12, 8) : l.substr(41, 12);
            const std::string fe = layout == 3 ? l.substr(20, 8) : l.substr(53, 8);
            e.intensity = std::stod(fi);
            e.esd = std::stod(fe);
            e.decimals_i = decimals(fi);
            e.decimals_e = decimals(fe);
            if (layout != 3) {
                e.flags = l.substr(70, 6);
                e.tth = std::stod(l.substr(9, 8));
            }
            if (layout == 2) {
                e.scale = std::stod(lines[r + 1].substr(30, 10));
                e.fwhm = std::stod(lines[r + 2].substr(20, 10));
                e.fit_intensity = std::stod(lines[r + 2].substr(30, 10));
                e.intensity_esd = std::stod(lines[r + 3].substr(30, 10));
                e.summed_esd = std::stod(lines[r + 3].substr(70, 10));
            }
            out.push_back(e);
        }
        return out;
    }
    // Runs one session of the manual (321) or automatic (322) pass on a fresh load, the output in
    // the layout given; returns its entries.
    void session(Kind kind, int menu, std::vector<std::string> actions, int layout, std::vector<Entry>& out) {
        reset_shared_records();
        reset_toolkit();
        rt::units_close_all();
        PROGID.PROG_TITLE = kvtest::TITLE;
        build_ui();
        for (const char* f : {"out.int", "profile.dat", "run.log"}) std::filesystem::remove(dir / f);
        load();
        // The reciprocal cell of the matrix read, as "Open data file" computes it (the Shelx
        // layout's direction cosines need it).
        ASSERT_EQ(RECIP_CELL(), 0);
        open_output();
        FILEINFO.OUT_FORMAT = layout;
        FORGET_WRITTEN_REFLECTIONS(rt::unit_file_path(2));
        FORGET_WRITTEN_REFLECTIONS(path("profile.dat"));
        std::vector<std::string> head;
        if (kind == Kind::NoIntensityEsd) head = {kvs::toggle(GROUP_FIT, FIT_REFINE_FIRST + 3, 0)};  // intensity not refined
        // A typed start width just inside the narrowest scan (1.2 degrees), kept from scan to scan.
        if (kind == Kind::MirrorWidth) head = {kvs::toggle(GROUP_FIT, FIT_DEFAULT_FIRST + 2, 0), kvs::set(GROUP_FIT, FIT_START_FIRST + 2, "1.18")};
        for (std::string& a : actions)
            if (a == "file PROFILE") a = "file " + path("profile.dat");
        if (menu == 322) head.insert(head.begin(), kvs::press(CB_PKVALS_SAVE));
        head.insert(head.end(), actions.begin(), actions.end());
        script(head);
        if (menu == 322) START_AUTO_FIT();
        if (menu == 321) START_MANUAL_FIT();
        out = entries(layout);
    }
};

struct Walk {
    int menu;
    std::map<Kind, std::vector<std::string>> actions;
    bool writes_entries;  // false: the road writes no entry of a layout (a profile block)
};

// The sessions, by road (a Start on a reflection past the first of an empty file asks: Yes goes on
// from it). With the start width 1.18 reflection 2 (0 2 0) and several after it end at the
// mirror solution; with the intensity not refined every fit has no
// intensity esd (the first fit of the manual pass is made before the flag is changed: Refit).
const std::map<fitpass::WriteRoad, Walk>& walks() {
    static const std::map<fitpass::WriteRoad, Walk> w = {
        {fitpass::WriteRoad::AutoStart,
         {322,
          {{Kind::NoIntensityEsd, {kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "4"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_START), "answer 6", kvs::press(CB_STOP), kvs::press(CB_EXIT)}},
           {Kind::MirrorWidth, {kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "2"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_START), "answer 6", kvs::press(CB_STOP), kvs::press(CB_EXIT)}}},
          true}},
        {fitpass::WriteRoad::AutoTick,
         {322, {{Kind::NoIntensityEsd, {kvs::press(CB_START), "run"}}, {Kind::MirrorWidth, {kvs::press(CB_START), "run"}}}, true}},
        // Accept, and Next where Accept refuses the fit (one without an intensity esd).
        {fitpass::WriteRoad::ManualAccept,
         {321,
          {{Kind::NoIntensityEsd, {kvs::press(CB_REFIT), kvs::press(CB_ACCEPT), kvs::press(CB_NEXT), kvs::press(CB_ACCEPT), kvs::press(CB_EXIT)}},
           {Kind::MirrorWidth, {kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "2"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_ACCEPT), kvs::press(CB_ACCEPT), kvs::press(CB_EXIT)}}},
          true}},
        {fitpass::WriteRoad::ProfileExport,
         {321,
          {{Kind::NoIntensityEsd, {kvs::press(CB_REFIT), kvs::press(CB_EXPORT), "file PROFILE", kvs::press(CB_EXIT)}},
           {Kind::MirrorWidth, {kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "2"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_EXPORT), "file PROFILE", kvs::press(CB_EXIT)}}},
          false}},
    };
    return w;
}

TEST_F(MeasuredEntries, EveryRoadWritesAMeasuredIntensityWithAnEsdAboveZeroInEachLayout) {
    std::map<Kind, int> summation_entries, unmeasured;
    for (const fitpass::ReflectionRoad& road : fitpass::REFLECTION_WRITE_ROADS()) {
        const auto it = walks().find(road.road);
        ASSERT_NE(it, walks().end()) << "no session walks the road: " << road.what;
        const Walk& walk = it->second;
        for (const Kind kind : {Kind::NoIntensityEsd, Kind::MirrorWidth}) {
            SCOPED_TRACE(std::string(road.what) + (kind == Kind::NoIntensityEsd ? ", no intensity esd" : ", mirror"));
            const std::vector<std::string>& actions = walk.actions.at(kind);
            std::vector<Entry> extended;
            session(kind, walk.menu, actions, 2, extended);
            if (HasFatalFailure()) return;
            if (!walk.writes_entries) {
                EXPECT_TRUE(extended.empty());
                EXPECT_FALSE(lines_of(dir / "profile.dat").empty());
                continue;
            }
            if (road.road == fitpass::WriteRoad::ManualAccept && kind == Kind::NoIntensityEsd) {
                // Accept refuses a fit without an intensity esd: nothing is written.
                EXPECT_TRUE(extended.empty());
                EXPECT_GT(count(kvtest::BOX + "Not accepted: the intensity of this fit has an esd of 0 or none; "
                                              "refit it or move on"),
                          0);
                continue;
            }
            ASSERT_FALSE(extended.empty());
            bool any_summation = false;
            for (const Entry& e : extended) {
                SCOPED_TRACE(e.flags + " at 2theta " + std::to_string(e.tth));
                EXPECT_GT(e.esd, 0.0);
                const double L = CLORENZ(float(e.tth));
                const bool measured = e.fwhm > 0.0 && e.intensity_esd > 0.0;
                const double esd = measured ? L * e.scale * e.intensity_esd : L * e.summed_esd;
                // The extended lines hold 4 decimals of what the fit gave.
                const double shown = 0.5 * std::pow(10.0, -e.decimals_e) + L * (measured ? e.scale : 1.0) * 0.5e-4;
                EXPECT_NEAR(e.esd, esd, shown + 1e-5 * esd);
                if (!measured) {
                    any_summation = true;
                    ++summation_entries[kind];
                    EXPECT_EQ(e.flags[1], 'R');  // the fit's status characters stay
                    const double profile = L * e.scale * e.fit_intensity;
                    if (kind == Kind::MirrorWidth) {
                        EXPECT_GT(std::fabs(e.intensity - profile), 0.5 * std::pow(10.0, -e.decimals_i) + 1e-3);
                    }
                }
            }
            if (kind == Kind::NoIntensityEsd) {
                EXPECT_TRUE(any_summation);
            }
            // The other layouts carry the same numbers, to the decimals each shows; the Shelx
            // layout leaves out the entries without a measurement: no profile intensity, and the
            // summation not made (intensity 0, its esd that of one count on the scan's scale).
            std::vector<Entry> measured;
            for (const Entry& e : extended) {
                EXPECT_FALSE(e.fwhm < 0.0 && e.fit_intensity < 0.0) << "a fit left on the mirror side";
                const bool profile = e.fwhm > 0.0 && e.intensity_esd > 0.0;
                const bool unsummed = !profile && e.intensity == 0.0 && std::fabs(e.summed_esd - e.scale) < 1e-4;
                if (unsummed) {
                    EXPECT_EQ(e.flags[1], 'R');
                    ++unmeasured[kind];
                } else {
                    measured.push_back(e);
                }
            }
            for (int layout : {1, 3}) {
                std::vector<Entry> other;
                session(kind, walk.menu, actions, layout, other);
                const std::vector<Entry>& same = layout == 3 ? measured : extended;
                ASSERT_EQ(other.size(), same.size()) << "layout " << layout;
                for (std::size_t k = 0; k < other.size(); ++k) {
                    SCOPED_TRACE(testing::Message() << "layout " << layout << ", entry " << k);
                    EXPECT_GT(other[k].esd, 0.0);
                    EXPECT_NEAR(other[k].intensity, same[k].intensity,
                                std::pow(10.0, -std::min(other[k].decimals_i, same[k].decimals_i)));
                    EXPECT_NEAR(other[k].esd, same[k].esd,
                                std::pow(10.0, -std::min(other[k].decimals_e, same[k].decimals_e)));
                    if (layout == 1) {
                        EXPECT_EQ(other[k].flags, same[k].flags);
                    }
                }
            }
        }
    }
    EXPECT_GT(summation_entries[Kind::NoIntensityEsd], 0);
    EXPECT_GT(unmeasured[Kind::NoIntensityEsd], 0);
}

}  // namespace

namespace {

// The automatic pass over the main road's data set with the intensity not refined, written in the
// "Rfine extended" and then in the "Shelx hkl" layout: the Shelx file holds every reflection of the
// extended file but those without a measured intensity, and the end box and the log's summary
// count those left out, and why.
TEST_F(MeasuredEntries, TheShelxFileLeavesOutWhatWasNotMeasuredAndTheEndBoxAndTheLogCountIt) {
    std::vector<Entry> extended, shelx;
    session(Kind::NoIntensityEsd, 322, {kvs::press(CB_START), "run"}, 2, extended);
    if (HasFatalFailure()) return;
    EXPECT_EQ(log().find("NOT MEASURED"), std::string::npos);
    int unmeasured = 0;
    for (const Entry& e : extended) {
        const bool profile = e.fwhm > 0.0 && e.intensity_esd > 0.0;
        unmeasured += !profile && e.intensity == 0.0 && std::fabs(e.summed_esd - e.scale) < 1e-4;
    }
    ASSERT_GT(unmeasured, 0);
    session(Kind::NoIntensityEsd, 322, {kvs::press(CB_START), "run"}, 3, shelx);
    if (HasFatalFailure()) return;
    const int written = int(extended.size()) - unmeasured;
    EXPECT_EQ(int(shelx.size()), written);
    auto reflections = [](int n) { return std::to_string(n) + (n == 1 ? " reflection" : " reflections"); };
    EXPECT_EQ(count(kvtest::BOX + "End of File: " + reflections(written) + " written to out.int. " +
                    reflections(unmeasured) + (unmeasured == 1 ? " was" : " were") +
                    " left out of out.int: " + (unmeasured == 1 ? "" : "each ") +
                    "a rejected fit with neither a profile intensity nor a summation to measure it (the Shelx hkl "
                    "layout holds measured intensities only)"),
              1);
    // The log is printer-style: its first column is carriage control and is not written.
    char line[64];
    std::snprintf(line, sizeof line, "       %-31s%5d\r\n", "NOT MEASURED, NOT WRITTEN", unmeasured);
    EXPECT_NE(log().find(line), std::string::npos) << line;
}

}  // namespace

namespace {

// An entry with a value too wide for its field is written, in exponent form: the end box of the
// pass and the counters of its summary count it, and the entry is in the file.
TEST_F(MeasuredEntries, AnEntryWithAValueInExponentFormIsWrittenAndCounted) {
    load();
    ASSERT_EQ(RECIP_CELL(), 0);
    open_output();
    FILEINFO.OUT_FORMAT = 3;
    FORGET_WRITTEN_REFLECTIONS(rt::unit_file_path(2));
    fitpass::clear_outcome_counters();
    fitpass::count_from_zero();
    FITOPT.IINT = 2;
    const auto strong = [] {
        FITPAR.VALS(2) = 0.2f;
        INTRES.PEAK = 5.0e8f;  // times the Lorentz-polarisation factor of this low angle, still above 1E6
        INTRES.SIGPEAK = 2.0e3f;
        REFLN.FLAG = "NF1   ";
        fitpass::count_outcome();
    };
    fitpass::fit_begins();
    EXPECT_EQ(fitpass::write_reflection(fitpass::WriteRoad::AutoTick, strong), fitpass::Offered::Written);
    EXPECT_EQ(TOTALS.NWRITTEN, 1);
    EXPECT_EQ(TOTALS.NEXPONENT, 1);
    EXPECT_EQ(fitpass::end_of_file_text(),
              "End of File: 1 reflection written to out.int (1 with a value too wide for its field, in exponent form)");
    const std::vector<std::string> lines = written();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].substr(13, 7).find("E+"), std::string::npos) << lines[0];
}

}  // namespace

namespace {

// A reflection without a measured intensity that the user accepts in the manual pass is not
// written to a Shelx file: a box says so at once, and the summary counts it.
TEST_F(MeasuredEntries, AnAcceptedReflectionWithoutAMeasurementIsToldAndNotWrittenToAShelxFile) {
    load();
    ASSERT_EQ(RECIP_CELL(), 0);
    open_output();
    FILEINFO.OUT_FORMAT = 3;
    FORGET_WRITTEN_REFLECTIONS(rt::unit_file_path(2));
    fitpass::clear_outcome_counters();
    fitpass::count_from_zero();
    FITOPT.IINT = 2;
    const auto unmeasured = [] {
        FITPAR.VALS(2) = -0.1f;
        INTRES.UNSUMMED = true;
        REFLN.FLAG = "NRW1  ";
        fitpass::count_outcome();
    };
    fitpass::fit_begins();
    EXPECT_EQ(fitpass::write_reflection(fitpass::WriteRoad::ManualAccept, unmeasured), fitpass::Offered::LeftOut);
    EXPECT_EQ(TOTALS.NWRITTEN, 0);
    EXPECT_EQ(TOTALS.NOTWRITTEN(5), 1);
    EXPECT_EQ(count(kvtest::BOX + "Reflection " + std::to_string(REFLN.ISEQ) +
                    " not written to out.int: a rejected fit with neither a profile intensity nor a summation to "
                    "measure it (the Shelx hkl layout holds measured intensities only)"),
              1);
    EXPECT_TRUE(written().empty());
}

}  // namespace
