/*
 * Checks the shared helpers through the recording seam of a TestEnv. ShowErrorMessage records a
 * beep and then one critical, OK-only box whose text joins "<Error>", the message and "Number : n"
 * with CR LF, while a cancel error records nothing. Delay pumps the event loop as well as waiting,
 * and the child-form registry maps codes and names to factories.
 */
#include "core/AppError.h"
#include "core/Desktop.h"
#include "core/ErrorMessage.h"
#include "mainwindow/ChildWindows.h"
#include "tests/support/TestSupport.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ShowErrorMessage, CancelOfADialogShowsNothing)
{
    TestEnv env;
    // An AppError carrying ErrNo::CancelError leaves the seam with no call at all, not even the
    // beep.
    ShowErrorMessage(AppError(ErrNo::CancelError, "Cancel was selected."));
    EXPECT_TRUE(env.seam().calls().empty());
}

TEST(ShowErrorMessage, BeepsAndShowsThreeLines)
{
    TestEnv env;
    ShowErrorMessage(5, "Invalid procedure call or argument");
    ASSERT_EQ(env.seam().calls().size(), 2u);
    EXPECT_EQ(env.seam().calls()[0].kind, "beep");
    const SeamCall& box = env.seam().calls()[1];
    EXPECT_EQ(box.kind, "message");
    EXPECT_EQ(box.text, "<Error>\r\nInvalid procedure call or argument\r\nNumber : 5");
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.buttons, MsgButtons::OkOnly);
    EXPECT_EQ(box.title, "Ulmar Scale");
}

TEST(ShowErrorMessage, NegativeAndZeroNumbersAreShownAsTheyAre)
{
    TestEnv env;
    ShowErrorMessage(-2147467259, "Provider error");
    // A plain std::runtime_error carries no number, so its box reads "Number : 0".
    ShowErrorMessage(std::runtime_error("plain failure"));
    const auto boxes = env.seam().messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].text.endsWith("Number : -2147467259"));
    EXPECT_EQ(boxes[1].text, "<Error>\r\nplain failure\r\nNumber : 0");
}

TEST(ShowErrorMessage, AppErrorThroughStdExceptionKeepsItsNumber)
{
    TestEnv env;
    try {
        throw AppError(ErrNo::NoCurrentRecord, "Either BOF or EOF is True.");
    } catch (const std::exception& e) {
        // Caught only as std::exception, the AppError's own number still reaches the box:
        // ErrNo::NoCurrentRecord shows as 3021.
        ShowErrorMessage(e);
    }
    EXPECT_TRUE(env.seam().messages().at(0).text.endsWith("Number : 3021"));
}

TEST(Delay, ZeroStillLetsPendingEventsRun)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    // Even with zero time, Delay runs pending events, so the zero-interval timer queued above
    // fires inside it.
    Delay(0);
    EXPECT_TRUE(ran);
}

TEST(Delay, WaitsAtLeastTheTimeAsked)
{
    QElapsedTimer clock;
    clock.start();
    // Delay takes seconds: 0.01 must last at least the 10 milliseconds that QElapsedTimer reports.
    Delay(0.01);
    EXPECT_GE(clock.elapsed(), 10);
}

TEST(ChildForms, RegisteredFactoriesAreFoundByCodeAndName)
{
    // An unregistered code answers false and a null widget rather than throwing.
    EXPECT_FALSE(HasChildForm(9999));
    EXPECT_EQ(CreateChildForm(9999), nullptr);
    RegisterChildForm(9999, [] {
        auto* w = new QWidget;
        w->setObjectName("frmTest");
        return w;
    });
    EXPECT_TRUE(HasChildForm(9999));
    // The factory's new widget goes to the caller, so unique_ptr deletes it at the end of the
    // test.
    std::unique_ptr<QWidget> child(CreateChildForm(9999));
    EXPECT_EQ(child->objectName(), "frmTest");

    EXPECT_EQ(CreateModalForm("frmTestModal", nullptr), nullptr);
    RegisterModalForm("frmTestModal", [](QWidget* owner) { return new QDialog(owner); });
    QWidget owner;
    // The modal factory receives the owner and, here, makes it the dialog's parent.
    QDialog* dialog = CreateModalForm("frmTestModal", &owner);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &owner);
}
