#include "protocol/RowSource.h"

#include "core/AppError.h"
#include "core/mdlADODB.h"

static AppError NoCurrentRecord()
{
    return AppError(ErrNo::NoCurrentRecord,
                    QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
}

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

void MapRows::MoveTo(int index)
{
    if (index < 0 || index >= Count()) {
        pos_ = Count();
        throw NoCurrentRecord();
    }
    pos_ = index;
}

void MapRows::MoveNext()
{
    if (pos_ >= Count())
        throw NoCurrentRecord();
    ++pos_;
}

std::optional<QString> MapRows::Value(const QString& column) const
{
    if (pos_ < 0 || pos_ >= Count())
        throw NoCurrentRecord();
    const Row& row = rows_[pos_];
    auto it = row.find(column);
    if (it != row.end())
        return it->second;
    for (const auto& [name, value] : row)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}
