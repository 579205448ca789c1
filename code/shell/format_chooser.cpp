// The input-format dialog: the user confirms the format of the input data file just opened.
#include <cctype>
#include <string>
#include <string_view>

#include "gui_toolkit/f77gui.h"
#include "gui_toolkit/f77gui_widgets.h"
#include "gui_toolkit/menu_f90.h"
#include "include/shared.h"
#include "include/callbacks.h"
#include "include/toolkit_services.h"
#include "include/widget_slots.h"
#include "shell/open_files.h"

namespace {

// Toggle slot of the dialog, the format code it gives and the extension that preselects it, in
// the order the toggles are read back.
struct FormatToggle {
    int slot;
    int code;
    std::string_view ext;  // empty: no extension preselects it
};
constexpr FormatToggle kToggles[] = {
    {FORMAT_XCALIBUR, 3, "DCA"}, {FORMAT_VOSKET, 2, ""},   {FORMAT_CAD4, 7, "DAT"},     {FORMAT_XSCANS, 4, "P4T"},
    {FORMAT_STOE, 5, "D00"},     {FORMAT_FEBO, 6, "FEB"}, {FORMAT_STANDARD, 1, "RFL"},
};
constexpr int kOk = CB_FORMAT_OK;

// The extension (upper-cased) of the input file dialog's filter of format `code`, "" for none.
std::string filter_extension(int code) {
    const auto& filters = INPUT_FILE_FILTERS();
    if (code < 1 || code > 7 || std::size_t(code) > filters.size()) return "";
    std::string e = filters[std::size_t(code) - 1].first;
    e = e.substr(e.find('.') + 1);
    for (char& ch : e) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return e;
}

}  // namespace

// Preselects the format of the file dialog's filter the file was chosen under (picked_filter, as
// the input file dialog numbers its filters: 1 to 7 the formats in the order of their codes) when
// the file's extension is the filter's; otherwise the format that the extension of IN_NAME
// suggests (the three characters after its last ".", upper-cased: "a.b.rfl" is a standard data
// file). Then waits for "OK" and sets IFORMAT from the toggle that is on. An unknown extension
// under no format's filter leaves the toggles as the user last left them. Every other callback
// number, the exit request included, is dropped.
void GETFORMAT(int picked_filter) {
    const rt::FText<255>& name = FILEINFO.IN_NAME;
    const std::string_view whole = name.view();
    const std::size_t dot = whole.rfind('.');
    const std::size_t from = dot == std::string_view::npos ? 0 : dot + 1;
    char ext[3] = {' ', ' ', ' '};
    for (std::size_t k = 0; k < 3 && from + k < whole.size(); ++k) {
        char ch = whole[from + k];
        if (static_cast<unsigned char>(ch) > 96 && static_cast<unsigned char>(ch) < 128) ch = char(ch - 32);
        ext[k] = ch;
    }
    const std::string_view e(ext, 3);
    const FormatToggle* picked = nullptr;
    for (const FormatToggle& t : kToggles)
        if (t.code == picked_filter && e == filter_extension(t.code)) picked = &t;
    if (picked != nullptr) {
        gmSetToggleSwitch(GRAPHICS.IWID(GROUP_FIT, picked->slot), 1);
    } else {
        for (const FormatToggle& t : kToggles)
            if (!t.ext.empty() && e == t.ext) gmSetToggleSwitch(GRAPHICS.IWID(GROUP_FIT, t.slot), 1);
    }

    const int dialog = GRAPHICS.IWID(GROUP_FIT, FORMAT_WINDOW);
    gmDrawWindow(dialog);
    gmSetActiveWindow(dialog);
    int icb = 0;
    do {
        icb = gmAction(icb);
    } while (icb != kOk);
    for (const FormatToggle& t : kToggles) {
        int state = 0;
        TOGENQ(GRAPHICS.IWID(GROUP_FIT, t.slot), state);
        if (state == 1) FILEINFO.IFORMAT = t.code;
    }
    ACTWIN(GRAPHICS.IMASTER);
    WINREM(dialog);
}
