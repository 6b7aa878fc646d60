/*
 * Defines the key sheets' shared globals, zero or empty at start.
 */
#include "keysheet/SheetSelection.h"

int16_t SpeedKeyFormatIndex = 0;
QString SheetScaleAddress;
int16_t SelectedKeyIndex = 0;
