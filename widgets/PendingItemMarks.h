#pragma once
// The send mark (cSelectF) of every item, stored in short slices after the
// click that set it. Writing the mark of 100,000 items rewrites the whole
// table, which takes longer than a click may; so the list shows the marks at
// once and this writer stores them a range of rows at a time, each range one
// statement in a transaction of its own, from a timer on the window's thread.
//
// Nothing may read or write the marks half stored: the window flushes (runs
// the remaining slices at once) before any other database work of its own;
// the writer itself flushes when its window closes, hides or loses
// activation to another child window, when it is destroyed, and before the
// main database is closed or another one connected.
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class QMdiSubWindow;
class QWidget;
namespace sqldb {
class Connection;
}

class PendingItemMarks : public QObject {
    Q_OBJECT
public:
    // Watches window for the moments that must flush.
    explicit PendingItemMarks(QWidget* window);
    ~PendingItemMarks() override;

    // Stores mark in every item: the first slice now, the rest from the
    // timer. Replaces any pending mark (the new one goes to every item from
    // the first). False when a statement failed (its error box shown).
    bool Start(const QString& mark);
    // Runs the remaining slices now. False when one failed (its error box
    // shown; the rest is dropped and Failed was emitted).
    bool Flush();
    bool Pending() const { return next_ < last_; }

    // Rows per slice; tests set a few rows so that a small list takes
    // several slices. 0 restores the default.
    static void SetSliceRows(int rows);
    // Flushes every writer: called before the main database closes.
    static void FlushAll();

signals:
    // A slice failed or the database changed: what is stored differs from
    // what the list shows, so the window reloads it.
    void Failed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool RunSlice(qint64 upTo);
    void Drop();
    void FollowActivation();

    QWidget* window_;
    QMdiSubWindow* frame_ = nullptr;
    QTimer timer_;
    QString mark_;
    qint64 next_ = 0; // rows up to this rowid are stored
    qint64 last_ = 0; // the highest rowid when the mark was set
    std::weak_ptr<sqldb::Connection> database_;
};
