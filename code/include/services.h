// The services that every layer of the program may call, the scientific ones included: the
// orderly end, the wait box, the plot frame and the state of the entries that need the
// fitted-reflection table. Implemented in code/services, below the science; the steps of
// the orderly end that belong to the layers above are registered with it by the shell.
#pragma once
#include <string_view>

// Ends the program in order and never returns: the message (first 60 characters, when not
// blank) in an error box, the configuration file rewritten, the toolkit closed, status 0.
[[noreturn]] void EXITINT(std::string_view message);

// The steps of the orderly end that belong to the layers above the services, in the order
// EXITINT takes them: the summary of a pass cut short, the log's check (its last lines reach it,
// or a box says they did not; close: the log is closed as well) and the configuration file.
struct EndSteps {
    void (*pass_summary)() = nullptr;
    bool (*check_log)(bool close) = nullptr;
    void (*write_defaults)() = nullptr;
};
// Registered once, by the shell (shell/end_steps.cpp), which every program links.
void SET_END_STEPS(const EndSteps& steps);

// 1: shows "Working; Please wait..."; any other value removes it and activates the master window.
void WAITBOX(int flag);
// True while the "Working; Please wait..." box is up (between WAITBOX(1) and WAITBOX(other)).
bool waitbox_shown();

// ISET 0: the fitted-reflection table is not filled (its users greyed); otherwise filled.
// NOZREF 1 greys "Zref" in either case.
void SET_PREPROCESS(int ISET, int NOZREF);

// Activates and clears the plot frame of the master window and takes its bounds into
// PLOTFRAME (XMIN, YMIN, XMAX, YMAX).
void PLOT_START();
