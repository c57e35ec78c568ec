/*
 * Tests the boxes through the box runner. ShowMessage's box has no icon, one OK and the
 * application title as caption, keeps markup as plain text and is application modal. Shown for
 * real, it is centred on the screen, and each kind of box is at least as wide as its bold caption
 * plus room for title bar controls.
 */
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "MessageBoxRecorder.h"
#include "MessageBoxes.h"
#include "TestApplication.h"

namespace {

using namespace Qt::StringLiterals;

TEST(ShowMessage, NoIconOneOkTheTitleAsCaption) {
    TestApplication().SetTitle("Message Test");
    MessageBoxRecorder recorder;
    ShowMessage("Enter <b>Serch</b> Domain");

    ASSERT_EQ(recorder.Boxes().size(), 1u);
    const RecordedBox& box = recorder.Boxes()[0];
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.caption, u"Message Test");
    EXPECT_EQ(box.text, u"Enter <b>Serch</b> Domain");
    EXPECT_EQ(box.format, Qt::PlainText);
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(box.modality, Qt::ApplicationModal);
}

TEST(ShowMessage, CentredOnTheScreen) {
    QPoint centre;
    QRect screen;
    // The runner shows the box itself, measures it once exposed and closes it, rather than running
    // it modally.
    MessageBoxRunner previous = SetMessageBoxRunner([&](QMessageBox& box) {
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        centre = box.frameGeometry().center();
        screen = box.screen()->availableGeometry();
        box.close();
    });
    ShowMessage("Enter Whois Server");
    SetMessageBoxRunner(previous);

    // Two pixels of tolerance allow for rounding of the centre point.
    EXPECT_LE((centre - screen.center()).manhattanLength(), 2)
        << centre.x() << "," << centre.y() << " on " << screen.width() << "x" << screen.height();
}

TEST(ShowMessage, EveryBoxIsWideEnoughForItsWholeCaption) {
    TestApplication().SetTitle("Tovrel's GUI WHOIS Client");
    // The caption is measured in the platform's title font made bold, so the check holds even for
    // title bars that draw a bold face.
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const int caption = QFontMetrics(titleFont).horizontalAdvance(u"Tovrel's GUI WHOIS Client"_s);
    std::vector<int> widths;
    MessageBoxRunner previous = SetMessageBoxRunner([&](QMessageBox& box) {
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        widths.push_back(box.width());
        box.close();
    });
    ShowMessage("Enter Whois Server");
    ShowErrorMessage("Read Timeout.");
    ShowMessage("");
    SetMessageBoxRunner(previous);

    ASSERT_EQ(widths.size(), 3u);
    // The caption with room for a title bar's icon and buttons.
    for (int width : widths) EXPECT_GE(width, caption + 100) << "caption " << caption;
}

}  // namespace
