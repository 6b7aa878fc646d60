// Which column each value of an INSERT or UPDATE goes to (the width check
// relies on it).
#include "db/SqlTargets.h"

#include <gtest/gtest.h>

namespace {

// "column=param#n" and "column='literal'" for each value found.
QStringList Describe(const QString& sql, const QStringList& tableColumns = {})
{
    // An empty table name means the statement has no write targets to check, as in the SELECT,
    // DELETE and INSERT ... SELECT cases, so the description is an empty list.
    const SqlWriteTargets t = FindWriteTargets(sql);
    if (t.table.isEmpty())
        return {};
    // Without a column list, a value's position indexes the caller's table columns. In "INSERT
    // INTO t VALUES (:x, @y, :x, 'it''s')" position 0 becomes c1, and QStringList::value gives an
    // empty name for a position past the end.
    const QStringList& columns = t.columnsListed ? t.columns : tableColumns;
    QStringList out{t.table};
    // Parameters are listed before literals whatever their order in the statement, which is why
    // the DepartName case expects cDepDesc ahead of the two literals.
    for (const auto& p : t.params)
        out << columns.value(p.position) + "=?" + QString::number(p.number);
    for (const auto& l : t.literals)
        out << columns.value(l.position) + "='" + l.text + "'";
    return out;
}

struct Case {
    const char* sql;
    QStringList expected;
};

} // namespace

TEST(SqlTargets, FindsTheColumnOfEveryParameterAndLiteral)
{
    // In the UPDATE cases only plain "column = ? or literal" assignments are reported. Every
    // placeholder still takes a number, so after the subquery's ? the assignment to d is ?2.
    const std::vector<Case> cases = {
        {"INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (?, ?)", {"GroupName", "cGroupCo=?1", "cGroupNa=?2"}},
        {"  insert into DepartName\n (cDepartC,   cDepName,  cDepDesc) values ('  0', 'All Depart', ?) ",
         {"DepartName", "cDepDesc=?1", "cDepartC='  0'", "cDepName='All Depart'"}},
        {"INSERT OR REPLACE INTO main.\"Group Name\" ([a], `b`) VALUES (?2, ?1), (?, -5)",
         {"Group Name", "a=?2", "b=?1", "a=?3", "b='-5'"}},
        {"INSERT INTO t VALUES (:x, @y, :x, 'it''s')", {"t", "c1=?1", "c2=?2", "c3=?1", "c4='it's'"}},
        {"UPDATE ItemMaster SET cSelectF = ? WHERE Val(cPluNumb) = ?", {"ItemMaster", "cSelectF=?1"}},
        {"UPDATE ItemMaster SET cItmNam1 = ?, cItmNam2 = 'x' , cDepartC = ? || ? WHERE cPluNumb = ?",
         {"ItemMaster", "cItmNam1=?1", "cItmNam2='x'"}},
        {"UPDATE OR IGNORE t SET a = (SELECT b FROM u WHERE c = ?), d = ?", {"t", "d=?2"}},
        {"UPDATE t SET a = 1.50 -- comment ?\n", {"t", "a='1.50'"}},
        {"SELECT * FROM ItemMaster WHERE cPluNumb = ?", {}},
        {"DELETE FROM ItemMaster WHERE cPluNumb = ?", {}},
        {"INSERT INTO t (a) SELECT b FROM u", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(c.sql, {"c1", "c2", "c3", "c4"}), c.expected) << c.sql;
}
