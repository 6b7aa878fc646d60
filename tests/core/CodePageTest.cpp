/*
 * Checks how the code page is chosen from the V50 CodePage setting and how text converts to and
 * from its bytes. With no setting, the Turkish page is used and written back. An unknown stored
 * name falls back to that page but stays stored. Characters the page cannot hold and bytes it does
 * not define both become question marks, and each TestEnv starts from its own settings.
 */
#include "core/CodePage.h"
#include "core/Settings.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(CodePage, DefaultIsTurkishPageAndIsWrittenBack)
{
    TestEnv env;
    EXPECT_FALSE(HasSetting("V50", "CodePage"));
    EXPECT_EQ(CodePageName(), "WINDOWS-1254");
    EXPECT_EQ(GetSetting("V50", "CodePage"), "WINDOWS-1254");
}

TEST(CodePage, StoredPageIsUsed)
{
    TestEnv env;
    SaveSetting("V50", "CodePage", "CP949");
    EXPECT_EQ(CodePageName(), "CP949");
    EXPECT_EQ(ToAnsi(QString::fromUtf8("\xED\x95\x9C")).size(), 2); // one Hangul syllable
}

TEST(CodePage, UnknownStoredPageFallsBackToDefaultAndIsKept)
{
    TestEnv env;
    SaveSetting("V50", "CodePage", "NO-SUCH-PAGE");
    EXPECT_EQ(CodePageName(), "WINDOWS-1254");
    EXPECT_EQ(GetSetting("V50", "CodePage"), "NO-SUCH-PAGE");
}

TEST(CodePage, TurkishLettersRoundTripInOneByteEach)
{
    TestEnv env;
    const QString text = QString::fromUtf8("\xC4\x9F\xC3\xBC\xC5\x9F\xC4\xB1\xC3\xB6\xC3\xA7\xC4\xB0"); // ğüşıöçİ
    const QByteArray bytes = ToAnsi(text);
    EXPECT_EQ(bytes, QByteArray("\xF0\xFC\xFE\xFD\xF6\xE7\xDD"));
    EXPECT_EQ(FromAnsi(bytes), text);
}

TEST(CodePage, CharactersThePageCannotHoldBecomeQuestionMarks)
{
    TestEnv env;
    EXPECT_EQ(ToAnsi(QString::fromUtf8("A\xED\x95\x9C" "B")), QByteArray("A?B"));
    SetCodePageName("CP949");
    EXPECT_EQ(ToAnsi(QString::fromUtf8("A\xC4\x9F" "B")), QByteArray("A?B")); // ğ is not in CP949
}

TEST(CodePage, BytesThePageDoesNotDefineBecomeQuestionMarks)
{
    TestEnv env;
    EXPECT_EQ(FromAnsi(QByteArray("A\x81" "B")), "A?B");
    SetCodePageName("CP949");
    EXPECT_EQ(FromAnsi(QByteArray("AB\xB0")), "AB?"); // a lead byte cut off at the end
}

TEST(CodePage, SingleBytePageHasNoLeadBytes)
{
    TestEnv env;
    for (int b = 0; b < 256; ++b)
        EXPECT_FALSE(IsLeadByte(static_cast<unsigned char>(b))) << b;
}

TEST(CodePage, DoubleBytePageKnowsItsLeadBytes)
{
    TestEnv env;
    SetCodePageName("CP949");
    EXPECT_FALSE(IsLeadByte(0x41));
    EXPECT_FALSE(IsLeadByte(0x80));
    // Under CP949 the lead bytes checked run from 0x81 to 0xFD; 0x80 and 0xFF are not lead bytes,
    // nor is a one-byte character such as 0x41.
    EXPECT_TRUE(IsLeadByte(0x81));
    EXPECT_TRUE(IsLeadByte(0xB0));
    EXPECT_TRUE(IsLeadByte(0xFD));
    EXPECT_FALSE(IsLeadByte(0xFF));
}

TEST(CodePage, EachTestEnvironmentStartsFromItsOwnSettings)
{
    {
        TestEnv env;
        SetCodePageName("CP949");
        EXPECT_EQ(CodePageName(), "CP949");
    }
    TestEnv env;
    EXPECT_EQ(CodePageName(), "WINDOWS-1254");
}

// SingleByteChars gives a byte-to-character table only for a page that maps each byte to one
// character on its own. CP949 uses two-byte characters and CP1258 combines a tone mark with the
// letter before it, so both give null.
TEST(CodePage, OnlyAPageThatReadsByteByByteGivesItsByteCharacters)
{
    TestEnv env;
    for (const char* page : {"CP949", "CP1258"}) {
        SetCodePageName(page);
        EXPECT_EQ(SingleByteChars(), nullptr) << page;
    }
    SetCodePageName("WINDOWS-1254");
    const std::shared_ptr<const ByteChars> chars = SingleByteChars();
    ASSERT_NE(chars, nullptr);
    EXPECT_EQ((*chars)['A'], u'A');
    EXPECT_EQ((*chars)[0xDE], u'\u015E'); // Ş
    EXPECT_EQ((*chars)[0x81], u'?');      // not defined by the page
}
