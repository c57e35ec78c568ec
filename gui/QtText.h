#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

// Where the window's texts cross into Qt and back. The program's texts are Shift_JIS byte
// strings (code page 932); Qt's are Unicode. Line breaks pass unchanged both ways.

// A byte that starts no character of the code page becomes U+FFFD, and the bytes after it are
// read anew, so one bad byte costs one character.
QString FromShiftJis(std::string_view bytes);

// A character that the code page lacks becomes "?".
std::string ToShiftJis(QStringView text);
