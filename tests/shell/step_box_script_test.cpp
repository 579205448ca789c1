// The step-size box of an Old Vosket load, as kelvor-script drives the whole program on the
// example data file: what the box cannot use is refused with a box and the dialog waits for a
// new number, and the step then typed is the one every reflection of the data set carries,
// checked in the standard data file written next.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../scan_input/test_files.h"
#include "../script_lines.h"

namespace {

namespace fs = std::filesystem;

TEST(StepBoxScript, WhatTheStepBoxCannotUseIsRefusedAndTheStepTypedNextIsWritten) {
    const fs::path exe = kvtest::kelvor_script_path();
    if (!fs::exists(exe)) GTEST_SKIP() << "kelvor-script is not built";
    const fs::path dir = kvtest::test_dir();
    for (const char* name : {"example.dat", "example.par"})
        fs::copy_file(fs::path(KV_SOURCE_DIR) / "examples" / name, dir / name);
    fs::create_directories(dir / "module");
    // Old Vosket; a decimal comma, letters, a number beyond a 32-bit real and a step of 500
    // degrees that makes no scan, then 0.03; "Write Std datafile"; exit.
    std::vector<std::string> go = {"file example.dat", kvs::toggle(GROUP_FIT, FORMAT_VOSKET, 1), kvs::press(CB_FORMAT_OK),
                                   "file example.par"};
    for (const char* step : {"0,03", "abc", "1e400", "500", "0.03"})
        go.insert(go.end(), {kvs::set(GROUP_RESULTS, STEPSIZE_WIDTH, step), kvs::press(CB_STEP_SIZE_OK)});
    go.insert(go.end(), {kvs::press(CB_WRITE_STD), "file written.rfl", kvs::press(CB_EXIT_PROGRAM), "answer 2"});
    kvtest::write_bytes(dir / "go.txt", kvtest::join(go, "\n"));
    ASSERT_EQ(kvtest::run_kelvor_script(dir), 0) << kvtest::read_bytes(dir / "stderr.txt");

    const std::string box = "box Kelvorantide v3.72 | ";
    const std::string not_a_number = "\" is not a number: type digits with a decimal point, for example 0.025 or 2.5E-2\n";
    const std::string rule = "The omega step width must be at least 0.001 and at most 1 degrees; ";
    const std::string expected = "show Kelvorantide v3.72\n" + box + rule + "\"0,03" + not_a_number + box + rule +
                                 "\"abc" + not_a_number + box + rule +
                                 "\"1e400\" is not taken\n" + box +
                                 "The omega step width must be at least 0.001 and at most 1 degrees; 500 is not taken\n"
                                 "hide Kelvorantide v3.72\n";
    const std::string shown = kvtest::read_bytes(dir / "shown.txt");
    EXPECT_NE(shown.find(expected), std::string::npos) << shown;

    // Every reflection record carries the step typed last (F10.5 after column 73).
    std::istringstream in(kvtest::read_bytes(dir / "written.rfl"));
    int records = 0, with_step = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != 'R') continue;
        ++records;
        with_step += line.size() >= 83 && line.substr(73, 10) == "   0.03000";
    }
    EXPECT_EQ(records, 50);
    EXPECT_EQ(with_step, records);
}

}  // namespace
