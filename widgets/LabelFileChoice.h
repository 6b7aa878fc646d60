#pragma once
// The choice of the label format file a label send window sends: the open
// dialog, the reader's checks and their messages, the renaming, and the
// file's name and description shown on the window.
#include <QByteArray>
#include <QString>

class QLabel;

struct LabelFileChoice {
    enum class Outcome {
        Cancelled, // the dialog gave no name
        Refused,   // no file, not a label format, or too large (the box is shown)
        Failed,    // an error stopped the choice (its box is shown, unless cancelled)
        Chosen,
    };
    Outcome outcome = Outcome::Cancelled;
    QString path;     // the file's name after the renaming
    QByteArray bytes; // what goes to the scale
};

// Labels the chosen file's description and name are shown in; the
// description shows as soon as it is read, so that it stays when the
// renaming fails.
struct LabelFileLabels {
    QLabel* name = nullptr;
    QLabel* description = nullptr;
};

LabelFileChoice ChooseLabelFile(const QString& dialogTitle, int maxBytes, const LabelFileLabels& labels);

// The instructions both label send windows show beside their buttons.
QString LabelSendUsageText();
