// The table of the program's questions and the one routine that asks them. The box's button
// codes are turned into answers here, and nowhere else.
#include "include/questions.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "include/box_codes.h"
#include "include/shared.h"
#include "include/toolkit_services.h"

namespace {

constexpr int YES_NO = MB_BUTTONS_YES_NO;
constexpr int YES_NO_CANCEL = MB_BUTTONS_YES_NO_CANCEL;

// Each row holds, in order: the question, where it is asked, the box text with its NAME/N
// placeholders, a fixed piece of that text, the icon, the buttons, the answer Enter gives, and
// what Yes, No and Cancel lead to. The Cancel outcome is "" exactly in the four two-button rows.
// Every row's Enter answer is No except NoOutputFileOpen, whose Enter answer is Yes.
const std::vector<QuestionRow> kQuestions = {
    {Question::ExitProgram, "File > Exit, \"Exit\" of the main window, the master window's close box",
     "Are you sure you want to exit the program?", "Are you sure you want to exit the program?", MB_ICON_STOP,
     YES_NO, Answer::No, "the program ends (a pass under way writes its summary)",
     "the session goes on where it was", ""},
    {Question::NoOutputFileOpen, "\"Auto profile fit\" while no output file is open",
     "No output datafile is open. Do you want to open a file?",
     "No output datafile is open. Do you want to open a file?", MB_ICON_QUESTION, YES_NO_CANCEL, Answer::Yes,
     "the output file is chosen (asked again while none is open)", "the pass runs without an output file",
     "no pass starts"},
    {Question::OutputOverwriteOrAppend, "\"Open output file\" on a file that exists",
     "Output file already exists: Overwrite (YES) or Append (No)",
     "Output file already exists: Overwrite (YES) or Append (No)", MB_ICON_STOP, YES_NO_CANCEL, Answer::No,
     "the file is written from its start (its old records go with the first entry written)",
     "reflections are appended to the file", "no file is opened or written"},
    {Question::ChosenFileHoldsSomething,
     "a file the user chose to write holds something (Write Std datafile, Create Exp file, Open log file, Export)",
     "NAME already exists: Replace it (Yes), choose another file (No) or write nothing (Cancel) | NAME does not "
     "begin as WHAT: Append to it (Yes), choose another file (No) or NOTHING (Cancel)",
     ", choose another file (No) or ", MB_ICON_QUESTION, YES_NO_CANCEL, Answer::No,
     "the file is replaced or appended to", "the file browser comes again", "nothing is written"},
    {Question::NamedFileHoldsSomething, "a file the program named holds something (the log beside a data file, Create Cif)",
     "NAME already exists: Replace it (Yes), or keep it and write no CIF (No, also Enter and Escape) | NAME does "
     "not begin as a log: Append to it (Yes), or keep it as it is and log nothing (No, also Enter and Escape)",
     ", or keep it", MB_ICON_QUESTION, YES_NO, Answer::No, "the file is replaced or appended to",
     "the file is kept as it is and nothing is written to it", ""},
    {Question::OutputLayoutOfOpenFile, "\"Output format\" chosen other than the layout of the output file open",
     "NAME holds reflections in the OLD layout, and a file holds one layout: open a new output file for the NEW "
     "layout now (Yes), or go on writing OLD to NAME and use NEW for the next output file (No, also Enter and "
     "Escape)",
     "and a file holds one layout: open a new output file for the", MB_ICON_QUESTION, YES_NO, Answer::No,
     "a new output file is chosen", "the file open goes on in its layout; the chosen one waits for the next file", ""},
    {Question::OutputFileForNewDataSet, "\"Open data file\" while an output file that holds records is open",
     "NAME holds WHAT. Write the reflections of DATA to NAME as well (Yes), or close it and open another output "
     "file for them (No, also Enter and Escape)?",
     " as well (Yes), or close it and open another output file for them", MB_ICON_STOP, YES_NO, Answer::No,
     "the new data set's reflections go to the file", "the file is closed; the next pass asks for one", ""},
    {Question::WriteAgainAtStart, "\"Start\" of the automatic pass on a reflection already in the output file",
     "Reflection N on display is already in NAME. Write it again (Yes) or go on with the next reflection (No)?",
     " on display is already in ", MB_ICON_STOP, YES_NO_CANCEL, Answer::No,
     "the reflection is fitted and written again, and the pass runs",
     "the reflection is not written, and the pass runs from the next one",
     "no pass starts: nothing is fitted or written, the reflection stays on display"},
    {Question::WriteAgainOnTick, "the automatic pass meets a reflection already in the output file",
     "Reflection N is already in NAME. Write it again (Yes) or go on with the next reflection (No)?",
     ". Write it again (Yes) or go on with the next reflection (No)?", MB_ICON_STOP,
     YES_NO_CANCEL, Answer::No, "the reflection is written again, and the pass goes on",
     "the reflection is not written, and the pass goes on",
     "the pass stops on the reflection, which is not written"},
    {Question::WriteAgainOnAccept, "\"Accept\" of the manual pass on a reflection already in the output file",
     "Reflection N is already in NAME. Write it again (Yes) or go on without writing it (No)?",
     ". Write it again (Yes) or go on without writing it (No)?", MB_ICON_STOP, YES_NO_CANCEL, Answer::No,
     "the reflection is written again and the next one comes on display",
     "the reflection is not written and the next one comes on display",
     "nothing is written and the reflection stays on display as it was"},
    {Question::ExportAgain, "\"Export\" of a profile already in the export file",
     "The profile of reflection N is already in NAME. Append it again (Yes) or leave it out (No)?",
     ". Append it again (Yes) or leave it out (No)?", MB_ICON_STOP, YES_NO_CANCEL, Answer::No,
     "the profile is appended again", "nothing is appended", "nothing is appended"},
    {Question::GoOnFromFound, "a search in the automatic pass that would write reflections again or leave some out",
     "Reflection N comes before|after reflection L, the last one written to NAME: going on from it writes|leaves "
     "... Go on from reflection N (Yes) or stay on reflection M (No)?",
     " (Yes) or stay on reflection ", MB_ICON_STOP, YES_NO_CANCEL, Answer::No,
     "the pass goes on from the reflection found", "the reflection shown before the search comes back",
     "the reflection shown before the search comes back"},
    {Question::StartOnEmptyFile,
     "\"Start\" of the automatic pass past the first reflection into a file that holds none of the data set",
     "Reflection N on display is not the first of the data set, and ...: going on from it leaves ... out of the "
     "file. Go on from reflection N (Yes) or from the first reflection, F (No)?",
     " (Yes) or from the first reflection, ", MB_ICON_STOP, YES_NO_CANCEL, Answer::No,
     "the pass runs from the reflection on display", "the pass runs from the first reflection",
     "no pass starts: nothing is read, fitted or written, the reflection stays on display"},
    {Question::StartAfterGap,
     "\"Start\" of the automatic pass with reflections the file does not hold after the last one written",
     "Reflection N comes after reflection L, the last one written to NAME: going on from it leaves ... out of the "
     "file. Go on from reflection N (Yes) or from the one after reflection L (No)?",
     " (Yes) or from the one after reflection ", MB_ICON_STOP, YES_NO_CANCEL, Answer::No,
     "the pass runs from the reflection on display", "the pass runs from the one after the last one written",
     "no pass starts: nothing is read, fitted or written, the reflection stays on display"},
};

// Only a three-button box has Cancel. This decides both what Escape gives and how a returned code
// is read.
bool has_cancel(const QuestionRow& r) { return r.buttons == YES_NO_CANCEL; }

}  // namespace

// The rows come back in table order, each question once. The vector is built at start-up and lives
// for the whole run, so the reference stays valid.
const std::vector<QuestionRow>& QUESTION_TABLE() { return kQuestions; }

// This is a linear search over fourteen rows. If a question had two rows, the first one would win.
const QuestionRow& QUESTION(Question question) {
    for (const QuestionRow& r : kQuestions)
        if (r.question == question) return r;
    // A question without a row cannot be asked, so the process aborts instead of returning a row
    // that does not exist. Every caller below goes through this lookup.
    std::fprintf(stderr, "a question missing from the table of questions\n");
    std::abort();
}

// Escape gives Cancel wherever the box has one. Otherwise it falls back to the row's Enter answer.
// For example, NoOutputFileOpen gives Cancel even though its Enter answer is Yes, while
// ExitProgram gives No.
Answer ESCAPE_ANSWER(Question question) {
    const QuestionRow& r = QUESTION(question);
    return has_cancel(r) ? Answer::Cancel : r.enter;
}

int QUESTION_BUTTON_CODE(Question question) {
    const QuestionRow& r = QUESTION(question);
    // The default-button flag is added to the button set, so the box highlights the Enter answer.
    // With Yes the flag is 0 (first button), with No it is MB_DEFAULT_SECOND, and otherwise it is
    // MB_DEFAULT_THIRD. OutputOverwriteOrAppend, for example, gives YES_NO_CANCEL +
    // MB_DEFAULT_SECOND, and NoOutputFileOpen gives YES_NO_CANCEL alone.
    const int enter = r.enter == Answer::Yes ? 0 : r.enter == Answer::No ? MB_DEFAULT_SECOND : MB_DEFAULT_THIRD;
    return r.buttons + enter;
}

Answer ANSWER_OF(Question question, int code) {
    const QuestionRow& r = QUESTION(question);
    // Two-button boxes report their buttons with the ANSWER_EXIT_ codes, not ANSWER_YES/ANSWER_NO.
    // The two kinds of box must therefore be decoded apart.
    if (r.buttons == YES_NO) {
        if (code == ANSWER_EXIT_YES) return Answer::Yes;
        if (code == ANSWER_EXIT_NO) return Answer::No;
        return r.enter;  // no button of the box: as its close box
    }
    // On a three-button box, every code other than Yes or No counts as Cancel, the close box
    // included. No caller ever sees a code it did not expect.
    if (code == ANSWER_YES) return Answer::Yes;
    if (code == ANSWER_NO) return Answer::No;
    return Answer::Cancel;
}

// The caller gives the full text with its placeholders filled in. The row gives only the icon, the
// buttons and the default button. The code the box returns is turned into an Answer before it is
// passed back.
Answer ASK(Question question, std::string_view text, std::string_view title_tail) {
    const QuestionRow& r = QUESTION(question);
    // The program's title as every box carries it, or without its trailing blanks before a tail.
    const std::string title = title_tail.empty() ? std::string(PROGID.PROG_TITLE.view())
                                                 : PROGID.PROG_TITLE.str() + std::string(title_tail);
    // The question is looked up once more inside QUESTION_BUTTON_CODE and ANSWER_OF. Each of those
    // calls aborts in the same way if the row is missing.
    return ANSWER_OF(question, gmDisplayMessageBox(title, text, r.icon, QUESTION_BUTTON_CODE(question)));
}
