#pragma once
// The program's title and version (the about box, the application's name).
#include <QString>

inline const QString kProgramTitle = QStringLiteral("Qel51");
constexpr int kVersionMajor = 5;
constexpr int kVersionMinor = 1;
constexpr int kVersionRevision = 2;
