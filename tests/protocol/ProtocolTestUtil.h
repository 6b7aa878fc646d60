#pragma once
// Byte-building helpers for the protocol tests: expected frames are written
// out field by field, as the record layouts list them.
#include "core/CodePage.h"
#include "protocol/RowSource.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

inline const QByteArray ESC("\x1b");
inline const QByteArray STX("\x02");
inline const QByteArray ETX("\x03");
inline const QByteArray CR("\r");

inline QByteArray Sp(int n)
{
    return QByteArray(n, ' ');
}

// Text padded with spaces to n bytes (one-byte characters only).
inline QByteArray Pad(const QByteArray& text, int n)
{
    return text + Sp(n - text.size());
}

inline QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The network check of the bytes: their XOR right-aligned in three places.
inline QByteArray XorText(const QByteArray& bytes)
{
    unsigned char x = 0;
    for (char c : bytes)
        x ^= static_cast<unsigned char>(c);
    return QByteArray::number(x).rightJustified(3, ' ');
}

// Shows frames with their control bytes visible when a comparison fails.
inline std::string Show(const QByteArray& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f)
            out += static_cast<char>(c);
        else {
            char buf[8];
            snprintf(buf, sizeof buf, "<%02X>", c);
            out += buf;
        }
    }
    return out;
}

// A fresh settings store and program folder, Turkish code page unless a
// test sets another.
class ProtocolTest : public ::testing::Test {
protected:
    void SetUp() override { SetCodePageName(QStringLiteral("WINDOWS-1254")); }
    TestEnv env;
};
