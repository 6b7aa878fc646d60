// A scale that closes the connection ends its conversation at once in every
// network window, with the time-out (ErrorTime) off or on: the window's own
// text for the failure, the row or status line saying the scale closed the
// connection, the menus back. What the scale sent before it hung up is
// judged first.
#include "NetworkTestSupport.h"

#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "grid/SpreadGrid.h"
#include "network/NetworkLabelSendWindow.h"
#include "network/NetworkReceiveAllWindow.h"
#include "network/NetworkSendAllWindow.h"
#include "network/NetworkVersionDialog.h"
#include "network/SendAllProcessWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>
#include <tuple>

using simscale::Fault;
using simscale::FrameRule;
using simscale::Kind;
using simscale::ScaleItem;

namespace {

enum class Window { SendAll, Receive, Version, Label };

struct HangUpCase {
    const char* name;
    Window window;
    FrameRule rule;
    const char* message; // the window's final box
    const char* line;    // afterwards: the scale's row, the status line, the recorded version
};

class HangUpTest : public NetworkWindowTest,
                   public ::testing::WithParamInterface<std::tuple<HangUpCase, int>> {
protected:
    const HangUpCase& Case() const { return std::get<0>(GetParam()); }

    // Starts the window's transfer with the scale; the text that tells the
    // outcome besides the box, once it has ended.
    std::function<QString()> Start(NetScale& s)
    {
        switch (Case().window) {
        case Window::SendAll: {
            auto* options = OpenChild<NetworkSendAllWindow>(ChildForm::NetworkSendAll);
            options->findChild<QCheckBox*>("chkItemMaster")->setChecked(true);
            options->findChild<QPushButton*>("cmdSend")->click();
            auto* w = qobject_cast<SendAllProcessWindow*>(main->ChildWindow());
            return [w] { return w->Grid().Model()->CellText(1, 5); };
        }
        case Window::Receive: {
            auto* w = OpenChild<NetworkReceiveAllWindow>(ChildForm::NetworkReceive);
            auto* box = w->findChild<QComboBox*>("cbocIPAddre");
            box->setCurrentIndex(box->findText(s.ip));
            w->findChild<QPushButton*>("cmdBackup")->click();
            return [w] { return w->findChild<QLabel*>("Label1")->text(); };
        }
        case Window::Version: {
            Settings().scaleVersion = "V1";
            dialog_ = std::make_unique<NetworkVersionDialog>(main->DbSession(), main.get());
            auto* box = dialog_->findChild<QComboBox*>("cbocIPAddre");
            box->setCurrentIndex(box->findText(s.ip));
            dialog_->findChild<QPushButton*>("cmdSave")->click();
            return [] { return Settings().scaleVersion; };
        }
        case Window::Label: {
            QDir().mkpath(env.home() + "/DATA");
            const QString path = env.home() + "/DATA/LABEL.FMT";
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(MilkFormat(3000));
            f.close();
            auto* w = OpenChild<NetworkLabelSendWindow>(ChildForm::NetworkLabelSend);
            env.seam().pushFile(path);
            w->findChild<QPushButton*>("cmdFileOpen")->click();
            EXPECT_TRUE(WaitUntil([&] { return w->findChild<QComboBox*>("cbocIPAddre")->count() > 0; }));
            w->findChild<QPushButton*>("cmdSend")->click();
            return [w] { return w->findChild<QLabel*>("lblComStatus")->text(); };
        }
        }
        return {};
    }

    // The dialog goes before the main window that owns it.
    void TearDown() override
    {
        dialog_.reset();
        NetworkWindowTest::TearDown();
    }

    std::unique_ptr<NetworkVersionDialog> dialog_;
};

TEST_P(HangUpTest, EndsTheConversationAtOnce)
{
    const int timeoutMs = std::get<1>(GetParam());
    SetTimeout(timeoutMs);
    AddDepartment("  1", "MEAT");
    InsertItem(10, "BEEF", "  1");
    NetScale& s = AddScale("  1");
    s.sim->setUploadItems({ScaleItem{.plu = 12, .price = 150, .name1 = "APPLE"}});
    s.sim->setVersionText(QByteArray("NEW"));
    s.sim->misbehave(Case().rule);
    QElapsedTimer clock;
    clock.start();
    const auto line = Start(s);
    ASSERT_TRUE(line);
    // Well before a time-out would have ended it.
    ASSERT_TRUE(WaitForMessage(1500)) << "still running after " << clock.elapsed() << " ms";
    EXPECT_EQ(LastMessage(), Case().message);
    EXPECT_EQ(MessageCount(), 1);
    EXPECT_EQ(line(), Case().line);
    EXPECT_TRUE(MenusEnabled());
}

const HangUpCase kCases[] = {
    {"SendAllHangsUpAtARecord", Window::SendAll, FrameRule{.on = Kind::Plu, .fault = Fault::HangUp},
     "Transmission is incomplete", "Transmission is incomplete - the scale closed the connection"},
    {"SendAllHangsUpAtTheEnq", Window::SendAll, FrameRule{.on = Kind::Enq, .fault = Fault::HangUp},
     "Transmission is incomplete", "Transmission is incomplete - the scale closed the connection"},
    // The ACK that came before the hang-up completes the send.
    {"SendAllAcksTheLastRecordAndHangsUp", Window::SendAll,
     FrameRule{.on = Kind::Plu, .fault = Fault::AnswerAndHangUp}, "Transmission is completed",
     "Transmission is completed"},
    {"ReceiveHangsUpAtTheRequest", Window::Receive, FrameRule{.on = Kind::PluRequest, .fault = Fault::HangUp},
     "Transmission is incomplete.", "Transmission is incomplete. - the scale closed the connection"},
    // The scale's final ACK came before the hang-up: the receive is complete.
    {"ReceiveGetsTheFinalAckAndTheHangUp", Window::Receive,
     FrameRule{.on = Kind::Eot, .fault = Fault::AnswerAndHangUp}, "Transmission is completed. ",
     "Progress : [PLU Data] Receiveing...  [00012]"},
    {"VersionHangsUpAtTheRequest", Window::Version, FrameRule{.on = Kind::VersionRequest, .fault = Fault::HangUp},
     "Transmission is incomplete", "OLD"},
    {"VersionHangsUpAtTheEnq", Window::Version, FrameRule{.on = Kind::Enq, .fault = Fault::HangUp},
     "Transmission is incomplete", "OLD"},
    {"LabelHangsUpAtTheEnq", Window::Label, FrameRule{.on = Kind::Enq, .fault = Fault::HangUp},
     "Transmission fail\r\nTime over", " Transmission start "},
    {"LabelHangsUpAtTheLastBlock", Window::Label,
     FrameRule{.on = Kind::LabelBlock, .nth = 2, .fault = Fault::HangUp}, "Transmission fail\r\nTime over",
     " Transmission start "},
    // The ACK to the last block came before the hang-up: the send is complete.
    {"LabelAcksTheLastBlockAndHangsUp", Window::Label,
     FrameRule{.on = Kind::LabelBlock, .nth = 2, .fault = Fault::AnswerAndHangUp}, "Transmission is completed.",
     "Transmission is completed."},
};

INSTANTIATE_TEST_SUITE_P(Cases, HangUpTest, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(0, 2000)),
                         [](const ::testing::TestParamInfo<std::tuple<HangUpCase, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_ErrorTime" +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
