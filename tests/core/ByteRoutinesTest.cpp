/*
 * Checks the byte-counting text routines, which measure and cut text by its length in the current
 * code page rather than by characters. A table pairs each call with a code page and its expected
 * text, and each case runs in a fresh test environment after its page is set. Further tests cover
 * the 32767-byte limit beyond which the routines throw an overflow error, and text the page cannot
 * hold. They also check ByteLine, which converts raw bytes once and must then cut exactly as
 * ByteMid cuts the converted text.
 */
#include "core/AppError.h"
#include "core/ByteText.h"
#include "core/CodePage.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Two-byte characters of the Korean page (three Hangul syllables) and
// one-byte letters of the Turkish page.
const QString K1 = QString::fromUtf8("\xED\x95\x9C"); // 한
const QString K2 = QString::fromUtf8("\xEA\xB5\xAD"); // 국
const QString K3 = QString::fromUtf8("\xEC\x96\xB4"); // 어
const QString G = QString::fromUtf8("\xC4\x9F");      // ğ
const QString U = QString::fromUtf8("\xC3\xBC");      // ü
const QString S = QString::fromUtf8("\xC5\x9F");      // ş

// One row of the table. The page must be set before the call runs, so actual is a function rather
// than a value, and counts are compared as text through num.
struct Case {
    const char* page;
    const char* name;
    std::function<QString()> actual;
    QString expected;
};


// Positions are 1-based byte offsets: ByteMid("ABCDEF", 2, 3) starts at the second byte and gives
// "BCD". Under CP949 each Hangul syllable takes two bytes, so a cut inside one leaves a space in
// its place. ByteLeft("A" + K1 + K2, 4) keeps A and K1 (three bytes), then only the lead byte of
// K2, which becomes a space. ByteMid(K1 + K2 + K3, 2, 4) covers bytes 2 to 5: the second byte of
// K1, all of K2 and the first byte of K3, hence " " + K2 + " ".
std::vector<Case> cases()
{
    const char* kr = "CP949";
    const char* tr = "WINDOWS-1254";
    auto num = [](int v) { return QString::number(v); };
    return {
        // ByteLen
        {kr, "len empty", [=] { return num(ByteLen("")); }, "0"},
        {kr, "len three two-byte characters", [=] { return num(ByteLen(K1 + K2 + K3)); }, "6"},
        {tr, "len Turkish letters are one byte", [=] { return num(ByteLen(G + U + S)); }, "3"},
        // ByteLeft
        {kr, "left ABCDE 3", [] { return ByteLeft("ABCDE", 3); }, "ABC"},
        {kr, "left ABC 3", [] { return ByteLeft("ABC", 3); }, "ABC"},
        {kr, "left ABC 10", [] { return ByteLeft("ABC", 10); }, "ABC"},
        {kr, "left ABC 0", [] { return ByteLeft("ABC", 0); }, ""},
        {kr, "left empty", [] { return ByteLeft("", 3); }, ""},
        {kr, "left cut character becomes a space", [=] { return ByteLeft("A" + K1 + K2, 4); }, "A" + K1 + " "},
        {kr, "left whole character", [=] { return ByteLeft("A" + K1 + K2, 3); }, "A" + K1},
        {tr, "left Turkish letter is never cut", [=] { return ByteLeft("A" + G + U + "B", 2); }, "A" + G},
        {tr, "left Turkish letters", [=] { return ByteLeft(G + U + S, 2); }, G + U},
        // ByteRight
        {kr, "right cut character becomes a space", [=] { return ByteRight(K1 + K2, 3); }, " " + K2},
        {kr, "right whole characters", [=] { return ByteRight(K1 + K2, 2); }, K2},
        {kr, "right longer than text", [=] { return ByteRight(K1 + K2, 9); }, K1 + K2},
        {kr, "right 0", [] { return ByteRight("ABC", 0); }, ""},
        {kr, "right ABC 2", [] { return ByteRight("ABC", 2); }, "BC"},
        {tr, "right Turkish letters", [=] { return ByteRight(G + U + S, 1); }, S},
        // ByteMid
        {kr, "mid ABCDEF 2 3", [] { return ByteMid("ABCDEF", 2, 3); }, "BCD"},
        {kr, "mid ABC 2 10", [] { return ByteMid("ABC", 2, 10); }, "BC"},
        {kr, "mid ABC start past end", [] { return ByteMid("ABC", 5, 2); }, ""},
        {kr, "mid start 0", [] { return ByteMid("ABC", 0, 2); }, ""},
        {kr, "mid length 0", [] { return ByteMid("ABC", 1, 0); }, ""},
        {kr, "mid starts on second byte", [=] { return ByteMid(K1 + K2, 2, 3); }, " " + K2},
        {kr, "mid ends on first byte", [=] { return ByteMid("A" + K1 + K2, 1, 2); }, "A "},
        {kr, "mid both ends cut", [=] { return ByteMid(K1 + K2 + K3, 2, 4); }, " " + K2 + " "},
        {tr, "mid Turkish letters", [=] { return ByteMid("A" + G + U + S, 2, 2); }, G + U},
        // DbcsBoundary
        {kr, "boundary lead byte", [=] { return num(DbcsBoundary(K1 + "A", 1)); }, "1"},
        {kr, "boundary second byte", [=] { return num(DbcsBoundary(K1 + "A", 2)); }, "2"},
        {kr, "boundary one-byte character", [=] { return num(DbcsBoundary(K1 + "A", 3)); }, "0"},
        {kr, "boundary past the end", [=] { return num(DbcsBoundary(K1 + "A", 4)); }, "0"},
        {kr, "boundary below 1", [=] { return num(DbcsBoundary(K1 + "A", 0)); }, "0"},
        {tr, "boundary Turkish letter", [=] { return num(DbcsBoundary(G + "A", 1)); }, "0"},
        // Space routines
        {tr, "squeeze already aligned", [] { return SqueezeRightAlign("   42"); }, "   42"},
        {tr, "squeeze spaces inside", [] { return SqueezeRightAlign("4 2  "); }, "   42"},
        {tr, "squeeze empty", [] { return SqueezeRightAlign(""); }, ""},
        {tr, "squeeze blanks only", [] { return SqueezeRightAlign("   "); }, "   "},
        {tr, "squeeze trailing blanks", [] { return SqueezeRightAlign("5  "); }, "  5"},
        {kr, "squeeze two-byte characters count bytes", [=] { return SqueezeRightAlign(K1 + " "); },
         QString("  ") + K1},
        {tr, "remove spaces", [] { return RemoveSpaces(" a b "); }, "ab"},
        {tr, "remove spaces keeps tabs", [] { return RemoveSpaces("a\tb c"); }, "a\tbc"},
        {tr, "dots to underscores", [] { return DotsToUnderscores("192.168.0.10"); }, "192_168_0_10"},
    };
}

} // namespace

TEST(ByteRoutines, TableOfCases)
{
    for (const Case& c : cases()) {
        // Each case gets its own TestEnv so a page set by one case cannot carry into the next, and
        // the page is set before actual is called.
        TestEnv env;
        SetCodePageName(c.page);
        EXPECT_EQ(c.actual(), c.expected) << c.name << " under " << c.page;
    }
}

// 32767 bytes is the largest text the routines accept. One byte more, or a start or length
// reaching past that limit, throws AppError with ErrNo::Overflow. ByteMid("abc", 32767, 2) and
// ByteLeft("abc", 40000) throw although the text is short, so the limit holds for the arguments as
// well as the text.
TEST(ByteRoutines, TextOfMoreThan32767BytesOverflows)
{
    TestEnv env;
    const QString longText(32768, QLatin1Char('a'));
    EXPECT_EQ(ByteLen(QString(32767, QLatin1Char('a'))), 32767);
    for (auto call : std::vector<std::function<void()>>{
             [&] { ByteLen(longText); },
             [&] { ByteLeft(longText, 5); },
             [&] { ByteRight(longText, 5); },
             [&] { ByteMid(longText, 1, 5); },
             [&] { ByteMid("abc", 32767, 2); },
             [&] { ByteLeft("abc", 40000); },
         }) {
        try {
            call();
            // Reached only when the call returned instead of throwing.
            ADD_FAILURE() << "no overflow";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrNo::Overflow);
        }
    }
}

TEST(ByteRoutines, TwoByteTextUnderSingleBytePageCountsReplacementBytes)
{
    TestEnv env; // Turkish page: a Hangul syllable becomes one "?"
    EXPECT_EQ(ByteLen(K1 + K2), 2);
    EXPECT_EQ(ByteLeft(K1 + K2 + "A", 1), "?");
}

TEST(ByteRoutines, ALineCutOnceConvertedCutsAsByteMidCutsItsText)
{
    // Turkish: one byte a letter, 0x81 undefined; Korean: two-byte
    // characters, a lone lead byte at the end; Vietnamese: a tone mark
    // (0xEC) that combines with the letter before it.
    const std::vector<std::pair<const char*, QByteArray>> lines = {
        {"WINDOWS-1254", QByteArray("A\xDE\xD0 \x81Z\xFD", 7)},
        {"CP949", QByteArray("A\xC7\xD1\xB1\xB9" "B\xBE\xEE\xC7", 9)},
        {"CP1258", QByteArray("Ta\xEC" "o\xEC" "x", 6)},
    };
    for (const auto& [page, line] : lines) {
        TestEnv env;
        SetCodePageName(page);
        const ByteLine cut(line);
        const QString text = FromAnsi(line);
        // For every start and length from -1 to two past the line's size, zero and negative values
        // included, ByteLine's Mid must give the same text as ByteMid on the converted line.
        for (int start = -1; start <= line.size() + 2; ++start)
            for (int length = -1; length <= line.size() + 2; ++length)
                EXPECT_EQ(cut.Mid(start, length), ByteMid(text, start, length))
                    << page << " start " << start << " length " << length;
    }
}

TEST(ByteRoutines, ALineCutOnceConvertedOverflowsAsByteMidDoes)
{
    TestEnv env;
    for (auto call : std::vector<std::function<void()>>{
             [] { ByteLine(QByteArray(32768, 'a')).Mid(1, 5); },
             [] { ByteLine("abc").Mid(32767, 2); },
         }) {
        try {
            call();
            ADD_FAILURE() << "no overflow";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrNo::Overflow);
        }
    }
    // A start of 0 gives an empty text even on a 32768-byte line, while the two calls above throw
    // as ByteMid does.
    EXPECT_EQ(ByteLine(QByteArray(32768, 'a')).Mid(0, 5), "");
}
