#pragma once
// The program's settings read at start-up and changed by the setting
// dialogs (one instance each).
#include <QString>

extern int TransferTimeout;        // ms; 0 means no time-out
extern QString ScaleVersion;       // "OLD" when no version has been read
// The tooltip of the Confirm button of the version windows (serial, network).
inline const QString kVersionConfirmToolTip =
    QStringLiteral("The version is checked by communicating with the connected electronic scale.");
extern QString IniPath;            // program folder + "/Qel.ini"
extern QString CountryName;
extern QString CommunicationType;  // "RS232C" or anything else (network)
extern QString ComPort, ComSpeed, ComParity, ComDataBit, ComStopBit;
