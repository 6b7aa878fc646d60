#pragma once
// Stores one PLU reply frame of a scale ("16", as PluReplyReader took it)
// as an item of ItemMaster: the update of the item with the same PLU number
// when there is one, otherwise an insert. Every value is a bound parameter;
// texts are cut to their column widths in code-page bytes; the columns the
// reply does not carry get the values of a new item; the item is marked
// for sending and gets the department given.
//
// It runs inside a step of the receive's conversation, so it shows nothing:
// a statement the database refuses throws its AppError, which travels with
// the step's verdict to the one box shown after the receive.
#include <QByteArray>
#include <QString>

enum class PluStoreResult {
    Stored,
    BadFrame,      // a field lies past the end of the frame
    PluOutOfRange, // the PLU number is not 1 to 99999
};

PluStoreResult SavePluReply(const QByteArray& frame, const QString& department, QString& pluText);
