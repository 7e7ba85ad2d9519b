#include "host/dbroutines.h"
#include "platform/db/errors.h"
#include "support/testdb.h"

#include <QSysInfo>
#include <gtest/gtest.h>

using namespace korvo;

TEST(CheckIdentifier, AcceptsPlainAndQualifiedNamesOnly)
{
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"korvo_fin.banco", true},
        {"CONFIG_KORVO", true},
        {"ativa_log_auditoria", true},
        {"_x1", true},
        {"", false},
        {"1tabela", false},
        {"korvo.fin.banco", false},
        {"korvo.", false},
        {"banco b", false},
        {"banco;drop table x", false},
        {"banco--", false},
        {"\"Banco\"", false},
        {"banco)", false},
        {"codigo = 1 or 1", false},
        {"ação", false},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        if (c.ok)
            EXPECT_NO_THROW(checkIdentifier(name)) << c.name;
        else
            EXPECT_THROW(checkIdentifier(name), Error) << c.name;
    }
}

TEST(CheckExpression, AllowsCallersExpressionsAndRefusesWhatEndsOrHidesSql)
{
    struct Case {
        const char* expr;
        bool ok;
    } cases[] = {
        {"nome", true},
        {"'(' || codigo || ') ' || nome", true},
        {"'(' || TO_CHAR(codigo) || ') - ' || NVL(nome, 'sem nome')", true},
        {"banco = :banco AND (agencia IS NULL OR agencia = :agencia)", true},
        {"descricao = 'a;b -- c /* d */ ''e'''", true},   // inside a literal anything goes
        {"valor::numeric > 0", true},
        {"*", true},
        {"", false},
        {"   ", false},
        {"nome; delete from korvo.log_korvo", false},
        {"nome -- resto", false},
        {"nome /* resto", false},
        {"nome */", false},
        {"'aberto", false},
        {"'a'' ", false},
        {"\"nome", false},
        {"(nome", false},
        {"nome)", false},
        {"nome) or (1 = 1", false},
        {"$$ x $$", false},
        {"e'\\'' || x", false},
    };
    for (const auto& c : cases) {
        const QString expr = QString::fromUtf8(c.expr);
        if (c.ok)
            EXPECT_NO_THROW(checkExpression(expr)) << c.expr;
        else
            EXPECT_THROW(checkExpression(expr), Error) << c.expr;
    }
}

TEST(AlternaMacros, SwitchesOffAndBackExactly)
{
    struct Case {
        const char* on;
        QStringList names;
        const char* off;
    } cases[] = {
        {"select a from t /*F1(I)*/ where b = :b /*F1(F)*/", {"F1"},
         "select a from t /*F1(R) where b = ::b F1(R)*/"},
        // Every fragment of the name.
        {"select 1 /*F(I)*/and x = :x/*F(F)*/ union select 2 /*F(I)*/and x = :x/*F(F)*/", {"F"},
         "select 1 /*F(R)and x = ::xF(R)*/ union select 2 /*F(R)and x = ::xF(R)*/"},
        // A fragment whose text ends in a name character right before the mark.
        {"select 1 where a = 1/*N(I)*/ and b = 1/*N(F)*/", {"N"},
         "select 1 where a = 1/*N(R) and b = 1N(R)*/"},
        // A cast inside the fragment survives the round trip.
        {"select 1 /*C(I)*/where d = :d::date/*C(F)*/", {"C"},
         "select 1 /*C(R)where d = ::d::::dateC(R)*/"},
        // Overlapping names: only the named one moves.
        {"where 1=1 /*ATIVO(I)*/ and ativo = :a /*ATIVO(F)*/ /*INATIVO(I)*/ and inativo = :i /*INATIVO(F)*/", {"ATIVO"},
         "where 1=1 /*ATIVO(R) and ativo = ::a ATIVO(R)*/ /*INATIVO(I)*/ and inativo = :i /*INATIVO(F)*/"},
        {"where 1=1 /*INATIVO(I)*/ and inativo = :i /*INATIVO(F)*/ /*ATIVO(I)*/ and ativo = :a /*ATIVO(F)*/", {"ATIVO"},
         "where 1=1 /*INATIVO(I)*/ and inativo = :i /*INATIVO(F)*/ /*ATIVO(R) and ativo = ::a ATIVO(R)*/"},
        // Nested fragments: the outer one carries the inner one's marks along.
        {"where 1=1 /*A(I)*/ and a = :a /*B(I)*/ and b = :b /*B(F)*/ /*A(F)*/", {"A"},
         "where 1=1 /*A(R) and a = ::a /*B(I)*/ and b = ::b /*B(F)*/ A(R)*/"},
        {"where 1=1 /*A(I)*/ and a = :a /*B(I)*/ and b = :b /*B(F)*/ /*A(F)*/", {"B", "A"},
         "where 1=1 /*A(R) and a = ::a /*B(R) and b = ::::b B(R)*/ A(R)*/"},
        {"where 1=1 /*A(I)*/ and a = :a /*B(I)*/ and b = :b /*B(F)*/ /*A(F)*/", {"A", "B"},
         "where 1=1 /*A(R) and a = ::a /*B(R) and b = ::::b B(R)*/ A(R)*/"},
    };
    for (const auto& c : cases) {
        const QString on = QString::fromUtf8(c.on);
        const QString off = AlternaMacrosTexto(on, c.names, false);
        EXPECT_EQ(off.toStdString(), c.off) << c.on;
        // Switching on in either order gives the text back; a second switch changes nothing.
        EXPECT_EQ(AlternaMacrosTexto(off, c.names, true).toStdString(), c.on) << c.on;
        QStringList reversed(c.names.rbegin(), c.names.rend());
        EXPECT_EQ(AlternaMacrosTexto(off, reversed, true).toStdString(), c.on) << c.on;
        EXPECT_EQ(AlternaMacrosTexto(on, c.names, true), on) << c.on;
        EXPECT_EQ(AlternaMacrosTexto(off, c.names, false), off) << c.on;
    }
}

TEST(AlternaMacros, OverlappingNamesSwitchedOnOneAtATime)
{
    const QString bothOff = "where 1=1 /*INATIVO(R) and x = ::i INATIVO(R)*/ /*ATIVO(R) and y = ::a ATIVO(R)*/";
    EXPECT_EQ(AlternaMacrosTexto(bothOff, {"ATIVO"}, true).toStdString(),
              "where 1=1 /*INATIVO(R) and x = ::i INATIVO(R)*/ /*ATIVO(I)*/ and y = :a /*ATIVO(F)*/");
    EXPECT_EQ(AlternaMacrosTexto(bothOff, {"INATIVO"}, true).toStdString(),
              "where 1=1 /*INATIVO(I)*/ and x = :i /*INATIVO(F)*/ /*ATIVO(R) and y = ::a ATIVO(R)*/");
    // INATIVO inside ATIVO: the first "ATIVO(R)*/" after ATIVO's opening is INATIVO's.
    const QString nested = "where 1=1 /*ATIVO(R) and a = ::a /*INATIVO(R) and i = ::::i INATIVO(R)*/ ATIVO(R)*/";
    EXPECT_EQ(AlternaMacrosTexto(nested, {"ATIVO"}, true).toStdString(),
              "where 1=1 /*ATIVO(I)*/ and a = :a /*INATIVO(R) and i = ::i INATIVO(R)*/ /*ATIVO(F)*/");
    EXPECT_EQ(AlternaMacrosTexto(nested, {"INATIVO"}, true).toStdString(),
              "where 1=1 /*ATIVO(R) and a = ::a /*INATIVO(I)*/ and i = ::i /*INATIVO(F)*/ ATIVO(R)*/");
    EXPECT_EQ(AlternaMacrosTexto(AlternaMacrosTexto(nested, {"ATIVO"}, true), {"INATIVO"}, true).toStdString(),
              "where 1=1 /*ATIVO(I)*/ and a = :a /*INATIVO(I)*/ and i = :i /*INATIVO(F)*/ /*ATIVO(F)*/");
    // Only INATIVO present: switching ATIVO on finds nothing of its own.
    const QString onlyInativo = "where 1=1 /*INATIVO(R) and x = ::i INATIVO(R)*/";
    EXPECT_EQ(AlternaMacrosTexto(onlyInativo, {"ATIVO"}, true), onlyInativo);
    const QString onlyInativoOn = "where 1=1 /*INATIVO(I)*/ and x = :i /*INATIVO(F)*/";
    EXPECT_EQ(AlternaMacrosTexto(onlyInativoOn, {"ATIVO"}, false), onlyInativoOn);
}

TEST(AlternaMacros, UnknownNameOrHalfMarkedFragmentLeavesTextAlone)
{
    const QStringList texts = {
        "select a from t /*F1(I)*/ where b = :b /*F1(F)*/",
        "select a from t /*F1(I)*/ where b = :b",          // no closing mark
        "select a from t /*F1(R) where b = ::b",           // comment never closed
    };
    for (const QString& t : texts) {
        EXPECT_EQ(AlternaMacrosTexto(t, {"F2"}, false), t);
        EXPECT_EQ(AlternaMacrosTexto(t, {"F2"}, true), t);
    }
    EXPECT_EQ(AlternaMacrosTexto(texts[1], {"F1"}, false), texts[1]);
    EXPECT_EQ(AlternaMacrosTexto(texts[2], {"F1"}, true), texts[2]);
}

TEST(NomeEstacaoTrabalho, ClientNameWhenUsableElseComputerName)
{
    const QString computador = QSysInfo::machineHostName().left(15).toUpper();
    struct Case {
        const char* clientName;   // nullptr: not set
        QString expected;
    } cases[] = {
        {nullptr, computador},
        {"", computador},
        {"Console", computador},
        {"MS Sans Serif", computador},
        {"ab", computador},
        {"  abc  ", computador},
        {"po?to01", computador},
        {"poÿto01", computador},
        {"posto01", "POSTO01"},
        {"caixa", "CAIXA"},
        {" posto01 ", " POSTO01 "},
    };
    const QByteArray saved = qgetenv("ClientName");
    const bool had = qEnvironmentVariableIsSet("ClientName");
    for (const auto& c : cases) {
        if (c.clientName)
            qputenv("ClientName", QByteArray(c.clientName));
        else
            qunsetenv("ClientName");
        EXPECT_EQ(NomeEstacaoTrabalho(), c.expected) << (c.clientName ? c.clientName : "(unset)");
    }
    if (had)
        qputenv("ClientName", saved);
    else
        qunsetenv("ClientName");
}
