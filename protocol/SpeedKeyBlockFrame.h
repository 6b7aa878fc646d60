#pragma once
// The key block a networked scale sends when it is asked for its speed keys
// (command "35"): STX, the length L in three places, "35", the block number
// in two places, ten PLU numbers of five places, whatever the scale puts
// behind them, and ETX at L + 10. The scale's checksum is not read: the
// scales write it in a form of their own (four places).
//
// Pure: bytes in, verdict out. These are outside bytes, so nothing here
// trusts them: every number must be digits (leading blanks allowed) and
// every index is checked before it is read.
#include <QByteArray>
#include <array>

constexpr int kSpeedKeyBlockKeys = 10;
// Blocks 0 to 11 carry the keys 1 to 120; a scale's block outside them
// (12 and up, or below 0) is answered but has no key to go to.
constexpr int kLastSpeedKeyBlock = 11;

struct SpeedKeyBlockFrame {
    enum class Verdict {
        Incomplete, // no ETX yet: wait for more bytes
        Refused,    // answer NAK; also a frame grown past the place of its ETX
        Accepted,   // answer ACK
    };
    Verdict verdict = Verdict::Incomplete;
    int block = 0;
    std::array<qint64, kSpeedKeyBlockKeys> plus{};
    int etxIndex = -1; // the ETX that ended the accepted frame

    // The keys of the block exist in a layout of 120 keys.
    bool HasKeys() const { return block >= 0 && block <= kLastSpeedKeyBlock; }
    // The key of PLU field k (from 0).
    int Key(int k) const { return block * kSpeedKeyBlockKeys + k + 1; }
};

// Judges the receive buffer that starts with the scale's frame (byte 0 is
// meant to be STX). Once the length field is in, the frame is judged where
// that field puts its ETX, and only there: an ETX before that place is data,
// so a frame gets one verdict however its bytes are split; bytes after the
// place are not read. It waits for more bytes only while it is shorter than
// that: a scale that keeps sending without ever closing its frame would
// otherwise hold the exchange open for as long as it sends. A length field
// that is no number is refused at the first ETX.
SpeedKeyBlockFrame ReadSpeedKeyBlockFrame(const QByteArray& bytes);

// The value of a field of decimal digits with leading blanks allowed; false
// for anything else (an empty field, blanks only, a sign, other bytes).
bool ReadDigitField(const QByteArray& bytes, int start, int width, qint64& value);
// The same with a minus allowed right before the digits.
bool ReadSignedField(const QByteArray& bytes, int start, int width, qint64& value);
