#include "widgets/PendingItemMarks.h"

#include "db/DataAccess.h"
#include "desktop/ReportedDataAccess.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

// About 25 ms of writing per slice on an encrypted database: short enough
// that the window keeps answering between slices, long enough that the
// commit of each slice is a small part of it.
constexpr int kDefaultSliceRows = 8192;
int sliceRows = kDefaultSliceRows;

std::vector<PendingItemMarks*>& Writers()
{
    static std::vector<PendingItemMarks*> writers;
    return writers;
}

} // namespace

PendingItemMarks::PendingItemMarks(QWidget* window)
    : QObject(window), window_(window)
{
    setObjectName(QStringLiteral("PendingItemMarks"));
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (Pending() && RunSlice(std::min(last_, next_ + sliceRows)) && Pending())
            timer_.start();
    });
    window_->installEventFilter(this);
    // Marks still to be stored belong to the database open now: they are
    // stored before it closes or another one opens.
    static const bool flushesBeforeChanges = (BeforeMainDatabaseChanges(&PendingItemMarks::FlushAll), true);
    (void)flushesBeforeChanges;
    Writers().push_back(this);
}

PendingItemMarks::~PendingItemMarks()
{
    Writers().erase(std::remove(Writers().begin(), Writers().end(), this), Writers().end());
    // The window is being taken apart: it is told nothing any more.
    blockSignals(true);
    Flush();
}

void PendingItemMarks::SetSliceRows(int rows)
{
    sliceRows = rows > 0 ? rows : kDefaultSliceRows;
}

void PendingItemMarks::FlushAll()
{
    const std::vector<PendingItemMarks*> writers = Writers();
    for (PendingItemMarks* writer : writers)
        writer->Flush();
}

bool PendingItemMarks::Start(const QString& mark)
{
    Drop();
    auto range = OpenRecordset(QStringLiteral("SELECT min(rowid), max(rowid) FROM ItemMaster"));
    if (!range)
        return false;
    if (range->RecordCount() < 1)
        return true;
    range->MoveFirst();
    if (range->Field(1).isNull())
        return true; // no items
    database_ = MainDbConnection();
    mark_ = mark;
    next_ = range->Field(0).toLongLong() - 1;
    last_ = range->Field(1).toLongLong();
    if (!RunSlice(std::min(last_, next_ + sliceRows)))
        return false;
    if (Pending())
        timer_.start();
    return true;
}

bool PendingItemMarks::Flush()
{
    timer_.stop();
    return !Pending() || RunSlice(last_);
}

void PendingItemMarks::Drop()
{
    timer_.stop();
    next_ = last_ = 0;
}

// Stores the mark in the rows after the last slice up to rowid upTo. Rows
// that carry the mark already are left as they are.
bool PendingItemMarks::RunSlice(qint64 upTo)
{
    const std::shared_ptr<sqldb::Connection> database = MainDbConnection();
    // The marks belong to the database they were set in: another one gets
    // none of them. No database at all is the closed database's error.
    const bool another = database && database != database_.lock();
    if (another ||
        !ExecuteSql(QStringLiteral("UPDATE ItemMaster SET cSelectF = ? WHERE rowid > ? AND rowid <= ? AND "
                                   "cSelectF IS NOT ?"),
                    {mark_, next_, upTo, mark_})) {
        Drop();
        emit Failed();
        return false;
    }
    next_ = upTo;
    return true;
}

bool PendingItemMarks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        if (event->type() == QEvent::Close || event->type() == QEvent::Hide)
            Flush();
        else if (event->type() == QEvent::Show)
            FollowActivation();
    }
    return QObject::eventFilter(watched, event);
}

// Another child window may read or write the marks as soon as it is active.
void PendingItemMarks::FollowActivation()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window_->parentWidget());
    if (!frame || frame == frame_ || !frame->mdiArea())
        return;
    frame_ = frame;
    connect(frame->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
        if (active != frame_)
            Flush();
    });
}
