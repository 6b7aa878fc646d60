#pragma once
// The record and request builders of the scale link. Each fills SendBuffer
// with one complete frame (serial: ESC, command, length, data, sum, CR;
// network: STX, length, command, data, XOR, ETX, CR) and returns its byte
// count. A build that fails returns 0, leaves SendBuffer EMPTY and keeps the
// reason in LastBuildError(): builders never show a box, so a caller inside
// an I/O event ends its conversation and reports the error itself.
//
// Rows come through a RowSource (RecordsetRows over the caller's record set,
// or MapRows); index 0 is the set's first row and the set is left on the row
// that was sent. The network builders that take scaleNo keep the settings
// flag "DataCreate" + scale number (section "Settings"): "1" once a record
// is complete, "0" after a failed build (written only when it changes).
#include "core/AppError.h"
#include "core/LabelFormat.h"
#include "protocol/RowSource.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class Recordset;

// Why the last build returned 0 (number 0 after a successful build).
const AppError& LastBuildError();

// "DataCreate" followed by the scale number in at least three digits.
QString DataCreateKey(int scaleNo);

// PLU item (ItemMaster): serial "00", 77..665 bytes; network "02", 81..669.
int16_t MakePluData(RowSource& records, double index);
int16_t MakePluDataTCP(RowSource& records, int16_t scaleNo, double index);
// Speed key (SpeedKey01..10): serial "01", 17 bytes.
int16_t MakeSpeedKeyData(RowSource& records, double index);
// Ten keys from row block * 10 on (SpeedKey of a key database): network "05",
// 63 bytes; leaves the set on the row after the block. Keeps no flag.
int16_t MakeSpeedKeyDataTCP(RowSource& records, double block);
// Operator (OperatorName): serial "02", 21 bytes; network "10", 23 bytes.
int16_t MakeOperatorData(RowSource& records, double index);
int16_t MakeOperatorDataTCP(RowSource& records, int16_t scaleNo, double index);
// Group (GroupName): serial "04", 31 bytes; network "07", 33 bytes.
int16_t MakeGroupData(RowSource& records, double index);
int16_t MakeGroupDataTCP(RowSource& records, int16_t scaleNo, double index);
// Store name lines 1 and 2 (ShopName): serial "06", 121; network "06", 123.
int16_t MakeShopNameData(RowSource& records, double index);
int16_t MakeShopNameDataTCP(RowSource& records, int16_t scaleNo, double index);

// The same builders over a core record set (moved as the callers expect).
int16_t MakePluData(Recordset& records, double index);
int16_t MakePluDataTCP(Recordset& records, int16_t scaleNo, double index);
int16_t MakeSpeedKeyData(Recordset& records, double index);
int16_t MakeSpeedKeyDataTCP(Recordset& records, double block);
int16_t MakeOperatorData(Recordset& records, double index);
int16_t MakeOperatorDataTCP(Recordset& records, int16_t scaleNo, double index);
int16_t MakeGroupData(Recordset& records, double index);
int16_t MakeGroupDataTCP(Recordset& records, int16_t scaleNo, double index);
int16_t MakeShopNameData(Recordset& records, double index);
int16_t MakeShopNameDataTCP(Recordset& records, int16_t scaleNo, double index);

// Network requests: PLU range "16" (29 bytes), speed keys "35" and version
// "99" (19 bytes each).
int16_t MakePluRequestTCP(double fromPlu, double toPlu);
int16_t MakeSpeedKeyRequestTCP();
int16_t MakeVersionRequestTCP();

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
int16_t LabelBlockCount(qint64 fileBytes);

// From the file's bytes (read once by the window when the file is chosen).
int16_t MakeLabelData(const QByteArray& fileBytes);
int16_t MakeLabelDataTCP(const QByteArray& fileBytes, int16_t totalBlocks, int16_t block);
// From the file at path: labelFmtLength bytes of it (the reader must have
// read the same file), as the label windows of the original design call them.
int16_t MakeLabelData(const QString& path);
int16_t MakeLabelDataTCP(const QString& path, int16_t totalBlocks, int16_t block);
