#pragma once
// The four key sheet windows: 60 and 120 keys on a layout of the main
// database, and their twins on a scale's key database.
#include "keysheet/KeySheetWindow.h"

class frmKeySheet60 : public KeySheetWindow {
    Q_OBJECT
public:
    explicit frmKeySheet60(QWidget* owner = nullptr);
};

class frmKeySheet120 : public KeySheetWindow {
    Q_OBJECT
public:
    explicit frmKeySheet120(QWidget* owner = nullptr);
};

class frmKeySheet60TCP : public KeySheetWindow {
    Q_OBJECT
public:
    explicit frmKeySheet60TCP(QWidget* owner = nullptr);
};

class frmKeySheet120TCP : public KeySheetWindow {
    Q_OBJECT
public:
    explicit frmKeySheet120TCP(QWidget* owner = nullptr);
};
