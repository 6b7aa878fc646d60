// The link of the single-scale network windows against a simulated scale: a
// record that cannot be built ends the conversation, and its error box
// comes once the conversation is over, never inside one of its steps; the
// link holds the main window's commands while it runs.
#include "NetworkTestSupport.h"

#include "core/AppError.h"
#include "network/ScaleLink.h"
#include "protocol/Builders.h"

#include <functional>
#include <optional>

using simscale::From;

namespace {

class ScaleLinkTest : public NetworkWindowTest {};

// A label file sent in two streamed blocks, each built by build(k).
conversation::RecordKind TwoLabelBlocks(std::function<conversation::BuiltRecord(int)> build)
{
    conversation::RecordKind blocks;
    blocks.count = 2;
    blocks.streamed = true;
    blocks.build = std::move(build);
    return blocks;
}

// The label window's blocks, the second of which cannot be built (its file
// went missing): the first block and the EOT reach the scale, then the box
// shows, before the window hears the ending.
TEST_F(ScaleLinkTest, ARecordThatCannotBeBuiltShowsItsBoxOnceAfterTheEot)
{
    NetScale& s = AddScale("  1");
    const QByteArray file = MilkFormat(2000);
    int builds = 0;
    const conversation::RecordKind blocks = TwoLabelBlocks([&](int k) -> conversation::BuiltRecord {
        ++builds;
        if (k == 0)
            return MakeLabelDataTCP(file, 2, 1);
        return BuiltFrame{QByteArray(), AppError(ErrNo::FileNotFound, "LABEL.FMT")};
    });
    ScaleLink link(conversation::NetworkWindowLink());
    std::optional<conversation::Output> ended;
    int boxesAtTheEnding = -1;
    link.onEvent = [&](const conversation::Output& event) {
        if (event.type != conversation::Output::Type::Ended)
            return;
        ended = event;
        boxesAtTheEnding = MessageCount();
    };
    QString problem;
    ASSERT_TRUE(link.Start(s.ip, QString::number(s.tcp->port()), {blocks}, problem)) << problem.toStdString();
    ASSERT_TRUE(WaitUntil([&] { return ended.has_value(); }));

    EXPECT_EQ(ended->ending, conversation::Ending::Failed);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(boxesAtTheEnding, 1);
    EXPECT_EQ(LastMessage(), "<Error>\r\nLABEL.FMT\r\nNumber : 53");
    ASSERT_TRUE(WaitUntil([&] { return s.sim->bytesFrom(From::Program).endsWith(kEot); }));
    EXPECT_EQ(s.sim->bytesFrom(From::Program), kEnq + MakeLabelDataTCP(file, 2, 1).frame + kEot);
    EXPECT_EQ(MessageCount(), 1);
}

// The link holds the commands from its start; they are back by the time
// its ending is heard, and at once when it is stopped.
TEST_F(ScaleLinkTest, HoldsTheCommandsWhileItRunsAndGivesThemBackAtItsEnding)
{
    NetScale& s = AddScale("  1");
    const QByteArray file = MilkFormat(2000);
    const conversation::RecordKind blocks =
        TwoLabelBlocks([&](int k) -> conversation::BuiltRecord { return MakeLabelDataTCP(file, 2, k + 1); });
    ScaleLink link(conversation::NetworkWindowLink());
    std::optional<bool> backWhenHeard;
    link.onEvent = [&](const conversation::Output& event) {
        if (event.type == conversation::Output::Type::Ended)
            backWhenHeard = MenusEnabled();
    };
    const QString port = QString::number(s.tcp->port());
    QString problem;
    ASSERT_TRUE(link.Start(s.ip, port, {blocks}, problem)) << problem.toStdString();
    EXPECT_TRUE(MenusDisabled());
    ASSERT_TRUE(WaitUntil([&] { return backWhenHeard.has_value(); }));
    EXPECT_TRUE(*backWhenHeard);

    ASSERT_TRUE(link.Start(s.ip, port, {blocks}, problem)) << problem.toStdString();
    EXPECT_TRUE(MenusDisabled());
    link.Stop();
    EXPECT_TRUE(MenusEnabled());
}

} // namespace
