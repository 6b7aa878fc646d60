#include "protocol/Builders.h"

#include "core/LabelFormat.h"
#include "core/Settings.h"
#include "protocol/SendBuffer.h"

#include <QFile>
#include <cmath>
#include <exception>

namespace {

AppError g_lastError(0, QString());

// Appends to SendBuffer from element 0 through AddSendByte, as every frame
// is built.
class FrameWriter {
public:
    void Byte(char c) { next_ = AddSendByte(next_, static_cast<uint8_t>(c)); }
    void Bytes(const QByteArray& bytes) { next_ = AddSendBytes(next_, bytes); }
    void Text(const QString& ascii) { Bytes(ascii.toLatin1()); }
    int16_t Count() const { return next_; }

private:
    int16_t next_ = 0;
};

// Serial frame: ESC, command, length (lengthWidth characters), data, sum, CR.
int16_t WriteSerialFrame(const char* command, const QByteArray& data, int lengthWidth = 3)
{
    FrameWriter w;
    w.Byte(Link::ESC);
    w.Bytes(QByteArray(command, 2));
    w.Bytes(NumberField(data.size(), lengthWidth));
    const int first = w.Count();
    w.Bytes(data);
    w.Text(GetSumCheck(SendBuffer, first, w.Count() - 1));
    w.Byte(Link::CR);
    return w.Count();
}

// Network frame: STX, length, command, data, XOR, ETX, CR.
int16_t WriteNetworkFrame(const char* command, const QByteArray& data)
{
    FrameWriter w;
    w.Byte(Link::STX);
    w.Bytes(NumberField(data.size(), 3));
    w.Bytes(QByteArray(command, 2));
    const int first = w.Count();
    w.Bytes(data);
    w.Text(GetXorCheck(SendBuffer, first, w.Count() - 1));
    w.Byte(Link::ETX);
    w.Byte(Link::CR);
    return w.Count();
}

// A whole row position from the callers' double-precision index.
int RowIndex(double index)
{
    const double rounded = std::nearbyint(index);
    if (!std::isfinite(rounded) || rounded < -2147483648.0 || rounded > 2147483647.0)
        throw AppError(ErrNo::Overflow);
    return static_cast<int>(rounded);
}

void Fail(const AppError& err)
{
    SendBuffer.clear();  // no partial frame is ever left to send
    g_lastError = err;
}

// Runs one build: on any error the result is 0 and SendBuffer is empty.
template <class Build>
int16_t RunBuild(Build&& build)
{
    try {
        const int16_t count = build();
        g_lastError = AppError(ErrNo::Unnumbered, QString());
        return count;
    } catch (const AppError& err) {
        Fail(err);
    } catch (const std::exception& err) {
        Fail(AppError(ErrNo::Internal, QString::fromLocal8Bit(err.what())));  // internal error
    }
    return 0;
}

// A network build that keeps the scale's DataCreate flag: "1" after a
// complete record, "0" after a failure. Only the outcome is written, and
// only when it differs from the stored value: a settings write syncs the
// file (milliseconds), and the "0" a build would write first can be seen by
// no one, since a build runs to its end without yielding.
template <class Build>
int16_t RunFlaggedBuild(int scaleNo, Build&& build)
{
    const int16_t count = RunBuild(std::forward<Build>(build));
    const QString key = DataCreateKey(scaleNo);
    const QString flag = count > 0 ? QStringLiteral("1") : QStringLiteral("0");
    try {
        if (GetSetting(QStringLiteral("Settings"), key) != flag)
            SaveSetting(QStringLiteral("Settings"), key, flag);
    } catch (const AppError& err) {
        if (count > 0)
            g_lastError = err;  // the record is complete; the flag could not be kept
    } catch (const std::exception& err) {
        if (count > 0)
            g_lastError = AppError(ErrNo::Internal, QString::fromLocal8Bit(err.what()));
    }
    return count;
}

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
    int k = 0;
    for (int n = 0; n < 10; ++n) {
        ingredients[n] = rows.Value(QLatin1String(ingredientColumns[n]));
        if (!isEmpty(ingredients[n]))
            k = n + 1;
    }

    QByteArray data;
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

int16_t SerialRowRecord(RowSource& rows, double index, const char* command, DataOf dataOf)
{
    return RunBuild([&] {
        rows.MoveTo(RowIndex(index));
        return WriteSerialFrame(command, dataOf(rows));
    });
}

int16_t NetworkRowRecord(RowSource& rows, int scaleNo, double index, const char* command, DataOf dataOf)
{
    return RunFlaggedBuild(scaleNo, [&] {
        rows.MoveTo(RowIndex(index));
        return WriteNetworkFrame(command, dataOf(rows));
    });
}

AppError TooLarge(LabelLink link)
{
    return AppError(ErrNo::Overflow, LabelFileTooLargeText(link));
}

// LabelFmtLength bytes of the file at path.
QByteArray ReadLabelFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(ErrNo::FileNotFound);
    if (LabelFmtLength < 0 || LabelFmtLength > 32767)
        throw AppError(ErrNo::Overflow);
    QByteArray bytes = file.read(LabelFmtLength);
    if (bytes.size() < LabelFmtLength)
        throw AppError(ErrNo::InputPastEnd);
    return bytes;
}

}  // namespace

const AppError& LastBuildError()
{
    return g_lastError;
}

QString DataCreateKey(int scaleNo)
{
    const QString digits = QString::number(std::abs(scaleNo)).rightJustified(3, QLatin1Char('0'));
    return QStringLiteral("DataCreate") + (scaleNo < 0 ? QStringLiteral("-") : QString()) + digits;
}

int16_t MakePluData(RowSource& records, double index)
{
    return SerialRowRecord(records, index, "00", PluData);
}

int16_t MakePluDataTCP(RowSource& records, int16_t scaleNo, double index)
{
    return NetworkRowRecord(records, scaleNo, index, "02", [](RowSource& rows) {
        return QByteArray("00") + PluData(rows);
    });
}

int16_t MakeSpeedKeyData(RowSource& records, double index)
{
    return SerialRowRecord(records, index, "01", SpeedKeyData);
}

int16_t MakeSpeedKeyDataTCP(RowSource& records, double block)
{
    return RunBuild([&] {
        const int b = RowIndex(block);
        if (static_cast<qint64>(b) * 10 > Int32Max)
            throw AppError(ErrNo::Overflow);
        records.MoveTo(b * 10);
        QByteArray data = NumberField(b, 2);
        for (int k = 0; k < 10; ++k) {
            data += NumberField(ColumnNumber(records.Value(QStringLiteral("cPrePluN")), Int32Min, Int32Max), 5);
            records.MoveNext();
        }
        return WriteNetworkFrame("05", data);
    });
}

int16_t MakeOperatorData(RowSource& records, double index)
{
    return SerialRowRecord(records, index, "02", OperatorData);
}

int16_t MakeOperatorDataTCP(RowSource& records, int16_t scaleNo, double index)
{
    return NetworkRowRecord(records, scaleNo, index, "10", OperatorData);
}

int16_t MakeGroupData(RowSource& records, double index)
{
    return SerialRowRecord(records, index, "04", GroupData);
}

int16_t MakeGroupDataTCP(RowSource& records, int16_t scaleNo, double index)
{
    return NetworkRowRecord(records, scaleNo, index, "07", GroupData);
}

int16_t MakeShopNameData(RowSource& records, double index)
{
    return SerialRowRecord(records, index, "06", ShopNameData);
}

int16_t MakeShopNameDataTCP(RowSource& records, int16_t scaleNo, double index)
{
    return NetworkRowRecord(records, scaleNo, index, "06", ShopNameData);
}

// Requests.
int16_t MakePluRequestTCP(double fromPlu, double toPlu)
{
    return RunBuild([&] {
        auto whole = [](double v) {
            const double r = std::nearbyint(v);
            if (!std::isfinite(r) || std::fabs(r) > 9.0e18)
                throw AppError(ErrNo::Overflow);
            return static_cast<qint64>(r);
        };
        QByteArray data("00");
        data += NumberField(whole(fromPlu), 8);
        data += NumberField(whole(toPlu), 8);
        return WriteNetworkFrame("16", data);
    });
}

int16_t MakeSpeedKeyRequestTCP()
{
    return RunBuild([] { return WriteNetworkFrame("35", QByteArray("       0")); });
}

int16_t MakeVersionRequestTCP()
{
    return RunBuild([] { return WriteNetworkFrame("99", QByteArray("       0")); });
}

// Label format files.
namespace {
int LabelLimit(LabelLink link)
{
    return link == LabelLink::Serial ? MaxSerialLabelBytes : MaxNetworkLabelBytes;
}

// The label file's bytes, or nothing when it cannot be read (LastBuildError
// says why).
std::optional<QByteArray> ReadLabelFileOf(const QString& path)
{
    QByteArray bytes;
    const int16_t read = RunBuild([&] {
        bytes = ReadLabelFile(path);
        return int16_t(1);
    });
    if (!read)
        return std::nullopt;
    return bytes;
}
}  // namespace

bool LabelFileFits(qint64 fileBytes, LabelLink link)
{
    return fileBytes >= 0 && fileBytes <= LabelLimit(link);
}

QString LabelFileTooLargeText(LabelLink link)
{
    return QStringLiteral("The label format file is too large.\r\nThe scale takes a file of at most %1 bytes.")
        .arg(LabelLimit(link));
}

int16_t LabelBlockCount(qint64 fileBytes)
{
    if (fileBytes <= 0)
        return 0;
    return static_cast<int16_t>((fileBytes + LabelBlockSize - 1) / LabelBlockSize);
}

int16_t MakeLabelData(const QByteArray& fileBytes)
{
    return RunBuild([&] {
        if (!LabelFileFits(fileBytes.size(), LabelLink::Serial))
            throw TooLarge(LabelLink::Serial);
        return WriteSerialFrame("07", fileBytes, 4);
    });
}

int16_t MakeLabelDataTCP(const QByteArray& fileBytes, int16_t totalBlocks, int16_t block)
{
    return RunBuild([&] {
        const int n = fileBytes.size();
        if (!LabelFileFits(n, LabelLink::Network))
            throw TooLarge(LabelLink::Network);
        if (block < 1)
            throw AppError(ErrNo::SubscriptOutOfRange);
        const int first = (block - 1) * LabelBlockSize;  // 0-based
        const bool last = block >= totalBlocks;
        const int length = last ? n - first : LabelBlockSize;
        if (length <= 0 || first + length > n)
            throw AppError(ErrNo::InputPastEnd);

        FrameWriter w;
        w.Byte(Link::STX);
        w.Text(QStringLiteral("  015"));
        w.Text(QString::number(totalBlocks).right(1));
        w.Text(QString::number(block).right(1));
        w.Bytes(last ? NumberField(length, 4) : QByteArray("1400"));
        const int dataStart = w.Count();
        w.Bytes(fileBytes.mid(first, length));
        w.Text(GetXorCheck(SendBuffer, dataStart, w.Count() - 1));
        w.Byte(Link::ETX);
        w.Byte(Link::CR);
        return w.Count();
    });
}

int16_t MakeLabelData(const QString& path)
{
    const std::optional<QByteArray> bytes = ReadLabelFileOf(path);
    return bytes ? MakeLabelData(*bytes) : 0;
}

int16_t MakeLabelDataTCP(const QString& path, int16_t totalBlocks, int16_t block)
{
    const std::optional<QByteArray> bytes = ReadLabelFileOf(path);
    return bytes ? MakeLabelDataTCP(*bytes, totalBlocks, block) : 0;
}
