// Query results converted by the column's type: each type the schema uses, through the server's own
// output, with nulls, zones, dates far from 1970 and whole numbers beyond a double's precision;
// and field names found whatever their case.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/testdb.h"

#include <QTimeZone>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

using namespace korvo;
using namespace korvo::db;

namespace {

class Conversions : public ::testing::Test {
protected:
    void SetUp() override { test::bindSharedDatabase(); }
};

QDateTime local(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms));
}

} // namespace

TEST_F(Conversions, EachColumnTypeThroughTheServersText)
{
    struct Caso {
        const char* expr;
        FieldType tipo;
        QVariant valor;     // null: the cell is null
        const char* texto;  // AsString
    };
    const qlonglong alem53 = (qlonglong(1) << 53) + 1;
    const Caso casos[] = {
        {"42::integer", FieldType::Integer, qlonglong(42), "42"},
        {"-7::smallint", FieldType::Integer, qlonglong(-7), "-7"},
        {"9223372036854775807::bigint", FieldType::Integer, qlonglong(9223372036854775807LL), "9223372036854775807"},
        {"1234.56::numeric(15,2)", FieldType::Float, 1234.56, "1234,56"},
        {"-0.10::numeric(15,2)", FieldType::Float, -0.1, "-0,1"},
        {"170301::numeric", FieldType::Float, 170301.0, "170301"},
        // Whole numbers as their digits, also where the shortest text of the double would be 1e+15.
        {"-341::numeric", FieldType::Float, -341.0, "-341"},
        {"1e15::double precision", FieldType::Float, 1e15, "1000000000000000"},
        {"9007199254740991::numeric", FieldType::Float, 9007199254740991.0, "9007199254740991"},
        {"'-0'::double precision", FieldType::Float, -0.0, "-0"},
        {"0::numeric", FieldType::Float, 0.0, "0"},
        // A whole number a double cannot hold stays whole, as a key must.
        {"9007199254740993::numeric", FieldType::Float, alem53, "9007199254740993"},
        {"123456789012345678901234567890::numeric", FieldType::Float, QStringLiteral("123456789012345678901234567890"),
         "123456789012345678901234567890"},
        {"0.1::double precision", FieldType::Float, 0.1, "0,1"},
        {"'NaN'::double precision", FieldType::Float, std::numeric_limits<double>::quiet_NaN(), "nan"},
        {"true", FieldType::Boolean, true, "True"},
        {"'olá'::varchar(10)", FieldType::String, QStringLiteral("olá"), "olá"},
        {"'texto'::text", FieldType::String, QStringLiteral("texto"), "texto"},
        {"date '1969-12-31'", FieldType::Date, local(1969, 12, 31), "31/12/1969"},
        {"date '1900-02-28'", FieldType::Date, local(1900, 2, 28), "28/02/1900"},
        {"date '2039-01-19'", FieldType::Date, local(2039, 1, 19), "19/01/2039"},
        {"date '0044-03-15 BC'", FieldType::Date, local(-44, 3, 15), "15/03/-0044"},
        {"timestamp '2038-01-19 03:14:08'", FieldType::DateTime, local(2038, 1, 19, 3, 14, 8), "19/01/2038 03:14:08"},
        {"timestamp '1950-06-01 12:30:00.5'", FieldType::DateTime, local(1950, 6, 1, 12, 30, 0, 500), "01/06/1950 12:30:00"},
        {"timestamp '2026-01-02 03:04:05.123456'", FieldType::DateTime, local(2026, 1, 2, 3, 4, 5, 123), "02/01/2026 03:04:05"},
        {"timestamp '2026-01-02 00:00:00'", FieldType::DateTime, local(2026, 1, 2), "02/01/2026"},
        {"'infinity'::timestamp", FieldType::DateTime, QDateTime(), ""},
        {"'\\x00ff'::bytea", FieldType::Blob, QByteArray("\x00\xff", 2), ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.expr);
        Query q;
        q.setSQL(QStringLiteral("select %1 as v, null::%2 as n").arg(QString::fromUtf8(c.expr), QStringLiteral("text")));
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.fieldType(0), c.tipo);
        const Field f = q.FieldByName(QStringLiteral("V"));
        if (c.tipo == FieldType::Float && c.valor.typeId() == QMetaType::Double && std::isnan(c.valor.toDouble()))
            EXPECT_TRUE(std::isnan(f.variant().toDouble()));
        else if (c.tipo != FieldType::Blob)
            EXPECT_EQ(f.variant(), c.valor);
        else
            EXPECT_EQ(f.AsBlob(), c.valor.toByteArray());
        if (c.tipo != FieldType::Blob)
            EXPECT_EQ(f.AsString(), QString::fromUtf8(c.texto));
        EXPECT_TRUE(q.FieldByName(QStringLiteral("n")).IsNull());
    }

    // Exact where it is a key: the integer and its text agree to the last digit.
    Query q;
    q.setSQL(QStringLiteral("select 9007199254740993::numeric as k"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("k")).AsInteger(), alem53);
}

// A column of every kind of type with nulls between its values: each row keeps its own cell.
TEST_F(Conversions, NullsAndRowsKeepTheirPlaces)
{
    Query q;
    q.setSQL(QStringLiteral("select g, case when g % 2 = 0 then null else date '2026-01-01' + g end as d,"
                            " case when g % 3 = 0 then null else g * 1.5 end as v,"
                            " case when g % 4 = 0 then null else 'x' || g end as t"
                            " from generate_series(1, 12) g order by g"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 12);
    for (int r = 0; r < 12; ++r) {
        const int g = r + 1;
        SCOPED_TRACE(g);
        EXPECT_EQ(q.cell(r, 0).toLongLong(), g);
        EXPECT_EQ(q.cell(r, 1).isNull(), g % 2 == 0);
        if (g % 2)
            EXPECT_EQ(q.cell(r, 1).toDateTime(), local(2026, 1, 1).addDays(g));
        EXPECT_EQ(q.cell(r, 2).isNull(), g % 3 == 0);
        if (g % 3)
            EXPECT_DOUBLE_EQ(q.cell(r, 2).toDouble(), g * 1.5);
        EXPECT_EQ(q.cell(r, 3).isNull(), g % 4 == 0);
        if (g % 4)
            EXPECT_EQ(q.cell(r, 3).toString(), QStringLiteral("x%1").arg(g));
    }
}

// A timestamp with a zone is the wall time the server wrote in the session's zone.
TEST_F(Conversions, TimestampWithZoneKeepsTheSessionsWallTime)
{
    auto& db = Database::dataBase();
    for (const char* zona : {"America/Sao_Paulo", "Asia/Kolkata", "UTC"}) {
        SCOPED_TRACE(zona);
        db.execRaw(QStringLiteral("SET TIME ZONE '%1'").arg(QLatin1String(zona)));
        Query q;
        q.setSQL(QStringLiteral("select timestamptz '2026-07-01 12:00:00+00' as t, to_char(timestamptz '2026-07-01 12:00:00+00',"
                                " 'YYYY-MM-DD HH24:MI:SS') as w"));
        q.Open();
        EXPECT_EQ(q.FieldByName(QStringLiteral("t")).AsDateTime(),
                  QDateTime::fromString(q.FieldByName(QStringLiteral("w")).AsString(), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    db.execRaw(QStringLiteral("RESET TIME ZONE"));
}

TEST_F(Conversions, FieldNamesWhateverTheirCase)
{
    Query q;
    q.setSQL(QStringLiteral("select 1 as valor_titulo, 2 as \"Ação\", 3 as x, 4 as x, 5 as \"ValorTitulo\""));
    q.Open();
    EXPECT_EQ(q.FieldIndex(QStringLiteral("VALOR_TITULO")), 0);
    EXPECT_EQ(q.FieldIndex(QStringLiteral("Valor_Titulo")), 0);
    EXPECT_EQ(q.FieldIndex(QStringLiteral("ação")), 1);
    EXPECT_EQ(q.FieldIndex(QStringLiteral("X")), 2) << "the first of two equal names";
    EXPECT_EQ(q.FieldIndex(QStringLiteral("valortitulo")), 4);
    EXPECT_EQ(q.FieldIndex(QStringLiteral("valor titulo")), -1);
    EXPECT_EQ(q.FieldIndex(QString()), -1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("valor_TITULO")).AsInteger(), 1);
    // By a Latin-1 name and by value, the same places; an absent name throws as FieldByName does.
    EXPECT_EQ(q.FieldIndex(QLatin1StringView("Valor_Titulo")), 0);
    EXPECT_EQ(q.FieldIndex(QLatin1StringView("X")), 2);
    EXPECT_EQ(q.FieldIndex(QLatin1StringView("valor titulo")), -1);
    EXPECT_EQ(q.ValueByName(QLatin1StringView("VALORTITULO")).AsInteger(), 5);
    EXPECT_EQ(q.ValueByName(QStringLiteral("valor_titulo")).AsString(), QStringLiteral("1"));
    EXPECT_THROW(q.ValueByName(QLatin1StringView("nenhum")), Error);
    EXPECT_THROW(q.ValueByName(QStringLiteral("nenhum")), Error);
    q.Close();
    EXPECT_EQ(q.FieldIndex(QStringLiteral("x")), -1);
    EXPECT_EQ(foldedHash(u"Valor_Título"), foldedHash(u"VALOR_TÍTULO"));
}

// A column's handle finds its column in whichever result it is asked of: another query, the same
// query opened again with the columns moved, or a new query where an old one was; never a place it
// found in a result before.
TEST_F(Conversions, AColumnHandleFollowsEveryResult)
{
    const Coluna b(QStringLiteral("b")), nenhuma(QStringLiteral("nenhuma"));
    Query q1, q2;
    q1.setSQL(QStringLiteral("select 1 as a, 2 as B"));
    q1.Open();
    EXPECT_EQ(q1.ValueByName(b).AsInteger(), 2);
    q2.setSQL(QStringLiteral("select 5 as x, 6 as y, 7 as b"));
    q2.Open();
    EXPECT_EQ(q2.ValueByName(b).AsInteger(), 7);
    EXPECT_EQ(q1.ValueByName(b).AsInteger(), 2);
    q1.setSQL(QStringLiteral("select 3 as b, 4 as a"));
    q1.Open();
    EXPECT_EQ(q1.FieldIndex(b), 0);
    EXPECT_EQ(q1.ValueByName(b).AsInteger(), 3);
    EXPECT_THROW(q1.ValueByName(nenhuma), Error);
    q1.Close();
    EXPECT_EQ(q1.FieldIndex(b), -1);
    EXPECT_THROW(q1.ValueByName(b), Error);
    q1.setSQL(QStringLiteral("select 8 as a"));
    q1.Open();
    EXPECT_THROW(q1.ValueByName(b), Error);
    for (int i = 0; i < 3; ++i) {
        auto q = std::make_unique<Query>();
        q->setSQL(i % 2 ? QStringLiteral("select 1 as b, 2 as c") : QStringLiteral("select 3 as c, 4 as b"));
        q->Open();
        EXPECT_EQ(q->ValueByName(b).AsInteger(), i % 2 ? 1 : 4) << i;
    }
}

// A cell's text where it lies is AsString's text to the character, or none: texts and whole
// numbers have one, the values AsString builds a text for do not.
TEST_F(Conversions, ATextWhereItLiesIsAsStringsText)
{
    struct Caso {
        const char* sql;
        bool direto;
    };
    const std::vector<Caso> casos = {
        {"null::text", true}, {"''::text", true}, {"'abc'::varchar(10)", true}, {"'São João'::text", true},
        {"' 12 '::char(5)", true}, {"341::numeric", true}, {"-12::numeric(5)", true}, {"0::numeric", true},
        {"42::int", true}, {"-7::bigint", true}, {"2.0::float8", true}, {"null::numeric", true},
        {"(-0.0)::float8", true}, {"1e15::float8", true}, {"1.5::numeric", false}, {"12345678901234567890::numeric", false},
        {"1e20::float8", false}, {"0.1::float8", false}, {"date '2026-12-18'", false},
        {"timestamp '2026-12-18 10:20:30'", false}, {"true", false}, {"'\\x01'::bytea", false},
    };
    QStringList colunas;
    for (size_t i = 0; i < casos.size(); ++i)
        colunas << QStringLiteral("%1 as c%2").arg(QString::fromUtf8(casos[i].sql)).arg(i);
    Query q;
    q.setSQL(QStringLiteral("select ") + colunas.join(QStringLiteral(", ")));
    q.Open();
    for (size_t i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos[i].sql);
        const ValueRef v = q.ValueAt(int(i));
        QStringView texto;
        char16_t lugar[24];
        ASSERT_EQ(v.TextoDireto(texto, lugar), casos[i].direto);
        if (casos[i].direto)
            EXPECT_EQ(texto.toString(), v.AsString());
    }
}

// More names than the memory of recent names has places, asked row after row by the same strings
// and by new ones, forwards and backwards: each finds its own column every time.
TEST_F(Conversions, NamesAskedRowAfterRowFindTheirOwnColumn)
{
    const int n = 300;
    QStringList colunas, nomes;
    std::vector<QByteArray> latinos;
    for (int i = 0; i < n; ++i) {
        colunas << QStringLiteral("g * 1000 + %1 as c%1").arg(i);
        nomes << QStringLiteral("C%1").arg(i);
        latinos.push_back(QByteArray("c") + QByteArray::number(i));
    }
    Query q;
    q.setSQL(QStringLiteral("select ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" from generate_series(1, 4) g order by g"));
    q.Open();
    for (int g = 1; !q.Eof(); q.Next(), ++g) {
        for (int k = 0; k < 2 * n; ++k) {
            const int i = k < n ? k : 2 * n - 1 - k;
            const qlonglong esperado = g * 1000 + i;
            ASSERT_EQ(q.ValueByName(nomes[i]).AsInteger(), esperado) << i;
            ASSERT_EQ(q.ValueByName(QLatin1StringView(latinos[size_t(i)])).AsInteger(), esperado) << i;
            ASSERT_EQ(q.FieldIndex(QStringLiteral("c%1").arg(i)), i);
        }
    }
}

// A decimal the server writes is the double the general parser makes of it, to the last bit,
// whether it takes the short way (up to 15 digits and 22 places) or not.
TEST(ConversionOfNumbers, DecimalsAreTheDoubleOfTheirText)
{
    std::vector<std::string> textos = {"0", "-0", "0.00", "1.37", "-0.10", "123.", ".5", "1234567890.12345",
                                       "999999999999999", "0.1234567890123456789012",
                                       "0.12345678901234567890123", "1e5", "-1.5e-7", "Infinity", "-", "."};
    for (qint64 g = 1; g <= 20000; g += 7)
        for (int casas : {0, 2, 6, 15}) {
            char b[64];
            const double v = double(g) * 1.37 / (casas + 1);
            const auto r = std::to_chars(b, b + sizeof b, g % 2 ? v : -v, std::chars_format::fixed, casas);
            textos.emplace_back(b, r.ptr);
        }
    for (const std::string& t : textos) {
        SCOPED_TRACE(t);
        const QVariant c = convertCell(t.data(), int(t.size()), FieldType::Float);
        double esperado = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), esperado);
        if (r.ec != std::errc())
            esperado = QByteArray::fromStdString(t).toDouble();
        ASSERT_EQ(c.typeId(), QMetaType::Double);
        const double obtido = c.toDouble();
        EXPECT_EQ(std::memcmp(&obtido, &esperado, sizeof obtido), 0) << obtido << " " << esperado;
    }
}

// Values that repeat down a column, between nulls and changes, and a column that stops repeating
// only after its first rows: every row keeps its own value.
TEST_F(Conversions, RepeatedValuesDownAColumn)
{
    Query q;
    q.setSQL(QStringLiteral("select g / 3 as i, 'x' || (g / 3) as t, case when g % 5 = 0 then null else (g / 4) * 1.25 end as v,"
                            " case when g % 7 = 0 then null else date '2026-01-01' + g / 4 end as d,"
                            " case when g <= 70 then g else 0 end as z, decode(lpad(to_hex(g / 2), 2, '0'), 'hex') as b"
                            " from generate_series(1, 200) g order by g"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 200);
    for (int r = 0; r < 200; ++r) {
        const int g = r + 1;
        SCOPED_TRACE(g);
        EXPECT_EQ(q.cell(r, 0), QVariant(qlonglong(g / 3)));
        EXPECT_EQ(q.cell(r, 1), QVariant(QStringLiteral("x%1").arg(g / 3)));
        if (g % 5 == 0)
            EXPECT_FALSE(q.cell(r, 2).isValid());
        else
            EXPECT_EQ(q.cell(r, 2), QVariant((g / 4) * 1.25));
        if (g % 7 == 0)
            EXPECT_FALSE(q.cell(r, 3).isValid());
        else
            EXPECT_EQ(q.cell(r, 3), QVariant(local(2026, 1, 1).addDays(g / 4)));
        EXPECT_EQ(q.cell(r, 4), QVariant(qlonglong(g <= 70 ? g : 0)));
        EXPECT_EQ(q.cell(r, 5).toByteArray(), QByteArray(1, char(g / 2)));
    }
}

// Rows of every size, from empty texts to one beyond 32 KiB, many enough to fill several stores of
// the fetched text: each cell is its own text, null or empty as the server sent it.
TEST_F(Conversions, RowsOfEverySizeKeepEveryCell)
{
    Query q;
    q.setSQL(QStringLiteral("select g, case when g % 5 = 0 then null when g % 5 = 1 then '' else repeat(chr(65 + g % 26), g % 700) end as t,"
                            " case when g % 1000 = 7 then repeat('w', 40000 + g) end as longo, 'ç' || g as u"
                            " from generate_series(1, 30000) g order by g"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 30000);
    int erradas = 0;
    // Read column by column, far columns first, as a writer reading a few columns would.
    for (int col : {3, 2, 1, 0})
        for (int r = 0; r < 30000; ++r) {
            const int g = r + 1;
            const QVariant& v = q.cell(r, col);
            bool certo = true;
            switch (col) {
            case 0: certo = v == QVariant(qlonglong(g)); break;
            case 1:
                certo = g % 5 == 0   ? v.isNull()
                        : g % 5 == 1 ? !v.isNull() && v.toString().isEmpty()
                                     : v.toString() == QString(g % 700, QChar(u'A' + g % 26));
                break;
            case 2: certo = g % 1000 == 7 ? v.toString() == QString(40000 + g, u'w') : v.isNull(); break;
            case 3: certo = v.toString() == QStringLiteral("ç%1").arg(g); break;
            }
            erradas += certo ? 0 : 1;
        }
    EXPECT_EQ(erradas, 0);
}
