/*
 * Lets a test run the payment window without opening another window and then check what was handed
 * over. The dialog and line editor fakes also write through the window's own datasets, so later
 * reads see real rows. Switches such as posta, grava and prossegueResposta choose between going
 * ahead and refusing, and must be set before the window makes its call. Counters run on from call
 * to call. The title and tax number lists are refilled at each call, while those of AberturaFalsa
 * and VerificacaoFalsa keep growing.
 */
#pragma once
// Stand-ins of the windows the payment window hands its work to, recording what they were given.
#include "payables/lista_titulos/recibo_titulo_pagar.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "settlement/servicos/abertura_titulo.h"
#include "settlement/servicos/aviso_adiantamento.h"
#include "settlement/servicos/dialogo_liquidacao.h"
#include "settlement/servicos/editor_linha_pagamento.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/servicos/recibo_pagamento.h"
#include "settlement/servicos/verificacao_pagamento.h"

#include <QStringList>
#include <functional>

namespace korvo::test::pagamento {

using settlement::PagamentoTitulo;

// The settlement dialog: records the hand-over, then posts the transaction on the bank account as
// "&OK" does (the header's account, the lines copied, LIQUIDACAO_TITULOS, one commit), or cancels.
struct DialogoFalso : settlement::DialogoLiquidacao {
    bool posta = true;
    int chamadas = 0;
    double total = 0;
    QString operacao;
    QList<qint64> titulos;      // the work rows' titles on entry
    QString nominal;
    bool cabecalhoEmEdicao = false;
    QString descricaoIndice;
    // Runs after the hand-over is recorded and before the cancel or the posting, so a test can
    // change the window's data here without altering the recorded values.
    std::function<void(PagamentoTitulo&)> antes;

    int liquida(PagamentoTitulo& j, double totalLiquido, const QString& op) override
    {
        ++chamadas;
        total = totalLiquido;
        operacao = op;
        titulos.clear();
        db::DataSet& w = j.Q_Pagamento_Titulo;
        // Walks the window's own dataset, so its cursor is left at the end.
        for (w.First(); !w.Eof(); w.Next())
            titulos << w.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
        // NOMINAL is read only while the header is being edited; otherwise the record stays empty.
        cabecalhoEmEdicao = j.Q_TransacaoPag.editing();
        nominal = cabecalhoEmEdicao ? j.Q_TransacaoPag.FieldByName(QStringLiteral("NOMINAL")).AsString() : QString();
        descricaoIndice = j.Q_DescIndice.IsEmpty() ? QString() : j.Q_DescIndice.FieldByName(QStringLiteral("DESCRICAO")).AsString();
        if (antes)
            antes(j);
        // Dropping the header's edit is all a cancel does here; no line is copied and nothing is
        // posted.
        if (!posta) {
            j.Q_TransacaoPag.Cancel();
            return mrCancel;
        }
        // Header, lines and the posting function share one transaction, so a failure in any of
        // them undoes all three.
        db::runInTransaction(j.Q_Pagamento_Titulo.database(), [&] {
            j.Q_TransacaoPag.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).setAsFloat(1);
            j.Q_TransacaoPag.FieldByName(QStringLiteral("DOCUMENTO")).setAsString(QStringLiteral("-"));
            // The header goes to the database before the lines are copied, and the function comes
            // last because it works on the transaction's key.
            j.Q_TransacaoPag.Post();
            j.Q_TransacaoPag.ApplyUpdates();
            j.copiaLinhasTransacao();
            db::Query q;
            q.setSQL(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(:id)"));
            q.ParamByName(QStringLiteral("id")).setAsFloat(double(j.estado.seqTransacaoPag));
            q.Open();
        });
        // Cached changes are cleared only after the commit; if the transaction throws, this line
        // is not reached and they stay pending.
        j.Q_TransacaoPag.CommitUpdates();
        return mrOk;
    }
};

// The line editor: optionally changes the row, then saves it as its "&Grava" does, or leaves.
struct EditorFalso : settlement::EditorLinhaPagamento {
    // Governs both altera and exclui; adiciona ignores it.
    bool grava = true;
    int chamadas = 0;
    Preparo preparo;
    std::function<void(db::DataSet&)> altera_;

    bool altera(PagamentoTitulo& j, const Preparo& p) override
    {
        ++chamadas;
        preparo = p;
        db::DataSet& w = j.Q_Pagamento_Titulo;
        // Leaves before Edit, so the row is neither changed nor put in edit state.
        if (!grava)
            return false;
        // The row must be in edit state before altera_ assigns fields, and the save comes after
        // it.
        w.Edit();
        if (altera_)
            altera_(w);
        db::saveCachedUpdates(w);
        return true;
    }
    int exclusoes = 0;
    bool exclui(PagamentoTitulo& j) override
    {
        ++exclusoes;
        if (!grava)
            return false;
        db::deleteCachedRecord(j.Q_Pagamento_Titulo);
        return true;
    }
    int adicoes = 0;
    Adicao adicao;
    // Records the request and answers false, so no row is ever added.
    bool adiciona(PagamentoTitulo&, const Adicao& a) override
    {
        ++adicoes;
        adicao = a;
        return false;
    }
};

// Notes which work rows are there when the receipt is asked for, and prints nothing.
struct ReciboFalso : settlement::ReciboPagamento {
    int chamadas = 0;
    QList<qint64> titulos;
    void Impressao_Recibo(PagamentoTitulo& j) override
    {
        ++chamadas;
        titulos.clear();
        for (j.Q_Pagamento_Titulo.First(); !j.Q_Pagamento_Titulo.Eof(); j.Q_Pagamento_Titulo.Next())
            titulos << j.Q_Pagamento_Titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
    }
};

struct AvisoFalso : settlement::AvisoAdiantamento {
    bool prossegueResposta = true;
    int chamadas = 0;
    QStringList cgcs;           // key 9 of the in-list table on entry
    bool prossegue(PagamentoTitulo&) override
    {
        // Reads the table during the call, since its rows may differ by the time the test looks.
        // The ordering gives the test a fixed list to compare.
        ++chamadas;
        db::Query q;
        q.setSQL(QStringLiteral("SELECT caracter FROM korvo.clausula_in WHERE chave = 9 ORDER BY caracter"));
        q.Open();
        cgcs.clear();
        for (q.First(); !q.Eof(); q.Next())
            cgcs << q.FieldAt(0).AsString();
        return prossegueResposta;
    }
};

// Keeps the key and company of each title asked for, in call order, and ignores the parent widget.
struct AberturaFalsa : settlement::AberturaTitulo {
    QList<std::pair<qint64, qint64>> abertos;
    void abreTitulo(qint64 chave, qint64 empresa, QWidget*) override { abertos << std::make_pair(chave, empresa); }
};

struct VerificacaoFalsa : settlement::VerificacaoPagamento {
    QList<qint64> conversao, retencao;
    // The title whose conversion check must fail; -1 matches no key drawn from the sequence, so by
    // default none is refused.
    qint64 recusaConversao = -1;
    void VerificaBaixaConversao(qint64 titulo) override
    {
        // Recorded before the throw, so a refused title is in the list too.
        conversao << titulo;
        if (titulo == recusaConversao)
            throw Error(QStringLiteral("Atenção! Baixas realizadas atraves do processo de conversão não podem ser canceladas."));
    }
    void validaCancelamentoPagamentoRetencao(qint64 titulo) override { retencao << titulo; }
};

// The receipt's preview: prepared and counted, never shown.
struct PreviaGravada : payables::SaidaRecibo {
    int previas = 0;
    void mostra(report::Report& r, QWidget*) override
    {
        // Preparing still runs the report, so an error in it reaches the test, and the preview is
        // counted only if it succeeds.
        r.prepare();
        ++previas;
    }
};

} // namespace korvo::test::pagamento
