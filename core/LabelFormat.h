#pragma once
// The label format file (".FMT") reader and renamer. The reader leaves the
// file's values, byte length and bytes in the settings object.
#include "core/ProgramSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

bool LoadLabelFormatFile(const QString& path);
QString RenameLabelFormatFile(const QString& path, const QString& description);

// The filter of the open dialogs of the label send windows.
inline const QString kLabelFmtFileFilter = QStringLiteral("Ulmar Label Format File(*.FMT) (*.FMT)");

// The largest files the scale links carry: the serial label record holds at
// most 9999 bytes of file, the network label blocks at most 32766.
constexpr int kLabelFmtSerialMaxBytes = 9999;
constexpr int kLabelFmtNetworkMaxBytes = 32766;

// The refusal shown when the file just read is larger than maxBytes; the
// empty text when it fits.
QString LabelFmtSizeMessage(int maxBytes);

// The 30-character description of the file just read: values 6 to 35 taken
// as character codes of the ANSI code page, blanks trimmed at both ends.
// A value that is not a finite number throws AppError 13 (type mismatch),
// a code outside 0..255 AppError 5 (invalid argument), fewer than
// 36 values AppError 9 (subscript out of range).
QString LabelFmtDescription();

// The description as it goes into a file name: "/", "\", NUL and the other
// control characters become "_", and so do leading dots.
QString LabelFmtFileNamePart(const QString& description);
