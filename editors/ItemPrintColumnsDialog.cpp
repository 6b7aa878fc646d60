/*
 * Reads the stored print column setting, splits the item grid's column titles into a "Print" and a
 * "Not Print" list, lets the user move the selected titles between them, and on Save turns the
 * "Print" list back into a setting string. The constructor builds the bar and the two-list panel,
 * wires the buttons, then fills the lists from ItemPrintSetting(). FillPrintLists and
 * BuildPrintSetting both map a title to its position in ItemGridTitles(), so both rely on that
 * title order. Cancel rejects the dialog and writes nothing.
 */
#include "editors/ItemPrintColumnsDialog.h"

#include "core/Settings.h"
#include "db/ItemColumns.h"
#include "widgets/WindowParts.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QListWidget* makeList(QWidget* parent, const QString& name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    // Extended selection lets several titles be picked with Shift or Ctrl, and one click of an
    // arrow button moves all of them.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

QLabel* makeHeading(QWidget* parent, const QString& text)
{
    auto* heading = new QLabel(text, parent);
    heading->setObjectName(QStringLiteral("SSPanel1"));
    heading->setFrameStyle(QFrame::Panel | QFrame::Raised);
    heading->setAlignment(Qt::AlignCenter);
    return heading;
}

} // namespace

QString ItemPrintSetting()
{
    QString setting = GetSetting(QStringLiteral("V50"), QStringLiteral("ItemPrnSet"));
    // A missing setting reads as empty; the default is written back so later reads find it stored.
    if (setting.isEmpty()) {
        setting = kItemPrnSetDefault;
        SaveSetting(QStringLiteral("V50"), QStringLiteral("ItemPrnSet"), setting);
    }
    return setting;
}

ItemPrintColumnsDialog::ItemPrintColumnsDialog(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSetItemPrn"));
    setWindowTitle(QStringLiteral("PLU Data Print Setting"));

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("picCmdBotton"));
    auto* barLayout = new QHBoxLayout(bar);
    QPushButton* save = MakeButton(bar, QStringLiteral("cmdSave"), QStringLiteral("Save"),
                                   QStringLiteral("Save the PLU data print setting"));
    save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    QPushButton* cancel = MakeButton(bar, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    barLayout->addWidget(save);
    barLayout->addWidget(cancel);
    barLayout->addStretch();

    auto* body = new QFrame(this);
    body->setObjectName(QStringLiteral("SSPanel1"));
    body->setFrameStyle(QFrame::Panel | QFrame::Raised);
    printList_ = makeList(body, QStringLiteral("lstPermit"));
    notPrintList_ = makeList(body, QStringLiteral("lstDisPermit"));
    QPushButton* permit = MakeButton(body, QStringLiteral("cmdPermit"), QString(), QStringLiteral("Print"));
    permit->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    QPushButton* disPermit = MakeButton(body, QStringLiteral("cmdDisPermit"), QString(), QStringLiteral("Not Print"));
    disPermit->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    auto* grid = new QGridLayout(body);
    grid->addWidget(makeHeading(body, QStringLiteral("Print")), 0, 0);
    grid->addWidget(makeHeading(body, QStringLiteral("Not Print")), 0, 2);
    grid->addWidget(printList_, 1, 0, 2, 1);
    grid->addWidget(permit, 1, 1, Qt::AlignBottom);
    grid->addWidget(disPermit, 2, 1, Qt::AlignTop);
    grid->addWidget(notPrintList_, 1, 2, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(body, 1);

    connect(save, &QPushButton::clicked, this, &ItemPrintColumnsDialog::onSaveClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The left arrow moves the selected "Not Print" titles into "Print"; the right arrow does the
    // opposite.
    connect(permit, &QPushButton::clicked, this, [this] { MoveSelected(*notPrintList_, *printList_); });
    connect(disPermit, &QPushButton::clicked, this, [this] { MoveSelected(*printList_, *notPrintList_); });

    FillPrintLists(ItemPrintSetting());
}

void ItemPrintColumnsDialog::FillPrintLists(const QString& setting)
{
    printList_->clear();
    notPrintList_->clear();
    const QStringList titles = ItemGridTitles();
    for (int k = 1; k <= titles.size(); ++k)
        (setting.mid(k - 1, 1) == QLatin1String("1") ? printList_ : notPrintList_)->addItem(titles.at(k - 1));
}

void ItemPrintColumnsDialog::MoveSelected(QListWidget& from, QListWidget& to)
{
    // Both lists keep the order their entries had; moved ones go to the end.
    QStringList moved;
    QStringList kept;
    for (int i = 0; i < from.count(); ++i)
        (from.item(i)->isSelected() ? moved : kept) << from.item(i)->text();
    from.clear();
    from.addItems(kept);
    to.addItems(moved);
}

QString ItemPrintColumnsDialog::SetCharAt(const QString& setting, int position, QChar character)
{
    QString out = setting;
    // Positions count from 1; a position outside 1..size returns the string unchanged rather than
    // growing it.
    if (position >= 1 && position <= out.size())
        out[position - 1] = character;
    return out;
}

QString ItemPrintColumnsDialog::BuildPrintSetting() const
{
    const QStringList titles = ItemGridTitles();
    // Starting with one "0" per title turns off every column missing from the Print list, and the
    // result is as long as the title list, whatever the stored setting's length.
    QString setting(titles.size(), u'0');
    for (int i = 0; i < printList_->count(); ++i) {
        // Matching is by title text, and indexOf gives the first matching position; a text that is
        // no title gives -1 and is skipped.
        const qsizetype k = titles.indexOf(printList_->item(i)->text());
        if (k >= 0)
            setting = SetCharAt(setting, int(k) + 1, u'1');
    }
    return setting;
}

void ItemPrintColumnsDialog::onSaveClicked()
{
    // The setting is written without a further question, and accept() closes the dialog as
    // accepted.
    SaveSetting(QStringLiteral("V50"), QStringLiteral("ItemPrnSet"), BuildPrintSetting());
    accept();
}
