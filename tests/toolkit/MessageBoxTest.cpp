// Message boxes: what a responder is asked, and how the real dialog maps the desktop's style flags.
#include "toolkit/MessageBox.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace {

TEST(MessageBoxResponder, SeesTextTitleAndFlagsAndAnswers)
{
    // The script gives its answers in order, one for each call, and records what each call was
    // asked.
    tests::MessageBoxScript script({tk::idRetry, tk::idNo});
    // The flags reach the responder exactly as passed, however many bits are set.
    EXPECT_EQ(tk::idRetry, tk::messageBox("The card did not answer.", "Calibration", 0x50135));
    EXPECT_EQ(tk::idNo, tk::messageBox("Go on?", "Question", tk::mb::YesNo | tk::mb::IconQuestion));
    ASSERT_EQ(2u, script.asked().size());
    EXPECT_EQ("The card did not answer.", script.asked()[0].text);
    EXPECT_EQ("Calibration", script.asked()[0].title);
    EXPECT_EQ(0x50135u, script.asked()[0].flags);
    // YesNo combined with IconQuestion must equal 0x24.
    EXPECT_EQ(0x24u, script.asked()[1].flags);
}

// What the real dialog looks like for one set of flags, and what the person does.
struct DialogCase {
    const char* name;
    unsigned flags;
    // Sorted, so the comparison does not depend on the order in which the dialog lays out its
    // buttons.
    QStringList captions; // without accelerator marks, sorted
    QString defaultCaption;
    // When empty, the escape button is not checked at all.
    std::optional<QString> escapeCaption;
    QMessageBox::Icon icon;
    bool topmost;
    // Esc is matched as a key press, never as a button caption.
    QString press; // a caption to click, or "Esc"
    int answer;
};

// Lists and failures name the case, not its bytes.
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

// Every '&' is removed, e.g. "&Retry" becomes "Retry".
QString plain(const QString& caption) { return QString(caption).remove('&'); }

// Brings the real dialog back for the duration of a test.
class RealDialog : public ::testing::TestWithParam<DialogCase> {
protected:
    // An empty responder stands for the real dialog; the responder in place before is saved so
    // that TearDown can put it back for the tests that follow.
    void SetUp() override { previous_ = tk::setMessageBoxResponder({}); }
    void TearDown() override { tk::setMessageBoxResponder(previous_); }

private:
    tk::MessageBoxResponder previous_;
};

TEST_P(RealDialog, MapsTheFlagsToButtonsAndReturnsTheAnswer)
{
    const DialogCase& c = GetParam();
    bool inspected = false;
    // messageBox blocks in the dialog's modal event loop, so checks can only run from a timer that
    // fires inside that loop.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<QMessageBox*>(w); candidate && candidate->isVisible()) box = candidate;
        // The dialog is not on screen yet, so the check waits for the next tick.
        if (!box) return;
        // Stopping first means the checks and the press run once, even if the dialog stays up
        // briefly.
        poll.stop();
        inspected = true;
        QStringList captions;
        QAbstractButton* toPress = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            captions << plain(button->text());
            // No caption matches "Esc", so toPress stays null in the Esc cases.
            if (plain(button->text()) == c.press) toPress = button;
        }
        captions.sort();
        EXPECT_EQ(c.captions, captions);
        EXPECT_EQ("The card did not answer.", box->text());
        EXPECT_EQ("Calibration", box->windowTitle());
        ASSERT_NE(nullptr, box->defaultButton());
        EXPECT_EQ(c.defaultCaption, plain(box->defaultButton()->text()));
        if (c.escapeCaption) {
            ASSERT_NE(nullptr, box->escapeButton());
            EXPECT_EQ(*c.escapeCaption, plain(box->escapeButton()->text()));
        }
        EXPECT_EQ(c.icon, box->icon());
        EXPECT_EQ(c.topmost, box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        if (c.press == "Esc")
            QTest::keyClick(box, Qt::Key_Escape);
        else if (toPress)
            toPress->click();
        else
            box->done(0); // a missing button is already reported; don't hang
    });
    poll.start();
    // Returns only after the timer's handler has pressed a button, sent Esc or closed the box.
    const int answer = tk::messageBox("The card did not answer.", "Calibration", c.flags);
    // False means no real dialog was ever seen, for example because a responder still answered in
    // its place.
    EXPECT_TRUE(inspected);
    EXPECT_EQ(c.answer, answer);
}

// clang-format off
const DialogCase kDialogCases[] = {
    {"WarningOkClicked",     0x50030, {"OK"},              "OK",     QString("OK"),     QMessageBox::Warning,  true,  "OK",     tk::idOK},
    {"WarningOkEscaped",     0x50030, {"OK"},              "OK",     QString("OK"),     QMessageBox::Warning,  true,  "Esc",    tk::idOK},
    {"RetryCancelRetried",   0x50135, {"Cancel", "Retry"}, "Cancel", QString("Cancel"), QMessageBox::Warning,  true,  "Retry",  tk::idRetry},
    {"RetryCancelCancelled", 0x50135, {"Cancel", "Retry"}, "Cancel", QString("Cancel"), QMessageBox::Warning,  true,  "Cancel", tk::idCancel},
    {"RetryCancelEscaped",   0x50135, {"Cancel", "Retry"}, "Cancel", QString("Cancel"), QMessageBox::Warning,  true,  "Esc",    tk::idCancel},
    {"YesNoQuestion",        0x24,    {"No", "Yes"},       "Yes",    std::nullopt,      QMessageBox::Question, false, "No",     tk::idNo},
    {"ErrorOk",              0x10,    {"OK"},              "OK",     QString("OK"),     QMessageBox::Critical, false, "OK",     tk::idOK},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Flags, RealDialog, ::testing::ValuesIn(kDialogCases), tests::CaseName());

} // namespace
