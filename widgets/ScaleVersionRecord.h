#pragma once
// What the version windows (serial and networked) do with the version a
// scale tells: it becomes the program's scale version (scaleVersion, the
// setting "Version" of section "V50", panel 3 of the main window's status
// bar) and is shown on the window's version line.
#include <QString>
#include <functional>

class QLabel;

// The caption of a version line: "Version : " and the version.
QString VersionCaption(const QString& version);

// Records version as the scale version and shows it in versionLine.
void RecordScaleVersion(const QString& version, QLabel& versionLine);

// Records the version readVersion takes out of the scale's reply. A reply
// it cannot read (an error thrown) shows the error and records nothing:
// false then.
bool SaveScaleVersion(const std::function<QString()>& readVersion, QLabel& versionLine);
