// Where the program in real windows writes: a session (data file, parameter file, an automatic
// fit into an output file, the exit) runs under strace, once as the superuser and once as the
// user nobody, and every open for writing, every file or folder made, renamed, removed or given
// another mode lies in the folder the user chose (where the program's own folder lies too), in
// the scratch folder, or in the toolkit's user settings under the home folder. Attempts count
// as well as successes: nothing under /etc, nor anywhere else, is even tried.
// usage: written_places_window_check KELVORANTIDE STRACE EXAMPLES_DIR
// Exit status 0 when the check holds; the reason for a failure on stderr.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <cstdlib>
#include <string>
#include <vector>

#include "drive_support.h"
#include "platform/fltk/boxes.h"

namespace {

using namespace drive;

constexpr double kStall = 60;
constexpr int kNobody = 65534;

// The session: the data file, its format, the parameter file, an automatic fit into an output
// file, the exit.
void session(const fs::path& wd) {
    const std::string master = master_window();
    check(!master.empty(), "the main window is shown");
    if (master.empty()) return;
    check(choose_file((wd / "example.rfl").string()), "the data file is chosen");
    const std::string format = dialog("Input Data file Format");
    check(!format.empty(), "the format dialog is shown");
    if (format.empty()) return;
    click_cell(format, 4, 1, 2, 1);
    check(wait_gone(format, kStall), "OK closes the format dialog");
    check(choose_file((wd / "example.par").string()), "the parameter file is chosen");
    check(answer_box("Data File read in successfully"), "the notice is closed");
    check(choose_menu(master, 2, 2, wl::fltk::kClassMessage), "Auto profile fit asks for an output file");
    const std::string ask = wait_window(kStall, wl::fltk::kClassMessage);
    check(!ask.empty() && click_box_button(ask, 1, 3), "Yes opens an output file");
    check(choose_file((wd / "example.int").string()), "the output file is named");
    const std::string pk = dialog("Peak parameter default values");
    check(!pk.empty(), "the peak-parameter dialog is shown");
    if (pk.empty()) return;
    click_cell(pk, 6, 0, 4, 1);  // "Save + Exit"
    check(wait_gone(pk, kStall), "Save + Exit closes the peak-parameter dialog");
    check(!dialog("Fitting Controls").empty(), "the fitting dialog is shown");
    settle();
    click_cell(master, 16, 2, 2, 1, wl::fltk::kBarHeight, wl::fltk::kBarHeight);  // "Start"
    check(answer_box("End of File"), "the pass ends with \"End of File\"");
    click_cell(master, 16, 0, 2, 1, wl::fltk::kBarHeight, wl::fltk::kBarHeight);  // "Exit"
    const std::string question = wait_window(kStall, wl::fltk::kClassMessage);
    check(!question.empty() && click_box_button(question, 1, 2), "Yes answers the exit question");
    check(wait_app(kStall) == 0, "the program ends with status 0");
}

// The calls of the trace that change the file system whatever their arguments, and the opens,
// which write when their flags say so.
const std::regex kChange(R"(^\d+\s+(creat|mkdir|mkdirat|rename|renameat|renameat2|unlink|unlinkat|rmdir|chmod|fchmodat|chown|lchown|fchownat|link|linkat|symlink|symlinkat|truncate|mknod|mknodat|utime|utimes|utimensat)\((.*))");
const std::regex kOpen(R"(^\d+\s+(open|openat)\((.*))");
const std::regex kQuoted(R"rx("((?:[^"\\]|\\.)*)")rx");

// Every path the trace shows written, made, renamed, removed or changed, relative ones taken from
// the folder the session works in.
std::vector<std::string> written_paths(const std::string& trace, const fs::path& wd) {
    std::vector<std::string> paths;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        std::string args;
        if (std::regex_search(line, m, kChange)) {
            args = m[2];
        } else if (std::regex_search(line, m, kOpen)) {
            args = m[2];
            const bool writes = args.find("O_WRONLY") != std::string::npos || args.find("O_RDWR") != std::string::npos ||
                                args.find("O_CREAT") != std::string::npos || args.find("O_TRUNC") != std::string::npos ||
                                args.find("O_APPEND") != std::string::npos;
            if (!writes) continue;
        } else {
            continue;
        }
        for (auto it = std::sregex_iterator(args.begin(), args.end(), kQuoted); it != std::sregex_iterator(); ++it) {
            std::string p = (*it)[1];
            if (p.empty()) continue;
            if (p.front() != '/') p = (wd / p).string();
            paths.push_back(p + "    <- " + line);
        }
    }
    return paths;
}

bool under(const std::string& path, const fs::path& dir) {
    const std::string d = dir.string() + "/";
    return path == dir.string() || path.compare(0, d.size(), d) == 0;
}

// One session under strace, as the user `uid` (0: the superuser), in place/work.
void traced_session(const fs::path& app, const fs::path& strace, const fs::path& examples, const fs::path& place,
                    uid_t uid) {
    const fs::path wd = place / "work", home = place / "home", scratch = place / "scratch";
    std::error_code ec;
    for (const fs::path& d : {wd / "bin", home, scratch}) fs::create_directories(d, ec);
    for (const char* f : {"example.rfl", "example.par"}) fs::copy_file(examples / f, wd / f, ec);
    fs::copy_file(app, wd / "bin/kelvorantide", ec);
    check(!ec, "the example data set and the program are copied");
    if (uid != 0) {
        for (const auto& e : fs::recursive_directory_iterator(place)) (void)!::chown(e.path().c_str(), uid, uid);
        (void)!::chown(place.c_str(), uid, uid);
    }
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("TMPDIR", scratch.c_str(), 1);
    // The leak check of a sanitizer build cannot run under a tracer (it would end the program with
    // its own status): the other tests check leaks.
    const char* asan = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS", ((asan && *asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0").c_str(), 1);
    const fs::path log = place / "trace.txt";
    std::vector<std::string> args = {"-f", "-qq", "-o", log.string(), "-e", "trace=file",
                                     (wd / "bin/kelvorantide").string(), "--transcript", (wd / "shown.txt").string()};
    if (uid == 0) {
        start_app(strace, wd, args);
    } else {
        const std::string id = std::to_string(uid);
        args.insert(args.begin(), {"--reuid=" + id, "--regid=" + id, "--clear-groups", strace.string()});
        start_app("/usr/bin/setpriv", wd, args);
    }
    session(wd);
    end_app();
    const std::string trace = read_bytes(log);
    check(trace.find("kelvorantide") != std::string::npos, "strace traced the program: " + trace.substr(0, 400));
    int outside = 0;
    for (const std::string& p : written_paths(trace, wd)) {
        const std::string path = p.substr(0, p.find("    <- "));
        if (under(path, wd) || under(path, scratch) || under(path, home / ".fltk")) continue;
        if (outside++ < 10) check(false, "written outside the allowed places: " + p);
    }
    check(read_bytes(wd / "example.int").size() > 0, "the session wrote its output file");
}

// The transcript named as the toolkit's user settings, which the program reads at its start
// (through a folder reached by a symbolic link): it gives way before they are read, and the run,
// ended by a signal, ends with status 2 and leaves the settings as they were.
void transcript_named_as_the_toolkit_settings(const fs::path& app, const fs::path& place) {
    const fs::path wd = place / "work", settings = place / "home/.fltk/fltk.org/fltk.prefs";
    std::error_code ec;
    fs::create_directories(settings.parent_path(), ec);
    fs::create_directories(wd, ec);
    const std::string kept = "; FLTK preferences file format 1.0\n; vendor: fltk.org\n; application: fltk\n\n[.]\n\n"
                             "[./options]\n\nShowTooltips:0\n";
    write_bytes(settings, kept);
    fs::create_directory_symlink(place / "home", wd / "home_link", ec);
    ::setenv("HOME", (place / "home").c_str(), 1);
    start_app(app, wd, {"--transcript", "home_link/.fltk/fltk.org/fltk.prefs"});
    check(!master_window().empty(), "the main window is shown");
    if (app_pid > 0) kill(app_pid, SIGTERM);
    check(wait_app(kStall) == 2, "the run ends with status 2");
    end_app();
    const std::string now = read_bytes(settings);
    check(now.find("ShowTooltips:0") != std::string::npos && now.find("show ") == std::string::npos,
          "the toolkit's settings are as they were: " + now.substr(0, 200));
    check(read_bytes(wd / "program.txt").find("could not be written: the file is in use by this program") !=
              std::string::npos,
          "the transcript's failure is told: " + read_bytes(wd / "program.txt"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s KELVORANTIDE STRACE EXAMPLES_DIR\n", argv[0]);
        return 2;
    }
    whole_check_limit();
    measure_grid();
    const fs::path app = argv[1], strace = argv[2], examples = argv[3];
    std::vector<uid_t> users = {0};
    if (::geteuid() == 0 && fs::exists("/usr/bin/setpriv")) users.push_back(kNobody);
    else if (::geteuid() != 0) users = {::geteuid()};
    std::vector<fs::path> places;
    for (const uid_t uid : users) {
        step(uid == 0 ? "a session as the superuser" : "a session as user " + std::to_string(uid));
        // Under /tmp, which every user reaches.
        std::string tmpl = "/tmp/kvplacesXXXXXX";
        if (!mkdtemp(tmpl.data())) return 1;
        (void)!::chmod(tmpl.c_str(), 0755);
        places.push_back(tmpl);
        shot_dir = tmpl;
        traced_session(app, strace, examples, tmpl, uid);
    }
    {
        step("the transcript named as the toolkit's settings");
        std::string tmpl = "/tmp/kvplacesXXXXXX";
        if (!mkdtemp(tmpl.data())) return 1;
        places.push_back(tmpl);
        shot_dir = tmpl;
        transcript_named_as_the_toolkit_settings(app, tmpl);
    }
    if (failures == 0) {
        std::error_code ec;
        for (const fs::path& p : places) fs::remove_all(p, ec);
        return 0;
    }
    std::fprintf(stderr, "kept: the traces in %s\n", places.back().c_str());
    return 1;
}
