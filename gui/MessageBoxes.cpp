#include "MessageBoxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <utility>

#include "QtText.h"

namespace {

void RunModally(QMessageBox& box) {
    box.exec();
}

MessageBoxRunner& Runner() {
    static MessageBoxRunner runner = RunModally;
    return runner;
}

// Qt would centre a box over the active window; this one goes to the middle of the screen.
class ScreenCentredMessageBox : public QMessageBox {
protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        QRect frame = frameGeometry();
        frame.moveCenter(screen()->availableGeometry().center());
        move(frame.topLeft());
    }
};

void Prepare(QMessageBox& box, QMessageBox::Icon icon, const QString& caption,
             const std::string& shiftJis) {
    box.setIcon(icon);
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(FromShiftJis(shiftJis));
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.setWindowModality(Qt::ApplicationModal);
}

void Run(QMessageBox& box) {
    Runner()(box);
}

}  // namespace

MessageBoxRunner SetMessageBoxRunner(MessageBoxRunner runner) {
    MessageBoxRunner previous = std::exchange(Runner(), std::move(runner));
    if (!Runner()) Runner() = RunModally;
    return previous;
}

void ShowMessage(const std::string& shiftJis) {
    ScreenCentredMessageBox box;
    Prepare(box, QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), shiftJis);
    Run(box);
}

void ShowErrorMessage(const std::string& shiftJis) {
    QMessageBox box;
    Prepare(box, QMessageBox::Critical, QGuiApplication::applicationDisplayName(), shiftJis);
    Run(box);
}

void ShowLastResortMessage(const std::string& shiftJis) {
    QMessageBox box;
    Prepare(box, QMessageBox::Critical, QStringLiteral("アプリケーション エラー"), shiftJis);
    Run(box);
}
