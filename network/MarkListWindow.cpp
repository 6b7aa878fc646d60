#include "network/MarkListWindow.h"

#include "grid/SpreadGrid.h"
#include "widgets/WindowParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

MarkListWindow::MarkListWindow(QWidget* parent, const QString& name, const QString& title,
                               const QList<ButtonText>& buttons, const QStringList& orderCaptions)
    : CommandBarWindow(parent, name, title)
{
    const QStringList names{QStringLiteral("cmdAllYMark"), QStringLiteral("cmdAllNMark"), QStringLiteral("cmdYMark"),
                            QStringLiteral("cmdNMark")};
    QList<QPushButton*> made;
    for (int i = 0; i < names.size() && i < buttons.size(); ++i)
        made << MakeCommandButton(names[i], buttons[i].caption, buttons[i].toolTip);

    QFrame* SSPanel1 = MakeMainPanel();
    vaItemList = new SpreadGrid(SSPanel1);
    vaItemList->setObjectName(QStringLiteral("vaItemList"));
    vaItemList->SetMaxRows(500);
    QFrame* panOrder = MakePanel(SSPanel1, QStringLiteral("panOrder"));
    auto* order = new QHBoxLayout(panOrder);
    order->addWidget(MakeLabel(panOrder, QStringLiteral("Label1"), QStringLiteral("Order :")));
    for (int i = 0; i < orderCaptions.size(); ++i) {
        optOrder.push_back(new QRadioButton(orderCaptions[i], panOrder));
        optOrder.back()->setObjectName(QStringLiteral("optOrder_%1").arg(i));
        order->addWidget(optOrder.back());
    }
    order->addStretch();
    auto* panels = new QVBoxLayout(SSPanel1);
    panels->addWidget(vaItemList, 1);
    panels->addWidget(panOrder);
    // The gap after the mark buttons; AddCommandButton puts the window's own
    // buttons after it.
    QList<QWidget*> bar(made.begin(), made.end());
    bar << nullptr;
    LayOutWindow(bar, SSPanel1);

    connect(made[0], &QPushButton::clicked, this, [this] { SetAllMarks(true); });
    connect(made[1], &QPushButton::clicked, this, [this] { SetAllMarks(false); });
    connect(made[2], &QPushButton::clicked, this, [this] { MarkCurrentRow(true); });
    connect(made[3], &QPushButton::clicked, this, [this] { MarkCurrentRow(false); });
    connect(vaItemList, &SpreadGrid::Click, this, [this](int, int row) { m_nCurrentRow = row; });
    connect(vaItemList, &SpreadGrid::KeyUp, this, [this] { m_nCurrentRow = vaItemList->ActiveRow(); });
    connect(vaItemList, &SpreadGrid::DblClick, this, [this](int, int row) {
        m_nCurrentRow = row;
        // The title row and the empty rows change nothing.
        if (row >= 1 && row <= m_nRowCount)
            ToggleMark(KeyOfRow(row));
        Fill();
    });
    if (!optOrder.empty())
        optOrder[0]->setChecked(true);
    for (QRadioButton* option : optOrder)
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Fill();
        });
}

void MarkListWindow::AddCommandButton(QPushButton* button)
{
    auto* bar = static_cast<QHBoxLayout*>(CommandBar()->layout());
    bar->insertWidget(bar->count() - 1, button);
}

void MarkListWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->showMaximized();
}

int MarkListWindow::ChosenOrder() const
{
    for (int i = 0; i < int(optOrder.size()); ++i)
        if (optOrder[i]->isChecked())
            return i;
    return 0;
}

void MarkListWindow::ClampCurrentRow()
{
    if (m_nCurrentRow > m_nRowCount)
        m_nCurrentRow = m_nRowCount;
}

QString MarkListWindow::KeyOfRow(int row) const
{
    return vaItemList->Model()->CellValue(row, KeyColumn());
}

void MarkListWindow::MarkCurrentRow(bool on)
{
    if (m_nCurrentRow >= 1 && m_nCurrentRow <= m_nRowCount)
        SetMark(KeyOfRow(m_nCurrentRow), on);
    m_nCurrentRow = qMin(m_nCurrentRow + 1, qMax(m_nRowCount, 1));
    vaItemList->SetActiveCell(KeyColumn(), m_nCurrentRow);
    Fill();
}
