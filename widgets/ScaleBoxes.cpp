#include "widgets/ScaleBoxes.h"

#include "db/Session.h"

#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

int ComboBoxWidthFor(const QComboBox& box, const QStringList& texts)
{
    const QFontMetrics fm = box.fontMetrics();
    int text = 0;
    for (const QString& t : texts)
        text = std::max(text, fm.horizontalAdvance(t));
    // The style draws the chosen text a pixel inside the edit field on
    // either side. Qt's own fit to the contents takes the ink of the text,
    // which ends short of its last letter's advance, so its box cuts the
    // last letter of an address ending in "1".
    const int needed = text + 2;
    QStyleOptionComboBox opt;
    opt.initFrom(&box);
    opt.editable = box.isEditable();
    opt.frame = box.hasFrame();
    opt.subControls = QStyle::SC_All;
    int width = box.style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(needed, fm.height()), &box).width();
    // A style whose edit field takes more than its size adds gets the rest.
    opt.rect = QRect(0, 0, width, box.sizeHint().height());
    const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &box);
    return width + std::max(0, needed - field.width());
}

int LabelWidthFor(QLabel& label, const QStringList& texts)
{
    // The label's own measure (its frame, margin and indent) of each text.
    const QString shown = label.text();
    int width = 0;
    for (const QString& text : texts) {
        label.setText(text);
        width = std::max(width, label.sizeHint().width());
    }
    label.setText(shown);
    return width;
}

void FitScaleBoxes(QComboBox& addressBox, QLabel& nameLabel, const ScaleListT& scales)
{
    addressBox.setMinimumWidth(ComboBoxWidthFor(addressBox, scales.addresses));
    nameLabel.setMinimumWidth(LabelWidthFor(nameLabel, scales.names));
}
