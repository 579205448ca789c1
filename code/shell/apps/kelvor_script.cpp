// kelvor-script: the whole program on the scripted front end, in the current directory.
//   kelvor-script --script FILE [--transcript FILE] [--module-dir DIR]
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

int usage() {
    std::fprintf(stderr, "usage: kelvor-script --script FILE [--transcript FILE] [--module-dir DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string script, transcript, module_dir;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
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
    if (!module_dir.empty()) module_dir = std::filesystem::absolute(module_dir).string();
    SET_PROGRAM_DIRECTORY(module_dir);
    wl::on_end_request(END_ON_REQUEST);
    wl::on_display_lost(END_WITHOUT_WINDOW);
    const int status = rt::run_program([] { MAIN__(); });
    // A transcript that did not take every line fails the run.
    return wl::transcript::finish() ? status : 2;
}
