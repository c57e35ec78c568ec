#pragma once

#include <string>

class QLineEdit;

// The text of an edit box as the program sees it: a Shift_JIS byte string.
std::string EditText(const QLineEdit& edit);
void SetEditText(QLineEdit& edit, const std::string& shiftJis);
