/*
 * Checks the key helpers without a window: how a stored row becomes a SheetKey and back into
 * eleven column values, how PLU text, font sizes and Windows colours are read, and where keys and
 * labels lie in twips. Row builds values in kColumns order, so a change to the column order must
 * be made in both.
 */
#include "db/Recordset.h"
#include "keysheet/KeyLook.h"
#include "keysheet/KeySheetPainter.h"

#include <gtest/gtest.h>

namespace {

const QStringList kColumns{"cPreKeyN", "cPrePluN", "cPreItmN", "cPreback", "cPrefont", "cPrebold",
                           "cPreitalic", "cPresize", "cPrestrike", "cPrecolor", "cPreline"};

// Only key number, caption, size, back colour and bold vary; PLU "   123", font "Courier", text
// colour 255 and the other flags are fixed, so tests can read them as known values.
std::vector<QVariant> Row(const QString& key, const QString& caption, const QString& size = "10",
                          const QString& back = "16777215", const QString& bold = "True")
{
    return {key, "   123", caption, back, "Courier", bold, "False", size, "True", "255", "True"};
}

TEST(KeyLookTest, PluNumberLabelText)
{
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"     0", ""}, {"   123", "123"}, {"    -5", ""}, {"  abc ", ""}, {"", ""}, {"99999", "99999"}};
    for (const auto& c : cases)
        EXPECT_EQ(PluLabelText(c.stored), c.shown) << c.stored;
}

TEST(KeyLookTest, StoredSizeOpensRoundedHalfToEven)
{
    const struct {
        const char* stored;
        double size;
    } cases[] = {{"9.75", 10}, {"10.5", 10}, {"11.5", 12}, {"8", 8}, {"", 10}, {"big", 10}, {"0", 10}, {"-3", 10}};
    for (const auto& c : cases) {
        Recordset rs(kColumns, {Row("  1", "A", c.stored)});
        EXPECT_DOUBLE_EQ(KeyFromRow(rs).look.fontSize, c.size) << c.stored;
    }
}

TEST(KeyLookTest, UnreadableLookValuesKeepTheDefault)
{
    // "white" is no colour number and "maybe" no boolean, so only those two fields keep the
    // default.
    Recordset rs(kColumns, {Row("  1", "A", "10", "white", "maybe")});
    const SheetKey key = KeyFromRow(rs);
    EXPECT_EQ(key.look.backColor, DefaultKeyLook().backColor);
    EXPECT_EQ(key.look.bold, DefaultKeyLook().bold);
    // Readable values of the same row are taken.
    EXPECT_EQ(key.look.textColor, 255);
    EXPECT_EQ(key.look.fontName, "Courier");
    EXPECT_EQ(key.caption, "A");
    EXPECT_TRUE(key.fromRow);
}

TEST(KeyLookTest, RowsGoToTheKeysOfTheirNumbers)
{
    // Key 2 has no row, key 99 lies beyond a 60-key sheet, and the text order
    // of the numbers is not the key order.
    Recordset rs(kColumns, {Row(" 99", "NINETY-NINE"), Row("  1", "ONE"), Row("  3", "THREE"), Row(" 60", "SIXTY")});
    // The result holds exactly the sheet's key count; a key with no row gets the default look,
    // with font Arial, PLU text "     0" and fromRow false.
    const std::vector<SheetKey> keys = KeysFromRows(rs, 60);
    ASSERT_EQ(keys.size(), 60u);
    EXPECT_EQ(keys[0].caption, "ONE");
    EXPECT_FALSE(keys[1].fromRow);
    EXPECT_EQ(keys[1].caption, "");
    EXPECT_EQ(keys[1].pluText, "     0");
    EXPECT_EQ(keys[1].look.fontName, "Arial");
    EXPECT_EQ(keys[2].caption, "THREE");
    EXPECT_EQ(keys[59].caption, "SIXTY");
}

TEST(KeyLookTest, ValuesWrittenBack)
{
    SheetKey key;
    key.pluText = "   123";
    key.caption = "APPLE";
    const QVariantList expected{"  1", "   123", "APPLE", "16777215", "Arial", "True", "False", "10", "False", "0",
                                "False"};
    EXPECT_EQ(KeyRowValues(0, key), expected);

    // A caption past 28 bytes is cut; the PLU text loses its leading zeros;
    // strikethrough and underline are always stored off.
    key.caption = QString(30, 'X');
    key.pluText = "007";
    key.look.fontSize = 9.75;
    key.look.italic = true;
    // Index 119 is stored as key number "120", one above the index and padded to three places;
    // "007" becomes "     7", padded to six.
    const QVariantList cut = KeyRowValues(119, key);
    EXPECT_EQ(cut[0], "120");
    EXPECT_EQ(cut[1], "     7");
    EXPECT_EQ(cut[2], QString(28, 'X'));
    EXPECT_EQ(cut[6], "True");
    EXPECT_EQ(cut[7], "9.75");
    EXPECT_EQ(cut[8], "False");
    EXPECT_EQ(cut[10], "False");
}

TEST(KeyLookTest, FontNameIsWrittenWhole)
{
    SheetKey key;
    key.look.fontName = "DejaVu Sans Mono Condensed";
    EXPECT_EQ(KeyRowValues(0, key)[4], "DejaVu Sans Mono Condensed");
}

TEST(KeyLookTest, WindowsColourOrder)
{
    EXPECT_EQ(FromWindowsColor(255), QColor(255, 0, 0));
    EXPECT_EQ(FromWindowsColor(16711680), QColor(0, 0, 255));
    EXPECT_EQ(ToWindowsColor(QColor(0, 128, 0)), 32768);
    // The low byte is red, the next green and the top byte blue, so QColor(1, 2, 3) packs as 1 +
    // 512 + 196608 = 197121.
    EXPECT_EQ(ToWindowsColor(QColor(1, 2, 3)), 1 + 2 * 256 + 3 * 65536);
}

TEST(KeySheetGeometryTest, KeyCells)
{
    const struct {
        int index, keys;
        QRectF rect;
    } cases[] = {
        {0, 60, {490, 385, 1045, 715}},     {11, 60, {11820, 385, 1045, 715}},
        {12, 60, {490, 1340, 1045, 715}},   {59, 60, {11820, 4200, 1045, 715}},
        {0, 120, {490, 385, 1045, 477}},    {60, 120, {490, 862, 1045, 478}},
        {119, 120, {11820, 4677, 1045, 478}},
    };
    // Columns are 1030 twips apart, so index 11 starts at 490 + 11 * 1030 = 11820. The 120-key
    // heights of 477 and 478 show that row edges are rounded and not a fixed step.
    for (const auto& c : cases)
        EXPECT_EQ(KeyRectTwips(c.index, c.keys), c.rect) << c.index << "/" << c.keys;
    // The PLU label lies under its key, 10 twips over the key's bottom edge.
    EXPECT_EQ(PluLabelRectTwips(0), QRectF(490, 1090, 1045, 250));
    EXPECT_EQ(ScaleLabelRectTwips(), QRectF(9725, 5455, 3735, 375));
}

} // namespace
