/*
 * Hands out one settings object, made on first call and shared by every caller.
 */
#include "core/ProgramSettings.h"

ProgramSettings& Settings()
{
    static ProgramSettings settings;
    return settings;
}
