#include "core/ProgramSettings.h"

int TransferTimeout = 30000;
QString ScaleVersion = QStringLiteral("OLD");
QString IniPath;
QString CountryName;
QString CommunicationType;
QString ComPort, ComSpeed, ComParity, ComDataBit, ComStopBit;
