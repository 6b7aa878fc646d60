#pragma once
// How every record builder fills its frame (AddSendByte), the two checksums of the scale link (serial sum, network
// XOR), the field encodings of the records (number, text, copied field) and
// the link's control bytes. Pure: no port, socket or window here.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace Link {
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char EOT = 0x04;
constexpr char ENQ = 0x05;
constexpr char ACK = 0x06;
constexpr char LF = 0x0A;
constexpr char CR = 0x0D;
constexpr char NAK = 0x15;
constexpr char ESC = 0x1B;
}

// Stores value at index of frame (the frame is cut or grown to index + 1
// elements, so index 0 starts a new frame) and returns index + 1. Throws
// AppError(ErrNo::Overflow) after the store when the result passes 32767:
// the scale's length and position fields hold no more.
int AddSendByte(QByteArray& frame, int index, uint8_t value);
// AddSendByte for each byte in turn, from index on; returns the next index.
int AddSendBytes(QByteArray& frame, int index, const QByteArray& bytes);

// Sum of buffer[from..to] modulo 100 as " 0".."99"; " 0" for an empty range.
// Throws AppError(ErrNo::SubscriptOutOfRange) for a position outside buffer.
QString GetSumCheck(const QByteArray& buffer, int from, int to);
// XOR of buffer[from..to] as "  0".."255"; "  0" for an empty range.
QString GetXorCheck(const QByteArray& buffer, int from, int to);

// Number field of width n: decimal (minus sign kept), right-aligned in n
// spaces; a longer number keeps its last n characters.
QByteArray NumberField(qint64 value, int width);
// The text without its trailing spaces (the blanks that pad a text field).
QString WithoutTrailingSpaces(QString text);
// Text field of width n: trailing spaces removed, converted to the code
// page, padded with spaces and cut by the byte routines so a two-byte
// character is never split; always exactly n bytes. NULL is the empty text.
QByteArray TextField(const std::optional<QString>& text, int width);
// Copied field of width n: prefix + stored text unchanged, its first n
// bytes. Throws AppError(ErrNo::InvalidArgument) when shorter than n, AppError(ErrNo::InvalidUseOfNull) for a NULL
// column without prefix (NULL behind a prefix counts as the prefix alone).
QByteArray CopiedField(const std::optional<QString>& text, int width, const QByteArray& prefix = {});

// A column's text read as a number the way the stored digit texts are
// meant: leading blanks skipped, sign, digits and a decimal part; a text
// holding no number is 0; rounded half to even. NULL throws AppError(ErrNo::InvalidUseOfNull);
// a value outside [min, max] throws AppError(ErrNo::Overflow).
qint64 ColumnNumber(const std::optional<QString>& text, qint64 min, qint64 max);
