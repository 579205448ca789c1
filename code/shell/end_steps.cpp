// The shell's part of the program's end: the steps of the orderly end (EXITINT, code/services)
// that belong to the layers above the services, and the two ends the front ends call.
#include <cstdlib>

#include "include/passes.h"
#include "include/profile_fit.h"
#include "include/services.h"
#include "include/shell_services.h"
#include "platform/transcript.h"
#include "runtime/units.h"
#include "shell/config_file.h"
#include "shell/kelvor_main.h"

namespace {

bool check_log(bool close) { return CHECK_LOG(close); }

// Registered when the program starts, before anything can end it.
const bool end_steps_registered = [] {
    SET_END_STEPS({LOG_PASS_IN_PROGRESS, check_log, WRITE_DEFAULTS_TO_FILE});
    return true;
}();

}  // namespace

// Named in the link of every program (CMakeLists.txt), so that this file, and with it the steps
// above, is part of every program, whichever routines it calls.
extern "C" const int kv_shell_end_steps = 1;

void END_ON_REQUEST() { EXITINT(""); }

void END_WITHOUT_WINDOW() {
    LOG_PASS_IN_PROGRESS();
    CHECK_LOG(true);
    WRITE_DEFAULTS_TO_FILE();
    rt::units_close_all();
    // Called from inside the display library: nothing may unwind through it. A transcript that did
    // not take every line fails the run.
    std::_Exit(wl::transcript::finish() ? 0 : 2);
}
