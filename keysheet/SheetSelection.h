#pragma once
// What a speed key editor hands to the key sheet it opens: which keys the
// sheet shows.
#include <QString>

struct SheetSource {
    // 0 to 9: the main database's layout SpeedKey01 to SpeedKey10.
    int layout = 0;
    // "" for the main-database sheets; the scale's IP address for the sheets
    // of a scale's key database.
    QString scaleAddress;
    // The scale's key database the sheets of a scale read and write.
    QString keyDbPath;
};
