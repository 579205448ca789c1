// The transcript of what a run showed. It is one of the program's written files and takes their
// road through the unit layer: a file named for it is written beside the old one and takes its
// place at the end of the run, so that a failure on the way leaves the old file whole (or no file
// where there was none); the program's own standard output is written as it stands; a pipe, a
// socket or a device named otherwise is refused before anything is shown. Every line goes out at
// once, and the first line the file does not take is reported at once on standard error: the run
// then ends with status 2.
#include "platform/transcript.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/units.h"

namespace wl::transcript {
namespace {

struct Record {
    std::vector<std::string> lines;
    int unit = -1;         // the unit the lines go to (-1: no file)
    std::string path;
    std::string failure;   // why the file failed ("" while every line reached it)
};

Record& record() {
    static Record r;
    return r;
}

// The file took no more: the new file goes (an old one stays as it was), and the failure is
// reported at once on standard error.
void failed(Record& r, const std::string& reason) {
    r.failure = "the transcript " + r.path + " could not be written: " + reason;
    if (r.unit != rt::kStdOutUnit) rt::unit_close(r.unit);
    r.unit = -1;
    std::fprintf(stderr, "%s\n", r.failure.c_str());
    std::fflush(stderr);
}

bool put(Record& r, const std::string& s) {
    if (rt::unit_write_record(r.unit, s) != rt::IOS_OK || rt::unit_flush(r.unit) != rt::IOS_OK) {
        failed(r, rt::write_failure_reason());
        return false;
    }
    return true;
}

// Whether path names the file this process's standard output is connected to.
bool is_standard_output(const std::string& path) {
    struct stat named {}, out {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 && named.st_dev == out.st_dev &&
           named.st_ino == out.st_ino;
}

}  // namespace

void write(const std::string& line) {
    std::string s = line;
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0' || s.back() == '\t')) s.pop_back();
    Record& r = record();
    r.lines.push_back(s);
    if (r.unit >= 0) put(r, s);
}

void clear() { record().lines.clear(); }

const std::vector<std::string>& lines() { return record().lines; }

bool to_file(const std::string& path, std::string& reason) {
    Record& r = record();
    if (r.unit >= 0) (void)finish();  // the file so far takes its place (a failure is told)
    r.failure.clear();
    r.path = path;
    reason.clear();
    if (path.empty()) return true;
    if (is_standard_output(path)) {
        r.unit = rt::kStdOutUnit;
    } else {
        reason = rt::not_a_file(path);
        if (!reason.empty()) return false;
        rt::OpenSpec spec;
        spec.status = rt::FileStatus::Unknown;
        spec.action = rt::FileAction::Write;
        spec.staged = true;
        spec.line_feed_only = true;
        spec.kept_to_owner = true;
        errno = 0;
        const int ios = rt::unit_open(rt::kTranscriptUnit, path, spec);
        if (ios != rt::IOS_OK) {
            reason = errno != 0 ? std::strerror(errno) : rt::iostat_text(ios);
            return false;
        }
        r.unit = rt::kTranscriptUnit;
    }
    // A file the session reads or writes is no transcript: it gives way before that file is read
    // or written, and the run ends with status 2.
    rt::unit_give_way(r.unit, [](int) { failed(record(), "the file is in use by this program"); });
    for (const auto& l : r.lines)
        if (!put(r, l)) {
            reason = rt::write_failure_reason();
            return false;
        }
    return true;
}

bool to_file(const std::string& path) {
    std::string reason;
    return to_file(path, reason);
}

bool finish() {
    Record& r = record();
    if (r.unit == rt::kTranscriptUnit) {
        r.unit = -1;
        if (rt::unit_commit(rt::kTranscriptUnit) != rt::IOS_OK) {
            r.failure = "the transcript " + r.path + " could not be written: " + rt::write_failure_reason();
            std::fprintf(stderr, "%s\n", r.failure.c_str());
            std::fflush(stderr);
        }
    } else if (r.unit == rt::kStdOutUnit && rt::unit_flush(r.unit) != rt::IOS_OK && r.failure.empty()) {
        failed(r, rt::write_failure_reason());
    }
    return r.failure.empty();
}

const std::string& failure() { return record().failure; }

}  // namespace wl::transcript
