/*
 * MapRows serves rows from values it holds. MoveTo and MoveNext keep one position, and Value reads
 * a column of the row there. Once that position is off the rows, Value throws NoCurrentRecord, and
 * MoveNext throws too when it is already past the end.
 */
#include "protocol/RowSource.h"

#include "core/AppError.h"

static AppError NoCurrentRecord()
{
    return AppError(ErrNo::NoCurrentRecord,
                    QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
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
    // With no exact key, the first column whose name matches ignoring case is taken, in the map's
    // key order.
    for (const auto& [name, value] : row)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}
