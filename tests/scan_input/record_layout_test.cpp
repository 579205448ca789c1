// The table of fixed-column records and its gate: every layout of the table takes a record
// written as its layout writes it (and the same record with trailing blanks), and refuses every
// numeric field of it cut, blanked inside, lettered, left-aligned, overflowing into the next; what
// follows the last field is refused only where the layout is given whole.
#include <gtest/gtest.h>

#include <string>

#include "scan_input/record_layout.h"

namespace {

using scanin::FieldKind;
using scanin::LayoutField;
using scanin::RecordLayout;

// A number of the kind, as wide as the field allows, right-aligned in it.
std::string number(const LayoutField& f) {
    std::string v = f.kind == FieldKind::Count ? "17" : f.kind == FieldKind::Int ? "-3" : "1.50";
    if (f.kind == FieldKind::Int && f.width < 2) v = "4";
    if (f.kind == FieldKind::Count && f.width < 2) v = "6";
    if (f.kind == FieldKind::Real && f.width < 4) v = "1.5";
    return std::string(std::size_t(f.width) - v.size(), ' ') + v;
}

// A record of the layout with every field filled as its layout writes it, `shift` blanks first.
std::string record(const RecordLayout& L, int shift) {
    std::string line(std::size_t(shift), ' ');
    for (const LayoutField& f : L.fields) {
        const std::size_t a = std::size_t(shift + f.first - 1);
        const std::size_t width = f.kind == FieldKind::Any ? std::min(f.width, 3) : f.width;
        line.resize(a, ' ');
        if (f.kind == FieldKind::Text || f.kind == FieldKind::Any)
            line += std::string(width, 'X');
        else
            line += number(f);
    }
    return line;
}

TEST(RecordLayouts, TheTableHoldsEveryRecordInItsOrderWithFieldsInColumnOrder) {
    const auto table = scanin::RECORD_LAYOUTS();
    ASSERT_EQ(table.size(), std::size_t(scanin::Record::FeboMatrix) + 1);
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(int(table[i].id), int(i));
        EXPECT_EQ(&scanin::record_layout(table[i].id), &table[i]);
        int end = 1;
        for (const LayoutField& f : table[i].fields) {
            EXPECT_GE(f.first, end) << table[i].record << ": " << f.name;
            EXPECT_GE(f.width, 1);
            end = f.first + f.width;
        }
        EXPECT_LE(table[i].optional_from, int(table[i].fields.size()));
    }
}

TEST(RecordLayouts, EveryFieldOfEveryLayoutRevealsItsDamage) {
    for (const RecordLayout& L : scanin::RECORD_LAYOUTS()) {
        for (const int shift : {0, 3}) {
            const std::string clean = record(L, shift);
            SCOPED_TRACE(std::string(L.format) + ", " + L.record + ": [" + clean + "]");
            EXPECT_EQ(scanin::record_fault(L.id, clean, shift), "");
            EXPECT_EQ(scanin::record_fault(L.id, clean + "   ", shift), "");
            // After the last field: nothing where the layout is given whole; anything (further
            // values, text, a line as long as the format cuts or longer) where the format does
            // not read on.
            for (const std::string& after : {std::string(" 9"), std::string("x 1.5 ,/ text"), std::string(200, '7')}) {
                if (L.after == scanin::After::Nothing)
                    EXPECT_NE(scanin::record_fault(L.id, clean + after, shift), "") << "after the last field: " << after;
                else
                    EXPECT_EQ(scanin::record_fault(L.id, clean + after, shift), "") << "after the last field: " << after;
            }
            // Beyond the width at which the format reads its lines: cut, whatever stands there.
            if (L.read_width > 0 && std::size_t(L.read_width) > clean.size()) {
                const std::string padded = clean + std::string(std::size_t(L.read_width) - clean.size(), ' ');
                EXPECT_EQ(scanin::record_fault(L.id, padded + "x 9 -", shift), "");
            }
            for (std::size_t k = 0; k < L.fields.size(); ++k) {
                const LayoutField& f = L.fields[k];
                if (f.kind == FieldKind::Text || f.kind == FieldKind::Any) continue;
                SCOPED_TRACE(f.name);
                const std::size_t a = std::size_t(shift + f.first - 1), w = std::size_t(f.width);
                const std::string field = clean.substr(a, w);
                const std::size_t start = field.find_first_not_of(' ');
                const auto with = [&](const std::string& text) { return clean.substr(0, a) + text + clean.substr(a + w); };
                // The line cut inside the number.
                if (w - start >= 2) EXPECT_NE(scanin::record_fault(L.id, clean.substr(0, a + w - 1), shift), "");
                // A blank inside the number, a letter in it, the number left-aligned.
                if (w - start >= 2 && start >= 1) {
                    std::string t = field.substr(start);
                    t.insert(1, " ");
                    EXPECT_NE(scanin::record_fault(L.id, with(std::string(w - t.size(), ' ') + t), shift), "");
                }
                std::string lettered = field;
                lettered[w - 1] = 'x';
                EXPECT_NE(scanin::record_fault(L.id, with(lettered), shift), "");
                if (start >= 1) {
                    const std::string left = field.substr(start) + std::string(start, ' ');
                    EXPECT_NE(scanin::record_fault(L.id, with(left), shift), "");
                }
                // A number one character wider than its field: everything after it moves right.
                // (Where only whole numbers and unread columns follow it, in a layout that the
                // format reads no further than its last field, each of them stays a number and
                // the last digit moved stands where an instrument may write what follows: no
                // layout tells the two apart.)
                bool tail_unread = L.after == scanin::After::Unread && f.kind != FieldKind::Real;
                for (std::size_t j = k + 1; j < L.fields.size(); ++j)
                    tail_unread = tail_unread && (L.fields[j].kind == FieldKind::Any || L.fields[j].kind == FieldKind::Int ||
                                                  L.fields[j].kind == FieldKind::Count);
                if (!tail_unread) EXPECT_NE(scanin::record_fault(L.id, with(std::string(w + 1, '9')), shift), "");
                // A blank field where a number belongs.
                if (!f.blank_ok && int(k) < L.optional_from)
                    EXPECT_NE(scanin::record_fault(L.id, with(std::string(w, ' ')), shift), "");
            }
        }
    }
}

// How each format reads its lines, as the format describes it: the width at which it cuts a line
// (0: the whole line is read) and whether anything may follow the last field. Every layout of the
// table belongs to one of these formats.
TEST(RecordLayouts, EachFormatReadsItsLinesAsItsDescriptionSays) {
    const struct {
        const char* format;
        int width;
        scanin::After after;
    } formats[] = {
        {"Standard", 0, scanin::After::Nothing},      // the program's own file: its layout given whole
        {"Old Vosket", 0, scanin::After::Unread},     {"Xcalibur Ascii", 80, scanin::After::Unread},
        {"Xscans", 120, scanin::After::Unread},       {"CAD4", 80, scanin::After::Unread},
        {"Phillips Febo", 0, scanin::After::Unread},
    };
    for (const RecordLayout& L : scanin::RECORD_LAYOUTS()) {
        SCOPED_TRACE(std::string(L.format) + ", " + L.record);
        bool found = false;
        for (const auto& f : formats) {
            if (std::string(f.format) != L.format) continue;
            found = true;
            EXPECT_EQ(L.read_width, f.width);
            EXPECT_EQ(L.after, f.after);
        }
        EXPECT_TRUE(found) << "a format the table of this test does not name";
    }
    // Xcalibur and CAD4 lines: text from column 81 on is cut, whatever it is; a CAD4 record that
    // starts further right is cut at the same column of the line.
    const std::string z = "Z   10.0000   20.0000    0.0000   30.0000";
    EXPECT_EQ(scanin::record_fault(scanin::Record::XcalAngles, z + std::string(39, ' ') + "x"), "");
    EXPECT_EQ(scanin::record_fault(scanin::Record::XcalAngles, z + "  7.5 OTHER"), "");
    EXPECT_NE(scanin::record_fault(scanin::Record::XcalAngles, z.substr(0, 38)), "");
    const std::string r22 = " 22" + std::string(46, ' ') + " 4  60";
    EXPECT_EQ(scanin::record_fault(scanin::Record::Cad4Record22, r22 + std::string(25, ' ') + "-", 1), "");
    EXPECT_EQ(scanin::record_fault(scanin::Record::Cad4Record22, r22 + "9", 1), "");
    EXPECT_NE(scanin::record_fault(scanin::Record::Cad4Record22, r22.substr(0, 54), 1), "");
}

TEST(RecordLayouts, OptionalTrailingFieldsAndFieldsBeyondTheRecord) {
    using scanin::Record;
    // A standard data file's reflection line holds every field, its scan code included, and
    // nothing after it; a count line holding three counts, with a fourth where none belongs.
    const std::string r =
        "R     1   1  -2   3    0.0000   20.5000   -0.1234   45.0000 -120.2500  25   0.02000   1.00000   0";
    EXPECT_EQ(scanin::record_fault(Record::StdReflection, r + "N"), "");
    for (const std::string& cut : {r, r + " ", r + "  "})
        EXPECT_EQ(scanin::record_fault(Record::StdReflection, cut),
                  "the line ends before columns 98-98 (scan code) of the reflection line");
    EXPECT_EQ(scanin::record_fault(Record::StdReflection, r + "N\t"),
              "the reflection line is longer than its layout: text after column 98");
    EXPECT_EQ(scanin::record_fault(Record::StdReflection, r + "\x01"),
              "columns 98-98 (scan code) of the reflection line hold a control character");
    EXPECT_EQ(scanin::record_fault(Record::StdReflection, r.substr(0, 95)),
              "the line ends before columns 94-97 (ISTD) of the reflection line");
    const std::string s = "S      18      11      15";
    EXPECT_EQ(scanin::record_fault(Record::StdCounts, s, 0, 4), "");
    EXPECT_EQ(scanin::record_fault(Record::StdCounts, s, 0, 3),
              "columns 18-25 (count 3) of a count line hold a value the record has no place for");
    EXPECT_EQ(scanin::record_fault(Record::StdCounts, s, 0, 5), "the line ends before columns 26-33 (count 4) of a count line");
    // Old Vosket: counts after the scan's last one may stand as zeros; the step time may be absent.
    const std::string counts = "*  2  " "     5" "     7";
    EXPECT_EQ(scanin::record_fault(Record::VosketCounts, counts + "     0     0", 0, 5), "");
    EXPECT_EQ(scanin::record_fault(Record::VosketCounts, counts + "     0     1", 0, 5),
              "columns 25-30 (count 4) of the count line hold a value the record has no place for");
    // The first six columns of a continuation line are not read: a writer may fill them.
    EXPECT_EQ(scanin::record_fault(Record::VosketContinuation, " 1  AB" "     5", 0, 2), "");
    EXPECT_EQ(scanin::record_fault(Record::VosketContinuation, " 1  AB" "     5" "     7", 0, 2),
              "columns 13-18 (count 2) of a continuation line hold a value the record has no place for");
    // A tab where the layout leaves columns blank is a blank.
    EXPECT_EQ(scanin::record_fault(Record::VosketContinuation, "\t \t   " "     5"), "");
    EXPECT_EQ(scanin::record_fault(Record::XcalReflection,
                                   "#    1   " "    1    0    1" "    0.0000" "\t  NL" + std::string(24, ' ') + "1.0000"),
              "");
    const std::string refl = "    1   1  1  0   7.256   0.000 -23.099  34.449";
    EXPECT_EQ(scanin::record_fault(Record::VosketReflection, refl), "");
    EXPECT_EQ(scanin::record_fault(Record::VosketReflection, refl + std::string(36, ' ') + "     1.000"), "");
    EXPECT_EQ(scanin::record_fault(Record::VosketReflection, refl + std::string(36, ' ') + "1"),
              "the line ends inside columns 84-93 (step time) of the reflection line");
    EXPECT_NE(scanin::record_fault(Record::VosketReflection, refl.substr(0, 10) + " " + refl.substr(10)), "");
    // Columns the reader does not read may hold another program's data.
    EXPECT_EQ(scanin::record_fault(Record::VosketReflection, refl + "   7"), "");
}

}  // namespace
