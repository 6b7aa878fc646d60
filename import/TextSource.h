#pragma once
// The text import's source: a fixed-width text file in the code page, one
// item per line, each field cut from its line by the byte positions of the
// stored text layout.
#include "import/ImportLayouts.h"
#include "import/ItemImport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <vector>

// The lines of a file's bytes. A line ends at CR LF, CR or LF (the end
// marks are not part of it); a last line without an end mark counts too.
// LineViews gives where they lie in the bytes, SplitLines copies of them.
std::vector<QByteArrayView> LineViews(QByteArrayView bytes);
std::vector<QByteArray> SplitLines(const QByteArray& bytes);

// Where a field of the layout lies in a line (1-based byte start and byte
// length); without a source when its stored length is negative.
struct TextFieldCut {
    bool sourced = true;
    int start = 0;
    int length = 0;
};
using TextLayout = std::array<TextFieldCut, 19>; // field k feeds import field k + 1

// The stored layout as cuts. Throws AppError when a start or length that
// is used is not a number (no layout saved yet).
TextLayout ParseTextLayout(const std::array<QString, 19>& starts, const std::array<QString, 19>& lengths);

// Cuts one line (code-page bytes) into the raw values of a row.
void CutTextLine(QByteArrayView line, const TextLayout& layout, ImportRow& row);

// The working copy that an import reads: "DATA/Temp.txt" under the program
// folder, an exact copy of the chosen file made anew for every import (the
// working copy itself, when chosen, is read in place). Throws AppError when
// the copy cannot be made.
QString MakeWorkingCopy(const QString& chosen);

class TextSource : public ImportSource {
public:
    // Reads the whole file; its lines are cut by the starts and lengths of
    // format (checked at the first line that is not empty).
    TextSource(const QString& path, const TextFormat& format);
    int Total() const override { return int(lines_.size()); }
    bool Next(ImportRow& row) override;

private:
    QByteArray bytes_;
    std::vector<QByteArrayView> lines_; // in bytes_
    std::size_t next_ = 0;
    TextFormat format_;
    bool layoutRead_ = false;
    TextLayout layout_;
};
