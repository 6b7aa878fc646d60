#pragma once
// The bytes of the link that are not records: the command frame that asks a
// serial scale for a kind, the text of a receive buffer that overflowed, and
// the readers of fields out of the scale's frames.
#include <QByteArray>
#include <QString>

// ESC, c1, c2, CR, LF, NUL: a command to the scale on the serial line.
QByteArray CommandFrame(char c1, char c2);

// The error a transfer shows once when the scale sent more than a receive
// buffer holds (run-time overflow, 6).
QString ReceiveOverflowDescription();

// count bytes from start, one character per byte of the code page (digit and
// code fields); "" for count below 1. A range outside bytes throws
// AppError(ErrNo::SubscriptOutOfRange); start + count - 1 past 32767 throws
// AppError(ErrNo::Overflow).
QString BytesToString(const QByteArray& bytes, int start, int count);
// The non-zero bytes first..last (both included) decoded from the code page,
// two-byte characters rebuilt; "" when first > last. A position outside
// bytes throws AppError(ErrNo::SubscriptOutOfRange).
QString BytesToText(const QByteArray& bytes, int first, int last);
