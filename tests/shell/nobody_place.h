// A place where the user "nobody" can run the scripted program, for the tests that run it as
// another user. The build tree may lie where nobody cannot enter (a home folder of mode 700, a
// folder from mktemp -d), so such a test moves to a folder of its own under /tmp, /var/tmp or
// /dev/shm that nobody reaches, with a copy of its working folder and of the program.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace kvtest {

// Why a test that runs the program as nobody is skipped when no place can be made.
inline constexpr const char* SKIP_NOBODY =
    "needs root, setpriv and a folder that the user nobody can reach (/tmp, /var/tmp or /dev/shm) to run the "
    "program as another user";

// The user and group id of nobody, and the command prefix that runs a program as nobody.
inline constexpr int NOBODY = 65534;
inline std::string as_nobody_prefix() { return "setpriv --reuid=65534 --regid=65534 --clear-groups"; }

class NobodyPlace {
public:
    NobodyPlace() = default;
    NobodyPlace(const NobodyPlace&) = delete;
    NobodyPlace& operator=(const NobodyPlace&) = delete;
    ~NobodyPlace() {
        std::error_code ec;
        if (!place_.empty()) std::filesystem::remove_all(place_, ec);
    }
    // Copies the folder `dir` to place/work, owned by nobody, and `program` to place/NAME, where
    // nobody can run it; false when no such place can be made (not root, no setpriv, every
    // candidate closed to nobody). What lies in place beside work is ours.
    bool make(const std::filesystem::path& dir, const std::filesystem::path& program) {
        namespace fs = std::filesystem;
        if (::geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0) return false;
        for (const fs::path& base : {fs::path("/tmp"), fs::path("/var/tmp"), fs::path("/dev/shm")}) {
            std::string name = (base / "kv-nobody-XXXXXX").string();
            // A dot in the path would change the names the program derives from it.
            if (name.find('.') != std::string::npos || ::mkdtemp(name.data()) == nullptr) continue;
            const fs::path place = name;
            std::error_code ec;
            fs::permissions(place, fs::perms(0755), ec);
            const fs::path work = place / "work";
            const fs::path copy = place / program.filename();
            fs::copy(dir, work, fs::copy_options::recursive, ec);
            if (!ec) fs::copy_file(program, copy, ec);
            // nobody reaches the place and runs the program there (it answers a bare call with its usage).
            const std::string reach = "cd " + work.string() + " && " + as_nobody_prefix() + " " + copy.string() +
                                      " >/dev/null 2>&1; test $? -eq 2";
            if (ec || std::system(("chown -R 65534:65534 " + work.string()).c_str()) != 0 ||
                std::system(reach.c_str()) != 0) {
                fs::remove_all(place, ec);
                continue;
            }
            place_ = place;
            work_ = work;
            program_ = copy;
            return true;
        }
        return false;
    }
    const std::filesystem::path& work() const { return work_; }
    const std::filesystem::path& program() const { return program_; }

private:
    std::filesystem::path place_, work_, program_;
};

}  // namespace kvtest
