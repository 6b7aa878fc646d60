#pragma once
// Reads one worksheet of an .xls workbook through the workbook reader
// (qel51-xlsread), a program of its own: FreeXL is not safe against crafted
// workbooks, and a file that breaks it must take down the reader, not the
// program with the shop's work in it.
//
// Nothing waits: Start() launches the reader and returns; its output is
// gathered as it arrives, and finished() is emitted once, from the event
// loop, when the reader has ended, was killed by the time-out, passed the
// output bound or could not be started. The reader runs without a shell,
// its arguments as a list. Its output is taken only when it exited cleanly
// and the stream parses in full (SheetCells.h).
//
// The read holds the main window's commands (MainMenuLock) from Start()
// until finished() is emitted, or until it is destroyed unheard.
#include "core/AppError.h"
#include "core/MainWindowPort.h"
#include "import/ExcelSource.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <optional>

class QTimer;

class XlsReadProcess : public QObject {
    Q_OBJECT
public:
    XlsReadProcess(const QString& path, const QString& sheetName, QObject* parent = nullptr);
    ~XlsReadProcess() override;

    void Start();
    // After finished(): the worksheet. Throws AppError (with a message for
    // the user) when the read failed.
    XlsSheet TakeSheet();

signals:
    void finished();

private:
    void onOutput();
    void onEnded(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void onTimeout();
    void end(std::optional<XlsSheet> sheet, std::optional<AppError> failure);
    AppError failure(int number, const QString& reason) const;

    QString path_;
    QString sheetName_;
    QProcess* process_;
    QTimer* timeout_;
    QByteArray output_;
    bool timedOut_ = false;
    bool overflowed_ = false;
    bool ended_ = false;
    std::optional<XlsSheet> sheet_;
    std::optional<AppError> failure_;
    MainMenuLock menuLock_;
};

// The reader program: the one set for tests, else qel51-xlsread beside the
// program, else the one of the build tree (for tests and benchmarks).
QString XlsReaderProgram();
// For tests: another reader program (empty: the usual one), time-out and
// output bound (0: the usual ones).
void SetXlsReaderProgram(const QString& program);
void SetXlsReadTimeout(int milliseconds);
void SetXlsReadOutputBound(qsizetype bytes);
