// The main of every test that needs the application object: one TApplication for the whole
// run, on Qt's offscreen platform unless the environment names another.
#include <QMessageBox>

#include <gtest/gtest.h>

#include "Application.h"
#include "MessageBoxes.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the tests without a window system.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    // A box that no test waits for fails the test instead of waiting for a person.
    SetMessageBoxRunner([](QMessageBox& box) {
        ADD_FAILURE() << "unexpected message box: " << box.text().toStdString();
    });
    return RUN_ALL_TESTS();
}
