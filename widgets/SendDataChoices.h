#pragma once
// The choices both "Send Data(PC => Scale)" windows (serial and networked)
// offer, built in one place so that the two keep the same names, captions
// and input rules: the PLU items, all or a range of PLU numbers, and the
// store name, group and operator kinds.
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// "PLU Data", the mode box ("All Data", "Select Data") and the range
// "mskStart" ~ "mskEnd": five digit places each, "    1" and "99999" at
// first, taking input only while "Select Data" is chosen.
struct PluRangeChoice {
    QCheckBox* itemMasterCheck{};
    QComboBox* itemMasterBox{};
    QLineEdit* startEdit{};
    QLineEdit* endEdit{};
    QLabel* Label1{}; // the "~" between the two
};
PluRangeChoice MakePluRangeChoice(QWidget* panel);
// The five in one row of the grid, from column 0 on.
void LayOutPluRangeChoice(QGridLayout* grid, int row, const PluRangeChoice& choice);
// The range boxes take input for "Select Data" only.
void EnableRangeForMode(const PluRangeChoice& choice);

// "Store Name", "Group Name" and "Operator".
struct NameKindChoice {
    QCheckBox* shopNameCheck{};
    QCheckBox* groupNameCheck{};
    QCheckBox* operatorCheck{};
};
NameKindChoice MakeNameKindChoice(QWidget* panel);
// The three one below the other in column 0 of the grid, from row on.
void LayOutNameKindChoice(QGridLayout* grid, int row, const NameKindChoice& choice);
