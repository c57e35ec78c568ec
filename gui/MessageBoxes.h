#pragma once

#include <functional>
#include <string>

class QMessageBox;

// Every box the program shows is built here and handed to the box runner, which shows it
// modally and returns once it is dismissed. Tests put in a runner of their own, which looks at
// the box instead of waiting for a person to close it.
using MessageBoxRunner = std::function<void(QMessageBox&)>;

// Puts runner in place for the boxes shown from now on and returns the one it replaces; an
// empty runner brings back the modal one.
MessageBoxRunner SetMessageBoxRunner(MessageBoxRunner runner);

// Each box takes the whole application's input until dismissed, has one button "OK", shows its
// text as plain text and is wide enough for its whole caption in the title bar. The texts are
// Shift_JIS.

// The lookup's message: no icon, the application title as caption, centred on the screen.
void ShowMessage(const std::string& shiftJis);
// The default error report: the error icon, the application title as caption.
void ShowErrorMessage(const std::string& shiftJis);
// The last-resort report: the error icon, the caption "アプリケーション エラー".
void ShowLastResortMessage(const std::string& shiftJis);
