#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "MessageBoxRecorder.h"
#include "MessageBoxes.h"
#include "TestApplication.h"

namespace {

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
    MessageBoxRunner previous = SetMessageBoxRunner([&](QMessageBox& box) {
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        centre = box.frameGeometry().center();
        screen = box.screen()->availableGeometry();
        box.close();
    });
    ShowMessage("Enter Whois Server");
    SetMessageBoxRunner(previous);

    EXPECT_LE((centre - screen.center()).manhattanLength(), 2)
        << centre.x() << "," << centre.y() << " on " << screen.width() << "x" << screen.height();
}

}  // namespace
