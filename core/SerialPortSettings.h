#pragma once
// The serial line settings of section "V50" and how a port opens with them;
// the port dialog stores them, the serial transfers open the port by them.
#include <QString>

class QSerialPort;

// The leading decimal number of a Port value (0 when there is none).
int ComPortNumber(const QString& text);

// The device of a Port value: N is /dev/ttyS<N-1>; a value that begins with
// "/" is a device path used as it stands.
QString ComPortDevice(const QString& comPort);

// A Port value as the port list and the status bar show it: "COM" and the
// number, or a device path as it stands.
QString ComPortCaption(const QString& comPort);

// The Port value of a text chosen or typed in the port list: a device path
// as it stands, "COM5" or "5" as "5"; the empty text for anything else.
QString ComPortOfText(const QString& text);

// Applies speed, parity ("Odd" odd, anything else even), data and stop bits,
// then opens the port with DTR and RTS off. Line settings a device does not
// support (a pseudo-terminal ignoring parity or modem lines) do not count
// as a failed open; false only when the device cannot be opened.
bool OpenComPort(QSerialPort& port, const QString& comPort, const QString& speed, const QString& parity,
                 const QString& dataBits, const QString& stopBits);

// Reads Port, Speed, Parity, DataBit and StopBit of section "V50" into
// comPort..comStopBit; a value that is empty or all blanks becomes its
// default (port "1", speed as given, "Even", "8", "1"), written back.
void LoadSerialSettings(const QString& defaultSpeed);
