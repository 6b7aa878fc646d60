#pragma once
// A single-shot timer for a gap shorter than a millisecond or not a whole
// number of them: the frame gap of a networked scale.
//
// QTimer cannot serve it. Qt's event loop rounds every wait up to a whole
// millisecond, so a QTimer due in 0.05 ms can fire nearly 1 ms late: when
// another scale's answer wakes the loop just before a gap ends, the rest
// of that gap is waited as a whole millisecond. Sixteen scales stepping
// side by side paid about half a millisecond a frame for it. A timerfd
// wakes the loop at the deadline itself; its notifier stays enabled for
// the timer's life, so arming it is one system call and never a wake-up of
// the loop.
//
// Like a QTimer it fires no sooner than asked, and a start while it runs
// moves the deadline. Where no timerfd can be had it falls back on a
// QTimer, whole milliseconds rounded up.
#include <QObject>
#include <chrono>

class QSocketNotifier;
class QTimer;

class GapTimer : public QObject {
    Q_OBJECT
public:
    // How the timer keeps time: to the microsecond (a timerfd, when one can
    // be had) or in whole milliseconds rounded up (a QTimer).
    enum class Precision { Fine, WholeMilliseconds };

    explicit GapTimer(QObject* parent = nullptr, Precision precision = Precision::Fine);
    ~GapTimer() override;

    // Fires once, no sooner than after from now (at once on the next turn
    // of the event loop when it is not positive).
    void Start(std::chrono::nanoseconds after);
    void Stop();
    bool IsActive() const { return active_; }

signals:
    void timeout();

private:
    void OnExpired();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* fallback_ = nullptr;
    bool active_ = false;
};
