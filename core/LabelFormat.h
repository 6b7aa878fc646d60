#pragma once
// The label format file (".FMT") reader and renamer. The reader gives the
// file's values, byte length and bytes to its caller.
#include <QByteArray>
#include <QString>
#include <QStringList>

// A label format file as the reader read it.
struct LabelFormatFile {
    bool valid = false;  // the file has the shape of a label format
    QStringList fields;  // its values, one a comma, as they stand
    int count = 0;       // the number of values of the last file that passed the check
    QByteArray bytes;    // the whole file as it stands on disk; the send windows send this copy
    int length() const { return int(bytes.size()); }
};

// Reads the file at path. A file without a comma keeps the values of
// former, and a file that fails the check keeps former's count, so that a
// caller that reads file after file sees the values of the last one that
// had any.
LabelFormatFile LoadLabelFormatFile(const QString& path, const LabelFormatFile& former = LabelFormatFile());
QString RenameLabelFormatFile(const QString& path, const QString& description);

// The filter of the open dialogs of the label send windows.
inline const QString kLabelFmtFileFilter = QStringLiteral("Ulmar Label Format File(*.FMT) (*.FMT)");

// The largest files the scale links carry: the serial label record holds at
// most 9999 bytes of file, the network label blocks at most 32766.
constexpr int kLabelFmtSerialMaxBytes = 9999;
constexpr int kLabelFmtNetworkMaxBytes = 32766;

// The refusal shown when the file is larger than maxBytes; the empty text
// when it fits.
QString LabelFmtSizeMessage(const LabelFormatFile& file, int maxBytes);

// The 30-character description of the file: values 6 to 35 taken
// as character codes of the ANSI code page, blanks trimmed at both ends.
// A value that is not a finite number throws AppError 13 (type mismatch),
// a code outside 0..255 AppError 5 (invalid argument), fewer than
// 36 values AppError 9 (subscript out of range).
QString LabelFmtDescription(const LabelFormatFile& file);

// The description as it goes into a file name: "/", "\", NUL and the other
// control characters become "_", and so do leading dots.
QString LabelFmtFileNamePart(const QString& description);
