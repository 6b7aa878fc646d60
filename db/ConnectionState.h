#pragma once
// A connection object of the data access (the main database's, the key
// database's): the file it carries and whether it is connected; the
// connections themselves live in the cache of sqldb.
#include "core/AppError.h"

#include <QString>
#include <exception>
#include <memory>

namespace sqldb {
class Connection;
}

// The file it was last made for (its "connection string", kept
// while it is closed) and whether it is connected. While connected its file
// is pinned in the connection cache.
struct ConnectionState {
    QString path;
    bool connected = false;
};

void Release(ConnectionState& state);
// Makes a new, connected object for path; throws when the file cannot be opened.
void Connect(ConnectionState& state, const QString& path);
// A connection that is opened and closed again at once, so that it carries
// the file of path; throws when that file cannot be opened.
void OpenAndClose(ConnectionState& state, const QString& path);
// The connected connection; throws when the object is closed.
std::shared_ptr<sqldb::Connection> Connected(const ConnectionState& state);
// The connection a record set reads through: made from the file the
// connection object carries, whether or not it is connected now.
std::shared_ptr<sqldb::Connection> ForRecordset(const ConnectionState& state);
// Any failure as the program's error (number 0 unless it is one already).
AppError AsAppError(const std::exception& e);
