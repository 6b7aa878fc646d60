#pragma once
// The record and request builders of the scale link. Each returns one
// complete frame (serial: ESC, command, length, data, sum, CR; network: STX,
// length, command, data, XOR, ETX, CR), or no frame and the reason: builders
// never show a box, so a caller inside an I/O event ends its conversation
// and reports the error itself.
//
// Rows come through a RowSource (RecordsetRows over the caller's record set,
// or MapRows); index 0 is the set's first row and the set is left on the row
// that was sent.
#include "core/AppError.h"
#include "core/LabelFormat.h"
#include "protocol/RowSource.h"

#include <QByteArray>
#include <QString>

// What one build gives: the whole frame, or an empty frame and why.
struct BuiltFrame {
    QByteArray frame;
    AppError error{0, QString()};  // number 0 when the frame is built

    explicit operator bool() const { return !frame.isEmpty(); }
};

// PLU item (ItemMaster): serial "00", 77..665 bytes; network "02", 81..669.
BuiltFrame MakePluData(RowSource& records, int index);
BuiltFrame MakePluDataTCP(RowSource& records, int index);
// Speed key (SpeedKey01..10): serial "01", 17 bytes.
BuiltFrame MakeSpeedKeyData(RowSource& records, int index);
// Ten keys from row block * 10 on (SpeedKey of a key database): network "05",
// 63 bytes; leaves the set on the row after the block.
BuiltFrame MakeSpeedKeyDataTCP(RowSource& records, int block);
// Operator (OperatorName): serial "02", 21 bytes; network "10", 23 bytes.
BuiltFrame MakeOperatorData(RowSource& records, int index);
BuiltFrame MakeOperatorDataTCP(RowSource& records, int index);
// Group (GroupName): serial "04", 31 bytes; network "07", 33 bytes.
BuiltFrame MakeGroupData(RowSource& records, int index);
BuiltFrame MakeGroupDataTCP(RowSource& records, int index);
// Store name lines 1 and 2 (ShopName): serial "06", 121; network "06", 123.
BuiltFrame MakeShopNameData(RowSource& records, int index);
BuiltFrame MakeShopNameDataTCP(RowSource& records, int index);

// Network requests: PLU range "16" (29 bytes), speed keys "35" and version
// "99" (19 bytes each).
BuiltFrame MakePluRequestTCP(qint64 fromPlu, qint64 toPlu);
BuiltFrame MakeSpeedKeyRequestTCP();
BuiltFrame MakeVersionRequestTCP();

// Label format files. The serial record "07" carries the whole file; the
// network blocks "15" carry LabelBlockSize bytes each (blocks 1..total).
constexpr int LabelBlockSize = 1400;
constexpr int MaxSerialLabelBytes = kLabelFmtSerialMaxBytes;    // 9999: a 4-digit length field
constexpr int MaxNetworkLabelBytes = kLabelFmtNetworkMaxBytes;  // 32766: 24 blocks, 16-bit positions
enum class LabelLink { Serial, Network };
// True when a file of this many bytes can be sent on the link; the label
// windows refuse a larger file when it is chosen (see also
// LabelFmtSizeMessage of the reader).
bool LabelFileFits(qint64 fileBytes, LabelLink link);
// The message shown for a file that does not fit.
QString LabelFileTooLargeText(LabelLink link);
// Number of network blocks for a file of this many bytes (rounded up).
int LabelBlockCount(qint64 fileBytes);

// From the file's bytes (read once by the window when the file is chosen).
BuiltFrame MakeLabelData(const QByteArray& fileBytes);
BuiltFrame MakeLabelDataTCP(const QByteArray& fileBytes, int totalBlocks, int block);
