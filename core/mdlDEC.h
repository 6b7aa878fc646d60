#pragma once
// Shared variables of the program (one instance each).
#include <QString>
#include <QStringList>
#include <vector>

class frmMAIN;

extern int TransferTimeout;        // ms; 0 means no time-out
extern QString ScaleVersion;       // "OLD" when no version has been read
extern QString IniPath;            // program folder + "/Qel.ini"
extern QString CountryName;
extern QString CommunicationType;  // "RS232C" or anything else (network)
extern QString ComPort, ComSpeed, ComParity, ComDataBit, ComStopBit;
extern frmMAIN* MainForm;

extern QString DbPath;             // database file chosen last
extern bool DbOpen;                // DbConnection is connected to DbPath

// Label format file last read by the reader (values and byte length).
extern QStringList LabelFmtFields;
extern int LabelFmtLength;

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
extern DepartmentListT DepartmentList;
extern ScaleListT ScaleList;
