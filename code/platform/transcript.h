// The transcript of a run: one line per thing shown to the user, in order. The library's entries
// write it whatever front end shows the things, so that a scripted run and a run in the real
// windows give the same lines for the same journey. Lines, without trailing blanks:
//   box TITLE | TEXT          error, information and notice boxes
//   ask TITLE | TEXT -> N     questions and the button code answered
//   file CAPTION -> PATH      a file dialog or the file browser, PATH the absolute path of the
//                             file chosen, however it was named (or "-> cancel")
//   show TITLE / hide TITLE   windows and dialogs
//   colour R G B -> R G B     the colour dialog, the colour it started from and the one chosen
//                             (or "-> cancel")
//   help FILE [| TOPIC]       the help window shown
//   print -> PATH             the print dialog: the absolute path of the PostScript file, or
//                             "printer" (or "-> cancel", "-> cannot write PATH"; "-> the file
//                             could not be written in full" when the job ends)
#pragma once
#include <string>
#include <vector>

namespace wl::transcript {

// Adds a line (its trailing blanks removed).
void write(const std::string& line);
// Forgets the lines so far (the file, if any, is kept and written on).
void clear();
const std::vector<std::string>& lines();
// Also writes every line to this file, the lines so far first (empty path: no file): a file is
// written beside the one it replaces and takes its place at finish(); the process's own standard
// output is written directly. False, with the reason, when the file cannot be written (a pipe, a
// socket or a device other than the standard output is refused, as is a file no one may write).
bool to_file(const std::string& path, std::string& reason);
bool to_file(const std::string& path);
// The run ends: the file takes the old one's place (once every line is on the disk). False, with
// failure() set and reported on standard error, when any line or the replacement failed.
bool finish();
// Why the file stopped taking lines ("" while it takes every line): a line it did not take was
// cut off again, the file closed, and the reason written to standard error. The run's exit status
// is then 2.
const std::string& failure();

}  // namespace wl::transcript
