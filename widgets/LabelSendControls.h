#pragma once
// The controls both label send windows (serial and networked) are made of,
// built in one place so that the two keep the same names, captions and
// order: the command buttons "cmdFileOpen", "cmdSend" and "cmdCancel"; the
// panel "panExcel" with the chosen file's path and name and the state of the
// transmission, each beside its caption; the usage panel below it.
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

struct LabelSendControls {
    // in the command bar
    QPushButton* fileOpenButton = nullptr;
    QPushButton* sendButton = nullptr;
    QPushButton* cancelButton = nullptr;
    // in the main panel
    QFrame* panExcel = nullptr;
    QGridLayout* grid = nullptr; // of panExcel: rows above firstRow are the window's own
    QLabel* formatNameLabel = nullptr;
    QLabel* formatDescriptionLabel = nullptr;
    QLabel* commStatusLabel = nullptr;
    QLabel* Label1 = nullptr; // the usage text
};

// The buttons go to the command bar, the panels to mainPanel. The three
// captioned values start at grid row firstRow and span valueSpan columns
// after their captions; the last of those columns takes the spare width.
LabelSendControls MakeLabelSendControls(QWidget* commandBar, QFrame* mainPanel, int firstRow, int valueSpan);
