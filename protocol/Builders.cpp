/*
 * Builds the byte frames the scales take: PLU, speed key, operator, group and store-name records,
 * network requests, and label format files. Each builder runs inside RunBuild, which turns a
 * thrown error into a BuiltFrame with an empty frame and the error. Record builders move the row
 * source to the requested row and format its columns through a data function shared by both
 * framings. SerialFrame or NetworkFrame then wraps the data with its header, length, check
 * characters and end bytes. FrameWriter appends every byte through AddSendByte/AddSendBytes from
 * element 0.
 */
#include "protocol/Builders.h"

#include "core/LabelFormat.h"
#include "protocol/SendBuffer.h"

#include <exception>

namespace {

// Builds one frame through AddSendByte from element 0, as every frame is
// built, so a frame that would pass the link's limit fails the same way.
class FrameWriter {
public:
    // AddSendByte returns the index after the byte it wrote, so next_ is always the count of bytes
    // in the frame.
    void Byte(char c) { next_ = AddSendByte(frame_, next_, static_cast<uint8_t>(c)); }
    void Bytes(const QByteArray& bytes) { next_ = AddSendBytes(frame_, next_, bytes); }
    void Text(const QString& ascii) { Bytes(ascii.toLatin1()); }
    int Count() const { return next_; }
    const QByteArray& Frame() const { return frame_; }
    // The frame is moved out, so the writer is not used after Take.
    QByteArray Take() { return std::move(frame_); }

private:
    QByteArray frame_;
    int next_ = 0;
};

// Serial frame: ESC, command, length (lengthWidth characters), data, sum, CR.
QByteArray SerialFrame(const char* command, const QByteArray& data, int lengthWidth = 3)
{
    FrameWriter w;
    w.Byte(Link::ESC);
    w.Bytes(QByteArray(command, 2));
    w.Bytes(NumberField(data.size(), lengthWidth));
    // The length and check fields cover the data only. With a 3-wide length, the data starts at
    // index 6: ESC at 0, command at 1–2, length at 3–5.
    const int first = w.Count();
    w.Bytes(data);
    w.Text(GetSumCheck(w.Frame(), first, w.Count() - 1));
    w.Byte(Link::CR);
    return w.Take();
}

// Network frame: STX, length, command, data, XOR, ETX, CR.
QByteArray NetworkFrame(const char* command, const QByteArray& data)
{
    FrameWriter w;
    w.Byte(Link::STX);
    w.Bytes(NumberField(data.size(), 3));
    w.Bytes(QByteArray(command, 2));
    const int first = w.Count();
    w.Bytes(data);
    w.Text(GetXorCheck(w.Frame(), first, w.Count() - 1));
    w.Byte(Link::ETX);
    w.Byte(Link::CR);
    return w.Take();
}

// Runs one build: any error becomes the reason of a frame left empty, so no
// partial frame can be sent by mistake.
template <class Build>
BuiltFrame RunBuild(Build&& build)
{
    try {
        // An Unnumbered error with empty text marks a successful build.
        return BuiltFrame{build(), AppError(ErrNo::Unnumbered, QString())};
    } catch (const AppError& err) {
        return BuiltFrame{QByteArray(), err};
    } catch (const std::exception& err) {
        // Any other standard exception becomes an Internal error carrying its message.
        return BuiltFrame{QByteArray(), AppError(ErrNo::Internal, QString::fromLocal8Bit(err.what()))};  // internal error
    }
}

// These bounds are passed to ColumnNumber to limit key, code and PLU numbers to the 16- and 32-bit
// ranges.
constexpr qint64 Int16Min = -32768, Int16Max = 32767;
constexpr qint64 Int32Min = -2147483648LL, Int32Max = 2147483647LL;

// The PLU data shared by both framings (serial layout from its first byte).
QByteArray PluData(RowSource& rows)
{
    static const char* const ingredientColumns[10] = {"cIngre01", "cIngre02", "cIngre03", "cIngre04",
                                                      "cIngre05", "cIngre06", "cIngre07", "cIngre08",
                                                      "cIngre09", "cIngre10"};
    auto isEmpty = [](const std::optional<QString>& t) {
        if (!t)
            return true;
        for (QChar c : *t)
            if (c != QLatin1Char(' '))
                return false;
        return true;
    };
    const std::optional<QString> name1 = rows.Value(QStringLiteral("cItmNam1"));
    const std::optional<QString> name2 = rows.Value(QStringLiteral("cItmNam2"));
    std::optional<QString> ingredients[10];
    // k ends one past the last non-blank ingredient. If only cIngre03 is filled, k is 3 and three
    // 56-character fields are sent, with the two blank ones before it.
    int k = 0;
    for (int n = 0; n < 10; ++n) {
        ingredients[n] = rows.Value(QLatin1String(ingredientColumns[n]));
        if (!isEmpty(ingredients[n]))
            k = n + 1;
    }

    QByteArray data;
    // The reservation covers the largest record: both names and all ten ingredients.
    data.reserve(96 + 56 * 10);
    data += CopiedField(rows.Value(QStringLiteral("cGroupCo")), 2);
    data += CopiedField(rows.Value(QStringLiteral("cPluNumb")), 8, "   ");
    data += CopiedField(rows.Value(QStringLiteral("cUnitPri")), 8, "  ");
    data += CopiedField(rows.Value(QStringLiteral("cItmCode")), 6);
    data += "  0";
    data += CopiedField(rows.Value(QStringLiteral("cShelfDt")), 3);
    data += "  0";
    data += CopiedField(rows.Value(QStringLiteral("cTareWei")), 5);
    data += "00";
    data += TextField(name1, 28);
    // Name 2 is also sent when it is blank but ingredients follow, because the ingredient fields
    // come after it.
    if (k > 0 || !isEmpty(name2))
        data += TextField(name2, 28);
    for (int n = 0; n < k; ++n)
        data += TextField(ingredients[n], 56);
    return data;
}

QByteArray SpeedKeyData(RowSource& rows)
{
    QByteArray data = NumberField(ColumnNumber(rows.Value(QStringLiteral("cPreKeyN")), Int16Min, Int16Max), 2);
    data += NumberField(ColumnNumber(rows.Value(QStringLiteral("cPrePluN")), Int32Min, Int32Max), 6);
    return data;
}

QByteArray OperatorData(RowSource& rows)
{
    QByteArray data = NumberField(ColumnNumber(rows.Value(QStringLiteral("cOperaCo")), Int16Min, Int16Max), 2);
    data += TextField(rows.Value(QStringLiteral("cOperaNa")), 10);
    return data;
}

QByteArray GroupData(RowSource& rows)
{
    QByteArray data = NumberField(ColumnNumber(rows.Value(QStringLiteral("cGroupCo")), Int16Min, Int16Max), 2);
    data += TextField(rows.Value(QStringLiteral("cGroupNa")), 20);
    return data;
}

QByteArray ShopNameData(RowSource& rows)
{
    QByteArray data = TextField(rows.Value(QStringLiteral("cShopNa1")), 56);
    data += TextField(rows.Value(QStringLiteral("cShopNa2")), 56);
    return data;
}

using DataOf = QByteArray (*)(RowSource&);

BuiltFrame SerialRowRecord(RowSource& rows, int index, const char* command, DataOf dataOf)
{
    return RunBuild([&] {
        // The row source is moved before the columns are read, so the frame describes row index
        // and the set is left on that row.
        rows.MoveTo(index);
        return SerialFrame(command, dataOf(rows));
    });
}

BuiltFrame NetworkRowRecord(RowSource& rows, int index, const char* command, DataOf dataOf)
{
    return RunBuild([&] {
        rows.MoveTo(index);
        return NetworkFrame(command, dataOf(rows));
    });
}

AppError TooLarge(LabelLink link)
{
    return AppError(ErrNo::Overflow, LabelFileTooLargeText(link));
}

}  // namespace

BuiltFrame MakePluData(RowSource& records, int index)
{
    return SerialRowRecord(records, index, "00", PluData);
}

BuiltFrame MakePluDataTCP(RowSource& records, int index)
{
    return NetworkRowRecord(records, index, "02", [](RowSource& rows) {
        // The network PLU record is the shared serial data with "00" in front, sent under command
        // "02".
        return QByteArray("00") + PluData(rows);
    });
}

BuiltFrame MakeSpeedKeyData(RowSource& records, int index)
{
    return SerialRowRecord(records, index, "01", SpeedKeyData);
}

BuiltFrame MakeSpeedKeyDataTCP(RowSource& records, int block)
{
    return RunBuild([&] {
        // The start row is checked in 64-bit arithmetic before block * 10 is formed. Block 0
        // covers rows 0–9 and block 1 covers rows 10–19.
        if (static_cast<qint64>(block) * 10 > Int32Max)
            throw AppError(ErrNo::Overflow);
        records.MoveTo(block * 10);
        QByteArray data = NumberField(block, 2);
        for (int k = 0; k < 10; ++k) {
            // Ten MoveNext calls leave the row source on the row after the block.
            data += NumberField(ColumnNumber(records.Value(QStringLiteral("cPrePluN")), Int32Min, Int32Max), 5);
            records.MoveNext();
        }
        return NetworkFrame("05", data);
    });
}

BuiltFrame MakeOperatorData(RowSource& records, int index)
{
    return SerialRowRecord(records, index, "02", OperatorData);
}

BuiltFrame MakeOperatorDataTCP(RowSource& records, int index)
{
    return NetworkRowRecord(records, index, "10", OperatorData);
}

BuiltFrame MakeGroupData(RowSource& records, int index)
{
    return SerialRowRecord(records, index, "04", GroupData);
}

BuiltFrame MakeGroupDataTCP(RowSource& records, int index)
{
    return NetworkRowRecord(records, index, "07", GroupData);
}

BuiltFrame MakeShopNameData(RowSource& records, int index)
{
    return SerialRowRecord(records, index, "06", ShopNameData);
}

BuiltFrame MakeShopNameDataTCP(RowSource& records, int index)
{
    return NetworkRowRecord(records, index, "06", ShopNameData);
}

// Requests.
BuiltFrame MakePluRequestTCP(qint64 fromPlu, qint64 toPlu)
{
    return RunBuild([&] {
        QByteArray data("00");
        data += NumberField(fromPlu, 8);
        data += NumberField(toPlu, 8);
        return NetworkFrame("16", data);
    });
}

BuiltFrame MakeSpeedKeyRequestTCP()
{
    return RunBuild([] { return NetworkFrame("35", QByteArray("       0")); });
}

BuiltFrame MakeVersionRequestTCP()
{
    return RunBuild([] { return NetworkFrame("99", QByteArray("       0")); });
}

// Label format files.
namespace {
int LabelLimit(LabelLink link)
{
    // Any link other than Serial uses the network limit.
    return link == LabelLink::Serial ? MaxSerialLabelBytes : MaxNetworkLabelBytes;
}

}  // namespace

bool LabelFileFits(qint64 fileBytes, LabelLink link)
{
    // A negative size never fits.
    return fileBytes >= 0 && fileBytes <= LabelLimit(link);
}

QString LabelFileTooLargeText(LabelLink link)
{
    return QStringLiteral("The label format file is too large.\r\nThe scale takes a file of at most %1 bytes.")
        .arg(LabelLimit(link));
}

int LabelBlockCount(qint64 fileBytes)
{
    if (fileBytes <= 0)
        return 0;
    // The count is rounded up: 1400 bytes gives 1 block and 2801 bytes gives 3.
    return static_cast<int>((fileBytes + LabelBlockSize - 1) / LabelBlockSize);
}

BuiltFrame MakeLabelData(const QByteArray& fileBytes)
{
    return RunBuild([&] {
        if (!LabelFileFits(fileBytes.size(), LabelLink::Serial))
            throw TooLarge(LabelLink::Serial);
        // The serial record carries the whole file in one frame with a 4-wide length field.
        return SerialFrame("07", fileBytes, 4);
    });
}

BuiltFrame MakeLabelDataTCP(const QByteArray& fileBytes, int totalBlocks, int block)
{
    return RunBuild([&] {
        const int n = fileBytes.size();
        if (!LabelFileFits(n, LabelLink::Network))
            throw TooLarge(LabelLink::Network);
        if (block < 1)
            throw AppError(ErrNo::SubscriptOutOfRange);
        // Block 1 starts at byte 0 and block 2 at byte 1400.
        const int first = (block - 1) * LabelBlockSize;  // 0-based
        // Any block at or past totalBlocks is treated as the last one and takes the rest of the
        // file. For a 3000-byte file in 3 blocks, block 3 starts at 2800 and is 200 bytes long.
        const bool last = block >= totalBlocks;
        const int length = last ? n - first : LabelBlockSize;
        // For a 1000-byte file sent as 2 blocks, block 1 asks for 1400 bytes and fails here.
        if (length <= 0 || first + length > n)
            throw AppError(ErrNo::InputPastEnd);

        FrameWriter w;
        w.Byte(Link::STX);
        w.Text(QStringLiteral("  015"));
        // Each of these fields is one character, the last decimal digit of the number, so block 12
        // gives "2".
        w.Text(QString::number(totalBlocks).right(1));
        w.Text(QString::number(block).right(1));
        // A full block writes its fixed length; only the last block writes its own length in four
        // characters.
        w.Bytes(last ? NumberField(length, 4) : QByteArray("1400"));
        const int dataStart = w.Count();
        w.Bytes(fileBytes.mid(first, length));
        // The XOR covers only this block's slice of the file.
        w.Text(GetXorCheck(w.Frame(), dataStart, w.Count() - 1));
        w.Byte(Link::ETX);
        w.Byte(Link::CR);
        return w.Take();
    });
}
