#pragma once
// A database of the payment ledger for the package tests and the ledger benchmark: one company,
// the real, the dollar and the euro, one account, movement species and histories, the settlement
// types, a supplier and a customer; helpers that write titles, transactions and lines as the
// payment windows do, and the ledger's invariants.
#include "support/testdb.h"

#include <libpq-fe.h>

#include <QString>
#include <QStringList>
#include <ostream>
#include <stdexcept>
#include <string>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace korvo::test::ledger {

// Base date of every settlement: Tuesday 15 December 2026.
inline const char* kDataBase = "2026-12-15";

inline const char* kCadastros = R"SQL(
INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Korvo'), (2, 'Korvo Filial');
UPDATE korvo.config_korvo SET moeda_nacional = 1, moeda_estrangeira1 = 2;
INSERT INTO korvo_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$'), (3, 'Euro', '€');
INSERT INTO korvo_fin.indice_valor (codigo_indice, data, valor) VALUES
  (2, DATE '2026-12-01', 5.10), (2, DATE '2026-12-10', 5.20), (3, DATE '2026-12-10', 6.24);
INSERT INTO korvo_fin.banco (codigo_banco, nome) VALUES (1, 'Banco do Brasil');
INSERT INTO korvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, numero_conta, codigo_indice)
  VALUES (1, 1, 1, '1234', 1), (2, 1, 1, '5678', 1);
INSERT INTO korvo_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES
  ('CHE', 'Cheque', 'D'), ('DEB', 'Débito', 'D'), ('EST', 'Estorno', 'C'), ('DEM', 'Demonstrativo', 'M');
INSERT INTO korvo_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento) VALUES
  (1, 'Pagamento de títulos', 'DEB'), (2, 'Estorno de pagamento', 'EST'), (3, 'Pagamento em cheque', 'CHE'),
  (4, 'Compensação de adiantamento', 'DEM');
INSERT INTO korvo_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo) VALUES
  ('BCO', 'Banco', 'B'), ('DES', 'Baixa por cancelamento', 'N'), ('ADT', 'Compensação de adiantamento', 'A'),
  ('CHT', 'Cheques de terceiros', 'T'), ('CMP', 'Encontro de contas', 'CD'), ('DEV', 'Crédito de devolução', 'B');
INSERT INTO korvo_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (1, 'Fornecedor Um'), (2, 'Fornecedor Dois');
INSERT INTO korvo_fin.cliente (codigo_cliente, razao_social) VALUES (1, 'Cliente Um');
)SQL";

// The ledger's invariants, one text per violation:
// - a movement is worth its live title payments plus its reversed ones (a reversal's own movement
//   its reversed lines), and a movement with neither is gone;
// - every payment row has its posted link, or, a credit's row, its credit link; every bank link
//   has its payment, live or reversed;
// - a title's VALOR_PAGO, DATA_BAIXA and settled total are what its live rows give, and nothing
//   is settled beyond its value (by half a cent at its latest rate);
// - no two live own cheques (species "CHE", a number of digits, no reversal's credit) carry one
//   number on one account.
// kSaldos holds all but the links, which rows written by hand (the demo's) do not have. A cheque
// that pays a commitment pays it whole and has no title rows.
inline const char* kSaldos = R"SQL(
WITH estornado AS (
  SELECT e.id_movimento_estornado AS mov, e.id_movimento_gerado AS gerado, l.valor_liquido
    FROM korvo_fin.estorno_pagamento e JOIN korvo_fin.estorno_pagamento_titulo l ON l.id_estorno_pagamento = e.id_estorno_pagamento),
linhas AS (
  SELECT p.sequencial_titulo_pagar AS t, p.data, p.data_criacao, p.id_pagamento_titulo AS chave, p.valor_bruto,
         COALESCE(NULLIF(p.valor_cotacao, 0), 1) AS cot FROM korvo_fin.pagamento_titulo p
  UNION ALL
  SELECT f.sequencial_titulo_pagar, f.data, f.data_criacao, f.id_pagamento_fatura, f.valor_bruto,
         COALESCE(NULLIF(f.valor_cotacao, 0), 1) FROM korvo_fin.pagamento_fatura f),
soma AS (SELECT t, sum(valor_bruto / cot) AS liquidado FROM linhas GROUP BY t),
ultima AS (SELECT DISTINCT ON (t) t, data, cot FROM linhas ORDER BY t, data DESC NULLS LAST, data_criacao DESC NULLS LAST, chave DESC)
SELECT 'movimento ' || m.sequencial_movimento_bancario || ' vale ' || m.valor || ', suas linhas ' || x.soma
  FROM korvo_fin.movimento_bancario m
 CROSS JOIN LATERAL (SELECT CASE WHEN EXISTS (SELECT 1 FROM estornado e WHERE e.gerado = m.sequencial_movimento_bancario)
                                 THEN (SELECT sum(e.valor_liquido) FROM estornado e WHERE e.gerado = m.sequencial_movimento_bancario)
                                 ELSE COALESCE((SELECT sum(p.valor_liquido) FROM korvo_fin.pagamento_titulo p
                                                 WHERE p.sequencial_movimento_bancario = m.sequencial_movimento_bancario), 0)
                                      + COALESCE((SELECT sum(e.valor_liquido) FROM estornado e WHERE e.mov = m.sequencial_movimento_bancario), 0)
                            END AS soma,
                            EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p WHERE p.sequencial_movimento_bancario = m.sequencial_movimento_bancario)
                            OR EXISTS (SELECT 1 FROM estornado e WHERE m.sequencial_movimento_bancario IN (e.mov, e.gerado)) AS tem) x
 WHERE m.codigo_empenho IS NULL AND (m.valor IS DISTINCT FROM x.soma OR NOT x.tem)
UNION ALL
SELECT 'título ' || x.sequencial_titulo_pagar || ': valor_pago ' || COALESCE(x.valor_pago::text, 'nulo') || ', data_baixa '
       || COALESCE(x.data_baixa::text, 'nula') || ', total ' || COALESCE(x.total_liquidado::text, 'nulo') || ', linhas '
       || COALESCE(s.liquidado::text, '0')
  FROM korvo_fin.titulo_pagar x
  LEFT JOIN soma s ON s.t = x.sequencial_titulo_pagar
  LEFT JOIN ultima u ON u.t = x.sequencial_titulo_pagar
 WHERE COALESCE(x.valor_pago, 0) <> round(COALESCE(s.liquidado, 0), 2)
    OR x.data_baixa IS DISTINCT FROM CASE WHEN u.t IS NOT NULL AND (COALESCE(x.valor, 0) - s.liquidado) * u.cot < 0.005 THEN u.data END
    OR (s.liquidado - COALESCE(x.valor, 0)) * u.cot >= 0.005
    OR COALESCE(x.total_liquidado, 0) <> COALESCE(s.liquidado, 0)
UNION ALL
SELECT 'cheque ' || min(c.documento) || ' da conta ' || c.sequencial_conta_corrente || ' em '
       || string_agg(c.sequencial_movimento_bancario::text, ', ' ORDER BY c.sequencial_movimento_bancario)
  FROM korvo_fin.movimento_bancario c
 WHERE c.codigo_especie_movimento = 'CHE' AND c.documento ~ '^[0-9]+$' AND c.origem IS DISTINCT FROM 'EST'
 GROUP BY c.sequencial_conta_corrente, CAST(c.documento AS numeric)
HAVING count(*) > 1
)SQL";

inline const char* kLigacoes = R"SQL(
UNION ALL
SELECT 'pagamento_titulo ' || p.id_pagamento_titulo || ' sem ligação'
  FROM korvo_fin.pagamento_titulo p
 WHERE NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_pagar_efetuada e
                    WHERE e.sequencial_movimento_bancario = p.sequencial_movimento_bancario AND e.sequencial_titulo_pagar = p.sequencial_titulo_pagar)
UNION ALL
SELECT 'pagamento_fatura ' || f.id_pagamento_fatura || ' sem ligação'
  FROM korvo_fin.pagamento_fatura f
 WHERE NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_pagar_efetuada e WHERE e.id_pagamento_fatura = f.id_pagamento_fatura)
   AND NOT EXISTS (SELECT 1 FROM korvo_fin.credito_pagar_identificado c WHERE c.id_pagamento_fatura = f.id_pagamento_fatura)
UNION ALL
SELECT 'ligação ' || e.id_transacao_pagar_efetuada || ' sem pagamento'
  FROM korvo_fin.transacao_pagar_efetuada e
 WHERE e.sequencial_movimento_bancario IS NOT NULL
   AND NOT EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p
                    WHERE p.sequencial_movimento_bancario = e.sequencial_movimento_bancario AND p.sequencial_titulo_pagar = e.sequencial_titulo_pagar)
   AND NOT EXISTS (SELECT 1 FROM korvo_fin.estorno_pagamento_titulo l
                    WHERE l.sequencial_movimento_bancario = e.sequencial_movimento_bancario AND l.sequencial_titulo_pagar = e.sequencial_titulo_pagar)
)SQL";
inline const std::string kInvariantesTexto = std::string(kSaldos) + kLigacoes;
inline const char* const kInvariantes = kInvariantesTexto.c_str();

// A connection with the helpers the ledger tests use.
class Livro {
public:
    explicit Livro(PGconn* c) : c_(c) {}

    void exec(const QString& sql) { korvo::test::exec(c_, sql); }

    // Every row of a query, its columns joined by "|" ("<null>" for null).
    QStringList linhas(const QString& sql)
    {
        PGresult* r = consulta(sql);
        QStringList out;
        for (int i = 0; i < PQntuples(r); ++i) {
            QStringList cols;
            for (int j = 0; j < PQnfields(r); ++j)
                cols << texto(r, i, j);
            out << cols.join(QLatin1Char('|'));
        }
        PQclear(r);
        return out;
    }

    // The first column of the first row ("<null>" for null); "<none>" without a row.
    QString valor(const QString& sql)
    {
        PGresult* r = consulta(sql);
        const QString v = PQntuples(r) == 0 ? QStringLiteral("<none>") : texto(r, 0, 0);
        PQclear(r);
        return v;
    }
    double numero(const QString& sql) { return valor(sql).toDouble(); }
    qint64 chave(const QString& sql) { return valor(sql).toLongLong(); }

    // The primary message of the error that sql raises, inside a transaction rolled back
    // afterwards (or, with confirma, committed when sql succeeds); empty when it does not fail.
    QString erro(const QString& sql, bool confirma = false)
    {
        exec(QStringLiteral("BEGIN"));
        PGresult* r = PQexec(c_, sql.toUtf8().constData());
        const auto st = PQresultStatus(r);
        QString msg;
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
            msg = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
        PQclear(r);
        exec(confirma && msg.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        return msg;
    }

    // A payable title of company 1 and supplier 1, due on the base date.
    qint64 titulo(double valor, int indice = 1, const QString& origem = QStringLiteral("D"))
    {
        const qint64 id = chave(QStringLiteral("SELECT nextval('korvo_fin.sq_titulo_pagar')"));
        exec(QStringLiteral(
            "INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,"
            " numero_titulo, valor, codigo_indice, origem, data_emissao, data_vencimento, data_vencimento_original)"
            " VALUES (%1, 1, 1, 1, 'NF-%1', %2, %3, '%4', DATE '2026-12-01', DATE '%5', DATE '%5')")
            .arg(id).arg(valor, 0, 'f', 2).arg(indice).arg(origem, QLatin1String(kDataBase)));
        return id;
    }

    // A transaction as "&Baixar" creates it and the settlement dialog fills its header: account
    // (0: none), history and species, document and payee.
    qint64 transacao(const QString& tipo, int conta = 1, int historico = 1, const QString& especie = QStringLiteral("DEB"),
                     const QString& documento = QStringLiteral("-"))
    {
        const qint64 id = chave(QStringLiteral(
            "SELECT pkg_transacao_pagamento.gera_transacao_pagamento(nextval('korvo_fin.sq_transacao_pagamento'), 1, 1,"
            " TIMESTAMP '%1', '%2')").arg(QLatin1String(kDataBase), tipo));
        exec(QStringLiteral("UPDATE korvo_fin.transacao_pagamento SET sequencial_conta_corrente = %2, codigo_historico_bancario = %3,"
                            " codigo_especie_movimento = %4, documento = '%5', nominal = 'FORNECEDOR UM'"
                            " WHERE id_transacao_pagamento = %1")
                 .arg(id)
                 .arg(conta > 0 ? QString::number(conta) : QStringLiteral("NULL"))
                 .arg(historico > 0 ? QString::number(historico) : QStringLiteral("NULL"))
                 .arg(especie.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + especie + QLatin1Char('\''), documento));
        return id;
    }

    struct Linha {
        double bruto = 0;
        double acrescimo1 = 0;
        double desconto1 = 0;
        double cotacao = 1;
        int moeda = 1;
        QString tipo = QStringLiteral("BCO");
    };

    // A work row of the session, as "&Baixar" writes it; with copia, also the transaction's line of
    // the same key, as the posting copies it (returns the key).
    qint64 linha(qint64 transacao, qint64 titulo, const Linha& l, bool copia = true)
    {
        const qint64 id = chave(QStringLiteral(
            "INSERT INTO korvo_fin.temp_transacao_titulo_pagar (id_transacao_pagamento, sequencial_titulo_pagar, codigo_tipo_baixa,"
            " valor_bruto, valor_bruto2, acrescimo1, desconto1, valor_liquido, conta_acrescimo1, conta_desconto1, data,"
            " moeda_pagamento, valor_cotacao, valor_aberto)"
            " VALUES (%1, %2, '%3', %4, %4, %5, %6, %4 + %5 - %6, 11, 12, TIMESTAMP '%9', %7, %8, %4)"
            " RETURNING id_transacao_titulo_pagar")
            .arg(transacao).arg(titulo).arg(l.tipo).arg(l.bruto, 0, 'g', 17).arg(l.acrescimo1, 0, 'g', 17)
            .arg(l.desconto1, 0, 'g', 17).arg(l.moeda).arg(l.cotacao, 0, 'g', 17).arg(QLatin1String(kDataBase)));
        if (copia)
            exec(QStringLiteral(
                "INSERT INTO korvo_fin.transacao_titulo_pagar (id_transacao_titulo_pagar, id_transacao_pagamento, sequencial_titulo_pagar,"
                " codigo_tipo_baixa, valor_bruto, valor_bruto2, acrescimo1, acrescimo2, desconto1, desconto2, valor_liquido,"
                " conta_acrescimo1, conta_acrescimo2, conta_desconto1, conta_desconto2, data, moeda_pagamento, valor_cotacao,"
                " valor_aberto, numero_recibo, observacao)"
                " SELECT id_transacao_titulo_pagar, id_transacao_pagamento, sequencial_titulo_pagar, codigo_tipo_baixa, valor_bruto,"
                " valor_bruto2, acrescimo1, acrescimo2, desconto1, desconto2, valor_liquido, conta_acrescimo1, conta_acrescimo2,"
                " conta_desconto1, conta_desconto2, data, moeda_pagamento, valor_cotacao, valor_aberto, numero_recibo, observacao"
                " FROM korvo_fin.temp_transacao_titulo_pagar WHERE id_transacao_titulo_pagar = %1").arg(id));
        return id;
    }

    QStringList invariantes() { return linhas(QString::fromUtf8(kInvariantes)); }
    QStringList saldos() { return linhas(QString::fromUtf8(kSaldos)); }

private:
    PGresult* consulta(const QString& sql)
    {
        PGresult* r = PQexec(c_, sql.toUtf8().constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            const std::string msg = PQresultErrorMessage(r);
            PQclear(r);
            throw std::runtime_error(msg + " in: " + sql.toStdString());
        }
        return r;
    }
    static QString texto(PGresult* r, int linha, int coluna)
    {
        return PQgetisnull(r, linha, coluna) ? QStringLiteral("<null>") : QString::fromUtf8(PQgetvalue(r, linha, coluna));
    }

    PGconn* c_;
};

} // namespace korvo::test::ledger
