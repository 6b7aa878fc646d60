#pragma once
// "PLU Data Print Setting": which of the item grid's twenty columns the
// item list prints, kept in the per-user setting ItemPrnSet (character k
// "1": column k prints). Two lists, "Print" and "Not Print", and buttons
// that move the selected titles between them; Save stores the choice.
#include <QDialog>
#include <QString>

class QListWidget;

// The per-user setting of the printed item columns and its default.
inline const QString kItemPrnSetDefault = QStringLiteral("01111111110000000000");
// The stored setting; a missing or empty one is written as the default.
QString ItemPrintSetting();

class ItemPrintColumnsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ItemPrintColumnsDialog(QWidget* owner = nullptr);

    // The twenty-character setting that the lists show now.
    QString BuildPrintSetting() const;
    static QString SetCharAt(const QString& setting, int position, QChar character);

private:
    void FillPrintLists(const QString& setting);
    static void MoveSelected(QListWidget& from, QListWidget& to);
    void onSaveClicked();

    QListWidget* printList_ = nullptr;
    QListWidget* notPrintList_ = nullptr;
};
