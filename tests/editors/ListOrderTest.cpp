// A change of order sorts the rows the list already shows instead of reading
// the table again: the list must come out exactly as the database's ORDER BY
// gives it (Null first, texts byte by byte of their UTF-8, a shorter text
// first, equal names by their key), and read anew once anything was written.
#include "EditorTestSupport.h"

#include "db/DataAccess.h"
#include "db/SqlDb.h"

#include <QRadioButton>
#include <cstring>
#include <sqlite3.h>

namespace {

struct OrderCase {
    const char* menu;
    const char* table;
    QStringList columns;              // of each fixture row, the key first
    std::vector<QVariantList> rows;   // inserted in this order
    int keyGridColumn;                // where the grid shows the key
    QStringList orderBy;              // per order option: what SQL sorts by
};

// Names that tie, Null and blank names, Turkish letters (two UTF-8 bytes,
// İ three), a trailing blank, digits before letters; inserted out of key
// order so that the table's own order proves nothing.
const QVariant kNull;
const std::vector<OrderCase> kCases = {
    {"mnu_Input_Item",
     "ItemMaster",
     {"cPluNumb", "cItmNam1", "cItmCode"},
     {{"   10", "Çay", "A1"},     {"    1", "Şeker", "000010"}, {"00002", "şeker", " 10"},
      {"    3", "Seker", kNull},  {"    4", "çay", ""},           {"    5", kNull, "9"},
      {"   18", "Çay", kNull},    {"    6", "", "10"},            {"    7", " ", "100"},
      {"    8", "Çay", "1a"},     {"    9", "Zeytin", "Ğ"},       {"   11", "İncir", "ı"},
      {"   12", "incir", "I"},    {"   13", "Üzüm", "10"},        {"   14", "Ozum", "2"},
      {"   15", "Öz", "1a"},      {"   16", "Çay ", "-1"},        {"12345", "123", "0x1"},
      {"   17", "9 Çay", "A"},    {"   19", kNull, kNull},         {"    0", "Çay", "Ç"}},
     3,
     {"cPluNumb", "cItmNam1, cPluNumb", "cItmCode, cPluNumb"}},
    {"mnu_Input_Group",
     "GroupName",
     {"cGroupCo", "cGroupNa"},
     {{"12", "Şeker"}, {" 1", "şeker"}, {"03", "Çay"}, {" 4", kNull}, {" 5", ""}, {" 2", "Çay"}, {"10", "9"},
      {" 6", "İ"}, {" 7", "I"}, {" 8", "ı"}, {" 9", kNull}},
     1,
     {"cGroupCo", "cGroupNa, cGroupCo"}},
    {"mnu_Input_Operator",
     "OperatorName",
     {"cOperaCo", "cOperaNa"},
     {{" 3", "Ömer"}, {" 1", "Ayşe"}, {"02", "Ömer"}, {" 4", "Oğuz"}, {" 5", kNull}, {"10", " Ali"}},
     1,
     {"cOperaCo", "cOperaNa, cOperaCo"}},
    {"mnu_File_DePart",
     "DepartName",
     {"cDepartC", "cDepName"},
     {{"  3", "Şarküteri"}, {"  1", "Manav"}, {"002", "Şarküteri"}, {" 10", "Fırın"}, {"  4", kNull},
      {"  5", "FIRIN"}, {"100", "1. Kat"}, {"  6", "Fırın"}},
     1,
     {"cDepartC", "cDepName, cDepartC"}},
    {"mnu_File_Scale",
     "ScaleName",
     {"cIPAddre", "cScaleNa"},
     {{"192.168.1.20", "Kasa"}, {"192.168.1.3", "Şube"}, {"10.0.0.1", "Kasa"}, {"192.168.1.100", "kasa"},
      {"10.0.0.10", "Çıkış"}, {"10.0.0.2", ""}},
     2,
     {"cScaleNa, cIPAddre", "cIPAddre"}},
};

// Counts the sorted statements the main connection runs while it lives:
// the list queries.
class SortedQueries {
public:
    SortedQueries() : db_(MainDbConnection()->handle())
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &SortedQueries::onStatement, this);
    }
    ~SortedQueries() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    int Count() const { return count_; }

private:
    static int onStatement(unsigned, void* self, void*, void* sql)
    {
        if (std::strstr(static_cast<const char*>(sql), "ORDER BY"))
            ++static_cast<SortedQueries*>(self)->count_;
        return 0;
    }
    sqlite3* db_;
    int count_ = 0;
};

std::string CaseName(const ::testing::TestParamInfo<OrderCase>& info)
{
    return info.param.table;
}

class ListOrderTest : public EditorTest, public ::testing::WithParamInterface<OrderCase> {
protected:
    void FillTable()
    {
        const OrderCase& c = GetParam();
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                                .arg(c.table, c.columns.join(", "), QString(", ?").repeated(c.columns.size() - 1));
        for (const QVariantList& row : c.rows)
            Exec(sql, row);
    }
    // The keys in the order the database gives for an order option.
    QStringList SqlOrder(int option)
    {
        const OrderCase& c = GetParam();
        return Column(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(c.columns.first(), c.table, c.orderBy.at(option)));
    }
    QStringList GridKeys() const
    {
        QStringList keys;
        const GridModel& model = *Editor()->Grid()->Model();
        for (int r = 1; r <= model.MaxRows(); ++r)
            keys << model.CellValue(r, GetParam().keyGridColumn);
        return keys;
    }
    void Choose(int option)
    {
        Find<QRadioButton>(QStringLiteral("optOrder_%1").arg(option))->click();
    }
};

TEST_P(ListOrderTest, EveryOrderShowsWhatTheDatabaseOrderGives)
{
    FillTable();
    OpenEditor(GetParam().menu);
    const int options = int(GetParam().orderBy.size());
    ASSERT_EQ(GridKeys(), SqlOrder(0));
    // The entry of a clicked row stays the current one whatever the order.
    SpreadGrid* grid = Editor()->Grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(3, 0)).center());
    ASSERT_EQ(Editor()->CurrentRow(), 4);
    const QString current = GridKeys().at(3);
    // Every option, then back to the first: each after another order.
    for (int option : {1, 0, options - 1, 0}) {
        Choose(option);
        EXPECT_EQ(GridKeys(), SqlOrder(option)) << "order option " << option;
        EXPECT_EQ(GridKeys().value(Editor()->CurrentRow() - 1), current) << "order option " << option;
        EXPECT_EQ(grid->ActiveRow(), Editor()->CurrentRow());
    }
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_P(ListOrderTest, AChangeOfOrderReadsNothingWhileNothingWasWritten)
{
    FillTable();
    OpenEditor(GetParam().menu);
    const QStringList expected = SqlOrder(1);
    SortedQueries queries;
    Choose(1);
    EXPECT_EQ(queries.Count(), 0);
    EXPECT_EQ(GridKeys(), expected);
}

TEST_P(ListOrderTest, AfterAWriteTheListIsReadAnew)
{
    FillTable();
    OpenEditor(GetParam().menu);
    // Written around the editor, as an import or a second window does.
    const OrderCase& c = GetParam();
    const int shown = Editor()->RowCount();
    Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = (SELECT MIN(%2) FROM %1)").arg(c.table, c.columns.first()));
    SortedQueries queries;
    Choose(1);
    EXPECT_EQ(queries.Count(), 1);
    EXPECT_EQ(GridKeys(), SqlOrder(1));
    EXPECT_EQ(Editor()->RowCount(), shown - 1);
}

INSTANTIATE_TEST_SUITE_P(Editors, ListOrderTest, ::testing::ValuesIn(kCases), CaseName);

} // namespace
