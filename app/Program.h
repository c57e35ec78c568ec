#pragma once

#include <QIcon>

class TApplication;

// The program's title: the window's caption, the task-bar text and every box's caption.
inline constexpr const char* ProgramTitle = "Tovrel's GUI WHOIS Client";

// The program's icon and the window's: a magenta question mark, 32 x 32 pixels.
QIcon ProgramIcon();

// Puts the program's names, version, title and icon on the application object.
void SetUpApplication(TApplication& application);
