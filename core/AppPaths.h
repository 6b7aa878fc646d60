#pragma once
#include <QString>

// The folder of the shop's data (DATA/, ErrLog/, Qel.ini, print files):
// $QEL51_HOME when set, else the per-user data folder
// ($XDG_DATA_HOME/Qel51, normally ~/.local/share/Qel51). Never the
// executable's folder: a build folder or a read-only install is no place
// for databases. No trailing "/".
QString ProgramFolder();

// The folder of the files installed with the program (the help file, the
// label editor): the executable's own folder. No trailing "/".
QString InstallFolder();
