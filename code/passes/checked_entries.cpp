// The value entries whose numbers the program judges. What the program last showed in such an
// entry is remembered, so that a number it computed itself (a negative intensity start value, a
// refined width) is never refused, while one the user typed is judged by its quantity's range.
// A refused number leaves the number in force before: the entry shows it again.
#include "passes/checked_entries.h"

#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "gui_toolkit/menu_f90.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "include/widget_slots.h"

namespace {

// Every value entry a user can type into (mode 0 in the window tables), by slot.
constexpr CheckedEntry CHECKED_ENTRIES[] = {
    // Main window: the sequence-number search.
    {{1, MAIN_SEQUENCE}, Quantity::SequenceNumber},
    // Fitting dialog: the start values ("Input"), the lower and upper limits, the Rwp limit. The
    // upper intensity limit is no entry: the intensity test has a lower limit only.
    {{4, FIT_START_FIRST + 1}, Quantity::StartBackground},
    {{4, FIT_START_FIRST + 2}, Quantity::StartFwhm},
    {{4, FIT_START_FIRST + 3}, Quantity::StartIntensity},
    {{4, FIT_START_FIRST + 4}, Quantity::StartPosition},
    {{4, FIT_START_FIRST + 5}, Quantity::StartEta},
    {{4, FIT_START_FIRST + 6}, Quantity::StartIratio},
    {{4, FIT_LOWER_FIRST + 1}, Quantity::LimitBackground},
    {{4, FIT_LOWER_FIRST + 2}, Quantity::LimitFwhm},
    {{4, FIT_LOWER_FIRST + 3}, Quantity::LimitIntensity},
    {{4, FIT_LOWER_FIRST + 4}, Quantity::LimitPosition},
    {{4, FIT_LOWER_FIRST + 5}, Quantity::LimitEta},
    {{4, FIT_LOWER_FIRST + 6}, Quantity::LimitIratio},
    {{4, FIT_UPPER_FIRST + 1}, Quantity::LimitBackground},
    {{4, FIT_UPPER_FIRST + 2}, Quantity::LimitFwhm},
    {{4, FIT_UPPER_FIRST + 4}, Quantity::LimitPosition},
    {{4, FIT_UPPER_FIRST + 5}, Quantity::LimitEta},
    {{4, FIT_UPPER_FIRST + 6}, Quantity::LimitIratio},
    {{4, FIT_RWP_LIMIT}, Quantity::LimitRwp},
    // Preprocessing.
    {{5, PREPROCESS_ISIGMA}, Quantity::IsigmaThreshold},
    // Pkvals.
    {{5, PKVALS_FWHM_A}, Quantity::FwhmA},
    {{5, PKVALS_FWHM_B}, Quantity::FwhmB},
    {{5, PKVALS_ETA}, Quantity::Eta},
    {{5, PKVALS_IRATIO}, Quantity::Iratio},
    {{5, PKVALS_WAVE1}, Quantity::Wavelength1},
    {{5, PKVALS_WAVE2}, Quantity::Wavelength2},
    // Backgrounds.
    {{5, BACKGROUND_EXP_FIRST + 1}, Quantity::BackgroundA},
    {{5, BACKGROUND_EXP_FIRST + 2}, Quantity::BackgroundB},
    {{5, BACKGROUND_EXP_FIRST + 3}, Quantity::BackgroundC},
    {{5, BACKGROUND_END_STEPS}, Quantity::EndSteps},
    // FWHM values from the data set.
    {{6, FWHM_DIALOG_A}, Quantity::FwhmA},
    {{6, FWHM_DIALOG_B}, Quantity::FwhmB},
    // The step width of a scan file that holds none.
    {{6, STEPSIZE_WIDTH}, Quantity::StepWidth},
};

// The number the program last showed in each judged entry, by widget handle.
std::map<int, double>& shown_numbers() {
    static std::map<int, double> shown;
    return shown;
}

// The entries whose number the user typed and the gate took, until the program shows its own.
std::set<int>& typed_taken() {
    static std::set<int> typed;
    return typed;
}

// The numbers in force that came from the user, by widget, as the 32-bit real the program keeps:
// a typed number stays the user's while the program shows it back unchanged (a fit reads it, a
// move keeps it), and is judged again wherever it is used, for the range of a start value is the
// scan's. A number the program shows that differs makes the entry the program's own again.
std::map<int, float>& user_numbers() {
    static std::map<int, float> user;
    return user;
}

// The entry now shows `shown`: the user's number stays marked only when it is the same 32-bit real.
void forget_user_number_unless(int widget, double shown) {
    const auto it = user_numbers().find(widget);
    if (it != user_numbers().end() && entry_real(shown) != it->second) user_numbers().erase(it);
}

std::string capitalised(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

bool start_value(Quantity q) {
    return q == Quantity::StartBackground || q == Quantity::StartFwhm || q == Quantity::StartIntensity ||
           q == Quantity::StartPosition || q == Quantity::StartEta || q == Quantity::StartIratio;
}

// The row of the entry with this widget handle; nullptr for none.
const CheckedEntry* entry_of_widget(int widget) {
    for (const CheckedEntry& e : CHECKED_ENTRIES)
        if (widget > 0 && GRAPHICS.IWID(e.slot.group, e.slot.item) == widget) return &e;
    return nullptr;
}

// While start values are judged on a scan they were not typed on (SCAN_NAMED_IN_REFUSALS).
int NAMING_SCAN = 0;

// The rule of an entry as a box states it. A start value judged on a scan brought on display
// after it was typed names that reflection: the refusal stops a pass or a move there, and the
// user sees which scan did.
std::string stated_rule(const CheckedEntry* e, const QuantityRange& range) {
    const REFLN_t& r = REFLN;
    if (NAMING_SCAN == 0 || !e || !start_value(e->quantity) || r.NSTEP < 2 || r.NSTEP > MAXSTEP)
        return capitalised(range_rule(range));
    return "Reflection " + std::to_string(r.ISEQ) + " (" + std::to_string(r.IH(1)) + " " + std::to_string(r.IH(2)) +
           " " + std::to_string(r.IH(3)) + "): " + range_rule(range);
}

}  // namespace

ScanNamedInRefusals::ScanNamedInRefusals() { ++NAMING_SCAN; }
ScanNamedInRefusals::~ScanNamedInRefusals() { --NAMING_SCAN; }

std::span<const CheckedEntry> checked_entries() { return CHECKED_ENTRIES; }

const CheckedEntry* checked_entry(ui::Slot slot) {
    for (const CheckedEntry& e : CHECKED_ENTRIES)
        if (e.slot == slot) return &e;
    return nullptr;
}

QuantityRange entry_range(const CheckedEntry& e) {
    switch (e.quantity) {
    case Quantity::StartBackground:
    case Quantity::StartFwhm:
    case Quantity::StartIntensity:
    case Quantity::StartPosition:
    case Quantity::StartEta:
    case Quantity::StartIratio: {
        const REFLN_t& r = REFLN;
        if (r.NSTEP < 2 || r.NSTEP > MAXSTEP) break;
        return for_scan(e.quantity, r.XPOS(1), r.XPOS(r.NSTEP), r.CMAX);
    }
    default:
        break;
    }
    return range_of(e.quantity);
}

std::string ENTRY_RULE(int widget) {
    const CheckedEntry* e = entry_of_widget(widget);
    return e ? stated_rule(e, entry_range(*e)) : "";
}

bool TYPED_WAITING(int widget) {
    const auto it = shown_numbers().find(widget);
    return !gmEnqValueRefused(widget) && it != shown_numbers().end() && it->second != gmEnqValueSetting(widget);
}

namespace {
// The text each search entry holds as the program showed it or a search read it, by widget.
std::map<int, std::string>& search_texts() {
    static std::map<int, std::string> texts;
    return texts;
}
std::string entry_text(int widget) {
    rt::FText<80> text;
    gmEnqTextSetting(widget, text);
    return std::string(text.trimmed());
}
}  // namespace

void SHOW_SEARCH_TEXT(int widget, std::string_view text) {
    gmSetTextSetting(widget, text);
    std::string shown(text);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    search_texts()[widget] = shown;
}

bool SEARCH_TEXT_WAITING(int widget) {
    const auto it = search_texts().find(widget);
    return it != search_texts().end() && it->second != entry_text(widget);
}

void SEARCH_TEXT_TAKEN(int widget) { search_texts()[widget] = entry_text(widget); }

bool ENTRY_WHOLE(int widget) {
    const CheckedEntry* e = entry_of_widget(widget);
    return e && range_of(e->quantity).whole;
}

// What the program shows is remembered as it set it: the entry holds that number, or holds it
// back while the user types there (the widget library shows it once the edit ends untyped).
void SHOW_CHECKED(int widget, double v) {
    gmSetValueSetting(widget, v);
    shown_numbers()[widget] = v;
    typed_taken().erase(widget);
    forget_user_number_unless(widget, shown_numbers()[widget]);
}

void SHOW_CHECKED(int widget, double v, std::string_view shown) {
    gmSetValueSetting(widget, v, shown);
    shown_numbers()[widget] = v;
    typed_taken().erase(widget);
}

bool TYPED_NOT_TAKEN(int widget) {
    const auto it = shown_numbers().find(widget);
    return gmEnqValueRefused(widget) || typed_taken().count(widget) != 0 || it == shown_numbers().end() ||
           it->second != gmEnqValueSetting(widget);
}

bool TAKE_CHECKED(int widget, const QuantityRange& range, double& v) {
    const double typed = gmEnqValueSetting(widget);
    const auto it = shown_numbers().find(widget);
    const bool as_shown = it != shown_numbers().end() && it->second == typed;
    const auto user = user_numbers().find(widget);
    // A typed text the entry refused (and told) is a refused value here too: no second box, and
    // the number in force stays, as after a number out of range.
    const bool told = gmEnqValueRefused(widget);
    // The program's own number is never judged; the user's is, each time, by the range of now.
    if (!told && as_shown && user == user_numbers().end()) {
        v = typed;
        return true;
    }
    // Judged as the 32-bit real the program keeps (1e-50 is a width of 0); a whole number as
    // typed (7.99999999 is no sequence number).
    const double kept = range.whole ? typed : entry_real(typed);
    if (!told && in_range(range, kept)) {
        if (!as_shown) {
            shown_numbers()[widget] = typed;
            typed_taken().insert(widget);
        }
        user_numbers()[widget] = entry_real(typed);
        v = kept;
        return true;
    }
    if (!told)
        GUIERR(PROGID.PROG_TITLE.view(), stated_rule(entry_of_widget(widget), range) + "; " + shown_number(typed) +
                                             " is not taken");
    // The number in force before: what the entry showed last, unless that is the number refused
    // or a number of the user's this range refuses too; else what the caller holds. Setting it
    // ends the mark of a refused text.
    double before = v;
    if ((told || !as_shown) && it != shown_numbers().end()) {
        const bool users = user != user_numbers().end() && entry_real(it->second) == user->second;
        const double last = range.whole ? it->second : entry_real(it->second);
        if (!users || in_range(range, last)) before = it->second;
    }
    gmSetValueSetting(widget, before);
    shown_numbers()[widget] = gmEnqValueSetting(widget);
    forget_user_number_unless(widget, shown_numbers()[widget]);
    v = before;
    return false;
}

bool TAKE_ENTRY(int group, int item, double& v) {
    const CheckedEntry* e = checked_entry({group, item});
    const QuantityRange range = e ? range_of(e->quantity) : QuantityRange{"the number", -HUGE_VAL, HUGE_VAL,
                                                                          false, false, false, false, ""};
    return TAKE_CHECKED(GRAPHICS.IWID(group, item), range, v);
}

bool TAKE_CROSS_RULE(const std::string& rule, const std::string& given,
                     std::initializer_list<std::pair<int, double>> in_force) {
    if (rule.empty()) return true;
    GUIERR(PROGID.PROG_TITLE.view(), capitalised(rule) + given + " is not taken");
    for (const auto& [widget, before] : in_force) SHOW_CHECKED(widget, before);
    return false;
}
