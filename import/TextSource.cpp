/*
 * Turns a fixed-width text file into import rows. The constructor reads the whole file and splits
 * it into line views that point into its bytes. Next hands out one line per call and cuts it into
 * fields by a layout parsed from the stored starts and lengths at the first line that is not
 * empty. MakeWorkingCopy supplies the path that the import reads.
 */
#include "import/TextSource.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/ByteText.h"
#include "core/CodePage.h"
#include "import/ImportLayouts.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

// A stored position as a whole number; an empty one is no number here: the
// layout was never saved.
std::optional<int> LayoutPosition(const QString& text)
{
    // Blank text and values beyond ±32767 give no position, so the caller reports the field
    // instead of cutting with it; "40000" is refused.
    if (TrimBlanks(text).isEmpty())
        return std::nullopt;
    const std::optional<double> value = WholeNumber(text);
    if (!value || std::abs(*value) > 32767)
        return std::nullopt;
    return int(*value);
}
} // namespace

std::vector<QByteArrayView> LineViews(QByteArrayView bytes)
{
    std::vector<QByteArrayView> lines;
    qsizetype begin = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        // Tracing "a\r\nb\n\nc" gives "a", "b", "" and "c": a CR directly followed by LF ends one
        // line, not two, and a final end mark adds no empty line.
        lines.push_back(bytes.sliced(begin, i - begin));
        if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n')
            ++i;
        begin = i + 1;
    }
    if (begin < size)
        lines.push_back(bytes.sliced(begin));
    return lines;
}

std::vector<QByteArray> SplitLines(const QByteArray& bytes)
{
    // Copies, so the lines outlive bytes, which the views from LineViews do not.
    std::vector<QByteArray> lines;
    for (QByteArrayView line : LineViews(bytes))
        lines.push_back(line.toByteArray());
    return lines;
}

TextLayout ParseTextLayout(const std::array<QString, 19>& starts, const std::array<QString, 19>& lengths)
{
    TextLayout layout;
    for (std::size_t k = 0; k < layout.size(); ++k) {
        TextFieldCut& cut = layout[k];
        // A negative stored length marks the field as unsourced, and its start is then not checked
        // at all.
        if (LeadingNumber(lengths[k]) < 0) {
            cut.sourced = false;
            continue;
        }
        const std::optional<int> start = LayoutPosition(starts[k]);
        const std::optional<int> length = LayoutPosition(lengths[k]);
        if (!start || !length)
            throw AppError(ErrNo::TypeMismatch,
                           QStringLiteral("The Text Format of \"%1\" has no start or length (Start \"%2\", "
                                          "Length \"%3\"). Set it with [Text Format Set].")
                               .arg(ImportFieldNames()[k + 1], starts[k], lengths[k]));
        cut.start = *start;
        cut.length = *length;
    }
    return layout;
}

void CutTextLine(QByteArrayView line, const TextLayout& layout, ImportRow& row)
{
    const ByteLine text(line);
    for (std::size_t k = 0; k < layout.size(); ++k) {
        const TextFieldCut& cut = layout[k];
        // Unsourced fields leave their raw entry in row as it was.
        if (cut.sourced)
            row.raw[k + 1] = text.Mid(cut.start, cut.length);
    }
}

QString MakeWorkingCopy(const QString& chosen)
{
    const QString copy = ProgramFolder() + "/DATA/Temp.txt";
    const QFileInfo source(chosen);
    if (!source.exists())
        throw AppError(ErrNo::FileNotFound, QStringLiteral("File not found: ") + chosen);
    // Compared before the old copy is removed, because removing it when it is the chosen file
    // would delete the file to be read.
    if (source.canonicalFilePath() == QFileInfo(copy).canonicalFilePath())
        return copy; // the working copy itself: read in place, never deleted
    if (QFile::exists(copy) && !QFile::remove(copy))
        throw AppError(ErrNo::PathNotFound, QStringLiteral("The working copy can not be replaced: ") + copy);
    if (!QFile::copy(chosen, copy))
        throw AppError(ErrNo::PathNotFound, QStringLiteral("The file can not be copied to ") + copy);
    return copy;
}

TextSource::TextSource(const QString& path, const TextFormat& format) : format_(format)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(ErrNo::FileNotFound, QStringLiteral("File not found: ") + path);
    bytes_ = file.readAll();
    // The views point into bytes_, which must stay unchanged for the life of this object.
    lines_ = LineViews(bytes_);
}

bool TextSource::Next(ImportRow& row)
{
    if (next_ >= lines_.size())
        return false;
    const QByteArrayView line = lines_[next_++];
    // next_ is advanced first, so row numbers are 1-based line numbers: the first line gives 1.
    row.number = int(next_);
    row.empty = line.isEmpty();
    // Empty lines are still handed out so line numbers keep counting, and they need no layout: a
    // file of only empty lines reads without one.
    if (row.empty)
        return true;
    if (!layoutRead_) {
        layout_ = ParseTextLayout(format_.start, format_.length);
        layoutRead_ = true;
    }
    CutTextLine(line, layout_, row);
    return true;
}
