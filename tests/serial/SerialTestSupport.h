#pragma once
// Fixture of the serial window tests: a fresh program folder and settings
// store, the main window, an open database, and the simulated scale on a
// pseudo-terminal that the port setting points at.
#include "mainwindow/ChildWindows.h"
#include "simscale/PtySimScale.h"
#include "simscale/SimScale.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class MainWindow;
class QWidget;
class SerialTransfer;

// Turns of an expected conversation; consecutive bytes of one side join.
class Line {
public:
    Line& p(const QByteArray& bytes) { return add(simscale::From::Program, bytes); }
    Line& s(const QByteArray& bytes) { return add(simscale::From::Scale, bytes); }
    const simscale::Turns& turns() const { return turns_; }

private:
    Line& add(simscale::From from, const QByteArray& bytes)
    {
        if (!turns_.isEmpty() && turns_.back().from == from)
            turns_.back().bytes += bytes;
        else
            turns_.push_back({from, bytes});
        return *this;
    }
    simscale::Turns turns_;
};

// Bytes of the scale that come apart from the frame they end: the answers
// to the program's frames of `on` (or the scale's own records of that kind)
// end with `tail`, 30 ms after the rest; a tail of 0 sends their own last
// byte apart.
struct LateTail {
    const char* name; // the case's name in the test's name
    simscale::Kind on;
    char tail;
};
void PrintTo(const LateTail& lateTail, std::ostream* os);
std::string LateTailName(const ::testing::TestParamInfo<LateTail>& info);
// The cases of a conversation that reads the scale's ESC frames of a kind:
// a CR or LF apart from the ACK to the ENQ, the frame's own CR apart, an LF
// apart from the frame.
std::vector<LateTail> LateTailsOfFrames(simscale::Kind frames);

class SerialWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a child window through the switcher.
    template <class W>
    W* OpenChild(ChildForm form);

    // Runs a statement on the open database; fails the test when it fails.
    void Exec(const QString& sql, const QVariantList& params = {});
    // A message box shown since the last clear: its text.
    bool WaitForMessage(int timeoutMs = 10000);
    QString LastMessage() const;
    MsgIcon LastIcon() const;
    // True when every command that a transfer locks is enabled again.
    bool MenusEnabled() const;
    bool MenusDisabled() const;
    // True when Quit can be chosen.
    bool QuitEnabled() const;
    // After the user stopped a transfer: the commands are back, the window
    // is gone, the port is free and no message was shown.
    void ExpectStoppedQuietly();

    void SetTimeout(int ms);
    // Milliseconds from the scale's last write to the first EOT of the
    // program heard after it (the ending of a silent scale's conversation),
    // on a clock of the test's own; -1 when no EOT follows within 2 s.
    double SilenceBeforeEndMs();
    // Milliseconds from the scale's first write of `scaleBytes` to the first
    // frame of the program of `programKind` heard after it; -1 when none.
    double MsFromScaleWriteToProgramFrame(const QByteArray& scaleBytes, simscale::Kind programKind) const;
    // Every answer of the scale to the program's frames of `kind` (or every
    // record the scale sends, for its own kinds) ends with the byte `tail`,
    // which goes out 30 ms after the rest. A tail of 0 adds no byte: the
    // answer's own last byte comes apart.
    void AnswersEndApart(simscale::Kind kind, char tail);
    void AnswersEndApart(const LateTail& lateTail) { AnswersEndApart(lateTail.on, lateTail.tail); }

    // Success once the conversation on the line is the expected one; the
    // failure shows what the line carried and what was expected.
    ::testing::AssertionResult ConversationIs(const Line& line, int timeoutMs = 5000);
    // Success once everything the program wrote to the line is `bytes`.
    ::testing::AssertionResult ProgramSent(const QByteArray& bytes, int timeoutMs = 5000);

    TestEnv env;
    simscale::SimScale scale;
    // What passed on the line, on a clock of the test's own: every write of
    // the scale and every frame of the program the scale heard.
    struct Stamp {
        qint64 ns;
        simscale::From from;
        QByteArray scaleBytes;      // a write of the scale
        simscale::Kind programKind; // a frame of the program
    };
    QElapsedTimer lineClock;
    QList<Stamp> stamps;
    std::unique_ptr<simscale::PtySimScale> pty;
    std::unique_ptr<MainWindow> main;
};

// The transfer time-out of the tests that wait for it: far beyond any answer
// of the simulated scale, also on a loaded machine.
constexpr int kTestTimeoutMs = 2000;

// Control bytes as the expected transcripts write them.
inline const QByteArray kEnq("\x05", 1);
inline const QByteArray kAck("\x06", 1);
inline const QByteArray kEot("\x04", 1);
inline const QByteArray kNak("\x15", 1);

// A serial frame: ESC, command, length field of 3, data, sum, CR.
QByteArray SerialRecord(const QByteArray& command, const QByteArray& data);
QByteArray Spaces(int n);
QByteArray PadRight(const QByteArray& text, int width);
QByteArray PadLeft(const QByteArray& text, int width);

#include "mainwindow/ChildWindows.h"
#include "mainwindow/MainWindow.h"

template <class W>
W* SerialWindowTest::OpenChild(ChildForm form)
{
    EXPECT_TRUE(OpenChildForm(main->DbSession(), form));
    return qobject_cast<W*>(main->ChildWindow());
}

// True when nothing holds the device: a new port can open it.
bool PortFree(const QString& path);
// Readable form of turns for failure output.
std::string Render(const simscale::Turns& turns);

