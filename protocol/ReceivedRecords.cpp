#include "protocol/ReceivedRecords.h"

#include "core/AppError.h"
#include "protocol/SendBuffer.h"
#include "protocol/clsComm.h"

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

bool CheckNetworkRecord(const QByteArray& bytes, int etxIndex, char c1, char c2)
{
    if (etxIndex < 9 || etxIndex >= bytes.size())
        return false;
    if (bytes[0] != Link::STX || bytes[4] != c1 || bytes[5] != c2 || bytes[etxIndex] != Link::ETX)
        return false;
    if (FieldNumber(bytes, 1, 3) != etxIndex - 9)
        return false;
    return FieldNumber(bytes, etxIndex - 3, 3) == GetXorCheck(bytes, 6, etxIndex - 4).trimmed().toInt();
}

namespace {

// base: frame offset of the PLU layout's first byte (serial 6, network 8).
void ReadNumberFields(const QByteArray& bytes, int base, ReceivedPlu& plu)
{
    plu.groupCode = BytesToString(bytes, base, 2);
    plu.pluNumber = BytesToString(bytes, base + 5, 5);
    plu.unitPrice = BytesToString(bytes, base + 12, 6);
    plu.itemCode = BytesToString(bytes, base + 18, 6);
    plu.shelfLife = BytesToString(bytes, base + 27, 3);
    plu.tare = BytesToString(bytes, base + 33, 5);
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
    ReadNumberFields(record, 6, plu);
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
    ReadNumberFields(frame, 8, plu);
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
