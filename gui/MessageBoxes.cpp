#include "MessageBoxes.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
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

// Qt sizes a box by its text, and a short text left the caption cut to "Tovrel'... Client". The
// title bar also holds the window manager's icon and buttons; this much room is left for them.
constexpr int TitleBarFrame = 120;

// A row as wide as the caption in the title bars' (bold) font, under the box's own rows. Qt
// builds the layout anew when the icon changes, so this comes after every other setting.
void WidenForCaption(QMessageBox& box) {
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + TitleBarFrame;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

void Prepare(QMessageBox& box, QMessageBox::Icon icon, const QString& caption,
             const std::string& shiftJis) {
    box.setIcon(icon);
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(FromShiftJis(shiftJis));
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.setWindowModality(Qt::ApplicationModal);
    WidenForCaption(box);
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
