// "Calc Unit Cell" through kelvor-script as a process: with "Symmetry constrained" ticked and no
// crystal system chosen, "Refine" asks for a system and refines nothing; once a system is chosen
// the symmetry-constrained refinement runs and its results are shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../scan_input/test_files.h"
#include "../script_lines.h"

namespace {

namespace fs = std::filesystem;

const std::string TITLE = "Kelvorantide v3.72";

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(RefineScript, SymmetryWithoutACrystalSystemAsksForOneAndRefinesNothingUntilChosen) {
    const fs::path exe = kvtest::kelvor_script_path();
    if (!fs::exists(exe)) GTEST_SKIP() << "kelvor-script is not built";
    const fs::path dir = kvtest::test_dir();
    kvtest::copy_data_set("mainroad", dir);
    fs::create_directories(dir / "module");
    kvtest::write_bytes(dir / "go.txt",
                        kvtest::join({"file mainroad.rfl 1", kvs::press(CB_FORMAT_OK), "file mainroad.par",
                                      kvs::press(CB_PREPROCESS), kvs::press(CB_PREPROCESS_GO), "run",  // Preprocess, Go, to the end
                                      kvs::press(CB_CALC_UNIT_CELL), kvs::toggle(GROUP_RESULTS, CELLREFINE_SYMMETRY, 1), kvs::press(CB_REFINE),  // no system chosen
                                      kvs::select(GROUP_RESULTS, CELLREFINE_SYSTEMS, 1), kvs::press(CB_REFINE),             // Monoclinic-b
                                      kvs::press(CB_RESULTS_OK), kvs::press(CB_EXIT), "answer 2"},
                                     "\n"));
    ASSERT_EQ(kvtest::run_kelvor_script(dir), 0) << kvtest::read_bytes(dir / "stderr.txt");

    const std::string shown = kvtest::read_bytes(dir / "shown.txt");
    const std::string asked = "show " + TITLE + ": Unit Cell Refinement\nbox " + TITLE +
                              " | Choose a crystal system, or switch Symmetry constrained off\nhide " + TITLE +
                              ": Unit Cell Refinement\n";
    EXPECT_NE(shown.find(asked), std::string::npos) << shown;
    EXPECT_EQ(count_of(shown, "show " + TITLE + ": Cell Refinement Results\n"), 1u) << shown;
    EXPECT_GT(shown.find("show " + TITLE + ": Cell Refinement Results\n"), shown.find(asked));

    // One refinement, symmetry-constrained; none ran unconstrained at the first "Refine".
    const std::string log = kvtest::read_bytes(dir / "mainroad_Kelvor.log");
    EXPECT_EQ(count_of(log, "RESULTS OF LEAST SQUARES REFINEMENT OF CELL PARAMETERS"), 1u) << log;
    EXPECT_NE(log.find(" SYMMETRY-CONSTRAINED TO Monoclinic (B-unique)     NO XTAL OFFSETS"), std::string::npos);
    EXPECT_EQ(log.find("UNCONSTRAINED REFINEMENT"), std::string::npos);

    // Monoclinic b unique: alpha and gamma are held at 90 and shown "fixed"; beta's esd reads as
    // a number above 0 (not 0.000 in three decimals).
    const std::size_t esds = log.find("\nESDs");
    ASSERT_NE(esds, std::string::npos) << log;
    const std::string line = log.substr(esds + 1, log.find('\n', esds + 1) - esds - 1);
    ASSERT_GE(line.size(), 67u) << line;
    const std::string alpha = line.substr(43, 8), beta = line.substr(51, 8), gamma = line.substr(59, 8);
    EXPECT_EQ(alpha, "   fixed") << line;
    EXPECT_EQ(gamma, "   fixed") << line;
    EXPECT_GT(std::stod(beta), 0.0) << line;
    EXPECT_EQ(beta.find("0.000 "), std::string::npos) << line;
}

// The README's monoclinic example refined as cubic, as a user would: the three lengths the
// system makes equal are one value with one esd in the log and in the CIF, the angles are held,
// and the log's residuals are those of the cubic cell (far above those of the free fit that the
// same data give unconstrained).
TEST(RefineScript, MonoclinicExampleRefinedAsCubicShowsOneLengthWithOneEsd) {
    const fs::path exe = kvtest::kelvor_script_path();
    if (!fs::exists(exe)) GTEST_SKIP() << "kelvor-script is not built";
    const fs::path src = fs::path(KV_SOURCE_DIR);
    const fs::path dir = kvtest::test_dir();
    for (const char* name : {"example.rfl", "example.par"}) fs::copy_file(src / "examples" / name, dir / name);
    fs::create_directories(dir / "module");
    kvtest::write_bytes(dir / "go.txt",
                        kvtest::join({"file example.rfl 1", kvs::press(CB_FORMAT_OK), "file example.par", kvs::press(CB_PREPROCESS), kvs::press(CB_PREPROCESS_GO),
                                      "run",                                                     // Preprocess
                                      kvs::press(CB_CALC_UNIT_CELL), kvs::toggle(GROUP_RESULTS, CELLREFINE_SYMMETRY, 0), kvs::press(CB_REFINE), kvs::press(CB_RESULTS_OK),     // free
                                      kvs::press(CB_CALC_UNIT_CELL), kvs::toggle(GROUP_RESULTS, CELLREFINE_SYMMETRY, 1), kvs::select(GROUP_RESULTS, CELLREFINE_SYSTEMS, 6), kvs::press(CB_REFINE),  // cubic
                                      kvs::press(CB_RESULTS_OK), kvs::press(CB_CREATE_CIF), kvs::press(CB_EXIT_PROGRAM), "answer 2"},
                                     "\n"));
    ASSERT_EQ(kvtest::run_kelvor_script(dir), 0) << kvtest::read_bytes(dir / "stderr.txt");

    const std::string log = kvtest::read_bytes(dir / "example_Kelvor.log");
    const auto lines_after = [&log](const std::string& head, std::size_t from) {
        const std::size_t at = log.find("\r\n" + head, from);
        return at == std::string::npos ? std::string() : log.substr(at + 2, log.find('\r', at + 2) - at - 2);
    };
    const std::size_t cubic = log.find("SYMMETRY-CONSTRAINED TO Cubic");
    ASSERT_NE(cubic, std::string::npos) << log;
    const auto words = [](const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> out;
        for (std::string t; in >> t;) out.push_back(t);
        return out;
    };
    const std::vector<std::string> cell = words(lines_after("CELL ", cubic)), esds = words(lines_after("ESDs", cubic));
    ASSERT_EQ(cell.size(), 8u) << log;
    ASSERT_EQ(esds.size(), 8u) << log;
    EXPECT_EQ(cell[2], cell[1]);
    EXPECT_EQ(cell[3], cell[1]);
    EXPECT_EQ(esds[2], esds[1]);
    EXPECT_EQ(esds[3], esds[1]);
    for (int k = 4; k <= 6; ++k) {
        EXPECT_EQ(cell[std::size_t(k)], "90.0000");
        EXPECT_EQ(esds[std::size_t(k)], "fixed");
    }
    // The free fit's residuals, then the cubic cell's.
    const std::string free_mean = lines_after("AVERAGE DELTA-OMEGA =", 0);
    const std::string cubic_mean = lines_after("AVERAGE DELTA-OMEGA =", cubic);
    ASSERT_FALSE(free_mean.empty());
    ASSERT_FALSE(cubic_mean.empty());
    EXPECT_LT(std::stod(free_mean.substr(21)), 0.01) << free_mean;
    EXPECT_GT(std::stod(cubic_mean.substr(21)), 0.1) << cubic_mean;

    // The CIF: one value(esd) for the three lengths, the log's texts.
    const std::string cif = kvtest::read_bytes(dir / "example_kelvor.cif");
    std::vector<std::string> lengths;
    for (const char* item : {"_cell_length_a", "_cell_length_b", "_cell_length_c"}) {
        const std::size_t at = cif.find(std::string(item) + " ");
        ASSERT_NE(at, std::string::npos) << cif;
        const std::vector<std::string> line = words(cif.substr(at, cif.find('\n', at) - at));
        ASSERT_EQ(line.size(), 2u);
        lengths.push_back(line[1]);
    }
    EXPECT_EQ(lengths[1], lengths[0]);
    EXPECT_EQ(lengths[2], lengths[0]);
    EXPECT_EQ(lengths[0].substr(0, lengths[0].find('(')), cell[1]);
}

}  // namespace
