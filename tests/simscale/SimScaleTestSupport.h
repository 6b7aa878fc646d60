#pragma once
// Helpers of the simulated scale's own tests.
#include <QByteArray>
#include "simscale/SimScale.h"
#include <functional>

// Runs the event loop until pred() holds or timeoutMs passes; returns pred().
bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 5000);

// Checksums written out independently of the scale, for expected frames.
inline QByteArray Sum2(const QByteArray& data)
{
    int total = 0;
    for (char c : data) total += static_cast<unsigned char>(c);
    return (QByteArray("  ") + QByteArray::number(total % 100)).right(2);
}
inline QByteArray Xor(const QByteArray& data, int width)
{
    int x = 0;
    for (char c : data) x ^= static_cast<unsigned char>(c);
    return (QByteArray(width, ' ') + QByteArray::number(x)).right(width);
}

inline QByteArray sp(int n) { return QByteArray(n, ' '); }

// Records of the program, written out by hand.
inline QByteArray serialRecord(const QByteArray& cmd, const QByteArray& data)
{
    return simscale::ESC + cmd + (sp(3) + QByteArray::number(data.size())).right(3) + data + Sum2(data)
           + simscale::CR;
}
inline QByteArray networkRecord(const QByteArray& cmd, const QByteArray& data)
{
    return simscale::STX + (sp(3) + QByteArray::number(data.size())).right(3) + cmd + data + Xor(data, 3)
           + simscale::ETX + simscale::CR;
}

// Serial PLU data as the program lays it out: item 12, price 1.50, name
// APPLE, nothing else (group " 1", the other numbers as stored columns).
inline QByteArray pluData()
{
    return " 1" + QByteArray("      12") + "     150" + "     0" + "  0" + "  0" + "  0" + "    0" + "00"
           + "APPLE" + sp(23);
}
