// Numbered file units: sequential formatted records on text files.
//
// Records end with CR LF when written; one trailing CR is stripped from every record read, and a
// last line without a line feed is still a record. Writing behind the end of what was read
// truncates the file there (a sequential write makes its record the last one). Scratch files are
// unlinked as soon as they are created, so no way out of the program can leave one behind.
#include "runtime/units.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace rt {
namespace {

struct Unit {
    FILE* f = nullptr;
    std::string path;
    bool can_read = true;
    bool can_write = true;
    bool carriage_control = false;
    bool at_end = false;  // the last read met the end of the file
    bool unended = false;     // the record the last read returned had no line feed
    bool too_long = false;    // the record the last read refused was longer than kMaxRecordLength
    bool user_text = false;   // a user's text file: control characters are damage
    bool reader_judges = false;  // user text whose reader judges control characters (see below)
    bool control = false;     // the record the last read returned holds a control character
    long records = 0;     // records read or written since the start of the file
    enum Op { NONE, READ, WRITE } last = NONE;
    bool std_stream = false;  // standard output or error: never closed, records end with LF
    bool scratch = false;     // already unlinked: nothing to delete by name
    int write_errno = 0;      // the first write, flush or close the system refused (0: none)
    bool staged = false;      // written beside the file it replaces (see OpenSpec::staged)
    std::string target;       // staged: the file that the records replace (links followed)
    std::string temp;         // staged: the new file beside it ("" when the records wait in scratch)
    bool replace_at_flush = false;  // staged: takes the target's place at the first flush with records
    dev_t dev = 0;
    ino_t ino = 0;
    bool remove_if_left_empty = false;  // see OpenSpec
    bool remove_if_failed_empty = false;  // see OpenSpec (only for a file this open made)
    bool line_feed_only = false;  // see OpenSpec
    bool kept_to_owner = false;   // see OpenSpec
    bool shared_end = false;  // appended: every write goes to the file's end, in whole records
    // Appended: the last mark, and every byte this unit has written since (in the file or still
    // in the buffer): a cut back removes what lies behind the mark only while it is these bytes.
    long mark_at = -1;
    std::string since_mark;
    // Appended to a file whose last line has no line end: one goes out before the first record.
    bool starts_own_line = false;
    UnlinkedHandler on_unlinked = nullptr;  // see unit_watch_unlinked
    ClashHandler on_clash = nullptr;        // see unit_give_way
};

std::map<int, Unit>& table() {
    static std::map<int, Unit> t;
    return t;
}

// Flushes and closes every unit at normal process exit.
struct ExitCloser {
    ExitCloser() {
        table();  // built before the handler is registered, so it outlives it
        std::atexit([] {
            units_close_all();
            // A unit its owner has not committed by now leaves the file it replaces as it was.
            while (!table().empty()) unit_close(table().begin()->first);
        });
    }
};

void ensure_exit_closer() { static ExitCloser closer; }

int last_write_errno = 0;  // the system's reason for the latest write-side failure on any unit

// Records a write-side failure of the unit. It stays with the unit: every later write, flush,
// rewind, read and the close report it, so records lost in a buffer are never taken as written.
int write_failed(Unit& u) {
    const int e = errno != 0 ? errno : EIO;
    if (u.write_errno == 0) u.write_errno = e;
    last_write_errno = u.write_errno;
    return IOS_WRITE_FAILED;
}

int rewrite_in_place(int from, const std::string& target);

// The first records of a unit that replaces its file at the first flush are on the disk in the
// scratch file (the folder takes no new file): the old file is rewritten in place with them, and
// the unit writes on at its end. A failure leaves the old file as it was.
int take_place_in_place(Unit& u) {
    const int err = rewrite_in_place(fileno(u.f), u.target);
    if (err != 0) {
        errno = err;
        return write_failed(u);
    }
    const int fd = ::open(u.target.c_str(), (u.can_read ? O_RDWR : O_WRONLY) | O_CLOEXEC);
    FILE* f = fd >= 0 ? fdopen(fd, u.can_read ? "r+" : "w") : nullptr;  // fdopen never truncates
    if (!f || std::fseek(f, 0, SEEK_END) != 0) {
        const int e = errno;
        if (f) std::fclose(f);
        else if (fd >= 0) ::close(fd);
        errno = e;
        return write_failed(u);
    }
    std::fclose(u.f);
    u.f = f;
    struct stat st {};
    if (fstat(fileno(f), &st) == 0) { u.dev = st.st_dev; u.ino = st.st_ino; }
    return IOS_OK;
}

// The length of the file on the unit (-1 when the system cannot tell).
off_t file_length(const Unit& u) {
    struct stat st {};
    return u.f && fstat(fileno(u.f), &st) == 0 ? st.st_size : off_t(-1);
}

// Reads n bytes of the file on the unit from `at` (a unit that only writes reads through a
// connection of its own). False when they cannot be read.
bool read_back(const Unit& u, off_t at, std::size_t n, std::string& bytes) {
    bytes.assign(n, '\0');
    int fd = fileno(u.f);
    bool own = false;
    if (!u.can_read) {
        fd = ::open(("/proc/self/fd/" + std::to_string(fileno(u.f))).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        own = true;
    }
    std::size_t got = 0;
    while (got < n) {
        const ssize_t k = ::pread(fd, bytes.data() + got, n - got, at + off_t(got));
        if (k <= 0) break;
        got += std::size_t(k);
    }
    if (own) ::close(fd);
    return got == n;
}

// What the file on the unit lacks to end with a line end: nothing for an empty file, one that
// ends with one (or a device or pipe), the line feed where it ends with the carriage return of a
// line end cut in two, the whole line end where it ends inside a line.
std::string missing_line_end(const Unit& u) {
    struct stat st {};
    if (!u.f || fstat(fileno(u.f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return "";
    std::string last;
    if (!read_back(u, st.st_size - 1, 1, last) || last == "\n") return "";
    return last == "\r" || u.line_feed_only ? "\n" : "\r\n";
}

int flush_checked(Unit& u) {
    if (u.write_errno != 0) return IOS_WRITE_FAILED;
    errno = 0;
    if (std::fflush(u.f) != 0) return write_failed(u);
    if (!u.replace_at_flush || ftello(u.f) <= 0) return IOS_OK;
    // The first records are on the disk: the new file takes the old one's place, and the unit
    // writes on under its name.
    errno = 0;
    if (::fsync(fileno(u.f)) != 0) return write_failed(u);
    if (u.temp.empty()) {
        if (take_place_in_place(u) != IOS_OK) return IOS_WRITE_FAILED;
    } else if (std::rename(u.temp.c_str(), u.target.c_str()) != 0) {
        return write_failed(u);
    }
    u.replace_at_flush = false;
    u.staged = false;
    u.temp.clear();
    // From now on the file is written on at its end like any appended file: another instance
    // may add to it too, and a cut back removes only what this unit wrote.
    const int flags = ::fcntl(fileno(u.f), F_GETFL);
    if (flags >= 0 && ::fcntl(fileno(u.f), F_SETFL, flags | O_APPEND) == 0) {
        u.shared_end = true;
        u.mark_at = long(file_length(u));
        u.since_mark.clear();
    }
    return IOS_OK;
}

Unit* find(int unit) {
    auto& t = table();
    auto it = t.find(unit);
    if (it != t.end()) return &it->second;
    if (unit == kStdOutUnit || unit == kStdErrUnit) {
        // Preconnected on first use, as the Fortran run time preconnects them.
        Unit u;
        u.f = unit == kStdOutUnit ? stdout : stderr;
        u.can_read = false;
        u.std_stream = true;
        u.last = Unit::WRITE;
        ensure_exit_closer();
        return &(t[unit] = u);
    }
    return nullptr;
}

// A stdio stream needs a seek between reading and writing. Records still buffered from writing
// are flushed first: when that fails, so does the operation (and every later one).
int switch_to(Unit& u, Unit::Op op) {
    if (u.last == Unit::WRITE && op != Unit::WRITE && flush_checked(u) != IOS_OK) return IOS_WRITE_FAILED;
    if (u.last != op && u.last != Unit::NONE) std::fseek(u.f, 0, SEEK_CUR);
    if (op == Unit::WRITE && u.last != Unit::WRITE && !u.shared_end) {
        // A write ends the file at the record written: drop whatever lies behind the position
        // (not in a file written at its shared end, where what lies behind is another's).
        if (flush_checked(u) != IOS_OK) return IOS_WRITE_FAILED;
        off_t pos = ftello(u.f);
        struct stat st;
        if (pos >= 0 && fstat(fileno(u.f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > pos) {
            errno = 0;
            if (ftruncate(fileno(u.f), pos) != 0) return write_failed(u);
        }
    }
    u.last = op;
    return IOS_OK;
}

// The file a chain of symbolic links leads to (the name itself when it is no link), so that a
// link stays a link when the file behind it is replaced. A relative link is taken from the folder
// the link lies in; a loop of links ends the search.
std::string link_target(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        char buf[4097];
        const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
        if (n <= 0) break;
        std::string to(buf, std::size_t(n));
        if (to.front() != '/') {
            const std::size_t slash = path.find_last_of('/');
            if (slash != std::string::npos) to = path.substr(0, slash + 1) + to;
        }
        path = to;
    }
    return path;
}

// A name beside target of this process: two programs writing the same file in one folder never
// touch each other's new file. Each call gives the next name; one that is taken (by any file) is
// passed over by the caller, which creates the new file exclusively.
std::string name_beside(const std::string& target) {
    static unsigned long serial = 0;
    const std::size_t slash = target.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string suffix = ".kelvor-" + std::to_string(long(::getpid())) + "-" + std::to_string(++serial);
    // A name that leaves no room for the suffix within the longest name the folder takes gives a
    // shorter one: its start, cut between two characters (never inside a UTF-8 sequence).
    long longest = ::pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
    if (longest <= 0) longest = 255;
    const std::size_t room = std::size_t(longest) > suffix.size() + 1 ? std::size_t(longest) - suffix.size() - 1 : 0;
    if (name.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return dir + "." + name + suffix;
}

int open_scratch_fd() {
    const char* dir = std::getenv("TMPDIR");
    std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/kelvor_scratch_XXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd >= 0) unlink(tmpl.c_str());
    return fd;
}

// Opens the new file of a staged unit: beside the target, or (where the folder takes no new file
// but the target may be written) a scratch file whose records are copied in at the commit.
// A regular file that grants no one the right to write it: read-only for the superuser too, who
// could write it anyway.
bool made_read_only(const struct stat& st) { return S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0; }

int open_staged(Unit& u, const std::string& named, const OpenSpec& spec) {
    // Taken from the folder the open happens in: the current directory may move before the
    // commit (the file browser moves it), the file stays.
    std::string target = named;
    if (!target.empty() && target.front() != '/') {
        char cwd[4097];
        if (::getcwd(cwd, sizeof cwd) != nullptr) target = std::string(cwd) + "/" + target;
    }
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // A file its owner has made read-only is not replaced behind its back by a rename.
    if (exists && (::access(target.c_str(), W_OK) != 0 || made_read_only(old))) {
        if (errno == 0 || made_read_only(old)) errno = EACCES;
        return IOS_OPEN_FAILED;
    }
    u.target = target;
    int fd = -1;
    // A name that another file holds already is never this writing's: the next one is tried.
    for (int tries = 0; tries < 1000; ++tries) {
        u.temp = name_beside(target);
        fd = ::open(u.temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) break;
    }
    // A folder that takes no new file: one the user may not write, or a file system out of
    // inodes (or over the user's quota of them) whose blocks may still hold the new content.
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOSPC || errno == EDQUOT) &&
        exists && ::access(target.c_str(), W_OK) == 0) {
        u.temp.clear();
        fd = open_scratch_fd();
    }
    if (fd < 0) return errno == EEXIST ? IOS_EXISTS : IOS_OPEN_FAILED;
    if (exists && !u.temp.empty()) (void)::fchmod(fd, old.st_mode & 07777);  // the old file's permissions
    u.f = fdopen(fd, spec.action == FileAction::Write ? "w" : "r+");
    if (!u.f) {
        const int e = errno;
        ::close(fd);
        if (!u.temp.empty()) ::unlink(u.temp.c_str());
        errno = e;
        return IOS_OPEN_FAILED;
    }
    if (spec.action == FileAction::Write) u.can_read = false;
    u.staged = true;
    return IOS_OK;
}

// Reads the whole file on fd from its start.
bool read_all(int fd, std::string& bytes) {
    bytes.clear();
    char buf[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(buf, std::size_t(n));
        at += n;
    }
}

bool write_all(int fd, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.data() + at, bytes.size() - at, off_t(at));
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        at += std::size_t(n);
    }
    return true;
}

// Rewrites target in place with what the scratch file on from holds: the room for it is taken
// first, so that a full disk or a file-size limit stops the rewrite before a byte is changed, and
// any later failure puts the old bytes back. 0 or the system's reason (errno).
int rewrite_in_place(int from, const std::string& target) {
    std::string fresh, old;
    if (!read_all(from, fresh)) return errno != 0 ? errno : EIO;
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    if (!read_all(fd, old)) err = errno != 0 ? errno : EIO;
    if (err == 0 && fresh.size() > old.size() && ::fallocate(fd, 0, 0, off_t(fresh.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        err = errno;
    if (err == 0 && (!write_all(fd, fresh) || ::ftruncate(fd, off_t(fresh.size())) != 0 || ::fsync(fd) != 0))
        err = errno != 0 ? errno : EIO;
    if (err != 0 && !old.empty()) {
        (void)write_all(fd, old);
        (void)::fsync(fd);
    }
    if (err != 0) (void)::ftruncate(fd, off_t(old.size()));
    ::close(fd);
    return err;
}

int open_scratch(Unit& u) {
    const char* dir = std::getenv("TMPDIR");
    std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/kelvor_scratch_XXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return IOS_OPEN_FAILED;
    unlink(tmpl.c_str());
    u.f = fdopen(fd, "w+");
    if (!u.f) { close(fd); return IOS_OPEN_FAILED; }
    return IOS_OK;
}

// Whether unit may connect path (reader: for reading only) beside the other units: never one
// file on two units where either may write (a writer would truncate or overwrite what the other
// reads; two readers of one file, the data file in use chosen again as the input, do each other
// no harm), and a file that a unit replaces is that unit's as well, under whatever name, made or
// not. A unit that gives way to the others is told and closes; any other refuses (IOS_IN_USE).
int claim(int unit, const std::string& path, bool reader) {
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists) {
        for (auto& [n, other] : table()) {
            if (n == unit || !other.f || other.std_stream || other.on_clash) continue;
            if (other.dev == st.st_dev && other.ino == st.st_ino && !(reader && !other.can_write)) return IOS_IN_USE;
        }
    }
    std::vector<int> giving_way;
    for (auto& [n, other] : table()) {
        if (n == unit || !other.f || (other.std_stream && !other.on_clash)) continue;
        const bool same = (exists && other.on_clash && other.dev == st.st_dev && other.ino == st.st_ino) ||
                          (other.staged && !other.target.empty() && same_file(path, other.target));
        if (!same) continue;
        if (!other.on_clash) return IOS_IN_USE;
        giving_way.push_back(n);
    }
    for (const int n : giving_way) {
        const ClashHandler tell = table()[n].on_clash;
        table()[n].on_clash = nullptr;
        tell(n);
    }
    return IOS_OK;
}

}  // namespace

int unit_claim(const std::string& path) { return claim(-1, path, false); }

std::string not_a_file(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return "";
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return "it is a pipe or a socket, not a file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device, not a file";
    return "";
}

int unit_open(int unit, const std::string& path, const OpenSpec& spec) {
    ensure_exit_closer();
    Unit u;
    u.carriage_control = spec.carriage_control;
    bool made = false;  // no file had the name before this open
    if (spec.status == FileStatus::Scratch) {
        int ios = open_scratch(u);
        if (ios != IOS_OK) return ios;
        u.path = path;
        u.scratch = true;
    } else {
        if (path.empty()) return IOS_OPEN_FAILED;
        struct stat st;
        const bool exists = ::stat(path.c_str(), &st) == 0;
        made = !exists;
        const int clash = claim(unit, path, spec.action == FileAction::Read);
        if (clash != IOS_OK) return clash;
        if (spec.status == FileStatus::Old && !exists) return IOS_NOT_FOUND;
        if (spec.status == FileStatus::New && exists) return IOS_EXISTS;
        if (spec.action == FileAction::Read && !exists) return IOS_NOT_FOUND;
        if (exists && S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return IOS_OPEN_FAILED;
        }

        // Only the old connection of this very unit may be closed before the new one opens.
        unit_close(unit);

        if (spec.staged && spec.action != FileAction::Read) {
            const std::string target = link_target(path);
            struct stat tst {};
            const bool regular_or_missing = ::stat(target.c_str(), &tst) != 0 || S_ISREG(tst.st_mode);
            if (regular_or_missing) {
                const int ios = open_staged(u, target, spec);
                if (ios != IOS_OK) return ios;
                u.path = path;
                u.replace_at_flush = spec.replace_at_first_flush;
            }
        }
        if (!u.f) {
            int flags = O_CLOEXEC;
            const char* mode = "r";
            switch (spec.action) {
                case FileAction::Read: flags |= O_RDONLY; u.can_write = false; break;
                case FileAction::Write: flags |= O_WRONLY | O_CREAT; mode = "w"; u.can_read = false; break;
                case FileAction::ReadWrite: flags |= O_RDWR | O_CREAT; mode = "r+"; break;
            }
            if (spec.action != FileAction::Read) {
                if (spec.status == FileStatus::New) flags |= O_EXCL;
                // Another program (another instance) may add to the same file meanwhile: each
                // write goes to the end as it is then, over nothing written before.
                if (spec.append) flags |= O_APPEND;
                if (spec.status == FileStatus::Replace) flags |= O_TRUNC;
            }
            int fd = -1;
            errno = EACCES;
            if (!(spec.action != FileAction::Read && exists && made_read_only(st))) fd = ::open(path.c_str(), flags, 0666);
            if (fd < 0 && spec.action == FileAction::ReadWrite && exists && errno == EACCES &&
                (spec.status == FileStatus::Old || spec.status == FileStatus::Unknown)) {
                // A file we may only read is still connected, for reading.
                fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                mode = "r";
                u.can_write = false;
            }
            if (fd < 0) return errno == EEXIST ? IOS_EXISTS : IOS_OPEN_FAILED;
            u.f = fdopen(fd, mode);  // fdopen never truncates
            if (!u.f) ::close(fd);
            if (!u.f) return IOS_OPEN_FAILED;
            u.path = path;
        }
    }
    struct stat st;
    if (fstat(fileno(u.f), &st) == 0) { u.dev = st.st_dev; u.ino = st.st_ino; }
    u.remove_if_left_empty = spec.remove_if_left_empty && spec.status == FileStatus::New;
    u.remove_if_failed_empty = spec.remove_if_failed_empty && made;
    u.line_feed_only = spec.line_feed_only;
    u.kept_to_owner = spec.kept_to_owner;
    if (spec.status == FileStatus::Scratch) unit_close(unit);
    if (spec.append) std::fseek(u.f, 0, SEEK_END);
    u.shared_end = spec.append && spec.action != FileAction::Read && !u.staged;
    if (u.shared_end) {
        u.mark_at = long(file_length(u));
        u.starts_own_line = true;
    }
    table()[unit] = u;
    return IOS_OK;
}

int unit_close(int unit, bool delete_file) {
    auto& t = table();
    auto it = t.find(unit);
    if (it == t.end()) return IOS_OK;
    Unit u = it->second;
    t.erase(it);
    int ios = u.write_errno != 0 ? IOS_WRITE_FAILED : IOS_OK;
    errno = 0;
    if (u.std_stream) return std::fflush(u.f) == 0 ? ios : write_failed(u);
    // Records still buffered for a file that replaces another at its first flush: they take its
    // place now, if they reach the disk.
    if (u.replace_at_flush && ios == IOS_OK && flush_checked(u) != IOS_OK) ios = IOS_WRITE_FAILED;
    // fclose flushes what is still buffered: its failure means records were lost.
    if (u.f && std::fclose(u.f) != 0 && u.can_write) ios = write_failed(u);
    // A staged file that was not committed never takes the old file's place.
    if (u.staged && !u.temp.empty()) ::unlink(u.temp.c_str());
    if (u.staged) return ios;
    const bool failed_empty = u.remove_if_failed_empty && ios != IOS_OK;
    if ((delete_file || u.remove_if_left_empty || failed_empty) && !u.scratch && !u.path.empty() && u.dev != 0) {
        struct stat st;
        if (::stat(u.path.c_str(), &st) == 0 && st.st_dev == u.dev && st.st_ino == u.ino &&
            (delete_file || st.st_size == 0))
            ::unlink(u.path.c_str());
    }
    return ios;
}

int unit_commit(int unit) {
    auto& t = table();
    auto it = t.find(unit);
    if (it == t.end()) return IOS_NOT_CONNECTED;
    if (!it->second.staged) return unit_close(unit);
    Unit u = it->second;
    t.erase(it);
    int err = u.write_errno;
    errno = 0;
    if (err == 0 && std::fflush(u.f) != 0) err = errno != 0 ? errno : EIO;
    if (err == 0 && ::fsync(fileno(u.f)) != 0) err = errno != 0 ? errno : EIO;
    if (u.temp.empty()) {
        if (err == 0) err = rewrite_in_place(fileno(u.f), u.target);
        std::fclose(u.f);
    } else {
        if (std::fclose(u.f) != 0 && err == 0) err = errno != 0 ? errno : EIO;
        if (err == 0 && std::rename(u.temp.c_str(), u.target.c_str()) != 0) err = errno != 0 ? errno : EIO;
        if (err != 0) ::unlink(u.temp.c_str());
    }
    if (err == 0) return IOS_OK;
    last_write_errno = err;
    return IOS_WRITE_FAILED;
}

bool unit_staged(int unit) {
    const Unit* u = find(unit);
    return u && u->staged;
}

bool unit_made_file(int unit) {
    const Unit* u = find(unit);
    return u && u->remove_if_failed_empty;
}

bool unit_connected(int unit) { return find(unit) != nullptr; }

std::string unit_path(int unit) {
    Unit* u = find(unit);
    return u ? u->path : std::string();
}

std::string unit_file_name(int unit) {
    const std::string path = unit_path(unit);
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string unit_file_path(int unit) {
    const Unit* u = find(unit);
    if (!u || !u->f || u->std_stream || u->scratch) return "";
    const std::string link = "/proc/self/fd/" + std::to_string(fileno(u->f));
    char buf[4096];
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
    if (n <= 0 || std::size_t(n) >= sizeof buf || buf[0] != '/') return "";
    std::string path(buf, std::size_t(n));
    if (u->staged) {
        // The records of a staged unit are the file they replace: named as that file, in the
        // folder of the new file beside it (the same folder, as the system names it).
        if (u->temp.empty()) return "";
        const std::size_t slash = u->target.find_last_of('/');
        path = path.substr(0, path.find_last_of('/') + 1) +
               (slash == std::string::npos ? u->target : u->target.substr(slash + 1));
    }
    return path;
}

int unit_move(int from, int to) {
    auto& t = table();
    auto it = t.find(from);
    if (it == t.end() || it->second.std_stream) return IOS_NOT_CONNECTED;
    if (from == to) return IOS_OK;
    if (find(to) != nullptr) return IOS_IN_USE;
    Unit u = it->second;
    t.erase(it);
    t[to] = u;
    return IOS_OK;
}

long unit_record_number(int unit) {
    Unit* u = find(unit);
    return u ? u->records : 0;
}

namespace {

// Steps over the three bytes EF BB BF at the start of the file; any other start is left as it is.
void skip_byte_order_mark(Unit& u) {
    static constexpr unsigned char MARK[3] = {0xEF, 0xBB, 0xBF};
    unsigned char head[3];
    const std::size_t n = std::fread(head, 1, 3, u.f);
    if (n == 3 && std::memcmp(head, MARK, 3) == 0) return;
    std::clearerr(u.f);
    std::fseek(u.f, 0, SEEK_SET);  // the file stands at its start (the caller found it there)
}

}  // namespace

int unit_read_record(int unit, std::string& record) {
    Unit* u = find(unit);
    if (!u) return IOS_NOT_CONNECTED;
    if (!u->can_read) return IOS_NOT_PERMITTED;
    // A file whose writing failed does not hold what was written: nothing is read from it.
    if (u->write_errno != 0 || switch_to(*u, Unit::READ) != IOS_OK) return IOS_WRITE_FAILED;
    record.clear();
    u->unended = false;
    u->too_long = false;
    u->control = false;
    int c;
    bool any = false, ended = false, control = false;
    // A UTF-8 byte-order mark before the first line is no part of the text: every reader meets
    // the file as it is without it.
    if (u->records == 0 && ftello(u->f) == 0) skip_byte_order_mark(*u);
    while ((c = getc_unlocked(u->f)) != EOF) {
        any = true;
        if (c == '\n') { ended = true; break; }
        if (record.size() >= kMaxRecordLength) {
            // No line ends where a text file has them: the rest is not read.
            ++u->records;
            u->too_long = true;
            return IOS_BAD_RECORD;
        }
        if (c != '\r' && is_control_char(static_cast<unsigned char>(c))) control = true;
        // In a user's text a tab reads as a blank, in fixed columns as between free-form values.
        if (c == '\t' && u->user_text) c = ' ';
        record.push_back(char(c));
    }
    if (!any) {
        if (std::ferror(u->f)) { std::clearerr(u->f); return IOS_BAD_VALUE; }
        std::clearerr(u->f);
        u->at_end = true;
        return IOS_END;
    }
    if (!record.empty() && record.back() == '\r') record.pop_back();
    ++u->records;
    // A carriage return anywhere but at the end is a control character like the others.
    control = control || record.find('\r') != std::string::npos;
    u->control = u->user_text && control;
    if (u->control && !u->reader_judges) return IOS_BAD_RECORD;
    u->unended = !ended;
    return IOS_OK;
}

void unit_mark_user_text(int unit) {
    if (Unit* u = find(unit)) {
        u->user_text = true;
        u->reader_judges = false;
    }
}

void unit_mark_instrument_text(int unit) {
    if (Unit* u = find(unit)) {
        u->user_text = true;
        u->reader_judges = true;
    }
}

bool unit_record_holds_control(int unit) {
    const Unit* u = find(unit);
    return u && u->control;
}

long unit_first_zero_byte_line(int unit) {
    Unit* u = find(unit);
    if (!u || !u->can_read || u->write_errno != 0 || switch_to(*u, Unit::READ) != IOS_OK) return 0;
    const off_t at = ftello(u->f);
    if (at < 0 || fseeko(u->f, 0, SEEK_SET) != 0) return 0;
    long line = 1, found = 0;
    char buf[65536];
    std::size_t n = 0;
    while (found == 0 && (n = std::fread(buf, 1, sizeof buf, u->f)) > 0) {
        const char* end = buf + n;
        const char* zero = static_cast<const char*>(std::memchr(buf, 0, n));
        if (zero) end = zero;
        for (const char* p = buf; (p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)))) != nullptr; ++p)
            ++line;
        if (zero) found = line;
    }
    std::clearerr(u->f);
    (void)fseeko(u->f, at, SEEK_SET);
    return found;
}

bool unit_record_unended(int unit) {
    Unit* u = find(unit);
    return u && u->unended;
}

bool unit_record_too_long(int unit) {
    Unit* u = find(unit);
    return u && u->too_long;
}

namespace {

int write_record(Unit* u, std::string_view record) {
    if (!u->can_write) return IOS_NOT_PERMITTED;
    if (u->write_errno != 0 || switch_to(*u, Unit::WRITE) != IOS_OK) return IOS_WRITE_FAILED;
    u->at_end = false;
    if (u->carriage_control && !record.empty()) record.remove_prefix(1);
    errno = 0;
    // A file written at its shared end receives whole records: the buffer goes out before a
    // record that it cannot take whole, so that no write of another program falls into a record.
    if (u->shared_end && !u->std_stream) {
        // The first record appended to a file whose last line was cut short starts a line of its
        // own: the line end goes out first (while the file still ends so).
        if (u->starts_own_line && __fpending(u->f) == 0) {
            u->starts_own_line = false;
            const std::string end = missing_line_end(*u);
            u->since_mark += end;
            if (!end.empty() && std::fputs(end.c_str(), u->f) == EOF) return write_failed(*u);
        }
        const std::size_t pending = __fpending(u->f);
        if (pending > 0 && pending + record.size() + 2 > __fbufsize(u->f) && flush_checked(*u) != IOS_OK)
            return IOS_WRITE_FAILED;
        u->since_mark.append(record.data(), record.size());
        u->since_mark += u->line_feed_only ? "\n" : "\r\n";
    }
    if (!record.empty() && std::fwrite(record.data(), 1, record.size(), u->f) != record.size()) return write_failed(*u);
    if (u->std_stream || u->line_feed_only) {
        if (std::fputc('\n', u->f) == EOF) return write_failed(*u);
        ++u->records;
        return IOS_OK;
    }
    if (std::fwrite("\r\n", 1, 2, u->f) != 2) return write_failed(*u);
    ++u->records;
    return IOS_OK;
}

// After a write to a watched unit: its handler, once, when the file has lost its last name.
void tell_if_unlinked(int unit) {
    Unit* u = find(unit);
    if (!u || !u->on_unlinked || !u->f || u->std_stream || u->scratch) return;
    struct stat st;
    if (fstat(fileno(u->f), &st) != 0 || st.st_nlink != 0) return;
    const UnlinkedHandler tell = u->on_unlinked;
    u->on_unlinked = nullptr;
    tell(unit);  // may close the unit: u is not used after this
}

}  // namespace

int unit_write_record(int unit, std::string_view record) {
    Unit* u = find(unit);
    if (!u) return IOS_NOT_CONNECTED;
    const int ios = write_record(u, record);
    if (u->on_unlinked) tell_if_unlinked(unit);
    return ios;
}

int unit_write_records(int unit, const std::vector<std::string>& records) {
    Unit* u = find(unit);
    if (!u) return IOS_NOT_CONNECTED;
    int ios = IOS_OK;
    for (const std::string& rec : records)
        if ((ios = write_record(u, rec)) != IOS_OK) break;
    if (u->on_unlinked) tell_if_unlinked(unit);
    return ios;
}

void unit_watch_unlinked(int unit, UnlinkedHandler on_unlinked) {
    if (Unit* u = find(unit)) u->on_unlinked = on_unlinked;
}

void unit_give_way(int unit, ClashHandler on_clash) {
    Unit* u = find(unit);
    if (!u) return;
    u->on_clash = on_clash;
    // The standard output is a file the program's others may name where it is a regular file.
    struct stat st {};
    if (u->std_stream && fstat(fileno(u->f), &st) == 0 && S_ISREG(st.st_mode)) {
        u->dev = st.st_dev;
        u->ino = st.st_ino;
    }
}

namespace {

// The absolute path of a name with its links and folders resolved; for a file not made yet, its
// folder's resolved path and its own name.
std::string resolved(const std::string& path) {
    if (char* r = ::realpath(path.c_str(), nullptr)) {
        std::string out(r);
        std::free(r);
        return out;
    }
    std::string name = link_target(path);
    const std::size_t slash = name.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (char* r = ::realpath(dir.c_str(), nullptr)) {
        std::string out(r);
        std::free(r);
        return (out == "/" ? out : out + "/") + base;
    }
    return name;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    struct stat sa {}, sb {};
    const bool ea = ::stat(a.c_str(), &sa) == 0, eb = ::stat(b.c_str(), &sb) == 0;
    if (ea && eb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (ea != eb) return false;
    return resolved(a) == resolved(b);
}

int unit_rewind(int unit) {
    Unit* u = find(unit);
    if (!u) return IOS_NOT_CONNECTED;
    const int flushed = u->last == Unit::WRITE ? flush_checked(*u) : (u->write_errno != 0 ? IOS_WRITE_FAILED : IOS_OK);
    std::clearerr(u->f);
    if (std::fseek(u->f, 0, SEEK_SET) != 0) return flushed != IOS_OK ? flushed : IOS_OPEN_FAILED;
    u->last = Unit::NONE;
    u->at_end = false;
    u->records = 0;
    u->control = false;
    return flushed;
}

int unit_backspace(int unit) {
    Unit* u = find(unit);
    if (!u) return IOS_NOT_CONNECTED;
    if (u->last == Unit::WRITE) {
        if (flush_checked(*u) != IOS_OK) return IOS_WRITE_FAILED;
    } else {
        std::fflush(u->f);
    }
    std::clearerr(u->f);
    u->last = Unit::NONE;
    u->control = false;  // the record stepped back over is no longer the last one read
    if (u->at_end) {
        // After the end of the file was met the position is just after the last record.
        u->at_end = false;
        std::fseek(u->f, 0, SEEK_END);
        return IOS_OK;
    }
    off_t pos = ftello(u->f);
    if (pos <= 0) return IOS_OK;
    if (u->records > 0) --u->records;
    // The record before the position ends at pos-1 (its line feed) unless the file ends without
    // one; its start is just after the line feed before that.
    off_t end = pos;
    char c;
    if (pread(fileno(u->f), &c, 1, end - 1) == 1 && c == '\n') --end;
    off_t start = 0;
    char buf[4096];
    off_t scan = end;
    while (scan > 0) {
        off_t chunk = scan >= off_t(sizeof buf) ? off_t(sizeof buf) : scan;
        ssize_t got = pread(fileno(u->f), buf, size_t(chunk), scan - chunk);
        if (got != ssize_t(chunk)) return IOS_BAD_VALUE;
        bool found = false;
        for (off_t k = chunk - 1; k >= 0; --k) {
            if (buf[k] == '\n') { start = scan - chunk + k + 1; found = true; break; }
        }
        if (found) break;
        scan -= chunk;
    }
    if (fseeko(u->f, start, SEEK_SET) != 0) return IOS_BAD_VALUE;
    return IOS_OK;
}

int unit_flush(int unit) {
    Unit* u = find(unit);
    if (!u) return IOS_NOT_CONNECTED;
    return flush_checked(*u);
}

long unit_mark(int unit) {
    Unit* u = find(unit);
    if (!u || !u->f || u->std_stream || flush_checked(*u) != IOS_OK) return -1;
    if (u->shared_end) {
        // Whole records up to the file's end, whoever wrote them: what this unit writes from now
        // on lies behind it, while no one else writes.
        u->mark_at = long(file_length(*u));
        u->since_mark.clear();
        return u->mark_at;
    }
    return long(ftello(u->f));
}

int unit_cut_back(int unit, long mark) {
    Unit* u = find(unit);
    if (!u || !u->f || u->std_stream) return IOS_NOT_CONNECTED;
    if (mark < 0) return IOS_WRITE_FAILED;
    // What the system refused stays in the stream's buffer: dropped here, so that the close does
    // not try again to write it behind the cut.
    __fpurge(u->f);
    std::clearerr(u->f);
    if (u->shared_end) {
        // Only what this unit wrote is cut off: a file that another program or unit has written
        // since the mark, or that no longer ends where this unit left it, is left as it is.
        const off_t length = file_length(*u);
        std::string behind;
        if (mark != u->mark_at || length < off_t(mark) || std::size_t(length - mark) > u->since_mark.size() ||
            !read_back(*u, off_t(mark), std::size_t(length - mark), behind) ||
            u->since_mark.compare(0, behind.size(), behind) != 0)
            return IOS_SHARED;
        if (ftruncate(fileno(u->f), off_t(mark)) != 0) return write_failed(*u);
        u->since_mark.clear();
        u->starts_own_line = true;  // the mark may lie after a line cut short
        u->last = Unit::NONE;
        return u->write_errno != 0 ? IOS_WRITE_FAILED : IOS_OK;
    }
    if (ftruncate(fileno(u->f), off_t(mark)) != 0 || fseeko(u->f, off_t(mark), SEEK_SET) != 0) return write_failed(*u);
    u->last = Unit::NONE;
    return u->write_errno != 0 ? IOS_WRITE_FAILED : IOS_OK;
}

bool unit_file_unlinked(int unit) {
    const Unit* u = find(unit);
    if (!u || !u->f || u->std_stream || u->scratch) return false;
    struct stat st;
    return fstat(fileno(u->f), &st) == 0 && st.st_nlink == 0;
}

int units_close_all() {
    auto& t = table();
    int first_failure = IOS_OK;
    std::vector<int> units;
    for (const auto& [n, u] : t)
        if (!u.kept_to_owner) units.push_back(n);
    for (const int n : units) {
        const int ios = unit_close(n);
        if (first_failure == IOS_OK) first_failure = ios;
    }
    return first_failure;
}

std::string write_failure_reason() {
    return last_write_errno != 0 ? std::string(std::strerror(last_write_errno)) : std::string(iostat_text(IOS_WRITE_FAILED));
}

const char* iostat_text(int iostat) {
    switch (iostat) {
        case IOS_OK: return "no error";
        case IOS_END: return "end of file";
        case IOS_NOT_FOUND: return "file not found";
        case IOS_EXISTS: return "file already exists";
        case IOS_IN_USE: return "file already connected to another unit";
        case IOS_OPEN_FAILED: return "cannot open file";
        case IOS_NOT_CONNECTED: return "unit not connected";
        case IOS_BAD_VALUE: return "bad value during read";
        case IOS_WRITE_FAILED: return "write failed";
        case IOS_BAD_FORMAT: return "bad format";
        case IOS_NOT_PERMITTED: return "operation not permitted on this unit";
        case IOS_BAD_RECORD: return "a line that is no text (control characters, or no line end)";
        case IOS_SHARED: return "another program or instance is writing the file";
        default: return "input/output error";
    }
}

}  // namespace rt
