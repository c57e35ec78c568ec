/*
 * Checks ConnectHandler. When a handler connected to a button's clicked signal throws, its error
 * is reported in a critical box captioned with the application title. The button stays undepressed
 * and keeps working for later clicks.
 */
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "EventHandler.h"
#include "Exception.h"
#include "MessageBoxRecorder.h"
#include "TestApplication.h"

namespace {

struct Window : QObject {
    std::function<void()> onClick;
    int clicks = 0;
    void ButtonClick() {
        ++clicks;
        onClick();
    }
};

TEST(ConnectHandler, ErrorOfAClickHandlerIsReportedAndTheButtonWorksOn) {
    TestApplication().SetTitle("Handler Test");
    MessageBoxRecorder recorder;
    Window window;
    QPushButton button;
    ConnectHandler(&button, &QPushButton::clicked, &window, &Window::ButtonClick);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

    // The first two clicks throw, one by mouse and one by the space key, and the third succeeds.
    // Three calls are therefore expected but only two boxes.
    window.onClick = [] { throw Exception("Read Timeout"); };
    QTest::mouseClick(&button, Qt::LeftButton);
    window.onClick = [] { throw std::bad_alloc(); };
    QTest::keyClick(&button, Qt::Key_Space);
    window.onClick = [] {};
    QTest::mouseClick(&button, Qt::LeftButton);

    EXPECT_EQ(window.clicks, 3);
    EXPECT_FALSE(button.isDown());
    ASSERT_EQ(recorder.Boxes().size(), 2u);
    EXPECT_EQ(recorder.Boxes()[0].text, u"Read Timeout.");
    EXPECT_EQ(recorder.Boxes()[1].text, u"Out of memory.");
    EXPECT_EQ(recorder.Boxes()[0].caption, u"Handler Test");
    EXPECT_EQ(recorder.Boxes()[0].icon, QMessageBox::Critical);
}

}  // namespace
