#pragma once
// The program's settings and the state every window shares: one value,
// filled once at start-up from the stores (ErrorTime, Version, Qel.ini, the
// port values) and changed by the setting dialogs, which write the store in
// the same step so that object and store never disagree. Windows hand their
// own values to each other through constructors, never through here.
#include <QByteArray>
#include <QString>
#include <QStringList>

// Departments and registered scales, loaded when the database opens.
struct DepartmentListT {
    QStringList codes;
    QStringList names;
};
struct ScaleListT {
    QStringList names;
    QStringList addresses;
    QStringList departments;
    QStringList ports;
};

struct ProgramSettings {
    int transferTimeout = 30000;                  // ms; 0 means no time-out
    QString scaleVersion = QStringLiteral("OLD"); // "OLD" when no version has been read
    QString iniPath;                              // program folder + "/Qel.ini"
    QString countryName;
    QString communicationType;                    // "RS232C" or anything else (network)
    QString comPort, comSpeed, comParity, comDataBit, comStopBit;

    QString dbPath;       // database file chosen last
    bool dbOpen = false;  // the main connection is connected to dbPath
    DepartmentListT departmentList;
    ScaleListT scaleList;
};

// The one settings object of the program.
ProgramSettings& Settings();

// The tooltip of the Confirm button of the version windows (serial, network).
inline const QString kVersionConfirmToolTip =
    QStringLiteral("The version is checked by communicating with the connected electronic scale.");
