#pragma once
// The bank register's tests: a database with the demo banks of db/demo (remessa.sql, then the
// register's own z31_bancos.sql), loaded once per program; each test works on banks of its own
// (codes 900 and up), which SetUp removes again with everything that refers to them.
#include "forms/support.h"
#include "host/dialogs.h"
#include "payables/cadastro_bancos/banco.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/testdb.h"

#include <libpq-fe.h>

#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <memory>
#include <ostream>

namespace korvo::test {

inline QString bancosDemo()
{
    static const QString info = [] {
        const QString db = freshDatabase();
        PGconn* c = connect(db);
        loadDemo(c, {QStringLiteral("remessa.sql"), QStringLiteral("z31_bancos.sql")});
        PQfinish(c);
        return db;
    }();
    return info;
}

// One value as another connection reads it; "<null>" for null, "<none>" without a row.
inline QString lido(PGconn* c, const QString& query)
{
    PGresult* r = PQexec(c, query.toUtf8().constData());
    QString v = QStringLiteral("<none>");
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        v = QStringLiteral("<error> ") + QString::fromUtf8(PQresultErrorMessage(r));
    else if (PQntuples(r) > 0)
        v = PQgetisnull(r, 0, 0) ? QStringLiteral("<null>") : QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return v;
}

// The texts of the messages shown, in order.
inline QStringList mensagensMostradas(const ScriptedDialogs& dlg)
{
    QStringList out;
    for (const ShownDialog& s : dlg.shown)
        if (s.kind == QLatin1String("message"))
            out << s.text;
    return out;
}

// What the tests on a demo database share: the module's connection bound to it, and a second
// connection that sees only what was committed.
class TesteNoBanco : public ::testing::Test {
public:
    PGconn* outra = nullptr;

    // Binds the module's connection, undoes what a failed test left open and runs the clean-up.
    void preparaBanco(const QString& banco, const QString& limpeza)
    {
        bindSharedDatabase(banco);
        auto& db = db::Database::dataBase();
        if (db.InTransaction())
            db.Rollback();
        sql(limpeza);
        // A table of cases runs SetUp again for each case: the connection of the last one goes first.
        if (outra)
            PQfinish(outra);
        outra = connect(banco);
    }
    void TearDown() override
    {
        auto& db = db::Database::dataBase();
        if (db.InTransaction())
            db.Rollback();
        if (outra)
            PQfinish(outra);
        outra = nullptr;
    }

    static void sql(const QString& text) { db::Database::dataBase().execRaw(text); }
    // What only the tables' owner may do (schema changes, emptying tables whole), on the same database.
    static void superuser(const QString& text) { korvo::test::execSuperuserOnSharedDatabase(text); }
    QString le(const QString& query) const { return lido(outra, query); }
};

class BancoTest : public TesteNoBanco {
public:
    ScriptedDialogs dlg;
    ScopedDialogs scoped{&dlg};
    CapturedErrors errors;

    void SetUp() override
    {
        preparaBanco(bancosDemo(), QStringLiteral(
            "DELETE FROM korvo.usuario_restricao WHERE lower(usuario) = lower(current_user);"
            "DELETE FROM korvo_fin.config_boleto WHERE codigo_banco >= 900"
            "   OR id_tipo_codbar IN (SELECT id_tipo_codbar FROM korvo_fin.tipo_codbar WHERE codigo_banco >= 900);"
            "DELETE FROM korvo_fin.tipo_codbar WHERE codigo_banco >= 900;"
            "DELETE FROM korvo_fin.historico_conciliacao_extrato WHERE codigo_banco >= 900;"
            "DELETE FROM korvo_fin.banco_produto_financeiro WHERE codigo_banco >= 900;"
            "DELETE FROM korvo_fin.homologacao_boleto WHERE sequencial_conta_corrente >= 900;"
            "UPDATE korvo_fin.conta_corrente SET seq_conta_correspondente = NULL WHERE seq_conta_correspondente >= 900;"
            "DELETE FROM korvo_fin.conta_corrente WHERE sequencial_conta_corrente >= 900;"
            "DELETE FROM korvo_fin.agencia WHERE codigo_banco >= 900;"
            "DELETE FROM korvo_fin.banco WHERE codigo_banco >= 900;"));
        superuser(QStringLiteral("DROP TRIGGER IF EXISTS falha_copia ON korvo_fin.config_boleto"));
    }

    // A bank of the test's own, with the insert defaults of the register.
    static void novoBanco(int codigo, const QString& nome)
    {
        sql(QStringLiteral("INSERT INTO korvo_fin.banco (codigo_banco, nome, home_page) VALUES (%1, '%2', 'www.banco%1.com.br')")
                .arg(codigo)
                .arg(nome));
    }

    // A layout of the test's own with field rows "ordem:campo" of TIPO 0; its key.
    static int novoTipo(int banco, const QString& descricao, int padrao, const QStringList& campos = {})
    {
        db::Query q;
        q.setSQL(QStringLiteral("INSERT INTO korvo_fin.tipo_codbar (codigo_banco, descricao, codigo_barra_padrao)"
                                " VALUES (:b, :d, :p) RETURNING id_tipo_codbar"));
        q.ParamByName(QStringLiteral("b")).setAsInteger(banco);
        q.ParamByName(QStringLiteral("d")).setAsString(descricao);
        q.ParamByName(QStringLiteral("p")).setAsInteger(padrao);
        q.Open();
        const int id = int(q.FieldAt(0).AsInteger());
        int posicao = 20;
        for (const QString& c : campos) {
            const QStringList p = c.split(QLatin1Char(':'));
            sql(QStringLiteral("INSERT INTO korvo_fin.config_boleto (id_tipo_codbar, codigo_banco, tipo, ordem, nome_campo, descricao, posicao, tamanho)"
                               " VALUES (%1, %2, 0, %3, '%4', 'Campo %4', %5, 5)")
                    .arg(id)
                    .arg(banco)
                    .arg(p[0], p[1])
                    .arg(posicao));
            posicao += 5;
        }
        return id;
    }

    QStringList mensagens() const { return mensagensMostradas(dlg); }

    // The browse window on its rows, positioned on a bank.
    static void posiciona(payables::TF_Banco& w, int codigo)
    {
        if (!w.Q_Banco.Active())
            w.Q_Banco.Open();
        ASSERT_TRUE(w.Q_Banco.Locate(QStringLiteral("CODIGO_BANCO"), codigo)) << codigo;
    }
};

// Types into a line edit as the user does: focus, select all, keys.
inline void digita(QLineEdit* e, const QString& texto)
{
    e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
    if (texto.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, texto);
}

// Moves the focus on from a field, so that its exit runs.
inline void sai(QWidget* campo, QWidget* proximo)
{
    campo->setFocus(Qt::OtherFocusReason);
    proximo->setFocus(Qt::TabFocusReason);
}

} // namespace korvo::test

static inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(", ").toStdString() << ']'; }
