// The gate of typed numbers and its table of roads: every value entry a user can type into, as
// the window tables build them, has its quantity, and the gate keeps the number in force when it
// refuses one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "params_ui.h"
#include "passes/checked_entries.h"
#include "shell/window_tables.h"

namespace {

// Every editable value entry of the main window and of every dialog, from the window tables.
std::vector<ui::Slot> typed_entries() {
    std::vector<ui::Slot> slots;
    auto add = [&](std::span<const ui::WidgetDef> rows) {
        for (const ui::WidgetDef& d : rows)
            if (d.kind == ui::Kind::ValueEntry && d.mode == 0) slots.push_back(d.slot);
    };
    add(ui::main_controls());
    for (const ui::DialogDef& dlg : ui::dialogs()) add(dlg.widgets);
    return slots;
}

TEST(CheckedEntries, EveryEntryAUserTypesIntoHasItsQuantityAndNoOtherIsListed) {
    const std::vector<ui::Slot> slots = typed_entries();
    ASSERT_FALSE(slots.empty());
    for (const ui::Slot& s : slots) {
        ASSERT_TRUE(s.kept()) << "an editable entry the program cannot read";
        const CheckedEntry* e = checked_entry(s);
        ASSERT_NE(e, nullptr) << "no range row for the entry (" << s.group << "," << s.item << ")";
        const QuantityRange r = range_of(e->quantity);
        EXPECT_LT(r.low, r.high) << r.name;
        EXPECT_FALSE(std::string(r.name).empty());
    }
    for (const CheckedEntry& e : checked_entries()) {
        bool built = false;
        for (const ui::Slot& s : slots) built = built || s == e.slot;
        EXPECT_TRUE(built) << "(" << e.slot.group << "," << e.slot.item << ") is no entry a user types into";
    }
}

class Gate : public kvtest::BuiltUi {};

// A refused number leaves the number in force before in the entry, never a bound of its range,
// also in an entry whose first number came from the window table.
TEST_F(Gate, ARefusedNumberLeavesTheNumberInForceBefore) {
    for (const CheckedEntry& e : checked_entries()) {
        SCOPED_TRACE(std::to_string(e.slot.group) + "," + std::to_string(e.slot.item));
        const int widget = GRAPHICS.IWID(e.slot.group, e.slot.item);
        const double first = gmEnqValueSetting(widget);
        const QuantityRange r = range_of(e.quantity);
        // A number beyond the range on one side, where it has one.
        const double outside = std::isfinite(r.high)  ? r.high + std::max(1.0, std::fabs(r.high))
                               : std::isfinite(r.low) ? r.low - std::max(1.0, std::fabs(r.low))
                                                      : NAN;
        if (std::isnan(outside)) continue;
        gmSetValueSetting(widget, outside);
        double v = -12345.0;
        EXPECT_FALSE(TAKE_CHECKED(widget, r, v));
        EXPECT_EQ(gmEnqValueSetting(widget), first);
        EXPECT_EQ(v, first);
    }
}

TEST_F(Gate, TheProgramsOwnNumberPassesATypedOneIsJudged) {
    const int widget = GRAPHICS.IWID(4, 22);
    const QuantityRange r = for_scan(Quantity::StartFwhm, 9.4f, 10.6f, 100.0);
    SHOW_CHECKED(widget, 50.0);  // the program's own: never refused
    double v = 0.0;
    EXPECT_TRUE(TAKE_CHECKED(widget, r, v));
    EXPECT_EQ(v, 50.0);
    gmSetValueSetting(widget, 0.3);  // typed
    EXPECT_TRUE(TYPED_NOT_TAKEN(widget));
    EXPECT_TRUE(TAKE_CHECKED(widget, r, v));
    EXPECT_EQ(v, double(0.3f));
    gmSetValueSetting(widget, 1.2);
    EXPECT_FALSE(TAKE_CHECKED(widget, r, v));
    EXPECT_EQ(gmEnqValueSetting(widget), 0.3);
}

// Bounds taken from a scan are stated as the scan states them: a scan from 9.4 to 10.6 degrees
// is 1.2 degrees wide, not 1.1999998.
TEST(ScanRanges, BoundsAreStatedAsTheScanStatesThem) {
    struct Case {
        Quantity q;
        double x1, xn, cmax;
        std::string rule;
    };
    const Case cases[] = {
        {Quantity::StartFwhm, 9.4f, 10.6f, 500, "the FWHM start value must be at least 0.001 and below 1.2 degrees"},
        {Quantity::StartPosition, -0.7f, 0.6f, 500,
         "the position start value must be at least -0.7 and at most 0.6 degrees"},
        {Quantity::StartBackground, -0.6f, 0.6f, 2500,
         "the background start value must be at least 0 and at most 2500 counts"},
        {Quantity::StartIntensity, 9.4f, 10.6f, 2500,
         "the intensity start value must be above 0 and at most 3000"},
        // A scan without counts bounds no count.
        {Quantity::StartIntensity, 9.4f, 10.6f, 0, "the intensity start value must be above 0"},
    };
    for (const Case& c : cases) {
        const QuantityRange r = for_scan(c.q, c.x1, c.xn, c.cmax);
        EXPECT_EQ(range_rule(r), c.rule);
        // The bound itself, typed, is judged as the program keeps it.
        if (std::isfinite(r.high) && !r.high_open) EXPECT_TRUE(in_range(r, double(float(r.high))));
    }
    EXPECT_FALSE(in_range(for_scan(Quantity::StartFwhm, 9.4f, 10.6f, 1), double(1.2f)));
    EXPECT_TRUE(in_range(for_scan(Quantity::StartPosition, 9.4f, 10.6f, 1), double(9.4f)));
}

}  // namespace
