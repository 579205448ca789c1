// Shell routines of the file choice that only the shell calls.
#pragma once
#include <string>
#include <utility>
#include <vector>

// The path up to the first "." of its file name (a dot in a folder name does not count); the
// whole path when the file name has none. The automatic log and the CIF are named from it.
std::string path_before_name_dot(const std::string& path);

// The input file dialog's filters (pattern, name): filter n, 1 to 7, is the format of code n;
// the last one shows every file.
const std::vector<std::pair<std::string, std::string>>& INPUT_FILE_FILTERS();
// Asks the user to confirm the format of the input data file just opened (IFORMAT); the format
// of the filter the file was chosen under (picked_filter, 0 none) is proposed when the file's
// extension is the filter's.
void GETFORMAT(int picked_filter = 0);
// The output-format dialog (built with the parameter dialogs).
void RUN_INTFORMAT();
// The dialog alone, for a file that holds no layout yet: "Save + Exit" sets OUT_FORMAT from the
// toggles, "Quit" keeps the layout in force; the Shelx warning follows either.
void CHOOSE_OUTPUT_FORMAT();
// The layout of the entries a file begins with, from its first line that is not empty: 1 Rfine,
// 2 Rfine extended, 3 Shelx hkl; 0 when the line is none of them, -1 when the file holds nothing.
int LAYOUT_OF_FILE(const std::string& path);

// An integrated data file holds one layout: a format chosen while a file holding another is open
// is kept for the next output file (0: none waiting), which takes it whatever its name suggests.
void SET_NEXT_OUTPUT_FORMAT(int code);
// Whether the integrated data file open holds anything yet (a file whose size cannot be learnt
// counts as holding something; an overwritten one holds nothing of what is written from now on).
bool OUTPUT_FILE_HOLDS_RECORDS();
// The main window's output-format field shows OUT_FORMAT, the layout in force.
void SHOW_OUTPUT_FORMAT();
