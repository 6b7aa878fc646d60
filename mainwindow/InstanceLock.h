#pragma once
// One program per user: the instance lock file.
#include <QString>

// False when another instance of the program runs (its message shown);
// otherwise this process holds the instance lock until it ends.
bool CheckPrevInstance();
// The instance lock file in the user's runtime folder.
QString InstanceLockPath();
// Drops this process's instance lock (tests, orderly end).
void ReleaseInstanceLock();
