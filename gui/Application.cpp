#include "Application.h"

#include <QWidget>

#include <exception>

#include "ErrorReport.h"
#include "QtText.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void TApplication::SetIdentity(const Identity& identity) {
    setApplicationName(FromShiftJis(identity.name));
    setOrganizationName(FromShiftJis(identity.organization));
    setApplicationVersion(FromShiftJis(identity.version));
    setDesktopFileName(FromShiftJis(identity.desktopEntry));
}

void TApplication::SetTitle(const std::string& shiftJis) {
    setApplicationDisplayName(FromShiftJis(shiftJis));
}

int TApplication::Run(const std::function<std::unique_ptr<QWidget>()>& createMainWindow) {
    std::unique_ptr<QWidget> mainWindow;
    try {
        mainWindow = createMainWindow();
    } catch (...) {
        ShowLastResortReport(std::current_exception());
        return 1;
    }
    mainWindow->show();
    return exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowDefaultErrorReport(std::current_exception());
        return false;
    }
}
