// The orderly end of the program: every regular end passes here.
#include <string_view>

#include "include/services.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "gui_toolkit/f77gui.h"
#include "gui_toolkit/minigino.h"
#include "include/toolkit_services.h"
#include "runtime/fatal.h"
#include "runtime/ftext.h"

namespace {
constinit EndSteps end_steps;
}  // namespace

void SET_END_STEPS(const EndSteps& steps) { end_steps = steps; }

// Shows the message, when it is not blank, in an error box: its first 60 characters, every
// character outside the codes 32..122 (tabs, control characters, "{", "~", codes above 127)
// shown as a blank; the log, while open, receives the same line. Then the configuration file is
// rewritten, the toolkit closed and the program ends with status 0; open files are closed and
// the scratch standard data file is deleted on the way out. A log or configuration file that did
// not take its last lines is named in a box.
void EXITINT(std::string_view message) {
    int len = rt::TRULEN(message);
    if (len > 0) {
        if (len > 60) len = 60;
        rt::FText<60> local(message.substr(0, static_cast<std::size_t>(len)));
        for (int i = 1; i <= 60; ++i) {
            const unsigned char u = static_cast<unsigned char>(local(i));
            if (u < 32 || u > 122) local(i) = ' ';
        }
        // The log, while open, keeps why the program ended.
        LOG_WRITE("(1X,A)", local.sub(1, local.trulen()));
        if (end_steps.check_log) end_steps.check_log(false);
        gmDisplayErrorBox(PROGID.PROG_TITLE.view(), local.sub(1, local.trulen()));
    }
    // A pass cut short leaves its summary, as at its end.
    if (end_steps.pass_summary) end_steps.pass_summary();
    // The last lines of the log reach it, or a box says they did not.
    if (end_steps.check_log) end_steps.check_log(true);
    if (end_steps.write_defaults) end_steps.write_defaults();
    gmCloseMenu();
    GCLOSEDEVICE();
    GCLOSEGINO();
    rt::program_exit(0);
}
