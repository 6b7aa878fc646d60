/*
 * Runs the workbook reader as a child process and turns its result into a worksheet or an error.
 * Start launches it under a time-out, and onOutput collects standard output and kills the reader
 * past the output bound. onEnded or onError then decides the outcome, and end records that outcome
 * once and emits finished from the event loop. TakeSheet hands over the sheet or throws the
 * recorded error. The reader program, time-out and bound are process-wide settings read at each
 * use.
 */
#include "import/XlsReadProcess.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "import/SheetCells.h"
#include "import/SheetCellsFormat.h"

#include <QFileInfo>
#include <QTimer>
#include <algorithm>

namespace {

// A large workbook reads in a few seconds; the reader's own CPU limit ends
// one that loops, this ends one that blocks.
constexpr int kDefaultTimeoutMs = 60000;

// Function-local statics changed through the Set functions below; tests use them to swap the
// reader, time-out and bound.
QString& ProgramOverride()
{
    static QString program;
    return program;
}

int& TimeoutMs()
{
    static int ms = kDefaultTimeoutMs;
    return ms;
}

qsizetype& OutputBound()
{
    static qsizetype bytes = qsizetype(sheetcells::kMaxStreamBytes);
    return bytes;
}

} // namespace

QString XlsReaderProgram()
{
    if (!ProgramOverride().isEmpty())
        return ProgramOverride();
    const QString installed = InstallFolder() + QStringLiteral("/qel51-xlsread");
    if (QFileInfo(installed).isExecutable())
        return installed;
    return QStringLiteral(QEL51_BUILT_XLSREAD);
}

void SetXlsReaderProgram(const QString& program) { ProgramOverride() = program; }

void SetXlsReadTimeout(int milliseconds) { TimeoutMs() = milliseconds > 0 ? milliseconds : kDefaultTimeoutMs; }

void SetXlsReadOutputBound(qsizetype bytes)
{
    // Never above the stream's own maximum; a non-positive value restores
    // sheetcells::kMaxStreamBytes.
    OutputBound() = bytes > 0 ? std::min(bytes, qsizetype(sheetcells::kMaxStreamBytes)) : qsizetype(sheetcells::kMaxStreamBytes);
}

XlsReadProcess::XlsReadProcess(const QString& path, const QString& sheetName, QObject* parent)
    : QObject(parent), path_(path), sheetName_(sheetName), process_(new QProcess(this)), timeout_(new QTimer(this))
{
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    // No input, and standard error is discarded, so only the stream arrives on the read channel
    // and no unread error output can block the reader.
    process_->setStandardInputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(QProcess::nullDevice());
    timeout_->setSingleShot(true);
    connect(process_, &QProcess::readyReadStandardOutput, this, &XlsReadProcess::onOutput);
    connect(process_, &QProcess::finished, this, &XlsReadProcess::onEnded);
    connect(process_, &QProcess::errorOccurred, this, &XlsReadProcess::onError);
    connect(timeout_, &QTimer::timeout, this, &XlsReadProcess::onTimeout);
}

XlsReadProcess::~XlsReadProcess()
{
    // Closed while reading: the reader goes with us, unheard.
    process_->disconnect(this);
    // The disconnect above keeps the finish caused by this kill from reaching onEnded while the
    // object is destroyed.
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(1000); // SIGKILL: gone at once; only reaps it
    }
}

void XlsReadProcess::Start()
{
    // An absolute path: the reader starts in our working folder, and a
    // name that begins with "-" must never read as an option.
    menuLock_.Hold();
    process_->start(XlsReaderProgram(), {QFileInfo(path_).absoluteFilePath(), sheetName_});
    // The time-out counts from launch; end stops it whatever the outcome.
    timeout_->start(TimeoutMs());
}

void XlsReadProcess::onOutput()
{
    output_ += process_->readAllStandardOutput();
    // overflowed_ makes the kill happen once; output that is still arriving is appended until the
    // reader is gone.
    if (output_.size() > OutputBound() && !overflowed_) {
        overflowed_ = true;
        process_->kill();
    }
}

void XlsReadProcess::onTimeout()
{
    timedOut_ = true;
    process_->kill();
}

void XlsReadProcess::onError(QProcess::ProcessError error)
{
    // Only a failed start is handled here: a crash or kill also emits finished, and onEnded
    // reports those.
    if (error == QProcess::FailedToStart)
        end(std::nullopt, failure(ErrNo::NotExpectedFormat, QStringLiteral("The reader of Excel files (%1) could not be started.")
                                                   .arg(XlsReaderProgram())));
}

AppError XlsReadProcess::failure(int number, const QString& reason) const
{
    return AppError(number, reason + QStringLiteral(" Nothing was imported: ") + path_);
}

void XlsReadProcess::onEnded(int exitCode, QProcess::ExitStatus status)
{
    // Gathers what is left on the channel before judging, so the bound and the parse see all of
    // the output.
    onOutput();
    using namespace sheetcells;
    // The time-out and the overflow are checked before the exit codes, because both end in a kill,
    // where the exit code does not come from the reader.
    if (timedOut_)
        return end(std::nullopt, failure(ErrNo::NotExpectedFormat, QStringLiteral("The Excel file could not be read in %1 seconds.")
                                                          .arg(TimeoutMs() / 1000.0)));
    if (overflowed_ || (status == QProcess::NormalExit && exitCode == kExitTooLarge))
        return end(std::nullopt, failure(ErrNo::NotExpectedFormat, QStringLiteral("The Excel file is too large to be read.")));
    if (status == QProcess::NormalExit && exitCode == kExitNotWorkbook)
        return end(std::nullopt, AppError(ErrNo::NotExpectedFormat, QStringLiteral("The file is not an Excel workbook that can be read: ") + path_));
    if (status == QProcess::NormalExit && exitCode == kExitNoSheet)
        return end(std::nullopt, AppError(ErrNo::ItemNotFound, QStringLiteral("The workbook has no worksheet [%1]: ").arg(sheetName_) + path_));
    std::optional<SheetCells> cells;
    if (status == QProcess::NormalExit && exitCode == kExitOk)
        cells = ParseSheetCells(output_);
    output_.clear();
    // A crash, any other exit code or a stream that fails to parse all end here.
    if (!cells)
        return end(std::nullopt, failure(ErrNo::NotExpectedFormat, QStringLiteral("The Excel file could not be read: its reader stopped on it.")));
    end(XlsSheet(std::move(*cells)), std::nullopt);
}

void XlsReadProcess::end(std::optional<XlsSheet> sheet, std::optional<AppError> failure)
{
    // The first outcome wins; a later signal for the same reader is ignored.
    if (ended_)
        return;
    ended_ = true;
    timeout_->stop();
    sheet_ = std::move(sheet);
    failure_ = std::move(failure);
    // Never from inside Start() or a QProcess signal: the receiver may delete us.
    QMetaObject::invokeMethod(
        this,
        [this] {
            menuLock_.Release();
            emit finished();
        },
        Qt::QueuedConnection);
}

XlsSheet XlsReadProcess::TakeSheet()
{
    // A second call, or one before finished, finds no sheet and throws the not-read error.
    if (failure_)
        throw *failure_;
    if (!sheet_)
        throw failure(ErrNo::NotExpectedFormat, QStringLiteral("The Excel file has not been read."));
    XlsSheet sheet = std::move(*sheet_);
    sheet_.reset();
    return sheet;
}
