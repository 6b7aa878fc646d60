/*
 * Parses a scale's PLU reply frame and writes it into ItemMaster, updating or inserting by PLU
 * number.
 */
#include "network/PluReplyStore.h"

#include "core/AppError.h"
#include "core/ByteText.h"
#include "db/DataAccess.h"
#include "db/NumberIndex.h"
#include "protocol/ReceivedRecords.h"
#include "protocol/SendBuffer.h"

#include <QVariantList>

namespace {

constexpr long kMaxPlu = 99999;

} // namespace

PluStoreResult SavePluReply(const QByteArray& frame, const QString& department, QString& pluText)
{
    ReceivedPlu plu;
    try {
        plu = ParsePluReplyRecord(frame);
    } catch (const AppError&) {
        // A parse error becomes BadFrame, and no row is touched.
        return PluStoreResult::BadFrame;
    }
    // pluText is set before the range check so the caller can name the PLU even when it is
    // refused.
    pluText = plu.pluNumber;
    const long n = ValOf(plu.pluNumber);
    if (n < 1 || n > kMaxPlu)
        return PluStoreResult::PluOutOfRange;

    const QVariantList values = ReceivedItemValues(plu, department);

    const sqldb::NumberCondition item = sqldb::NumberIs(QStringLiteral("cPluNumb"), n);
    const bool found =
        SelectRows(QStringLiteral("SELECT cPluNumb, cSelectF FROM ItemMaster WHERE ") + item.sql, item.params)
            ->RecordCount() > 0;
    // The update binds every value but the first, then the key's parameters for its WHERE; the
    // insert binds them all.
    if (found)
        RunSql(kReceivedItemUpdateSql + item.sql, values.mid(1) + item.params);
    else
        RunSql(kReceivedItemInsertSql, values);
    return PluStoreResult::Stored;
}
