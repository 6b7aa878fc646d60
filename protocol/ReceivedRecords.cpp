#include "protocol/ReceivedRecords.h"

#include "core/AppError.h"
#include "core/ByteText.h"
#include "protocol/SendBuffer.h"
#include "protocol/LinkBytes.h"

int FieldNumber(const QByteArray& bytes, int start, int count)
{
    int i = start;
    const int end = std::min<int>(start + count, bytes.size());
    while (i < end && bytes[i] == ' ')
        ++i;
    int value = 0;
    while (i < end && bytes[i] >= '0' && bytes[i] <= '9') {
        value = value * 10 + (bytes[i] - '0');
        ++i;
    }
    return value;
}

int LeadingLineEnds(const QByteArray& bytes)
{
    int n = 0;
    while (n < bytes.size() && (bytes[n] == Link::CR || bytes[n] == Link::LF))
        ++n;
    return n;
}

int NetworkEtxIndex(const QByteArray& bytes, int overhead)
{
    if (bytes.size() < 4)
        return -1;
    return FieldNumber(bytes, 1, 3) + overhead - 1;
}

bool CheckSerialRecord(const QByteArray& bytes, int crIndex, char c1, char c2)
{
    if (crIndex < 8 || crIndex >= bytes.size())
        return false;
    if (bytes[0] != Link::ESC || bytes[1] != c1 || bytes[2] != c2)
        return false;
    if (FieldNumber(bytes, 3, 3) != crIndex - 8)
        return false;
    return FieldNumber(bytes, crIndex - 2, 2) == GetSumCheck(bytes, 6, crIndex - 3).trimmed().toInt();
}

namespace {

// Frame offsets of the number and code fields. The serial upload record
// keeps the download layout (group, PLU, price from offset 6); the network
// reply has two bytes first, then PLU, price and the group behind them. The
// PLU number is the last 5 bytes of its 8, the price the last 6 of its 8.
struct NumberOffsets {
    int group, plu, price, itemCode, shelfLife, tare;
};
constexpr NumberOffsets SerialUpload{6, 11, 18, 24, 33, 39};
constexpr NumberOffsets NetworkReply{24, 11, 18, 26, 35, 41};

void ReadNumberFields(const QByteArray& bytes, const NumberOffsets& at, ReceivedPlu& plu)
{
    plu.pluNumber = BytesToString(bytes, at.plu, 5);
    plu.unitPrice = BytesToString(bytes, at.price, 6);
    plu.groupCode = BytesToString(bytes, at.group, 2);
    plu.itemCode = BytesToString(bytes, at.itemCode, 6);
    plu.shelfLife = BytesToString(bytes, at.shelfLife, 3);
    plu.tare = BytesToString(bytes, at.tare, 5);
}

QString* TextSlot(ReceivedPlu& plu, int n)
{
    if (n == 0)
        return &plu.name1;
    if (n == 1)
        return &plu.name2;
    return &plu.ingredients[n - 2];
}

// Offset of text field n (0: name 1, 1: name 2, 2..11: ingredients) from
// the PLU layout's first byte, and its width.
int TextStart(int n)
{
    return n == 0 ? 40 : n == 1 ? 68 : 96 + 56 * (n - 2);
}
int TextWidth(int n)
{
    return n < 2 ? 28 : 56;
}

}  // namespace

ReceivedPlu ParseSerialPluRecord(const QByteArray& record)
{
    ReceivedPlu plu;
    ReadNumberFields(record, SerialUpload, plu);
    const int length = FieldNumber(record, 3, 3);
    for (int n = 0; n < 12; ++n) {
        const int d = TextStart(n);
        QString* slot = TextSlot(plu, n);
        if (length < d) {
            *slot = QStringLiteral(" ");
            continue;
        }
        // The tenth ingredient line runs to the last data byte.
        const int end = n == 11 ? length : std::min(d + TextWidth(n), length);
        *slot = WithoutTrailingSpaces(BytesToText(record, d + 6, end + 5));
    }
    return plu;
}

ReceivedPlu ParsePluReplyRecord(const QByteArray& frame)
{
    ReceivedPlu plu;
    ReadNumberFields(frame, NetworkReply, plu);
    const int length = FieldNumber(frame, 1, 3);
    bool ended = false;
    for (int n = 0; n < 12; ++n) {
        const int s = TextStart(n) + 8;  // frame offset
        QString* slot = TextSlot(plu, n);
        if (ended || length < s - 7) {
            *slot = QStringLiteral(" ");
            ended = true;
            continue;
        }
        const bool lastPresent = n == 11 || length < TextStart(n + 1) + 8 - 7;
        const int end = lastPresent ? length + 5 : s + TextWidth(n) - 1;
        *slot = WithoutTrailingSpaces(BytesToText(frame, s, end));
        ended = lastPresent;
    }
    return plu;
}

namespace {
// A received text cut to the width of the column that keeps it.
QString FitColumn(const QString& text, int width)
{
    return ByteLen(text) > width ? WithoutTrailingSpaces(ByteLeft(text, width)) : text;
}
} // namespace

QVariantList ReceivedItemValues(const ReceivedPlu& plu, const QString& department)
{
    constexpr int kNameWidth = 28;
    constexpr int kIngredientWidth = 56;
    // cNativeC, cTitleNo, cShelfTm, cDatePrn, cImageNo: in no received record.
    QVariantList values{plu.pluNumber,
                        FitColumn(plu.name1, kNameWidth),
                        FitColumn(plu.name2, kNameWidth),
                        plu.groupCode,
                        plu.itemCode,
                        plu.unitPrice,
                        plu.shelfLife,
                        QStringLiteral("  0"),
                        plu.tare,
                        QStringLiteral(" 0"),
                        QStringLiteral(" 0"),
                        QStringLiteral("0"),
                        QStringLiteral(" 0")};
    for (const QString& line : plu.ingredients)
        values << FitColumn(line, kIngredientWidth);
    values << department << QStringLiteral("O");
    return values;
}
