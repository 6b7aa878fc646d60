#pragma once
// The label format file (".FMT") reader and renamer. The reader leaves the
// file's values in LabelFmtFields and its byte length in LabelFmtLength.
#include <QString>

bool LoadLabelFormatFile(const QString& path);
QString RenameLabelFormatFile(const QString& path, const QString& description);
