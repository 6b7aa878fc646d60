#pragma once
// One program per user: the instance lock file, and beside it a local
// socket through which a later start asks the running program to come to
// the front.
#include <QString>

#include <functional>

// False when another instance of the program runs: that one has been asked
// to bring its window to the front, then the message shown. Otherwise this
// process holds the instance lock until it ends and listens for later starts.
bool CheckPrevInstance();
// The instance lock file in the user's runtime folder.
QString InstanceLockPath();
// The socket beside the lock on which the running instance listens.
QString InstanceSocketPath();
// What this instance does when a later start asks for it (Main: its main
// window to the front).
void OnLaterStart(std::function<void()> comeForward);
// Drops this process's instance lock and socket (tests, orderly end).
void ReleaseInstanceLock();
