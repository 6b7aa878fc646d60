/*
 * Base window of a send run: the constructor builds the grid, connects the engine's signals to
 * grid cells and the final box, and a 1 ms single shot calls StartRun after the window is shown.
 * StartRun loads the selected scales and one item recordset per department through LoadScales,
 * writes each row's fixed columns, asks the subclass for its kinds and hands both to the engine. A
 * scale's position is its grid row minus one throughout. DepartmentItemFrame shares built PLU
 * frames between scales of one department.
 */
#include "network/SendProcessWindow.h"

#include "core/ByteText.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/ItemColumns.h"
#include "db/Recordset.h"
#include "db/Session.h"
#include "desktop/ReportedDataAccess.h"
#include "desktop/Seam.h"
#include "grid/CellFormat.h"
#include "grid/SpreadGrid.h"
#include "protocol/Builders.h"
#include "protocol/RowSource.h"
#include "network/NetworkWindow.h"
#include "widgets/WindowParts.h"

#include <QCloseEvent>
#include <QFrame>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Built once; each ItemQuery result is appended to it.
const QString kItemColumns = ItemRecordSelect();
}

SendProcessWindow::SendProcessWindow(const Session& session, QWidget* parent, const QString& name,
                                     const QString& title, const QStringList& titles, int kindCol, int progressCol,
                                     SendEngine::Texts texts)
    : QWidget(parent)
    , session_(session)
    , engine_(std::make_unique<SendEngine>(std::move(texts)))
    , kindCol_(kindCol)
{
    setObjectName(name);
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    itemGrid = new SpreadGrid(panel);
    itemGrid->setObjectName(QStringLiteral("vaItemList"));
    itemGrid->SetMaxCols(titles.size());
    // No rows until StartRun knows how many scales there are.
    itemGrid->SetMaxRows(0);
    itemGrid->Model()->SetColumnTitles(titles);
    // Whatever a scale's row says is read at a glance: the progress column
    // takes the rest of the width and the others are as wide as their texts
    // (the grid's own sizing).
    itemGrid->SetLastColFills(true);
    (new QVBoxLayout(panel))->addWidget(itemGrid);
    (new QVBoxLayout(this))->addWidget(panel);

    // kindCol 0 drops the kind texts; pos + 1 turns a scale position into its 1-based grid row.
    connect(engine_.get(), &SendEngine::kindText, this, [this, kindCol](int pos, const QString& text) {
        if (kindCol > 0)
            WriteCell(pos + 1, kindCol, text);
    });
    connect(engine_.get(), &SendEngine::progressText, this, [this, progressCol](int pos, const QString& text) {
        WriteCell(pos + 1, progressCol, text);
    });
    // runEnded shows the final box; a run with no data emits no runEnded, so StartRun handles that
    // case itself.
    connect(engine_.get(), &SendEngine::runEnded, this, &SendProcessWindow::ShowFinal);
    // The run starts once, after the window has been shown.
    QTimer::singleShot(1, this, &SendProcessWindow::StartRun);
}

SendProcessWindow::~SendProcessWindow()
{
    if (engine_->Running())
        engine_->Stop();
}

void SendProcessWindow::closeEvent(QCloseEvent* event)
{
    // Stop emits no runEnded, so closing while running reports OnRunEnded(false) here, without the
    // final box.
    if (engine_->Running()) {
        engine_->Stop();
        OnRunEnded(false);
    }
    event->accept();
}

bool SendProcessWindow::LoadScales(const QString& noDepartText, const QString& noScaleText)
{
    const DepartmentListT& departments = session_.departmentList;
    bool ok = true;
    // The department message does not return yet, so both messages appear when both lists are
    // empty, then the load fails.
    if (departments.codes.isEmpty()) {
        MsgBox(noDepartText, MsgButtons::OkOnly, MsgIcon::Information);
        ok = false;
    }
    auto rs = OpenRecordset(QStringLiteral("SELECT   cScaleNa,  cIPAddre,  cScaleDe,  cSocketN,  cDepartC,  cSelectS  "
                                           " FROM ScaleName WHERE Val(cSelectS) <> 0 ORDER BY cDepartC, cIPAddre"));
    if (!rs || rs->RecordCount() == 0) {
        MsgBox(noScaleText, MsgButtons::OkOnly, MsgIcon::Information);
        return false;
    }
    if (!ok)
        return false;
    // scales_ is appended to without clearing; started_ keeps this to a single load.
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        scales_.push_back({rs->Text(QStringLiteral("cIPAddre")), rs->Text(QStringLiteral("cSocketN")),
                           rs->Text(QStringLiteral("cDepartC"))});

    departItems_.clear();
    departFrames_.clear();
    for (const QString& code : departments.codes) {
        const QString sql = ItemQuery(ValOf(code));
        // One entry per department in list order, matching the indexes of codes; an empty query
        // stores null, which counts 0 items.
        departItems_.push_back(sql.isEmpty() ? nullptr : OpenRecordset(kItemColumns + sql));
    }
    for (const auto& scale : scales_) {
        // Codes compare by ValOf, so "03" matches "3"; the first match wins and -1 means no
        // department, so zero items.
        int index = -1;
        for (int d = 0; d < departments.codes.size() && index < 0; ++d)
            if (ValOf(departments.codes.at(d)) == ValOf(scale.department))
                index = d;
        scaleDepartIndex_.push_back(index);
    }
    return true;
}

Recordset* SendProcessWindow::DepartmentItems(int pos) const
{
    const int d = scaleDepartIndex_.at(pos);
    return d < 0 ? nullptr : departItems_.at(d).get();
}

BuiltFrame SendProcessWindow::DepartmentItemFrame(int pos, int k)
{
    // Scales that fall further apart than this build their frames again.
    constexpr int kFramesKept = 64;
    const int d = scaleDepartIndex_.at(pos);
    // Sized on the first call, after LoadScales has filled departItems_.
    if (departFrames_.size() != departItems_.size())
        departFrames_.assign(departItems_.size(), std::vector<BuiltItem>(kFramesKept));
    BuiltItem& slot = departFrames_.at(std::size_t(d))[std::size_t(k % kFramesKept)];
    if (slot.k != k) {
        // d is not -1 here: a scale without a department counts 0 items, so none of its frames is
        // requested.
        RecordsetRows rows(*DepartmentItems(pos));
        slot = {k, MakePluDataTCP(rows, k)};
    }
    return slot.frame;
}

int SendProcessWindow::DepartmentItemCount(int pos) const
{
    const Recordset* items = DepartmentItems(pos);
    return items ? items->RecordCount() : 0;
}

void SendProcessWindow::StartRun()
{
    // started_ makes the run start only once, whatever calls StartRun.
    if (started_)
        return;
    started_ = true;
    if (!LoadScales(NoDepartmentText(), NoScaleText()))
        return;
    loadOk_ = true;
    itemGrid->SetMaxRows(scales_.size());
    for (int pos = 0; pos < scales_.size(); ++pos) {
        WriteCell(pos + 1, 1, scales_[pos].department);
        WriteCell(pos + 1, 2, GetDepartName(session_, scales_[pos].department));
        WriteCell(pos + 1, 3, scales_[pos].ip);
    }
    std::vector<SendEngine::DataKind> kinds = Kinds();
    if (kindCol_ > 0) {
        // The kind column is as wide as its longest name from the start.
        QString widest;
        for (const SendEngine::DataKind& kind : kinds)
            if (itemGrid->CellTextPixels(kind.name) > itemGrid->CellTextPixels(widest))
                widest = kind.name;
        // The widest name is chosen by its pixel width in the grid, not its character count.
        itemGrid->SetColTextRoom(kindCol_, widest);
    }
    if (!engine_->Run(scales_, std::move(kinds))) {
        // Run returns false only when no scale had data: nothing was sent and nothing failed, so
        // the run ends as completed.
        OnRunEnded(true);
        MsgBox(QStringLiteral("Transmission is completed."));
    }
}

void SendProcessWindow::WriteCell(int row, int col, const QString& text)
{
    SetGridCell(*itemGrid, text, QString(), row, col);
}

void SendProcessWindow::ShowFinal(bool allCompleted)
{
    // The subclass hook runs before the modal box.
    OnRunEnded(allCompleted);
    MsgBox(allCompleted ? QStringLiteral("Transmission is completed") : QStringLiteral("Transmission is incomplete"));
}
