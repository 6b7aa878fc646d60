/*
 * Tests the error message box, Delay, the child and modal form registries, and the save-file
 * chooser. env.seam() records beeps and message boxes as calls and hands back queued file names
 * and answers, so most tests inspect that record instead of showing windows. One test switches to
 * the interactive seam with SetSeam(nullptr), drives the real QFileDialog from a timer, and
 * restores the recording seam afterwards. Each form registration is undone by registering nullptr,
 * so the registries end as they started.
 */
#include "core/AppError.h"
#include "db/Session.h"
#include "desktop/Desktop.h"
#include "desktop/ErrorMessage.h"
#include "mainwindow/ChildWindows.h"
#include "tests/support/TestSupport.h"

#include <QDialog>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ShowErrorMessage, CancelOfADialogShowsNothing)
{
    TestEnv env;
    // A CancelError AppError produces no seam call at all, neither the beep nor a message.
    ShowErrorMessage(AppError(ErrNo::CancelError, "Cancel was selected."));
    EXPECT_TRUE(env.seam().calls().empty());
}

TEST(ShowErrorMessage, BeepsAndShowsThreeLines)
{
    TestEnv env;
    // The beep is its own seam call before the box. The box text is three CRLF-joined lines:
    // "<Error>", the description, and "Number : " followed by the number.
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
    // A plain std::runtime_error carries no number, so the box shows "Number : 0".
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
        // Even though the error is caught as std::exception, the box must still show the
        // AppError's number, 3021 for NoCurrentRecord.
        ShowErrorMessage(e);
    }
    EXPECT_TRUE(env.seam().messages().at(0).text.endsWith("Number : 3021"));
}

TEST(Delay, ZeroStillLetsPendingEventsRun)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    // Delay(0) must still process pending events: the zero-interval timer queued just before it
    // has to fire inside the call.
    Delay(0);
    EXPECT_TRUE(ran);
}

TEST(Delay, WaitsAtLeastTheTimeAsked)
{
    QElapsedTimer clock;
    clock.start();
    // The argument is in seconds, so 0.01 is checked against 10 milliseconds of QElapsedTimer.
    Delay(0.01);
    EXPECT_GE(clock.elapsed(), 10);
}

// Each factory is handed the session the window is made for.
TEST(ChildForms, RegisteredFactoriesAreFoundByCodeAndName)
{
    Session session;
    const Session* madeFor = nullptr;
    // The code starts unregistered and is unregistered again with nullptr at the end, so the first
    // expectation holds each time the test runs.
    constexpr ChildForm kTestForm = ChildForm::NetworkReceive; // nothing registers it here
    EXPECT_FALSE(HasChildForm(kTestForm));
    EXPECT_EQ(CreateChildForm(kTestForm, session), nullptr);
    RegisterChildForm(kTestForm, [&madeFor](Session& given) {
        madeFor = &given;
        auto* w = new QWidget;
        w->setObjectName("frmTest");
        return w;
    });
    EXPECT_TRUE(HasChildForm(kTestForm));
    // The caller owns the widget the factory makes, so it is held in a unique_ptr here.
    std::unique_ptr<QWidget> child(CreateChildForm(kTestForm, session));
    EXPECT_EQ(child->objectName(), "frmTest");
    EXPECT_EQ(madeFor, &session);
    RegisterChildForm(kTestForm, nullptr);

    madeFor = nullptr;
    EXPECT_EQ(CreateModalForm("frmTestModal", session, nullptr), nullptr);
    // The modal factory also receives the owner, and the dialog it returns must have that owner as
    // its parent widget.
    RegisterModalForm("frmTestModal", [&madeFor](Session& given, QWidget* owner) {
        madeFor = &given;
        return new QDialog(owner);
    });
    QWidget owner;
    QDialog* dialog = CreateModalForm("frmTestModal", session, &owner);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &owner);
    EXPECT_EQ(madeFor, &session);
    RegisterModalForm("frmTestModal", nullptr);
}

// The desktop's save dialog behind the seam: a Save button, the overwrite
// question and the extension, as the desktop's own file dialog gives them.
TEST(DialogSeam, ChoosingAFileToWriteIsTheDesktopsSaveDialog)
{
    TestEnv env;
    // With the interactive seam, ChooseFileToSave blocks in the real dialog's modal loop. The 10
    // ms poll finds that dialog as the active modal widget, records its settings and rejects it,
    // which makes the chooser return an empty name.
    SetSeam(nullptr); // the interactive seam, answered from a timer
    struct Seen {
        bool shown = false;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        QString suffix;
        bool asksBeforeReplacing = false;
        QString title;
    } seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = {true, dialog->acceptMode(), dialog->defaultSuffix(),
                !dialog->testOption(QFileDialog::DontConfirmOverwrite), dialog->windowTitle()};
        dialog->reject();
    });
    poll.start(10);
    FileDialogRequest request;
    request.title = "Microsoft Excel File Open";
    request.initialDir = env.home();
    request.filter = "Microsoft Excel File (*.xlsx)";
    request.defaultSuffix = "xlsx";
    const QString chosen = ChooseFileToSave(request);
    // The recording seam is restored before any ASSERT, since a failing ASSERT returns early and
    // would otherwise leave the seam null.
    SetSeam(&env.seam());
    EXPECT_TRUE(chosen.isEmpty()); // cancelled
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.mode, QFileDialog::AcceptSave);
    EXPECT_EQ(seen.suffix, "xlsx");
    // DontConfirmOverwrite must be off, so the desktop dialog itself asks before replacing a file.
    EXPECT_TRUE(seen.asksBeforeReplacing);
    EXPECT_EQ(seen.title, "Microsoft Excel File Open");
}

// A name without its extension (a desktop dialog that does not add it) gets
// it, and the file it then names is not replaced unasked.
TEST(DialogSeam, TheExtensionIsAddedAndAnExistingFileAskedAbout)
{
    TestEnv env;
    FileDialogRequest request;
    request.defaultSuffix = "xlsx";
    const QString stem = env.home() + "/list";
    struct Case {
        QString answered;
        bool exists;
        int reply;
        QString expected;
        int questions;
    };
    // The suffix is added only to a name that has no extension of its own, so ".old" is kept. The
    // overwrite question is about the name after the suffix is added, and a vbNo reply gives an
    // empty result.
    const Case cases[] = {
        {stem, false, vbYes, stem + ".xlsx", 0},
        {stem + ".old", false, vbYes, stem + ".old", 0}, // has an extension of its own
        {stem, true, vbNo, "", 1},
        {stem, true, vbYes, stem + ".xlsx", 1},
        {"", false, vbYes, "", 0}, // cancelled
    };
    for (const Case& c : cases) {
        // The file is removed in every case, so only the exists flag decides whether list.xlsx is
        // there.
        QFile::remove(stem + ".xlsx");
        if (c.exists) {
            QFile file(stem + ".xlsx");
            // Opening write-only creates an empty list.xlsx, which is closed when file goes out of
            // scope.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // Clearing the seam makes the message count below see only this case's question.
        env.seam().clear();
        if (!c.answered.isEmpty())
            env.seam().pushFile(c.answered);
        // An answer is queued only when a question is expected, since with no question there is
        // nothing to reply to.
        if (c.questions)
            env.seam().pushAnswer(c.reply);
        EXPECT_EQ(ChooseFileToSave(request), c.expected) << c.answered.toStdString();
        const auto boxes = env.seam().messages();
        ASSERT_EQ(int(boxes.size()), c.questions);
        if (c.questions) {
            // The question names only the file, not its directory.
            EXPECT_EQ(boxes[0].text, "list.xlsx already exists.\r\nDo you want to replace it?");
            EXPECT_EQ(boxes[0].buttons, MsgButtons::YesNo);
            EXPECT_EQ(boxes[0].title, "Ulmar Scale");
        }
    }
}
