#pragma once
// The payment window's database tests: the ledger's registers (ledger_fixture.h) plus what the window
// reads (the user's companies, species and rights, the companies' payment parameters and accounts,
// the type's default account), loaded once per program; every test starts from no title, no
// payment and no work row, with a payment window of its own on the shared connection, the server's
// date fixed on the base date (Tuesday 15 December 2026) and a scripted dialog service.
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "pagamento_cadastros.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <QDate>
#include <QStringList>
#include <memory>

namespace korvo::test::pagamento {

inline QString bancoJanela()
{
    static const QString info = [] {
        const QString db = freshDatabase();
        PGconn* c = connect(db);
        exec(c, QString::fromUtf8(ledger::kCadastros));
        exec(c, QString::fromUtf8(kCadastrosJanela));
        PQfinish(c);
        return db;
    }();
    return info;
}

// One title's columns beyond the defaults of Janela::titulo.
struct Titulo {
    double valor = 100;
    int empresa = 1;
    int local = 1;
    int fornecedor = 1;
    int especie = 1;
    int indice = 1;
    QString origem = QStringLiteral("D");
    QString situacao = QStringLiteral("A");
    QDate vencimento = kBase;
    QDate vencimentoOriginal;          // the due date when invalid
    QString numero;                    // "NF-<key>" when empty
    QString extra;                     // more "column = value" assignments, SQL
};

class Janela : public ::testing::Test {
public:
    ScriptedDialogs dlg;
    ScopedDialogs scoped{&dlg};
    std::unique_ptr<settlement::PagamentoTitulo> p;
    QStringList focos;

    void SetUp() override
    {
        bindSharedDatabase(bancoJanela());
        auto& db = db::Database::dataBase();
        if (db.InTransaction())
            db.Rollback();
        superuser(QString::fromUtf8(kLimpeza));
        sql(QStringLiteral("SELECT pkg_korvo.set_empresa(1)"));
        novaJanela();
    }
    void TearDown() override
    {
        p.reset();
        auto& db = db::Database::dataBase();
        if (db.InTransaction())
            db.Rollback();
    }

    // A window shown on the base date, the server's clock on it too.
    void novaJanela()
    {
        p = std::make_unique<settlement::PagamentoTitulo>();
        p->dataServidor = [] { return kBase; };
        p->foco = [this](settlement::Campo c) { focos << QString::number(int(c)); };
        p->FormShow();
        p->tela.dataBase = kBase;
    }

    static void sql(const QString& text) { db::Database::dataBase().execRaw(text); }
    // What only the tables' owner may do (schema changes, emptying tables whole), on the same database.
    static void superuser(const QString& text) { korvo::test::execSuperuserOnSharedDatabase(text); }
    // One value of the shared connection; "<null>" for null, "<none>" without a row.
    static QString v(const QString& query)
    {
        db::Query q;
        q.setSQL(query);
        q.Open();
        if (q.IsEmpty())
            return QStringLiteral("<none>");
        const db::Field f = q.FieldAt(0);
        return f.IsNull() ? QStringLiteral("<null>") : f.AsString();
    }
    static QStringList linhas(const QString& query)
    {
        db::Query q;
        q.setSQL(query);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cols;
            for (int i = 0; i < q.FieldCount(); ++i)
                cols << (q.FieldAt(i).IsNull() ? QStringLiteral("<null>") : q.FieldAt(i).AsString());
            out << cols.join(QLatin1Char('|'));
        }
        return out;
    }

    // An approved open title of species 1, returning its key.
    static qint64 titulo(const Titulo& t = {})
    {
        const qint64 id = v(QStringLiteral("SELECT nextval('korvo_fin.sq_titulo_pagar')")).toLongLong();
        const QDate original = t.vencimentoOriginal.isValid() ? t.vencimentoOriginal : t.vencimento;
        sql(QStringLiteral(
                "INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,"
                " sequencial_especie_titulo, numero_titulo, origem, valor, codigo_indice, data_emissao, data_vencimento,"
                " data_vencimento_original, situacao_aprovacao, valor_carteira)"
                " VALUES (%1, %2, %3, %4, %5, '%6', '%7', %8, %9, DATE '2026-12-01', DATE '%10', DATE '%11', '%12', %8)")
                .arg(id)
                .arg(t.empresa)
                .arg(t.local)
                .arg(t.fornecedor)
                .arg(t.especie)
                .arg(t.numero.isEmpty() ? QStringLiteral("NF-%1").arg(id) : t.numero)
                .arg(t.origem)
                .arg(t.valor, 0, 'f', 2)
                .arg(t.indice)
                .arg(t.vencimento.toString(Qt::ISODate), original.toString(Qt::ISODate), t.situacao));
        if (!t.extra.isEmpty())
            sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET %1 WHERE sequencial_titulo_pagar = %2").arg(t.extra).arg(id));
        return id;
    }

    // The keys the list shows, in its order.
    QList<qint64> listados() const
    {
        QList<qint64> out;
        db::DataSet& l = p->Q_Titulo_Aberto;
        if (!l.Active())
            return out;
        const int c = l.FieldIndex(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
        for (int r = 0; r < l.RecordCount(); ++r)
            out << l.valueAt(r, c).toLongLong();
        return out;
    }

    // The list loaded by the period criterion over the whole of December 2026.
    void listaPeriodo()
    {
        p->tela.criterio = settlement::Periodo;
        p->ComboBox1Change();
        p->tela.dataInicial = QDate(2026, 1, 1);
        p->tela.dataFinal = QDate(2027, 12, 31);
        p->b_executaClick();
    }

    QStringList mensagens() const
    {
        QStringList out;
        for (const ShownDialog& s : dlg.shown)
            if (s.kind == QLatin1String("message"))
                out << s.text;
        return out;
    }
};

} // namespace korvo::test::pagamento
