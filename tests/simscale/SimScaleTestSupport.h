#pragma once
// Helpers of the simulated scale's own tests.
#include <QByteArray>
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
