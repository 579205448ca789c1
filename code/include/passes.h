// The passes: the event loops that drive the fitting dialogs over the reflections (the automatic,
// manual and preprocessing passes, the FWHM calibration, the scan export) and the start values
// they take from the dialog. They sit above the science (code/profile_fit, code/geometry,
// code/scan_input) and below the shell, which calls them from its menus.
#pragma once

#include <string>
#include <vector>

// Start values of a fit, from the fitting dialog's flags / from the parameter file's defaults.
// False when a start value does not fit the scan on display, typed or the width the fit would
// take (the box has said so): the reflection is not to be fitted.
bool SET_FIT_PARAMETERS();
// Whether the FWHM start value the fitting dialog holds fits the scan on display, whoever gave
// it: a width the FWHM rule gives (its coefficients typed in "Pkvals" or saved from "Calc FWHM")
// is judged as a typed one is. Refused: the box names the entry, its bounds for this scan and
// the value, and the result is false (nothing is to be fitted with it).
bool START_WIDTH_FITS_SCAN();
void SET_DEFAULT_PARAMETERS();
// The fit modes and their operations.
void START_AUTO_FIT();
void FIT_REFLECTION();
void START_MANUAL_FIT();
void EXPORT_SCAN();
// The scan-profile block of the current reflection on the export unit, which it closes; false
// after the box when the block did not reach the file.
bool WRITE_SCAN_PROFILE(int unit);
// The integrated data file at this full path was made anew, or opened to be overwritten: no
// reflection of this session is in it (an overwritten one keeps them until the first entry
// written replaces it).
void FORGET_WRITTEN_REFLECTIONS(const std::string& file);
// The data sets (their full paths, each once) with reflections written in this session to the
// file at this full path.
std::vector<std::string> DATA_SETS_WRITTEN_TO(const std::string& file);
// The integrated data file the entries counted as written (TOTALS.NWRITTEN) went to, by the
// name a summary gives it.
std::string COUNTED_OUTPUT_NAME();
void START_PREPROCESS();
void PREPROCESS();
// Runs an operation of the menus that reads the whole working data file (Calc Background, Write
// Std datafile) and then puts the reflection on display back: its records, its place in the file
// and its fit, so that what the next pass goes on from, and what a question before a Start names,
// is the reflection the screen shows.
void KEEPING_REFLECTION_ON_DISPLAY(void (*reads_whole_set)());
// What the last finished preprocessing pass found, for a box that tells why it stored no
// reflection ("fitted 8 reflections, 6 accepted, none of them above I/sigma 1000"); "" when no
// pass has finished in this session.
std::string PREPROCESS_FOUND();
// The program ends in the middle of a pass: the log receives the summary of what the pass did, as
// at its end (nothing when no pass with a summary is under way).
void LOG_PASS_IN_PROGRESS();
// "Calc FWHM": fits the width rule to the preprocessing pass's widths and offers to save it.
void FIT_GAMMA();
// Whether the width rule a + b tan|theta| makes a peak (WIDTH_MAKES_A_PEAK) at every reflection of
// the data set in use: from 2theta 0 up to the highest tan|theta| of the file's reflections
// (TOTALS.NREFL, TANLOW, TANHIGH, as the load counted them) and at every row of the
// fitted-reflection table. "Save values" of the FWHM calibration saves no other rule.
bool FWHM_RULE_MAKES_PEAKS(float a, float b);
