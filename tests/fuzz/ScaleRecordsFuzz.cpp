// What a scale sends on the serial line for a receive and a version check,
// read the way those windows read it: the conversation's serial frame reader
// takes the frame, the receive window's record check judges it for each kind
// it asks for, a PLU record that passes goes through the reading of the item
// up to its ItemMaster values (the database step itself is left out), and a
// version record "99" through the reading of its text. Whatever the bytes:
// - a whole frame ends at its CR, inside the bytes;
// - a record that passes the check holds every fixed field its kind reads,
//   so reading a PLU record never fails.
// The frame reader alone is the serial_frames target; the network replies
// are the network_replies target.
#include "core/AppError.h"
#include "protocol/LinkBytes.h"
#include "protocol/ReceivedRecords.h"
#include "protocol/RecordConversation.h"
#include "serial/ReceiveAllWindow.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

using conversation::FrameRead;

namespace {

constexpr int kItemMasterColumns = 25;
// The receive window's kind of the PLU records (its first).
constexpr int kPluKind = 0;

void ReadPluRecord(const QByteArray& record)
{
    ReceivedPlu plu;
    bool read = true;
    try {
        plu = ParseSerialPluRecord(record);
    } catch (const AppError&) {
        read = false;
    }
    Check(read);
    Check(ReceivedItemValues(plu, QStringLiteral("  0")).size() == kItemMasterColumns);
}

void ReadVersionRecord(const QByteArray& record)
{
    try {
        BytesToText(record, 6, 25);
    } catch (const AppError&) {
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
    const FrameRead read = conversation::ReadSerialFrame(bytes);
    if (read.state != FrameRead::State::Whole)
        return 0;
    Check(read.end >= 0 && read.end < bytes.size() && bytes.at(read.end) == '\r');
    const QByteArray record = bytes.left(read.end + 1);
    for (int kind = 0; kind < ReceiveAllWindow::kKinds; ++kind) {
        if (ReceiveAllWindow::CheckRecord(record, 0, read.end, kind) && kind == kPluKind)
            ReadPluRecord(record);
    }
    if (CheckSerialRecord(record, read.end, '9', '9'))
        ReadVersionRecord(record);
    return 0;
}
