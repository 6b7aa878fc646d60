/*
 * Implements the scripted seam and the per-test environment. ScriptedSeam records each box and
 * dialog in calls_, then answers from a queue of its kind, front first, or with a default when
 * that queue is empty. TestEnv keeps what it must restore in members and in a static map keyed by
 * its own address, points the program, settings and runtime folders into its temporary folder, and
 * installs its seam; the destructor undoes this, seam first. WaitUntil and HoldOpenFor run the
 * event loop, and ErrorBoxThen judges the message boxes seen.
 */
#include "tests/support/TestSupport.h"

#include "core/CodePage.h"
#include "core/Settings.h"
#include "mainwindow/InstanceLock.h"
#include "protocol/RecordConversation.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEvent>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

// The first button of each kind of box, the answer when nothing is scripted.
int firstButton(MsgButtons buttons)
{
    // The answer when none is pushed: YesNoCancel and YesNo give vbYes, OkCancel gives vbOK.
    switch (buttons) {
    case MsgButtons::OkOnly:
    case MsgButtons::OkCancel: return vbOK;
    case MsgButtons::AbortRetryIgnore: return vbAbort;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNo: return vbYes;
    case MsgButtons::RetryCancel: return vbRetry;
    }
    // Reached only when buttons is none of the kinds listed above.
    return vbOK;
}

// text takes the title as well, so a test reads a file, colour or font dialog's title from text as
// it reads a box's.
SeamCall makeCall(const QString& kind, const QString& title = QString())
{
    SeamCall call;
    call.kind = kind;
    call.title = title;
    call.text = title;
    return call;
}

// On an empty queue *value is left as it was, which is why callers set it first (an answer of 0, a
// printer refused) and why chooseColor leaves the caller's colour untouched.
template <typename T>
bool popFront(std::deque<T>& queue, T* value)
{
    if (queue.empty())
        return false;
    *value = std::move(queue.front());
    queue.pop_front();
    return true;
}

// wasSet tells a variable set to the empty text from one not set at all, since qgetenv gives empty
// bytes for both.
void restoreVariable(const char* name, const QByteArray& old, bool wasSet)
{
    if (wasSet)
        qputenv(name, old);
    else
        qunsetenv(name);
}

} // namespace

// Each kind has its own queue, so a pushed file is not taken by a message box; open and save
// dialogs share files_.
void ScriptedSeam::pushAnswer(int button) { answers_.push_back(button); }
void ScriptedSeam::pushFile(const QString& path) { files_.push_back(path); }
void ScriptedSeam::pushColor(const QColor& color) { colors_.push_back(color); }
void ScriptedSeam::pushFont(const QFont& font) { fonts_.push_back(font); }
void ScriptedSeam::pushPrinter(bool accept) { printers_.push_back(accept); }
void ScriptedSeam::pushModal(std::function<int(QDialog&)> handler) { modals_.push_back(std::move(handler)); }

// The check comes before the call is stored, so a box that fails the test still shows in calls().
void ScriptedSeam::record(SeamCall call)
{
    if (conversation::StepRunning())
        ADD_FAILURE() << "A " << call.kind.toStdString() << " opened inside a step of a scale conversation: "
                      << call.text.toStdString();
    calls_.push_back(std::move(call));
}

// Copies, in the order the boxes were shown.
std::vector<SeamCall> ScriptedSeam::messages() const
{
    std::vector<SeamCall> out;
    for (const SeamCall& call : calls_) {
        if (call.kind == QLatin1String("message"))
            out.push_back(call);
    }
    return out;
}

int ScriptedSeam::messageBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    SeamCall call;
    call.kind = QStringLiteral("message");
    call.title = title;
    call.text = text;
    call.icon = icon;
    call.buttons = buttons;
    record(call);
    // The hook runs after the box is recorded and before its answer is taken, so an answer pushed
    // while the box is held is the one this box returns.
    if (holdMessages_)
        holdMessages_(call);
    int answer = 0;
    return popFront(answers_, &answer) ? answer : firstButton(buttons);
}

QString ScriptedSeam::openFileName(const FileDialogRequest& req)
{
    record(makeCall(QStringLiteral("open"), req.title));
    QString path;
    return popFront(files_, &path) ? path : QString();
}

// A path pushed for an open dialog is taken by a save dialog if that comes first.
QString ScriptedSeam::saveFileName(const FileDialogRequest& req)
{
    record(makeCall(QStringLiteral("save"), req.title));
    QString path;
    return popFront(files_, &path) ? path : QString();
}

bool ScriptedSeam::chooseColor(QColor& color, const QString& title)
{
    record(makeCall(QStringLiteral("color"), title));
    return popFront(colors_, &color);
}

bool ScriptedSeam::chooseFont(QFont& font, const QString& title)
{
    record(makeCall(QStringLiteral("font"), title));
    return popFront(fonts_, &font);
}

// An empty queue and a pushed false both cancel; the printer is not changed.
bool ScriptedSeam::choosePrinter(QPrinter&)
{
    record(makeCall(QStringLiteral("printer")));
    bool accept = false;
    return popFront(printers_, &accept) && accept;
}

// text stays empty here; a test finds the dialog by objectName or title.
int ScriptedSeam::execModal(QDialog& dialog)
{
    SeamCall call;
    call.kind = QStringLiteral("modal");
    call.title = dialog.windowTitle();
    call.objectName = dialog.objectName();
    record(call);
    std::function<int(QDialog&)> handler;
    if (!popFront(modals_, &handler))
        return QDialog::Rejected;
    return handler(dialog);
}

// A beep is a call but not a message, so messages() leaves it out.
void ScriptedSeam::beep()
{
    record(makeCall(QStringLiteral("beep")));
}

namespace {
// What the header's members do not hold: whether the variables were set at
// all, and the working folder (start-up changes it).
struct SavedState {
    bool homeSet = false;
    bool configSet = false;
    bool runtimeSet = false;
    QByteArray runtime;
    QString workingDir;
    DialogSeam* previousSeam = nullptr; // an outer environment's seam
};
// Keyed by address so that nested environments each keep their own saved state.
std::map<const TestEnv*, SavedState>& savedStates()
{
    static std::map<const TestEnv*, SavedState> states;
    return states;
}
} // namespace

TestEnv::TestEnv()
{
    SavedState& saved = savedStates()[this];
    saved.homeSet = qEnvironmentVariableIsSet("QEL51_HOME");
    saved.configSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    saved.workingDir = QDir::currentPath();
    // Taken before SetSeam below replaces it, so the destructor can put back an outer
    // environment's seam or the unscripted one.
    saved.previousSeam = &Seam();
    saved.runtimeSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    saved.runtime = qgetenv("XDG_RUNTIME_DIR");
    oldHome_ = qgetenv("QEL51_HOME");
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");

    QDir root(dir_.path());
    root.mkpath(QStringLiteral("home"));
    root.mkpath(QStringLiteral("config"));
    // A runtime folder of its own (the single-instance lock lives there).
    root.mkpath(QStringLiteral("runtime"));
    // Owner-only, as an XDG runtime folder must be.
    QFile::setPermissions(dir_.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (dir_.path() + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("QEL51_HOME", home().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    CloseSettings();
    ResetCodePageCache();
    SetSeam(&seam_);
}

TestEnv::~TestEnv()
{
    // A copy, not a reference: the entry is erased on the next line.
    const SavedState saved = savedStates()[this];
    savedStates().erase(this);
    SetSeam(saved.previousSeam);
    // Lock and settings let go while the variables still point at this environment's folders; the
    // variables are restored only after.
    ReleaseInstanceLock(); // it lives in this environment's runtime folder
    CloseSettings();       // writes this environment's settings file, lets go of it
    QDir::setCurrent(saved.workingDir);
    restoreVariable("QEL51_HOME", oldHome_, saved.homeSet);
    restoreVariable("XDG_CONFIG_HOME", oldConfig_, saved.configSet);
    restoreVariable("XDG_RUNTIME_DIR", saved.runtime, saved.runtimeSet);
    ResetCodePageCache();
}

QString TestEnv::home() const
{
    return dir_.path() + QStringLiteral("/home");
}

QString TestEnv::configHome() const
{
    return dir_.path() + QStringLiteral("/config");
}

// With the default 10000 ms, a condition false throughout returns false once 10 s have passed.
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the wait now and then so that the time-out is seen even when no
    // other event arrives.
    QTimer wake;
    // WaitForMoreEvents would otherwise sleep until some event came; the 5 ms timer bounds each
    // sleep.
    wake.setInterval(5);
    wake.start();
    while (!pred()) {
        if (clock.elapsed() >= timeoutMs)
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Runs deleteLater deletions during the wait, so a closed window is really gone when pred
        // asks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void HoldOpenFor(int ms)
{
    QEventLoop loop;
    // A loop of its own, as a box's modal loop runs timers and arrivals in the middle of the
    // caller.
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

::testing::AssertionResult ErrorBoxThen(const ScriptedSeam& seam, const QString& error, const QString& then)
{
    // The predicate is never true, so this always waits the full 200 ms and boxes that come late
    // are counted.
    WaitUntil([] { return false; }, 200);
    QStringList shown;
    for (const SeamCall& box : seam.messages())
        shown << box.text;
    // Exactly two boxes: a third, or only the error box, fails and lists all the texts joined by "
    // | ".
    if (shown.size() == 2 && shown[0].startsWith(QStringLiteral("<Error>\r\n") + error) && shown[1] == then)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the boxes shown: " << shown.join(QStringLiteral(" | ")).toStdString();
}
