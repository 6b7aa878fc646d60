#include "PtySimScale.h"

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace simscale {

namespace {

bool makeRaw(int fd)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return false;
    cfmakeraw(&tio);
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

}  // namespace

PtySimScale::PtySimScale(SimScale& scale, QObject* parent) : QObject(parent), scale_(scale)
{
    char name[PATH_MAX] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        error_ = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        master_ = slave_ = -1;
        return;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    // Both ends raw: no echo, no CR/LF translation, every byte as it is. The
    // slave descriptor stays open here so that the line survives the
    // program's closing and opening of its port.
    makeRaw(master_);
    makeRaw(slave_);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);

    readNotifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, &PtySimScale::onReadable);
    writeNotifier_ = new QSocketNotifier(master_, QSocketNotifier::Write, this);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_, &QSocketNotifier::activated, this, &PtySimScale::onWritable);

    connect(&scale_, &SimScale::transmit, this, [this](Link link, const QByteArray& bytes) {
        if (link == Link::Serial) write(bytes);
    });
    scale_.linkOpened(Link::Serial);
}

PtySimScale::~PtySimScale()
{
    for (const QString& link : links_) QFile::remove(link);
    scale_.linkClosed(Link::Serial);
    delete readNotifier_;
    delete writeNotifier_;
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
}

bool PtySimScale::linkAs(const QString& path)
{
    if (!isOpen()) return false;
    QFile::remove(path);
    if (!QFile::link(slavePath_, path)) return false;
    links_.append(path);
    return true;
}

void PtySimScale::discardPending()
{
    outBuffer_.clear();
    if (writeNotifier_) writeNotifier_->setEnabled(false);
    scale_.discardPendingOutput(Link::Serial);
    if (slave_ >= 0) tcflush(slave_, TCIFLUSH);   // what waits for the program
    if (master_ >= 0) tcflush(master_, TCIFLUSH);
}

qsizetype PtySimScale::unread(int waitMs) const
{
    if (master_ < 0)
        return 0;
    // The kernel hands bytes written to the slave on to the master a moment
    // later, not in the write itself.
    pollfd readable{master_, POLLIN, 0};
    if (::poll(&readable, 1, waitMs) <= 0)
        return 0;
    int n = 0;
    return ioctl(master_, FIONREAD, &n) == 0 ? n : 0;
}

void PtySimScale::onReadable()
{
    QByteArray got;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(master_, chunk, sizeof chunk);
        if (n > 0) {
            got.append(chunk, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;   // EAGAIN: all read
    }
    if (!got.isEmpty()) scale_.feed(Link::Serial, got);
}

void PtySimScale::write(const QByteArray& bytes)
{
    if (!isOpen()) return;
    outBuffer_ += bytes;
    onWritable();
}

void PtySimScale::onWritable()
{
    while (!outBuffer_.isEmpty()) {
        const ssize_t n = ::write(master_, outBuffer_.constData(), size_t(outBuffer_.size()));
        if (n > 0) {
            outBuffer_.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;   // the line is full: go on when it can take more
    }
    writeNotifier_->setEnabled(!outBuffer_.isEmpty());
}

}  // namespace simscale
