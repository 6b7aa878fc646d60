#include "StampingPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <limits>

namespace {
constexpr char STX = 0x02, ETX = 0x03, CR = 0x0D;

// Length of the first whole frame in pending, 0 while it is not all in.
int WholeFrame(const QByteArray& pending)
{
    if (pending.isEmpty())
        return 0;
    if (pending.at(0) != STX)
        return 1;
    const int etx = int(pending.indexOf(ETX));
    if (etx < 0 || etx + 1 >= pending.size())
        return 0;  // the CR behind the ETX still to come
    return pending.at(etx + 1) == CR ? etx + 2 : etx + 1;
}

// One read of fd; stampNs gets the kernel's receive time of its bytes, 0
// when they came unstamped.
ssize_t ReceiveStamped(int fd, char* data, size_t size, qint64& stampNs)
{
    char control[256];
    iovec io{data, size};
    msghdr msg{};
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(fd, &msg, 0);
    stampNs = 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); n > 0 && c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
            timespec ts{};
            memcpy(&ts, CMSG_DATA(c), sizeof ts);
            stampNs = qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
        }
    }
    return n;
}

sockaddr_in LoopbackAddress(quint16 port)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    return addr;
}
} // namespace

StampingPeer::StampingPeer(Answer answer)
    : answer_(std::move(answer))
{
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // A scale row takes ports 1 to 9999 only: one of 1024-9999, spread by
    // the process id as the simulated scales do.
    const int base = int(getpid() % 8976);
    for (int attempt = 0; attempt < 200 && port_ == 0; ++attempt) {
        const quint16 port = quint16(1024 + (base + 4481 + attempt * 137) % 8976);
        const sockaddr_in addr = LoopbackAddress(port);
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
            port_ = port;
    }
    // Accepted connections inherit the stamping, so bytes that arrive
    // before the accept are stamped too.
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    ::listen(listener_, 4);
    WaitUntilArrivalsAreStamped();
    thread_ = std::thread([this] { Run(); });
}

// The kernel switches receive stamps on a while after the first socket asks
// for them (the switch is deferred to a work queue); until then bytes come
// unstamped, and two such frames would read as 0 ns apart. A probe
// connection sends until its bytes come stamped, before anyone is told the
// port.
void StampingPeer::WaitUntilArrivalsAreStamped()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in addr = LoopbackAddress(port_);
    if (::connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
        const int server = ::accept(listener_, nullptr, nullptr);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        qint64 stampNs = 0;
        char byte = 0;
        while (stampNs == 0 && std::chrono::steady_clock::now() < giveUp) {
            if (::send(probe, "x", 1, MSG_NOSIGNAL) != 1
                || ReceiveStamped(server, &byte, 1, stampNs) != 1)
                break;
        }
        ::close(server);
    }
    ::close(probe);
}

StampingPeer::~StampingPeer()
{
    stop_ = true;
    thread_.join();
    ::close(listener_);
}

void StampingPeer::Run()
{
    int client = -1;
    QByteArray pending;
    while (!stop_) {
        pollfd p{client >= 0 ? client : listener_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        if (client < 0) {
            client = ::accept(listener_, nullptr, nullptr);
            const int on = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            continue;
        }
        char data[4096];
        qint64 stampNs = 0;
        const ssize_t n = ReceiveStamped(client, data, sizeof data, stampNs);
        if (n <= 0) {
            ::close(client);
            client = -1;
            pending.clear();
            continue;
        }
        pending.append(data, int(n));
        TakeFrames(pending, stampNs, client);
    }
    if (client >= 0)
        ::close(client);
}

void StampingPeer::TakeFrames(QByteArray& pending, qint64 stampNs, int client)
{
    for (int len = WholeFrame(pending); len > 0; len = WholeFrame(pending)) {
        const QByteArray frame = pending.left(len);
        pending.remove(0, len);
        if (frame == QByteArray(1, CR))
            continue;  // a line end that came apart completes nothing
        {
            std::lock_guard<std::mutex> lock(mutex_);
            arrivals_.append({stampNs, frame});
        }
        const QByteArray reply = answer_(frame);
        if (!reply.isEmpty())
            ::send(client, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
    }
}

QList<StampingPeer::Arrival> StampingPeer::Arrivals() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return arrivals_;
}

int StampingPeer::FrameCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return int(arrivals_.size());
}

qint64 StampingPeer::ShortestGapNs(QByteArray* before, QByteArray* after) const
{
    const QList<Arrival> all = Arrivals();
    qint64 shortest = std::numeric_limits<qint64>::max();
    for (int i = 1; i < all.size(); ++i) {
        const qint64 gap = all[i].kernelNs - all[i - 1].kernelNs;
        if (gap < shortest) {
            shortest = gap;
            if (before)
                *before = all[i - 1].frame;
            if (after)
                *after = all[i].frame;
        }
    }
    return shortest;
}
