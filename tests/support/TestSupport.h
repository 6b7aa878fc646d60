#pragma once
// Test support shared by every window and data test.
//
//   TestEnv env;                // temp program folder ($QEL51_HOME), own
//                               // $XDG_CONFIG_HOME, scripted seam installed
//   env.seam().pushAnswer(vbYes);
//   env.seam().pushFile("/tmp/x.mdb");
//   ... drive the real widgets ...
//   EXPECT_EQ(env.seam().calls().back().text, "Quit the program?");
#include "desktop/Seam.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

struct SeamCall {
    QString kind;          // "message", "open", "save", "color", "font", "printer", "modal", "beep"
    QString title;
    QString text;          // message text; file dialog: its title
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::OkOnly;
    QString objectName;    // modal: the dialog's objectName
};

class ScriptedSeam : public DialogSeam {
public:
    // Answers are consumed in order. With no scripted answer a message box
    // returns its first button (OK, Abort, Yes or Retry), a file dialog is
    // cancelled, colour/font/printer dialogs are cancelled, and a modal
    // window is rejected (QDialog::Rejected) without being shown.
    void pushAnswer(int button);
    void pushFile(const QString& path);       // next open/save file dialog
    void pushColor(const QColor& color);
    void pushFont(const QFont& font);
    void pushPrinter(bool accept);
    // Runs against the modal window instead of showing it (click its
    // buttons, fill its fields); the handler's value is the exec() result.
    void pushModal(std::function<int(QDialog&)> handler);
    // From now on every message box stays open as a real one does until
    // whileOpen returns: the test runs the event loop in it (HoldOpenFor,
    // WaitUntil), as a box's own loop runs timers and arrivals. Empty: boxes
    // are answered at once again.
    void holdMessages(std::function<void(const SeamCall& box)> whileOpen) { holdMessages_ = std::move(whileOpen); }

    const std::vector<SeamCall>& calls() const { return calls_; }
    std::vector<SeamCall> messages() const;   // only kind "message"
    void clear() { calls_.clear(); }

    int messageBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;
    QString openFileName(const FileDialogRequest& req) override;
    QString saveFileName(const FileDialogRequest& req) override;
    bool chooseColor(QColor& color, const QString& title) override;
    bool chooseFont(QFont& font, const QString& title) override;
    bool choosePrinter(QPrinter& printer) override;
    int execModal(QDialog& dialog) override;
    void beep() override;

private:
    // Every box and dialog is recorded here. One that opens while a step of
    // a scale conversation runs fails the test: a step shows nothing, since
    // a box's event loop would run the conversation's own timer and bytes
    // while the step has not returned.
    void record(SeamCall call);

    std::vector<SeamCall> calls_;
    std::function<void(const SeamCall&)> holdMessages_;
    std::deque<int> answers_;
    std::deque<QString> files_;
    std::deque<QColor> colors_;
    std::deque<QFont> fonts_;
    std::deque<bool> printers_;
    std::deque<std::function<int(QDialog&)>> modals_;
};

// One per test: a fresh program folder and settings store, and the scripted
// seam. Restores the environment and the interactive seam when destroyed.
class TestEnv {
public:
    TestEnv();
    ~TestEnv();
    QString home() const;            // the program folder
    QString configHome() const;      // $XDG_CONFIG_HOME of this test
    ScriptedSeam& seam() { return seam_; }

private:
    QTemporaryDir dir_;
    QByteArray oldHome_, oldConfig_;
    ScriptedSeam seam_;
};

// Waits (running the event loop) until pred() holds or timeoutMs passes;
// returns pred(). Wakes on events, never a fixed sleep.
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 10000);

// Runs the event loop for ms milliseconds, as a box a user keeps open that
// long does. Not a wait for anything: a test holds a box open with it.
void HoldOpenFor(int ms);

// Success when the message boxes shown are the error box of a failure whose
// description begins with `error`, then the box `then`, and no more come
// within 200 ms.
::testing::AssertionResult ErrorBoxThen(const ScriptedSeam& seam, const QString& error, const QString& then);
