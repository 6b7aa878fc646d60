#include "ecrlink/Slw32.h"

#include "ecrlink/SlwFrame.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <array>
#include <mutex>
#include <type_traits>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kMaxPort = 255;
constexpr int kWriteTimeoutMs = 2000;

struct PortState {
    int fd = -1;
    bool open = false;
    slw::FrameDecoder decoder;
};

// Both tables are constant-initialised and have nothing to destroy: the
// register link library closes its port from its own static destructor at
// unload, which may run after ours would have. Nothing is allocated for
// them either, so no load and unload of the library leaves memory behind;
// a port's state exists only while the port is set up.
std::mutex gLock;
static_assert(std::is_trivially_destructible_v<std::mutex>);
std::array<PortState*, kMaxPort + 1> gPorts{};

std::mutex& Lock()
{
    return gLock;
}

PortState* Find(int port)
{
    return gPorts[static_cast<std::size_t>(port)];
}

// The port's state, made when the port has none; the caller holds Lock().
PortState& Slot(int port)
{
    PortState*& state = gPorts[static_cast<std::size_t>(port)];
    if (!state)
        state = new PortState;
    return *state;
}

// Drops the port's state (its device is closed); the caller holds Lock().
void Forget(int port)
{
    PortState*& state = gPorts[static_cast<std::size_t>(port)];
    delete state;
    state = nullptr;
}

// The port, when SLW32Open has opened it and it has not been closed since;
// the caller holds Lock().
PortState* FindOpen(int port)
{
    PortState* state = Find(port);
    return state && state->open ? state : nullptr;
}

constexpr bool ValidPort(std::int32_t port)
{
    return port >= 1 && port <= kMaxPort;
}

std::string DevicePath(int port)
{
    const std::string name = "RAVELINK_PORT" + std::to_string(port);
    if (const char* value = std::getenv(name.c_str()); value && *value)
        return value;
    return "/dev/ttyS" + std::to_string(port - 1);
}

bool SpeedOf(int baud, speed_t& speed)
{
    switch (baud) {
    case 1200: speed = B1200; return true;
    case 2400: speed = B2400; return true;
    case 4800: speed = B4800; return true;
    case 9600: speed = B9600; return true;
    case 19200: speed = B19200; return true;
    case 38400: speed = B38400; return true;
    case 57600: speed = B57600; return true;
    case 115200: speed = B115200; return true;
    default: return false;
    }
}

bool DataBitsOf(int bits, tcflag_t& flag)
{
    switch (bits) {
    case 5: flag = CS5; return true;
    case 6: flag = CS6; return true;
    case 7: flag = CS7; return true;
    case 8: flag = CS8; return true;
    default: return false;
    }
}

// Raw line, no flow control, reads never block (VMIN = VTIME = 0; the file
// is non-blocking anyway). What the device cannot keep is not checked back:
// a pseudo-terminal accepts the call and ignores speed and parity.
bool ConfigureLine(int fd, speed_t speed, tcflag_t dataBits, int parity, int stopBits)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= dataBits | CLOCAL | CREAD;
    if (parity == 'E' || parity == 'e')
        tio.c_cflag |= PARENB;
    else if (parity == 'O' || parity == 'o')
        tio.c_cflag |= PARENB | PARODD;
    if (stopBits == 2)
        tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

void CloseFd(PortState& state)
{
    if (state.fd >= 0)
        ::close(state.fd);
    state.fd = -1;
    state.open = false;
    state.decoder.Clear();
}

// Moves every byte the device holds into the decoder. False on a read error
// other than "nothing more right now".
bool Drain(PortState& state)
{
    char chunk[512];
    for (;;) {
        const ssize_t n = ::read(state.fd, chunk, sizeof chunk);
        if (n > 0) {
            state.decoder.Feed(chunk, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) {
            // Nothing waiting on a raw line with VMIN 0, or the line hung up.
            pollfd p{state.fd, POLLIN, 0};
            return !(::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)));
        }
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

bool WriteAll(int fd, const std::string& bytes)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
    return true;
}

} // namespace

extern "C" {

std::int16_t SLW32InitCom(std::int32_t port, std::int32_t baud, std::int32_t parity,
                          std::int32_t dataBits, std::int32_t stopBits)
{
    if (!ValidPort(port))
        return kSlwBadPort;
    speed_t speed{};
    tcflag_t bits{};
    const bool parityOk = parity == 'N' || parity == 'n' || parity == 'E' || parity == 'e'
                          || parity == 'O' || parity == 'o';
    if (!SpeedOf(baud, speed) || !DataBitsOf(dataBits, bits) || !parityOk
        || (stopBits != 1 && stopBits != 2))
        return kSlwBadSettings;

    std::lock_guard guard(Lock());
    PortState& slot = Slot(port);
    CloseFd(slot);

    const int fd = ::open(DevicePath(port).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Forget(port);
        return kSlwCannotOpen;
    }
    if (!isatty(fd) || !ConfigureLine(fd, speed, bits, parity, stopBits)) {
        ::close(fd);
        Forget(port);
        return kSlwNotSerial;
    }
    slot.fd = fd;
    return 0;
}

std::int16_t SLW32Open(std::int32_t port)
{
    if (!ValidPort(port))
        return kSlwBadPort;
    std::lock_guard guard(Lock());
    PortState* state = Find(port);
    if (!state || state->fd < 0)
        return kSlwNotInitialised;
    tcflush(state->fd, TCIFLUSH);
    state->decoder.Clear();
    state->open = true;
    return 0;
}

std::int16_t SLW32Close(std::int32_t port)
{
    if (!ValidPort(port))
        return kSlwBadPort;
    std::lock_guard guard(Lock());
    PortState* state = FindOpen(port);
    if (!state)
        return kSlwNotOpen;
    CloseFd(*state);
    Forget(port);
    return 0;
}

std::int16_t SLW32Write(std::int32_t port, const char* message)
{
    if (!ValidPort(port))
        return kSlwBadPort;
    if (!message)
        return kSlwBadMessage;
    const std::string frame = slw::EncodeFrame(message);
    if (frame.empty())
        return kSlwBadMessage;
    std::lock_guard guard(Lock());
    PortState* state = FindOpen(port);
    if (!state)
        return kSlwNotOpen;
    return WriteAll(state->fd, frame) ? 0 : kSlwWriteFailed;
}

std::int16_t SLW32Read(std::int32_t port, char* buffer)
{
    if (!ValidPort(port))
        return kSlwBadPort;
    if (!buffer)
        return kSlwBadMessage;
    std::lock_guard guard(Lock());
    PortState* state = FindOpen(port);
    if (!state)
        return kSlwNotOpen;
    const bool readOk = Drain(*state);
    std::optional<std::string> message = state->decoder.Take();
    if (!message)
        return readOk ? kSlwNothingWaiting : kSlwReadFailed;
    std::memcpy(buffer, message->data(), message->size());
    buffer[message->size()] = '\0';
    return 0;
}

std::int16_t SLW32SetCountry(std::int32_t /*country*/)
{
    return 0;
}

}
