#pragma once
// Reading what a scale sends back: the check of a serial upload record
// (ESC, command, length, data, sum, CR), where the length field of a
// network frame (STX, length, command, data, the scale's check, ETX) puts
// its ETX, and the PLU item fields of a received PLU record in the text
// forms the ItemMaster columns keep. Pure: bytes in, values out.
#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <array>

// True when bytes[0..crIndex] is a serial record with command c1 c2 whose
// length field equals crIndex - 8 and whose sum check matches its data.
// Never reads past crIndex or past the end of bytes.
bool CheckSerialRecord(const QByteArray& bytes, int crIndex, char c1, char c2);
// How many CR and LF bytes stand at the head of what a scale sent: the line
// end of a frame already read that came apart from it.
int LeadingLineEnds(const QByteArray& bytes);
// Where the length field of the network frame that starts at byte 0 puts
// its ETX: the length plus overhead, less 1 (overhead: the frame's bytes
// besides its data, ETX included). -1 while the length field is not all in.
int NetworkEtxIndex(const QByteArray& bytes, int overhead);
// The value of a length or code field: leading blanks skipped, digits read
// up to the first other character; 0 when there is none.
int FieldNumber(const QByteArray& bytes, int start, int count);

// The fields of one received PLU item, as its ItemMaster columns take them.
struct ReceivedPlu {
    QString pluNumber;    // 5 characters, as received
    QString unitPrice;    // 6 characters
    QString groupCode;    // 2 characters
    QString itemCode;     // 6 characters
    QString shelfLife;    // 3 characters
    QString tare;         // 5 characters
    QString name1, name2; // trailing blanks removed
    std::array<QString, 10> ingredients;
};

// A serial upload record "50" (the PLU record layout from offset 6) that
// passed CheckSerialRecord: texts present by its length L, " " for the
// absent ones, "" for a present empty one. Throws
// AppError(ErrNo::SubscriptOutOfRange) when a fixed field lies past the end.
ReceivedPlu ParseSerialPluRecord(const QByteArray& record);
// A network PLU reply "16": two bytes not read, then the PLU number (offsets
// 8-15, its last 5 kept), the unit price (16-23, its last 6), the group
// (24-25), the item code (26), shelf life (35), tare (41) and the texts from
// offset 48; four bytes between the data and the ETX. Texts present by L,
// the last present one read to the last data byte, " " for the ones after
// it. Throws AppError(ErrNo::SubscriptOutOfRange) for a frame that ends
// before offset 45.
ReceivedPlu ParsePluReplyRecord(const QByteArray& frame);

// The 25 ItemMaster values of a received item in column order (cPluNumb to
// cSelectF): the texts cut to their column widths in code-page bytes, the
// columns no record carries at the values of a new item, the department
// given and the send mark "O".
QVariantList ReceivedItemValues(const ReceivedPlu& plu, const QString& department);

// The statements that store those values: the insert binds all 25; the
// update every column but the number, and its text ends in WHERE: the
// condition that finds the item by its number (sqldb::NumberIs) follows.
inline const QString kReceivedItemInsertSql =
    QStringLiteral("INSERT INTO ItemMaster (cPluNumb, cItmNam1, cItmNam2, cGroupCo, cItmCode, "
                   "cUnitPri, cShelfDt, cNativeC, cTareWei, cTitleNo, cShelfTm, cDatePrn, "
                   "cImageNo, cIngre01, cIngre02, cIngre03, cIngre04, cIngre05, cIngre06, "
                   "cIngre07, cIngre08, cIngre09, cIngre10, cDepartC, cSelectF) VALUES "
                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
inline const QString kReceivedItemUpdateSql =
    QStringLiteral("UPDATE ItemMaster SET cItmNam1 = ?, cItmNam2 = ?, cGroupCo = ?, "
                   "cItmCode = ?, cUnitPri = ?, cShelfDt = ?, cNativeC = ?, cTareWei = ?, "
                   "cTitleNo = ?, cShelfTm = ?, cDatePrn = ?, cImageNo = ?, cIngre01 = ?, "
                   "cIngre02 = ?, cIngre03 = ?, cIngre04 = ?, cIngre05 = ?, cIngre06 = ?, "
                   "cIngre07 = ?, cIngre08 = ?, cIngre09 = ?, cIngre10 = ?, cDepartC = ?, "
                   "cSelectF = ? WHERE ");
