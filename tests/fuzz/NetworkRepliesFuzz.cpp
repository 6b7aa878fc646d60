// What a networked scale answers, fed the way the network windows read
// their receive buffer: every ETX may end the frame that starts at byte 0,
// and no frame may grow past where its length field puts its ETX.
// The PLU reply "16" goes through the frame check and the reading of the
// item up to its ItemMaster values (the database step itself is left out);
// the version reply "99" through its frame check and the version text.
#include "core/AppError.h"
#include "core/ByteText.h"
#include "network/NetworkWindow.h"
#include "protocol/ReceivedRecords.h"
#include "protocol/SendBuffer.h"
#include "protocol/LinkBytes.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kItemMasterColumns = 25;

// Each ETX found must lie in the range asked for and be an ETX.
int NextEtx(const QByteArray& bytes, int from, int to)
{
    const int e = FindEtx(bytes, from, to);
    if (e >= 0 && (e < from || e > to || e >= bytes.size() || bytes.at(e) != Link::ETX))
        std::abort();
    return e;
}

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
    if (ReceivedItemValues(plu, QStringLiteral("01")).size() != kItemMasterColumns)
        std::abort();
    return true;
}

// The receive-all window: the first frame with an item to store is answered;
// a frame without one may not have grown past its length field's ETX.
void PluReplies(const QByteArray& bytes)
{
    for (int e = NextEtx(bytes, 0, int(bytes.size()) - 1); e >= 0; e = NextEtx(bytes, e + 1, int(bytes.size()) - 1))
        if (CheckPluFrame(bytes, 0, e) && ReadPluReply(bytes.left(e + 1)))
            return;
    const int etx = NetworkEtxIndex(bytes, 11);
    if (PluFrameOverrun(bytes) != (etx >= 0 && bytes.size() > etx + 1) || etx > 999 + 10)
        std::abort();
}

// Every conversation step: the line ends at the head are dropped, and what
// is left starts with something else.
void LineEnds(const QByteArray& bytes)
{
    const int n = LeadingLineEnds(bytes);
    if (n < 0 || n > bytes.size() || (n < bytes.size() && (bytes.at(n) == Link::CR || bytes.at(n) == Link::LF)))
        std::abort();
}

// The version window: a frame starts with STX and ends at an ETX with at
// least one byte behind it; the version is read from the whole buffer.
void VersionReplies(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.at(0) != Link::STX)
        return;
    for (int e = NextEtx(bytes, 0, int(bytes.size()) - 2); e >= 0; e = NextEtx(bytes, e + 1, int(bytes.size()) - 2)) {
        if (!CheckVersionFrame(bytes, 0, e))
            continue;
        try {
            BytesToText(bytes, 6, 25);
            return;
        } catch (const AppError&) {
        }
    }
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
    LineEnds(bytes);
    PluReplies(bytes);
    VersionReplies(bytes);
    return 0;
}
