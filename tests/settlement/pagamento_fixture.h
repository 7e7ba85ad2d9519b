#pragma once
// The payment window's database tests: the ledger's registers (ledger_fixture.h) plus what the window
// reads (the user's companies, species and rights, the companies' payment parameters and accounts,
// the type's default account), loaded once per program; every test starts from no title, no
// payment and no work row, with a payment window of its own on the shared connection, the server's
// date fixed on the base date (Tuesday 15 December 2026) and a scripted dialog service.
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "ledger_fixture.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "settlement/pagamento_titulo.h"

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <QDate>
#include <QStringList>
#include <memory>

namespace korvo::test::pagamento {

inline const QDate kBase(2026, 12, 15);

inline const char* kCadastrosJanela = R"SQL(
INSERT INTO korvo.usuario_empresa (usuario, codigo_empresa) VALUES (upper(current_user), 1), (upper(current_user), 2);
INSERT INTO korvo_fis.filial (codigo_empresa_filial, codigo_empresa) VALUES (2, 1);
INSERT INTO korvo_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (1, 'DUP', 'Duplicata'), (2, 'NF', 'Nota Fiscal'), (3, 'RES', 'Reservada');
INSERT INTO korvo_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (1, upper(current_user)), (2, upper(current_user));
INSERT INTO korvo_rh.funcionario (codigo_funcionario, nome, username, cancelar_liquidacao) VALUES (1, 'Operador', upper(current_user), 1);
UPDATE korvo_mat.fornecedor SET cgc = '11.111.111/0001-11' WHERE codigo_fornecedor = 1;
UPDATE korvo_mat.fornecedor SET cgc = '22.222.222/0001-22' WHERE codigo_fornecedor = 2;
INSERT INTO korvo_fis.conta_contabil (codigo_conta_contabil, conta, descricao, codigo_empresa, codigo_conta_contabil_pai, ativa) VALUES
  (100, 4, 'Resultado financeiro', 1, NULL, 1),
  (101, 4101, 'Juros pagos', 1, 100, 1),
  (102, 4102, 'Descontos obtidos', 1, 100, 1),
  (103, 4103, 'Conta inativa', 1, 100, 0);
INSERT INTO korvo_fin.parametros (codigo_empresa, pag_acrescimo1, pag_desconto1, pag_acrescimo1_multa, pag_acrescimo1_mora,
   pag_acrescimo1_outros, pag_desconto1_desconto_ate, pag_desconto1_desconto_diario, pag_desconto1_abatimento,
   permite_pagamento_antecipado)
  VALUES (1, 101, 102, 1, 1, 1, 1, 1, 1, 1), (2, 101, 102, 1, 1, 1, 1, 1, 1, 1);
INSERT INTO korvo_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, nome) VALUES (1, 1, '1584', 'Centro');
UPDATE korvo_fin.conta_corrente SET sequencial_agencia = 1, nome = 'Movimento' WHERE sequencial_conta_corrente IN (1, 2);
INSERT INTO korvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, numero_conta, codigo_indice,
   sequencial_agencia, nome) VALUES (3, 1, 1, '9090', 3, 1, 'Conta em euros');
INSERT INTO korvo_fin.tipo_baixa_conta_default (codigo_tipo_baixa, codigo_empresa, sequencial_conta_corrente, codigo_historico_bancario)
  VALUES ('BCO', 1, 1, 1);
UPDATE korvo.config_korvo SET conta_moeda_internacional = 0;
)SQL";

// The tables a test writes, emptied before the next one.
inline const char* kLimpeza = R"SQL(
SET client_min_messages TO warning;
TRUNCATE korvo_fin.titulo_pagar, korvo_fin.movimento_bancario, korvo_fin.transacao_pagamento, korvo_fin.pagamento_eletronico,
         korvo_fin.temp_transacao_titulo_pagar_dados, korvo_fin.temp_moeda_liquidacao_dados, korvo.clausula_in_dados,
         korvo_ger.pagamento_fatura_wf CASCADE;
)SQL";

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
        sql(QString::fromUtf8(kLimpeza));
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
