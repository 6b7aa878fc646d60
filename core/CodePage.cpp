#include "core/CodePage.h"

#include "core/Settings.h"

#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <cerrno>
#include <iconv.h>
#include <optional>

namespace {

const QString kDefaultPage = QStringLiteral("WINDOWS-1254");

// One converter pair and the lead-byte table of the page in force, built on
// first use and dropped whenever the page changes.
struct PageState {
    QString name;
    iconv_t toPage = reinterpret_cast<iconv_t>(-1);
    iconv_t fromPage = reinterpret_cast<iconv_t>(-1);
    std::optional<std::array<bool, 256>> leadBytes;
    std::optional<std::shared_ptr<const ByteChars>> byteChars;

    void closeConverters()
    {
        if (toPage != reinterpret_cast<iconv_t>(-1))
            iconv_close(toPage);
        if (fromPage != reinterpret_cast<iconv_t>(-1))
            iconv_close(fromPage);
        toPage = fromPage = reinterpret_cast<iconv_t>(-1);
        leadBytes.reset();
        byteChars.reset();
    }
};

QMutex& stateMutex()
{
    static QMutex mutex;
    return mutex;
}

PageState& state()
{
    static PageState s;
    return s;
}

bool pageIsKnown(const QString& name)
{
    iconv_t probe = iconv_open("UTF-8", name.toLatin1().constData());
    if (probe == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(probe);
    return true;
}

// Reads the page from the settings (default written back). A page iconv
// does not know falls back to the default for this run; the stored value
// is left for the user to correct.
QString loadPageName()
{
    QString name = GetSetting(QStringLiteral("V50"), QStringLiteral("CodePage")).trimmed();
    if (name.isEmpty()) {
        name = kDefaultPage;
        SaveSetting(QStringLiteral("V50"), QStringLiteral("CodePage"), name);
    }
    if (!pageIsKnown(name))
        name = kDefaultPage;
    return name;
}

PageState& currentState()
{
    PageState& s = state();
    if (s.name.isEmpty())
        s.name = loadPageName();
    return s;
}

iconv_t converter(PageState& s, bool toPage)
{
    iconv_t& cd = toPage ? s.toPage : s.fromPage;
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        const QByteArray page = s.name.toLatin1();
        cd = toPage ? iconv_open(page.constData(), "UTF-8") : iconv_open("UTF-8", page.constData());
    }
    return cd;
}

// Length of the UTF-8 sequence that starts with byte b (1 for a stray byte).
int utf8SequenceLength(unsigned char b)
{
    if (b >= 0xF0)
        return 4;
    if (b >= 0xE0)
        return 3;
    if (b >= 0xC0)
        return 2;
    return 1;
}

// Converts all of in; an input sequence the target cannot take (or a
// broken one) becomes "?" and the conversion goes on after it.
QByteArray convert(iconv_t cd, const QByteArray& in, bool inputIsUtf8)
{
    QByteArray out;
    if (in.isEmpty())
        return out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // EILSEQ or EINVAL: replace one input character by "?".
        if (dstLeft < 1) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = static_cast<size_t>(out.size() - used);
        }
        *dst++ = '?';
        --dstLeft;
        size_t skip = inputIsUtf8 ? static_cast<size_t>(utf8SequenceLength(static_cast<unsigned char>(*src))) : 1;
        if (skip > srcLeft)
            skip = srcLeft;
        src += skip;
        srcLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state.
    for (;;) {
        if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1) || errno != E2BIG)
            break;
        const qsizetype used = dst - out.data();
        out.resize(out.size() * 2);
        dst = out.data() + used;
        dstLeft = static_cast<size_t>(out.size() - used);
    }
    out.resize(dst - out.data());
    return out;
}

// A byte is a lead byte when, alone, it is the incomplete start of a
// character of the page.
std::array<bool, 256> probeLeadBytes(const QString& page)
{
    std::array<bool, 256> lead{};
    iconv_t cd = iconv_open("UTF-8", page.toLatin1().constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return lead;
    for (int b = 0x80; b < 0x100; ++b) {
        char in = static_cast<char>(b);
        char outBuf[16];
        char* src = &in;
        size_t srcLeft = 1;
        char* dst = outBuf;
        size_t dstLeft = sizeof outBuf;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) && errno == EINVAL)
            lead[static_cast<size_t>(b)] = true;
    }
    iconv_close(cd);
    return lead;
}

// Whether the page reads every byte as one character whatever stands
// beside it, and which character that is after a round trip. Pairs of
// bytes show the pages whose marks combine with the character before them
// (a shift state already shows in a byte that alone gives no character).
std::shared_ptr<const ByteChars> probeByteChars(PageState& s)
{
    if (!s.leadBytes)
        s.leadBytes = probeLeadBytes(s.name);
    for (bool lead : *s.leadBytes)
        if (lead)
            return nullptr;
    iconv_t from = converter(s, false);
    iconv_t to = converter(s, true);
    if (from == reinterpret_cast<iconv_t>(-1) || to == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    std::array<QByteArray, 256> utf8; // each byte's character as read
    std::array<char, 256> written{};  // and that character written back
    ByteChars chars{};
    for (int b = 0; b < 256; ++b) {
        utf8[size_t(b)] = convert(from, QByteArray(1, char(b)), false);
        const QString read = QString::fromUtf8(utf8[size_t(b)]);
        if (read.size() != 1)
            return nullptr;
        const QByteArray back = convert(to, utf8[size_t(b)], true);
        if (back.size() != 1)
            return nullptr;
        written[size_t(b)] = back[0];
        const QString again = QString::fromUtf8(convert(from, back, false));
        if (again.size() != 1)
            return nullptr;
        chars[size_t(b)] = again[0].unicode();
    }
    QByteArray pair(2, '\0');
    for (int first = 0; first < 256; ++first) {
        pair[0] = char(first);
        for (int second = 0; second < 256; ++second) {
            pair[1] = char(second);
            const QByteArray read = convert(from, pair, false);
            const char pairWritten[2] = {written[size_t(first)], written[size_t(second)]};
            if (read != utf8[size_t(first)] + utf8[size_t(second)] ||
                convert(to, read, true) != QByteArray(pairWritten, 2))
                return nullptr;
        }
    }
    return std::make_shared<const ByteChars>(chars);
}

} // namespace

QString CodePageName()
{
    QMutexLocker lock(&stateMutex());
    return currentState().name;
}

void SetCodePageName(const QString& iconvName)
{
    QMutexLocker lock(&stateMutex());
    PageState& s = state();
    s.closeConverters();
    s.name = iconvName.trimmed();
}

void ResetCodePageCache()
{
    QMutexLocker lock(&stateMutex());
    PageState& s = state();
    s.closeConverters();
    s.name.clear();
}

QByteArray ToAnsi(const QString& text)
{
    if (text.isEmpty())
        return {};
    QMutexLocker lock(&stateMutex());
    PageState& s = currentState();
    iconv_t cd = converter(s, true);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return text.toLatin1();
    return convert(cd, text.toUtf8(), true);
}

QString FromAnsi(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    QMutexLocker lock(&stateMutex());
    PageState& s = currentState();
    iconv_t cd = converter(s, false);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    return QString::fromUtf8(convert(cd, bytes, false));
}

bool IsLeadByte(unsigned char byte)
{
    if (byte < 0x80)
        return false;
    QMutexLocker lock(&stateMutex());
    PageState& s = currentState();
    if (!s.leadBytes)
        s.leadBytes = probeLeadBytes(s.name);
    return (*s.leadBytes)[byte];
}

std::shared_ptr<const ByteChars> SingleByteChars()
{
    QMutexLocker lock(&stateMutex());
    PageState& s = currentState();
    if (!s.byteChars)
        s.byteChars = probeByteChars(s);
    return *s.byteChars;
}
