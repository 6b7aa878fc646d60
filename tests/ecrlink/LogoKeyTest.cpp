// The receipt logo from a bitmap or a logo text file, the key switch and
// the unlock step around it.
#include "BmpWriter.h"
#include "HostFixture.h"

#include <algorithm>
#include <cstdio>

using namespace host;
using namespace simreg;
using Strings = std::vector<std::string>;

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kNearlyBlack{8, 0, 0};   // the least red every layout can hold

// Black: pixel 0 of row 0, pixel 7 of row 1, pixels 8 to 15 of row 2 and
// the last pixel of the last row; pixel 1 of row 0 is nearly black.
Rgb Pattern(int x, int y)
{
    if (y == 0 && x == 0) return kBlack;
    if (y == 0 && x == 1) return kNearlyBlack;
    if (y == 1 && x == 7) return kBlack;
    if (y == 2 && x >= 8 && x < 16) return kBlack;
    if (y == 199 && x == 383) return kBlack;
    return kWhite;
}

std::vector<std::string> PatternLines()
{
    std::vector<std::string> lines(1200, "0000000000000000");
    lines[0] = "0100000000000000";
    lines[6] = "8000000000000000";
    lines[12] = "00FF000000000000";
    lines[1199] = "0000000000000080";
    return lines;
}

// Every line ends in CR LF, the last one too, as Logo.txt is expected to hold it.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

// Each entry is drawn from the same Pattern and must convert to the same text, so pixel depth, row
// order and header form may not change the result.
const BmpLayout kLayouts[] = {
    {1, false, "1-bit"}, {4, false, "4-bit"}, {8, false, "8-bit"}, {24, false, "24-bit"},
    {24, true, "24-bit top-down"}, {32, false, "32-bit"}, {32, true, "32-bit top-down"},
    {16, false, "16-bit 5-6-5"}, {32, false, "32-bit bit fields", 40, true},
    {32, true, "32-bit V5 bit fields top-down", 124, true}, {24, false, "24-bit V4", 108},
    {8, false, "8-bit V5", 124},
};

}  // namespace

TEST_F(HostTest, LoadLogoConvertsTheBitmapAndLoadsEveryRow)
{
    Open();
    WriteBmp(Path("logo.bmp"), 384, 200, {24, false, "24"}, Pattern);
    EXPECT_EQ(api.LoadLogo(Path("logo.bmp").c_str()), 0);
    const auto lines = PatternLines();
    EXPECT_EQ(ReadFile(Path("Logo.txt")), Joined(lines));
    Strings expected;
    for (std::size_t i = 0; i < lines.size(); ++i)
        expected.push_back("LOAD,@f,N" + std::to_string(i + 1) + ",:" + lines[i]);
    const Strings sent = Sent();
    EXPECT_EQ(sent.size(), expected.size());
    // Reports only the first command that differs, instead of printing both 1200-entry lists.
    const auto diff = std::mismatch(sent.begin(), sent.end(), expected.begin(), expected.end());
    if (diff.first != sent.end())
        ADD_FAILURE() << "command " << (diff.first - sent.begin()) << ": " << *diff.first << " expected "
                      << (diff.second != expected.end() ? *diff.second : std::string("nothing"));
    // Line index 12 travels as N13, since the numbering starts at 1.
    EXPECT_EQ(reg.GetRecord('f', 13), (Record{{':', "00FF000000000000"}}));
}

TEST_F(HostTest, EveryCommonBitmapLayoutGivesTheSameLogoText)
{
    // With the port closed the bitmap is still converted before -2.
    const std::string expected = Joined(PatternLines());
    for (const BmpLayout& layout : kLayouts) {
        // Removing the file first stops text left by the previous layout from passing this one.
        std::remove(Path("Logo.txt").c_str());
        WriteBmp(Path("logo.bmp"), 384, 200, layout, Pattern);
        EXPECT_EQ(api.LoadLogo(Path("logo.bmp").c_str()), -2) << layout.name;
        EXPECT_EQ(ReadFile(Path("Logo.txt")), expected) << layout.name;
    }
}

TEST_F(HostTest, BitmapOfTheWrongSizeOrUnreadableIsRefused)
{
    Open();
    WriteFile(Path("Logo.txt"), "earlier\r\n");
    // One row too many and one column too few: only 384 by 200 is taken.
    WriteBmp(Path("tall.bmp"), 384, 201, {24, false, "24"}, Pattern);
    WriteBmp(Path("narrow.bmp"), 383, 200, {1, false, "1"}, Pattern);
    WriteFile(Path("junk.bmp"), "BM this is not a bitmap");
    WriteBmp(Path("cut.bmp"), 384, 200, {24, false, "24"}, Pattern);
    const std::string cut = ReadFile(Path("cut.bmp"));
    // Keeps only the first half of a valid bitmap, so the pixel data ends early.
    WriteFile(Path("cut.bmp"), cut.substr(0, cut.size() / 2));
    for (const char* name : {"tall.bmp", "narrow.bmp", "junk.bmp", "cut.bmp", "missing.bmp"}) {
        EXPECT_EQ(api.LoadLogo(Path(name).c_str()), -1) << name;
        // A refused bitmap leaves the earlier Logo.txt as it was.
        EXPECT_EQ(ReadFile(Path("Logo.txt")), "earlier\r\n") << name;
    }
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HostTest, LoadLogoFromCodeStopsAtAnEmptyLine)
{
    Open();
    WriteFile(Path("code.txt"), "0100000000000000\r\n8000000000000000\r\n\r\n0000000000000000\r\n");
    // The lines before the empty one go out and the result is still -1; the line after it is never
    // sent.
    EXPECT_EQ(api.LoadLogoFromCode(Path("code.txt").c_str()), -1);
    EXPECT_EQ(Sent(), (Strings{"LOAD,@f,N1,:0100000000000000", "LOAD,@f,N2,:8000000000000000"}));
    reg.ClearCommands();
    WriteFile(Path("full.txt"), "0100000000000000\r\n00FF000000000000\r\n");
    EXPECT_EQ(api.LoadLogoFromCode(Path("full.txt").c_str()), 0);
    EXPECT_EQ(Sent(), (Strings{"LOAD,@f,N1,:0100000000000000", "LOAD,@f,N2,:00FF000000000000"}));
    // A missing file is -1 too.
    EXPECT_EQ(api.LoadLogoFromCode(Path("missing.txt").c_str()), -1);
}

TEST_F(HostTest, EmptyLogoLineAfterAnErrorReSendIs20)
{
    Open();
    // The first N1 is answered with error 7, so it is sent twice; after that resend, the empty
    // line ends the load with -20 rather than the -1 of a plain stop.
    reg.AddRule(ErrorReply("LOAD,@f,N1,", 7));
    WriteFile(Path("code.txt"), "0100000000000000\r\n8000000000000000\r\n\r\n");
    EXPECT_EQ(api.LoadLogoFromCode(Path("code.txt").c_str()), -20);
    EXPECT_EQ(Sent(), (Strings{"LOAD,@f,N1,:0100000000000000", "LOAD,@f,N1,:0100000000000000",
                               "LOAD,@f,N2,:8000000000000000"}));
}

TEST_F(HostTest, LogoLineWithACommaOrControlByteIsRefused)
{
    Open();
    WriteFile(Path("comma.txt"), "01,K1\r\n0000000000000000\r\n");
    // A comma would split the LOAD command's fields; both files are refused with -16 and nothing
    // is sent.
    WriteFile(Path("control.txt"), "01\x01" "0000000000000\r\n");
    EXPECT_EQ(api.LoadLogoFromCode(Path("comma.txt").c_str()), -16);
    EXPECT_EQ(api.LoadLogoFromCode(Path("control.txt").c_str()), -16);
    EXPECT_TRUE(Sent().empty());
}

// A bad line anywhere before the first empty one is refused before the
// first line goes out; one after the empty line is never looked at.
TEST_F(HostTest, BadLogoLineLaterInTheFileSendsNothing)
{
    Open();
    const std::string good = "0100000000000000\r\n";
    const struct {
        const char* what;
        std::string text;
        int code;
    } cases[] = {
        {"comma on line 2", good + "01,K1\r\n", -16},
        {"too long on line 2", good + std::string(84, '0') + "\r\n", -16},
        {"control byte on line 3", good + good + "0\x01" "0\r\n", -16},
        {"bad line after the empty one", good + "\r\n01,K1\r\n", -1},
    };
    for (const auto& c : cases) {
        reg.ClearCommands();
        WriteFile(Path("code.txt"), c.text);
        EXPECT_EQ(api.LoadLogoFromCode(Path("code.txt").c_str()), c.code) << c.what;
        if (c.code == -16)
            EXPECT_TRUE(Sent().empty()) << c.what;
        else
            EXPECT_EQ(Sent(), Strings{"LOAD,@f,N1,:0100000000000000"}) << c.what;
    }
}

TEST_F(HostTest, SetKeyPosMovesTheSwitchAndUnlocks)
{
    Open();
    // The answer's digits depend on this challenge, so only their form is checked below.
    reg.SetChallenge(987654);
    EXPECT_EQ(api.SetKeyPos(5), 0);
    EXPECT_EQ(reg.KeyPosition(), 5);
    const Strings sent = Sent();
    // XKEY selects position 5, then the challenge is read and answered with S followed by digits.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "XKEY");
    EXPECT_EQ(sent[1], "DUMP,@G,N1");
    EXPECT_EQ(sent[2].substr(0, 12), "LOAD,@G,N1,S");
    EXPECT_GT(sent[2].size(), 12u);
    // find_first_not_of from index 12 must find nothing, so every byte after the S is a digit.
    EXPECT_EQ(sent[2].find_first_not_of("0123456789", 12), std::string::npos) << sent[2];
}

TEST_F(HostTest, SetKeyPosSendsTheWordOfEachPosition)
{
    Open();
    // -1 sends the same word as position 3; position 5 is covered by the previous test.
    struct Case { int position; const char* word; } cases[] = {
        {1, "SETKEY"}, {2, "ZKEY"}, {3, "OFFKEY"}, {4, "REGKEY"}, {6, "MGRKEY"}, {-1, "OFFKEY"},
    };
    for (const Case& c : cases) {
        reg.ClearCommands();
        EXPECT_EQ(api.SetKeyPos(c.position), 0) << c.position;
        ASSERT_FALSE(Sent().empty());
        EXPECT_EQ(Sent().front(), c.word) << c.position;
    }
}

TEST_F(HostTest, RefusedUnlockAnswerIs130)
{
    Open();
    // Every unlock answer is refused, so both calls stop with 130 and the position is not written.
    reg.SetUnlockCheck([](long, const std::string&) { return false; });
    EXPECT_EQ(api.SetKeyPos(5), 130);
    std::int32_t position = 77;
    EXPECT_EQ(api.ReceiveKeyPos(&position), 130);
    EXPECT_EQ(position, 77);
}

TEST_F(HostTest, ReceiveKeyPosUnlocksAndReadsThePosition)
{
    Open();
    reg.SetKeyPosition(2);
    std::int32_t position = 77;
    EXPECT_EQ(api.ReceiveKeyPos(&position), 0);
    EXPECT_EQ(position, 2);
    const Strings sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "DUMP,@G,N1");
    EXPECT_EQ(sent[1].substr(0, 12), "LOAD,@G,N1,S");
    // Unlock first, then the position is read from record Z 11; no key word is sent.
    EXPECT_EQ(sent[2], "DUMP,@Z,N11");
}

TEST_F(HostTest, ReceiveKeyPosAsksAgainWhenTheRegisterSaysReady)
{
    Open();
    reg.SetKeyPosition(6);
    reg.AddRule(Dropped("DUMP,@Z,N11"));
    std::int32_t position = 0;
    EXPECT_EQ(api.ReceiveKeyPos(&position), 0);
    EXPECT_EQ(position, 6);
    EXPECT_EQ(Sent().back(), "DUMP,@Z,N11");
    // The rule on the first DUMP,@Z,N11 makes the host send it again, so four commands go out
    // instead of three, and the position still arrives.
    EXPECT_EQ(Sent().size(), 4u);
}
