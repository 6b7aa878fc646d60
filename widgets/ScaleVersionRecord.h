#pragma once
// What the version windows (serial and networked) do with the version a
// scale tells: it becomes the program's scale version (scaleVersion, the
// setting "Version" of section "V50", panel 3 of the main window's status
// bar) and is shown on the window's version line.
#include "core/AppError.h"

#include <QString>
#include <functional>
#include <optional>

class QLabel;

// The caption of a version line: "Version : " and the version.
QString VersionCaption(const QString& version);

// Records version as the scale version and shows it in versionLine.
void RecordScaleVersion(const QString& version, QLabel& versionLine);

// Records the version readVersion takes out of the scale's reply. A reply
// it cannot read (an error thrown) records nothing and gives the error
// back, shown nowhere yet: this runs inside a step of the conversation,
// whose ending carries it to the box.
std::optional<AppError> SaveScaleVersion(const std::function<QString()>& readVersion, QLabel& versionLine);
