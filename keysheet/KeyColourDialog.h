#pragma once
// The colour dialog of a key sheet: "Border Color" sets the back colour,
// "Font Color" the text colour, of the selected key or, with "All" chosen,
// of every key (the PLU number labels of the 60-key sheets share their
// key's colours). The colour dialog opens on the selected key's colour;
// after a colour is taken the dialog closes, after a cancel it stays.
#include "keysheet/KeyStyleDialog.h"

class KeyColourDialog : public KeyStyleDialog {
    Q_OBJECT
public:
    enum class Attribute { Back, Text };
    void ChooseColor(Attribute attribute);

protected:
    explicit KeyColourDialog(KeySheetWindow& sheet);
};

class KeyColourDialog60 : public KeyColourDialog {
    Q_OBJECT
public:
    explicit KeyColourDialog60(KeySheetWindow& sheet);
};

class KeyColourDialog120 : public KeyColourDialog {
    Q_OBJECT
public:
    explicit KeyColourDialog120(KeySheetWindow& sheet);
};
