/*
 * Tests the error report. Raiser queues raise functions and posts one event for each, so sending
 * its posted events runs them in order inside an event handler. Each thrown error gives one
 * critical box with the application title while event delivery goes on. The box runner sees no
 * mouse grab, and the real modal box returns once OK is clicked. ErrorClassName and
 * LastResortReportText give the names and texts expected.
 */
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "ErrorReport.h"
#include "Exception.h"
#include "MessageBoxRecorder.h"
#include "QtText.h"
#include "TestApplication.h"

namespace reports {
class EStartupFailure : public Exception {
public:
    using Exception::Exception;
};
struct Token {};
template <typename T>
struct Holder {};
}  // namespace reports

namespace {

using Raise = std::function<void()>;

// Raises from inside its event handler whatever it is given, as a window's handler would.
class Raiser : public QObject {
public:
    static constexpr QEvent::Type RaiseEvent = QEvent::User;

    void Post(Raise raise) {
        raises_.push_back(std::move(raise));
        QCoreApplication::postEvent(this, new QEvent(RaiseEvent));
    }

    bool event(QEvent* event) override {
        if (event->type() != RaiseEvent) return QObject::event(event);
        // The oldest function is taken and removed before it is called. Raises follow the order of
        // posting, and a throw leaves only later functions queued.
        Raise raise = raises_.front();
        raises_.erase(raises_.begin());
        raise();
        return true;
    }

private:
    std::vector<Raise> raises_;
};

class ErrorReportTest : public ::testing::Test {
protected:
    ErrorReportTest() { TestApplication().SetTitle("Error Report Test"); }

    Raiser raiser;
};

struct Reported {
    const char* what;
    Raise raise;
    QString shown;
};

// Each row pairs a throw with the box text expected. Standard exceptions show what(), bad_alloc a
// fixed text, and other types "Unknown error:" with their bare class name.
const Reported ReportedErrors[] = {
    {"period added after a letter", [] { throw Exception("Read Timeout"); },
     QStringLiteral("Read Timeout.")},
    {"two lines ending in a period, unchanged",
     [] { throw Exception("Socket Error # 11001\r\nHost not found."); },
     QStringLiteral("Socket Error # 11001\r\nHost not found.")},
    {"ends in CR LF, no period", [] { throw Exception("Socket Error # 20005\r\n"); },
     QStringLiteral("Socket Error # 20005\r\n")},
    {"double-byte last character gets one", [] { throw Exception("\x93\xfa\x96\x7b"); },
     QStringLiteral("日本.")},
    {"standard exception", [] { throw std::runtime_error("boom"); }, QStringLiteral("boom.")},
    {"out of memory", [] { throw std::bad_alloc(); }, QStringLiteral("Out of memory.")},
    {"unknown type", [] { throw reports::Token(); }, QStringLiteral("Unknown error: Token.")},
    {"not even a class", [] { throw 7; }, QStringLiteral("Unknown error: int.")},
};

TEST_F(ErrorReportTest, EveryErrorLeavingAHandlerIsShownAndTheLoopGoesOn) {
    MessageBoxRecorder recorder;
    // All raises are posted first and delivered by one sendPostedEvents call. Getting one box per
    // raise shows that delivery continues after each error.
    for (const Reported& reported : ReportedErrors) raiser.Post(reported.raise);
    QCoreApplication::sendPostedEvents(&raiser);

    ASSERT_EQ(recorder.Boxes().size(), std::size(ReportedErrors));
    for (std::size_t i = 0; i < std::size(ReportedErrors); ++i) {
        const RecordedBox& box = recorder.Boxes()[i];
        SCOPED_TRACE(ReportedErrors[i].what);
        EXPECT_EQ(box.text, ReportedErrors[i].shown);
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.caption, u"Error Report Test");
        EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
        EXPECT_EQ(box.format, Qt::PlainText);
        EXPECT_EQ(box.modality, Qt::ApplicationModal);
    }
}

TEST_F(ErrorReportTest, ReportReleasesTheMouse) {
    QWidget grabber;
    grabber.show();
    grabber.grabMouse();
    // The start value is the grabber itself, so a runner that never runs fails the check just as a
    // grab still held would.
    QWidget* grabberWhenShown = &grabber;
    MessageBoxRunner previous =
        SetMessageBoxRunner([&](QMessageBox&) { grabberWhenShown = QWidget::mouseGrabber(); });
    raiser.Post([] { throw Exception("x"); });
    QCoreApplication::sendPostedEvents(&raiser);
    SetMessageBoxRunner(previous);
    EXPECT_EQ(grabberWhenShown, nullptr);
}

TEST_F(ErrorReportTest, RealBoxIsModalAndTheLoopGoesOnOnceItIsClosed) {
    // An empty runner brings back the modal box. The timer, firing every 10 ms while the box
    // waits, reads its text and dismisses it by clicking OK.
    MessageBoxRunner previous = SetMessageBoxRunner({});
    QString seen;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Only a modal QMessageBox is acted on, so ticks before the box appears do nothing.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    closer.start(10);
    raiser.Post([] { throw Exception("Read Timeout"); });
    QCoreApplication::sendPostedEvents(&raiser);
    SetMessageBoxRunner(previous);
    EXPECT_EQ(seen, u"Read Timeout.");
}

TEST(ErrorClassName, DemangledWithoutNamespaces) {
    // Gives the name ErrorClassName reports for whatever the raise throws, or an empty string if
    // nothing is thrown.
    const auto nameOf = [](const Raise& raise) {
        try {
            raise();
        } catch (...) {
            return ErrorClassName(std::current_exception());
        }
        return std::string();
    };
    EXPECT_EQ(nameOf([] { throw reports::EStartupFailure("x"); }), "EStartupFailure");
    EXPECT_EQ(nameOf([] { throw std::bad_alloc(); }), "bad_alloc");
    EXPECT_EQ(nameOf([] { throw 7; }), "int");
    // Only the outer name loses its namespace; a template argument keeps its own.
    EXPECT_EQ(nameOf([] { throw reports::Holder<reports::Token>(); }),
              "Holder<reports::Token>");
}

TEST(LastResortReportText, FollowsTheFormatWithItsPeriodRule) {
    const auto text = [](const std::string& message) {
        // The class name, module and address go in as given; the cast makes 0x1234 a pointer, so
        // its printed form can be checked.
        return FromShiftJis(LastResortReportText("EStartupFailure", "tovrel-whois",
                                                 reinterpret_cast<const void*>(0x1234), message));
    };
    EXPECT_EQ(text("Cannot start"),
              u"EStartupFailure がモジュール tovrel-whois の 0x1234 で発生しました。\r\n"
              u"Cannot start.\r\n");
    EXPECT_EQ(text("Stopped."),
              u"EStartupFailure がモジュール tovrel-whois の 0x1234 で発生しました。\r\n"
              u"Stopped.\r\n");
    // An empty message gets no period, leaving only the second line's CR LF.
    EXPECT_EQ(text(""),
              u"EStartupFailure がモジュール tovrel-whois の 0x1234 で発生しました。\r\n\r\n");
    // Only the format is read as one.
    EXPECT_EQ(text("%s%n%p"),
              u"EStartupFailure がモジュール tovrel-whois の 0x1234 で発生しました。\r\n"
              u"%s%n%p.\r\n");
}

}  // namespace
