// What an instrument writes beyond what the program reads: files of every instrument format,
// written here line by line from the formats' layouts, each once as plain as the format allows
// and once with what the format does not read (further values and text after the last field or
// value read, the columns a record leaves unread filled, lines longer than the width at which the
// format reads them, lines the format passes over, the values of an Xcalibur reflection's second Z
// line, a Stoe first count-line value that is no step count). Both load with the success notice into the same working file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "include/scan_input.h"
#include "include/shared.h"
#include "runtime/units.h"
#include "test_files.h"

namespace {

// A refusal at the first line also says in which format the file was read (it may be of another):
// the note that ends the message, where there is one, is not part of the cause judged here.
std::string without_format_note(const std::string& message) {
    const std::size_t at = message.rfind(" (read in the ");
    if (at == std::string::npos || message.back() != ')') return message;
    return message.substr(0, at);
}

template <class... A>
std::string fmt(const char* f, A... a) {
    char buf[512];
    std::snprintf(buf, sizeof buf, f, a...);
    return buf;
}

// The line padded with blanks to `width` columns, then `text`.
std::string beyond(std::string line, std::size_t width, const std::string& text) {
    line.resize(std::max(line.size(), width), ' ');
    return line + text;
}

// One file of a format, plain and with what the format does not read, line for line.
struct Pair {
    std::vector<std::string> plain, extra;
    // For each line of `extra`: the column (from 0) where what the format does not read begins,
    // when the extra line is the plain one with text after it (npos otherwise).
    std::vector<std::size_t> unread_from;
    void add(const std::string& p, const std::string& e) {
        plain.push_back(p);
        extra.push_back(e);
        unread_from.push_back(e.size() > p.size() && e.compare(0, p.size(), p) == 0 ? p.size() : std::string::npos);
    }
    void both(const std::string& l) { add(l, l); }
    void extra_only(const std::string& l) {
        extra.push_back(l);
        unread_from.push_back(std::string::npos);
    }
};

// Old Vosket: ('*' I3 I2 21I6), (TR6 21I6), (A1 I4 I1 3I3 4F8.3 TR36 F10.3).
Pair vosket() {
    Pair f;
    std::string counts = "*  3  " + fmt("%6d%6d%6d", 10, 25, 12);
    f.add(counts, beyond(counts, 132, " 99 MORE COUNTS FROM ANOTHER PROGRAM"));
    const std::string head = fmt("%c%4d%1d%3d%3d%3d%8.3f%8.3f%8.3f%8.3f", ' ', 1, 0, 1, 0, 0, 20.0, 0.5, 30.0, 40.0);
    f.add(head + std::string(36, ' ') + fmt("%10.3f", 1.0),
          head + fmt("%-36s", " 12.5 OTHER VALUES -3") + fmt("%10.3f", 1.0) + "   7 8 TRAILER");
    std::string full = "* 22  ";
    for (int k = 1; k <= 21; ++k) full += fmt("%6d", 100 + k);
    f.add(full, full + "0000 RUN ON");
    const std::string cont = "      " + fmt("%6d", 7);
    f.add(cont, beyond("REF 12" + cont.substr(6), 132, "x"));
    const std::string head2 = fmt("%c%4d%1d%3d%3d%3d%8.3f%8.3f%8.3f%8.3f", ' ', 2, 3, 0, 2, 0, 12.0, -0.25, 0.0, 90.0);
    f.add(head2 + std::string(36, ' ') + fmt("%10.3f", 2.0), head2 + std::string(36, '9') + fmt("%10.3f", 2.0) + "5");
    return f;
}

// Xcalibur, the layout with a version comment: 80-column lines, longer ones cut.
Pair xcalibur() {
    Pair f;
    const std::string long_tail = std::string(60, ' ') + "TEXT BEYOND COLUMN 80 9.999";
    f.both("C hand-made Version 1.0.0");
    const std::string scan = "P sc s" + fmt("%9.3f", 1.0) + " sc w " + fmt("%7.4f%7.4f%9.4f", 0.82, 0.0, 1.0);
    f.add(scan, scan + " 17 0.25 OTHER");
    f.add("P mo s    " + fmt("%5d", 41), "P mo s    " + fmt("%5d", 41) + "   3 STEPS MORE");
    f.add("P wl 0.7093 0.71359", "P wl 0.7093 0.71359 0.71073 1.5 A");
    f.add("P rr 1 50", "P rr 1 50 96 7");
    const std::string standard = "P" + std::string(26, ' ') + fmt("%4d%4d%4d", 0, 0, 2);
    f.add(standard, standard + "    1.00 STANDARD" + long_tail);
    for (const double u : {0.14, 0.11, 0.09}) {
        const std::string row = "U" + fmt("%12.8f%12.8f%12.8f", u == 0.14 ? u : 0.0, u == 0.11 ? u : 0.0, u == 0.09 ? u : 0.0);
        f.add(row, row + "   0.00000001");
    }
    for (const int r : {1, 2}) {
        const std::string line = fmt("%c%5d   %5d%5d%5d%10.4f   %s%24s%6.4f", r == 1 ? '#' : 'R', r, r == 1 ? 1 : 0, 0,
                                     r == 1 ? 1 : 2, 0.0, "NL", "", 1.0);
        f.add(line, line + "9" + long_tail);
        const std::string z = "Z" + fmt("%10.4f%10.4f%10.4f%10.4f", 10.0, 20.0, 0.0, 30.0);
        f.add(z, z + "  12.3456 EXTRA");
        f.add(z, r == 1 ? beyond(z, 81, "x") : "Z  4.2  THE SECOND Z LINE IS NOT READ");
        const std::string e = "E" + fmt("%10.4f%10.4f%10.4f%10.4f", 12.0, 20.0, 5.0, 30.0);
        f.add(e, e + long_tail);
        for (int line_no = 0; line_no < 6; ++line_no) {
            std::string s = "S";
            for (int i = 0; i < (line_no < 5 ? 8 : 1); ++i) s += fmt("%9d", 100 + 8 * line_no + i);
            f.add(s, beyond(s, 73, line_no % 2 == 0 ? "1234567" : " 5 6 7 8 AND TEXT BEYOND 80"));
        }
    }
    return f;
}

// Xcalibur, the old layout (no version comment): the "rr" line gives the standards' step count,
// a standard line its step time, and a reference reflection's line ends with its scan code.
Pair xcalibur_old() {
    Pair f;
    const std::string long_tail = std::string(60, ' ') + "TEXT BEYOND COLUMN 80 9.999";
    f.both("G AN INSTRUMENT LINE");
    const std::string scan = "P sc s" + fmt("%9.3f", 1.0) + " sc w " + fmt("%7.4f%7.4f%9.4f", 0.82, 0.0, 1.0);
    f.add(scan, scan + " 17 0.25 OTHER");
    f.add("P mo s    " + fmt("%5d", 41), "P mo s    " + fmt("%5d", 41) + " 12");
    f.add("P wl 0.7093 0.71359", "P wl 0.7093 0.71359 0.71073");
    f.add("P rr 1 50 10", "P rr 1 50 10 4 OTHER");
    const std::string standard = "P" + std::string(31, ' ') + fmt("%4d%4d%4d", 0, 0, 2) + std::string(5, ' ') + fmt("%6.2f", 2.0);
    f.add(standard, standard + "  7 STANDARD" + long_tail);
    for (const double u : {0.14, 0.11, 0.09}) {
        const std::string row = "U" + fmt("%12.8f%12.8f%12.8f", u == 0.14 ? u : 0.0, u == 0.11 ? u : 0.0, u == 0.09 ? u : 0.0);
        f.add(row, row + "   0.00000001");
    }
    for (const int r : {1, 2}) {
        const std::string line = r == 1 ? fmt("#%5d   %5d%5d%5d%10.4f   %s%24s%6.4f", 1, 1, 0, 1, 0.0, "NL", "", 1.0)
                                        : fmt("R%5d   %5d%5d%5d%10.4f   %s", 2, 0, 0, 2, 0.0, "NL");
        f.add(line, line + (r == 1 ? "9" + long_tail : "    1.0000 NOT READ" + long_tail));
        const std::string z = "Z" + fmt("%10.4f%10.4f%10.4f%10.4f", 10.0, 20.0, 0.0, 30.0);
        f.add(z, z + "  12.3456 EXTRA");
        f.add(z, "Z  4.2  THE SECOND Z LINE IS NOT READ");
        const int nstep = r == 1 ? 41 : 10;
        for (int first = 0; first < nstep; first += 8) {
            std::string s = "S";
            for (int i = first; i < std::min(nstep, first + 8); ++i) s += fmt("%9d", 100 + i);
            f.add(s, beyond(s, 73, " 5 6 7 8 AND TEXT BEYOND 80"));
        }
    }
    return f;
}

// Xscans: 120-column header and reflection lines, packed counts on lines of 80 columns.
Pair xscans() {
    Pair f;
    f.add("TITLE HAND-MADE", beyond("TITLE HAND-MADE", 66, " NOT PART OF THE TITLE"));
    const std::string source = "SOURCE" + std::string(18, ' ') + "0.70930   0.71359";
    f.add(source, source + "   0.71073  MO");
    const std::string checkr = "CHECKR" + fmt("%4d%6d", 1, 50) + std::string(22, ' ') + fmt("%3d", 10);
    f.add(checkr, checkr + "  5 2 1 EXTRA" + std::string(80, ' ') + "BEYOND 120");
    const std::string checkn = "CHECKN" + fmt("%6d%4d%4d%4d", 1, 0, 0, 2);
    f.add(checkn, checkn + " 1.5 ALSO");
    const std::string detect = "DETECT" + std::string(40, ' ') + "15.500";
    f.add(detect, detect + "0000");
    f.add("DATA", "DATA FOLLOW");
    for (const int r : {1, 2}) {
        const std::string line = fmt(" %6d%4d%4d%4d%8.2f%8.2f%8.2f%8.2f%5.2f%8.2f", r == 1 ? 1 : -2, r == 1 ? 1 : 0, 0,
                                     r == 1 ? 1 : 2, 20.0, 10.0, 30.0, 40.0, 0.18, 1.0);
        f.add(line, line + "   77 STATUS OK");
        const std::string counts = "12 34 B0C%?56";  // 1 2 3 4 42 100 41 5 6: nine counts
        f.add(counts, beyond(counts, 80, "WXYZ 1234 NOT READ"));
        f.add("7", beyond("7", 80, "#$%"));
    }
    return f;
}

// Stoe: keyword header, free-form reflection lines read to column 100, "P" count lines.
Pair stoe() {
    Pair f;
    f.add("TITL HAND-MADE", "TITL HAND-MADE");
    f.add("WAVE 0.71 0.7093 0.7136", "WAVE 0.71 0.7093 0.7136 0.5 EXTRA");
    f.add("SCAN 1 0.35 0.02", "SCAN 1 0.35 0.02 7 8");
    f.add("STDS 1 1 0.0 0 0 2", "STDS 1 1 0.0 0 0 2 9 9 9");
    f.add("DATA", "DATA");
    const std::string r1 = " 1 0 0 0 0.5 0.5 0 0 10 0 0.0 0 20.0 10.0 30.0 40.0";
    f.add(r1, r1 + " 17 0.25 TEXT");
    f.add("P5 10 12 15 9 7", beyond("P96 10 12 15 9 7", 100, "12 13 14 NOT READ"));
    const std::string r2 = " 0 0 2 40 0.5 0.5 0 0 6 1 0.0 0 12.0 7.5 0.0 90.0";
    f.add(r2, beyond(r2, 100, "0.5 0.5"));
    f.add("P3 123 0", "P1 123 0");
    f.add("P 7", "P 7");
    f.both(" 0 0 0");
    return f;
}

// Phillips Febo: fixed header lines, free-form records and counts in groups of ten.
Pair febo() {
    Pair f;
    f.add("  HAND-MADE", beyond("  HAND-MADE", 62, " NOT THE TITLE"));
    f.add("  SECOND LINE", "  SECOND LINE 1 2 3");
    const std::string cell = "    " + fmt("%8.4f%8.4f%8.4f%8.4f%8.4f%8.4f", 7.11, 9.23, 11.45, 90.0, 97.25, 90.0);
    f.add(cell, cell + "  0.0012");
    f.add(" ", "  4 5 6");
    for (int i = 0; i < 3; ++i) {
        const double m[3] = {i == 0 ? 0.0997 : 0.0, i == 1 ? 0.0768 : 0.0, i == 2 ? 0.0622 : 0.01};
        const std::string row = "   " + fmt("%10.7f%10.7f%10.7f", m[0], m[1], m[2]);
        f.add(row, row + "9.9 MORE");
    }
    f.extra_only("P PASSED OVER 1 2");
    f.extra_only("V 3");
    f.add("0 1 0 0 0 0 0 12 100", "0 1 0 0 0 0 0 12 100 55 TEXT");
    f.add("1 2 3 4 5 6 7 8 9 10", "1 2 3 4 5 6 7 8 9 10 11 12 EXTRA");
    f.add("11 12", "11 12 13 14 EXTRA");
    f.add("6 0 0 2 0 0 0 10 100", "6 0 0 2 0 0 0 10 100 -1");
    f.add("5 4 3 2 1 1 2 3 4 5", "5 4 3 2 1 1 2 3 4 5 6");
    return f;
}

// CAD4: numbered 80-column records, one leading column.
Pair cad4() {
    Pair f;
    const std::string more = std::string(70, ' ') + "BEYOND COLUMN 80";
    f.add(" 21      HAND-MADE TITLE", beyond(" 21      HAND-MADE TITLE", 37, " NOT IN THE TITLE"));
    const std::string r22 = " 22" + std::string(46, ' ') + fmt("%2d%4d", 4, 60);
    f.add(r22, r22 + " 17 3");
    f.add(" 27", " 27 STANDARDS FOLLOW");
    const std::string s = "  0  " + fmt("%3d%3d%3d", 0, 0, 2);
    f.add(s, s + "   1.0 X");
    const std::string r32 = " 32" + std::string(31, ' ') + fmt("%9.5f%9.5f%9.4f", 0.7093, 0.71359, 15.5);
    f.add(r32, r32 + more);
    for (const int r : {1, 2}) {
        const std::string one = fmt(" %2d%6d%5d%5d%5d %-6s%7s%4d", 1, r, r == 1 ? 1 : 0, 0, 2, r == 1 ? "" : "I", "", 8);
        f.add(one, one + " 25 0.5 SPEED");
        const std::string two = fmt(" %2d%6d%8.3f%9.3f%9.3f%9.3f%7.3f", 2, r, 10.0, 20.0, 10.0, 0.0, 1.9);
        f.add(two, two + "0000" + more);
        for (int j = 3; j <= 10; ++j) {
            std::string c = fmt(" %2d%6d ", j, r);
            for (int i = 0; i < 12; ++i) c += (i > 0 && i % 3 == 0 ? " " : "") + fmt("%4d", 10 * j + i);
            f.add(c, c + (j % 2 ? " 12 13 14" : more));
        }
    }
    return f;
}

// The standard data file: the program's own layout, whose R line is given whole. What its reader
// passes over: the H lines, what follows "DATA" on the header's last line, lines between
// reflections that do not begin with "R"; header lines are read in any case.
Pair standard() {
    Pair f;
    f.add("H", "h");
    f.add("T HAND-MADE", "t HAND-MADE");
    const std::string cell = "H" + fmt("%10.4f%10.4f%10.4f%10.4f%10.4f%10.4f", 7.11, 9.23, 11.45, 90.0, 97.25, 90.0);
    f.add(cell, cell + " 1 2 3 CELL AGAIN");
    f.add("H", "H ANY TEXT");
    f.add("H", "H");
    for (int i = 0; i < 3; ++i) {
        const std::string row = fmt("U%12.7f%12.7f%12.7f", i == 0 ? 0.14 : 0.0, i == 1 ? 0.11 : 0.0, i == 2 ? 0.09 : 0.0);
        f.add(row, "u" + row.substr(1));
    }
    f.add("A  2.500000", "a  2.500000");
    f.add("DATA", "data FOLLOWS");
    const auto reflection = [&](int seq, int h, int nstep, int istd, char code) {
        f.both(fmt("R%6d%4d%4d%4d%10.4f%10.4f%10.4f%10.4f%10.4f%4d%10.5f%10.5f%4d%c", seq, h, 0, 2, 0.0, 20.0, -0.5,
                   30.0, 40.0, nstep, 0.02, 1.5, istd, code));
        for (int first = 1; first <= nstep; first += 10) {
            std::string line = "S";
            for (int k = first; k <= std::min(nstep, first + 9); ++k) line += fmt("%8d", 100 + k);
            f.both(line);
        }
    };
    reflection(1, 1, 12, 0, 'N');
    f.extra_only("C A COMMENT\tBETWEEN TWO REFLECTIONS\x1b");
    f.extra_only("");
    reflection(2, -3, 10, 1, 'I');
    return f;
}

class UnreadContent : public kvtest::ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
    }

    // Loads the lines as the format: the outcome, the boxes and the working file.
    void load(int format, const std::string& name, const std::vector<std::string>& lines, int& outcome,
              std::vector<std::string>& boxes_shown, std::vector<std::string>& working) {
        rt::units_close_all();
        reset_shared_records();
        wl::script::load_lines({});
        PROGID.PROG_TITLE = "Kelvorantide v3.72";
        FILEINFO.LUNSTD = kvtest::WORKING_UNIT;
        SCANHDR.ATTEN = 2.5f;
        WAVES.WAVE(1) = 0.7093f;
        WAVES.WAVE(2) = 0.71359f;
        for (int i = 1; i <= 3; ++i) UNITCELL.IBL(i) = i;
        open_input(name, lines, format);
        outcome = convert();
        boxes_shown = boxes();
        working = outcome == -1 ? working_file(kvtest::WORKING_UNIT) : std::vector<std::string>{};
    }
};

TEST_F(UnreadContent, WhatTheFormatDoesNotReadLeavesTheLoadAsItIs) {
    const struct {
        int format;
        const char* name;
        Pair file;
        std::size_t reflections;
    } cases[] = {
        {2, "hand.dat", vosket(), 2}, {3, "hand.dca", xcalibur(), 2}, {4, "hand.p4t", xscans(), 2},
        {5, "hand.d00", stoe(), 2},   {6, "hand.feb", febo(), 2},     {7, "hand.cad", cad4(), 2},
        {3, "hand-old.dca", xcalibur_old(), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int plain_outcome = 0, extra_outcome = 0;
        std::vector<std::string> plain_boxes, extra_boxes, plain, extra;
        load(c.format, c.name, c.file.plain, plain_outcome, plain_boxes, plain);
        ASSERT_EQ(plain_outcome, -1) << kvtest::damaged_message();
        EXPECT_EQ(plain_boxes, std::vector<std::string>{"box Kelvorantide v3.72 | Data File read in successfully"});
        const std::vector<REFLN_t> got = read_back(kvtest::WORKING_UNIT);
        EXPECT_EQ(got.size(), c.reflections);
        load(c.format, c.name, c.file.extra, extra_outcome, extra_boxes, extra);
        ASSERT_EQ(extra_outcome, -1) << kvtest::damaged_message();
        EXPECT_EQ(extra_boxes, plain_boxes);
        EXPECT_EQ(extra, plain);
    }
}


// One file, each line as given, written with the line end and the start given.
std::string file_bytes(const std::vector<std::string>& lines, const std::string& eol, bool last_ended,
                       const std::string& start = "") {
    std::string bytes = start;
    for (std::size_t i = 0; i < lines.size(); ++i) bytes += lines[i] + (i + 1 < lines.size() || last_ended ? eol : "");
    return bytes;
}

// The lines with what the format does not read written as a user's editor or another program may
// write it: its blanks between words as tabs, and a control character at its end.
std::vector<std::string> tabbed(const Pair& f) {
    std::vector<std::string> out = f.extra;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t from = f.unread_from[i];
        if (from == std::string::npos) continue;
        std::string& l = out[i];
        const std::size_t word = l.find_first_not_of(' ', from);
        if (word == std::string::npos) continue;
        for (std::size_t k = word; k < l.size(); ++k)
            if (l[k] == ' ') l[k] = '\t';
        l += "\x0c";
    }
    return out;
}

// The plain lines with a tab for each run of blanks between the values of the lines the format
// reads free-form (values from column p0 + 1 of the line at index i).
std::vector<std::string> free_form_tabs(int format, std::vector<std::string> lines) {
    std::vector<std::pair<std::size_t, std::size_t>> at;  // line index, first column of the values
    switch (format) {
        case 1: at = {{5, 1}, {6, 1}, {7, 1}}; break;                      // U rows
        case 3: at = {{3, 5}, {4, 5}}; break;                              // P wl, P rr
        case 5: at = {{1, 5}, {2, 5}, {3, 5}, {5, 1}, {7, 1}}; break;      // WAVE, SCAN, STDS, reflections
        case 6: at = {{7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}}; break;    // records and counts
        default: break;
    }
    for (const auto& [i, p0] : at) {
        std::string& l = lines[i];
        std::string out = l.substr(0, p0);
        for (std::size_t k = p0; k < l.size();) {
            if (l[k] != ' ') {
                out += l[k++];
                continue;
            }
            while (k < l.size() && l[k] == ' ') ++k;
            out += '\t';
        }
        l = out;
    }
    return lines;
}

class HandMadeFiles : public UnreadContent {
protected:
    struct Load {
        int outcome = 0;
        std::vector<std::string> boxes;
        std::vector<REFLN_t> reflections;
        std::string title;
        rt::FArray2<float, 3, 3> ub;
        bool operator==(const Load&) const = default;
    };
    Load load_bytes(int format, const std::string& name, const std::string& bytes) {
        rt::units_close_all();
        reset_shared_records();
        wl::script::load_lines({});
        PROGID.PROG_TITLE = "Kelvorantide v3.72";
        FILEINFO.LUNSTD = kvtest::WORKING_UNIT;
        SCANHDR.ATTEN = 2.5f;
        WAVES.WAVE(1) = 0.7093f;
        WAVES.WAVE(2) = 0.71359f;
        for (int i = 1; i <= 3; ++i) UNITCELL.IBL(i) = i;
        kvtest::write_bytes(dir / name, bytes);
        EXPECT_EQ(kvtest::open_read(1, dir / name), rt::IOS_OK);
        FILEINFO.IN_FULLNAME = (dir / name).string();
        FILEINFO.IN_NAME = name;
        FILEINFO.IFORMAT = format;
        Load l;
        l.outcome = convert();
        l.boxes = boxes();
        if (l.outcome == -1) l.reflections = read_back(kvtest::WORKING_UNIT);
        l.title = std::string(FILEINFO.TITLE.view());
        l.ub = UNITCELL.UB;
        return l;
    }
};

struct Format {
    int format;
    const char* name;
    Pair file;
};

std::vector<Format> seven_formats() {
    return {{1, "hand.rfl", standard()}, {2, "hand.dat", vosket()}, {3, "hand.dca", xcalibur()},
            {4, "hand.p4t", xscans()},   {5, "hand.d00", stoe()},   {6, "hand.feb", febo()},
            {7, "hand.cad", cad4()},   {3, "hand-old.dca", xcalibur_old()}};
}

// Every way of writing a clean file that the formats leave open loads as the plain file: CR LF or
// LF line ends, a last line with or without its line end, a byte-order mark before the first
// line, what the format does not read (further values and text, tabs among them, a control
// character), lower case where the format upper-cases.
TEST_F(HandMadeFiles, EveryCleanWayOfWritingAFileLoadsAsThePlainFile) {
    for (const Format& c : seven_formats()) {
        SCOPED_TRACE(c.name);
        const Load plain = load_bytes(c.format, c.name, file_bytes(c.file.plain, "\r\n", true));
        ASSERT_EQ(plain.outcome, -1) << kvtest::damaged_message();
        ASSERT_EQ(plain.reflections.size(), 2u);
        std::vector<std::string> lower = c.file.plain;
        if (c.format == 5)  // the Stoe reader raises the first six characters of a header line
            for (std::size_t i = 0; i < 5; ++i)
                for (std::size_t k = 0; k < 4; ++k) lower[i][k] = char(std::tolower(static_cast<unsigned char>(lower[i][k])));
        const struct {
            const char* what;
            std::string bytes;
        } ways[] = {
            {"LF line ends", file_bytes(c.file.plain, "\n", true)},
            {"no line end after the last line", file_bytes(c.file.plain, "\r\n", false)},
            {"LF, no line end after the last line", file_bytes(c.file.plain, "\n", false)},
            {"a byte-order mark", file_bytes(c.file.plain, "\r\n", true, "\xEF\xBB\xBF")},
            {"what the format does not read", file_bytes(c.file.extra, "\r\n", true)},
            {"what it does not read, with tabs and a control character", file_bytes(tabbed(c.file), "\n", false, "\xEF\xBB\xBF")},
            {"keywords in lower case", file_bytes(lower, "\r\n", true)},
            {"tabs between the values read free-form", file_bytes(free_form_tabs(c.format, c.file.plain), "\r\n", true)},
        };
        for (const auto& w : ways) {
            SCOPED_TRACE(w.what);
            const Load got = load_bytes(c.format, c.name, w.bytes);
            EXPECT_EQ(got.outcome, -1) << kvtest::damaged_message();
            EXPECT_EQ(got.boxes, plain.boxes);
            EXPECT_EQ(got.title, plain.title);
            EXPECT_TRUE(got.ub == plain.ub);
            EXPECT_TRUE(got.reflections == plain.reflections);
        }
    }
}


// The plain file with line i changed by f.
template <class F>
std::vector<std::string> changed(std::vector<std::string> lines, std::size_t i, F f) {
    f(lines[i]);
    return lines;
}
// Puts c in place of the character at column `col` (from 1).
auto put(std::size_t col, char c) {
    return [=](std::string& l) { l[col - 1] = c; };
}
// The lines with `line` put in before line i.
std::vector<std::string> with_line(std::vector<std::string> lines, std::size_t i, const std::string& line) {
    lines.insert(lines.begin() + std::ptrdiff_t(i), line);
    return lines;
}
// Replaces the first `from` in the line by `to`.
auto swap_text(std::string from, std::string to) {
    return [=](std::string& l) { l.replace(l.find(from), from.size(), to); };
}

// Damage to what each format reads, in the hand-made files: a letter, a decimal comma or a control
// character in a number, a control character in a title or where a header line's keyword or type
// belongs (the line would be passed over, its values lost unseen), a stated step count one off, a reflection
// line of the standard file without its scan code or with text after it. Each ends the load in the
// box naming the file and the line.
TEST_F(HandMadeFiles, DamageToWhatTheFormatReadsIsToldWithItsLine) {
    const std::vector<Format> f = seven_formats();
    // By the place in seven_formats(): 1 to 7 by format code, 8 the old Xcalibur layout.
    const auto plain = [&](int k) { return f[std::size_t(k - 1)].file.plain; };
    const struct {
        int format;
        const char* what;
        std::vector<std::string> lines;
        int line;  // 0: the format leaves the reflection out, with the notice that names it
    } cases[] = {
        {1, "a reflection line without its scan code", changed(plain(1), 10, [](std::string& l) { l.pop_back(); }), 11},
        {1, "a blank scan code", changed(plain(1), 10, put(98, ' ')), 11},
        {1, "text after the scan code", changed(plain(1), 10, [](std::string& l) { l += " 1"; }), 11},
        {1, "a letter in a count", changed(plain(1), 12, put(9, 'x')), 13},
        {1, "a control character in a count", changed(plain(1), 12, put(9, '\x01')), 13},
        {1, "a control character in the reflection line", changed(plain(1), 13, put(35, '\x01')), 14},
        {1, "a control character in the title", changed(plain(1), 1, put(5, '\x01')), 2},
        {1, "a delete character in the title", changed(plain(1), 1, put(5, '\x7f')), 2},
        {1, "a control character as a header line's type", changed(plain(1), 3, put(1, '\x01')), 4},
        {2, "a letter in a count", changed(plain(2), 0, put(12, 'x')), 1},
        {2, "a control character in 2theta", changed(plain(2), 1, put(20, '\x01')), 2},
        {2, "a step count one more than the counts", changed(plain(2), 2, swap_text("* 22", "* 23")), 4},
        {3, "a decimal comma in a wavelength", changed(plain(3), 3, swap_text("0.7093", "0,7093")), 4},
        {3, "a control character in a U row", changed(plain(3), 6, put(8, '\x02')), 7},
        {3, "a control character in the wl keyword", changed(plain(3), 3, put(4, '\x01')), 4},
        {3, "a delete character as a header line's type", changed(plain(3), 3, put(1, '\x7f')), 4},
        {3, "a letter in a count", changed(plain(3), 13, put(9, 'O')), 0},
        {3, "a stated step count one more", changed(plain(3), 2, swap_text("   41", "   42")), 19},
        {8, "the standards' step count one more", changed(plain(8), 4, swap_text("50 10", "50 11")), 23},
        {8, "the standards' step count one less", changed(plain(8), 4, swap_text("50 10", "50 9")), 23},
        {8, "a letter in a standard's step time", changed(plain(8), 5, put(52, 'x')), 6},
        {4, "a letter in a wavelength", changed(plain(4), 1, put(27, 'O')), 2},
        {4, "a control character in 2theta", changed(plain(4), 6, put(24, '\x7f')), 7},
        {4, "a control character among the counts", changed(plain(4), 7, put(3, '\x1b')), 8},
        {4, "a control character in the title", changed(plain(4), 0, put(8, '\x01')), 1},
        {4, "a carriage return in the DETECT keyword", changed(plain(4), 4, put(3, '\r')), 5},
        {5, "a decimal comma in a wavelength", changed(plain(5), 1, swap_text("0.7093", "0,7093")), 2},
        {5, "a control character in the title", changed(plain(5), 0, put(7, '\x01')), 1},
        {5, "a control character in the WAVE keyword", changed(plain(5), 1, put(2, '\x1b')), 2},
        {5, "a control character as a count line's type", changed(plain(5), 9, put(1, '\x01')), 10},
        {3, "a control character as the type of a line between reflections", with_line(plain(3), 19, "\x1b NOTE"), 20},
        {5, "a control character in a reflection value", changed(plain(5), 5, swap_text("20.0", "2\x010.0")), 6},
        {5, "a letter in a count", changed(plain(5), 6, swap_text("12", "1Q")), 7},
        {6, "a letter in the cell", changed(plain(6), 2, put(8, 'x')), 3},
        {6, "a control character in the title", changed(plain(6), 0, put(5, '\x01')), 1},
        {6, "a control character in a record", changed(plain(6), 7, swap_text("12", "1\x012")), 8},
        {6, "a control character in a count", changed(plain(6), 8, swap_text("5", "5\x7f")), 9},
        {7, "a letter in a wavelength", changed(plain(7), 4, put(40, 'x')), 5},
        {7, "a control character in the title", changed(plain(7), 0, put(12, '\x01')), 1},
        {7, "a control character in theta", changed(plain(7), 6, put(14, '\x01')), 7},
        {7, "a letter in a count", changed(plain(7), 7, put(13, 'x')), 0},
    };
    for (const auto& c : cases) {
        const Format& fm = f[std::size_t(c.format - 1)];
        SCOPED_TRACE(std::string(fm.name) + ": " + c.what);
        const Load got = load_bytes(fm.format, fm.name, file_bytes(c.lines, "\r\n", true));
        if (c.line == 0) {
            EXPECT_EQ(got.outcome, -1) << kvtest::damaged_message();
            ASSERT_FALSE(got.boxes.empty());
            EXPECT_EQ(got.boxes.back(), "box Kelvorantide v3.72 | Error Reading at least 1 reflection in data file " +
                                            std::string(fm.name) + ": reflection 1 left out");
            EXPECT_EQ(got.reflections.size(), 1u);
            continue;
        }
        EXPECT_EQ(got.outcome, kvtest::DAMAGED);
        EXPECT_TRUE(kvtest::damaged_message().starts_with("Error reading " + std::string(fm.name) + " at line " +
                                                          std::to_string(c.line) + ":"))
            << kvtest::damaged_message();
    }
}

}  // namespace

namespace {

// The notice of a clean load that passed over the line (0: none named).
std::string read_in(long passed_line) {
    std::string n = "box Kelvorantide v3.72 | Data File read in successfully";
    if (passed_line != 0) n += "; line " + std::to_string(passed_line) + " passed over (no line the format reads)";
    return n;
}

// Inserts `text` into line i before the first `at` (or at its end when `at` is "").
std::vector<std::string> inserted(std::vector<std::string> lines, std::size_t i, const std::string& at,
                                  const std::string& text, std::size_t offset = 0) {
    std::string& l = lines[i];
    const std::size_t k = at.empty() ? l.size() : l.find(at);
    EXPECT_NE(k, std::string::npos) << l << " / " << at;
    if (k != std::string::npos) l.insert(k + offset, text);
    return lines;
}

}  // namespace

// What the formats leave open, each loaded against the same file without it: lines the format
// passes over (an Xscans, Stoe or Xcalibur line between reflections, a trailer, the one Xcalibur line of any kind
// between the angles and the counts: blank, a digit, "*"), whose notice names the line when it is
// not blank; a comma between whole numbers (Xcalibur "rr", Febo records and counts) or between
// reals; exponents and signs in free-form values (Stoe reflection line, SCAN and WAVE lines).
TEST_F(HandMadeFiles, WhatTheFormatsLeaveOpenLoadsAsTheFileWithoutIt) {
    const std::vector<Format> f = seven_formats();
    const auto plain = [&](int k) { return f[std::size_t(k - 1)].file.plain; };
    const auto swapped = [](std::vector<std::string> lines, std::size_t i, const std::string& from, const std::string& to) {
        swap_text(from, to)(lines[i]);
        return lines;
    };
    const struct {
        int format;  // by the place in seven_formats()
        const char* what;
        std::vector<std::string> lines;
        long passed;  // the line the notice names (0: none)
    } cases[] = {
        {4, "a line between two reflections", with_line(plain(4), 9, "NEXT REFLECTION FOLLOWS"), 10},
        {4, "a trailer after the last reflection", with_line(plain(4), 12, "END"), 13},
        {4, "a blank line between two reflections", with_line(plain(4), 9, ""), 0},
        {5, "a line between two reflections", with_line(plain(5), 7, "NOTE BETWEEN TWO REFLECTIONS"), 8},
        {3, "a blank line between the angles and the counts", with_line(plain(3), 13, ""), 0},
        {3, "a line starting with a digit there", with_line(plain(3), 13, "12 3.5 NOTE"), 14},
        {3, "a line starting with * there", with_line(plain(3), 13, "* A REMARK"), 14},
        {3, "a line of another kind there", with_line(plain(3), 23, "X OTHER"), 24},
        {8, "a line of another kind where no E line stands", with_line(plain(8), 12, "K 1 2 3"), 13},
        {3, "a comment between two reflections", with_line(plain(3), 19, "C BETWEEN TWO REFLECTIONS"), 20},
        {3, "a trailer END, no E line, after the last reflection", with_line(plain(3), plain(3).size(), "END"),
         long(plain(3).size()) + 1},
        {3, "a comma between the values of the rr line", swapped(plain(3), 4, "1 50", "1,50"), 0},
        {3, "a comma and a blank in the rr line", swapped(plain(3), 4, "1 50", "1, 50"), 0},
        {8, "commas between the three values of the rr line", swapped(plain(8), 4, "1 50 10", "1,50,10"), 0},
        {3, "a comma between the two wavelengths", swapped(plain(3), 3, "0.7093 0.71359", "0.7093,0.71359"), 0},
        {6, "commas between the values of a reflection record", swapped(plain(6), 7, "0 1 0 0 0 0 0 12 100",
                                                                        "0,1,0,0,0,0,0,12,100"), 0},
        {6, "a last group of two counts written with a comma", swapped(plain(6), 9, "11 12", "11,12"), 0},
        {6, "a group of counts written with commas", swapped(plain(6), 11, "5 4 3", "5,4,3"), 0},
        {5, "exponents in the reflection line", swapped(plain(5), 5, "20.0 10.0", "2.0E1 1.0e+1"), 0},
        {5, "signs in the reflection line", swapped(plain(5), 7, "12.0 7.5", "+12.0 +7.5"), 0},
        {5, "an exponent in a whole number's place of a real", swapped(plain(5), 5, "0.5 0.5", "5E-1 0.05D1"), 0},
        {5, "an exponent in the SCAN line", swapped(plain(5), 2, "0.02", "2E-2"), 0},
        {5, "an exponent in the WAVE line", swapped(plain(5), 1, "0.7093", "7.093E-1"), 0},
    };
    for (const auto& c : cases) {
        const Format& fm = f[std::size_t(c.format - 1)];
        SCOPED_TRACE(std::string(fm.name) + ": " + c.what);
        const Load clean = load_bytes(fm.format, fm.name, file_bytes(fm.file.plain, "\r\n", true));
        ASSERT_EQ(clean.outcome, -1) << kvtest::damaged_message();
        const Load got = load_bytes(fm.format, fm.name, file_bytes(c.lines, "\r\n", true));
        ASSERT_EQ(got.outcome, -1) << kvtest::damaged_message();
        EXPECT_EQ(got.boxes, std::vector<std::string>{read_in(c.passed)});
        EXPECT_EQ(got.title, clean.title);
        EXPECT_TRUE(got.ub == clean.ub);
        ASSERT_EQ(got.reflections.size(), clean.reflections.size());
        EXPECT_TRUE(got.reflections == clean.reflections);
    }
}

// A count is judged by its value: a Stoe count of 99999999 loads as 12345678 and 100000000 do
// (counts above eight digits reach the working file divided by a whole factor, the scale
// multiplied by it, for every count alike).
TEST_F(HandMadeFiles, AStoeCountIsJudgedByItsValue) {
    const Format fm = seven_formats()[4];
    for (const char* count : {"12345678", "99999999", "100000000"}) {
        SCOPED_TRACE(count);
        std::vector<std::string> lines = fm.file.plain;
        swap_text("12", count)(lines[6]);
        const Load got = load_bytes(fm.format, fm.name, file_bytes(lines, "\r\n", true));
        ASSERT_EQ(got.outcome, -1) << kvtest::damaged_message();
        EXPECT_EQ(got.boxes, std::vector<std::string>{read_in(0)});
        ASSERT_EQ(got.reflections.size(), 2u);
        const REFLN_t& r = got.reflections[0];
        EXPECT_EQ(double(r.COUNTS(2)) / double(r.COUNTS(1)), double(float(std::stod(count))) / 10.0);
    }
}
// A carriage return or a zero byte in every kind of field the formats read (a count, a whole
// number, a real, a text, a free-form value of a header line, a reflection line, a record or a
// group of counts) and at line ends (a zero byte before the line end; a carriage return right
// after a line's last value, and one standing for a line end, joining two lines). Each
// is told with its line: the load ends in the box naming the file and the line (a zero byte with
// its own words), or, for the standard data file's matrix row, the notice names the line.
TEST_F(HandMadeFiles, CarriageReturnsAndZeroBytesAreToldWithTheirLine) {
    const std::vector<Format> f = seven_formats();
    enum How { Replace, Insert, Join };
    const struct Spot {
        int format;  // by the place in seven_formats()
        const char* kind;
        std::size_t line;  // index of the line changed
        const char* anchor;  // its first occurrence in the line ("": the line's end)
        std::size_t offset;  // from the anchor
        How how;  // replace the character there, put one in, or join the next line on with it
    } spots[] = {
        {1, "the title", 1, "HAND", 2, Replace},
        {1, "a free-form matrix row", 5, "0.14", 2, Insert},
        {1, "the sequence number", 10, "R     1", 6, Replace},
        {1, "a real of the reflection line", 10, "20.0000", 2, Replace},
        {1, "the scan code", 10, "0N", 1, Replace},
        {1, "a count", 11, "101", 1, Replace},
        {1, "the end of a count line", 12, "", 0, Insert},
        {2, "a count", 0, "10", 1, Replace},
        {2, "the step count", 0, "*  3", 3, Replace},
        {2, "an index", 1, "10  1", 4, Replace},
        {2, "2theta", 1, "20.000", 2, Replace},
        {2, "the step time", 1, "1.000", 2, Replace},
        {2, "a continuation count", 3, "7", 0, Replace},
        {2, "the end of a count line", 0, "", 0, Insert},
        {3, "the scan speed", 1, "1.000", 2, Replace},
        {3, "the scan width", 1, "0.8200", 2, Replace},
        {3, "the step count", 2, "41", 1, Replace},
        {3, "a free-form wavelength", 3, "0.71359", 4, Insert},
        {3, "the free-form standards' interval", 4, "1 50", 3, Insert},
        {3, "a standard's index", 5, "0   2", 4, Replace},
        {3, "a matrix row", 6, "0.14", 2, Replace},
        {3, "the sequence number", 9, "#    1", 5, Replace},
        {3, "the scan code", 9, "NL", 1, Replace},
        {3, "the scale factor", 9, "1.0000", 2, Replace},
        {3, "a Z angle", 10, "20.0000", 2, Replace},
        {3, "an E angle", 12, "12.0000", 2, Replace},
        {3, "a count", 13, "100", 1, Replace},
        {3, "the last count", 18, "140", 1, Replace},
        {3, "the end of the wl line", 3, "", 0, Insert},
        {3, "a line end of the wl line", 3, "", 0, Join},
        {8, "a standard's step time", 5, "2.00", 2, Replace},
        {8, "the free-form standards' step count", 4, "50 10", 4, Insert},
        {4, "the title", 0, "HAND", 1, Replace},
        {4, "a wavelength", 1, "0.70930", 3, Replace},
        {4, "the standards' interval", 2, "50", 1, Replace},
        {4, "a standard's index", 3, "0   2", 4, Replace},
        {4, "the attenuator factor", 4, "15.500", 2, Replace},
        {4, "the sequence number", 6, "      1", 6, Replace},
        {4, "2theta", 6, "20.00", 2, Replace},
        {4, "a packed count", 7, "34", 1, Replace},
        {4, "the end of a count line", 8, "", 0, Insert},
        {5, "the title", 0, "HAND", 1, Replace},
        {5, "a free-form wavelength", 1, "0.7093", 3, Insert},
        {5, "the free-form step width", 2, "0.02", 2, Insert},
        {5, "a free-form standard's index", 3, "0 0 2", 2, Insert},
        {5, "an index of the reflection line", 5, " 1 0 0", 2, Insert},
        {5, "an angle of the reflection line", 5, "20.0", 1, Insert},
        {5, "a count", 6, "12", 1, Insert},
        {5, "the first value of a count line", 6, "P5", 1, Insert},
        {5, "the end of the reflection line", 5, "", 0, Insert},
        {5, "a line end of the WAVE line", 1, "", 0, Join},
        {5, "a line end of a count line", 6, "", 0, Join},
        {6, "the title", 0, "HAND", 1, Replace},
        {6, "the cell", 2, "9.2300", 2, Replace},
        {6, "the matrix", 4, "0.0997", 3, Replace},
        {6, "the step count of a record", 7, "12", 1, Insert},
        {6, "the scale code", 7, "100", 2, Insert},
        {6, "a count", 8, "10", 1, Insert},
        {6, "the last group of counts", 9, "11 12", 4, Insert},
        {6, "the end of a record", 7, "", 0, Insert},
        {6, "a line end of a group of counts", 8, "", 0, Join},
        {7, "the title", 0, "HAND", 1, Replace},
        {7, "the speed of record 22", 1, "60", 1, Replace},
        {7, "a wavelength", 4, "0.70930", 3, Replace},
        {7, "the attenuator factor", 4, "15.5", 2, Replace},
        {7, "an index", 5, "    2", 4, Replace},
        {7, "the speed index", 5, "  8", 2, Replace},
        {7, "an angle", 6, "20.000", 2, Replace},
        {7, "a count", 7, "31", 1, Replace},
        {7, "the end of a count record", 7, "", 0, Insert},
    };
    for (const Spot& sp : spots) {
        const Format& fm = f[std::size_t(sp.format - 1)];
        for (const char ch : {'\r', '\0'}) {
            if (sp.how == Join && ch == '\0') continue;
            SCOPED_TRACE(std::string(fm.name) + ": " + (ch == '\r' ? "a carriage return" : "a zero byte") + " in " + sp.kind);
            std::vector<std::string> lines = fm.file.plain;
            std::string& l = lines[sp.line];
            const std::size_t k = *sp.anchor ? l.find(sp.anchor) : l.size();
            ASSERT_NE(k, std::string::npos) << l;
            if (sp.how == Replace) {
                l[k + sp.offset] = ch;
            } else if (sp.how == Insert) {
                l.insert(k + sp.offset, 1, ch);
            } else {
                l += std::string(1, ch) + lines[sp.line + 1];
                lines.erase(lines.begin() + std::ptrdiff_t(sp.line + 1));
            }
            const Load got = load_bytes(fm.format, fm.name, file_bytes(lines, "\r\n", true));
            const std::string at = "Error reading " + std::string(fm.name) + " at line " + std::to_string(sp.line + 1) + ": ";
            if (ch == '\0') {
                EXPECT_EQ(got.outcome, kvtest::DAMAGED);
                EXPECT_EQ(without_format_note(kvtest::damaged_message()), at + "a zero byte in the line: a block of the file is lost");
                continue;
            }
            if (sp.format == 7 && !*sp.anchor) {
                // After the last column a CAD4 record reads, a carriage return is no part of it.
                EXPECT_EQ(got.outcome, -1) << kvtest::damaged_message();
                EXPECT_EQ(got.boxes, std::vector<std::string>{read_in(0)});
                continue;
            }
            if (got.outcome == -1) {  // only where the format leaves the data set without what it names
                bool named = false;
                for (const std::string& b : got.boxes)
                    named = named || b.find("at line " + std::to_string(sp.line + 1) + ":") != std::string::npos;
                EXPECT_TRUE(named && sp.format == 1) << testing::PrintToString(got.boxes);
                continue;
            }
            EXPECT_EQ(got.outcome, kvtest::DAMAGED);
            EXPECT_TRUE(kvtest::damaged_message().starts_with(at)) << kvtest::damaged_message();
        }
    }
}

namespace {

// The first text literal of every call of `call` in the source: the causes a reader gives there.
std::vector<std::string> literal_causes(const std::string& source, const std::string& call) {
    std::vector<std::string> out;
    for (std::size_t p = source.find(call); p != std::string::npos; p = source.find(call, p + 1)) {
        const std::size_t end = source.find(';', p);
        const std::size_t q = source.find('"', p);
        if (q == std::string::npos || q > end) continue;
        out.push_back(source.substr(q + 1, source.find('"', q + 1) - q - 1));
    }
    return out;
}

std::string source_text(const std::string& name) {
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/code/scan_input/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// `count` lines of `per` values each, written by `value(k)` for the k-th value (from 0).
template <class F>
std::vector<std::string> value_lines(int count, int per, const std::string& start, F value) {
    std::vector<std::string> lines;
    for (int k = 0; k < count; k += per) {
        std::string l = start;
        for (int i = k; i < std::min(count, k + per); ++i) l += value(i);
        lines.push_back(l);
    }
    return lines;
}

}  // namespace

// Every load that keeps no reflection is refused naming the file, the line where the first
// reflection left out starts and why it was left out: what the program cannot hold (a scan of
// more than 500 steps, a step width it cannot use) among the causes. The table holds every
// cause the readers give for a reflection they leave out, taken from their sources, so that a
// cause no file of the table reaches fails.
TEST_F(HandMadeFiles, ALoadThatKeepsNoReflectionNamesTheLineAndTheCause) {
    const std::vector<Format> f = seven_formats();
    const auto first_of = [&](int k, std::size_t n) {
        const std::vector<std::string>& p = f[std::size_t(k - 1)].file.plain;
        return std::vector<std::string>(p.begin(), p.begin() + std::ptrdiff_t(n));
    };
    const auto swapped = [](std::vector<std::string> lines, std::size_t i, const std::string& from, const std::string& to) {
        swap_text(from, to)(lines[i]);
        return lines;
    };
    const auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::string steps501 = "a scan of 501 steps: the program holds 500 steps at most";
    // Stoe: the header and the first reflection (its line is line 6).
    const std::vector<std::string> stoe = first_of(5, 7);
    // Xscans: the header and the first reflection (line 7), ten steps; a CHECKR line of n steps.
    const std::vector<std::string> xscans = first_of(4, 9);
    const auto checkr = [](int n) { return "CHECKR" + fmt("%4d%6d", 1, 50) + std::string(22, ' ') + fmt("%3d", n); };
    // Xcalibur: the header and the first reflection (line 10), 41 steps.
    const std::vector<std::string> xcal = first_of(3, 19);
    // Phillips Febo: the header and the first reflection (line 8), 12 steps.
    const std::vector<std::string> febo = first_of(6, 10);
    // CAD4: the header and the first reflection (line 6).
    const std::vector<std::string> cad4 = first_of(7, 15);
    // Old Vosket: the first reflection (its count line is line 1).
    const std::vector<std::string> vosket = first_of(2, 2);
    std::vector<std::string> vosket501 = {"*501  " + std::string(21 * 6, ' ')};
    for (int k = 0; k < 21; ++k) vosket501[0].replace(6 + 6 * k, 6, fmt("%6d", 7));
    vosket501 = plus(vosket501, value_lines(480, 21, "      ", [](int) { return fmt("%6d", 7); }));
    vosket501.push_back(vosket[1]);

    const struct {
        int format;
        const char* what;
        std::vector<std::string> lines;
        int line;
        std::string cause;
        bool unended = false;  // the last line without its line end (a file cut there)
    } cases[] = {
        {5, "fewer than sixteen values", swapped(stoe, 5, " 20.0 10.0 30.0 40.0", ""), 6,
         "fewer than sixteen values in the reflection line"},
        {5, "no count line", first_of(5, 6), 6, "the file ends before the counts of the reflection"},
        {5, "a count line without a count", plus(swapped(stoe, 6, "P5 10 12 15 9 7", "P5"), {" 0 0 0"}), 6,
         "count lines that hold no count"},
        {5, "no counting time", swapped(stoe, 5, " 0 0 10 0 ", " 0 0 0 0 "), 6, "a counting time that is not positive"},
        {5, "501 steps", plus(first_of(5, 6), value_lines(502, 49, "P", [](int) { return std::string(" 7"); })), 6, steps501},
        {5, "a step width of 0", swapped(stoe, 2, "0.02", "0"), 6, "a step width of 0, which the program cannot use"},
        {5, "a step width of 1e-7", swapped(stoe, 2, "0.02", "1E-7"), 6, "a step width of 1e-07, which the program cannot use"},
        {4, "the file ends inside the counts", first_of(4, 8), 7, "the file ends inside the counts of the reflection"},
        {4, "a character of no count", swapped(xscans, 7, "B0C", "B0\xe9"), 7,
         "a count that cannot be decoded (a character of no count)"},
        {4, "one step", plus(swapped(first_of(4, 7), 2, checkr(10), checkr(1)), {"5"}), 7,
         "a scan of one step, which has no step width the program can use"},
        {4, "501 steps", plus(swapped(first_of(4, 7), 2, checkr(10), checkr(501)),
                              value_lines(501, 80, "", [](int) { return std::string("7"); })), 7, steps501},
        {3, "the file ends inside the reflection", first_of(3, 13), 10, "the file ends inside the reflection"},
        {3, "a count line that cannot be read", swapped(xcal, 13, "      100", "      1x0"), 10,
         "a count line whose counts cannot be read"},
        {3, "a step count one too many, with content after the last count",
         swapped(swapped(xcal, 2, "   41", "   42"), 18, "      140", "      140" + std::string(64, ' ') + "1234567"), 10,
         "count 2 of the count line is blank, negative or no whole number (the step count 42 asks for 2 counts there)"},
        {3, "a line cut before a count the step count asks for", swapped(xcal, 2, "   41", "   42"), 10,
         "the count line ends before its count 2, which the step count 42 asks for", true},
        {3, "a scan width of 0.0001", swapped(xcal, 1, " 0.8200", " 0.0001"), 10, "a step width of 2.43902e-06, which the program cannot use"},
        {3, "501 steps", swapped(xcal, 2, "   41", "  501"), 10, steps501},
        {6, "the file ends inside the record", plus(first_of(6, 7), {"0 1 0 0"}), 8, "the file ends inside the reflection record"},
        {6, "a count that is no count", swapped(febo, 8, "1 2 3", "1 x 3"), 8, "a count that is no whole number that is not negative"},
        {6, "a scale code of 0", swapped(febo, 7, "12 100", "12 0"), 8, "a scale code of 0, which cannot normalise the counts"},
        {6, "501 steps", plus(swapped(first_of(6, 8), 7, "12 100", "501 100"),
                              value_lines(501, 10, "", [](int) { return std::string(" 7"); })), 8, steps501},
        {7, "a negative count", swapped(cad4, 7, "  30", "  -3"), 6, "record 3 holds a count that is blank, negative or cut short"},
        {7, "a speed index of 0", swapped(cad4, 5, "   8", "   0"), 6, "a speed index of 0, which gives no scale factor"},
        {2, "no step time", swapped(vosket, 1, "     1.000", "     0.000"), 1, "a step time that is not positive"},
        {2, "501 steps", vosket501, 1, steps501},
    };
    std::vector<std::string> causes;
    for (const auto& c : cases) {
        const Format& fm = f[std::size_t(c.format - 1)];
        SCOPED_TRACE(std::string(fm.name) + ": " + c.what);
        const Load got = load_bytes(fm.format, fm.name, file_bytes(c.lines, "\r\n", !c.unended));
        EXPECT_EQ(got.outcome, kvtest::DAMAGED);
        EXPECT_EQ(without_format_note(kvtest::damaged_message()), "Error reading " + std::string(fm.name) + " at line " + std::to_string(c.line) +
                                                 ": no reflection the program can use; reflection 1 is left out: " + c.cause);
        causes.push_back(c.cause);
    }
    // Every cause a reader writes out where it leaves a reflection out is reached.
    for (const char* reader : {"huber.cpp", "xcalibur.cpp", "xscans.cpp", "stoe.cpp", "febo.cpp", "cad4.cpp"}) {
        const std::string source = source_text(reader);
        ASSERT_FALSE(source.empty()) << reader;
        for (std::string cause : literal_causes(source, "leave_out(IERR")) {
            SCOPED_TRACE(std::string(reader) + ": " + cause);
            EXPECT_TRUE(std::any_of(causes.begin(), causes.end(), [&](const std::string& c) { return c.find(cause) != std::string::npos; }));
        }
    }
}

// Every refusal site of the readers, taken from their sources: each gives a cause, and none names
// no line. The refusals raised through the unit (damaged, input_error) name the line the unit
// read last; those that name a line of their own give one. Only two name none, because no line
// of the file was reached: a file gone between its choice and its load, and a format without a
// reader (no file the user can choose).
TEST(ReaderRefusals, EveryRefusalSiteGivesACauseAndALine) {
    const std::vector<std::string> no_line = {"the file cannot be opened", "the file header cannot be read"};
    for (const char* name : {"huber.cpp", "xcalibur.cpp", "xscans.cpp", "stoe.cpp", "febo.cpp", "cad4.cpp",
                             "std_data.cpp", "read_param.cpp", "convert.cpp", "reader_helpers.h"}) {
        SCOPED_TRACE(name);
        const std::string source = source_text(name);
        ASSERT_FALSE(source.empty());
        for (const char* call : {"damaged(\"", "damaged_at(", "input_error(", "input_error_at(", "leave_out(IERR"})
            for (const std::string& cause : literal_causes(source, call)) {
                EXPECT_FALSE(cause.empty()) << call;
                EXPECT_EQ(cause.find("holds no reflection"), std::string::npos) << cause;
            }
        for (std::size_t p = source.find("input_error_at("); p != std::string::npos; p = source.find("input_error_at(", p + 1)) {
            const std::size_t comma = source.find(',', p);
            EXPECT_NE(source.compare(comma, 4, ", 0,"), 0) << source.substr(p, 80);
        }
        for (std::size_t p = source.find("InputError{"); p != std::string::npos; p = source.find("InputError{", p + 1)) {
            const std::size_t comma = source.find(',', p);
            if (source.compare(comma, 4, ", 0,") != 0) continue;
            const std::size_t q = source.find('"', comma);
            const std::string cause = source.substr(q + 1, source.find('"', q + 1) - q - 1);
            EXPECT_TRUE(std::find(no_line.begin(), no_line.end(), cause) != no_line.end()) << cause;
        }
    }
}
