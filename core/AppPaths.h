#pragma once
#include <QString>

// The program folder: $QEL51_HOME when set; else the executable's folder when
// it is writable; else the per-user data folder. No trailing "/".
QString ProgramFolder();
