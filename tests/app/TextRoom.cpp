/*
 * Finds the texts that the visible controls of a window cannot show in full. CutTexts walks every
 * descendant widget and hands each visible one to the Measure method for its type. Each method
 * works out the pixels the text takes and the pixels the control gives it, from the control's own
 * font metrics and its style's rectangles. Measure::need keeps a CutText only where the first
 * exceeds the second, so the list holds shortfalls alone, in the order the controls were visited.
 * TextBoxCuts does the same for one line edit, and Describe turns a record into one line of text.
 */
#include "TextRoom.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QListView>
#include <QTableView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

namespace {

// The text as the control paints it: a single '&' marks the mnemonic.
QString shownText(const QString& text)
{
    // For example, "&Save" gives "Save" and "A&&B" gives "A&B"; a trailing '&' has no next
    // character and is kept as it is.
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != u'&') {
                shown += text[i];
                continue;
            }
        }
        shown += text[i];
    }
    return shown;
}

QString controlName(const QWidget* control)
{
    // Falls back to the class name, so an unnamed control is still identified in the report.
    return control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                            : control->objectName();
}

class Measure {
public:
    // Each shortfall found, in the order the controls were measured.
    std::vector<CutText> cuts;

    void need(const QWidget* control, const QString& text, int needed, int room, bool height = false)
    {
        // A text that exactly fills its room fits; only a strict excess is recorded, and height
        // marks a vertical one.
        if (needed > room)
            cuts.push_back({controlName(control), text, needed, room, height});
    }

    void label(const QLabel* label)
    {
        // A label paints '&' as a mnemonic only when it has a buddy; rich text is skipped because
        // its markup is not what gets painted.
        const QString text = label->buddy() ? shownText(label->text()) : label->text();
        if (text.isEmpty() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return;
        const QFontMetrics fm = label->fontMetrics();
        QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                    -label->margin());
        // As the label lays itself out: the indent keeps off the side the
        // text is aligned to.
        int indent = label->indent();
        if (indent < 0 && label->frameWidth() > 0)
            indent = fm.horizontalAdvance(u'x') / 2 - label->margin();
        // Only the size matters here, so the indent is taken off the left or top edge whichever
        // side it applies to.
        if (indent > 0 && (label->alignment() & (Qt::AlignLeft | Qt::AlignRight)))
            room.adjust(indent, 0, 0, 0);
        if (indent > 0 && (label->alignment() & (Qt::AlignTop | Qt::AlignBottom)))
            room.adjust(0, indent, 0, 0);
        if (label->wordWrap()) {
            // The height of 1 << 20 leaves wrapping unlimited downward; the width can still exceed
            // the room when a single word is wider than it.
            const QRect wrapped =
                fm.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap | label->alignment(), text);
            need(label, text, wrapped.width(), room.width());
            need(label, text, wrapped.height(), room.height(), true);
            return;
        }
        // Flags 0 keep line breaks, so a multi-line text is measured by its widest line and its
        // total height.
        const QSize size = fm.size(0, text);
        need(label, text, size.width(), room.width());
        need(label, text, size.height(), room.height(), true);
    }

    void button(const QAbstractButton* button)
    {
        const QString text = shownText(button->text());
        if (text.isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        // The icon's width plus 4 px of spacing beside the text.
        const int iconRoom = opt.icon.isNull() ? 0 : opt.iconSize.width() + 4;
        // Measured from the raw text with TextShowMnemonic, so a mnemonic '&' adds no width.
        const QSize textSize = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        QStyle::SubElement contents;
        if (auto* push = qobject_cast<const QPushButton*>(button)) {
            if (push->isDefault())
                opt.features |= QStyleOptionButton::DefaultButton;
            contents = QStyle::SE_PushButtonContents;
        } else if (qobject_cast<const QCheckBox*>(button)) {
            contents = QStyle::SE_CheckBoxContents;
        } else if (qobject_cast<const QRadioButton*>(button)) {
            contents = QStyle::SE_RadioButtonContents;
        } else if (auto* tool = qobject_cast<const QToolButton*>(button)) {
            // An icon-only tool button paints no text; any other tool button is judged by its size
            // hint against its actual width.
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                return;
            need(button, text, tool->sizeHint().width(), tool->width());
            return;
        } else {
            // Other button types are not measured.
            return;
        }
        const QRect room = button->style()->subElementRect(contents, &opt, button);
        need(button, text, textSize.width() + iconRoom, room.width());
        need(button, text, textSize.height(), room.height(), true);
    }

    void groupTitle(const QGroupBox* box)
    {
        if (box->title().isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = box->title();
        opt.lineWidth = 1;
        opt.textAlignment = box->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (box->isFlat())
            opt.features |= QStyleOptionFrame::Flat;
        QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
        // A checkable box draws its check box beside the title, so both rectangles together make
        // up the title's extent.
        if (box->isCheckable())
            title |= box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, box);
        // The title must end inside the box: the needed width is the title's right edge plus one.
        need(box, shownText(box->title()), title.right() + 1, box->width());
    }

    void tabs(const QTabBar* bar)
    {
        const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QString text = shownText(bar->tabText(i));
            const QRect tab = bar->tabRect(i);
            // A tab that runs past the bar counts only its visible part: a tab from x 200 to 299
            // on a bar 250 wide has 50 px of room.
            const int room = std::min(tab.right() + 1, bar->width()) - tab.left();
            // The style's horizontal tab spacing is added to the text's advance.
            need(bar, text, bar->fontMetrics().horizontalAdvance(text) + space, room);
        }
    }

    static int styleWidth(const QHeaderView* header, int section, const QString& title)
    {
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.section = section;
        opt.orientation = Qt::Horizontal;
        opt.text = title;
        // The model's font for the section wins over the header's own font when it gives one.
        const QVariant font = header->model()->headerData(section, Qt::Horizontal, Qt::FontRole);
        opt.fontMetrics = QFontMetrics(font.isValid() ? font.value<QFont>() : header->font());
        // A sort indicator is assumed whenever the header shows one, so the title is measured with
        // room for the arrow.
        if (header->isSortIndicatorShown())
            opt.sortIndicator = QStyleOptionHeader::SortDown;
        return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
    }

    void columnTitles(const QHeaderView* header)
    {
        // Only horizontal headers with a model carry column titles.
        if (header->orientation() != Qt::Horizontal || !header->model())
            return;
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i) || header->sectionSize(i) == 0)
                continue;
            const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
            if (title.isEmpty())
                continue;
            // The header's own measure of the title (margins, and the sort
            // arrow a click on a sorting title brings), unless the model
            // dictates the width.
            const bool dictated = header->model()->headerData(i, Qt::Horizontal, Qt::SizeHintRole).isValid();
            const int needed = dictated ? styleWidth(header, i, title) : header->sectionSizeHint(i);
            // Reported under the view that owns the header, when there is one.
            QWidget* control = header->parentWidget() ? header->parentWidget() : const_cast<QHeaderView*>(header);
            need(control, title, needed, header->sectionSize(i));
        }
    }

    // The texts the program puts into its grids and lists (with no data
    // yet, only those): each cell against its column, each list line
    // against the list's width.
    void cells(const QTableView* view)
    {
        const QAbstractItemModel* model = view->model();
        if (!model)
            return;
        // One pixel for the grid line when the grid is drawn.
        const int grid = view->showGrid() ? 1 : 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (view->isRowHidden(row))
                continue;
            for (int column = 0; column < model->columnCount(); ++column) {
                if (view->isColumnHidden(column) || view->columnWidth(column) == 0)
                    continue;
                const QModelIndex index = model->index(row, column);
                const QString text = index.data().toString();
                if (text.trimmed().isEmpty())
                    continue;
                int room = 0;
                // A spanning cell gets the widths of every column it covers: a span of 2 over
                // columns 80 and 60 wide has 140 px of room.
                for (int c = column; c < column + std::max(1, view->columnSpan(row, column)); ++c)
                    room += view->columnWidth(c);
                need(view, text, view->sizeHintForIndex(index).width() + grid, room);
            }
        }
    }

    void lines(const QListView* view)
    {
        const QAbstractItemModel* model = view->model();
        // Only list mode lays items out as lines against the viewport width; icon mode is not
        // measured.
        if (!model || view->viewMode() != QListView::ListMode)
            return;
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, view->modelColumn(), view->rootIndex());
            const QString text = index.data().toString();
            if (!text.trimmed().isEmpty())
                need(view, text, view->sizeHintForIndex(index).width(), view->viewport()->width());
        }
    }

    // A combo box shows the chosen item in its edit field, which the style
    // draws a pixel inside on either side. Any item may be chosen, so each
    // is measured there. (Its popup is at least as wide as the box.)
    void combo(const QComboBox* box)
    {
        // An editable box shows its text in a line edit of its own, not in a painted field.
        if (box->isEditable())
            return;
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        opt.frame = box->hasFrame();
        opt.subControls = QStyle::SC_All;
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
        const QFontMetrics fm = box->fontMetrics();
        for (int i = 0; i < box->count(); ++i) {
            const QString text = box->itemText(i);
            if (!text.trimmed().isEmpty())
                need(box, text, fm.horizontalAdvance(text) + 2, field.width());
        }
    }

    // A text box draws its text in its contents less its text margins and
    // two pixels on either side, with a pixel for the cursor after it; a
    // text wider than that scrolls, its start or its end out of sight.
    void textBox(const QLineEdit* box)
    {
        // displayText is what is painted, so a masked password is measured by its mask characters.
        const QString text = box->displayText();
        if (text.isEmpty())
            return;
        QStyleOptionFrame opt;
        opt.initFrom(box);
        opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
        opt.state |= QStyle::State_Sunken;
        const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
        const QMargins margins = box->textMargins();
        constexpr int kSideMargin = 2;
        // For example, contents 100 px wide with no text margins leave 96 px, so a text 96 px wide
        // needs 97 and is recorded.
        need(box, text, box->fontMetrics().horizontalAdvance(text) + 1,
             contents.width() - margins.left() - margins.right() - 2 * kSideMargin);
    }

    // The desktop draws the title in its bold title font beside the
    // window's icon and its buttons (minimise, maximise, close). Openbox's
    // default theme at 1366 x 768 cuts a title in the middle unless the
    // window gives it 103 to 107 px more than the title takes in the
    // program's bold font: four and a half bars' height of the style.
    void windowTitle(const QWidget* window)
    {
        QString title = window->windowTitle();
        // The modification placeholder is dropped from the measured title.
        title.remove(QStringLiteral("[*]"));
        if (title.isEmpty())
            return;
        QFont font = window->font();
        font.setBold(true);
        const int button = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        // Four and a half bar heights in integer arithmetic: a bar 23 px high gives 9 * 23 / 2 =
        // 103 px on top of the title.
        need(window, title, QFontMetrics(font).horizontalAdvance(title) + 9 * button / 2,
             window->frameGeometry().width());
    }
};

} // namespace

std::vector<CutText> CutTexts(QWidget* window)
{
    Measure measure;
    // Only a top-level window has a title bar of its own to measure.
    if (window->isWindow())
        measure.windowTitle(window);
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisible())
            continue;
        // No control matches more than one type in this chain; line edits are not measured here,
        // only through TextBoxCuts.
        if (auto* label = qobject_cast<QLabel*>(control))
            measure.label(label);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            measure.button(button);
        else if (auto* tabBar = qobject_cast<QTabBar*>(control))
            measure.tabs(tabBar);
        else if (auto* header = qobject_cast<QHeaderView*>(control))
            measure.columnTitles(header);
        else if (auto* table = qobject_cast<QTableView*>(control))
            measure.cells(table);
        else if (auto* list = qobject_cast<QListView*>(control))
            measure.lines(list);
        else if (auto* box = qobject_cast<QComboBox*>(control))
            measure.combo(box);

        // Checked on its own, apart from the chain, since a group box matches none of the types
        // above.
        if (auto* box = qobject_cast<QGroupBox*>(control))
            measure.groupTitle(box);
    }
    return measure.cuts;
}

std::vector<CutText> TextBoxCuts(const QLineEdit* box)
{
    // Measures a single line edit, on demand, outside the window walk.
    Measure measure;
    measure.textBox(box);
    return measure.cuts;
}

QString Describe(const CutText& cut)
{
    // For example: btnSave: "Save" needs 60 px wide, has 52.
    return QStringLiteral("%1: \"%2\" needs %3 px %4, has %5")
        .arg(cut.control, cut.text)
        .arg(cut.needed)
        .arg(cut.height ? QStringLiteral("high") : QStringLiteral("wide"))
        .arg(cut.room);
}
