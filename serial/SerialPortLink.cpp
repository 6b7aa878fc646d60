/*
 * Wraps a QSerialPort as the record transport. Open reads the five port values from the settings
 * and checks them before touching the port, then applies them, opens the port read-write and drops
 * DTR and RTS. Each arrival passes its whole chunk to onArrived. A resource, read or write error
 * closes the port, and a zero-interval single-shot timer then calls onLost with the port's error
 * text on a later turn of the event loop.
 */
#include "serial/SerialPortLink.h"

#include "core/ProgramSettings.h"
#include "core/SerialPortSettings.h"

#include <QSerialPort>
#include <QTimer>

namespace {

// After trimming, empty or non-numeric text sets ok to false, and out is still assigned (0 from
// toInt).
bool ParseInt(const QString& text, int& out)
{
    bool ok = false;
    out = text.trimmed().toInt(&ok);
    return ok;
}

// After trimming, only "1", "1.5" and "2" are accepted; for any other text out is left untouched.
bool ParseStopBits(const QString& text, QSerialPort::StopBits& out)
{
    const QString stop = text.trimmed();
    if (stop == QLatin1String("1"))
        out = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5"))
        out = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        out = QSerialPort::TwoStop;
    else
        return false;
    return true;
}

} // namespace

void LoadSerialPortSettings()
{
    LoadSerialSettings(QStringLiteral("115200"));
}

SerialPortLink::SerialPortLink(QObject* owner)
    : QObject(owner)
    , port_(new QSerialPort(owner))
    , lossTimer_(new QTimer(owner))
{
    port_->setObjectName(QStringLiteral("MSComm1"));
    lossTimer_->setObjectName(QStringLiteral("tmrProcess"));
    lossTimer_->setSingleShot(true);
    // Interval 0 delays the loss report to the next event-loop turn, after OnError and the port's
    // signal have returned.
    lossTimer_->setInterval(0);
    connect(port_, &QSerialPort::readyRead, this, &SerialPortLink::OnReadyRead);
    connect(port_, &QSerialPort::errorOccurred, this, &SerialPortLink::OnError);
    connect(lossTimer_, &QTimer::timeout, this, [this] {
        if (onLost)
            onLost(port_->errorString());
    });
}

bool SerialPortLink::Open()
{
    // Open on a port that is already open returns false and leaves its settings as they are.
    if (port_->isOpen())
        return false;
    // Drops a loss report still pending from an earlier failure, so it cannot fire during the new
    // session.
    lossTimer_->stop();
    LoadSerialPortSettings();

    int speed = 0, dataBits = 0;
    QSerialPort::StopBits stopBits{};
    const ProgramSettings& settings = Settings();
    // All checks run before any setter. A bad value, such as data bits "9" or stop bits "3",
    // returns false with the port neither configured nor opened.
    if (!ParseInt(settings.comSpeed, speed) || speed <= 0 || !ParseInt(settings.comDataBit, dataBits) ||
        dataBits < 5 || dataBits > 8 || !ParseStopBits(settings.comStopBit, stopBits))
        return false;

    // Settings first: a pseudo-terminal refuses parity once it is open.
    port_->setPortName(ComPortDevice(settings.comPort));
    port_->setBaudRate(speed);
    // Any parity text other than "Odd" gives even parity.
    port_->setParity(settings.comParity == QLatin1String("Odd") ? QSerialPort::OddParity : QSerialPort::EvenParity);
    port_->setDataBits(static_cast<QSerialPort::DataBits>(dataBits));
    port_->setStopBits(stopBits);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite))
        return false;
    // DTR and RTS off; a pseudo-terminal has no modem lines to switch.
    port_->setDataTerminalReady(false);
    port_->setRequestToSend(false);
    // Resets the error state left by the calls above, so a later error() reading reflects only new
    // failures.
    port_->clearError();
    return port_->isOpen();
}

bool SerialPortLink::IsOpen() const
{
    return port_->isOpen();
}

bool SerialPortLink::Write(const QByteArray& bytes, std::chrono::nanoseconds /*gap: none on the serial line*/)
{
    if (!port_->isOpen())
        return false;
    port_->write(bytes);
    port_->flush();
    return true;
}

void SerialPortLink::Close()
{
    lossTimer_->stop();
    if (!port_->isOpen())
        return;
    port_->flush();
    port_->close();
}

void SerialPortLink::OnReadyRead()
{
    const QByteArray bytes = port_->readAll();
    if (!bytes.isEmpty() && onArrived)
        onArrived(bytes);
}

void SerialPortLink::OnError()
{
    const auto error = port_->error();
    // Only errors that mean the line is gone are acted on; others, such as a timeout, are ignored.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError && error != QSerialPort::WriteError)
        return;
    if (!port_->isOpen())
        return; // reported when it closed
    // The port is closed here, and the report is handed to lossTimer_ so that onLost runs outside
    // this signal.
    port_->close();
    lossTimer_->start();
}
