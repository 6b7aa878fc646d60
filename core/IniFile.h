#pragma once
// "Qel.ini" and the other INI files, with the semantics of the desktop's
// profile API: a missing file, section or key reads as ""; section and key
// names are case-insensitive; values are trimmed and cut to 1023 bytes;
// writing keeps the other sections, keys and comments of the file.
#include <QString>

QString ReadIni(const QString& section, const QString& key, const QString& file);
void WriteIni(const QString& section, const QString& key, const QString& value, const QString& file);
