#pragma once
// The values by which a speed key editor tells a key sheet what to show and
// by which the key style dialogs find the key to change. One of each for the
// whole program; the editors write them just before they show a sheet.
#include <QString>
#include <cstdint>

// 0 to 9: the main database's layout SpeedKey01 to SpeedKey10.
extern int16_t SpeedKeyFormatIndex;
// "" for the main-database sheets; the scale's IP address for the sheets of
// a scale's key database.
extern QString SheetScaleAddress;
// 0-based index of the key last pressed on a sheet (key number minus 1).
extern int16_t SelectedKeyIndex;
