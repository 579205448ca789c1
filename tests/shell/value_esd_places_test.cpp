// Every place that shows an esd shows it by the one rule: the fitting dialog's esd column, the
// cell results box, the cell refinement's log line, the CIF's cell items and the FWHM
// calibration's dialog. One table of cases, literal texts, walked through every place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "include/GRAPHICS.h"
#include "include/geometry.h"
#include "include/passes.h"
#include "include/profile_fit.h"
#include "params_ui.h"
#include "shell/format_esd.h"
#include "shell/kelvor_main.h"
#include "../script_lines.h"

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

struct EsdCase {
    float value, esd;
    const char* esd_text;  // in the dialogs and the log
    const char* cif;       // the CIF's value(esd)
};

// The crystallographic convention of the CIF: the esd rounded up to one significant digit, to
// two while they read 19 or less; the value to the esd's last digit.
const EsdCase CASES[] = {
    {5.43213f, 0.00034f, "0.0004", "5.4321(4)"},
    {12.3456f, 0.0015f, "0.0015", "12.3456(15)"},
    {12.3456f, 0.0095f, "0.010", "12.346(10)"},
    {12.3456f, 0.1f, "0.10", "12.35(10)"},
    {12.3456f, 0.2f, "0.2", "12.3(2)"},
    {7.2f, 0.0012f, "0.0012", "7.2000(12)"},
    {12.3456f, 1.0f, "1.0", "12.3(10)"},
    {1234.567f, 1.2f, "1.2", "1234.6(12)"},
    {1234.567f, 2.5f, "3", "1235(3)"},
    {1234.567f, 15.0f, "15", "1235(15)"},
    {1234.567f, 25.0f, "30", "1230(30)"},
    {1234.567f, 123.4f, "130", "1230(130)"},
    // Longer than ten characters: the same digits in E form where the esd stands alone.
    {1234.567f, 3.0e12f, "3E+12", "0(3000000000000)"},
    // A held value, and esds that cannot be stated.
    {90.0f, 0.0f, "fixed", "90.0000"},
    {12.3456f, NaN, "none", "?"},
    {12.3456f, -0.002f, "none", "?"},
    {12.3456f, INF, "none", "?"},
    // Esds of a power of two, which the FWHM calibration reproduces exactly (see below).
    {12.3456f, 0.00048828125f, "0.0005", "12.3456(5)"},
    {0.0712345f, 0.0001220703125f, "0.00013", "0.07123(13)"},
    {12.3456f, 0.125f, "0.13", "12.35(13)"},
    {1234.567f, 2.0f, "2", "1235(2)"},
};

// The value text every place shows beside the case's esd: the CIF's value without its esd; a
// held value, or one whose esd is unknown, with four decimals.
std::string value_text_of(const EsdCase& c) {
    const std::string cif = c.cif;
    if (cif == "?") return "12.3456";
    return cif.substr(0, cif.find('('));
}

// One place: what it shows for seven esds (as many as it has fields; the first ones used).
struct Place {
    const char* name;
    std::function<std::vector<std::string>(const float (&esd)[7])> shown;
};

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

class EsdPlaces : public kvtest::ReportFileTest {
protected:
    static std::vector<Place> places() {
        return {
        {"fitting dialog, Esd column",
         [](const float (&esd)[7]) {
             for (int p = 1; p <= 6; ++p) FITPAR.SIGVAL(p) = esd[p - 1];
             WRITE_REFINED_PARAMETERS();
             std::vector<std::string> out;
             for (int p = 1; p <= 6; ++p) out.push_back(w(4, 50 + p).text);
             return out;
         }},
        {"cell results box",
         [](const float (&esd)[7]) {
             for (int k = 1; k <= 7; ++k) UNITCELL.ESD(k) = esd[k - 1];
             script({kvs::press(CB_RESULTS_OK)});
             RUN_RESULTS_BOX(3);
             std::vector<std::string> out;
             for (int k = 1; k <= 7; ++k) out.push_back(w(6, 38 + k).text);
             return out;
         }},
        {"cell refinement log, ESDs line",
         [](const float (&esd)[7]) {
             rt::FArray<float, 7> e;
             for (int k = 1; k <= 7; ++k) e(k) = esd[k - 1];
             return words(CELL_ESDS_RECORD(e));
         }},
        };
    }
};

// What a place shows for one value and its esd, set in all its fields: a value text and its esd
// text for each field (the esd text empty where the place writes the value alone). Empty where
// the place cannot show the case.
using Shown = std::vector<std::pair<std::string, std::string>>;

std::string trimmed(const std::string& t) {
    const std::size_t b = t.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : t.substr(b, t.find_last_not_of(' ') - b + 1);
}

bool power_of_two(float x) {
    int e = 0;
    return x > 0.0f && std::frexp(x, &e) == 0.5f;
}

class ValueEsdPlaces : public kvtest::ReportFileTest {
protected:
    // Each row of the program's table of places, by its name.
    std::map<std::string, std::function<Shown(float, float)>> walkers() {
        std::map<std::string, std::function<Shown(float, float)>> m;
        m["fitting dialog, Refined and Esd columns"] = [](float value, float esd) {
            for (int p = 1; p <= 6; ++p) {
                FITPAR.VALS(p) = value;
                FITPAR.SIGVAL(p) = esd;
            }
            WRITE_REFINED_PARAMETERS();
            Shown out;
            for (int p = 1; p <= 6; ++p) out.emplace_back(trimmed(w(4, 40 + p).text), w(4, 50 + p).text);
            return out;
        };
        // Two widths of esd s at 2theta 0 and 90 degrees: the constant term is the first width,
        // its esd s exactly when the weights 1 / s^2 are powers of two.
        m["FWHM dialog, a and b beside their esds"] = [](float value, float esd) {
            if (!power_of_two(esd) || !(esd < 1.0e6f)) return Shown{};
            FITVALS.NFIT = 2;
            FITVALS.IPREPROC = 1;
            const float tth[2] = {0.0f, 90.0f};
            for (int n = 1; n <= 2; ++n) {
                FITVALS.ANGLESFIT(n, 1) = tth[n - 1];
                FITVALS.FWHMFIT(n, 1) = value * float(n);
                FITVALS.FWHMFIT(n, 2) = esd;
            }
            script({kvs::press(CB_FWHM_QUIT)});
            FIT_GAMMA();
            return Shown{{trimmed(w(6, 2).text), w(6, 6).text}};
        };
        m["Cell Refinement Results"] = [](float value, float esd) {
            for (int k = 1; k <= 7; ++k) {
                UNITCELL.CELL(k) = value;
                UNITCELL.ESD(k) = esd;
            }
            script({kvs::press(CB_RESULTS_OK)});
            RUN_RESULTS_BOX(3);
            Shown out;
            for (int k = 1; k <= 7; ++k) out.emplace_back(w(6, 31 + k).text, w(6, 38 + k).text);
            return out;
        };
        m["log, cell refinement's CELL and ESDs lines"] = [](float value, float esd) {
            rt::FArray<float, 7> cell, e;
            for (int k = 1; k <= 7; ++k) {
                cell(k) = value;
                e(k) = esd;
            }
            const std::vector<std::string> v = words(CELL_VALUES_RECORD(cell, e)), s = words(CELL_ESDS_RECORD(cell, e));
            Shown out;
            for (std::size_t k = 0; k < v.size() && k < s.size(); ++k) out.emplace_back(v[k], s[k]);
            EXPECT_EQ(v.size(), 7u);
            EXPECT_EQ(s.size(), 7u);
            return out;
        };
        // The CIF states no value whose esd is unknown: its "?" is checked with the CIF's own
        // texts below.
        m["CIF, cell items"] = [this](float value, float esd) {
            if (ROUND_ESD(esd).kind == RoundedEsd::Unknown) return Shown{};
            FILEINFO.IN_FULLNAME = (dir / "abc.dat").string();
            UNITCELL.UBOK = 1;
            for (int k = 1; k <= 7; ++k) {
                UNITCELL.CELL(k) = value;
                UNITCELL.ESD(k) = esd;
            }
            CREATE_CIF_KELVOR();
            const std::string cif = kvtest::read_bytes(dir / "abc_kelvor.cif");
            Shown out;
            for (const char* item : {"_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha",
                                     "_cell_angle_beta", "_cell_angle_gamma", "_cell_volume"}) {
                const std::size_t at = cif.find(std::string(item) + " ");
                if (at == std::string::npos) continue;
                const std::vector<std::string> line = words(cif.substr(at, cif.find('\n', at) - at));
                if (line.size() == 2) out.emplace_back(line[1].substr(0, line[1].find('(')), "");
            }
            EXPECT_EQ(out.size(), 7u) << cif;
            return out;
        };
        const auto exp_cell_lines = [this](float value, float esd, const std::string& head) {
            UNITCELL.UBOK = 1;
            for (int k = 1; k <= 7; ++k) {
                UNITCELL.CELL(k) = value;
                UNITCELL.ESD(k) = esd;
            }
            std::filesystem::remove(dir / "run.exp");
            script({"file " + path("run.exp")});
            CREATE_EXP();
            std::istringstream in(kvtest::read_bytes(dir / "run.exp"));
            Shown out;
            for (std::string line; std::getline(in, line);) {
                if (line.rfind(head, 0) != 0) continue;
                const std::vector<std::string> v = words(line.substr(head.size()));
                for (const std::string& t : v) out.emplace_back(t, "");
                EXPECT_EQ(v.size(), 7u) << line;
            }
            EXPECT_FALSE(out.empty());
            return out;
        };
        m["log and experiment file, the fit summary's CELL line"] = [exp_cell_lines](float value, float esd) {
            return exp_cell_lines(value, esd, "        CELL  ");
        };
        m["experiment file, CELL line"] = [exp_cell_lines](float value, float esd) {
            return exp_cell_lines(value, esd, "CELL  ");
        };
        return m;
    }
};

// Every place of the program's table, walked with the same values: one value text and one esd
// text everywhere. A place of the table without a walk here fails, and so does a source file that
// shows a value with its esd without being a place of the table.
TEST_F(ValueEsdPlaces, EveryPlaceShowsOneTextForTheSameValueAndEsd) {
    auto walk = walkers();
    for (const ValueEsdPlace& place : VALUE_ESD_PLACES()) {
        SCOPED_TRACE(place.place);
        ASSERT_EQ(walk.count(place.place), 1u) << "a place of the table that no test walks";
        int shown = 0;
        for (const EsdCase& c : CASES) {
            SCOPED_TRACE(std::string(c.cif) + " beside " + c.esd_text);
            for (const auto& [value, esd] : walk[place.place](c.value, c.esd)) {
                ++shown;
                EXPECT_EQ(value, value_text_of(c));
                if (!esd.empty()) EXPECT_EQ(esd, c.esd_text);
            }
        }
        EXPECT_GT(shown, 0);
    }
    EXPECT_EQ(walk.size(), VALUE_ESD_PLACES().size());
}

TEST(ValueEsdPlaceTable, EverySourceThatShowsAValueWithItsEsdIsAPlaceOfTheTable) {
    namespace fs = std::filesystem;
    const fs::path src = KV_SOURCE_DIR;
    const std::regex gate(R"(\b(SHOWN_VALUE_ESD|VALUE_TEXT|ESD_TEXT|VALUE_ESD_TEXT|CELL_VALUES_RECORD|CELL_ESDS_RECORD|CELL_LINE_VALUES|FORMAT_VALUE)\s*\()");
    std::vector<std::string> sources;
    for (const ValueEsdPlace& place : VALUE_ESD_PLACES()) sources.push_back(place.source);
    int callers = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src / "code")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        const std::string rel = fs::relative(entry.path(), src).generic_string();
        if (rel == "code/geometry/esd_text.cpp") continue;  // the gate itself
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        if (!std::regex_search(text.str(), gate)) continue;
        ++callers;
        // The CIF's cell items reach the gate through FORMAT_VALUE, the CIF's place.
        if (rel == "code/shell/create_cif_kelvor.cpp") continue;
        EXPECT_NE(std::find(sources.begin(), sources.end(), rel), sources.end()) << rel << " is not a place of the table";
    }
    EXPECT_GE(callers, int(VALUE_ESD_PLACES().size()));
}

TEST_F(EsdPlaces, EveryPlaceShowsTheEsdByTheOneRule) {
    for (const Place& place : places()) {
        SCOPED_TRACE(place.name);
        for (const EsdCase& c : CASES) {
            SCOPED_TRACE(c.esd_text);
            const float esd[7] = {c.esd, c.esd, c.esd, c.esd, c.esd, c.esd, c.esd};
            for (const std::string& t : place.shown(esd)) EXPECT_EQ(t, c.esd_text);
        }
    }
}

// The results box shows each value beside its esd to the esd's last digit, as the CIF does.
TEST_F(EsdPlaces, TheResultsBoxShowsEachValueToItsEsdsLastDigit) {
    for (const EsdCase& c : CASES) {
        SCOPED_TRACE(c.cif);
        for (int k = 1; k <= 7; ++k) {
            UNITCELL.CELL(k) = c.value;
            UNITCELL.ESD(k) = c.esd;
        }
        script({kvs::press(CB_RESULTS_OK)});
        RUN_RESULTS_BOX(3);
        const std::string cif = c.cif;
        // Without an esd to round to: four decimals, as the CIF writes a held value.
        const std::string value = cif == "?" ? "12.3456" : cif.substr(0, cif.find('('));
        EXPECT_EQ(w(6, 32).text + " " + w(6, 39).text, value + " " + c.esd_text);
    }
}

// The log keeps its columns: each esd right-aligned under its cell value (9, 9, 9, 8, 8, 8, 10
// columns); one too long for them takes the same digits in E form.
TEST_F(EsdPlaces, TheLogLineKeepsTheCellColumns) {
    rt::FArray<float, 7> e;
    const float esd[7] = {0.00034f, 0.0015f, 1.14e-7f, 0.0f, 25.0f, NaN, 2.5f};
    for (int k = 1; k <= 7; ++k) e(k) = esd[k - 1];
    EXPECT_EQ(CELL_ESDS_RECORD(e), "   0.0004   0.0015  1.2E-07   fixed      30    none         3");
}

// The CIF's cell items: every case through FORMAT_VALUE and through the file itself.
TEST_F(EsdPlaces, TheCifWritesTheSameRoundingAsValueAndEsd) {
    for (const EsdCase& c : CASES) {
        SCOPED_TRACE(c.cif);
        float value = c.value;
        rt::FText<20> out;
        FORMAT_VALUE(value, c.esd, out);
        std::string text(out.trimmed());
        while (!text.empty() && text.front() == ' ') text.erase(0, 1);
        EXPECT_EQ(text, c.cif);
    }
    FILEINFO.IN_FULLNAME = (dir / "abc.dat").string();
    UNITCELL.UBOK = 1;
    const std::size_t n = sizeof CASES / sizeof CASES[0];
    for (std::size_t first = 0; first < n; first += 7) {
        for (int k = 1; k <= 7; ++k) {
            const EsdCase& c = CASES[std::min(first + std::size_t(k - 1), n - 1)];
            UNITCELL.CELL(k) = c.value;
            UNITCELL.ESD(k) = c.esd;
        }
        CREATE_CIF_KELVOR();
        const std::string cif = kvtest::read_bytes(dir / "abc_kelvor.cif");
        const char* items[7] = {"_cell_length_a",   "_cell_length_b",   "_cell_length_c",  "_cell_angle_alpha",
                                "_cell_angle_beta", "_cell_angle_gamma", "_cell_volume"};
        for (int k = 1; k <= 7; ++k) {
            const EsdCase& c = CASES[std::min(first + std::size_t(k - 1), n - 1)];
            SCOPED_TRACE(items[k - 1]);
            const std::size_t at = cif.find(std::string(items[k - 1]) + " ");
            ASSERT_NE(at, std::string::npos);
            const std::vector<std::string> line = words(cif.substr(at, cif.find('\n', at) - at));
            ASSERT_EQ(line.size(), 2u);
            EXPECT_EQ(line[1], c.cif);
        }
    }
}

// The FWHM calibration's esds: with two equally weighted widths at 2theta 0 and 90 degrees the
// line's esds are the widths' esd s (constant) and s sqrt(2) (tan(theta) coefficient).
TEST_F(EsdPlaces, TheFwhmDialogShowsItsEsdsByTheOneRule) {
    const struct {
        float s;
        const char* constant;
        const char* coefficient;
    } cases[] = {
        {0.00034f, "0.0004", "0.0005"},  // 0.00048
        {0.0149f, "0.015", "0.03"},      // 0.0211
        {0.0031f, "0.004", "0.005"},     // 0.0044
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.constant);
        FITVALS.NFIT = 2;
        FITVALS.IPREPROC = 1;
        const float tth[2] = {0.0f, 90.0f}, fwhm[2] = {0.1f, 0.2f};
        for (int n = 1; n <= 2; ++n) {
            FITVALS.ANGLESFIT(n, 1) = tth[n - 1];
            FITVALS.FWHMFIT(n, 1) = fwhm[n - 1];
            FITVALS.FWHMFIT(n, 2) = c.s;
        }
        script({kvs::press(CB_FWHM_QUIT)});
        FIT_GAMMA();
        EXPECT_EQ(w(6, 6).text, c.constant);
        EXPECT_EQ(w(6, 7).text, c.coefficient);
    }
    // One 2theta only: no line, and no esd to show.
    FITVALS.ANGLESFIT(2, 1) = 0.0f;
    script({kvs::press(CB_FWHM_QUIT)});
    FIT_GAMMA();
    EXPECT_EQ(w(6, 6).text, "none");
    EXPECT_EQ(w(6, 7).text, "none");
}

}  // namespace
