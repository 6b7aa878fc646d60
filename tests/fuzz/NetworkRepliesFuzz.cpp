// What a networked scale answers, read with the readers the conversations
// run: the PLU reply "16" of the item receive, the version reply "99" and
// the speed key block "35". For each reader, whatever the bytes:
// - a whole frame is STX to the ETX its length field places (the bytes it
//   keeps behind that ETX in), and the reader never waits for a frame past
//   the longest one there is;
// - one verdict for a frame however its bytes are split: the first piece
//   of the bytes on which the reader is no longer pending gets the verdict
//   (and the end) the bytes get whole;
// - a PLU reply taken whole goes through the reading of the item up to its
//   ItemMaster values (the database step itself is left out), a version
//   reply through the reading of its text.
#include "core/AppError.h"
#include "core/ByteText.h"
#include "protocol/LinkBytes.h"
#include "protocol/NetworkReplyReaders.h"
#include "protocol/ReceivedRecords.h"
#include "protocol/RecordConversation.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using conversation::FrameRead;
using conversation::FrameReader;

namespace {

constexpr int kItemMasterColumns = 25;
constexpr char kStx = 0x02, kEtx = 0x03;

struct Reader {
    FrameReader read;
    int bytesAfterEtx;
    // The longest the reader may wait for: the largest length field's ETX
    // and the bytes behind it.
    int longest;
};

// The reading half of storing a PLU reply: true when the frame holds an
// item that would be stored.
bool ReadPluReply(const QByteArray& frame)
{
    ReceivedPlu plu;
    try {
        plu = ParsePluReplyRecord(frame);
    } catch (const AppError&) {
        return false;
    }
    const long n = ValOf(plu.pluNumber);
    if (n < 1 || n > 99999)
        return false;
    Check(ReceivedItemValues(plu, QStringLiteral("01")).size() == kItemMasterColumns);
    return true;
}

void ReadVersion(const QByteArray& frame)
{
    try {
        BytesToText(frame, 6, 25);
    } catch (const AppError&) {
    }
}

// The verdict on the bytes whole, its promises, and the same verdict on the
// first piece of them that is not pending.
FrameRead Judge(const Reader& reader, const QByteArray& bytes)
{
    const FrameRead whole = reader.read(bytes);
    switch (whole.state) {
    case FrameRead::State::Whole:
        Check(whole.end >= 0 && whole.end + reader.bytesAfterEtx < bytes.size());
        Check(bytes.at(0) == kStx && bytes.at(whole.end) == kEtx);
        break;
    case FrameRead::State::Pending: Check(bytes.size() <= reader.longest); break;
    case FrameRead::State::Refused: break;
    }
    // Past the longest frame every piece has its verdict.
    const int cuts = int(std::min<qsizetype>(bytes.size(), reader.longest + 1));
    for (int cut = 1; cut <= cuts; ++cut) {
        const FrameRead piece = reader.read(bytes.left(cut));
        if (piece.state == FrameRead::State::Pending)
            continue;
        Check(piece.state == whole.state);
        Check(piece.end == whole.end);
        break;
    }
    return whole;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Every conversation step drops the line ends at the head first, and
    // what is left starts with something else.
    const int n = LeadingLineEnds(bytes);
    Check(n >= 0 && n <= bytes.size());
    Check(n == bytes.size() || (bytes.at(n) != '\r' && bytes.at(n) != '\n'));

    static const Reader plu{PluReplyReader(), 0, 999 + 10};
    static const Reader version{VersionReplyReader(), 1, 999 + 9 + 1};
    static const Reader keys{conversation::ReadSpeedKeyBlock, 0, 999 + 10};

    const FrameRead reply = Judge(plu, bytes);
    if (reply.state == FrameRead::State::Whole)
        ReadPluReply(bytes.left(reply.end + 1));
    const FrameRead versionReply = Judge(version, bytes);
    if (versionReply.state == FrameRead::State::Whole)
        ReadVersion(bytes.left(versionReply.end + 1));
    Judge(keys, bytes);
    return 0;
}
