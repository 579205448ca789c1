// kelvorantide: the program in real windows (the FLTK front end).
//   kelvorantide [--transcript FILE]
// --transcript writes one line per thing shown (boxes, questions and answers, files chosen,
// windows shown and hidden), the same lines kelvor-script writes for the same journey.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fltk/fltk_frontend.h"
#include "platform/transcript.h"
#include "platform/wingui.h"
#include "runtime/fatal.h"
#include "shell/kelvor_main.h"

int main(int argc, char** argv) {
    std::string transcript;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--transcript" && k + 1 < argc) {
            transcript = argv[++k];
        } else {
            std::fprintf(stderr, "usage: kelvorantide [--transcript FILE]\n");
            return 2;
        }
    }
    rt::catch_end_signals();
    std::string why;
    if (!transcript.empty() && !wl::transcript::to_file(transcript, why)) {
        std::fprintf(stderr, "kelvorantide: cannot write the transcript %s: %s\n", transcript.c_str(), why.c_str());
        return 2;
    }
    // Without a display the toolkit could only say that it cannot open one: say what to do.
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr,
                     "kelvorantide: no display is set (DISPLAY is empty), so the window cannot open here. Start it "
                     "where there is a display (at the machine's own screen, or through \"ssh -X\" from one), or "
                     "run the program on a script of user actions with kelvor-script, which needs none "
                     "(kelvor-script --help).\n");
        return 1;
    }
    wl::fltk::install();
    wl::on_end_request(END_ON_REQUEST);
    wl::on_display_lost(END_WITHOUT_WINDOW);
    const int status = rt::run_program([] { MAIN__(); });
    // A transcript that did not take every line fails the run.
    return wl::transcript::finish() ? status : 2;
}
