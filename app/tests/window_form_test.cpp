/*
 * Checks the main window form against its expected layout and behaviour: the start state, where
 * each control sits and on which parent, fonts, resizing, the Auto box, tab order, the Enter key
 * and the icons. The fixture builds one TForm1 and binds its controls by object name through
 * Child, which fails the test when a name is missing. Tests that click, type or read focus first
 * show the window and wait for it to become active. The others read properties of the unshown
 * form.
 */
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "IdWhois.h"
#include "Memo.h"
#include "MessageBoxRecorder.h"
#include "Program.h"
#include "U_main.h"
#include "window_children.h"

namespace {

// Members are initialized in declaration order, so form must stay above the references that search
// its children.
class WindowFormTest : public ::testing::Test {
protected:
    // Focus and synthetic key or mouse events need an active window, so every interactive test
    // calls this first.
    void ShowActive() {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    QWidget* Focused() const { return QApplication::focusWidget(); }

    TForm1 form;
    TMemo& memo = Child<TMemo>(form, "Memo1");
    QFrame& panel = Child<QFrame>(form, "Panel1");
    QLineEdit& server = Child<QLineEdit>(form, "E_server");
    QLineEdit& search = Child<QLineEdit>(form, "E_serch");
    QPushButton& button = Child<QPushButton>(form, "Button1");
    QCheckBox& autoBox = Child<QCheckBox>(form, "C_auto");
    QLabel& serverLabel = Child<QLabel>(form, "Label1");
    QLabel& searchLabel = Child<QLabel>(form, "Label2");
};

TEST_F(WindowFormTest, StateAtStart) {
    ShowActive();
    EXPECT_TRUE(autoBox.isChecked());
    EXPECT_FALSE(server.isEnabled());
    EXPECT_TRUE(server.text().isEmpty());
    EXPECT_TRUE(search.text().isEmpty());
    EXPECT_TRUE(memo.toPlainText().isEmpty());
    // The memo, not the first line edit, holds focus at start.
    EXPECT_EQ(Focused(), &memo);

    EXPECT_EQ(form.windowTitle(), u"Tovrel's GUI WHOIS Client");
    EXPECT_EQ(form.IdWhois1().Host(), "whois.internic.net");
    EXPECT_EQ(form.IdWhois1().Port(), 43);
    EXPECT_EQ(form.IdWhois1().ReadTimeout(), 2000);
    EXPECT_EQ(form.IdWhois1().ConnectTimeout(), 21000);
    EXPECT_FALSE(form.IdWhois1().TryEveryAddress());
}

struct Placement {
    const char* name;
    const char* parent;
    QRect geometry;
};

// Each geometry is relative to the named parent. The panel is 89 high and the memo starts at y 89
// with height 357, and 89 + 357 gives the form's 446.
const Placement Placements[] = {
    {"Panel1", "TForm1", {0, 0, 466, 89}},     {"Memo1", "TForm1", {0, 89, 466, 357}},
    {"E_server", "Panel1", {108, 8, 201, 20}}, {"E_serch", "Panel1", {108, 33, 201, 20}},
    {"Button1", "Panel1", {108, 60, 75, 25}},  {"C_auto", "Panel1", {336, 12, 73, 17}},
};

TEST_F(WindowFormTest, EveryControlWhereTheFormPutsIt) {
    ShowActive();
    EXPECT_EQ(form.pos(), QPoint(233, 120));
    EXPECT_EQ(form.size(), QSize(466, 446));
    for (const Placement& placement : Placements) {
        const QWidget& control = Child<QWidget>(form, placement.name);
        EXPECT_EQ(control.geometry(), placement.geometry) << placement.name;
        EXPECT_EQ(control.parentWidget()->objectName(), QString::fromLatin1(placement.parent))
            << placement.name;
    }
    // The labels keep their places and fit their captions.
    for (auto [label, topLeft] : {std::pair{&serverLabel, QPoint(24, 12)},
                                  std::pair{&searchLabel, QPoint(24, 29)}}) {
        EXPECT_EQ(label->parentWidget(), &panel);
        EXPECT_EQ(label->pos(), topLeft);
        // The label is at least as wide as its caption's advance, so the text is not clipped.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        EXPECT_GE(label->height(), 12);
    }
}

// The panel column just right of the label's rightmost pixel of ink.
int InkEnd(QLabel& label) {
    // Any pixel that differs from the label's background counts as ink. end is one past the
    // rightmost inked column.
    const QImage picture = label.grab().toImage();
    const QColor ground = label.palette().color(label.backgroundRole());
    int end = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y) != ground) end = std::max(end, x + 1);
    // Adds the label's x to move into panel coordinates. For example, ink ending at column 79 of a
    // label at x 24 gives 24 + 80 = 104.
    return label.x() + end;
}

TEST_F(WindowFormTest, LabelInkEndsAFewPixelsBeforeTheBoxes) {
    ShowActive();
    for (QLabel* label : {&serverLabel, &searchLabel}) {
        // With the boxes at x 108, the limits keep a gap of 4 to 13 pixels between caption and
        // box.
        EXPECT_LE(InkEnd(*label), 104) << label->text().toStdString();
        EXPECT_GE(InkEnd(*label), 95) << label->text().toStdString();
    }
    EXPECT_EQ(search.x(), 108);
    EXPECT_EQ(server.x(), 108);
}

TEST_F(WindowFormTest, ControlsCarryTheFormsSettings) {
    EXPECT_EQ(serverLabel.text(), u"Whois Server：");
    EXPECT_EQ(searchLabel.text(), u"Serch Domain：");
    EXPECT_EQ(button.text(), u"Whois");
    EXPECT_EQ(autoBox.text(), u"Auto");
    EXPECT_FALSE(button.isDefault());

    EXPECT_EQ(panel.frameShape(), QFrame::Panel);
    EXPECT_EQ(panel.frameShadow(), QFrame::Raised);
    EXPECT_EQ(memo.lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(memo.isReadOnly());
    EXPECT_EQ(form.palette().color(QPalette::Window), form.palette().color(QPalette::Button));
}

TEST_F(WindowFormTest, EveryControlTakesAJapaneseFontTwelvePixelsHigh) {
    // findChildren is recursive, so inner widgets such as the memo's viewport are checked too.
    // QFontInfo reports the font actually matched, not the one requested.
    for (QWidget* control : form.findChildren<QWidget*>()) {
        const QFontInfo font(control->font());
        EXPECT_EQ(font.pixelSize(), 12) << control->objectName().toStdString();
        EXPECT_TRUE(font.family() == u"ＭＳ Ｐゴシック" || font.family() == u"IPAPGothic")
            << font.family().toStdString();
        // The labels end in a full-width colon, so both it and a kanji must have glyphs.
        EXPECT_TRUE(QFontMetrics(control->font()).inFontUcs4(U'語'));
        EXPECT_TRUE(QFontMetrics(control->font()).inFontUcs4(U'：'));
    }
}

TEST_F(WindowFormTest, ResizedWindowKeepsThePanelAndGivesTheRestToTheMemo) {
    ShowActive();
    // One size grows and one shrinks. processEvents lets the resize reach the children before they
    // are measured.
    for (QSize size : {QSize(700, 600), QSize(300, 200)}) {
        form.resize(size);
        QCoreApplication::processEvents();
        // The panel keeps its 89 rows at full width. At 700x600 the memo gets the remaining 600 -
        // 89 = 511.
        EXPECT_EQ(panel.geometry(), QRect(0, 0, size.width(), 89));
        EXPECT_EQ(memo.geometry(), QRect(0, 89, size.width(), size.height() - 89));
        EXPECT_EQ(button.geometry(), QRect(108, 60, 75, 25));
    }
}

TEST_F(WindowFormTest, AutoEnablesTheServerBoxExactlyWhenClearedAndKeepsTexts) {
    ShowActive();
    server.setText(QStringLiteral("whois.example"));
    search.setText(QStringLiteral("example.jp"));

    // A click and a Space key press are both user toggles, and each flips the server box.
    QTest::mouseClick(&autoBox, Qt::LeftButton);
    EXPECT_FALSE(autoBox.isChecked());
    EXPECT_TRUE(server.isEnabled());

    autoBox.setFocus();
    QTest::keyClick(&autoBox, Qt::Key_Space);
    EXPECT_TRUE(autoBox.isChecked());
    EXPECT_FALSE(server.isEnabled());

    EXPECT_EQ(server.text(), u"whois.example");
    EXPECT_EQ(search.text(), u"example.jp");

    // Only the user's change runs the handler.
    autoBox.setChecked(false);
    // setChecked from code leaves the server box disabled even though Auto is now unticked.
    EXPECT_FALSE(server.isEnabled());
}

TEST_F(WindowFormTest, TabGoesRoundSkippingTheDisabledServerBox) {
    ShowActive();
    const auto tabRound = [&] {
        std::vector<QWidget*> visited;
        // Stops once focus comes back to the memo. The cap of five presses ends the loop if it
        // never does.
        for (int i = 0; i < 5 && (visited.empty() || visited.back() != &memo); ++i) {
            QTest::keyClick(Focused(), Qt::Key_Tab);
            visited.push_back(Focused());
        }
        return visited;
    };
    EXPECT_EQ(tabRound(), (std::vector<QWidget*>{&search, &button, &autoBox, &memo}));

    // Unticking Auto enables the server box, so the next round includes it. Focus is put back on
    // the memo as the starting point.
    QTest::mouseClick(&autoBox, Qt::LeftButton);
    memo.setFocus();
    EXPECT_EQ(tabRound(), (std::vector<QWidget*>{&server, &search, &button, &autoBox, &memo}));
}

TEST_F(WindowFormTest, EnterInTheSearchBoxStartsNothingOnlyTheButtonDoes) {
    ShowActive();
    // The recorder collects message boxes so the test can count them instead of blocking on them.
    MessageBoxRecorder recorder;
    search.setFocus();
    QTest::keyClick(&search, Qt::Key_Return);
    EXPECT_TRUE(recorder.Boxes().empty());

    // With the search box empty, a lookup stops at its first message.
    button.setFocus();
    // Return, Space and a click on the focused button each start a lookup. With an empty search
    // box, each one yields a single box, three in all.
    QTest::keyClick(&button, Qt::Key_Return);
    QTest::keyClick(&button, Qt::Key_Space);
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(recorder.Boxes().size(), 3u);
    for (const RecordedBox& box : recorder.Boxes()) EXPECT_EQ(box.text, u"Enter Serch Domain");
}

// The bounds of the question mark's pixels, and that each of them is magenta.
void ExpectQuestionMark(const QImage& picture) {
    ASSERT_EQ(picture.size(), QSize(32, 32));
    QRect bounds;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // Fully transparent pixels are background, and only opaque ones must be magenta.
            if (pixel.alpha() == 0) continue;
            EXPECT_EQ(pixel, QColor(255, 0, 255)) << x << "," << y;
            bounds |= QRect(x, y, 1, 1);
        }
    }
    // QRect's corner-point form is inclusive, so this is 20 columns from x 6 and 30 rows from y 1.
    EXPECT_EQ(bounds, QRect(QPoint(6, 1), QPoint(25, 30)));
}

TEST_F(WindowFormTest, WindowAndProgramShowTheQuestionMark) {
    ExpectQuestionMark(form.windowIcon().pixmap(32, 32).toImage());
    // Both the form's own icon and the application-wide icon are checked.
    ExpectQuestionMark(QApplication::windowIcon().pixmap(32, 32).toImage());
}

// Uses no fixture. The names come from the application object that the global test environment
// sets up before any test runs.
TEST(Program, NamesAndVersionOnTheApplicationObject) {
    EXPECT_EQ(QCoreApplication::applicationName(), u"Tovrel's GUI WHOIS Client");
    EXPECT_EQ(QCoreApplication::organizationName(), u"Tovrel");
    EXPECT_EQ(QCoreApplication::applicationVersion(), u"1.0.0.10");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), u"Tovrel's GUI WHOIS Client");
    EXPECT_EQ(QGuiApplication::desktopFileName(), u"tovrel-whois");
}

}  // namespace
