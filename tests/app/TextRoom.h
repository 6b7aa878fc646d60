#pragma once
// Whether a window shows every text whole: each label, button, check box,
// option, group title, tab, column title, grid cell, list line and combo
// box item (each as the box shows it once chosen) is
// measured in its own font against the room its control gives it, and a
// top-level window's title against the width of its title bar.
#include <QString>
#include <vector>

class QLineEdit;
class QWidget;

struct CutText {
    QString control;   // objectName, or the class when the control has none
    QString text;
    int needed = 0;    // pixels the text takes, margins included
    int room = 0;      // pixels the control gives it
    bool height = false;
};

// The cut texts of the window's visible controls (and its own title when it
// is a top-level window).
std::vector<CutText> CutTexts(QWidget* window);

// Whether a text box shows its text whole (a longer one scrolls). Text boxes
// that hold long lines keep to a width that fits the screen and scroll, so
// only the boxes asked about are measured.
std::vector<CutText> TextBoxCuts(const QLineEdit* box);

// "control: "text" needs N px, has M px" for a failure message.
QString Describe(const CutText& cut);
