// The builders and the row adapter over a core record set, kept apart so
// that code which only uses MapRows does not need the data layer.
#include "core/AppError.h"
#include "db/Recordset.h"
#include "protocol/Builders.h"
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

// Over a core record set.
int16_t MakePluData(Recordset& records, double index)
{
    RecordsetRows rows(records);
    return MakePluData(rows, index);
}
int16_t MakePluDataTCP(Recordset& records, int16_t scaleNo, double index)
{
    RecordsetRows rows(records);
    return MakePluDataTCP(rows, scaleNo, index);
}
int16_t MakeSpeedKeyData(Recordset& records, double index)
{
    RecordsetRows rows(records);
    return MakeSpeedKeyData(rows, index);
}
int16_t MakeSpeedKeyDataTCP(Recordset& records, double block)
{
    RecordsetRows rows(records);
    return MakeSpeedKeyDataTCP(rows, block);
}
int16_t MakeOperatorData(Recordset& records, double index)
{
    RecordsetRows rows(records);
    return MakeOperatorData(rows, index);
}
int16_t MakeOperatorDataTCP(Recordset& records, int16_t scaleNo, double index)
{
    RecordsetRows rows(records);
    return MakeOperatorDataTCP(rows, scaleNo, index);
}
int16_t MakeGroupData(Recordset& records, double index)
{
    RecordsetRows rows(records);
    return MakeGroupData(rows, index);
}
int16_t MakeGroupDataTCP(Recordset& records, int16_t scaleNo, double index)
{
    RecordsetRows rows(records);
    return MakeGroupDataTCP(rows, scaleNo, index);
}
int16_t MakeShopNameData(Recordset& records, double index)
{
    RecordsetRows rows(records);
    return MakeShopNameData(rows, index);
}
int16_t MakeShopNameDataTCP(Recordset& records, int16_t scaleNo, double index)
{
    RecordsetRows rows(records);
    return MakeShopNameDataTCP(rows, scaleNo, index);
}

