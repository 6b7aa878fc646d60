/*
 * Builds a list window whose grid rows can each be marked yes or no, with up to four mark buttons
 * on its command bar and radio buttons that choose the row order. Marks are set through each row's
 * key, read from the grid's KeyColumn. currentRow_ holds the row in use; it is set by clicks, key
 * releases and the per-row mark buttons. Every mark change and every new order refills the grid
 * through Fill.
 */
#include "network/MarkListWindow.h"

#include "grid/SpreadGrid.h"
#include "widgets/WindowParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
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
    // Names pair with captions by position, so the first caption goes to cmdAllYMark; only as many
    // buttons are made as both lists hold.
    for (int i = 0; i < names.size() && i < buttons.size(); ++i)
        made << MakeCommandButton(names[i], buttons[i].caption, buttons[i].toolTip);

    QFrame* body = MakeMainPanel();
    itemGrid = new SpreadGrid(body);
    itemGrid->setObjectName(QStringLiteral("vaItemList"));
    itemGrid->SetLastColFills(true);
    itemGrid->SetMaxRows(500);
    QFrame* orderPanel = MakePanel(body, QStringLiteral("panOrder"));
    auto* order = new QHBoxLayout(orderPanel);
    order->addWidget(MakeLabel(orderPanel, QStringLiteral("Label1"), QStringLiteral("Order :")));
    for (int i = 0; i < orderCaptions.size(); ++i) {
        orderButtons.push_back(new QRadioButton(orderCaptions[i], orderPanel));
        orderButtons.back()->setObjectName(QStringLiteral("optOrder_%1").arg(i));
        order->addWidget(orderButtons.back());
    }
    order->addStretch();
    auto* panels = new QVBoxLayout(body);
    panels->addWidget(itemGrid, 1);
    panels->addWidget(orderPanel);
    // The gap after the mark buttons; AddCommandButton puts the window's own
    // buttons after it.
    QList<QWidget*> bar(made.begin(), made.end());
    bar << nullptr;
    LayOutWindow(bar, body);

    connect(made[0], &QPushButton::clicked, this, [this] { SetAllMarks(true); });
    connect(made[1], &QPushButton::clicked, this, [this] { SetAllMarks(false); });
    connect(made[2], &QPushButton::clicked, this, [this] { MarkCurrentRow(true); });
    connect(made[3], &QPushButton::clicked, this, [this] { MarkCurrentRow(false); });
    // Data rows run from 1 to rowCount_, and a click records its row even when it is outside that
    // range.
    connect(itemGrid, &SpreadGrid::Click, this, [this](int, int row) { currentRow_ = row; });
    connect(itemGrid, &SpreadGrid::KeyUp, this, [this] { currentRow_ = itemGrid->ActiveRow(); });
    connect(itemGrid, &SpreadGrid::DblClick, this, [this](int, int row) {
        currentRow_ = row;
        // The title row and the empty rows change nothing.
        if (row >= 1 && row <= rowCount_)
            ToggleMark(KeyOfRow(row));
        Fill();
    });
    // The first order is checked before the toggled handlers are connected, so building the window
    // does not call Fill.
    if (!orderButtons.empty())
        orderButtons[0]->setChecked(true);
    for (QRadioButton* option : orderButtons)
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            // Only the button being turned on refills the grid, so one change of order refills it
            // once, not twice.
            if (on)
                Fill();
        });
}

void MarkListWindow::AddCommandButton(QPushButton* button)
{
    auto* bar = static_cast<QHBoxLayout*>(CommandBar()->layout());
    // Inserts before the bar's last layout item, so buttons added later follow those added
    // earlier.
    bar->insertWidget(bar->count() - 1, button);
}

int MarkListWindow::ChosenOrder() const
{
    for (int i = 0; i < int(orderButtons.size()); ++i)
        if (orderButtons[i]->isChecked())
            return i;
    // When no order button is checked, order 0 is used.
    return 0;
}

void MarkListWindow::ClampCurrentRow()
{
    // Keeps the row in use within the filled rows after the list shrinks; for example, row 12 with
    // 8 rows becomes 8, and with no rows it becomes 0.
    if (currentRow_ > rowCount_)
        currentRow_ = rowCount_;
}

QString MarkListWindow::KeyOfRow(int row) const
{
    return itemGrid->Model()->CellValue(row, KeyColumn());
}

void MarkListWindow::MarkCurrentRow(bool on)
{
    if (currentRow_ >= 1 && currentRow_ <= rowCount_)
        SetMark(KeyOfRow(currentRow_), on);
    // Steps to the next row without passing the last filled one and without going below 1: row 8
    // of 8 stays 8, and an empty list gives row 1.
    currentRow_ = qMin(currentRow_ + 1, qMax(rowCount_, 1));
    itemGrid->SetActiveCell(KeyColumn(), currentRow_);
    Fill();
}
