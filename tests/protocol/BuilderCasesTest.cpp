// Every record kind in both framings: the exact bytes for given rows,
// checksums included, and what a failed build leaves behind.
#include "ProtocolTestUtil.h"

#include "core/Settings.h"
#include "protocol/Builders.h"
#include "protocol/SendBuffer.h"

#include <QFile>

#include <functional>

namespace {

using Row = MapRows::Row;

// An item whose number fields fill their columns as the editors store them.
Row Item(std::initializer_list<std::pair<const QString, std::optional<QString>>> texts = {})
{
    // Number fields are already padded to their column widths as the editors store them; pairs
    // given by a case replace or add columns, and std::nullopt stands for a NULL column.
    Row row{{"cGroupCo", " 5"},   {"cPluNumb", "  123"}, {"cUnitPri", "  1250"},
            {"cItmCode", "000123"}, {"cShelfDt", "  7"},  {"cTareWei", "  015"},
            {"cItmNam1", "APPLE"},  {"cDepartC", "  0"},  {"cSelectF", "O"}};
    for (const auto& [column, value] : texts)
        row[column] = value;
    return row;
}

// The item's fixed part: group, PLU, price, item code, "  0", shelf life,
// "  0", tare, "00".
const QByteArray ItemFixed = QByteArray(" 5") + "     123" + "    1250" + "000123" + "  0" + "  7" + "  0" +
                             "  015" + "00";

// Wraps plain rows in MapRows, the in-memory row source the builders read by index.
MapRows Rows(std::vector<Row> rows)
{
    return MapRows(std::move(rows));
}

// One expected frame: a name for failure output, a build that runs only inside the test, and the
// exact bytes, left empty when the test computes them.
struct BuildCase {
    const char* name;
    std::function<BuiltFrame()> build;
    QByteArray expected;
};

class BuilderCasesTest : public ProtocolTest {};

std::vector<BuildCase> Cases()
{
    const QByteArray apple = Pad("APPLE", 28);
    // Serial frames run ESC, a two-digit type, three-column L, the data, two check digits and CR;
    // for the plain item, L = 40 fixed bytes + 28 name bytes = 68, and the frame is 77 bytes.
    std::vector<BuildCase> cases;

    // PLU items: which texts are sent decides L.
    cases.push_back({"plu serial, name line 1 only (L 68)",
                     [] { auto r = Rows({Item()}); return MakePluData(r, 0); },
                     ESC + "00" + " 68" + ItemFixed + apple + "76" + CR});
    // Network framing of the same item: STX, L, type "02", "00", data, a three-column check, ETX
    // and CR; L counts "00" and the data, 2 + 68 = 70.
    cases.push_back({"plu network, name line 1 only (L 70)",
                     [] { auto r = Rows({Item()}); return MakePluDataTCP(r, 0); },
                     STX + " 70" + "02" + "00" + ItemFixed + apple + "104" + ETX + CR});
    cases.push_back({"plu serial, name line 2 of spaces counts as empty",
                     [] { auto r = Rows({Item({{"cItmNam2", "    "}, {"cIngre01", "  "}})}); return MakePluData(r, 0); },
                     ESC + "00" + " 68" + ItemFixed + apple + "76" + CR});
    // A second name line adds its 28 bytes: 68 + 28 = 96.
    cases.push_back({"plu serial, name line 2 without ingredients (L 96)",
                     [] { auto r = Rows({Item({{"cItmNam2", "RED"}})}); return MakePluData(r, 0); },
                     ESC + "00" + " 96" + ItemFixed + apple + Pad("RED", 28) + "95" + CR});
    cases.push_back({"plu serial, only ingredient line 3 (L 264)",
                     [] { auto r = Rows({Item({{"cIngre03", "SALT"}})}); return MakePluData(r, 0); },
                     ESC + "00" + "264" + ItemFixed + apple + Sp(28) + Sp(56) + Sp(56) + Pad("SALT", 56) + "28" + CR});
    // 40 + 28 + 28 + 10 × 56 = 656 data bytes, plus ESC, type, L, two check digits and CR, gives
    // 665.
    cases.push_back({"plu serial, ingredient line 10 (L 656, 665 bytes)",
                     [] { auto r = Rows({Item({{"cIngre10", "SUGAR"}})}); return MakePluData(r, 0); },
                     ESC + "00" + "656" + ItemFixed + apple + Sp(28) + Sp(56 * 9) + Pad("SUGAR", 56) + "18" + CR});
    // On the network L is 656 + 2 = 658, and the frame 1 + 3 + 2 + 2 + 656 + 3 + 1 + 1 = 669
    // bytes.
    cases.push_back({"plu network, ingredient line 10 (L 658, 669 bytes)",
                     [] { auto r = Rows({Item({{"cIngre10", "SUGAR"}})}); return MakePluDataTCP(r, 0); },
                     STX + "658" + "02" + "00" + ItemFixed + apple + Sp(28) + Sp(56 * 9) + Pad("SUGAR", 56) + " 26" +
                         ETX + CR});
    // A name over 28 bytes is cut to 28 without an error.
    cases.push_back({"plu serial, a name of 30 letters is cut to 28",
                     [] { auto r = Rows({Item({{"cItmNam1", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"}})}); return MakePluData(r, 0); },
                     ESC + "00" + " 68" + ItemFixed + "ABCDEFGHIJKLMNOPQRSTUVWXYZ01" + "82" + CR});
    // The second row's name X never appears: the index alone picks the row.
    cases.push_back({"plu serial, index 0 sends the first row",
                     [] {
                         auto r = Rows({Item(), Item({{"cItmNam1", "X"}})});
                         return MakePluData(r, 0);
                     },
                     ESC + "00" + " 68" + ItemFixed + apple + "76" + CR});
    // Index 2 skips both X and Y and sends the plain third row.
    cases.push_back({"plu serial, index 2 sends the third row",
                     [] {
                         auto r = Rows({Item({{"cItmNam1", "X"}}), Item({{"cItmNam1", "Y"}}), Item()});
                         return MakePluData(r, 2);
                     },
                     ESC + "00" + " 68" + ItemFixed + apple + "76" + CR});

    // Speed keys.
    const Row key1{{"cPreKeyN", "  1"}, {"cPrePluN", "   123"}};
    // Serial speed key: a two-column key and a six-column PLU, so L is 8 and the frame 17 bytes.
    cases.push_back({"speed key serial", [key1] { auto r = Rows({key1}); return MakeSpeedKeyData(r, 0); },
                     ESC + "01" + "  8" + " 1" + "   123" + "27" + CR});
    // Key 105 has three digits, and only 05 is sent; no overflow is raised.
    cases.push_back({"speed key serial, key 105 keeps its last two digits",
                     [] { auto r = Rows({{{"cPreKeyN", "105"}, {"cPrePluN", "     0"}}}); return MakeSpeedKeyData(r, 0); },
                     ESC + "01" + "  8" + "05" + "     0" + " 9" + CR});
    // Network speed keys go ten to a block: the block number in two columns, then ten PLU numbers
    // right-justified to five columns, so L = 2 + 50 = 52 and the frame is 63 bytes.
    cases.push_back({"speed key block 0 of keys with PLU 1 to 10",
                     [] {
                         std::vector<Row> rows;
                         for (int i = 1; i <= 10; ++i)
                             rows.push_back({{"cPreKeyN", QString::number(i)}, {"cPrePluN", QString::number(i)}});
                         auto r = Rows(rows);
                         return MakeSpeedKeyDataTCP(r, 0);
                     },
                     STX + " 52" + "05" + " 0" + "    1" + "    2" + "    3" + "    4" + "    5" + "    6" + "    7" +
                         "    8" + "    9" + "   10" + "  0" + ETX + CR});
    // Block 11 reads rows 110 to 119, whose PLU numbers are 110 to 119 while all earlier rows hold
    // 0; the expected bytes are built in the test.
    cases.push_back({"speed key block 11 reads rows 110 to 119",
                     [] {
                         std::vector<Row> rows;
                         for (int i = 0; i < 120; ++i)
                             rows.push_back({{"cPreKeyN", QString::number(i + 1)}, {"cPrePluN", QString::number(i < 110 ? 0 : i)}});
                         auto r = Rows(rows);
                         return MakeSpeedKeyDataTCP(r, 11);
                     },
                     // 110^111^...^119 of the texts " 110".." 119" plus "11": computed below.
                     QByteArray()});

    // Operators, groups, store names.
    const Row op{{"cOperaCo", " 1"}, {"cOperaNa", "ABC"}};
    // Operator: a two-column code and a name padded to 10, so L is 12 and the serial frame 21
    // bytes.
    cases.push_back({"operator serial", [op] { auto r = Rows({op}); return MakeOperatorData(r, 0); },
                     ESC + "02" + " 12" + " 1" + Pad("ABC", 10) + " 3" + CR});
    // Network operator frames use type 10 and a three-column check.
    cases.push_back({"operator network", [op] { auto r = Rows({op}); return MakeOperatorDataTCP(r, 0); },
                     STX + " 12" + "10" + " 1" + Pad("ABC", 10) + "113" + ETX + CR});
    // The three-column text " -1" becomes the two-column "-1" with its sign.
    cases.push_back({"operator serial, a negative code keeps its sign",
                     [] { auto r = Rows({{{"cOperaCo", " -1"}, {"cOperaNa", "ABC"}}}); return MakeOperatorData(r, 0); },
                     ESC + "02" + " 12" + "-1" + Pad("ABC", 10) + "16" + CR});
    // A negative PLU number fills the six-column field with its minus sign.
    cases.push_back({"speed key serial, a negative PLU number keeps its sign",
                     [] { auto r = Rows({{{"cPreKeyN", "  7"}, {"cPrePluN", "    -5"}}}); return MakeSpeedKeyData(r, 0); },
                     ESC + "01" + "  8" + " 7" + "    -5" + "13" + CR});
    // Group: a two-column code and a 20-byte name, L 22; the serial frame is 31 bytes, the network
    // frame 33.
    const Row group{{"cGroupCo", " 3"}, {"cGroupNa", "MEAT"}};
    cases.push_back({"group serial", [group] { auto r = Rows({group}); return MakeGroupData(r, 0); },
                     ESC + "04" + " 22" + " 3" + Pad("MEAT", 20) + "90" + CR});
    cases.push_back({"group network", [group] { auto r = Rows({group}); return MakeGroupDataTCP(r, 0); },
                     STX + " 22" + "07" + " 3" + Pad("MEAT", 20) + " 14" + ETX + CR});
    // Only two 56-byte lines are sent: the NULL second line goes as spaces and THIRD never
    // appears, so L = 2 × 56 = 112.
    const Row shop{{"cShopNa1", "SHOP"}, {"cShopNa2", std::nullopt}, {"cShopNa3", "THIRD"}};
    cases.push_back({"store name serial", [shop] { auto r = Rows({shop}); return MakeShopNameData(r, 0); },
                     ESC + "06" + "112" + Pad("SHOP", 56) + Sp(56) + "70" + CR});
    cases.push_back({"store name network", [shop] { auto r = Rows({shop}); return MakeShopNameDataTCP(r, 0); },
                     STX + "112" + "06" + Pad("SHOP", 56) + Sp(56) + "  4" + ETX + CR});
    // Codes " 1" to " 4" right-justified to two columns; index 3 sends the fourth.
    cases.push_back({"group serial, index 3 sends the fourth row",
                     [] {
                         std::vector<Row> rows;
                         for (int i = 1; i <= 4; ++i)
                             rows.push_back({{"cGroupCo", QString::number(i).rightJustified(2)}, {"cGroupNa", "G"}});
                         auto r = Rows(rows);
                         return MakeGroupData(r, 3);
                     },
                     // " 4" + "G" + 19 spaces: 32+52+71+19*32 = 763
                     ESC + "04" + " 22" + " 4" + Pad("G", 20) + "63" + CR});

    // Requests.
    cases.push_back({"PLU range request 0 to 99999", [] { return MakePluRequestTCP(0, 99999); },
                     STX + " 18" + "16" + "00" + "       0" + "   99999" + "  9" + ETX + CR});
    // PLU range request: "00", then start and end in eight columns each, L = 2 + 8 + 8 = 18, type
    // 16.
    cases.push_back({"PLU range request 1 to 1", [] { return MakePluRequestTCP(1, 1); },
                     STX + " 18" + "16" + "00" + "       1" + "       1" + "  0" + ETX + CR});
    // The nine digits of 123456789 become the last eight, 23456789, without an error.
    cases.push_back({"PLU range request keeps the last eight digits",
                     [] { return MakePluRequestTCP(123456789, 5); },
                     STX + " 18" + "16" + "00" + "23456789" + "       5" + " 21" + ETX + CR});
    // The speed key request (type 35) and the version request (type 99) share one layout: L 8,
    // data "       0", a three-column check, 19 bytes in all.
    cases.push_back({"speed key request", [] { return MakeSpeedKeyRequestTCP(); },
                     STX + "  835       0 16" + ETX + CR});
    cases.push_back({"version request", [] { return MakeVersionRequestTCP(); },
                     STX + "  899       0 16" + ETX + CR});
    return cases;
}

// Size is compared first, with the build's error text, then the bytes through Show so a failure
// prints them readably, and each build must report error 0.
TEST_F(BuilderCasesTest, EveryRecordKindByteForByte)
{
    for (BuildCase& c : Cases()) {
        // Only the block-11 case leaves its bytes empty; they are computed here.
        if (c.expected.isEmpty()) {
            // Block 11 of keys 111..120 whose rows 110..119 hold PLU 110..119.
            QByteArray data = "11";
            for (int plu = 110; plu < 120; ++plu)
                data += QByteArray::number(plu).rightJustified(5, ' ');
            c.expected = STX + " 52" + "05" + data + XorText(data) + ETX + CR;
        }
        const BuiltFrame built = c.build();
        EXPECT_EQ(built.frame.size(), c.expected.size()) << c.name << ": " << built.error.description().toStdString();
        EXPECT_EQ(Show(built.frame), Show(c.expected)) << c.name;
        EXPECT_EQ(built.error.number(), 0) << c.name;
    }
}

// A second build of each request must equal the first, so nothing carries over from one request
// build to the next.
TEST_F(BuilderCasesTest, RequestsBuiltTwiceLeaveTheSameBytes)
{
    for (auto build : {MakeSpeedKeyRequestTCP, MakeVersionRequestTCP}) {
        const QByteArray first = build().frame;
        ASSERT_EQ(first.size(), 19);
        const QByteArray second = build().frame;
        ASSERT_EQ(second.size(), 19);
        EXPECT_EQ(second, first);
    }
}

TEST_F(BuilderCasesTest, PluNamesUnderDoubleBytePage)
{
    // Under CP949 each Hangul letter takes two bytes, so fourteen of them fill the 28-byte field
    // exactly.
    SetCodePageName(QStringLiteral("CP949"));
    const QString fourteen = QStringLiteral("가나다라마바사아자차카타파하");  // 28 bytes
    auto exact = Rows({Item({{"cItmNam1", fourteen}})});
    const QByteArray exactFrame = MakePluData(exact, 0).frame;
    // Still 77 bytes as in the Latin case; the name starts at 1 + 2 + 3 + 40 = 46.
    ASSERT_EQ(exactFrame.size(), 77);
    EXPECT_EQ(exactFrame.mid(46, 28), Hex("b0a1b3aab4d9b6f3b8b6b9d9bbe7bec6c0dac2f7c4abc5b8c6c4c7cf"));
    // The two check digits follow the name at 46 + 28 = 74.
    EXPECT_EQ(exactFrame.mid(74, 2), "51");

    // A letter in front: the fourteenth character would straddle byte 28.
    auto straddling = Rows({Item({{"cItmNam1", QStringLiteral("A") + fourteen}})});
    const QByteArray straddlingFrame = MakePluData(straddling, 0).frame;
    // The frame stays at 77 bytes, so the name field still takes exactly 28 rather than growing.
    ASSERT_EQ(straddlingFrame.size(), 77);
    EXPECT_EQ(straddlingFrame.mid(46, 28), Hex("41b0a1b3aab4d9b6f3b8b6b9d9bbe7bec6c0dac2f7c4abc5b8c6c420"));
    EXPECT_EQ(straddlingFrame.mid(74, 2), "42");
}

TEST_F(BuilderCasesTest, OperatorNamesCutToTenBytes)
{
    {
        // A plus five Hangul letters is 1 + 5 × 2 = 11 bytes in CP949, one over the 10-byte
        // operator field.
        SetCodePageName(QStringLiteral("CP949"));
        auto rows = Rows({{{"cOperaCo", " 1"}, {"cOperaNa", QStringLiteral("A가나다라마")}}});
        const QByteArray frame = MakeOperatorData(rows, 0).frame;
        // 21 bytes as before; the code and name sit at offsets 6 to 17, the check digits at 18.
        ASSERT_EQ(frame.size(), 21);
        EXPECT_EQ(frame.mid(6, 12), QByteArray(" 1") + Hex("41b0a1b3aab4d9b6f320"));
        EXPECT_EQ(frame.mid(18, 2), "86");
    }
    {
        // WINDOWS-1254 stores these letters in one byte each, so the eleven letters are cut to ten
        // bytes.
        SetCodePageName(QStringLiteral("WINDOWS-1254"));
        auto rows = Rows({{{"cOperaCo", " 2"}, {"cOperaNa", QStringLiteral("ÇÖĞÜŞİçöğüş")}}});
        const QByteArray frame = MakeOperatorData(rows, 0).frame;
        ASSERT_EQ(frame.size(), 21);
        EXPECT_EQ(frame.mid(6, 12), Hex("2032c7d6d0dcdedde7f6f0fc"));
        EXPECT_EQ(frame.mid(18, 2), "35");
    }
}

// Building a record is pure: neither a complete record nor a failed one
// writes to the user's settings file.
TEST_F(BuilderCasesTest, NetworkBuildsLeaveTheSettingsFileAlone)
{
    // A known value is written and flushed so the file exists with content to compare against.
    SaveSetting("V50", "ResendLimit", "10");
    FlushSettings();
    QFile file(SettingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // Two builds that succeed and two that fail, a one-character group code and an empty set, all
    // between the two reads.
    auto items = Rows({Item()});
    ASSERT_TRUE(MakePluDataTCP(items, 0));
    auto groups = Rows({{{"cGroupCo", " 3"}, {"cGroupNa", "MEAT"}}});
    ASSERT_TRUE(MakeGroupDataTCP(groups, 0));
    auto broken = Rows({Item({{"cGroupCo", "5"}})});
    EXPECT_FALSE(MakePluDataTCP(broken, 0));
    auto none = Rows({});
    EXPECT_FALSE(MakeOperatorDataTCP(none, 0));
    FlushSettings();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must be unchanged byte for byte.
    EXPECT_EQ(file.readAll(), before);
}

// A build expected to fail, with the error number it must report.
struct FailCase {
    const char* name;
    std::function<BuiltFrame()> build;
    int error;
};

TEST_F(BuilderCasesTest, AFailedBuildReturnsZeroAndLeavesNoFrame)
{
    // Short fixed-field texts give 5, NULL columns InvalidUseOfNull, a missing row
    // NoCurrentRecord, and a key number past 16 bits Overflow.
    const FailCase cases[] = {
        {"group code of one character", [] { auto r = Rows({Item({{"cGroupCo", "5"}})}); return MakePluData(r, 0); }, 5},
        {"NULL item code", [] { auto r = Rows({Item({{"cItmCode", std::nullopt}})}); return MakePluData(r, 0); },
         ErrNo::InvalidUseOfNull},
        {"NULL PLU number behind its prefix",
         [] { auto r = Rows({Item({{"cPluNumb", std::nullopt}})}); return MakePluDataTCP(r, 0); }, 5},
        {"short tare", [] { auto r = Rows({Item({{"cTareWei", "15"}})}); return MakePluData(r, 0); }, 5},
        {"index past the last row", [] { auto r = Rows({Item()}); return MakePluData(r, 1); }, ErrNo::NoCurrentRecord},
        {"empty set", [] { auto r = Rows({}); return MakeShopNameData(r, 0); }, ErrNo::NoCurrentRecord},
        {"NULL key number", [] { auto r = Rows({{{"cPrePluN", "1"}}}); return MakeSpeedKeyData(r, 0); },
         ErrNo::InvalidUseOfNull},
        {"key number past 16 bits",
         [] { auto r = Rows({{{"cPreKeyN", "40000"}, {"cPrePluN", "1"}}}); return MakeSpeedKeyData(r, 0); },
         ErrNo::Overflow},
        {"NULL group code", [] { auto r = Rows({{{"cGroupNa", "X"}}}); return MakeGroupDataTCP(r, 0); },
         ErrNo::InvalidUseOfNull},
        {"key block past a set of 15 rows",
         [] {
             // Block 1 needs rows 10 to 19, and a set of 15 rows ends first, so the partial block
             // fails rather than going out short.
             std::vector<Row> rows(15, Row{{"cPreKeyN", "1"}, {"cPrePluN", "1"}});
             auto r = Rows(rows);
             return MakeSpeedKeyDataTCP(r, 1);
         },
         ErrNo::NoCurrentRecord},
    };
    for (const FailCase& c : cases) {
        const BuiltFrame built = c.build();
        EXPECT_FALSE(built) << c.name;
        // A failed build must leave no partial frame behind.
        EXPECT_TRUE(built.frame.isEmpty()) << c.name << ": " << Show(built.frame);
        EXPECT_EQ(built.error.number(), c.error) << c.name;
    }
    // The next build starts again at element 0 and leaves exactly its record.
    auto ok = Rows({{{"cGroupCo", " 3"}, {"cGroupNa", "MEAT"}}});
    const BuiltFrame built = MakeGroupData(ok, 0);
    EXPECT_EQ(built.frame.size(), 31);
    EXPECT_EQ(built.error.number(), 0);
}

TEST_F(BuilderCasesTest, BuildersNeverShowABox)
{
    auto r = Rows({Item({{"cGroupCo", "5"}})});
    EXPECT_FALSE(MakePluData(r, 0));
    // The seam records no box calls: a failed build only reports its error.
    EXPECT_TRUE(env.seam().calls().empty());
}

// The builders move the row source, and the next build starts from the position it is given, not
// from where the last one ended.
TEST_F(BuilderCasesTest, RowsAreLeftWhereTheBuildLeftThem)
{
    std::vector<Row> keys;
    for (int i = 1; i <= 20; ++i)
        keys.push_back({{"cPreKeyN", QString::number(i)}, {"cPrePluN", QString::number(i)}});
    MapRows rows(keys);
    ASSERT_EQ(MakeSpeedKeyDataTCP(rows, 0).frame.size(), 63);
    // Block 0 reads rows 0 to 9 and leaves the position on row 10.
    EXPECT_EQ(rows.Position(), 10);  // the row after the block
    ASSERT_EQ(MakeSpeedKeyDataTCP(rows, 1).frame.size(), 63);
    EXPECT_EQ(rows.Position(), 20);  // past the end
    // A serial build for index 4 moves back to row 4 and stays there.
    ASSERT_EQ(MakeSpeedKeyData(rows, 4).frame.size(), 17);
    EXPECT_EQ(rows.Position(), 4);
}

}  // namespace

#include "db/Recordset.h"

namespace {

// The builders work on the caller's record set and leave it on the row sent.
TEST_F(BuilderCasesTest, RecordSetRowsAreReadAndLeftOnTheRowSent)
{
    // A real record set of three groups; the third name is NULL, given as an empty QVariant.
    Recordset groups({"cGroupCo", "cGroupNa"}, {{QString(" 1"), QString("FRUIT")},
                                                {QString(" 3"), QString("MEAT")},
                                                {QString(" 4"), QVariant()}});
    RecordsetRows groupRows(groups);
    // Index 1 is the second row, MEAT, with the same bytes as the serial group case.
    const QByteArray meat = MakeGroupData(groupRows, 1).frame;
    ASSERT_EQ(meat.size(), 31);
    EXPECT_EQ(meat, ESC + "04" + " 22" + " 3" + Pad("MEAT", 20) + "90" + CR);
    // After index 1 the record set's AbsolutePosition reads 2.
    EXPECT_EQ(groups.AbsolutePosition(), 2);

    const QByteArray noName = MakeGroupDataTCP(groupRows, 2).frame;
    ASSERT_EQ(noName.size(), 33);  // a NULL name is sent as spaces
    // The network data starts at offset 6, after STX, L and type: code " 4" and twenty spaces.
    EXPECT_EQ(noName.mid(6, 22), QByteArray(" 4") + Sp(20));

    // Index 3 is past the three rows: the error is NoCurrentRecord and no frame is left.
    const BuiltFrame past = MakeGroupData(groupRows, 3);
    EXPECT_FALSE(past);
    EXPECT_EQ(past.error.number(), ErrNo::NoCurrentRecord);
    EXPECT_TRUE(past.frame.isEmpty());

    // Ten key rows: key numbers right-justified to three columns, PLU numbers to six.
    std::vector<std::vector<QVariant>> rows;
    for (int i = 1; i <= 10; ++i)
        rows.push_back({QString::number(i).rightJustified(3), QString::number(i).rightJustified(6)});
    Recordset layout({"cPreKeyN", "cPrePluN"}, rows);
    RecordsetRows layoutRows(layout);
    // Block 0 takes all ten rows, the same 63 bytes as with MapRows.
    ASSERT_EQ(MakeSpeedKeyDataTCP(layoutRows, 0).frame.size(), 63);
    EXPECT_TRUE(layout.Eof());  // the row after the block
    // Index 9 is the tenth row: key " 10" goes as its last two digits 10, and PLU "    10" keeps
    // its six columns.
    const QByteArray lastKey = MakeSpeedKeyData(layoutRows, 9).frame;
    ASSERT_EQ(lastKey.size(), 17);
    EXPECT_EQ(lastKey.mid(6, 8), QByteArray("10") + "    10");
}

}  // namespace
