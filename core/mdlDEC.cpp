/*
 * Defines, with their starting values, the program's shared settings, its database state, the
 * label format last read and the department and scale lists.
 */
#include "core/mdlDEC.h"

int TransferTimeout = 30000;
QString ScaleVersion = QStringLiteral("OLD");
QString IniPath;
QString CountryName;
QString CommunicationType;
QString ComPort, ComSpeed, ComParity, ComDataBit, ComStopBit;
// Stays null until Main creates the main window, so the helpers that check it do nothing before
// then.
frmMAIN* MainForm = nullptr;

QString DbPath;
bool DbOpen = false;

QStringList LabelFmtFields;
int LabelFmtLength = 0;

DepartmentListT DepartmentList;
ScaleListT ScaleList;
