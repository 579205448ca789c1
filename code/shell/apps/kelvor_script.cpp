// kelvor-script: the whole program on the scripted front end, in the current directory.
//   kelvor-script --script FILE [--transcript FILE] [--module-dir DIR]
//   kelvor-script --help  (the script's lines, and where their numbers are listed)
// --module-dir is where the program believes its executable lies (the configuration file is
// kept there; a relative DIR is taken from the folder the run starts in); by default the driver's
// own directory. The exit status is the program's: 0 for an orderly end, 3 when the script ran
// out while the program waited, 4 for a script error; 2 when the transcript could not be
// written in full.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/script.h"
#include "platform/transcript.h"
#include "platform/wingui.h"
#include "runtime/fatal.h"
#include "runtime/units.h"
#include "shell/config_file.h"
#include "shell/kelvor_main.h"

namespace {

constexpr const char* kUsage = "usage: kelvor-script --script FILE [--transcript FILE] [--module-dir DIR]\n";

int usage() {
    std::fputs(kUsage, stderr);
    std::fputs("kelvor-script --help prints the script's lines\n", stderr);
    return 2;
}

// The script's grammar; the numbers it takes are listed in docs/scripting.md of the source tree.
int help() {
    std::fputs(kUsage, stdout);
    std::fputs(
        "\n"
        "Runs the program on a scripted front end in the current directory. Each line of FILE is one\n"
        "user action; words are separated by blanks, '#' starts a comment:\n"
        "  file PATH [N]     answer the next file dialog or file browser with PATH (relative to the\n"
        "                    current directory), N the filter picked, from 1\n"
        "  cancel            cancel the next file dialog or file browser\n"
        "  answer N          answer the next question box with the code N of one of its buttons\n"
        "  answer enter      press Enter in the next question box (its default button)\n"
        "  answer escape     press Escape in the next question box (Cancel, or its default button\n"
        "                    where it has no Cancel)\n"
        "  answer close      close the next question box by its close box (as Escape)\n"
        "  press N           trigger callback number N of a shown, active control; -1 is the close box\n"
        "  set G K VALUE     type VALUE into the value or text entry IWID(G,K)\n"
        "  toggle G K 0|1    click the toggle IWID(G,K) into that state\n"
        "  select G K I      select entry I (from 1) of the list IWID(G,K)\n"
        "  ticks N           deliver N timer ticks\n"
        "  run               deliver timer ticks until the timer stops\n"
        "Notices and error boxes close by themselves. A path cannot hold a blank.\n"
        "\n"
        "--transcript FILE writes every box, question, file dialog and window shown, one a line.\n"
        "--module-dir DIR is the folder of the configuration file Kelvor_defaults.dat (a relative DIR\n"
        "is taken from the current directory); without it, the folder of kelvor-script itself.\n"
        "\n"
        "The callback numbers, the slots (G, K), the filter numbers and the question boxes' button\n"
        "codes are listed in docs/scripting.md of the source tree.\n"
        "\n"
        "Exit status: 0 for an orderly end; 2 for a wrong command line, a script it cannot read or a\n"
        "transcript it cannot write; 3 when the script ran out while the program waited; 4 for a\n"
        "script error (the line named on stderr).\n",
        stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string script, transcript, module_dir;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--help" || arg == "-h") return help();
        if (k + 1 >= argc) return usage();
        if (arg == "--script")
            script = argv[++k];
        else if (arg == "--transcript")
            transcript = argv[++k];
        else if (arg == "--module-dir")
            module_dir = argv[++k];
        else
            return usage();
    }
    if (script.empty()) return usage();
    rt::catch_end_signals();
    std::string error;
    if (!wl::script::load_file(script, error)) {
        std::fprintf(stderr, "kelvor-script: %s\n", error.c_str());
        return 2;
    }
    std::string why;
    // The script is a file the run reads: it is no transcript.
    if (!transcript.empty() && rt::same_file(transcript, script)) why = "the file is in use by this program";
    if (!transcript.empty() && (!why.empty() || !wl::script::set_transcript_file(transcript, why))) {
        std::fprintf(stderr, "kelvor-script: cannot write the transcript %s: %s\n", transcript.c_str(), why.c_str());
        return 2;
    }
    // Taken from the folder the run starts in: the file browser changes the current directory.
    if (!module_dir.empty()) {
        module_dir = std::filesystem::absolute(module_dir).string();
        // The run goes on, but the user is told that the configuration file will not be found there.
        std::error_code ec;
        if (!std::filesystem::is_directory(module_dir, ec))
            std::fprintf(stderr,
                         "kelvor-script: the module folder %s is no folder: the configuration file Kelvor_defaults.dat "
                         "is neither read nor kept in this run\n",
                         module_dir.c_str());
    }
    SET_PROGRAM_DIRECTORY(module_dir);
    wl::on_end_request(END_ON_REQUEST);
    wl::on_display_lost(END_WITHOUT_WINDOW);
    const int status = rt::run_program([] { MAIN__(); });
    // A transcript that did not take every line fails the run.
    return wl::transcript::finish() ? status : 2;
}
