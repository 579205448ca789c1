// Every file the program writes, each with the way it is written, and the one gate they pass.
//
// A file that replaces another is written beside it under a name of this process and takes the
// old file's place only once complete and on the disk: a failure leaves the old file whole. A
// file that is appended to is cut back to its last whole record when a write fails. Before a
// file that holds something is replaced, or appended to although it does not hold what its
// writer writes, the user is asked (Enter keeps the file as it is): only the writer that wrote a
// file in this session (or was allowed to replace it) replaces it again without the question. Every failure is a box that
// names the file and the system's reason, and the session goes on. Implemented in code/shell;
// declared here so that the scientific routines write their files through the same gate.
#pragma once
#include <string>
#include <vector>

enum class WrittenFile {
    IntegratedData,  // the reflections of the fit passes (Open output file)
    AutomaticLog,    // the log beside the input data file, opened with it
    ChosenLog,       // the log of File, "Open log file"
    ScanExport,      // the scan profile of the manual fit's "Export"
    StandardData,    // File, "Write Std datafile"
    Experiment,      // File, "Create Exp file"
    Cif,             // File, "Create Cif"
    Configuration,   // Kelvor_defaults.dat beside the executable, rewritten at the end of the run
    WorkingFile,     // the scratch standard data file an instrument file is converted into
    Transcript,      // --transcript: one line per thing shown (to a file, or the standard output)
    ToolkitSettings, // GINO.CON, the graphics toolkit's settings in the current folder: only read
};

enum class WritePolicy {
    Replace,    // written beside the old file, renamed over it when complete
    Append,     // appended to at its end, in whole records (another instance may append too);
                // cut back to the last whole record on failure
    Scratch,    // no name: deleted when closed; a failure ends the load that needed it
    RunRecord,  // the run's own record, named on the command line: written beside the old file
                // and renamed over it at the end of the run; a failure fails the run
    ReadOnly,   // read, never written or made: opened for reading only
};

struct WrittenFileEntry {
    WrittenFile file;
    const char* what;  // as the boxes name it ("standard data file")
    int unit;          // the unit the program writes it on (0: none)
    WritePolicy policy;
    // When the user is asked before the file is written ("" never, the reason after "never: ").
    const char* asked;
    // What the failure box adds after the file's name and the reason.
    const char* after_failure;
    // How the writer meets its file where another file or writer meets it:
    const char* same_file;      // the file under another name (a hard link, a symbolic link, a relative path)
    const char* as_transcript;  // --transcript names this file
    const char* other_writer;   // another program or instance writes the file meanwhile
    const char* unended;        // the file ends without a line end
    const char* long_name;      // a name of 255 bytes
};

// The table of every file the program writes, in the order of the enumeration.
const std::vector<WrittenFileEntry>& WRITTEN_FILE_TABLE();
const WrittenFileEntry& WRITTEN_FILE(WrittenFile file);

// How the question before writing a file that holds something is offered.
enum class WriteAsk {
    OfferOther,  // Yes writes, No chooses another file (Enter), Cancel writes nothing
    YesNo,       // Yes writes, No writes nothing (Enter): the program named the file itself
    OverwriteOrAppend,  // any existing file: Overwrite (Yes), Append (No, Enter), Cancel writes nothing
    Never,       // the file in use, opened again: no question
};

// What OPEN_WRITTEN did.
enum { WRITE_READY = 0, WRITE_ELSEWHERE = 1, WRITE_NOTHING = 2, WRITE_REFUSED = 3 };

// The one check every open of a file of the table passes, in whatever layer it lies (the
// transcript, the toolkit's settings): a pipe, a socket or a device is no file to write or to
// read settings from, and is refused with the reason (rt::not_a_file, in the unit layer).

// Opens path (as the user named it) on unit for the writer `file`, as its policy says: a
// replaced file after the question when it holds something that this data set's session has not
// already replaced, then under a name beside it; an appended file after the question when it
// holds something its writer does not write, then at its end, its length kept to cut back to.
// WRITE_REFUSED when the system refused the open (or the name is a pipe, a socket or a device):
// reason says why, nothing is shown. With OverwriteOrAppend, a file the user chose to overwrite is
// written beside the old one (or waits in a scratch file where the folder takes no new file) and
// replaces it once its first records are on the disk.
int OPEN_WRITTEN(WrittenFile file, int unit, const std::string& path, WriteAsk ask, std::string& reason);
// Ends the writing on unit: a replaced file takes the old one's place, an appended one is closed.
// False after the box naming the file and the reason when a record did not reach the file: the
// old file is whole, an appended file is cut back to where this writing began (or its last check),
// and one that this writing made and that keeps none of its records is removed again.
bool FINISH_WRITTEN(int unit);
// Gives the writing up: a replaced file leaves the old one as it was, an appended one is cut back
// to where this writing began (or its last check). A reason that is not empty is shown in the box
// naming the file.
void DROP_WRITTEN(int unit, const std::string& reason);
// An appended file holds whole records up to here: they are flushed and become the point a later
// failure cuts back to. False after the failure box (the file cut back and closed).
bool CHECK_WRITTEN(int unit);
// Moves the writing on `from` to `to` (a file opened aside while another is in use).
void MOVE_WRITTEN(int from, int to);
// The name under which the boxes show the file on unit ("" when the gate does not know it).
std::string WRITTEN_NAME(int unit);
// The box for a file that could not be opened to be written: its name and the reason.
void OPEN_FAILED_BOX(WrittenFile file, const std::string& path, const std::string& reason);
// The reason of a refused open as the boxes give it (the file in use by this program, the system's
// text, or the unit layer's).
std::string OPEN_REFUSAL_REASON(int iostat, int error_number);
