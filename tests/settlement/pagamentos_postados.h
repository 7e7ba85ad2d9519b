#pragma once
// The payment window's fixture with payments posted through the ledger's packages on the shared
// connection, as the settlement dialog leaves them, and the payments tab listed over them.
#include "ledger_fixture.h"
#include "pagamento_fixture.h"
#include "platform/db/database.h"

#include <QList>
#include <utility>

namespace korvo::test::pagamento {

class Postados : public Janela {
public:
    void SetUp() override
    {
        Janela::SetUp();
        superuser(QStringLiteral("TRUNCATE korvo_fin.cheque_cancelado, korvo_fin.log_chamada_pacote_dados, korvo.log_korvo,"
                           " korvo_fin.titulo_receber, korvo_fin.cheque_pre, korvo_fis.comprovante_retencao_iva CASCADE"));
    }
    void TearDown() override
    {
        sql(QStringLiteral("SET korvo.log_chamadas = off"));
        Janela::TearDown();
    }

    ledger::Livro livro() { return ledger::Livro(db::Database::dataBase().handle()); }

    // The titles paid under one bank movement of account 1 on the base date, committed; returns
    // the movement.
    qint64 pagaBanco(const QList<std::pair<qint64, double>>& titulos, const QString& especie = QStringLiteral("DEB"),
                     const QString& documento = QStringLiteral("-"))
    {
        ledger::Livro l = livro();
        const qint64 tr = l.transacao(QStringLiteral("BCO"), 1, especie == QLatin1String("CHE") ? 3 : 1, especie, documento);
        for (const auto& [t, bruto] : titulos) {
            ledger::Livro::Linha linha;
            linha.bruto = bruto;
            l.linha(tr, t, linha);
        }
        l.exec(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr));
        return l.chave(QStringLiteral("SELECT max(sequencial_movimento_bancario) FROM korvo_fin.movimento_bancario"
                                      " WHERE id_transacao_pagamento = %1").arg(tr));
    }

    // "Títulos Pagos" over December 2026, positioned on the row whose column holds the value.
    bool listaPagos(const char* coluna = nullptr, const QVariant& valor = {})
    {
        p->tela.pagosInicial = QDate(2026, 12, 1);
        p->tela.pagosFinal = QDate(2026, 12, 31);
        p->b_ExecutaTitClick();
        return !coluna || p->Q_Cheque.Locate(QString::fromLatin1(coluna), valor);
    }

    // The session's package calls, "ROTINA(arguments)" in order.
    static QStringList chamadas()
    {
        return linhas(QStringLiteral("SELECT rotina || '(' || COALESCE(argumentos, '') || ')' FROM korvo_fin.log_chamada_pacote ORDER BY id"));
    }
    static void registraChamadas() { sql(QStringLiteral("SET korvo.log_chamadas = on")); }

    static QString dataBaixa(qint64 t)
    {
        return v(QStringLiteral("SELECT COALESCE(to_char(data_baixa, 'YYYY-MM-DD'), '-') FROM korvo_fin.titulo_pagar"
                                " WHERE sequencial_titulo_pagar = %1").arg(t));
    }
    static QStringList invariantes() { return linhas(QString::fromUtf8(ledger::kInvariantes)); }
};

} // namespace korvo::test::pagamento
