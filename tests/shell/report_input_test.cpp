// The input classification block as the log and the experiment file hold it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../scan_input/test_files.h"
#include "include/shared.h"
#include "include/shell_services.h"

namespace {

// Test fixture whose block() writes the input classification block through unit 26 to the file exp
// in the test's directory and returns that file's bytes.
class InputSummary : public kvtest::FileTest {
protected:
    // Writes the block to a plain file (columns as built) and returns its lines.
    std::string block() {
        EXPECT_EQ(kvtest::open_write(26, dir / "exp"), rt::IOS_OK);
        WRITE_INPUT(26);
        // Unit 26 is closed before the bytes are read back, and a second block() call in one test
        // reopens it and gets only the newly written block.
        rt::unit_close(26);
        return kvtest::read_bytes(dir / "exp");
    }
};

// With only normal reflections (INUM(7)) and standards (INUM(6)) counted, the short layout gives
// just those two lines, and the total is 3 + 1 = 4.
TEST_F(InputSummary, NormalReflectionsGiveTheShortLayoutAndBesideClassesTheyAreListedAmongThem) {
    FILEINFO.IN_NAME = "scan.dat";
    TOTALS.INUM(7) = 3;
    TOTALS.INUM(6) = 1;
    EXPECT_EQ(block(), kvtest::join({
                           "",
                           "",
                           "       REFLECTIONS AS CLASSIFIED IN INPUT FILE: scan.dat",
                           "        NORMAL REFLECTIONS:              3",
                           "        STANDARDS:                       1",
                           "",
                           "        TOTAL NUMBER OF REFLECTIONS:     4",
                       }));
    // Weak scans among the normal ones: every class is listed, and the lines add up to the total.
    TOTALS.INUM(1) = 2;
    // Once INUM(1) is nonzero, the five scan classes INUM(1) to INUM(5) are listed even at zero,
    // the value column moves right, and the total becomes 2 + 3 + 1 = 6.
    EXPECT_EQ(block(), kvtest::join({
                           "",
                           "",
                           "       REFLECTIONS AS CLASSIFIED IN INPUT FILE: scan.dat",
                           "        WEAK REFLECTIONS NOT RESCANNED:             2",
                           "        WEAK REFLECTIONS RESCANNED, MIN SPEED:      0",
                           "        NORMAL REFLECTIONS RESCANNED:               0",
                           "        STRONG REFLECTIONS NOT RESCANNED:           0",
                           "        FILTERED REFLECTIONS:                       0",
                           "        NORMAL REFLECTIONS:                         3",
                           "        STANDARDS:                                  1",
                           "",
                           "        TOTAL NUMBER OF REFLECTIONS:                6",
                       }));
}

TEST_F(InputSummary, ClassifiedLayoutAlsoWhenEveryCountIsZero) {
    FILEINFO.IN_NAME = "run.rfl";
    // With every count zero the classified layout is still used; the normal reflections line,
    // whose count INUM(7) is zero, is left out, while standards still shows 0.
    const std::vector<std::string> zero = {
        "",
        "",
        "       REFLECTIONS AS CLASSIFIED IN INPUT FILE: run.rfl",
        "        WEAK REFLECTIONS NOT RESCANNED:             0",
        "        WEAK REFLECTIONS RESCANNED, MIN SPEED:      0",
        "        NORMAL REFLECTIONS RESCANNED:               0",
        "        STRONG REFLECTIONS NOT RESCANNED:           0",
        "        FILTERED REFLECTIONS:                       0",
        "        STANDARDS:                                  0",
        "",
        "        TOTAL NUMBER OF REFLECTIONS:                0",
    };
    EXPECT_EQ(block(), kvtest::join(zero));
    for (int k = 1; k <= 6; ++k) TOTALS.INUM(k) = 10 * k;
    TOTALS.INUM(5) = 123456;  // too wide for its five columns: it takes the columns it needs
    const std::string text = block();
    EXPECT_NE(text.find("        WEAK REFLECTIONS NOT RESCANNED:            10\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("        FILTERED REFLECTIONS:                   123456\r\n"), std::string::npos) << text;
    // The total 10 + 20 + 30 + 40 + 123456 + 60 = 123616 is also six digits wide, so it too widens
    // its field instead of turning to asterisks.
    EXPECT_NE(text.find("        TOTAL NUMBER OF REFLECTIONS:            123616\r\n"), std::string::npos) << text;
}

TEST_F(InputSummary, OnTheLogEachLineLosesItsFirstColumn) {
    FILEINFO.IN_NAME = "scan.dat";
    TOTALS.INUM(7) = 3;
    // The block goes to unit 20 once open_log has opened the log; there the heading has six
    // leading blanks where the file block has seven, and the two empty lines still lead as CR LF
    // pairs.
    ASSERT_EQ(kvtest::open_log(dir / "scan_Kelvor.log"), rt::IOS_OK);
    WRITE_INPUT(20);
    rt::unit_close(20);
    const std::string text = kvtest::read_bytes(dir / "scan_Kelvor.log");
    EXPECT_EQ(text.substr(0, 4), "\r\n\r\n");
    EXPECT_NE(text.find("\r\n      REFLECTIONS AS CLASSIFIED IN INPUT FILE: scan.dat\r\n"), std::string::npos) << text;
}

}  // namespace
