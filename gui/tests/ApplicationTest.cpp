/*
 * Tests TApplication::Run on the test main's application object. A window made by the factory is
 * shown inside the event loop, and closing it ends Run with 0. An exception thrown by the factory
 * leaves no window visible, ends Run with 1 and gives exactly one last-resort box.
 */
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "Exception.h"
#include "MessageBoxRecorder.h"
#include "TestApplication.h"

namespace startup {
class EStartupFailure : public Exception {
public:
    using Exception::Exception;
};
}  // namespace startup

namespace {

TEST(Run, ShowsTheMainWindowAndEndsWithZeroWhenItIsClosed) {
    QWidget* created = nullptr;
    bool shownInLoop = false;
    // Queued with zero delay, this runs only once Run's event loop has started. It therefore sees
    // whether the window is visible inside the loop, and closing the window lets the loop end.
    QTimer::singleShot(0, [&] {
        shownInLoop = created && created->isVisible();
        created->close();
    });
    const int exitCode = TestApplication().Run([&] {
        auto window = std::make_unique<QWidget>();
        created = window.get();
        return window;
    });
    EXPECT_TRUE(shownInLoop);
    EXPECT_EQ(exitCode, 0);
}

TEST(Run, ErrorWhileTheWindowIsCreatedGetsTheLastResortReportAndCodeOne) {
    MessageBoxRecorder recorder;
    const int exitCode = TestApplication().Run([]() -> std::unique_ptr<QWidget> {
        auto halfMade = std::make_unique<QWidget>();
        throw startup::EStartupFailure("Cannot start");
    });

    EXPECT_EQ(exitCode, 1);
    for (QWidget* window : QApplication::topLevelWidgets()) EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    const RecordedBox& box = recorder.Boxes()[0];
    EXPECT_EQ(box.caption, u"アプリケーション エラー");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(box.format, Qt::PlainText);
    // The address differs between builds, so only its hexadecimal form is matched; the line ends
    // are CR LF.
    const QRegularExpression format(
        QStringLiteral("^EStartupFailure がモジュール gui_application_test の 0x[0-9a-f]+ "
                       "で発生しました。\r\nCannot start\\.\r\n$"));
    EXPECT_TRUE(format.match(box.text).hasMatch()) << box.text.toStdString();
}

}  // namespace
