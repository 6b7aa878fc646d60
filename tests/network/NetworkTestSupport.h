#pragma once
// Fixture of the network window tests: a fresh program folder and settings
// store, the main window in TCP/IP mode, an open database, and simulated
// scales on loopback addresses registered in the scale table.
#include "mainwindow/ChildWindows.h"
#include "simscale/SimScale.h"
#include "simscale/TcpSimScale.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class MainWindow;

// Readable texts in GoogleTest failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// One simulated scale on the network and its row in the scale table.
struct NetScale {
    std::unique_ptr<simscale::SimScale> sim;
    std::unique_ptr<simscale::TcpSimScale> tcp;  // destroyed before its scale
    QString ip;
    // PLU numbers of the items the scale accepted, in order.
    QList<qint64> Plus() const;
};

// A way a scale fails one window, and what the window shows for it: its
// box's text and one more text of its own (the status line, the version it
// records).
struct ScaleFailure {
    const char* name;
    std::function<void(NetScale&)> arrange;
    const char* message;
    const char* shown;
};
inline std::string ScaleFailureName(const ::testing::TestParamInfo<ScaleFailure>& info)
{
    return info.param.name;
}

class NetworkWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A simulated scale registered with its department; selected for sends.
    NetScale& AddScale(const QString& department, bool selected = true, const QString& name = "SCALE");
    // A scale row without a listening scale behind it (its address and port).
    void AddScaleRow(const QString& ip, const QString& port, const QString& department, bool selected = true);
    void AddDepartment(const QString& code, const QString& name);
    void InsertItem(int plu, const QString& name1, const QString& department = "  0", const QString& mark = "O");
    void Exec(const QString& sql, const QVariantList& params = {});
    // The lists of the open database built again (as the editors do).
    void ReloadLists();

    template <class W>
    W* OpenChild(ChildForm form);

    bool WaitForMessage(int timeoutMs = 15000);
    QString LastMessage() const;
    int MessageCount() const;
    bool MenusEnabled() const;
    bool MenusDisabled() const;
    void SetTimeout(int ms);
    QStringList Marks();   // cSelectF by PLU order

    TestEnv env;
    std::vector<std::unique_ptr<NetScale>> scales;
    std::unique_ptr<MainWindow> main;
};

// Times an ending against the transfer time-out: from the scale's last bytes
// (or from Mark(), for a scale that never sends any) to the moment the main
// menus come back, which every ending does first, in the same step.
class EndingClock {
public:
    EndingClock(MainWindow& main, simscale::SimScale& sim);
    void Mark() { fromNs_ = clock_.nsecsElapsed(); }
    bool Ended() const { return endNs_ >= 0; }
    qint64 Ms() const { return (endNs_ - fromNs_) / 1000000; }
    qint64 Ns() const { return endNs_ - fromNs_; }

private:
    QObject context_;  // the connections end with the clock
    QElapsedTimer clock_;
    qint64 fromNs_ = 0;
    qint64 endNs_ = -1;
};

// A label format file of exactly `bytes` bytes whose description is MILK.
QByteArray MilkFormat(int bytes);

// A transfer time-out far beyond any answer of the simulated scale.
constexpr int kTestTimeoutMs = 2000;

inline const QByteArray kEnq("\x05", 1);
inline const QByteArray kAck("\x06", 1);
inline const QByteArray kEot("\x04", 1);
inline const QByteArray kNak("\x15", 1);

#include "mainwindow/ChildWindows.h"
#include "mainwindow/MainWindow.h"

template <class W>
W* NetworkWindowTest::OpenChild(ChildForm form)
{
    EXPECT_TRUE(OpenChildForm(main->DbSession(), form));
    return qobject_cast<W*>(main->ChildWindow());
}
