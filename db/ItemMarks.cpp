/*
 * Collects the cPluNumb of every row by walking the set from its first row, which leaves it at its
 * end, then blanks the send mark of those items with UPDATE statements of at most 500 placeholders
 * each.
 */
#include "db/ItemMarks.h"

#include "db/DataAccess.h"
#include "db/Recordset.h"

#include <QStringList>
#include <QVariantList>

void ClearItemMarks(Recordset& items)
{
    // MoveFirst throws on an empty set, so return before it.
    if (items.RecordCount() == 0)
        return;
    QVariantList keys;
    for (items.MoveFirst(); !items.Eof(); items.MoveNext())
        keys << items.Text(QStringLiteral("cPluNumb"));
    // SQLite bounds the number of parameters of one statement.
    constexpr int kChunk = 500;
    // 1,234 keys run as statements of 500, 500 and 234.
    for (int from = 0; from < keys.size(); from += kChunk) {
        const QVariantList part = keys.mid(from, kChunk);
        QStringList marks;
        for (int i = 0; i < part.size(); ++i)
            marks << QStringLiteral("?");
        RunSql(QStringLiteral("UPDATE ItemMaster SET cSelectF = ' ' WHERE cPluNumb IN (") + marks.join(QLatin1Char(',')) +
                   QLatin1Char(')'),
               part);
    }
}
