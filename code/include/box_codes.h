// The codes of message boxes: the icon, the set of buttons, and the answer each button gives.
// The program and the widget library both use these names; the raw numbers appear only here.
#pragma once

// Icons.
inline constexpr int MB_ICON_STOP = 1;
inline constexpr int MB_ICON_QUESTION = 2;
inline constexpr int MB_ICON_INFORMATION = 3;

// Button sets: the low byte of a box's button code.
inline constexpr int MB_BUTTONS_ONE = 0;            // one acknowledging button (a notice)
inline constexpr int MB_BUTTONS_OK_CANCEL = 1;      // OK, Cancel
inline constexpr int MB_BUTTONS_RETRY_CANCEL = 2;   // Retry, Cancel
inline constexpr int MB_BUTTONS_YES_NO = 3;         // Yes, No (the exit question)
inline constexpr int MB_BUTTONS_YES_NO_CANCEL = 4;  // Yes, No, Cancel

// Answers, by button set. Escape and the close box of a box answer Cancel where the set has one,
// and what Enter answers where it has none (platform/model.h, box_buttons).
inline constexpr int ANSWER_OK = 1;            // ONE and OK_CANCEL
inline constexpr int ANSWER_OK_CANCEL_CANCEL = 2;  // OK_CANCEL and RETRY_CANCEL: Cancel
inline constexpr int ANSWER_RETRY = 4;         // RETRY_CANCEL
inline constexpr int ANSWER_EXIT_YES = 2;      // YES_NO
inline constexpr int ANSWER_EXIT_NO = 3;       // YES_NO
inline constexpr int ANSWER_YES = 6;           // YES_NO_CANCEL
inline constexpr int ANSWER_NO = 7;            // YES_NO_CANCEL
inline constexpr int ANSWER_CANCEL = 1;        // YES_NO_CANCEL

// Added to a question's button code: the second (third) button is the one Enter presses; the
// first one otherwise.
inline constexpr int MB_DEFAULT_SECOND = 0x100;
inline constexpr int MB_DEFAULT_THIRD = 0x200;
