#pragma once
// The window of a send engine run: one grid row per selected scale with its
// department, address and progress, the engine that serves every scale at
// once, and the final box. The run starts once per opening of the window;
// closing the window stops every link and gives the commands back.
#include "network/SendEngine.h"

#include <QWidget>
#include <memory>
#include <vector>

class QCloseEvent;
struct Session;
class Recordset;
class SpreadGrid;

class SendProcessWindow : public QWidget {
    Q_OBJECT
public:
    ~SendProcessWindow() override;

    SpreadGrid& Grid() { return *itemGrid; }
    SendEngine& Engine() { return *engine_; }

protected:
    // progressCol: the grid column of the progress texts; kindCol 0 when the
    // grid shows no kind.
    // session: the open database, whose department list the run reads.
    SendProcessWindow(const Session& session, QWidget* parent, const QString& name, const QString& title,
                      const QStringList& titles, int kindCol, int progressCol, SendEngine::Texts texts);

    void closeEvent(QCloseEvent* event) override;

    // The selected scales (cSelectS not 0) in department and address order,
    // with the per-department item sets; false (after its messages) when
    // nothing can be sent. Department messages as the window words them.
    bool LoadScales(const QString& noDepartText, const QString& noScaleText);
    // The item set and count of a scale's department (0 when none matches).
    Recordset* DepartmentItems(int pos) const;
    int DepartmentItemCount(int pos) const;
    // The frame of item k of the scale's department set. The scales of one
    // department get the same frames at about the same pace: each frame is
    // built once for all of them while they are near each other.
    BuiltFrame DepartmentItemFrame(int pos, int k);
    // The items of department code value d for the window's choice.
    virtual QString ItemQuery(long department) const = 0;
    // The kinds to send, in order; the first always opens the conversation.
    virtual std::vector<SendEngine::DataKind> Kinds() = 0;
    // The messages of a load that finds no department or no scale.
    virtual QString NoDepartmentText() const = 0;
    virtual QString NoScaleText() const = 0;
    // The run has ended (all scales or none had data).
    virtual void OnRunEnded(bool /*allCompleted*/) {}

    // The scale rows as loaded.
    QList<SendEngine::ScaleTarget> scales_;

private:
    void StartRun();
    void ShowFinal(bool allCompleted);
    void WriteCell(int row, int col, const QString& text);

    const Session& session_;
    SpreadGrid* itemGrid;
    std::unique_ptr<SendEngine> engine_;
    std::vector<std::unique_ptr<Recordset>> departItems_;  // by department list index
    std::vector<int> scaleDepartIndex_;                    // by scale position, -1 none
    // The item frames built last, by department list index, at k modulo
    // their number.
    struct BuiltItem {
        int k = -1;
        BuiltFrame frame;
    };
    std::vector<std::vector<BuiltItem>> departFrames_;
    int kindCol_ = 0;
    bool loadOk_ = false;
    bool started_ = false;
};
