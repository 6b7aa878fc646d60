#include "db/ConnectionState.h"

#include "db/SqlDb.h"

namespace {


} // namespace

void Release(ConnectionState& state)
{
    if (state.connected)
        sqldb::Unpin(state.path);
    state.connected = false;
}

// Makes a new, connected object for path; throws when the file cannot be opened.
void Connect(ConnectionState& state, const QString& path)
{
    Release(state);
    state.path = path;
    sqldb::Pin(path);
    state.connected = true;
}

// A connection that is opened and closed again at once, so that it carries
// the file of path; throws when that file cannot be opened.
void OpenAndClose(ConnectionState& state, const QString& path)
{
    Release(state);
    state.path = path;
    sqldb::Acquire(path);
}

std::shared_ptr<sqldb::Connection> Connected(const ConnectionState& state)
{
    auto connection = state.connected ? sqldb::Cached(state.path) : nullptr;
    if (!connection)
        throw AppError(ErrNo::ConnectionClosed);
    return connection;
}

// The connection a record set reads through: made from the file the
// connection object carries, whether or not it is connected now.
std::shared_ptr<sqldb::Connection> ForRecordset(const ConnectionState& state)
{
    if (state.path.isEmpty())
        throw AppError(ErrNo::ConnectionInvalid, "The connection cannot be used to perform this operation. It is "
                                           "either closed or invalid in this context.");
    return sqldb::Acquire(state.path);
}

AppError AsAppError(const std::exception& e)
{
    if (auto* app = dynamic_cast<const AppError*>(&e))
        return *app;
    return AppError(ErrNo::Unnumbered, QString::fromLocal8Bit(e.what()));
}
