/*
 * Builds the path of a scale's key database: the address must be four dot-separated groups of one
 * to three digits, and the name joins the open database's file stem with that address.
 */
#include "db/Session.h"

#include "core/AppPaths.h"
#include "core/ByteText.h"

#include <QRegularExpression>

QString Session::KeyDatabasePath(const QString& ip) const
{
    static const QRegularExpression dotted(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    QRegularExpressionMatch m = dotted.match(ip);
    if (!m.hasMatch())
        return QString();
    // The pattern still admits groups such as 999; this loop refuses any group above 255.
    for (int i = 1; i <= 4; ++i)
        if (m.captured(i).toInt() > 255)
            return QString();

    // The database's file name without its extension (its last four characters).
    QString name;
    int slash = dbPath.lastIndexOf('/');
    if (slash >= 0) {
        name = dbPath.mid(slash + 1);
        if (name.size() < 4)
            return QString();
        name.chop(4);
    }
    return ProgramFolder() + "/DATA/P_" + name + "_" + DotsToUnderscores(ip) + ".mdb";
}
