// Every question the program asks the user, as one table: where it is asked, its text, its
// buttons, the answer Enter gives, and what each answer does. Escape and the close box of a
// question with a Cancel button answer Cancel, which changes nothing: no pass starts or goes on,
// no file is opened, replaced or written, and the reflection on display stays. A question
// without Cancel takes Escape and its close box as its default answer, and its text says which
// answer that is. Every question is asked through ASK with its row; nothing else asks.
// Implemented in code/services, below every layer that asks.
#pragma once
#include <string>
#include <string_view>
#include <vector>

enum class Question {
    ExitProgram,            // File > Exit, "Exit" of the main window, the master window's close box
    NoOutputFileOpen,       // "Auto profile fit" without an integrated data file open
    OutputOverwriteOrAppend,// "Open output file" on a name that exists
    ChosenFileHoldsSomething,  // a file the user chose to write holds something (replace or append)
    NamedFileHoldsSomething,   // a file the program named holds something (the log beside a data file, the CIF)
    OutputLayoutOfOpenFile, // "Output format" chosen other than the layout of the file open
    OutputFileForNewDataSet,// "Open data file" with an output file open that holds records
    WriteAgainAtStart,      // "Start" of the automatic pass on a reflection already in the file
    WriteAgainOnTick,       // the automatic pass meets a reflection already in the file
    WriteAgainOnAccept,     // "Accept" of the manual pass on a reflection already in the file
    ExportAgain,            // "Export" of a profile already in the export file
    GoOnFromFound,          // a search in the automatic pass that would write again or leave out
    StartOnEmptyFile,       // "Start" past the first reflection into a file that holds none of the data set
    StartAfterGap,          // "Start" past reflections the file does not hold, after the last one written
};

// What the user answered, whatever button, key or close box gave it.
enum class Answer { Yes, No, Cancel };

struct QuestionRow {
    Question question;
    const char* asked_at;  // the action that asks it
    const char* text;      // its text; NAME, N, M ... stand for what the program fills in
    const char* marker;    // a part every text of the question holds
    int icon;              // MB_ICON_...
    int buttons;           // MB_BUTTONS_YES_NO or MB_BUTTONS_YES_NO_CANCEL
    Answer enter;          // the default button
    const char* yes;       // what each answer does
    const char* no;
    const char* cancel;    // the Cancel button, Escape and the close box ("" for a set without Cancel)
};

// The table of every question, in the order of the enumeration.
const std::vector<QuestionRow>& QUESTION_TABLE();
const QuestionRow& QUESTION(Question question);
// What Escape and the close box answer: Cancel where the question has it, else the default.
Answer ESCAPE_ANSWER(Question question);
// The box's button code (set and default) and the answer a box's code stands for.
int QUESTION_BUTTON_CODE(Question question);
Answer ANSWER_OF(Question question, int code);
// Shows the question with this text (titled with the program's title, followed by `title_tail`)
// and returns the answer.
Answer ASK(Question question, std::string_view text, std::string_view title_tail = {});
