#include "core/LabelFormat.h"

#include "core/AppError.h"
#include "core/ByteText.h"
#include "core/CodePage.h"

#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr int kMinValues = 40;
constexpr int kDescriptionFirst = 6;
constexpr int kDescriptionLast = 35;

// The number of a value as the reader counts it: blanks, tabs and line
// feeds are skipped, reading stops at any other non-digit, no digit is 0.
long long ValueNumber(const QString& token)
{
    long long number = 0;
    for (QChar c : token) {
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        if (c < u'0' || c > u'9')
            break;
        number = number * 10 + (c.unicode() - u'0');
        if (number > 0x7fffffffLL)
            break; // far past any count a file can hold
    }
    return number;
}

AppError FileError(int err, const QString& path)
{
    switch (err) {
    case ENOENT:
        return AppError(ErrNo::FileNotFound, QStringLiteral("File not found: ") + path);
    case EACCES:
    case EPERM:
    case EROFS:
        return AppError(ErrNo::PermissionDenied, QStringLiteral("Permission denied: ") + path);
    default:
        return AppError(ErrNo::PathFileAccess, QStringLiteral("Path/File access error: ") + path + QStringLiteral(" (")
                                                + QString::fromLocal8Bit(std::strerror(err)) + QStringLiteral(")"));
    }
}

// The file name without its extension: the last four bytes go, as the
// ".FMT" of a chosen file.
QString NameWithoutExtension(const QString& name)
{
    bool asciiTail = name.size() >= 4;
    for (int i = name.size() - 4; asciiTail && i < name.size(); ++i)
        asciiTail = name.at(i).unicode() < 0x80;
    if (asciiTail)
        return name.left(name.size() - 4);
    return ByteLeft(name, ByteLen(name) - 4);
}

// One character of the description from its value text, as CLng and Chr
// would make it.
QString DescriptionChar(const QString& token)
{
    bool ok = false;
    const double value = token.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw AppError(ErrNo::TypeMismatch);
    // Tested before rounding: rounding a value beyond the 64-bit range (1e20,
    // inf, nan) to an integer is undefined. These are the values that
    // round outside 0..255.
    if (!(value > -0.5 && value < 255.5))
        throw AppError(ErrNo::InvalidArgument);
    const long long code = qRound64(value);
    if (code == 0)
        return QString(QChar(0));
    return FromAnsi(QByteArray(1, char(code)));
}

} // namespace

LabelFormatFile LoadLabelFormatFile(const QString& path, const LabelFormatFile& former)
{
    LabelFormatFile read;
    read.fields = former.fields;
    read.count = former.count;
    QFile file(path);
    if (!file.exists())
        return read; // a file that is not there has no values: nothing to check
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(file.error() == QFileDevice::PermissionsError ? EACCES : EIO, path);
    read.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(EIO, path);
    file.close();

    QStringList fields;
    QByteArray token;
    for (char byte : std::as_const(read.bytes)) {
        if (byte == ',') {
            fields.append(FromAnsi(token));
            token.clear();
        } else {
            token.append(byte);
        }
    }
    const int count = int(fields.size());
    if (count > 0)
        read.fields = fields; // a file without a comma leaves the former values

    if (count < kMinValues)
        return read;
    if (ValueNumber(fields.at(0)) + 256 * ValueNumber(fields.at(1)) != count)
        return read;
    read.count = count;
    read.valid = true;
    return read;
}

QString LabelFmtSizeMessage(const LabelFormatFile& file, int maxBytes)
{
    if (file.length() <= maxBytes)
        return QString();
    return QStringLiteral("The label format file is too large (%1 bytes).\r\n"
                          "The scale takes a file of at most %2 bytes.")
        .arg(file.length())
        .arg(maxBytes);
}

QString LabelFmtDescription(const LabelFormatFile& file)
{
    if (file.fields.size() <= kDescriptionLast)
        throw AppError(ErrNo::SubscriptOutOfRange);
    QString description;
    for (int i = kDescriptionFirst; i <= kDescriptionLast; ++i)
        description += DescriptionChar(file.fields.at(i));
    // Blanks only, as the label windows show it.
    return TrimBlanks(description);
}

QString LabelFmtFileNamePart(const QString& description)
{
    QString part = description;
    for (QChar& c : part) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'_';
    }
    for (QChar& c : part) {
        if (c != u'.')
            break;
        c = u'_';
    }
    return part;
}

QString RenameLabelFormatFile(const QString& path, const QString& description)
{
    const QString part = LabelFmtFileNamePart(description);
    if (path.contains(QStringLiteral("_") + part))
        return path; // the file carries its description already

    // The new name stays in the file's own folder.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = path.left(slash + 1);
    const QString newPath =
        folder + NameWithoutExtension(path.mid(slash + 1)) + QStringLiteral("_") + part + QStringLiteral(".FMT");

    // rename() replaces a file of the new name in one step, so that name
    // never stands without a complete file behind it.
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(newPath).constData()) != 0)
        throw FileError(errno, path);
    return newPath;
}
