// The transcript of what a run showed. Each line goes out to the file as it is written; a line the
// file does not take (a full disk, a file-size limit) is cut off again, so the file holds whole
// lines only, and the run is told that its transcript failed.
#include "platform/transcript.h"

#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace wl::transcript {
namespace {

struct Record {
    std::vector<std::string> lines;
    std::FILE* file = nullptr;
    std::string path;
    long whole = 0;        // bytes of the whole lines in the file
    std::string failure;   // why the file failed ("" while every line reached it)
};

Record& record() {
    static Record r;
    return r;
}

// The file took no more: what reached it of the last line goes, the file is closed and the failure
// is reported at once on standard error.
void failed(Record& r, int error_number) {
    r.failure = "the transcript " + r.path + " could not be written: " +
                std::strerror(error_number != 0 ? error_number : EIO);
    __fpurge(r.file);
    struct stat st {};
    if (fstat(fileno(r.file), &st) == 0 && S_ISREG(st.st_mode)) (void)ftruncate(fileno(r.file), off_t(r.whole));
    std::fclose(r.file);
    r.file = nullptr;
    std::fprintf(stderr, "%s\n", r.failure.c_str());
    std::fflush(stderr);
}

bool put(Record& r, const std::string& s) {
    errno = 0;
    if (std::fwrite(s.data(), 1, s.size(), r.file) != s.size() || std::fputc('\n', r.file) == EOF ||
        std::fflush(r.file) != 0) {
        failed(r, errno);
        return false;
    }
    r.whole += long(s.size()) + 1;
    return true;
}

}  // namespace

void write(const std::string& line) {
    std::string s = line;
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0' || s.back() == '\t')) s.pop_back();
    Record& r = record();
    r.lines.push_back(s);
    if (r.file) put(r, s);
}

void clear() { record().lines.clear(); }

const std::vector<std::string>& lines() { return record().lines; }

bool to_file(const std::string& path) {
    Record& r = record();
    if (r.file) std::fclose(r.file);
    r.file = nullptr;
    r.failure.clear();
    r.whole = 0;
    r.path = path;
    if (path.empty()) return true;
    r.file = std::fopen(path.c_str(), "we");
    if (!r.file) return false;
    for (const auto& l : r.lines)
        if (!put(r, l)) return false;
    return true;
}

const std::string& failure() { return record().failure; }

}  // namespace wl::transcript
