/*
 * Builds the controls both label send windows share. The three buttons are made in the command bar
 * but placed in no layout here. panExcel gets a grid with each caption in column 0 and its value
 * from column 1 spanning valueSpan columns, and the usage panel below it takes the spare height.
 * The caption labels are reached only through the panel and grid.
 */
#include "widgets/LabelSendControls.h"

#include "widgets/LabelFileChoice.h"
#include "widgets/WindowParts.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

LabelSendControls MakeLabelSendControls(QWidget* commandBar, QFrame* mainPanel, int firstRow, int valueSpan)
{
    LabelSendControls c;
    c.fileOpenButton = MakeButton(commandBar, QStringLiteral("cmdFileOpen"), QStringLiteral("Open File"),
                               QStringLiteral("Open a Label format fmt file"));
    c.sendButton = MakeButton(commandBar, QStringLiteral("cmdSend"), QStringLiteral("Send"),
                           QStringLiteral("Send the label format"));
    c.cancelButton = MakeButton(commandBar, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"));

    c.panExcel = MakePanel(mainPanel, QStringLiteral("panExcel"));
    auto* nameLabel = MakeLabel(c.panExcel, QStringLiteral("lblName"), QStringLiteral("Label Format Path :"));
    c.formatNameLabel = MakeLabel(c.panExcel, QStringLiteral("lblFMTName"), QString());
    auto* Label2 = MakeLabel(c.panExcel, QStringLiteral("Label2"), QStringLiteral("Label Format Name :"));
    c.formatDescriptionLabel = MakeLabel(c.panExcel, QStringLiteral("lblFMTdescription"), QString());
    auto* Label4 = MakeLabel(c.panExcel, QStringLiteral("Label4"), QStringLiteral("Transmission State :"));
    c.commStatusLabel = MakeLabel(c.panExcel, QStringLiteral("lblComStatus"), QString());
    c.grid = new QGridLayout(c.panExcel);
    // With firstRow 1 the values fill rows 1 to 3, leaving row 0 to the window.
    int row = firstRow;
    for (auto [caption, value] : {std::pair{nameLabel, c.formatNameLabel}, std::pair{Label2, c.formatDescriptionLabel},
                                  std::pair{Label4, c.commStatusLabel}}) {
        c.grid->addWidget(caption, row, 0);
        c.grid->addWidget(value, row, 1, 1, valueSpan);
        ++row;
    }
    // The last value column is 1 + valueSpan - 1, that is valueSpan: with valueSpan 2 the values
    // sit in columns 1 and 2, and column 2 widens.
    c.grid->setColumnStretch(valueSpan, 1);

    QFrame* panDiscription =
        MakeUsagePanel(mainPanel, QStringLiteral("Label1"), LabelSendUsageText(), c.Label1);
    auto* panels = new QVBoxLayout(mainPanel);
    panels->addWidget(c.panExcel);
    // panExcel keeps its natural height; the usage panel takes the rest.
    panels->addWidget(panDiscription, 1);
    return c;
}
