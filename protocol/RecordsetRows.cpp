// The row adapter over a core record set, kept apart so that code which
// only uses MapRows does not need the data layer.
#include "core/AppError.h"
#include "db/Recordset.h"
#include "protocol/RowSource.h"

namespace {
AppError NoCurrentRecord()
{
    return AppError(ErrNo::NoCurrentRecord,
                    QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
}
}  // namespace

void RecordsetRows::MoveTo(int index)
{
    if (index < 0 || index >= records_.RecordCount()) {
        // Leave the set past its end, as moving forward through it would.
        if (records_.RecordCount() > 0)
            records_.MoveLast(), records_.MoveNext();
        throw NoCurrentRecord();
    }
    records_.SetAbsolutePosition(index + 1);
}

void RecordsetRows::MoveNext()
{
    records_.MoveNext();
}

std::optional<QString> RecordsetRows::Value(const QString& column) const
{
    if (records_.IsNull(column))
        return std::nullopt;
    return records_.Text(column);
}
