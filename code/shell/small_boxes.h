// Small modal boxes of the shell that only the shell calls. The state of the wait box, which
// the tests of the readers ask about, comes with include/services.h.
#pragma once
#include "include/services.h"

// "No parameter file has been opened": flag 0 once one is opened and read, 1 for "Exit Program".
void NOPARFILE(int& flag);
// "No output data file has been opened": flag 0 after "Continue" or once one is open, 1 "Exit".
void RUN_NOOUTPUT(int& flag);
