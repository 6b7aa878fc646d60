#pragma once
// How far the bytes from a scale on the serial line make a frame: pure
// functions of the received bytes, used by the serial windows' reply steps
// and fed by the fuzz target.
//
// The scale's frames begin with ESC, a two-character command and a length
// field of three characters (L), and end with the CR at L + 8. The receive
// and version windows end a frame at its first CR; a frame that has gone
// past where its length field puts that CR without one can never end well
// and is refused at once instead of being waited for.
#include <QByteArray>

struct SerialFrameScan {
    enum class State {
        Pending, // no CR yet, and not past the end the length field gives
        Whole,   // ends at its first CR, crIndex
        Overrun, // no CR yet, and already past the end the length field gives
    };
    State state = State::Pending;
    int crIndex = -1;
};

// The frame that begins at byte 0 (an ESC).
SerialFrameScan ScanSerialFrame(const QByteArray& bytes);
