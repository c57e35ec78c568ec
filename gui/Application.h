#pragma once

#include <QApplication>

#include <functional>
#include <memory>
#include <string>

// The application object. An error that leaves the handling of an event is caught where Qt
// hands events to their receivers and goes to the default error report; the loop then goes on,
// and the window keeps the state the error left it in. The program's own handlers are run by
// RunEventHandler (EventHandler.h), which reports their errors before they reach Qt's code.
// Texts are Shift_JIS.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    // The names the desktop knows the program by: desktopEntry is the .desktop file's name
    // without its extension.
    struct Identity {
        std::string name;
        std::string organization;
        std::string version;
        std::string desktopEntry;
    };
    void SetIdentity(const Identity& identity);

    // The caption of every message box and the text of the task-bar entry.
    void SetTitle(const std::string& shiftJis);

    // Creates the main window, shows it and runs the loop until it is closed; gives the loop's
    // exit code, 0. An error while the window is created gets the last-resort report instead,
    // and the result is 1 with no window shown.
    int Run(const std::function<std::unique_ptr<QWidget>()>& createMainWindow);

    bool notify(QObject* receiver, QEvent* event) override;
};
