// The program's table of every value entry a user can type a number into, each with the quantity
// that judges it. It is the list of the gate's roads: GRAPHICS_SETUP registers each entry's first
// number as the program's own, the routines that read an entry ask the table for its quantity,
// and the tests walk it against the window tables, so an editable entry left out of it is found.
#pragma once
#include <cfloat>
#include <cmath>
#include <span>
#include <string>

#include "include/quantity_ranges.h"
#include "include/widget_slots.h"

// A value entry's 64-bit number as a 32-bit member; a number beyond the 32-bit range becomes an
// infinity of its sign instead of an undefined conversion.
inline float entry_real(double v) {
    if (v > double(FLT_MAX)) return HUGE_VALF;
    if (v < -double(FLT_MAX)) return -HUGE_VALF;
    return static_cast<float>(v);
}

struct CheckedEntry {
    ui::Slot slot;
    Quantity quantity;  // for the start values and the FWHM and position: bounded by the scan too
};

std::span<const CheckedEntry> checked_entries();
// The row of an entry's slot; nullptr for an entry the program does not read as a number.
const CheckedEntry* checked_entry(ui::Slot slot);
// The range an entry's number is judged by now: its quantity's, bounded by the scan on display
// for the start values of a fit.
QuantityRange entry_range(const CheckedEntry& e);
// What the entry with this widget handle takes, as a sentence ("The FWHM start value must be
// at least 0.001 and below 1.25 degrees"); "" for a widget that is no entry of the table. The widget
// library begins its refusal of a text that is no number with it.
std::string ENTRY_RULE(int widget);
// Held while start values are judged on a scan brought on display after they were typed (a move,
// a tick of a pass, a Start): a refusal then names the reflection whose scan refused the value,
// "Reflection 2 (0 2 0): the FWHM start value must be ...".
struct ScanNamedInRefusals {
    ScanNamedInRefusals();
    ~ScanNamedInRefusals();
    ScanNamedInRefusals(const ScanNamedInRefusals&) = delete;
    ScanNamedInRefusals& operator=(const ScanNamedInRefusals&) = delete;
};
// Whether the entry with this widget handle takes whole numbers only (a sequence number, a
// count of end steps).
bool ENTRY_WHOLE(int widget);
