/*
 * Turns the stored port value into a device name and a caption, parses typed text back into that
 * stored form, opens a serial port with given line settings, and loads the stored line settings
 * with defaults. A port value that starts with "/" is a device path and passes through unchanged;
 * otherwise it is a port number counted from one.
 */
#include "core/SerialPortSettings.h"

#include "core/ByteText.h"
#include "core/ProgramSettings.h"
#include "core/Settings.h"

#include <QRegularExpression>
#include <QSerialPort>

int ComPortNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([0-9]+)"));
    const QRegularExpressionMatch m = number.match(text);
    // Only the leading digits count, cut to nine so that toInt cannot overflow: " 3x" gives 3, and
    // text without leading digits gives 0.
    return m.hasMatch() ? m.captured(1).left(9).toInt() : 0;
}

QString ComPortDevice(const QString& comPort)
{
    const QString value = comPort.trimmed();
    if (value.startsWith(QLatin1Char('/')))
        return value;
    // Port numbers count from one: "1" becomes /dev/ttyS0 and "4" becomes /dev/ttyS3.
    return QStringLiteral("/dev/ttyS%1").arg(ComPortNumber(value) - 1);
}

QString ComPortCaption(const QString& comPort)
{
    if (comPort.trimmed().startsWith(QLatin1Char('/')))
        return comPort.trimmed();
    return QStringLiteral("COM") + comPort;
}

QString ComPortOfText(const QString& text)
{
    QString value = text.trimmed();
    if (value.startsWith(QLatin1Char('/')))
        return value;
    if (value.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        value = value.mid(3).trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    // One to nine digits, at least 1: " com03" gives "3", while "COM0" or "COMx" gives the empty
    // text.
    if (!digits.match(value).hasMatch() || value.toInt() < 1)
        return QString();
    return QString::number(value.toInt());
}

bool OpenComPort(QSerialPort& port, const QString& comPort, const QString& speed, const QString& parity,
                 const QString& dataBits, const QString& stopBits)
{
    // Any parity text but "Odd" means even parity; data bits other than "7" mean 8, and stop bits
    // other than "2" mean 1.
    const QSerialPort::Parity wanted = parity == QLatin1String("Odd") ? QSerialPort::OddParity : QSerialPort::EvenParity;
    port.setPortName(ComPortDevice(comPort));
    port.setBaudRate(speed.trimmed().toInt());
    port.setParity(wanted);
    port.setDataBits(dataBits.trimmed() == QLatin1String("7") ? QSerialPort::Data7 : QSerialPort::Data8);
    port.setStopBits(stopBits.trimmed() == QLatin1String("2") ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = port.error();
        // These errors mean the device cannot be opened at all, so no second attempt is made.
        if (error == QSerialPort::DeviceNotFoundError || error == QSerialPort::PermissionError ||
            error == QSerialPort::OpenError)
            return false;
        // The device exists but refused a line setting (a pseudo-terminal
        // without parity): open it plainly, then ask for the parity again.
        port.clearError();
        port.setParity(QSerialPort::NoParity);
        if (!port.open(QIODevice::ReadWrite))
            return false;
        port.setParity(wanted);
    }
    // No modem lines on a pseudo-terminal: their failure is no failure.
    port.setDataTerminalReady(false);
    port.setRequestToSend(false);
    port.clearError();
    return true;
}

void LoadSerialSettings(const QString& defaultSpeed)
{
    struct Value {
        const char* key;
        QString* variable;
        QString def;
    };
    const Value values[] = {
        {"Port", &Settings().comPort, QStringLiteral("1")},
        {"Speed", &Settings().comSpeed, defaultSpeed},
        {"Parity", &Settings().comParity, QStringLiteral("Even")},
        {"DataBit", &Settings().comDataBit, QStringLiteral("8")},
        {"StopBit", &Settings().comStopBit, QStringLiteral("1")},
    };
    for (const Value& v : values) {
        const QString key = QString::fromLatin1(v.key);
        *v.variable = GetSetting(QStringLiteral("V50"), key);
        // A blank stored value takes the default and writes it back, so the store holds it from
        // then on.
        if (ByteLen(v.variable->trimmed()) == 0) {
            *v.variable = v.def;
            SaveSetting(QStringLiteral("V50"), key, v.def);
        }
    }
}
