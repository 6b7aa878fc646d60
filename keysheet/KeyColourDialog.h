#pragma once
// The colour dialog of a key sheet: "Border Color" sets the back colour,
// "Font Color" the text colour, of the selected key or, with "All" chosen,
// of every key (the PLU number labels of the 60-key sheets share their
// key's colours). The colour dialog opens on the selected key's colour;
// after a colour is taken the dialog closes, after a cancel it stays.
#include "keysheet/KeyStyleDialog.h"

class frmSelect : public KeyStyleDialog {
    Q_OBJECT
public:
    enum class Attribute { Back, Text };
    void ChooseColor(Attribute attribute);

protected:
    frmSelect(KeySheetWindow& sheet, int clientWidth, int clientHeight);
};

class frmSelect60 : public frmSelect {
    Q_OBJECT
public:
    explicit frmSelect60(KeySheetWindow& sheet);
};

class frmSelect120 : public frmSelect {
    Q_OBJECT
public:
    explicit frmSelect120(KeySheetWindow& sheet);
};
