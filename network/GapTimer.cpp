#include "network/GapTimer.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

GapTimer::GapTimer(QObject* parent, Precision precision)
    : QObject(parent)
{
    if (precision == Precision::Fine)
        fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &GapTimer::OnExpired);
        return;
    }
    fallback_ = new QTimer(this);
    fallback_->setSingleShot(true);
    fallback_->setTimerType(Qt::PreciseTimer);
    connect(fallback_, &QTimer::timeout, this, [this] {
        active_ = false;
        emit timeout();
    });
}

GapTimer::~GapTimer()
{
    if (fd_ >= 0) {
        delete notifier_;  // before the descriptor it watches is gone
        ::close(fd_);
    }
}

void GapTimer::Start(std::chrono::nanoseconds after)
{
    active_ = true;
    if (!notifier_) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(after).count();
        fallback_->start(int(std::max<std::int64_t>(ms, 0)));
        return;
    }
    // A zero value would disarm the timer instead of firing it.
    const std::int64_t ns = std::max<std::int64_t>(after.count(), 1);
    itimerspec spec{};
    spec.it_value.tv_sec = time_t(ns / 1000000000);
    spec.it_value.tv_nsec = long(ns % 1000000000);
    timerfd_settime(fd_, 0, &spec, nullptr);
}

void GapTimer::Stop()
{
    active_ = false;
    if (!notifier_) {
        fallback_->stop();
        return;
    }
    // Disarming also forgets an expiry not yet read.
    const itimerspec disarm{};
    timerfd_settime(fd_, 0, &disarm, nullptr);
}

void GapTimer::OnExpired()
{
    // The loop may hand on a readiness it saw before a Stop or a new Start
    // in the same turn: only an expiry still counted is one.
    std::uint64_t expiries = 0;
    if (::read(fd_, &expiries, sizeof expiries) != ssize_t(sizeof expiries) || expiries == 0)
        return;
    active_ = false;
    emit timeout();
}
