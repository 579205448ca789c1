// One rule decides whether an orientation matrix can be used: the standard data file reader, the
// Xcalibur and Febo readers and the cell routine all ask it, and a load honours its answer (a
// refused matrix is not the data set's, and "Write Std datafile" writes no matrix or cell for it).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "include/geometry.h"
#include "include/scan_input.h"
#include "include/shared.h"
#include "runtime/units.h"
#include "test_files.h"

namespace {

const std::string BOX = "box Kelvorantide v3.72 | ";
const std::string DONE = BOX + "Data File read in successfully";
constexpr float LAMBDA = 0.7093f;

std::string fmt(const char* f, auto... v) {
    char buf[200];
    std::snprintf(buf, sizeof buf, f, v...);
    return buf;
}

struct Matrix {
    const char* what;
    double m[3][3];  // rows, reciprocal Angstrom
    bool usable;
};
const Matrix MATRICES[] = {
    {"a good matrix", {{0.1, 0.0, 0.01}, {0.0, 0.09, 0.0}, {0.0, 0.0, 0.08}}, true},
    // The third column lies within 1e-4 of the plane of the other two: a determinant far from 0,
    // but no lattice.
    {"a nearly singular matrix", {{0.1, 0.0, 0.1}, {0.0, 0.1, 0.1}, {0.0, 0.0, 0.00001}}, false},
    {"a singular matrix", {{0.1, 0.0, 0.1}, {0.0, 0.1, 0.1}, {0.0, 0.0, 0.0}}, false},
};

geo::Mat3 mat3(const Matrix& m) {
    geo::Mat3 out;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) out(i, j) = float(m.m[i - 1][j - 1]);
    return out;
}

class MatrixRule : public kvtest::ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        for (int i = 1; i <= 3; ++i) UNITCELL.IBL(i) = i;
    }

    // The state a previous data set leaves: its matrix and its cell in force.
    static void previous_data_set() {
        UNITCELL.UB.fill(0.0f);
        UNITCELL.UB(1, 1) = 0.2f;
        UNITCELL.UB(2, 2) = 0.2f;
        UNITCELL.UB(3, 3) = 0.2f;
        UNITCELL.UBOK = 1;
        UNITCELL.CELL.fill(5.0f);
        WAVES.WAVE(1) = LAMBDA;
        WAVES.WAVE(2) = 0.71359f;
    }

    // The header "Write Std datafile" writes now: its cell line and its three U lines.
    std::vector<std::string> written_header() {
        EXPECT_EQ(kvtest::open_write(26, dir / "copy.rfl"), rt::IOS_OK);
        WRITE_HEADER_STDDATA(26);
        rt::unit_close(26);
        std::vector<std::string> out;
        const std::string text = kvtest::read_bytes(dir / "copy.rfl");
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            out.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return {out[2], out[5], out[6], out[7]};
    }

    std::vector<std::string> standard_file(const Matrix& m) const {
        std::vector<std::string> l = {"H", "T MATRIX RULE", "H", "H", "H"};
        for (const auto& row : m.m) l.push_back(fmt("U%12.7f%12.7f%12.7f", row[0], row[1], row[2]));
        l.insert(l.end(), {"A  1.000000", "DATA",
                           "R     1   1   0   0    0.0000    7.4868    0.0000   22.5691   65.5887   3   0.02500   "
                           "1.00000   0N",
                           "S      18      11      15"});
        return l;
    }

    std::vector<std::string> xcalibur_file(const Matrix& m) const {
        std::vector<std::string> l = {"C Version 1.171.32", fmt("P sc s%9.1f sc w %7.3f%7.3f%9.5f", 2.0, 0.8, 0.6, 1.0),
                                      fmt("P mo s    %5d", 8), "P wl 0.7093 0.71359"};
        for (const auto& row : m.m)  // per unit wavelength
            l.push_back(fmt("U%12.8f%12.8f%12.8f", row[0] * LAMBDA, row[1] * LAMBDA, row[2] * LAMBDA));
        l.push_back(fmt("#%5d   %5d%5d%5d%10.2f   %-2s%24s%6.4f", 1, 1, 0, 0, 0.0, "NL", "", 1.0));
        l.push_back(fmt("Z%10.3f%10.3f%10.3f%10.3f", 10.0, 20.0, 0.0, 30.0));
        l.push_back(fmt("Z%10.3f%10.3f%10.3f%10.3f", 0.0, 0.0, 0.0, 0.0));
        l.push_back(fmt("S%9d%9d%9d%9d%9d%9d%9d%9d", 10, 12, 30, 80, 60, 25, 12, 10));
        return l;
    }

    std::vector<std::string> febo_file(const Matrix& m) const {
        std::vector<std::string> l = {"  MATRIX RULE", "CELL",
                                      fmt("    %8.4f%8.4f%8.4f%8.4f%8.4f%8.4f", 5.0, 6.0, 7.0, 90.0, 90.0, 90.0),
                                      "MATRIX"};
        for (const auto& row : m.m)
            l.push_back(fmt("   %10.7f%10.7f%10.7f", row[0] * LAMBDA, row[1] * LAMBDA, row[2] * LAMBDA));
        l.insert(l.end(), {"P 1 2 3", "0 1 0 0 0 0 0 8 100", "10 12 30 80 60 25 12 10"});
        return l;
    }
};

TEST_F(MatrixRule, OneRuleDecidesInEveryReaderAndInTheCellRoutine) {
    const std::string zeros = "H    0.0000    0.0000    0.0000    0.0000    0.0000    0.0000";
    const std::string zero_row = "U   0.0000000   0.0000000   0.0000000";
    for (const Matrix& m : MATRICES) {
        SCOPED_TRACE(m.what);
        EXPECT_EQ(ORIENTATION_MATRIX_USABLE(mat3(m)), m.usable);

        // The cell routine: a refused matrix gives its box and leaves the cell as it was.
        wl::script::load_lines({});
        UNITCELL.UB = mat3(m);
        UNITCELL.CELL.fill(3.0f);
        EXPECT_EQ(OMTOB(), m.usable ? 0 : 1);
        EXPECT_EQ(UNITCELL.CELL(1) != 3.0f, m.usable);

        const struct {
            const char* name;
            int format;
            std::vector<std::string> lines;
        } readers[] = {
            {"matrix.rfl", 1, standard_file(m)}, {"matrix.dca", 3, xcalibur_file(m)}, {"matrix.feb", 6, febo_file(m)}};
        for (const auto& r : readers) {
            SCOPED_TRACE(r.name);
            rt::units_close_all();
            wl::script::load_lines({});
            previous_data_set();
            open_input(r.name, r.lines, r.format);
            const int outcome = convert();
            if (m.usable) {
                ASSERT_EQ(outcome, -1) << kvtest::damaged_message();
                EXPECT_EQ(boxes(), std::vector<std::string>{DONE});
                EXPECT_EQ(UNITCELL.UBOK, 1);
                EXPECT_NEAR(UNITCELL.UB(1, 3), 0.01f, 1e-6f);
                EXPECT_NE(UNITCELL.CELL(1), 5.0f);  // the cell of this matrix
                const std::vector<std::string> h = written_header();
                EXPECT_NE(h[0], zeros);
                EXPECT_EQ(h[1], "U   0.1000000   0.0000000   0.0100000");
                continue;
            }
            if (r.format == 6) {
                // Febo angles come from the matrix: without one the file cannot be loaded.
                EXPECT_EQ(outcome, kvtest::DAMAGED);
                EXPECT_EQ(kvtest::damaged_message(), "Error reading matrix.feb at line 5: the orientation matrix is singular");
                EXPECT_EQ(UNITCELL.UBOK, 1);  // the previous data set stays in use
                continue;
            }
            // Loaded without a matrix, the user told, no box of the cell routine; the previous
            // data set's matrix and cell are written as neither.
            ASSERT_EQ(outcome, -1) << kvtest::damaged_message();
            EXPECT_EQ(boxes(), (std::vector<std::string>{BOX + "The orientation matrix of " + r.name +
                                                             " is singular or not finite: the data set has no "
                                                             "orientation matrix",
                                                         DONE}));
            EXPECT_EQ(UNITCELL.UBOK, 0);
            EXPECT_EQ(written_header(), (std::vector<std::string>{zeros, zero_row, zero_row, zero_row}));
        }
    }
}

}  // namespace
