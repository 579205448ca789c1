// Small instrument files written by hand, two reflections each, for the tests that load every
// format through the scripted driver: a value as the format writes it (printf-style), and the
// Xcalibur, CAD4 and Xscans files whose header lines the tests take away or damage.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace small_files {

// Formats like printf into a 200-byte buffer; snprintf cuts anything longer than 199 characters,
// so every line built here must stay under that.
inline std::string fmt(const char* f, auto... v) {
    char buf[200];
    std::snprintf(buf, sizeof buf, f, v...);
    return buf;
}

inline std::vector<std::string> xcalibur_file() {
    // Header first: a C line, three P lines, the wavelength line and three U rows with 0.1 on the
    // diagonal; the reflections follow.
    std::vector<std::string> l = {"C Version 1.171.32",
                                  fmt("P sc s%9.1f sc w %7.3f%7.3f%9.5f", 2.0, 0.8, 0.6, 1.0),
                                  fmt("P mo s    %5d", 8),
                                  "P wl 0.70930 0.71359",
                                  fmt("U%12.6f%12.6f%12.6f", 0.1, 0.0, 0.0),
                                  fmt("U%12.6f%12.6f%12.6f", 0.0, 0.1, 0.0),
                                  fmt("U%12.6f%12.6f%12.6f", 0.0, 0.0, 0.1)};
    for (int seq = 1; seq <= 2; ++seq) {
        // Each reflection takes four lines: the # line with its sequence number and h = seq, k = l
        // = 0 (the empty string padded to 24 blanks), two Z lines and an S line of eight counts.
        l.push_back(fmt("#%5d   %5d%5d%5d%10.2f   %-2s%24s%6.4f", seq, seq, 0, 0, 0.0, "NL", "", 1.0));
        l.push_back(fmt("Z%10.3f%10.3f%10.3f%10.3f", 10.0 * seq, 20.0 * seq, 0.0, 30.0));
        l.push_back(fmt("Z%10.3f%10.3f%10.3f%10.3f", 0.0, 0.0, 0.0, 0.0));
        l.push_back(fmt("S%9d%9d%9d%9d%9d%9d%9d%9d", 10, 12, 30, 80, 60, 25, 12, 10));
    }
    return l;
}

inline std::vector<std::string> cad4_file() {
    // Three header records (types 21, 22 and 32), then for each reflection records 1 and 2 and
    // records 3 to 10, each starting with its two-column type and six-column sequence number.
    std::vector<std::string> l = {"21      KELVOR CAD4 TEST", fmt("22%46s%2d%4d", "", 8, 60),
                                  fmt("32%31s%9.5f%9.5f%9.2f", "", 0.7093, 0.71359, 12.5)};
    for (int seq = 1; seq <= 2; ++seq) {
        l.push_back(fmt(" 1%6d%5d%5d%5d %-6s%7s%4d", seq, seq, 0, 0, "", "", 4));
        l.push_back(fmt(" 2%6d%8.3f%9.3f%9.3f%9.3f%7.3f", seq, 5.0 * seq, 20.0, 5.0, 0.0, 1.2));
        for (int j = 3; j <= 10; ++j) {
            std::string line = fmt("%2d%6d", j, seq);
            // Records 3 to 10 each carry four groups of three 4-column integers: for j = 3 and g =
            // 0 the group is 13, 20, 15.
            for (int g = 0; g < 4; ++g) line += fmt(" %4d%4d%4d", 10 + j, 20 + g, 15);
            l.push_back(line);
        }
    }
    return l;
}

inline std::vector<std::string> xscans_file() {
    // TITLE, CHECKR, SOURCE and DETECT header lines, then DATA; each reflection is a numeric line
    // followed by the same fixed profile string.
    std::vector<std::string> l = {"TITLE KELVOR XSCANS TEST", fmt("CHECKR%4d%6d%22s%3d", 0, 50, "", 10),
                                  fmt("SOURCE MO%15s%7.5f%3s%7.5f", "", 0.7093, "", 0.71359),
                                  fmt("DETECT%40s%6.3f", "", 8.0), "DATA"};
    for (int seq = 1; seq <= 2; ++seq) {
        l.push_back(fmt(" %6d%4d%4d%4d%8.2f%8.2f%8.2f%8.2f%5.2f%8.2f", seq, seq, 0, 0, 20.0 * seq, 10.0 * seq, 0.0,
                        0.0, 1.35, 4.0));
        l.push_back("1B3B7C9C4B2B1123");
    }
    return l;
}

}  // namespace small_files
