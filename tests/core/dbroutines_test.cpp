/*
 * Checks, against a real PostgreSQL database, the helpers that write audit rows, read settings,
 * look up columns and records, draw sequence numbers, fill in-list rows and rewrite query text.
 * The helpers work on one shared connection, which the fixture binds afresh before each test; a
 * second connection, other_, sees only what was committed, so comparing the two tells a pending
 * change from a finished one. Tables and seed rows are made once for the suite, so a test that
 * changes them beyond what the setup resets has to undo it. Most tests run a table of cases
 * through one helper and compare values or exact message texts.
 */
#include "host/dbroutines.h"
#include "platform/text/cp1252.h"
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "support/testdb.h"

#include <libpq-fe.h>

#include <QBuffer>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

using namespace korvo;
using db::Database;
using db::Query;

namespace {

// First column of the first row on a connection of its own, as text; "<null>" for null, "<none>" for no row.
QString scalar(PGconn* c, const QString& sql)
{
    // The result belongs to this function, so the error text and the value are both copied out
    // before PQclear frees the memory they point into. A statement that returns no rows set, such
    // as an UPDATE, also ends in the throw, because only PGRES_TUPLES_OK is accepted.
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(msg);
    }
    QString v = PQntuples(r) == 0 ? QStringLiteral("<none>")
                : PQgetisnull(r, 0, 0) ? QStringLiteral("<null>")
                                       : QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return v;
}

// Runs on the shared connection, so the statement joins whatever transaction the test has open
// there and a Rollback undoes it. Statements sent through other_ stand outside that transaction.
void run(const QString& sql)
{
    Database::dataBase().execRaw(sql);
}

// The suite's setup creates roles, tables and seed rows once; SetUp then resets only the audit
// switch, the log and core_probe. A test that alters anything else, such as the row of
// config_korvo, must put it back itself, or the tests after it start from different data.
class CoreDb : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        PGconn* c = test::connectSuperuser();
        // Roles belong to the whole server and outlive a database, hence the check before CREATE
        // ROLE. The seed rows are picked for edge cases: nulls in nome, agencia and criado, ids 10
        // and 10.5 that a key cut to an integer would confuse, an inactive entity, one company
        // without a logo and one whose logo is five bytes that form no picture.
        test::exec(c, R"(
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'core_operador') THEN CREATE ROLE core_operador LOGIN; END IF;
END $$;
GRANT USAGE ON SCHEMA korvo TO korvo, core_operador;
GRANT SELECT ON korvo.config_korvo TO korvo, core_operador;
GRANT SELECT, INSERT ON korvo.log_korvo TO korvo, core_operador;
GRANT USAGE ON SEQUENCE korvo.sq_log_korvo TO korvo, core_operador;

CREATE TABLE public.core_banco (codigo varchar(3) PRIMARY KEY, nome varchar(60), agencia varchar(10),
                                ativo numeric(1), criado timestamp(0));
INSERT INTO public.core_banco VALUES
  ('001', 'Banco do Brasil', '1234', 1, '2026-01-02 03:04:05'),
  ('237', 'Bradesco', NULL, 0, NULL),
  ('341', NULL, '0001', 1, NULL);
CREATE TABLE public.core_conta (id numeric PRIMARY KEY, descricao varchar(60));
INSERT INTO public.core_conta VALUES (10, 'Conta movimento'), (10.5, 'Conta meia');
CREATE TABLE public.core_probe (id int);
CREATE SEQUENCE korvo_fin.sq_core_teste;
GRANT USAGE, SELECT, UPDATE ON SEQUENCE korvo_fin.sq_core_teste TO korvo_user;

INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Korvo Comércio Ltda'), (2, 'Sem logotipo'),
  (3, 'Logotipo estragado');
UPDATE korvo_fis.empresa SET logotipo = '\x0102030405'::bytea WHERE codigo_empresa = 3;
INSERT INTO korvo_ven.entidade (id_entidade, nome, ativa) VALUES (1, 'Ativa', 1), (2, 'Inativa', 0);
)");
        PQfinish(c);
    }

    void SetUp() override
    {
        // The flag is a global of the process and the switch a column in the database, so both are
        // reset here. The switch is set by an UPDATE, which relies on config_korvo still having
        // its row: a test that deletes the row must roll that back.
        test::bindSharedDatabase();
        other_ = test::connect();
        LogAuditoriaAtivo = false;
        test::exec(other_, "UPDATE korvo.config_korvo SET ativa_log_auditoria = NULL; DELETE FROM korvo.log_korvo;"
                           "DELETE FROM public.core_probe;");
    }

    void TearDown() override
    {
        // A failed ASSERT or an exception leaves a test before its own Commit or Rollback. Ending
        // the transaction here keeps its pending rows and locks from reaching the next test.
        auto& db = Database::dataBase();
        if (db.InTransaction())
            db.Rollback();
        LogAuditoriaAtivo = false;
        PQfinish(other_);
    }

    // The module's connection logged in as another of the installation's users while fn runs.
    static void comoUsuario(const char* usuario, const std::function<void()>& fn)
    {
        // The shared connection is bound again on both ways out, so that an exception from fn does
        // not leave the following tests running as the other user. A failed EXPECT inside fn
        // throws nothing and takes the normal way out.
        test::bindSharedDatabase(test::conninfo() + QStringLiteral(" user=%1").arg(QLatin1String(usuario)));
        try {
            fn();
        } catch (...) {
            test::bindSharedDatabase();
            throw;
        }
        test::bindSharedDatabase();
    }

    // Counts through other_, so rows still pending in the shared connection's transaction are not
    // included. The tests use this to tell an audit row that was committed from one that was
    // merely written.
    int logRows() { return scalar(other_, "SELECT count(*) FROM korvo.log_korvo").toInt(); }
    int probeRows() { return scalar(other_, "SELECT count(*) FROM public.core_probe").toInt(); }
    void enableAudit()
    {
        // Zero is the value that switches the audit on; null, 1 and 2 leave it off, as the first
        // audit test shows. Called before StartTransaction, so that a later Rollback does not take
        // the switch back.
        run("UPDATE korvo.config_korvo SET ativa_log_auditoria = 0");
        LogAuditoriaAtivo = true;
    }

    PGconn* other_ = nullptr;
};

// ---------------------------------------------------------------- audit

TEST_F(CoreDb, AuditWrittenOnlyWhenSwitchFlagAndUserAllowIt)
{
    // Three conditions must hold together: the column is 0, the flag is set and the user is not
    // korvo. The last three cases keep the first two conditions true and vary the user alone,
    // giving 0, 1 and 1 rows.
    struct Case {
        const char* ativa;
        bool flag;
        const char* role;   // nullptr: the test's own user
        int rows;
    } cases[] = {
        {"NULL", false, nullptr, 0},
        {"1", false, nullptr, 0},
        {"0", false, nullptr, 0},
        {"NULL", true, nullptr, 0},
        {"1", true, nullptr, 0},
        {"2", true, nullptr, 0},
        {"0", true, "korvo", 0},          // the owner, reported in lower case
        {"0", true, "core_operador", 1},
        {"0", true, nullptr, 1},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.ativa) + (c.flag ? " flag " : " noflag ") + (c.role ? c.role : "self");
        // The switch is changed before the user is: the grants above give core_operador no more
        // than SELECT on config_korvo.
        run(QStringLiteral("UPDATE korvo.config_korvo SET ativa_log_auditoria = %1").arg(c.ativa));
        LogAuditoriaAtivo = c.flag;
        const auto grava = [&] { EXPECT_NO_THROW(GravaLogAuditoria("obs", "update", "F_Teste")) << label; };
        if (c.role)
            comoUsuario(c.role, grava);
        else
            grava();
        EXPECT_EQ(logRows(), c.rows) << label;
        // Without this the rows would add up: the last case would find 2 rows, its own and that of
        // core_operador, instead of 1.
        test::exec(other_, "DELETE FROM korvo.log_korvo");
    }
}

TEST_F(CoreDb, AuditRowCarriesUserTimeAndTexts)
{
    enableAudit();
    GravaLogAuditoria("Usuário efetuou cancelamento da baixa do título de chave: 42", "update", "F_Pagamento_Titulo_Novo");
    // In SQL, joining text with a null gives null, so a single missing column would turn the whole
    // left side into "<null>". The comparison therefore also proves that all four columns were
    // filled.
    EXPECT_EQ(scalar(other_, "SELECT usuario || '|' || form || '|' || action || '|' || observacao FROM korvo.log_korvo"),
              scalar(other_, "SELECT current_user") +
                  "|F_Pagamento_Titulo_Novo|update|Usuário efetuou cancelamento da baixa do título de chave: 42");
    EXPECT_EQ(scalar(other_, "SELECT abs(extract(epoch FROM data - localtimestamp(0))) < 5 FROM korvo.log_korvo"), "t");
}

TEST_F(CoreDb, AuditOutsideTransactionIsCommittedAtOnceAndSurvivesLaterRollback)
{
    enableAudit();
    auto& db = Database::dataBase();
    // With no transaction open, the row must be visible to other_ at once, before anything else
    // commits. The rollback that follows then removes the probe row and leaves the log at 1.
    GravaLogAuditoria("fora", "update", "F_Teste");
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(logRows(), 1);

    db.StartTransaction();
    run("INSERT INTO public.core_probe VALUES (1)");
    db.Rollback();
    EXPECT_EQ(logRows(), 1);
    EXPECT_EQ(probeRows(), 0);
}

TEST_F(CoreDb, AuditInsideTransactionBelongsToItAndNeverEndsIt)
{
    enableAudit();
    auto& db = Database::dataBase();
    // The rollback round comes first because it leaves both tables empty, so the commit round can
    // expect exactly 1 row in each. In the opposite order the rollback round would start with the
    // committed rows and its zeros would fail.
    for (bool commit : {false, true}) {
        db.StartTransaction();
        run("INSERT INTO public.core_probe VALUES (1)");
        GravaLogAuditoria("dentro", "update", "F_Teste");
        ASSERT_TRUE(db.InTransaction());
        // Nothing of the caller's work was committed by the audit.
        EXPECT_EQ(probeRows(), 0);
        EXPECT_EQ(logRows(), 0);
        if (commit)
            db.Commit();
        else
            db.Rollback();
        EXPECT_EQ(probeRows(), commit ? 1 : 0) << commit;
        EXPECT_EQ(logRows(), commit ? 1 : 0) << commit;
    }
}

TEST_F(CoreDb, FailingAuditIsSwallowedAndLeavesCallersTransactionUsable)
{
    enableAudit();
    auto& db = Database::dataBase();
    const QString tooLong(5000, QLatin1Char('x'));   // OBSERVACAO holds 4000

    EXPECT_NO_THROW(GravaLogAuditoria(tooLong, "update", "F_Teste"));
    EXPECT_FALSE(db.InTransaction());

    // In PostgreSQL a failed statement makes the server refuse everything up to the rollback,
    // unless the failure is confined to a savepoint. The second INSERT succeeding, and both probe
    // rows surviving the Commit, shows that the audit's error did not spoil the caller's
    // transaction.
    db.StartTransaction();
    run("INSERT INTO public.core_probe VALUES (1)");
    EXPECT_NO_THROW(GravaLogAuditoria(tooLong, "update", "F_Teste"));
    ASSERT_TRUE(db.InTransaction());
    Query q;
    q.Add("INSERT INTO public.core_probe VALUES (2)");
    EXPECT_NO_THROW(q.ExecSQL());
    db.Commit();
    EXPECT_EQ(probeRows(), 2);
    EXPECT_EQ(logRows(), 0);
}

// ---------------------------------------------------------------- configuration and lookups

TEST_F(CoreDb, LeConfiguracaoReadsTheColumnOfTheOnlyRow)
{
    run("UPDATE korvo.config_korvo SET validar_cnpj_cpf = 1, marca_impressora_cheque = 'BEMATECH'");
    EXPECT_EQ(LeConfiguracao("validar_cnpj_cpf").toDouble(), 1.0);
    EXPECT_EQ(LeConfiguracao("MARCA_IMPRESSORA_CHEQUE").toString(), "BEMATECH");
    EXPECT_TRUE(LeConfiguracao("ativa_log_auditoria").isNull());
    // A well-formed name that is no column fails as a DbError, while text that is not a plain
    // column name is checked for the broader Error. EXPECT_THROW also accepts classes derived from
    // the one it names.
    EXPECT_THROW(LeConfiguracao("coluna_que_nao_existe"), DbError);
    EXPECT_THROW(LeConfiguracao("1 FROM pg_roles --"), Error);

    auto& db = Database::dataBase();
    // The table's only row is deleted inside a transaction so that the rollback brings it back;
    // SetUp updates that row but does not insert it.
    db.StartTransaction();
    run("DELETE FROM korvo.config_korvo");
    EXPECT_TRUE(LeConfiguracao("validar_cnpj_cpf").isNull());
    db.Rollback();
}

TEST_F(CoreDb, BuscaValorFindsOneColumnOfTheMatchingRowOrNull)
{
    // A null result has several causes here: no row with the key (999), a null column (agencia of
    // 237), a condition that rejects the row (237 has ativo 0, not 1) and a null key. The caller
    // cannot tell them apart. The campo may be an expression, and keys 10 and 10.5 must find
    // different rows.
    struct Case {
        const char* tabela;
        const char* campo;
        const char* chave;
        const char* condicao;
        NamedValues params;
        QVariant valor;
        QVariant expected;   // invalid: null
    } cases[] = {
        {"public.core_banco", "nome", "codigo", "", {}, "001", "Banco do Brasil"},
        {"public.core_banco", "'(' || codigo || ') ' || nome", "codigo", "", {}, "237", "(237) Bradesco"},
        {"public.core_banco", "nome", "codigo", "", {}, "999", {}},
        {"public.core_banco", "agencia", "codigo", "", {}, "237", {}},
        {"public.core_banco", "nome", "codigo", "ativo = :ativo", {{"ativo", 1}}, "237", {}},
        {"public.core_banco", "nome", "codigo", "ativo = :ativo AND (agencia IS NULL)", {{"ativo", 0}}, "237", "Bradesco"},
        {"public.core_banco", "nome", "codigo", "", {}, QVariant(), {}},
        {"public.core_conta", "descricao", "id", "", {}, 10, "Conta movimento"},
        {"public.core_conta", "descricao", "id", "", {}, 10.5, "Conta meia"},
        {"public.core_banco", "criado", "codigo", "", {}, "001", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))},
    };
    for (const auto& c : cases) {
        const QVariant v = BuscaValor(c.tabela, c.campo, c.chave, c.condicao, c.params, c.valor);
        const std::string label = std::string(c.campo) + " / " + c.condicao + " / " + c.valor.toString().toStdString();
        if (!c.expected.isValid()) {
            EXPECT_TRUE(v.isNull()) << label << " gave " << v.toString().toStdString();
        } else {
            EXPECT_EQ(v, c.expected) << label << " gave " << v.toString().toStdString();
        }
    }
}

TEST_F(CoreDb, LookupsRefuseNamesAndFragmentsThatAreNoPlainSql)
{
    // Each case spoils one argument: a second statement in the table, a comment mark in the
    // column, an OR in the key, a closing parenthesis in the condition and, last, a quote that is
    // left open.
    struct Case {
        const char* tabela;
        const char* campo;
        const char* chave;
        const char* condicao;
    } cases[] = {
        {"public.core_banco; DELETE FROM public.core_banco", "nome", "codigo", ""},
        {"public.core_banco", "nome FROM public.core_banco --", "codigo", ""},
        {"public.core_banco", "nome", "codigo = codigo OR codigo", ""},
        {"public.core_banco", "nome", "codigo", "1 = 1); DELETE FROM public.core_banco; --"},
        {"public.core_banco", "nome", "codigo", "nome = 'aberto"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(BuscaValor(c.tabela, c.campo, c.chave, c.condicao, {}, "001"), Error) << c.tabela << c.campo << c.condicao;
        EXPECT_THROW(BuscaRegistro(c.tabela, c.campo, c.chave, c.condicao, {}, "001"), Error) << c.tabela << c.campo;
    }
    // The throw alone would not show that nothing ran. The three seed rows still being there
    // proves that neither DELETE carried in the cases was executed.
    EXPECT_EQ(scalar(other_, "SELECT count(*) FROM public.core_banco"), "3");
}

TEST_F(CoreDb, BuscaRegistroGivesEveryColumnAsTextOrNothing)
{
    auto r = BuscaRegistro("public.core_banco", "codigo, nome, agencia, criado", "codigo", "", {}, "001");
    ASSERT_TRUE(r.has_value());
    // Names come back in capitals and in the order of the select list, and values as display text:
    // the timestamp as day/month/year. A null column becomes an empty string, as AGENCIA of 237
    // shows below, so null and empty look the same to the caller.
    const NamedValues expected{{"CODIGO", "001"}, {"NOME", "Banco do Brasil"}, {"AGENCIA", "1234"},
                               {"CRIADO", "02/01/2026 03:04:05"}};
    EXPECT_EQ(*r, expected);

    r = BuscaRegistro("public.core_banco", "nome, agencia", "codigo", "ativo = :ativo", {{"ativo", 0}}, "237");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, (NamedValues{{"NOME", "Bradesco"}, {"AGENCIA", ""}}));

    // An absent result means that no row matched, whether the condition refused it or the key is
    // unknown. This differs from a matching row with null columns, which does return a record.
    EXPECT_FALSE(BuscaRegistro("public.core_banco", "nome", "codigo", "ativo = :ativo", {{"ativo", 1}}, "237"));
    EXPECT_FALSE(BuscaRegistro("public.core_banco", "nome", "codigo", "", {}, "999"));
    r = BuscaRegistro("public.core_conta", "descricao", "id", "", {}, 10.5);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->at(0).second, "Conta meia");
}

TEST_F(CoreDb, ProximoSequencialNextValueOrTheMissingSequenceText)
{
    // Expects the very first value, so no other test of the suite may draw from sq_core_teste: a
    // sequence does not step back, not even on rollback. The second call shows that blanks around
    // the name and its letter case do not matter.
    EXPECT_EQ(ProximoSequencial("korvo_fin.sq_core_teste"), 1.0);
    EXPECT_EQ(ProximoSequencial("  KORVO_FIN.SQ_CORE_TESTE "), 2.0);

    // The message repeats the name without its outer blanks but otherwise as given. An empty name
    // therefore leaves two spaces in a row in the text.
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"  korvo_fin.sq_nao_existe ", "Sequence korvo_fin.sq_nao_existe não existe!"},
        {"korvo_fin.sq_core_teste; select 1", "Sequence korvo_fin.sq_core_teste; select 1 não existe!"},
        {"", "Sequence  não existe!"},
    };
    auto& db = Database::dataBase();
    // The failures happen inside a transaction on purpose. Afterwards the sequence must give 3,
    // right after the 2 drawn above, so the case that names it with extra text behind used up no
    // number, and the INSERT must still commit.
    db.StartTransaction();
    for (const auto& c : cases) {
        try {
            ProximoSequencial(QString::fromUtf8(c.name));
            ADD_FAILURE() << "no error for " << c.name;
        } catch (const Error& e) {
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
    }
    // The failures left the transaction usable.
    EXPECT_EQ(ProximoSequencial("korvo_fin.sq_core_teste"), 3.0);
    run("INSERT INTO public.core_probe VALUES (1)");
    db.Commit();
    EXPECT_EQ(probeRows(), 1);
}

TEST_F(CoreDb, UserCompanyAndClock)
{
    EXPECT_EQ(UsuarioAtual(), scalar(other_, "SELECT current_user"));
    EXPECT_EQ(QString::number(CodigoUsuarioAtual()), scalar(other_, "SELECT oid FROM pg_roles WHERE rolname = current_user"));
    comoUsuario("core_operador", [] { EXPECT_EQ(UsuarioAtual(), "core_operador"); });

    // Relies on a fresh binding having no company chosen. The logo test makes the same assumption,
    // although this test leaves company 7 selected.
    EXPECT_TRUE(EmpresaAtual().isNull());
    run("SELECT pkg_korvo.set_empresa(7)");
    EXPECT_EQ(EmpresaAtual(), QVariant(qlonglong(7)));

    const QDateTime servidor = DataHoraServidor();
    const QDateTime outro = QDateTime::fromString(scalar(other_, "SELECT to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')"),
                                                  "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(servidor.isValid());
    // The two clocks are read one after the other, so a few seconds of difference are allowed. The
    // server time must also come without milliseconds.
    EXPECT_LE(qAbs(servidor.secsTo(outro)), 5);
    EXPECT_EQ(servidor.time().msec(), 0);
}

TEST_F(CoreDb, NomeEmpresaInCapitalsAllOrEmpty)
{
    // Zero and negative codes stand for all companies, while a positive code with no row, such as
    // 99, gives an empty text. The capitals must cover accented letters too: Comércio becomes
    // COMÉRCIO.
    struct Case {
        double empresa;
        const char* expected;
    } cases[] = {
        {1, "KORVO COMÉRCIO LTDA"}, {0, "<Todas>"}, {-3, "<Todas>"}, {99, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NomeEmpresa(c.empresa).toStdString(), c.expected) << c.empresa;
}

TEST_F(CoreDb, LogotipoOfTheCurrentCompanyOrNothing)
{
    // Width and height differ so that swapped dimensions would show, and PNG is lossless, so the
    // pixel can be compared exactly with the red that was painted.
    QImage logo(4, 3, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    Query up;
    up.Add("UPDATE korvo_fis.empresa SET logotipo = :logo WHERE codigo_empresa = 1");
    up.ParamByName("logo").setAsBlob(png);
    up.ExecSQL();

    EXPECT_TRUE(LogotipoEmpresa().isNull());   // no company chosen yet
    run("SELECT pkg_korvo.set_empresa(1)");
    const QImage got = LogotipoEmpresa();
    ASSERT_FALSE(got.isNull());
    EXPECT_EQ(got.size(), QSize(4, 3));
    EXPECT_EQ(got.pixelColor(0, 0), QColor(Qt::red));
    // No logo, bytes that are no picture and an unknown company all give a null image without an
    // error. Running them after company 1 also shows that its picture is not handed out again.
    for (int empresa : {2, 3, 99}) {
        run(QStringLiteral("SELECT pkg_korvo.set_empresa(%1)").arg(empresa));
        EXPECT_TRUE(LogotipoEmpresa().isNull()) << empresa;
    }
}

// ---------------------------------------------------------------- in-lists

TEST_F(CoreDb, InsereClausulaInPicksTheColumnByTheValuesKind)
{
    // The column follows the type of the value, not its look. Fractions are read back with a
    // decimal comma, 9000000000 checks a number beyond 32 bits, Windows-1252 bytes must return as
    // the same accented text, and a date without a time prints no time.
    struct Case {
        QVariant valor;
        const char* coluna;
        const char* texto;
    } cases[] = {
        {QVariant(int(5)), "NUMERO", "5"},
        {QVariant::fromValue<short>(-7), "NUMERO", "-7"},
        {QVariant::fromValue<uchar>(200), "NUMERO", "200"},
        {QVariant::fromValue<float>(1.5f), "NUMERO", "1,5"},
        {QVariant(2.25), "NUMERO", "2,25"},
        {QVariant(qlonglong(9000000000LL)), "NUMERO", "9000000000"},
        {QVariant(QStringLiteral("título")), "CARACTER", "título"},
        {QVariant(toCp1252(QStringLiteral("ação"))), "CARACTER", "ação"},
        {QVariant(QDate(2026, 12, 15)), "DATA", "15/12/2026"},
        {QVariant(QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30))), "DATA", "15/12/2026 10:20:30"},
    };
    Query q;
    q.Add("SELECT count(*) AS n, max(numero) AS numero, max(caracter) AS caracter, max(data) AS data,");
    // count(column) skips nulls, so the sum is the number of filled columns over all rows of the
    // key. With n equal to 1, a result of 1 means the value went into a single column and the
    // other two stayed null.
    q.Add("       count(numero) + count(caracter) + count(data) AS preenchidas");
    q.Add("  FROM korvo.clausula_in WHERE chave = 9");
    for (const auto& c : cases) {
        // Emptying the key first leaves one row per case, which max() then simply reads back. The
        // query is closed before Open so that it runs again and does not show the previous case's
        // row.
        ExcluiClausulaIn(9);
        InsereClausulaIn(9, c.valor);
        q.Close();
        q.Open();
        EXPECT_EQ(q.FieldByName("N").AsInteger(), 1) << c.texto;
        EXPECT_EQ(q.FieldByName("PREENCHIDAS").AsInteger(), 1) << c.texto;
        EXPECT_EQ(q.FieldByName(c.coluna).AsString().toStdString(), c.texto);
    }
}

TEST_F(CoreDb, InsereClausulaInRefusesOtherKinds)
{
    // Near neighbours of accepted types are refused: short and uchar pass in the test above, while
    // ushort, signed char and the unsigned 32 and 64 bit types do not. Callers holding such values
    // have to convert them first.
    const QVariant invalid[] = {
        QVariant(),
        QVariant::fromValue(nullptr),
        QVariant(true),
        QVariant::fromValue<signed char>(1),
        QVariant::fromValue<ushort>(1),
        QVariant(uint(1)),
        QVariant(qulonglong(1)),
        QVariant(QStringList{"a"}),
    };
    ExcluiClausulaIn(9);
    for (const QVariant& v : invalid) {
        try {
            InsereClausulaIn(9, v);
            ADD_FAILURE() << "accepted " << v.typeName();
        } catch (const Error& e) {
            EXPECT_EQ(e.message().toStdString(), "Tipo de dado inválido!") << v.typeName();
        }
    }
    Query q;
    q.Add("SELECT count(*) AS n FROM korvo.clausula_in WHERE chave = 9");
    q.Open();
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 0);
}

TEST_F(CoreDb, ExcluiClausulaInEmptiesOnlyItsKeyAndRowsFollowTheTransaction)
{
    // Counts on the shared connection, not through other_, so that rows of a transaction still
    // open are seen: 1 before the Rollback and 0 after it.
    auto count = [](int chave) {
        Query q;
        q.Add("SELECT count(*) AS n FROM korvo.clausula_in WHERE chave = :chave");
        q.ParamByName("chave").setAsInteger(chave);
        q.Open();
        return q.FieldByName("N").AsInteger();
    };
    InsereClausulaIn(2, 1);
    InsereClausulaIn(2, 2);
    InsereClausulaIn(3, 1);
    ExcluiClausulaIn(2);
    EXPECT_EQ(count(2), 0);
    EXPECT_EQ(count(3), 1);
    ExcluiClausulaIn(3);

    auto& db = Database::dataBase();
    db.StartTransaction();
    InsereClausulaIn(2, 1);
    EXPECT_EQ(count(2), 1);
    db.Rollback();
    EXPECT_EQ(count(2), 0);
}

// ---------------------------------------------------------------- query text

TEST_F(CoreDb, SubstituiTextoSQLReplacesLineByLineAndRerunsTheQuery)
{
    Query q;
    q.Add("SELECT 'aaa' AS x, 1 AS v");
    q.Add("  FROM korvo.dual WHERE 'a' <> 'a");
    q.Add("a'");
    q.Open();
    // Matches are taken from the left and do not overlap: in 'aaa' the first two letters become b
    // and the third stays, giving 'ba'.
    SubstituiTextoSQL(q, "aa", "b");
    // "a" at the end of one line and at the start of the next are two texts.
    EXPECT_EQ(q.SQL(), (QStringList{"SELECT 'ba' AS x, 1 AS v", "  FROM korvo.dual WHERE 'a' <> 'a", "a'"}));
    // The query is still open from the first Open. The value 2 read below proves that Open ran the
    // changed text and did not keep the old row.
    SubstituiTextoSQL(q, "1 AS v", "2 AS v");
    q.Open();
    EXPECT_EQ(q.FieldByName("X").AsString(), "ba");
    EXPECT_EQ(q.FieldByName("V").AsInteger(), 2);
}

TEST_F(CoreDb, AlternaMacrosSQLDropsTheParametersOfASwitchedOffFragment)
{
    Query q;
    q.Add("SELECT count(*) AS n FROM public.core_banco");
    q.Add(" WHERE 1 = 1");
    q.Add("/*ATIVO(I)*/ AND ativo = :ativo /*ATIVO(F)*/");
    q.Add("/*INATIVO(I)*/ AND ativo <> :inativo /*INATIVO(F)*/");
    EXPECT_EQ(q.ParamCount(), 2);

    // Switched off, a fragment takes its parameter with it, so the query opens with nothing bound
    // and counts all 3 banks. Switched on again, ativo has to be given its value before Open; with
    // 1 it matches 001 and 341, hence 2.
    AlternaMacrosSQL(q, {"ATIVO", "INATIVO"}, false);
    EXPECT_EQ(q.ParamCount(), 0);
    q.Open();
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 3);

    AlternaMacrosSQL(q, {"ATIVO"}, true);
    ASSERT_EQ(q.ParamCount(), 1);
    EXPECT_EQ(q.Params()[0].Name(), "ativo");
    q.ParamByName("ativo").setAsInteger(1);
    q.Open();
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 2);

    // With both fragments on, the lines must equal the ones first added, character for character,
    // so switching off loses nothing of the text.
    AlternaMacrosSQL(q, {"INATIVO"}, true);
    EXPECT_EQ(q.SQL(), (QStringList{"SELECT count(*) AS n FROM public.core_banco", " WHERE 1 = 1",
                                    "/*ATIVO(I)*/ AND ativo = :ativo /*ATIVO(F)*/",
                                    "/*INATIVO(I)*/ AND ativo <> :inativo /*INATIVO(F)*/"}));
}

TEST_F(CoreDb, AbreConsultaHandsTheOpenQueryToTheCaller)
{
    std::unique_ptr<Query> q;
    // The unique_ptr owns the query and the returned pointer is only another way to reach the same
    // object, valid as long as the owner keeps it. The query arrives open and on its first row.
    Query* got = AbreConsulta(q, "SELECT codigo FROM public.core_banco\nORDER BY codigo");
    ASSERT_EQ(got, q.get());
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->FieldByName("CODIGO").AsString(), "001");
}

// ---------------------------------------------------------------- single-purpose lookups

TEST_F(CoreDb, ParametrosImpressoraChequeWorkstationFirstThenInstallation)
{
    run("UPDATE korvo.config_korvo SET marca_impressora_cheque = 'BEMATECH', porta_impressao_cheque = 'COM1'");
    run("INSERT INTO korvo_fin.parametro_impressao_cheque VALUES ('CAIXA01', 'SCHALTER', 'COM2'), ('CAIXA03', 'ELGIN', NULL)");
    // A workstation's row is taken whole: CAIXA03 has a null port and gets an empty one, not the
    // installation's COM1. Only a station without a row, or an empty name, falls back to
    // config_korvo. Blanks around the name are ignored.
    struct Case {
        const char* estacao;
        const char* marca;
        const char* porta;
    } cases[] = {
        {"CAIXA01", "SCHALTER", "COM2"},
        {"  CAIXA01 ", "SCHALTER", "COM2"},
        {"CAIXA03", "ELGIN", ""},
        {"CAIXA02", "BEMATECH", "COM1"},
        {"", "BEMATECH", "COM1"},
    };
    for (const auto& c : cases) {
        const auto p = ParametrosImpressoraCheque(c.estacao);
        EXPECT_EQ(p.MarcaImpressora.toStdString(), c.marca) << c.estacao;
        EXPECT_EQ(p.PortaImpressao.toStdString(), c.porta) << c.estacao;
    }
    auto& db = Database::dataBase();
    db.StartTransaction();
    run("DELETE FROM korvo.config_korvo");
    const auto none = ParametrosImpressoraCheque("CAIXA02");
    EXPECT_TRUE(none.MarcaImpressora.isEmpty());
    EXPECT_TRUE(none.PortaImpressao.isEmpty());
    db.Rollback();
    // These rows were inserted outside a transaction and SetUp does not clear this table, so they
    // are removed by hand. The deletion of the config_korvo row above was undone by the Rollback.
    run("DELETE FROM korvo_fin.parametro_impressao_cheque");
}

TEST_F(CoreDb, EntidadeAtivaAndDueDateRelease)
{
    EXPECT_EQ(EntidadeAtiva(1), 1);
    EXPECT_EQ(EntidadeAtiva(2), 0);
    // An unknown entity reads the same as an inactive one.
    EXPECT_EQ(EntidadeAtiva(99), 0);

    const QDate hoje = DataHoraServidor().date();
    // Only the release table releases: a date from today on is no release by itself.
    EXPECT_EQ(VerificaLiberacaoVencimento(1, 5, "NF-1", "joao", hoje.addDays(3)), 0);
    EXPECT_EQ(VerificaLiberacaoVencimento(1, 5, "NF-1", "joao", hoje.addDays(-3)), 0);
    Query q;
    // Two releases are stored, for three days ago and for five days ahead. The due date must match
    // one of them exactly: four days ahead lies between the two and is still refused. The user is
    // compared without regard to case or outer blanks, and the last three checks each change one
    // other key field to show that it counts.
    q.Add("INSERT INTO korvo_fin.liberacao_vencimento VALUES (1, 5, 'NF-1', 'JOAO', :d), (1, 5, 'NF-1', 'JOAO', :f)");
    q.ParamByName("d").setAsDate(hoje.addDays(-3));
    q.ParamByName("f").setAsDate(hoje.addDays(5));
    q.ExecSQL();
    EXPECT_EQ(VerificaLiberacaoVencimento(1, 5, "NF-1", "joao", hoje.addDays(-3)), 1);
    EXPECT_EQ(VerificaLiberacaoVencimento(1, 5, "NF-1", " JOAO ", hoje.addDays(5)), 1);
    EXPECT_EQ(VerificaLiberacaoVencimento(1, 5, "NF-1", "joao", hoje.addDays(4)), 0);
    EXPECT_EQ(VerificaLiberacaoVencimento(1, 5, "NF-2", "joao", hoje.addDays(-3)), 0);
    EXPECT_EQ(VerificaLiberacaoVencimento(1, 6, "NF-1", "joao", hoje.addDays(-3)), 0);
    EXPECT_EQ(VerificaLiberacaoVencimento(1, 5, "NF-1", "maria", hoje.addDays(-3)), 0);
}

} // namespace
