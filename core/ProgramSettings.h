#pragma once
// The program's settings: one value, filled once at start-up from the
// stores (ErrorTime, Version, Qel.ini, the port values) and changed by the
// setting dialogs, which write the store in the same step so that object and
// store never disagree. What the program holds while it runs (the open
// database and its lists: db/Session.h) is no setting and lives elsewhere;
// windows hand their own values to each other through constructors, never
// through here.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct ProgramSettings {
    int transferTimeout = 30000;                  // ms; 0 means no time-out
    QString scaleVersion = QStringLiteral("OLD"); // "OLD" when no version has been read
    QString iniPath;                              // program folder + "/Qel.ini"
    QString countryName;
    QString communicationType;                    // "RS232C" or anything else (network)
    QString comPort, comSpeed, comParity, comDataBit, comStopBit;
};

// The one settings object of the program.
ProgramSettings& Settings();

// The tooltip of the Confirm button of the version windows (serial, network).
inline const QString kVersionConfirmToolTip =
    QStringLiteral("The version is checked by communicating with the connected electronic scale.");
