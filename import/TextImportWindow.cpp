/*
 * Sets up the text import window on top of ImportWindow. It passes the base its captions, control
 * names, the Text import rules and the file dialog settings. It keeps the stored text layout in
 * layout_, and each import reads a TextSource built from a working copy of the chosen file with
 * that layout. The layout is loaded again after the layout dialog closes and on ReloadLayout, so
 * the next source and the instructions use the current layout.
 */
#include "import/TextImportWindow.h"

#include "db/DataAccess.h"
#include "db/Session.h"
#include "desktop/Seam.h"
#include "import/ImportLayouts.h"
#include "import/TextLayoutDialog.h"
#include "import/TextSource.h"

#include <QStringList>

TextImportWindow::TextImportWindow(const Session& session, QWidget* parent)
    : ImportWindow(QStringLiteral("frmTextImport"), QStringLiteral("Text File Import"),
                   QStringLiteral("Text File Open"), QStringLiteral("Select the Text File to import"),
                   QStringLiteral("Text Format Set"), QStringLiteral("Set Text Format"),
                   QStringLiteral("lblTextFileName"), QStringLiteral("Text File Name :"), ImportRules::Text(),
                   {QStringLiteral("Text File Open(Import)"), QStringLiteral("Text File(*.txt);;All File(*.*)"),
                    QStringLiteral("*.txt"), QStringLiteral(".txt")}),
      session_(session)
{
    // The base is built without a parent; one is attached only when given.
    if (parent)
        setParent(parent);
    // Loaded before SetInstructions because Instructions ends with the lines of layout_.
    layout_ = LoadTextFormat();
    SetInstructions(false);
}

void TextImportWindow::ReloadLayout() { layout_ = LoadTextFormat(); }

std::unique_ptr<ImportSource> TextImportWindow::MakeSource()
{
    // The source reads a working copy made from the selected file, not the file itself, and gets a
    // copy of the layout as it is now.
    return std::make_unique<TextSource>(MakeWorkingCopy(FileName()), layout_);
}

void TextImportWindow::OpenLayoutWindow()
{
    TextLayoutDialog layout;
    Seam().execModal(layout);
    // Reloaded after the modal dialog returns because the dialog may have changed the stored
    // format.
    layout_ = LoadTextFormat();
}

// entry(k) pairs the name of field k + 1 with the layout's k-th start, end and length, so Selected
// (field 0) is skipped. entry(0) names DepartNo, and entries 0 to 18 cover fields 1 to 19. The
// first six lines each hold three entries and the seventh holds entry 18. The gaps between entries
// differ from line to line so the columns line up.
QStringList TextLayoutLines(const TextFormat& format)
{
    auto entry = [&format](int k) {
        const std::size_t i = std::size_t(k);
        return "(" + ImportFieldNames()[i + 1] + ", " + format.start[i] + ", " + format.end[i] + ", " +
               format.length[i] + ")";
    };
    auto blanks = [](int n) { return QString(n, ' '); };
    const QString indent = blanks(18);
    return {indent + entry(0) + blanks(4) + entry(1) + blanks(7) + entry(2) + blanks(3),
            indent + entry(3) + blanks(7) + entry(4) + blanks(4) + entry(5) + blanks(3),
            indent + entry(6) + blanks(7) + entry(7) + blanks(4) + entry(8) + blanks(3),
            indent + entry(9) + blanks(7) + entry(10) + blanks(4) + entry(11),
            indent + entry(12) + blanks(4) + entry(13) + blanks(4) + entry(14),
            indent + entry(15) + blanks(4) + entry(16) + blanks(4) + entry(17),
            indent + entry(18)};
}

QString TextImportWindow::Instructions(bool afterLayoutWindow) const
{
    // Some lines have two spacings or wordings, chosen by whether the text is shown after the
    // layout window.
    const bool second = afterLayoutWindow;
    QStringList lines = {
        QString(),
        second ? QStringLiteral("                                 **** How to import the Text File **** ")
               : QStringLiteral("                             **** How to import the Text File **** "),
        QStringLiteral("                  1. Open the DB, which is you want to save (it is already opened)."),
        QStringLiteral("                     Opened the DB name : [") + session_.dbPath + "]",
        second ? QStringLiteral("                  2. Click the [Text File Open] Button and Select the Text File to import.")
               : QStringLiteral("                  2. Click the [Text File Open] Button and Select the Text File to import"),
        QStringLiteral("                     If Text File is selected, it shows the File Name. "),
        second ? QStringLiteral("                  3. To import data, then Click the [Import] Button.")
               : QStringLiteral("                  3.  To import data, then Click the [Import] Button."),
        QStringLiteral("                     The state bar shows current state."),
        QString(),
        second ? QStringLiteral("                                      ==> Caution <==  ")
               : QStringLiteral("                                  ==> Caution <==  "),
        QStringLiteral("                  The Text File form is set by [Text File Set] Button ."),
        QStringLiteral("                  Do not input the decimal point into the data."),
        QString(),
        QStringLiteral("                  Look at the belows."),
        second ? QStringLiteral("                  froms review => field name , start point, end point , length)")
               : QStringLiteral("                 froms review => field name , start point, end point , length)"),
    };
    lines << TextLayoutLines(layout_);
    // The lines are joined with CR LF, and the first line is empty, so the text starts with a line
    // break.
    return lines.join(QStringLiteral("\r\n"));
}
