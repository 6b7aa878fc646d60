/*
 * Edits the ScaleName table through the shared list editor. The constructor builds five entry
 * boxes and a department name label on the base's entry panel, then calls Load, which needs them.
 * The base calls the overrides for the grid, the shown entry and the save and delete steps; the
 * scale's address is the key of the grid and of every statement. Leaving the name box looks the
 * name up and, for a registered scale, fills and locks its address, so the next Save updates that
 * row.
 */
#include "editors/ScaleEditor.h"

#include "core/ByteText.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "desktop/ReportedDataAccess.h"
#include "editors/EditorValues.h"
#include "editors/EntryBoxes.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace {
// Ends in a blank so that a WHERE or ORDER BY clause can be appended directly.
const QString kSelect =
    QStringLiteral("SELECT cScaleNa, cIPAddre, cScaleDe, cSocketN, cDepartC, cSelectS FROM ScaleName ");
const QString kDefaultPort = QStringLiteral("5000");
const QString kNotRegistered = QStringLiteral(" Can not save it. Department is not registered. ");
} // namespace

// The base gets a grid and two order options: option 0 by name, option 1 by address.
ScaleEditor::ScaleEditor(Session& session, QWidget* parent)
    : ListEditor({QStringLiteral("frmInSacle"), QStringLiteral("Scale Registration"), true,
                  {QStringLiteral("Scale Name"), QStringLiteral("IP Address")}, QStringLiteral("Scale")},
                 session, parent)
{
    QWidget* panel = EntryPanel();
    name_ = new EntryBox(QStringLiteral("txtcScaleNa"), 20, panel);
    address_ = new EntryBox(QStringLiteral("txtcIPAddre"), 15, panel);
    depart_ = new QComboBox(panel);
    depart_->setObjectName(QStringLiteral("cbocDepartC"));
    depart_->setEditable(true);
    depart_->setInsertPolicy(QComboBox::NoInsert);
    depart_->lineEdit()->setMaxLength(3);
    // The drop-down is filled only here, while the save check and the name label read the
    // session's list at the moment they run.
    depart_->addItems(session.departmentList.codes); // the list as the window opens
    // Both the combo and its line edit get the filter, so Enter is caught whichever of them
    // receives the key press.
    depart_->installEventFilter(this);
    depart_->lineEdit()->installEventFilter(this);
    port_ = new EntryBox(QStringLiteral("txtcSocketN"), 4, panel);
    description_ = new EntryBox(QStringLiteral("txtcScaleDe"), 50, panel);
    departName_ = new QLabel(panel);
    departName_->setObjectName(QStringLiteral("lblcDepName"));

    const QStringList captions{QStringLiteral("Scale Name"), QStringLiteral("IP Address"), QStringLiteral("Depart No."),
                               QStringLiteral("Port Number"), QStringLiteral("Description")};
    QWidget* boxes[] = {name_, address_, depart_, port_, description_};
    // Box i goes in row i of the panel, in this order, which is also the tab order.
    for (int i = 0; i < 5; ++i)
        AddEntryBox(captions.at(i), boxes[i], i);
    // The department name sits in column 2 of the department's row, right of its box; column 3
    // takes the spare width.
    EntryGrid().addWidget(departName_, 2, 2);
    EntryGrid().setColumnStretch(3, 1);

    // Guarded shows a failed lookup in the error box instead of letting it escape the signal.
    connect(name_, &EntryBox::Left, this, [this](bool) { Guarded([&] { nameLeft(); }); });
    connect(depart_, &QComboBox::editTextChanged, this, &ScaleEditor::showDepartmentName);
    // DigitsValue of "" or "0" is not positive, so either becomes 5000, while "80" is kept.
    connect(port_, &EntryBox::Entered, this, [this] {
        // A port is proposed only where none is given.
        if (DigitsValue(port_->text()) <= 0)
            port_->setText(kDefaultPort);
    });
    // Load comes last because it shows the list and the empty entry through the boxes made above.
    Load();
}

bool ScaleEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves on from the department box as from every other box.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Return or Enter with no modifier moves on; other keys and a modified Enter go on to
        // the base filter and the combo.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            port_->setFocus(Qt::TabFocusReason);
            // Returning true consumes the key press, so the combo does not act on it.
            return true;
        }
    }
    return ListEditor::eventFilter(watched, event);
}

QString ScaleEditor::ListStatement(int order) const
{
    // Example: order 0 gives kSelect followed by the ORDER BY that OrderBy builds from cScaleNa
    // and then cIPAddre.
    return kSelect + OrderBy(OrderColumns(order));
}

QStringList ScaleEditor::OrderColumns(int order) const
{
    const QString key = QStringLiteral("cIPAddre");
    // Option 1 sorts by the address alone, since it is the key; any other option sorts by name,
    // with the address after it to order equal names.
    return order == 1 ? QStringList{key} : QStringList{QStringLiteral("cScaleNa"), key};
}

std::vector<GridColumnSource> ScaleEditor::ListColumns() const
{
    // Grid columns 1 to 5 in this order, so the address lands in column 2, the KeyColumn. Port and
    // description are swapped compared with the SELECT list.
    return {{QStringLiteral("cScaleNa"), QString(), {}},
            {QStringLiteral("cIPAddre"), QString(), {}},
            {QStringLiteral("cDepartC"), QString(), {}},
            {QStringLiteral("cSocketN"), QString(), {}},
            {QStringLiteral("cScaleDe"), QString(), {}}};
}

void ScaleEditor::DesignGrid(SpreadGrid& grid)
{
    grid.SetMaxCols(5);
    grid.Model()->SetColumnTitles({QStringLiteral("Scale Name"), QStringLiteral("IP Address"), QStringLiteral("Depart No."),
                                   QStringLiteral("Port Number"), QStringLiteral("Description")});
    // The department and port columns are shown as whole numbers.
    grid.Model()->SetColumnFormat(3, {GridColumnFormat::Kind::Number, 0});
    grid.Model()->SetColumnFormat(4, {GridColumnFormat::Kind::Number, 0});
    // One width per grid column: column c takes widths[c - 1].
    const double widths[] = {20.62, 24.62, 9.33, 9.58, 36.6};
    for (int c = 1; c <= 5; ++c)
        grid.SetColWidth(c, widths[c - 1]);
}

QString ScaleEditor::scaleName() const
{
    return TrimBlanks(name_->text());
}

int ScaleEditor::RowOfEnteredKey() const
{
    const QString name = scaleName();
    // Matches the grid's name column against the trimmed name. With several equal names the last
    // row wins; 0 means the name is not in the grid.
    return LastRowWhere(1, [&name](const QString& cell) { return cell == name; });
}

void ScaleEditor::ShowEmptyEntry()
{
    name_->clear();
    address_->clear();
    // The department box starts at the first registered code, or empty when the list has none.
    depart_->setEditText(depart_->count() > 0 ? depart_->itemText(0) : QString());
    departName_->clear();
    port_->setText(kDefaultPort);
    description_->clear();
}

void ScaleEditor::ShowStoredEntry(const QString& keyCell)
{
    // The grid cell holds the address, the key, so the stored row is found by it; an address no
    // longer stored leaves the boxes as they were.
    auto rs = Query(kSelect + QStringLiteral("WHERE cIPAddre = ?"), {keyCell});
    if (rs->RecordCount() == 0)
        return;
    rs->MoveFirst();
    name_->setText(rs->Text(QStringLiteral("cScaleNa")));
    address_->setText(rs->Text(QStringLiteral("cIPAddre")));
    // Setting the department text raises editTextChanged, which updates the department name label.
    depart_->setEditText(rs->Text(QStringLiteral("cDepartC")));
    port_->setText(rs->Text(QStringLiteral("cSocketN")));
    description_->setText(rs->Text(QStringLiteral("cScaleDe")));
}

QWidget* ScaleEditor::FirstBox() const
{
    return name_;
}

int ScaleEditor::departmentIndex(long long number) const
{
    const QStringList& codes = DbSession().departmentList.codes;
    // Compares numbers, not text: codes "005" and "5" both match 5, and the first match is
    // returned.
    for (int i = 0; i < codes.size(); ++i)
        if (DigitsValue(codes.at(i)) == number)
            return i;
    return -1;
}

void ScaleEditor::showDepartmentName()
{
    const int i = departmentIndex(DigitsValue(depart_->currentText()));
    // A number not in the list leaves the label showing the name it had before.
    if (i >= 0)
        departName_->setText(DbSession().departmentList.names.value(i));
}

void ScaleEditor::nameLeft()
{
    // Names are compared trimmed on both sides, so padding in the stored name does not stop the
    // match.
    auto rs = Query(kSelect + QStringLiteral("WHERE trim(cScaleNa) = ?"), {scaleName()});
    if (rs->RecordCount() > 0) {
        // A registered scale: Save changes that scale, at its address.
        rs->MoveFirst();
        address_->setText(rs->Text(QStringLiteral("cIPAddre")));
        // Locked so that Save keeps this scale's address and updates its row instead of inserting
        // one.
        address_->setEnabled(false);
        return;
    }
    // An unknown name is a new scale, so the address box is opened and given the focus.
    address_->setEnabled(true);
    address_->setFocus(Qt::TabFocusReason);
}

bool ScaleEditor::SaveRecord()
{
    const QString name = scaleName();
    if (name.isEmpty()) {
        Refuse(QStringLiteral(" Can not save it. The scale name is empty."));
        return false;
    }
    const QString address = address_->text();
    if (address.isEmpty()) {
        Refuse(QStringLiteral(" Can not save it. The IP address is empty."));
        return false;
    }
    // The network windows connect to this address: a dotted IPv4 address.
    if (!IsDottedIPv4(address)) {
        Refuse(QStringLiteral(" Can not save it. The IP address is not valid. "));
        return false;
    }
    // Digits only, leading zeros allowed ("005" is department 5, as the
    // label beside the box shows), of a registered department.
    const QString departDigits = RemoveSpaces(depart_->currentText());
    const bool digitsOnly = !departDigits.isEmpty() &&
                            std::all_of(departDigits.begin(), departDigits.end(),
                                        [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Example: " 0 5" loses its blanks to "05", passes the digit test and is department 5; "5a" or
    // an empty box is refused.
    const long long depart = DigitsValue(departDigits);
    if (!digitsOnly || departmentIndex(depart) < 0) {
        Refuse(kNotRegistered);
        return false;
    }
    // The same default the port box gives, so a blank port is saved as 5000.
    if (DigitsValue(port_->text()) <= 0)
        port_->setText(kDefaultPort);
    const QString port = TrimBlanks(port_->text());
    bool whole = false;
    // toInt with its check flag rejects any text that is not a whole number, such as "50a".
    const int portNumber = port.toInt(&whole);
    if (!whole || portNumber < 1 || portNumber > 9999) {
        Refuse(QStringLiteral(" Can not save it. The port number must be from 1 to 9999. "));
        return false;
    }
    // The order matches both statements: name, address, description, port, department, flag. The
    // port is written as the parsed number, so "0080" is stored as "80"; the flag "1" is set on
    // every save.
    const QVariantList values{name, address, description_->text(), QString::number(portNumber),
                              StoredNumber(depart, 3), QStringLiteral("1")};
    // An address not yet stored inserts a new scale. A stored address updates that row, its name
    // included, so a new name typed with an existing scale's address renames that scale.
    if (Query(kSelect + QStringLiteral("WHERE cIPAddre = ?"), {address})->RecordCount() == 0)
        return ExecuteSql(QStringLiteral("INSERT INTO ScaleName (cScaleNa, cIPAddre, cScaleDe, cSocketN, cDepartC, "
                                         "cSelectS) VALUES (?, ?, ?, ?, ?, ?)"),
                          values);
    return ExecuteSql(QStringLiteral("UPDATE ScaleName SET cScaleNa = ?, cIPAddre = ?, cScaleDe = ?, cSocketN = ?, "
                                     "cDepartC = ?, cSelectS = ? WHERE cIPAddre = ?"),
                      values + QVariantList{address});
}

bool ScaleEditor::EntryToDelete()
{
    // Both the address in its box and the trimmed name must match one stored row; changing either
    // box after the lookup makes Delete find nothing.
    return Query(kSelect + QStringLiteral("WHERE cIPAddre = ? AND trim(cScaleNa) = ?"), {address_->text(), scaleName()})
               ->RecordCount() > 0;
}

bool ScaleEditor::DeleteStoredEntry()
{
    // Uses the same two conditions as EntryToDelete, so it removes the rows that check found.
    return ExecuteSql(QStringLiteral("DELETE FROM ScaleName WHERE cIPAddre = ? AND trim(cScaleNa) = ?"),
                      {address_->text(), scaleName()});
}

ListEditor::DeleteTexts ScaleEditor::DeleteMessages() const
{
    // The message shown after deleting keeps its default.
    return {QStringLiteral(" Do you really want to delete the data? "), QStringLiteral(" Delete is cancelled. ")};
}

void ScaleEditor::OnUnload()
{
    // Reloaded once, when the window closes, rather than after each save or delete.
    LoadScaleList(DbSession());
}
