// Numbered file units: a table from unit number to a connected text file with sequential
// formatted records. Records are read with one trailing CR stripped and written ending CR LF.
// A file already connected to one unit (same device and inode) is never connected to a second
// where either connection may write (IOS_IN_USE); two read-only connections are allowed.
#pragma once
#include <cstddef>
#include <string>
#include <vector>
#include <string_view>

namespace rt {

// I/O status values (Fortran IOSTAT): 0 success, IOS_END end of file, positive values errors.
enum : int {
    IOS_OK = 0,
    IOS_END = -1,
    IOS_NOT_FOUND = 2,      // status old: no such file
    IOS_EXISTS = 3,         // status new: the file exists
    IOS_IN_USE = 4,         // the file is connected to another unit
    IOS_OPEN_FAILED = 5,    // the system refused the open
    IOS_NOT_CONNECTED = 6,  // no file on that unit
    IOS_BAD_VALUE = 7,      // a field or value that cannot be read
    IOS_WRITE_FAILED = 8,
    IOS_BAD_FORMAT = 9,     // an edit-descriptor list that cannot be parsed
    IOS_NOT_PERMITTED = 10, // read on a write-only unit, write on a read-only unit
    IOS_BAD_RECORD = 11,    // a record that is no line of text (see unit_read_record)
    IOS_SHARED = 12,        // another program or unit writes the file too (see unit_cut_back)
};

// Units connected from the start: records written there go to standard output and standard
// error, ending with a line feed only.
constexpr int kStdOutUnit = 6;
constexpr int kStdErrUnit = 0;
// The unit of the run's transcript (code/platform/transcript.cpp), connected to no other file.
constexpr int kTranscriptUnit = 90;

enum class FileStatus { Old, New, Replace, Unknown, Scratch };
enum class FileAction { Read, Write, ReadWrite };

struct OpenSpec {
    FileStatus status = FileStatus::Unknown;
    FileAction action = FileAction::ReadWrite;
    bool append = false;            // position at the end (records are added after the last one)
    bool carriage_control = false;  // printer-style: column 1 of every record written is dropped
    // A file that replaces another (status Replace or Unknown, writing): the records go to a new
    // file beside it, under a name of this process, which takes the old file's place only at
    // unit_commit. Until then the old file stays whole; a close without the commit (a failure,
    // the program ending) removes the new file. A symbolic link is written through, to the file
    // it leads to; a path that is no regular file (a device) is written directly.
    bool staged = false;
    // With staged: a file written on for a long time (the integrated data file of a session). Its
    // new file takes the old file's place as soon as the first records have reached the disk (the
    // first flush that finds records), and the unit then writes on under the file's name, at its
    // end as an appended unit does (another instance may append too; see unit_cut_back). A close
    // before that, or a failure of those first records, leaves the old file whole. Where the
    // folder takes no new file, the first records wait in a scratch file, the old file is
    // rewritten in place with them at that flush (its old bytes put back if that fails), and the
    // unit writes on at its end.
    bool replace_at_first_flush = false;
    // A file that this open makes (status New) and that is written only later: removed at its
    // close, on every way out, while it still holds nothing, so that no empty file stays behind.
    bool remove_if_left_empty = false;
    // A file that this open makes (no file had the name): removed at its close when a write to
    // it failed and it holds nothing, so that a failed first write leaves no empty file behind.
    bool remove_if_failed_empty = false;
    // Records end with a line feed alone (a text for people, not a record of the formats).
    bool line_feed_only = false;
    // Closed by its owner alone: units_close_all, the close on every way out, passes it over,
    // so that the owner can still commit it (or tell its failure) after the program's own end.
    // Only the process's own exit closes it otherwise, as a close without the commit.
    bool kept_to_owner = false;
};

// Why path cannot be written as a file: it names a pipe, a socket or a device, which would hold
// the program until another program reads it, take no records, or is no file to keep ("" for a
// regular file, or a name that no file holds yet). The one check of every written file's open.
std::string not_a_file(const std::string& path);

// Connects path to unit. A unit already connected is closed first (as Fortran reopens).
// Returns an IOS_ value. Scratch files ignore path and are deleted on close and on every exit.
int unit_open(int unit, const std::string& path, const OpenSpec& spec);
// Closes unit; delete_file removes the file (scratch files are always removed). Closing a unit
// that is not connected is not an error. IOS_WRITE_FAILED when any record written to the unit
// did not reach the file: a write, a flush or the close itself failed.
int unit_close(int unit, bool delete_file = false);
// A staged unit: every record is flushed and forced onto the disk, then the new file is renamed
// over the old one (which is whole until then) and the unit is closed. Where the folder takes no
// new file, the records wait in a scratch file and the old file is rewritten in place once the
// room for the new content is secured; a failure puts the old bytes back. IOS_WRITE_FAILED, the
// unit closed and the old file as it was, when anything failed (write_failure_reason() says
// why). A unit that is not staged is closed as unit_close does.
int unit_commit(int unit);
bool unit_staged(int unit);
// True when the open of unit made its file (no file had the name) and asked for it to be removed
// when its first write fails (OpenSpec::remove_if_failed_empty).
bool unit_made_file(int unit);
bool unit_connected(int unit);
std::string unit_path(int unit);  // the path the unit was opened with ("" when not connected)
std::string unit_file_name(int unit);  // the file name of that path, without its folders
// The absolute path of the file on the unit as the system names it now, whatever the current
// directory has become since the open ("" when not connected, or for a scratch file); for a
// staged unit, the path of the file its records replace.
std::string unit_file_path(int unit);
// Moves the connection of unit `from` (its file, position and any write failure) to unit `to`,
// so that a file can be kept aside while another takes its unit. IOS_NOT_CONNECTED when `from`
// is not connected, IOS_IN_USE when `to` is.
int unit_move(int from, int to);
// The number of records read or written since the start of the file (the line number, from 1,
// of the record the last read returned; 0 at the start, after a rewind or when not connected).
// A step back counts one record less; records before an append position are not counted.
long unit_record_number(int unit);

// The longest record a read takes: a file without line ends (a binary file chosen by mistake)
// is a damaged file, never read whole into memory.
constexpr std::size_t kMaxRecordLength = std::size_t(1) << 20;

// Reads the next record (one trailing CR stripped). A UTF-8 byte-order mark at the start of the
// file is no part of the first record. Returns IOS_OK, IOS_END or an error. A record
// longer than kMaxRecordLength, or one that holds a control character on a unit marked as a
// user's text file, cannot be read (IOS_BAD_RECORD); it still counts as a record, so that the
// record number names it.
int unit_read_record(int unit, std::string& record);
// Marks the unit as a user's text file: a record holding a NUL or another control character
// (codes 0-31 other than the tab, and 127) is damage and cannot be read. Opening the unit again
// clears the mark.
void unit_mark_user_text(int unit);
// Marks the unit as a user's text file whose reader judges control characters itself (a file an
// instrument wrote, whose lines hold more than its reader reads): a line holding one is read, and
// unit_record_holds_control tells it. A control character in a field the reader reads is damage;
// one in what the reader does not read is not. Opening the unit again clears the mark.
void unit_mark_instrument_text(int unit);
// True when the record the last read returned, on a unit marked as instrument text, holds a
// control character (codes 0-31 other than the tab, 127, or a carriage return before its end).
bool unit_record_holds_control(int unit);
// True for a control character of a text line: codes 0-31 other than the tab, and 127.
inline bool is_control_char(unsigned char c) { return (c < 32 && c != '\t') || c == 127; }
// The line (from 1) of the first zero byte of the file on unit, 0 when it holds none. A text file
// holds none: a run of them marks a block the file lost. The read position stays where it was.
long unit_first_zero_byte_line(int unit);
// True when the record the last read returned ended at the end of the file without its line
// feed: a file cut inside its last line ends so.
bool unit_record_unended(int unit);
// True when the last read refused its record (IOS_BAD_RECORD) for being longer than
// kMaxRecordLength, not for a control character.
bool unit_record_too_long(int unit);
// Writes one record, ending it with CR LF. In carriage-control mode the first character is
// dropped (an empty record gives an empty line).
//
// Write failures stay with the unit: once a write or flush has failed (records are buffered, so
// a full disk often shows only when the buffer goes out), every later write, flush, rewind and
// read of that unit and its close return IOS_WRITE_FAILED. The buffer is flushed whenever the
// unit turns from writing to reading and at a rewind or step back.
int unit_write_record(int unit, std::string_view record);
int unit_rewind(int unit);
int unit_backspace(int unit);  // steps back one record
int unit_flush(int unit);

// A mark to cut back to: the length of the file on unit once every record written so far has
// reached it (they are flushed first). -1 when the unit is not connected or a write has failed.
long unit_mark(int unit);
// Drops every record written to unit after `mark` (those still buffered and those that reached
// the file): the file is cut back to that length. A write failure stays with the unit.
// A file appended to (OpenSpec::append) is cut back only while all that lies behind the mark is
// what this unit wrote since (the mark being the unit's last): otherwise another program or unit
// has written to it, it is left as it is (records still buffered are dropped) and the answer is
// IOS_SHARED. The first records
// appended to a file whose last line has no line end start a line of their own: the line end goes
// to the file first as they go out, only its line feed where the file ends with the carriage
// return of a line end cut in two.
int unit_cut_back(int unit, long mark);
// True when the file connected to unit no longer has a name in any folder (deleted, or replaced
// by another file renamed over it): what is written there is lost when the unit closes.
bool unit_file_unlinked(int unit);
// A file whose loss is told as soon as it happens: from now on, a write to unit that finds the
// file without a name calls on_unlinked(unit) once, after the record (or the records of one
// formatted write) went to the unit; the handler may close the unit. One check of the file per
// such write, none per line of a formatted write. nullptr stops watching. Moves with the unit.
using UnlinkedHandler = void (*)(int unit);
void unit_watch_unlinked(int unit, UnlinkedHandler on_unlinked);
// A unit whose file gives way to the program's other files: when another unit opens the same
// file (the same device and inode, or for a file not made yet the same path with its links and
// folders resolved; for a unit that replaces its file, the file it replaces), on_clash(unit) is
// called first and must close the unit; the other open then goes on. Without it such an open is
// refused (IOS_IN_USE). nullptr ends it.
using ClashHandler = void (*)(int unit);
void unit_give_way(int unit, ClashHandler on_clash);
// The check of unit_open for a file written outside the units (a print file): IOS_IN_USE when a
// unit holds the file under any name, after telling a unit that gives way; IOS_OK otherwise.
int unit_claim(const std::string& path);
// Whether the two names lead to the same file: the same device and inode where both exist,
// otherwise the same path once links and folders are resolved.
bool same_file(const std::string& a, const std::string& b);
// Writes the records as one write: the watch above checks the file once, after the last.
int unit_write_records(int unit, const std::vector<std::string>& records);

// Closes every unit and deletes scratch files (called on every way out, fatal ones included).
// Returns IOS_OK or the failure of the first unit whose records did not all reach their file.
int units_close_all();

// The system's reason for the latest write-side failure on any unit ("No space left on device").
std::string write_failure_reason();

// Text of an IOS_ value for messages.
const char* iostat_text(int iostat);

}  // namespace rt
