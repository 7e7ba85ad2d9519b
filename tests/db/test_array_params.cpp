// Key lists bound as one array parameter: the rows of the keys and of no others, whatever the list
// holds, and the same statement run again with another list.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace korvo;
using namespace korvo::db;

namespace {

class ArrayParamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::bindSharedDatabase();
        Database::dataBase().execRaw(QStringLiteral(
            "CREATE TEMP TABLE IF NOT EXISTS chaves_teste (k numeric, t varchar(20));"
            "TRUNCATE chaves_teste;"
            "INSERT INTO chaves_teste VALUES (1, 'a'), (2, 'b,c'), (3, '\"q\"'), (10, 'NULL'), (2.5, 'x\\y'), (NULL, NULL);"));
    }
    void TearDown() override
    {
        auto& db = Database::dataBase();
        if (db.InTransaction())
            db.Rollback();
    }

    static QStringList column(Query& q)
    {
        QStringList out;
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            out << q.FieldAt(0).AsString();
        q.Close();
        return out;
    }
};

TEST_F(ArrayParamTest, NumericKeysMatchTheirRowsOnly)
{
    Query q;
    q.setSQL(QStringLiteral("SELECT k FROM chaves_teste WHERE k = ANY(:chaves::numeric[]) ORDER BY k"));
    struct Case {
        QList<qlonglong> chaves;
        QStringList esperado;
    } casos[] = {
        {{1, 10}, {"1", "10"}},
        {{10, 1, 1}, {"1", "10"}},
        {{4}, {}},
        {{}, {}},
        {{-7, 3}, {"3"}},
    };
    for (const Case& c : casos) {
        q.ParamByName(QStringLiteral("chaves")).setAsArray(c.chaves);
        EXPECT_EQ(column(q), c.esperado) << c.chaves.size() << " keys";
    }
}

TEST_F(ArrayParamTest, FractionalKeysAndWholeNumbersAlike)
{
    Query q;
    q.setSQL(QStringLiteral("SELECT k FROM chaves_teste WHERE k = ANY(:chaves::numeric[]) ORDER BY k"));
    q.ParamByName(QStringLiteral("chaves")).setAsArray(QList<double>{2.5, 3.0, 1e15});
    EXPECT_EQ(column(q), (QStringList{"2,5", "3"}));
    EXPECT_THROW(q.ParamByName(QStringLiteral("chaves")).setAsArray(QList<double>{qInf()}), Error);
}

TEST_F(ArrayParamTest, TextKeysStayTextWhateverTheyHold)
{
    Query q;
    q.setSQL(QStringLiteral("SELECT t FROM chaves_teste WHERE t = ANY(:chaves::text[]) ORDER BY t"));
    q.ParamByName(QStringLiteral("chaves")).setAsArray(QStringList{"b,c", "\"q\"", "NULL", "x\\y", "a' OR '1'='1"});
    EXPECT_EQ(column(q), (QStringList{"\"q\"", "NULL", "b,c", "x\\y"}));
}

TEST_F(ArrayParamTest, AnArrayIsNeverNullAndAnotherBindingReplacesIt)
{
    Query q;
    q.setSQL(QStringLiteral("SELECT :chaves::numeric[] IS NULL AS nulo, cardinality(:chaves::numeric[]) AS n"));
    Param& p = q.ParamByName(QStringLiteral("chaves"));
    p.setAsArray(QList<qlonglong>{});
    EXPECT_TRUE(p.isArray());
    q.Open();
    EXPECT_FALSE(q.FieldByName(QStringLiteral("nulo")).AsBoolean());
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 0);
    q.Close();
    // The same parameter bound as a plain value afterwards is no array any more.
    q.setSQL(QStringLiteral("SELECT :chaves::text AS t"));
    q.ParamByName(QStringLiteral("chaves")).setAsString(QStringLiteral("{1}"));
    EXPECT_FALSE(q.ParamByName(QStringLiteral("chaves")).isArray());
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("t")).AsString(), QStringLiteral("{1}"));
}

} // namespace
