#include "network/PluReplyStore.h"

#include "core/AppError.h"
#include "core/mdlADODB.h"
#include "core/mdlFUNC.h"
#include "protocol/ReceivedRecords.h"
#include "protocol/SendBuffer.h"
#include "serial/SerialWindow.h"

#include <QVariantList>

namespace {

constexpr int kNameWidth = 28;
constexpr int kIngredientWidth = 56;
constexpr long kMaxPlu = 99999;

// A received text cut to the width of its column in code-page bytes.
QString FitColumn(const QString& text, int width)
{
    return ByteLen(text) > width ? WithoutTrailingSpaces(ByteLeft(text, width)) : text;
}

} // namespace

PluStoreResult SavePluReply(const QByteArray& frame, const QString& department, QString& pluText)
{
    ReceivedPlu plu;
    try {
        plu = ParsePluReplyRecord(frame);
    } catch (const AppError&) {
        return PluStoreResult::BadFrame;
    }
    pluText = plu.pluNumber;
    const long n = ValOf(plu.pluNumber);
    if (n < 1 || n > kMaxPlu)
        return PluStoreResult::PluOutOfRange;

    // cNativeC, cTitleNo, cShelfTm, cDatePrn, cImageNo: not in the reply;
    // they get what a new item gets.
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

    auto found = OpenRecordset(QStringLiteral("SELECT cPluNumb, cSelectF FROM ItemMaster WHERE Val(cPluNumb) = ?"),
                               {qlonglong(n)});
    if (!found)
        return PluStoreResult::NotStored;
    bool ok;
    if (found->RecordCount() > 0) {
        QVariantList update = values.mid(1);
        update << qlonglong(n);
        ok = ExecuteSql(QStringLiteral("UPDATE ItemMaster SET cItmNam1 = ?, cItmNam2 = ?, cGroupCo = ?, "
                                       "cItmCode = ?, cUnitPri = ?, cShelfDt = ?, cNativeC = ?, cTareWei = ?, "
                                       "cTitleNo = ?, cShelfTm = ?, cDatePrn = ?, cImageNo = ?, cIngre01 = ?, "
                                       "cIngre02 = ?, cIngre03 = ?, cIngre04 = ?, cIngre05 = ?, cIngre06 = ?, "
                                       "cIngre07 = ?, cIngre08 = ?, cIngre09 = ?, cIngre10 = ?, cDepartC = ?, "
                                       "cSelectF = ? WHERE Val(cPluNumb) = ?"),
                        update);
    } else {
        ok = ExecuteSql(QStringLiteral("INSERT INTO ItemMaster (cPluNumb, cItmNam1, cItmNam2, cGroupCo, cItmCode, "
                                       "cUnitPri, cShelfDt, cNativeC, cTareWei, cTitleNo, cShelfTm, cDatePrn, "
                                       "cImageNo, cIngre01, cIngre02, cIngre03, cIngre04, cIngre05, cIngre06, "
                                       "cIngre07, cIngre08, cIngre09, cIngre10, cDepartC, cSelectF) VALUES "
                                       "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        values);
    }
    return ok ? PluStoreResult::Stored : PluStoreResult::NotStored;
}
