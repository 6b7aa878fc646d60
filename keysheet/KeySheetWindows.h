#pragma once
// The four key sheet windows: 60 and 120 keys on a layout of the main
// database, and their twins on a scale's key database.
#include "keysheet/KeySheetWindow.h"

class KeySheet60Window : public KeySheetWindow {
    Q_OBJECT
public:
    explicit KeySheet60Window(const SheetSource& source = {}, QWidget* owner = nullptr);
};

class KeySheet120Window : public KeySheetWindow {
    Q_OBJECT
public:
    explicit KeySheet120Window(const SheetSource& source = {}, QWidget* owner = nullptr);
};

class ScaleKeySheet60Window : public KeySheetWindow {
    Q_OBJECT
public:
    explicit ScaleKeySheet60Window(const SheetSource& source = {}, QWidget* owner = nullptr);
};

class ScaleKeySheet120Window : public KeySheetWindow {
    Q_OBJECT
public:
    explicit ScaleKeySheet120Window(const SheetSource& source = {}, QWidget* owner = nullptr);
};
