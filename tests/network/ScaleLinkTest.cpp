// The link of the single-scale network windows against a simulated scale: a
// record that cannot be built ends the conversation, and its error box
// comes once the conversation is over, never inside one of its steps.
#include "NetworkTestSupport.h"

#include "core/AppError.h"
#include "network/ScaleLink.h"
#include "protocol/Builders.h"

#include <optional>

using simscale::From;

namespace {

class ScaleLinkTest : public NetworkWindowTest {};

// The label window's blocks, the second of which cannot be built (its file
// went missing): the first block and the EOT reach the scale, then the box
// shows, before the window hears the ending.
TEST_F(ScaleLinkTest, ARecordThatCannotBeBuiltShowsItsBoxOnceAfterTheEot)
{
    NetScale& s = AddScale("  1");
    const QByteArray file = MilkFormat(2000);
    conversation::RecordKind blocks;
    blocks.count = 2;
    blocks.streamed = true;
    int builds = 0;
    blocks.build = [&](int k) -> conversation::BuiltRecord {
        ++builds;
        if (k == 0)
            return MakeLabelDataTCP(file, 2, 1);
        return BuiltFrame{QByteArray(), AppError(ErrNo::FileNotFound, "LABEL.FMT")};
    };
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

} // namespace
