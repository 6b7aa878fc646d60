#pragma once
// The per-user settings store of application "Qel51": sections "V50" and
// "Settings", all values text. Kept in a file under the user's config folder
// ($XDG_CONFIG_HOME, else ~/.config) + "/Qel51/Qel51.conf". The path is
// resolved on every call, so a test can point XDG_CONFIG_HOME elsewhere.
#include <QString>

QString SettingsFilePath();
// The value, or def when it is missing.
QString GetSetting(const QString& section, const QString& key, const QString& def = QString());
bool HasSetting(const QString& section, const QString& key);
void SaveSetting(const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& section, const QString& key);

// The most times in a row a frame is sent again to a scale that does not
// accept it (setting "ResendLimit" of section "V50"; 10 when missing).
int ResendLimit();

// Changes reach the file within half a second (and when the program ends);
// reads see them at once. FlushSettings writes them now; CloseSettings also
// lets go of the file (each test environment calls it before it goes).
void FlushSettings();
void CloseSettings();
