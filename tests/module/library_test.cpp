// The real libkorvofin.so, loaded as the host loads it: its entry points and ordinals, the
// adoption of the host's connection and the hand-over rows, and the host stand-in.
#include "exports/exports.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/host/objects/return_window.h"
#include "platform/text/idioma.h"
#include "support/testdb.h"

#include <libpq-fe.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

using korvo::test::connect;
using korvo::test::exec;

// An unset and an empty KORVO_BUILD_DIR are treated alike: both fall back to the artifact
// directory of the test support.
QString buildDir()
{
    const QString dir = qEnvironmentVariable("KORVO_BUILD_DIR");
    return dir.isEmpty() ? korvo::test::artifactDir(QStringLiteral(".")) : dir;
}

QString modulePath()
{
    return QDir(buildDir()).filePath(QStringLiteral("libkorvofin.so"));
}

// The entry points with the ordinals the library carries.
const std::map<std::string, int> expectedExports = {
    {"DBSync", 34},
    {"LibExit", 35},
    {"ex_gera_pagamento_eletronico_bradesco", 33},
    {"ex_gera_pagamento_eletronico_safra", 23},
    {"ex_gera_pagamento_eletronico_bradescocnab240", 32},
    {"ex_gera_pagamento_eletronico_cnab240", 31},
    {"ex_gera_pagamento_eletronico_brasil", 30},
    {"ex_gera_pagamento_eletronico_citibank", 29},
    {"ex_gera_pagamento_eletronico_hsbc", 28},
    {"ex_gera_pagamento_eletronico_itau", 27},
    {"ex_gera_pagamento_eletronico_real", 26},
    {"ex_gera_pagamento_eletronico_unibanco", 25},
    {"ex_gera_pagamento_eletronico_santander", 24},
    {"ex_processar_retorno_bradesco", 13},
    {"ex_processar_retorno_bradescocnab240", 12},
    {"ex_processar_retorno_cnab240", 11},
    {"ex_processar_retorno_brasil", 10},
    {"ex_processar_retorno_hsbc", 9},
    {"ex_processar_retorno_itau", 8},
    {"ex_processar_retorno_real", 7},
    {"ex_processar_retorno_unibanco", 6},
    {"ex_processar_retorno_santander", 5},
    {"ex_processar_retorno_safra", 22},
    {"ex_impressao_boleto_molvena", 21},
    {"ex_imprime_boletos_nota_saida_banco_do_brasil", 17},
    {"ex_imprime_boletos_nota_saida_bradesco", 16},
    {"ex_imprime_boletos_nota_saida_credinosp", 15},
    {"ex_imprime_boletos_nota_saida_real", 14},
    {"ex_impressao_duplicata_quandorill", 19},
    {"ex_impressao_duplicata_brumetova", 18},
    {"ex_pagamento_titulo", 4},
    {"ex_impressao_cheque_verosta", 20},
};

// One load of the module, unloaded (after LibExit) when it goes.
class Module {
public:
    Module()
    {
        // RTLD_NOW resolves the library's functions at load, so an unresolved one fails here and
        // not in the middle of a test. RTLD_LOCAL keeps its symbols out of the lookup for
        // libraries loaded later.
        handle_ = dlopen(modulePath().toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
        // A constructor cannot return a result, so the failure is recorded here and the tests ask
        // loaded() before they go on.
        if (!handle_)
            ADD_FAILURE() << "dlopen: " << dlerror();
    }
    ~Module() { unload(); }

    // Looks an entry point up by its C name and casts it to F, which callers take from the
    // declaration with decltype. The result is null if the library is not loaded or lacks the
    // name, so the wrappers below need a loaded module.
    template <class F>
    F* fn(const char* name) const
    {
        return reinterpret_cast<F*>(handle_ ? dlsym(handle_, name) : nullptr);
    }
    // The host's connection is the middle argument; these tests pass null for the other two. An
    // exception thrown in the library reaches the caller.
    void dbSync(PGconn* c) const { fn<decltype(DBSync)>("DBSync")(nullptr, c, nullptr); }
    void libExit() const { fn<decltype(LibExit)>("LibExit")(); }
    // Reads 1 when no usable language was handed over and 0 once LibExit has run.
    int language() const { return fn<decltype(korvo_active_language)>("korvo_active_language")(); }
    QStringList params() const
    {
        // The parameters arrive as one text with a line for each. An empty text is handled apart
        // because splitting it would give a list holding one empty string.
        const QString text = QString::fromUtf8(fn<decltype(korvo_connection_parameters)>("korvo_connection_parameters")());
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
    PGconn* connection() const { return fn<decltype(korvo_connection_handle)>("korvo_connection_handle")(); }
    bool loaded() const { return handle_ != nullptr; }

    // LibExit and dlclose, as the host ends; true when the library really left the process.
    bool unload()
    {
        // A second call does nothing and returns false, so the destructor can follow an explicit
        // unload.
        if (!handle_)
            return false;
        // LibExit must come before dlclose, while its code is still mapped. Tests that have called
        // libExit themselves reach it a second time here.
        libExit();
        dlclose(handle_);
        handle_ = nullptr;
        // RTLD_NOLOAD loads nothing: it gives a handle only if the library is still in the
        // process. That handle counts as a further reference, so it is closed again.
        void* again = dlopen(modulePath().toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
        if (again)
            dlclose(again);
        return again == nullptr;
    }

private:
    void* handle_ = nullptr;
};

// Runs a query that must give exactly one row and returns its first column as text. An SQL NULL
// reads as an empty string; an error or another number of rows records a failure and returns a
// null string.
QString scalar(PGconn* c, const char* sql)
{
    PGresult* r = PQexec(c, sql);
    QString v;
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
        v = QString::fromUtf8(PQgetvalue(r, 0, 0));
    else
        ADD_FAILURE() << "query failed: " << sql << ": " << PQresultErrorMessage(r);
    PQclear(r);
    return v;
}

void insertRow(PGconn* c, const QString& name, const QString& value, int order)
{
    // The byte arrays are named so that the pointers taken from them stay valid until the
    // statement has run.
    const QByteArray n = name.toUtf8(), v = value.toUtf8(), o = QByteArray::number(order);
    const char* values[] = {n.constData(), v.constData(), o.constData()};
    // The values travel as text parameters and the server infers their types, so quotes or
    // asterisks in a name need no escaping.
    PGresult* r = PQexecParams(c, "INSERT INTO korvo.korvo_session (name, c_value, n_value) VALUES ($1, $2, $3)", 3,
                               nullptr, values, nullptr, nullptr, 0);
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
    PQclear(r);
}

TEST(ModuleLibrary, CarriesEveryEntryPointWithItsOrdinal)
{
    Module m;
    ASSERT_TRUE(m.loaded());
    // The function returns the table and writes its length into n.
    int n = 0;
    const KorvoExport* table = m.fn<decltype(korvo_export_table)>("korvo_export_table")(&n);
    std::map<std::string, int> got;
    for (int i = 0; i < n; ++i)
        got[table[i].name] = table[i].ordinal;
    // The count is checked besides the map, since two table entries with the same name would fall
    // together in the map.
    EXPECT_EQ(n, 32);
    EXPECT_EQ(got, expectedExports);
    for (const auto& [name, ordinal] : expectedExports)
        EXPECT_NE(m.fn<void()>(name.c_str()), nullptr) << name << " is not exported";
    // Only the entry points leave the library, not the pieces linked into it.
    EXPECT_EQ(m.fn<void()>("_ZN5korvo6DBSyncEP7pg_conn"), nullptr);
}

// Rows put into the hand-over table, in insertion order, with the parameter list and the language
// that DBSync must make of them.
struct HandOverCase {
    const char* what;
    std::vector<std::tuple<QString, QString, int>> rows;   // NAME, C_VALUE, N_VALUE
    QStringList params;
    int language;
};

class HandOver : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(HandOver, BecomesTheConnectionParametersAndLanguage)
{
    const HandOverCase& c = GetParam();
    PGconn* host = connect();
    // A row that is not for the module stays where it is.
    insertRow(host, QStringLiteral("OUTRA COISA"), QStringLiteral("x"), 0);
    // Counts the rows that must still be there after DBSync, beginning with the one just inserted.
    int staying = 1;
    for (const auto& [name, value, order] : c.rows) {
        insertRow(host, name, value, order);
        // A row whose name starts with the exact marker is taken over and removed; any other adds
        // one to those that stay.
        staying += name.startsWith(QLatin1String("*BDE*")) ? 0 : 1;
    }
    {
        // The inner block ends the module before the connection is tried again, so the checks
        // after it run with the library gone.
        Module m;
        ASSERT_TRUE(m.loaded());
        m.dbSync(host);
        EXPECT_EQ(m.params(), c.params);
        EXPECT_EQ(m.language(), c.language);
        EXPECT_EQ(m.connection(), host) << "the shared connection must run on the host's handle";
        EXPECT_EQ(scalar(host, "SELECT count(*) FROM korvo.korvo_session WHERE name LIKE '*BDE*%'"), QStringLiteral("0"));
        // Nothing beyond the marked rows may be deleted: with the lower-case marker, for example,
        // two rows remain.
        EXPECT_EQ(scalar(host, "SELECT count(*) FROM korvo.korvo_session"), QString::number(staying));
        EXPECT_TRUE(m.unload()) << "the library stayed in the process after dlclose";
    }
    // Neither LibExit nor dlclose may close a connection that the host owns.
    EXPECT_EQ(PQstatus(host), CONNECTION_OK);
    EXPECT_EQ(scalar(host, "SELECT 41 + 1"), QStringLiteral("42"));
    PQfinish(host);
}

// Rows inserted with N_VALUE 2 and then 1 come out in the order 1, 2. The marker is removed
// wherever it stands, so *BDE*X*BDE*Y becomes XY. A language of "abc" or "9" stays in the
// parameters as written while the active language is 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, HandOver,
    ::testing::Values(
        HandOverCase{"NValueOrder",
                     {{"*BDE*USER NAME", "maria", 2}, {"*BDE*LANGUAGE", "2", 1}},
                     {"LANGUAGE=2", "USER NAME=maria"}, 2},
        HandOverCase{"MarkerInsideTheName", {{"*BDE*X*BDE*Y", "v", 1}}, {"XY=v"}, 1},
        HandOverCase{"English", {{"*BDE*LANGUAGE", "3", 1}, {"*BDE*DEFAULT COMPANY", "7", 2}},
                     {"LANGUAGE=3", "DEFAULT COMPANY=7"}, 3},
        HandOverCase{"NotANumber", {{"*BDE*LANGUAGE", "abc", 1}}, {"LANGUAGE=abc"}, 1},
        HandOverCase{"NoLanguageRow", {{"*BDE*USER NAME", "ana", 1}}, {"USER NAME=ana"}, 1},
        HandOverCase{"OutOfRange", {{"*BDE*LANGUAGE", "9", 1}}, {"LANGUAGE=9"}, 1},
        // The marker is matched exactly: a lower-case one is not the module's.
        HandOverCase{"NoRows", {{"*bde*LANGUAGE", "2", 1}}, {}, 1}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ModuleLibrary, LaterBindingReplacesParametersAndAFailedOneKeepsThem)
{
    // A database of its own, because the test later renames a view in it that other tests need.
    const QString db = korvo::test::freshDatabase();
    PGconn* host = connect(db);
    Module m;
    ASSERT_TRUE(m.loaded());
    insertRow(host, QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    m.dbSync(host);
    ASSERT_EQ(m.language(), 2);

    // Bound again without rows: an empty parameter list and the first language.
    m.dbSync(host);
    EXPECT_EQ(m.params(), QStringList());
    EXPECT_EQ(m.language(), 1);

    // DBSync removed the first language row, so a new one is needed to set a state that the failed
    // call could spoil.
    insertRow(host, QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    m.dbSync(host);
    ASSERT_EQ(m.language(), 3);

    // The hand-over table cannot be read: the error returns to the host, nothing else changes.
    korvo::test::execSuperuser(QStringLiteral("ALTER VIEW korvo.korvo_session RENAME TO korvo_session_fora"), db);
    // The rename made the view unreadable under its old name. The call must fail before it changes
    // anything, so the three checks below find the values of the previous binding.
    EXPECT_THROW(m.dbSync(host), std::exception);
    EXPECT_EQ(m.params(), QStringList{QStringLiteral("LANGUAGE=3")});
    EXPECT_EQ(m.language(), 3);
    EXPECT_EQ(m.connection(), host);
    EXPECT_TRUE(m.unload());
    EXPECT_EQ(scalar(host, "SELECT 1"), QStringLiteral("1"));
    PQfinish(host);
}

// The connection the module adopts is an ERP clerk's login: no superuser, no role or database
// creation, a member of the module's role, owner of no schema.
TEST(ModuleLibrary, TheAdoptedConnectionIsAClerksLogin)
{
    PGconn* host = connect();
    {
        Module m;
        ASSERT_TRUE(m.loaded());
        m.dbSync(host);
        PGconn* c = m.connection();
        ASSERT_NE(c, nullptr);
        // The attributes are those of session_user, the role that logged in, which a SET ROLE does
        // not change. Joined to text, a boolean is written out as true or false, not as the t or f
        // a plain column gives.
        EXPECT_EQ(scalar(c, "SELECT current_setting('is_superuser') || '|' || r.rolsuper || '|' || r.rolcreaterole || '|'"
                            " || r.rolcreatedb || '|' || r.rolbypassrls || '|' || pg_has_role(r.oid, 'korvo_user', 'USAGE')"
                            "  FROM pg_roles r WHERE r.rolname = session_user"),
                  QStringLiteral("off|false|false|false|false|true"));
        // The owner of a schema could alter what is in it whatever was granted, so the login must
        // own none.
        EXPECT_EQ(scalar(c, "SELECT count(*) FROM pg_namespace n JOIN pg_roles r ON r.oid = n.nspowner WHERE r.rolname = session_user"),
                  QStringLiteral("0"));
    }
    PQfinish(host);
}

// A host that ended before the module adopted its connection leaves its hand-over rows (its
// password among them), and a session that ended its in-lists and a settlement's work rows: the
// next module that adopts a connection drops them; a live session's rows stay.
TEST(ModuleLibrary, AdoptionDropsTheRowsOfSessionsThatEnded)
{
    const QString db = korvo::test::freshDatabase();
    // One insert for each of the six tables counted below. They are written under the names a
    // session uses; the counts read the tables ending in _dados, where the column sessao tells the
    // sessions apart.
    const char* linhas =
        "INSERT INTO korvo.korvo_session (name, c_value, n_value) VALUES ('*BDE*PASSWORD', 'S3cretAdminPw', 1);"
        "INSERT INTO korvo.clausula_in (chave, numero) VALUES (2, 4002);"
        "INSERT INTO korvo_fin.temp_moeda_liquidacao (chave, moeda) VALUES (4002, 1);"
        "INSERT INTO korvo_fin.temp_transacao_titulo_pagar (id_transacao_pagamento, sequencial_titulo_pagar) VALUES (9, 4002);"
        "INSERT INTO korvo_fin.temp_pag_cheques (id_temp_pag_cheques, valor) VALUES (1, 10);"
        "INSERT INTO korvo_fin.temp_pag_adiantamentos (id_temp_pag_adiantamentos, valor) VALUES (1, 10);";
    PGconn* encerrada = connect(db);
    PGconn* viva = connect(db);
    // Both sessions get the same rows, so their session key is the one thing that can decide which
    // are dropped.
    exec(encerrada, QString::fromUtf8(linhas));
    exec(viva, QString::fromUtf8(linhas));
    // The key and the backend's process number can be asked only while the connection is open, so
    // they are read before it is closed.
    const QString chaveEncerrada = scalar(encerrada, "SELECT korvo.session_key()");
    const QString chaveViva = scalar(viva, "SELECT korvo.session_key()");
    const int pid = PQbackendPID(encerrada);
    PQfinish(encerrada);
    // The rows of both sessions are counted from a third connection, as one of the two has already
    // ended.
    PGconn* su = korvo::test::connectSuperuser(db);
    // The server lets a backend go a moment after its client.
    for (int i = 0; i < 200 && scalar(su, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid).toUtf8().constData()) != QLatin1String("0"); ++i)
        QThread::msleep(25);
    // Counts one session's rows in the six tables and joins the numbers with bars. A single arg
    // call replaces each %1 in the statement with the key.
    const auto linhasDe = [&](const QString& chave) {
        return scalar(su, QStringLiteral("SELECT (SELECT count(*) FROM korvo.korvo_session_dados WHERE sessao = '%1') || '|' ||"
                                         " (SELECT count(*) FROM korvo.clausula_in_dados WHERE sessao = '%1') || '|' ||"
                                         " (SELECT count(*) FROM korvo_fin.temp_moeda_liquidacao_dados WHERE sessao = '%1') || '|' ||"
                                         " (SELECT count(*) FROM korvo_fin.temp_transacao_titulo_pagar_dados WHERE sessao = '%1') || '|' ||"
                                         " (SELECT count(*) FROM korvo_fin.temp_pag_cheques_dados WHERE sessao = '%1') || '|' ||"
                                         " (SELECT count(*) FROM korvo_fin.temp_pag_adiantamentos_dados WHERE sessao = '%1')")
                              .arg(chave)
                              .toUtf8()
                              .constData());
    };
    // Shows that closing a connection does not remove its rows by itself; without this the zeros
    // below would prove nothing about the module.
    ASSERT_EQ(linhasDe(chaveEncerrada), QStringLiteral("1|1|1|1|1|1"));
    PGconn* host = connect(db);
    {
        Module m;
        ASSERT_TRUE(m.loaded());
        m.dbSync(host);
    }
    EXPECT_EQ(linhasDe(chaveEncerrada), QStringLiteral("0|0|0|0|0|0"));
    EXPECT_EQ(linhasDe(chaveViva), QStringLiteral("1|1|1|1|1|1"));
    PQfinish(host);
    PQfinish(su);
    PQfinish(viva);
}

// Qt's own buttons and dialogs speak Portuguese while the module is loaded, whatever the machine's
// locale, and its translator leaves the process with it.
TEST(ModuleLibrary, QtsOwnTextsArePortugueseWhileLoaded)
{
    korvo::RemoveTraducoesQt();   // this program's own, from the module code it links
    // The starting point: with no translator installed, translate returns the source text
    // unchanged.
    ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    {
        Module m;
        ASSERT_TRUE(m.loaded());
        // The box is created after the module was loaded, so its buttons take their texts with the
        // translator in place.
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Sim"));
        EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Não"));
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancelar"));
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("&Nome do arquivo:"));
    }
    // The same lookup gives the English text again, so no translator is left pointing into the
    // unloaded library.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

TEST(ModuleLibrary, RefusesToBindWithoutAHandleOrAfterShutDown)
{
    Module m;
    ASSERT_TRUE(m.loaded());
    // A null handle is an error, and it must not make the module connect with settings of its own.
    EXPECT_THROW(m.dbSync(nullptr), std::exception);
    EXPECT_EQ(m.connection(), nullptr) << "no connection of its own may be opened instead";

    PGconn* host = connect();
    m.libExit();
    EXPECT_EQ(m.language(), 0);
    // LibExit is final for this load of the library: even a good connection is refused afterwards.
    EXPECT_THROW(m.dbSync(host), std::exception);
    // A refused connection is left as it was and the host can go on using it.
    EXPECT_EQ(scalar(host, "SELECT 1"), QStringLiteral("1"));
    PQfinish(host);
}

// The message an entry point raised, or empty when it ran.
QString raised(const std::function<void()>& call)
{
    // Catching std::exception here also shows that the type is recognised across the library
    // boundary. Any other type would pass through and fail the test.
    try {
        call();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// One entry point of each kind, called as the host calls it; the objects are null, as nothing may
// reach them before the module is bound.
const std::vector<std::pair<const char*, std::function<void(const Module&)>>>& chamadasSemObjetos()
{
    using namespace korvo::host;
    // Each name is stored beside its call because the refusal begins with the name of the entry
    // point. The list is built once and serves both tests that go through it.
    static const std::vector<std::pair<const char*, std::function<void(const Module&)>>> c = {
        {"ex_gera_pagamento_eletronico_itau", [](const Module& m) {
             TF_Enviar_Pagamento_Banco* f = nullptr;
             m.fn<decltype(ex_gera_pagamento_eletronico_itau)>("ex_gera_pagamento_eletronico_itau")(f, nullptr);
         }},
        {"ex_processar_retorno_safra", [](const Module& m) {
             TF_Processar_Retorno* f = nullptr;
             m.fn<decltype(ex_processar_retorno_safra)>("ex_processar_retorno_safra")(f);
         }},
        {"ex_imprime_boletos_nota_saida_bradesco", [](const Module& m) {
             korvo::db::Query* d = nullptr;
             TRDprint* p = nullptr;
             m.fn<decltype(ex_imprime_boletos_nota_saida_bradesco)>("ex_imprime_boletos_nota_saida_bradesco")(d, p);
         }},
        {"ex_impressao_duplicata_brumetova", [](const Module& m) {
             TF_Nota_Faturada* f = nullptr;
             m.fn<decltype(ex_impressao_duplicata_brumetova)>("ex_impressao_duplicata_brumetova")(f);
         }},
        {"ex_pagamento_titulo", [](const Module& m) { m.fn<decltype(ex_pagamento_titulo)>("ex_pagamento_titulo")(nullptr, true); }},
        {"korvo_abre_janela", [](const Module& m) { m.fn<decltype(korvo_abre_janela)>("korvo_abre_janela")("banco", true); }},
    };
    return c;
}

TEST(ModuleLibrary, EveryEntryPointRefusesToRunBeforeDBSyncAndAfterLibExit)
{
    Module m;
    ASSERT_TRUE(m.loaded());
    // If an entry point used its arguments before asking whether the module is bound, these calls
    // would reach a null object instead of giving the message.
    for (const auto& [nome, chama] : chamadasSemObjetos()) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(raised([&] { chama(m); }),
                  QStringLiteral("%1: chamada antes de DBSync; o ERP empresta a sua conexão ao módulo com DBSync antes de "
                                 "qualquer outra exportação").arg(QLatin1String(nome)));
    }
    EXPECT_EQ(m.connection(), nullptr) << "no connection of its own may be opened instead";
    PGconn* host = connect();
    // Binding and then ending the module leads to the other refusal: the text must tell a module
    // that has finished from one that was never bound.
    m.dbSync(host);
    m.libExit();
    for (const auto& [nome, chama] : chamadasSemObjetos())
        EXPECT_EQ(raised([&] { chama(m); }), QStringLiteral("%1: o módulo foi finalizado (LibExit)").arg(QLatin1String(nome)));
    PQfinish(host);
}

// The ERP's objects and the module run on the one connection the ERP lent with DBSync: the ERP
// adopts nothing itself, and its own queries run in the session the module works in.
TEST(ModuleLibrary, TheErpsObjectsRunOnTheConnectionDBSyncAdopted)
{
    PGconn* host = connect();
    auto& base = korvo::db::Database::dataBase();
    // The shared database is closed first, so the handle found after DBSync can have come only
    // from that call.
    base.close();
    {
        Module m;
        ASSERT_TRUE(m.loaded());
        m.dbSync(host);
        // This program looks at its own Database::dataBase() and finds the lent handle there, so
        // it and the module share one object.
        EXPECT_EQ(base.handle(), host);
        korvo::host::TF_Processar_Retorno janela;
        // The query inside the window object is attached to the shared database from construction,
        // with no connection set by the test.
        EXPECT_EQ(&janela.Q_LocalizaPagamento.database(), &base);
        korvo::db::Query q;
        q.setSQL(QStringLiteral("SELECT pg_backend_pid() AS pid"));
        q.Open();
        // Equal process numbers mean the same server session, so the query would also see
        // temporary tables and uncommitted rows.
        EXPECT_EQ(q.FieldByName(QStringLiteral("PID")).AsInteger(), PQbackendPID(host));
        q.Close();
        EXPECT_TRUE(m.unload());
    }
    EXPECT_FALSE(base.connected()) << "LibExit lets go of the ERP's connection";
    EXPECT_EQ(scalar(host, "SELECT 1"), QStringLiteral("1"));
    PQfinish(host);
}

// An ERP built against another interface has that interface's library of the host objects loaded:
// its objects are laid out otherwise, and the module refuses to run, naming both versions.
TEST(ModuleLibrary, RefusesAnErpBuiltAgainstAnotherInterface)
{
    // The other library is loaded before the module and is never called: its presence in the
    // process is enough to cause the refusal.
    void* outra = dlopen(KORVO_OUTRA_INTERFACE_LIB, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(outra, nullptr) << dlerror();
    PGconn* host = connect();
    {
        Module m;
        ASSERT_TRUE(m.loaded());
        // The reason is built once, as DBSync and the other entry points must give the same text
        // after their own name. %1 takes the path of the library found and %2 the interface
        // version of this build.
        const QString motivo = QStringLiteral("o ERP foi compilado para a interface 999 do módulo (%1) e este módulo é da "
                                              "interface %2: instale o módulo da interface do ERP, ou compile o ERP com os "
                                              "cabeçalhos desta instalação")
                                   .arg(QStringLiteral(KORVO_OUTRA_INTERFACE_LIB))
                                   .arg(KORVO_INTERFACE_VERSION);
        EXPECT_EQ(raised([&] { m.dbSync(host); }), QStringLiteral("DBSync: ") + motivo);
        EXPECT_EQ(m.connection(), nullptr);
        // The refusal must come before the adoption, so the shared database has not received the
        // host's handle.
        EXPECT_NE(korvo::db::Database::dataBase().handle(), host);
        for (const auto& [nome, chama] : chamadasSemObjetos())
            EXPECT_EQ(raised([&] { chama(m); }), QLatin1String(nome) + QStringLiteral(": ") + motivo);
        EXPECT_TRUE(m.unload());
    }
    // With the other library closed, a fresh load of the module accepts the same connection, which
    // shows that the reason for refusing was that library.
    dlclose(outra);
    Module m;
    m.dbSync(host);
    EXPECT_EQ(m.connection(), host) << "without the other library the module binds";
    EXPECT_TRUE(m.unload());
    PQfinish(host);
}

struct HostRun {
    int status;
    QString out, err;
};

// Runs korvo-host from the build directory and waits for it. The environment is that of the test
// program unless the caller passes another one.
HostRun runHost(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProgram(QDir(buildDir()).filePath(QStringLiteral("korvo-host")));
    p.setArguments(args);
    p.start();
    // Closing the input makes a read from it end at once instead of waiting for text.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(HostStandIn, ListsEveryExportWithItsOrdinal)
{
    const HostRun r = runHost({QStringLiteral("--list")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    std::map<std::string, int> got;
    for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // Each line must be a name, a TAB and a number. The check comes before f[1] is read, which
        // a line without a TAB would not have.
        ASSERT_EQ(f.size(), 2) << line.toStdString();
        got[f[0].toStdString()] = f[1].toInt();
    }
    EXPECT_EQ(got, expectedExports);
}

TEST(HostStandIn, HandsItsRowsOverAndBindsTheModuleToItsConnection)
{
    const HostRun r = runHost({QStringLiteral("--db"), korvo::test::conninfo(), QStringLiteral("--language"),
                               QStringLiteral("2"), QStringLiteral("--user"), QStringLiteral("maria"),
                               QStringLiteral("session")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The whole output is compared: the company appears as 1 although no option gave it, idioma is
    // the language the module made active, and conexao=host says it runs on the lent connection.
    EXPECT_EQ(r.out, QStringLiteral("LANGUAGE=2\nDEFAULT COMPANY=1\nUSER NAME=maria\nidioma=2\nconexao=host\n"));
}

// A field of a return may hold any byte: a TAB or a NUL in it must neither shift nor cut the row.
TEST(HostStandIn, ReturnListingEscapesControlCharacters)
{
    const QString info = korvo::test::freshDatabase();
    PGconn* c = korvo::test::connect(info);
    // Payment 1 with transfer item 2101 is the record that the line in the return file refers to.
    korvo::test::exec(c, QStringLiteral(
        "INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, nome_arquivo, situacao) VALUES (1, 'PG000001', 'E');"
        "INSERT INTO korvo_fin.item_pagamento_transferencia (id_item_pagamento_transf, sequencial_pagamento) VALUES (2101, 1);"));
    PQfinish(c);

    // A Safra return: a transfer record whose payee name holds a TAB and a NUL.
    auto linha = [] { return QByteArray(400, ' '); };
    // Each record starts as 400 blanks. Every replace puts in as many bytes as it takes out, which
    // keeps the later fields at their offsets.
    QByteArray cabecalho = linha(), detalhe = linha(), trailer = linha();
    cabecalho.replace(0, 2, "02");
    // Offsets count from zero. The item number 2101 is written twice, filled with zeros to 24
    // digits at 38 and to 15 at 120.
    detalhe.replace(0, 1, "1").replace(37, 1, "T").replace(38, 24, "000000000000000000002101").replace(120, 15, "000000000002101").replace(107, 3, "L00");
    detalhe.replace(146, 6, "100324").replace(152, 13, "0000000012345").replace(217, 13, "0000000012345");
    // The length 10 is given because a plain C string would end at the NUL: three letters, a TAB,
    // three letters, the NUL and two more characters.
    detalhe.replace(384, 6, "110324").replace(295, 10, QByteArray("ANA\tBEL\0X!", 10));
    trailer.replace(0, 1, "9");
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("safra.ret")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cabecalho + "\r\n" + detalhe + "\r\n" + trailer + "\r\n");
    // The file is closed so that its bytes are on disk before the other process opens it.
    f.close();

    const HostRun r = runHost({QStringLiteral("--db"), info, QStringLiteral("ex_processar_retorno_safra"), QStringLiteral("--file"), f.fileName()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList l = r.out.split(QLatin1Char('\n'));
    ASSERT_GE(l.size(), 2) << r.out.toStdString();
    // Fields are looked up by the name in the heading line, so the test does not depend on the
    // order of the columns.
    const QStringList cabecalhos = l[0].split(QLatin1Char('\t')), campos = l[1].split(QLatin1Char('\t'));
    // A raw TAB in the name would add a field to the row and make it longer than the heading.
    ASSERT_EQ(campos.size(), cabecalhos.size()) << l[1].toStdString();
    // The control characters come out as a backslash and a letter or digit, two visible characters
    // each, and the text after the NUL is still there.
    EXPECT_EQ(campos[cabecalhos.indexOf(QStringLiteral("FORNECEDOR"))], QStringLiteral("ANA\\tBEL\\0X!"));
    EXPECT_EQ(campos[cabecalhos.indexOf(QStringLiteral("NUMERO_PAGAMENTO"))], QStringLiteral("2101"));
}

// What is no regular file is refused at once: /dev/zero would be read until memory ran out, and a
// FIFO with no writer would hold the reader for ever.
TEST(HostStandIn, ReturnCommandRefusesWhatIsNoFileAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("retorno.fifo"));
    // The FIFO is given no writer, so simply opening it for reading would block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A device and a FIFO both exist and can be named like a file, so a check that the path exists
    // would let them through.
    for (const QString& caminho : {QStringLiteral("/dev/zero"), fifo}) {
        SCOPED_TRACE(caminho.toStdString());
        const HostRun r = runHost({QStringLiteral("--db"), korvo::test::conninfo(), QStringLiteral("ex_processar_retorno_itau"),
                                   QStringLiteral("--file"), caminho});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("\"%1\" não é um arquivo comum").arg(caminho))) << r.err.toStdString();
        // The last line of the output shows that processing stays disabled when no file could be
        // read.
        EXPECT_TRUE(r.out.endsWith(QStringLiteral("b_processa\tdesabilitado\n"))) << r.out.toStdString();
    }
}

// A NUL in a field the bank wrote does not cut the message that names it.
TEST(HostStandIn, ReturnCommandShowsAMessageWhole)
{
    const QString info = korvo::test::freshDatabase();
    PGconn* c = korvo::test::connect(info);
    // Title 501 with payment item 101, the item number that the return record carries.
    korvo::test::exec(c, QStringLiteral(
        "INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar) VALUES (501);"
        "INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_titulo_pagar) VALUES (101, 501);"));
    PQfinish(c);

    // A CNAB 240 answer whose segment A for item 101 holds a NUL in its amount paid (163-177).
    auto registro = [](const char* inicio) { return QByteArray(inicio).leftJustified(240, ' '); };
    QByteArray detalhe = registro("00100013     A");
    // Offsets count from zero, one less than the column: the item number is at 73, that is column
    // 74.
    detalhe.replace(73, 3, "101").replace(93, 8, "10032024").replace(154, 8, "11032024");
    QByteArray valor("000000000012345");
    // The byte at index 5 of the fifteen becomes NUL, leaving five zeros before it and 000012345
    // after it, the two pieces the message must show.
    valor[5] = '\0';
    // The amount is passed as a QByteArray, which carries its length, so the bytes after the NUL
    // are written too. Offset 162 with 15 bytes covers columns 163 to 177.
    detalhe.replace(162, 15, valor).replace(230, 2, "00");
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("nul.ret")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(registro("00100000") + "\r\n" + detalhe + "\r\n" + registro("00199999") + "\r\n");
    f.close();

    const HostRun r = runHost({QStringLiteral("--db"), info, QStringLiteral("ex_processar_retorno_cnab240"), QStringLiteral("--file"), f.fileName()});
    // The unreadable amount ends the run with status 1, and the message quotes the field with the
    // NUL written as a backslash and a zero.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("'00000") + QStringLiteral("\\0") + QStringLiteral("000012345' não é um valor numérico válido")))
        << r.err.toStdString();
}

TEST(HostStandIn, ReportsUnknownCommandsAndAMissingDatabase)
{
    // Status 2 stands for a command that is not known, status 1 for a known one that failed, as
    // with the missing database below.
    EXPECT_EQ(runHost({QStringLiteral("--db"), korvo::test::conninfo(), QStringLiteral("nada")}).status, 2);
    // A mistyped export is unknown, and the module's names are listed.
    const HostRun errada = runHost({QStringLiteral("--db"), korvo::test::conninfo(), QStringLiteral("ex_gera_pagamento_eletronico_bradezco")});
    EXPECT_EQ(errada.status, 2);
    EXPECT_TRUE(errada.err.contains(QStringLiteral("korvo-host: exportação desconhecida ex_gera_pagamento_eletronico_bradezco;")))
        << errada.err.toStdString();
    // Each name is searched for between its line breaks, so a name that is the beginning of a
    // longer one must still have a line of its own.
    for (const auto& [nome, ordinal] : expectedExports)
        EXPECT_TRUE(errada.err.contains(QStringLiteral("\n  ") + QString::fromStdString(nome) + QLatin1Char('\n'))) << nome;
    const HostRun noDb = runHost({QStringLiteral("--db"), QStringLiteral("dbname=nao_existe_korvo"), QStringLiteral("session")});
    EXPECT_EQ(noDb.status, 1);
    EXPECT_TRUE(noDb.err.contains(QStringLiteral("não foi possível conectar"))) << noDb.err.toStdString();
}

// A file given as the printer receives every duplicata of the run, one document after another,
// as a printer would; a print refused ends the stand-in with an error status.
TEST(HostStandIn, DuplicatasGoToTheDeviceOneAfterAnotherAndARefusedPrintFails)
{
    const QString info = korvo::test::freshDemoDatabase();
    QTemporaryDir dir;
    const QString lp = dir.filePath(QStringLiteral("lp0"));
    {
        // The file starts with old bytes, so the test can tell whether a run clears it or writes
        // behind them.
        QFile velho(lp);
        ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
        velho.write("of an earlier run");
    }
    auto imprime = [&](const QString& titulos) {
        return runHost({QStringLiteral("--db"), info, QStringLiteral("ex_impressao_duplicata_brumetova"), QStringLiteral("--device"), lp,
                        QStringLiteral("--titulos"), titulos});
    };
    // Two titles in one run: the second document must be added behind the first, although the run
    // as a whole replaces the old content.
    const HostRun dois = imprime(QStringLiteral("2001,2002"));
    ASSERT_EQ(dois.status, 0) << dois.err.toStdString();
    QFile f(lp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // Each document starts by resetting the printer (ESC @).
    EXPECT_EQ(bytes.count("\x1b@"), 2);
    EXPECT_TRUE(bytes.startsWith("\x1b@"));
    // The documents stand in the file in the order in which the titles were asked for.
    EXPECT_LT(bytes.indexOf("1234/1"), bytes.indexOf("1234/2"));
    EXPECT_FALSE(bytes.contains("earlier run"));

    PGconn* c = connect(info);
    // An amount of ten digits is too wide for its field on the form. The print must be refused, as
    // a shortened amount would be a wrong one.
    exec(c, QStringLiteral("UPDATE korvo_fin.titulo_receber SET valor = 33333333.33 WHERE sequencial_titulo_receber = 2003"));
    PQfinish(c);
    const HostRun recusada = imprime(QStringLiteral("2003"));
    EXPECT_NE(recusada.status, 0);
    EXPECT_TRUE(recusada.err.contains(QStringLiteral("não cabe no seu campo da duplicata"))) << recusada.err.toStdString();
}

// Without a screen the window would wait for clicks nobody can give: it says so and ends.
TEST(HostStandIn, GuiWithoutADisplaySaysSoAndEnds)
{
    QProcessEnvironment none = QProcessEnvironment::systemEnvironment();
    // With these three variables gone, Qt has no display and no platform named by the environment.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        none.remove(QLatin1String(v));
    // Here a display is named, but no server is expected to answer at :97, so looking only at
    // whether the variable is set would not be enough.
    QProcessEnvironment unreachable = none;
    unreachable.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
    // The offscreen platform starts without an error but shows nothing to a user, so it has to be
    // refused as well.
    QProcessEnvironment offscreen = none;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QProcessEnvironment& env : {none, unreachable, offscreen}) {
        const HostRun r = runHost({QStringLiteral("--db"), korvo::test::conninfo(), QStringLiteral("--gui")}, env);
        EXPECT_EQ(r.status, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("--gui precisa de uma tela"))) << r.err.toStdString();
    }
}

// ---- the windows that no export opens ---------------------------------------------------------

QString demoBancos()
{
    // Loaded once, on the first call, and shared by the tests that open windows on the demo banks.
    static const QString info = [] {
        const QString db = korvo::test::freshDatabase();
        PGconn* c = connect(db);
        korvo::test::loadDemo(c, {QStringLiteral("remessa.sql"), QStringLiteral("z31_bancos.sql")});
        PQfinish(c);
        return db;
    }();
    return info;
}

// The names of the windows the module opens by name.
QStringList janelas(const Module& m)
{
    // Copies the names into a list. The function returns the table and writes the number of
    // entries into n.
    int n = 0;
    const char* const* nomes = m.fn<decltype(korvo_janelas)>("korvo_janelas")(&n);
    QStringList lista;
    for (int i = 0; i < n; ++i)
        lista << QString::fromUtf8(nomes[i]);
    return lista;
}

TEST(ModuleLibrary, OpensTheBankRegisterByNameAndRefusesAnUnknownName)
{
    PGconn* host = connect(demoBancos());
    Module m;
    ASSERT_TRUE(m.loaded());
    m.dbSync(host);
    int n = 0;
    const char* const* nomes = m.fn<decltype(korvo_janelas)>("korvo_janelas")(&n);
    QStringList lista;
    for (int i = 0; i < n; ++i)
        lista << QString::fromUtf8(nomes[i]);
    EXPECT_TRUE(lista.contains(QStringLiteral("banco"))) << lista.join(',').toStdString();
    // The table is closed by a null entry after the counted ones, so a caller may walk it with or
    // without the count.
    EXPECT_EQ(nomes[n], nullptr);

    auto abre = m.fn<decltype(korvo_abre_janela)>("korvo_abre_janela");
    // Caught by hand instead of with EXPECT_THROW because the text of the message is checked too.
    try {
        abre("nada", true);
        ADD_FAILURE() << "an unknown window opened";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "nada: não disponível nesta versão");
    }

    // Modeless: shown at once on the demo banks, and gone when the user closes it.
    abre("banco", false);
    // The call returns no window, so it is looked for among the program's top-level widgets by
    // object name. Being visible is part of the condition, as a hidden one would not count as
    // opened.
    QWidget* banco = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_Banco") && w->isVisible())
            banco = w;
    ASSERT_NE(banco, nullptr);
    EXPECT_EQ(banco->windowTitle(), QStringLiteral("Banco"));
    auto* grade = banco->findChild<QTableView*>(QStringLiteral("DBGrid1"));
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(grade->model()->rowCount(), 11);
    // Row and column count from zero: this is the second column of the fourth bank.
    EXPECT_EQ(grade->model()->index(3, 1).data().toString(), QStringLiteral("Banco Bradesco"));
    EXPECT_TRUE(banco->grab().save(QDir(korvo::test::artifactDir(QStringLiteral("screenshots"))).filePath(QStringLiteral("janela_banco.png"))));
    QPointer<QWidget> vivo(banco);
    banco->close();
    // Closing only posts the deletion, and no event loop is running in the test, so the posted
    // deletions are carried out here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vivo.isNull()) << "a closed modeless window is freed";
    // The window is gone before the library is unloaded; one left alive would have its code taken
    // from under it.
    EXPECT_TRUE(m.unload());
    PQfinish(host);
}

// The payable-title browse opens by name, over the statement the module carries; its title editor
// waits for the first title opened.
TEST(ModuleLibrary, OpensThePayableTitleBrowseByName)
{
    PGconn* host = connect(demoBancos());
    Module m;
    ASSERT_TRUE(m.loaded());
    m.dbSync(host);
    const QStringList lista = janelas(m);
    EXPECT_TRUE(lista.contains(QStringLiteral("titulo_pagar"))) << lista.join(',').toStdString();
    // The editor of a single title belongs to the browse and is not offered as a window of its
    // own.
    EXPECT_FALSE(lista.contains(QStringLiteral("titulo_pagar_detalhe")));

    m.fn<decltype(korvo_abre_janela)>("korvo_abre_janela")("titulo_pagar", false);
    QWidget* janela = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_Titulo_Pagar") && w->isVisible())
            janela = w;
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Título a Pagar"));
    // Opening the browse does not create the editor yet, so it is not found among the window's
    // children.
    EXPECT_EQ(janela->findChild<QWidget*>(QStringLiteral("F_Titulo_Pagar_Detalhe")), nullptr);
    janela->close();
    // Carries out the deletion posted by close, so that no window of the module is alive when the
    // library is unloaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m.unload());
    PQfinish(host);
}

TEST(HostStandIn, NamesTheWindowsItCanOpenAndRefusesTheOthers)
{
    // An unknown window name is status 1 and not 2: the command janela itself is known, and the
    // refusal is the one the module gives.
    const HostRun nada = runHost({QStringLiteral("--db"), korvo::test::conninfo(), QStringLiteral("janela"), QStringLiteral("nada")});
    EXPECT_EQ(nada.status, 1);
    EXPECT_TRUE(nada.err.contains(QStringLiteral("nada: não disponível nesta versão"))) << nada.err.toStdString();
    // A name the module does know is still refused without --gui, with a message that names the
    // window.
    const HostRun semTela = runHost({QStringLiteral("--db"), korvo::test::conninfo(), QStringLiteral("janela"), QStringLiteral("banco")});
    EXPECT_EQ(semTela.status, 1);
    EXPECT_TRUE(semTela.err.contains(QStringLiteral("banco: uma janela precisa de --gui"))) << semTela.err.toStdString();
    const HostRun ajuda = runHost({QStringLiteral("--help")});
    EXPECT_TRUE(ajuda.out.contains(QStringLiteral("janela NOME [--modeless]"))) << ajuda.out.toStdString();
}

// ---- the cheque printing window -----------------------------------------------------------------

TEST(ModuleLibrary, OpensTheChequePrintingWindowWithItsWorkTableAndDropsItWithTheWindow)
{
    PGconn* host = connect(korvo::test::freshDemoDatabase());
    Module m;
    ASSERT_TRUE(m.loaded());
    m.dbSync(host);
    auto abre = m.fn<decltype(ex_impressao_cheque_verosta)>("ex_impressao_cheque_verosta");
    // The number of cheque movements whose document is still "-". The window's work table must
    // hold one row for each of them.
    const QString semNumero = scalar(host, "SELECT count(*) FROM korvo_fin.movimento_bancario"
                                           " WHERE codigo_especie_movimento = 'CHE' AND documento = '-'");
    // Finds the visible cheque window, or null. The cast in the last return gives both returns the
    // same type, which the lambda needs to deduce its own.
    auto janela = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("F_Impressao_Cheque_Verosta") && w->isVisible())
                return w;
        return static_cast<QWidget*>(nullptr);
    };

    // Modeless: shown at once, its work table on the host's connection, both gone when it closes.
    abre(nullptr, false);
    QWidget* w = janela();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Impressão dos Cheques"));
    // A temporary table can be seen only in the session that made it, so counting it through host
    // shows that the window works on the host's connection.
    EXPECT_EQ(scalar(host, "SELECT count(*) FROM pg_temp.work_cheque"), semNumero);
    QPointer<QWidget> vivo(w);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vivo.isNull());
    // to_regclass gives NULL for a table that does not exist, where naming it in a query would be
    // an error. A plain boolean column reads as t.
    EXPECT_EQ(scalar(host, "SELECT to_regclass('pg_temp.work_cheque') IS NULL"), QStringLiteral("t"));

    // Modal: the call returns when the window is closed, and the window is freed.
    bool visto = false;
    // The modal call does not return until its window closes, so a timer has to act from inside
    // its event loop.
    QTimer fecha;
    fecha.setInterval(5);
    QObject::connect(&fecha, &QTimer::timeout, [&] {
        // The object name is checked so that another modal window would not be taken for this one.
        // Until the right one is active, the timer simply tries again 5 ms later.
        if (QWidget* aberta = QApplication::activeModalWidget(); aberta && aberta->objectName() == QLatin1String("F_Impressao_Cheque_Verosta")) {
            visto = true;
            EXPECT_EQ(scalar(host, "SELECT count(*) FROM pg_temp.work_cheque"), semNumero);
            // Closing the window ends the modal loop, and with it the call to abre below.
            aberta->close();
        }
    });
    fecha.start();
    abre(nullptr, true);
    fecha.stop();
    // Without this flag the test could pass although no window had ever appeared.
    EXPECT_TRUE(visto);
    EXPECT_EQ(janela(), nullptr);
    // The modal way out must drop the work table too, and before the call returns, as no posted
    // events are handled here.
    EXPECT_EQ(scalar(host, "SELECT to_regclass('pg_temp.work_cheque') IS NULL"), QStringLiteral("t"));
    EXPECT_TRUE(m.unload());
    PQfinish(host);
}

TEST(HostStandIn, TheChequeWindowNeedsAScreen)
{
    // Run without --gui, the export stops with status 1 and a message that names it, instead of
    // waiting on a window nobody sees.
    const HostRun r = runHost({QStringLiteral("--db"), korvo::test::conninfo(), QStringLiteral("ex_impressao_cheque_verosta")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ex_impressao_cheque_verosta: uma janela precisa de --gui"))) << r.err.toStdString();
}

} // namespace
