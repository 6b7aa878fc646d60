#pragma once
// Shared set-up of the database tests: a fresh program folder and settings
// store, and helpers that open databases through the real file dialog path.
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/KeyDatabase.h"
#include "db/Recordset.h"
#include "db/Session.h"
#include "db/SqlDb.h"
#include "desktop/DatabaseDialogs.h"
#include "desktop/ReportedDataAccess.h"
#include "tests/support/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

class DbTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (session.dbOpen)
            CloseDatabase(session);
        session.dbOpen = false;
    }

    QString dataDir() const { return env.home() + "/DATA"; }

    // Opens (or creates) the database of name through the file dialog.
    QString openDb(const QString& name = "shop", bool createNew = false)
    {
        env.seam().pushFile(name.startsWith('/') ? name : dataDir() + "/" + name);
        OpenDatabase(session, createNew);
        return session.dbPath;
    }

    // The texts of every message box shown so far.
    QStringList messages()
    {
        QStringList texts;
        for (const SeamCall& call : env.seam().messages())
            texts << call.text;
        return texts;
    }

    // A query on a file of its own keyed connection, outside the data layer.
    static std::unique_ptr<Recordset> rawQuery(const QString& path, const QString& sql, const QVariantList& params = {})
    {
        sqldb::Connection db(path, sqldb::Connection::OpenMode::Existing);
        return sqldb::Snapshot(db, sql, params);
    }
    static void rawExec(const QString& path, const QString& sql)
    {
        sqldb::Connection db(path, sqldb::Connection::OpenMode::Existing);
        db.execute(sql);
    }

    TestEnv env;
    Session session; // the test's open database
};
