#pragma once
// The boxes of a window that picks one networked scale: the address box and,
// beside it, the label with the chosen scale's name. Both are sized from the
// whole scale list, not from the scale shown: each is at least as wide as the
// longest address or name of the list in its own font, so that whichever
// scale is chosen shows whole, and the window keeps its shape while the
// choice changes. Beyond that the layout gives them what it has.
#include <QStringList>

class QComboBox;
class QLabel;
struct ScaleListT;

// The narrowest width at which the combo box shows each of texts whole.
int ComboBoxWidthFor(const QComboBox& box, const QStringList& texts);
// The narrowest width at which the label shows each of texts whole.
int LabelWidthFor(QLabel& label, const QStringList& texts);

void FitScaleBoxes(QComboBox& addressBox, QLabel& nameLabel, const ScaleListT& scales);
