// Crystallographic value(esd) notation of the CIF's cell items, by the program's one esd rule.
#include "shell/format_esd.h"

#include <cmath>
#include <string>

#include "runtime/format.h"

void FORMAT_VALUE(float& value, float esd, rt::FText<20>& OUTSTRING) {
    OUTSTRING.blank();
    const RoundedEsd r = ROUND_ESD(esd);
    if (r.kind == RoundedEsd::Fixed && std::isfinite(value)) {
        // A held value: four decimals, no esd, as every place shows it (right-aligned in F8.4's
        // columns; a value too wide for them, such as a cell volume of 1000 cubic angstroms or
        // more, in as many columns as it needs, never a field of asterisks).
        const std::string shown = SHOWN_VALUE_ESD(value, esd).value;
        ROUND_VALUE(value, HELD_VALUE_DECIMALS);
        // A value the 20 columns cannot hold is the CIF's unknown.
        if (shown.size() > 20) {
            OUTSTRING = "?";
        } else if (shown.size() < 8) {
            OUTSTRING = std::string(8 - shown.size(), ' ') + shown + "    ";
        } else {
            OUTSTRING = shown.size() == 8 ? shown + "    " : shown;
        }
        return;
    }
    std::string text;
    float rounded = value;
    if (!VALUE_ESD_TEXT(rounded, esd, text)) {
        // No esd that can be stated, or no value: the CIF's unknown, never a value that reads as
        // exactly known.
        OUTSTRING = "?";
        return;
    }
    // A text that cannot stand in the 20 columns is the CIF's unknown, never a field of asterisks.
    if (text.size() > 20 || text.find('*') != std::string::npos) {
        OUTSTRING = "?";
        return;
    }
    OUTSTRING = text;
    value = rounded;
}
