// Parameters, "Output format", and the output-file choice when the file name does not tell the
// kind: the dialog ": Output Format" with the three layouts of the integrated data file
// (1 "Rfine", 2 "Rfine extended", 3 "Shelx hkl"). "Save + Exit" takes OUT_FORMAT from the
// toggles, "Quit" keeps it; either way a "Shelx hkl" layout without a valid orientation matrix
// is warned about, since its direction cosines need one.
//
// A file holds one layout: a new format chosen while the open integrated data file already
// holds reflections in another is kept for the next output file, and the user may open that
// file at once. Only a file that holds nothing yet takes the new format itself.
#include <string>

#include "gui_toolkit/menu_f90.h"
#include "include/box_codes.h"
#include "include/callbacks.h"
#include "include/questions.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "include/widget_slots.h"
#include "shell/open_files.h"
#include "shell/parameter_dialogs.h"

namespace {


int widget(int item) { return GRAPHICS.IWID(GROUP_PARAMETERS, item); }

// The toggle of an output format code 1 to FORMAT_TOGGLE_COUNT.
int format_toggle(int code) { return widget(FORMAT_TOGGLE_FIRST + code); }

std::string format_name(int code) {
    static const char* const NAMES[3] = {"Rfine", "Rfine extended", "Shelx hkl"};
    return code >= 1 && code <= 3 ? NAMES[code - 1] : "";
}

// The open file keeps the layout in force; the chosen one waits for the next output file, which
// the user may open now ("Yes") or later (Enter, Escape: "No").
void keep_layout_of_open_file(int in_force, int chosen) {
    FILEINFO.OUT_FORMAT = in_force;
    SET_NEXT_OUTPUT_FORMAT(chosen);
    const std::string name(FILEINFO.OUT_NAME.trimmed());
    const Answer answer = ASK(
        Question::OutputLayoutOfOpenFile,
        name + " holds reflections in the " + format_name(in_force) + " layout, and a file holds one layout: open a new output file for the " +
            format_name(chosen) + " layout now (Yes), or go on writing " + format_name(in_force) + " to " + name +
            " and use " + format_name(chosen) + " for the next output file (No, also Enter and Escape)",
        ": Output format");
    if (answer == Answer::Yes) OPEN_OUT();
}

}  // namespace

void CHOOSE_OUTPUT_FORMAT() {
    const int dialog = widget(OUTFORMAT_WINDOW);
    gmSetWidgetStatus(widget(OUTFORMAT_QUIT), STATUS_ACTIVE);
    gmSetWidgetStatus(widget(OUTFORMAT_SAVE), STATUS_ACTIVE);
    // With the kind undecided (0) the radio box keeps its last choice.
    if (FILEINFO.OUT_FORMAT >= 1 && FILEINFO.OUT_FORMAT <= 3) gmSetToggleSwitch(format_toggle(FILEINFO.OUT_FORMAT), 1);
    gmDrawWindow(dialog);
    gmSetActiveWindow(dialog);
    int icb = 0;
    for (;;) {
        icb = gmAction(icb);
        if (icb == CB_INTFORMAT_QUIT) break;
        if (icb == CB_INTFORMAT_SAVE) {
            for (int code = 1; code <= 3; ++code)
                if (gmEnqToggleSwitch(format_toggle(code)) == 1) FILEINFO.OUT_FORMAT = code;
            break;
        }
        gmDrawWindow(dialog);
    }
    gmRemoveWindow(dialog);
    gmSetActiveWindow(GRAPHICS.IMASTER);
    if (FILEINFO.OUT_FORMAT == 3 && UNITCELL.UBOK == 0)
        gmDisplayMessageBox(PROGID.PROG_TITLE.view(), "Warning: Refine UB to obtain direction cosines for SHELX output",
                            MB_ICON_INFORMATION, MB_BUTTONS_ONE);
}

void RUN_INTFORMAT() {
    const int in_force = FILEINFO.OUT_FORMAT;
    CHOOSE_OUTPUT_FORMAT();
    const int chosen = FILEINFO.OUT_FORMAT;
    // Choosing the format in force again drops one that was waiting for the next file.
    if (chosen == in_force) SET_NEXT_OUTPUT_FORMAT(0);
    if (FILEINFO.OUTOPEN != 1 || chosen == in_force) return;
    if (in_force >= 1 && in_force <= 3 && OUTPUT_FILE_HOLDS_RECORDS()) {
        keep_layout_of_open_file(in_force, chosen);
        return;
    }
    // The open file holds nothing yet (or its format was still undecided): it takes the format.
    SET_NEXT_OUTPUT_FORMAT(0);
    SHOW_OUTPUT_FORMAT();
}
