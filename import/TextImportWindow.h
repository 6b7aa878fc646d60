#pragma once
// Item import from a fixed-width text file: each line cut into the item
// fields by the byte positions of the stored text layout.
#include "db/Session.h"
#include "import/ImportLayouts.h"
#include "import/ImportWindow.h"

class TextImportWindow : public ImportWindow {
    Q_OBJECT
public:
    // session: the open database (the main window's), which the
    // instructions name.
    explicit TextImportWindow(const Session& session, QWidget* parent = nullptr);

protected:
    std::unique_ptr<ImportSource> MakeSource() override;
    void OpenLayoutWindow() override;
    QString Instructions(bool afterLayoutWindow) const override;
    void ReloadLayout() override;

private:
    const Session& session_;
    TextFormat layout_; // as stored when the window was last activated
};

// The seven lines of the instructions that list the stored text layout.
QStringList TextLayoutLines(const TextFormat& format);
