/*
 * Keeps the advances that pay a settlement of type "A" as lines of TEMP_PAG_ADIANTAMENTOS and
 * holds their sum against the net of the titles. Adding and removing a line each run in a
 * transaction and then reopen the list, while an edit of VALOR is checked before the post and
 * saved after it. verificaTotal is the final gate and aborts unless both totals agree to the cent.
 * The opening methods load the hints and answer whether there is anything to show.
 */
#include "settlement/dialogo_baixa/baixa_adiantamentos.h"

#include "host/dialogs.h"
#include "platform/text/numfmt.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa.h"
#include "settlement/comum/receber_fornecedor.h"
#include "settlement/comum/valores_liquidacao.h"
#include "settlement/comum/valores_validos.h"

#include <cmath>

namespace korvo::settlement {

namespace {

// Cents of an amount rounded half to even, as the advances compare them.
qint64 emCentavos(double v)
{
    // Whole cents make comparisons exact: 0.1 + 0.2 and 0.3 differ as doubles, but both give 30.
    return std::llround(Redonda(v, 2) * 100);
}

} // namespace

AdiantamentosBaixa::AdiantamentosBaixa(PagamentoTituloBaixa& baixa) : b_(baixa)
{
    Q_Adiantamentos.CachedUpdates = true;
    // This pointer and the BeforePost handler refer to this very object, so a copy of it would
    // still be tied to the first one.
    Q_Adiantamentos.UpdateObject = &UDP_Adiantamentos;
    // The left joins keep a line in the list even when its title or supplier is not found.
    Q_Adiantamentos.query().setSQL(QStringLiteral(
        "SELECT a.id_temp_pag_adiantamentos, a.valor, a.sequencial_titulo_pagar, a.sequencial_titulo_adiantamento,"
        "       a.valor_aberto_adiantamento, t.numero_titulo, f.razao_social, sum(a.valor) OVER () AS total_adiantamento"
        "  FROM korvo_fin.temp_pag_adiantamentos a"
        "  LEFT JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = a.sequencial_titulo_adiantamento"
        "  LEFT JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor"
        " ORDER BY a.id_temp_pag_adiantamentos"));
    // Only VALOR is written back; the other columns are fixed when the line is added or come from
    // the joins and the window sum.
    UDP_Adiantamentos.ModifySQL << QStringLiteral(
        "UPDATE korvo_fin.temp_pag_adiantamentos SET valor = :VALOR WHERE id_temp_pag_adiantamentos = :OLD_ID_TEMP_PAG_ADIANTAMENTOS");
    Q_Adiantamentos.AfterOpen = [](db::DataSet& ds) {
        ds.FieldByName(QStringLiteral("VALOR")).DisplayFormat = QStringLiteral(",0.00");
    };
    Q_Adiantamentos.BeforePost = [this](db::DataSet& ds) { Q_AdiantamentosBeforePost(ds); };
    // A value edited is written and committed at once.
    Q_Adiantamentos.AfterPost = [](db::DataSet& ds) { db::saveCachedUpdates(ds); };
}

// Lines are inserted and deleted through separate queries, so the list has to be closed and run
// again to show them.
void AdiantamentosBaixa::reabre()
{
    Q_Adiantamentos.Close();
    Q_Adiantamentos.Open();
}

double AdiantamentosBaixa::TOTAL_ADIANTAMENTO() const
{
    // Sums the rows the data set holds now, which is why b_add_receberClick and verificaTotal
    // reopen it first.
    return db::SomaCampo(Q_Adiantamentos, QStringLiteral("VALOR"));
}

// ------------------------------------------------------------------ opening

bool AdiantamentosBaixa::abreAviso()
{
    lista.abreAviso(b_.janela().estado.seqTransacaoPag);
    // The same list object also serves b_add_receberClick, which sets this flag to true; the
    // notice needs it off.
    lista.CompensacaoDeAdiantamentos = false;
    return !lista.Q_Titulo.IsEmpty();
}

bool AdiantamentosBaixa::abreCreditos()
{
    creditos.abre(b_.janela().estado.seqTransacaoPag);
    return !creditos.Q_Credito.IsEmpty();
}

bool AdiantamentosBaixa::abreSaldos(QString& texto)
{
    texto.clear();
    db::Query q;
    // The lateral join gives the balance a name that both the filter and the sum can use. Advances
    // already among the lines are left out. Two open advances of 300 and 200 from one supplier
    // give a single row of 500.
    q.setSQL(QStringLiteral(
                 "SELECT rpad(COALESCE(f.razao_social, ''), 60) AS razao_social_fornecedor, sum(s.saldo) AS valor_aberto"
                 "  FROM korvo_fin.titulo_pagar t"
                 "  JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor"
                 " CROSS JOIN LATERAL (SELECT pkg_transacao_pagamento.saldo_adiantamento(t.sequencial_titulo_pagar) AS saldo) s"
                 " WHERE t.origem = 'A' AND ")
             + fornecedorDosCgcListados(QStringLiteral("f"))
             + QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM korvo_fin.temp_pag_adiantamentos pa"
                              "                    WHERE pa.sequencial_titulo_adiantamento = t.sequencial_titulo_pagar)"
                              "   AND s.saldo > 0"
                              " GROUP BY f.codigo_fornecedor, f.razao_social ORDER BY f.razao_social, f.codigo_fornecedor"));
    q.Open();
    QStringList linhas;
    // rpad pads or cuts the name to 60 characters, so the balances start at the same position on
    // each line.
    for (q.First(); !q.Eof(); q.Next())
        linhas << QStringLiteral("     ") + q.FieldAt(0).AsString() + QStringLiteral("Saldo: R$ ")
                      + FormatFloat(QStringLiteral("#,###,###,##0.00"), q.FieldAt(1).AsFloat());
    texto = linhas.join(QLatin1Char('\n'));
    return !linhas.isEmpty();
}

void AdiantamentosBaixa::ConfiguraTelaAdiantamento()
{
    // Placed before the type test, so the line numbering restarts for other settlement types too.
    idPagamentoAdiantamento = 0;
    if (b_.tipo() != QLatin1String("A"))
        return;
    camposPagamento = false;
    b_.tela.PanelChequePre = false;
    b_.tela.paineis.PanelRecibo = false;
    b_.tela.paineis.pnlQtdeValorCheque = false;
    b_.dbHistBancExit(false);
    b_.dbEspMovExit(false);
    reabre();
}

// ------------------------------------------------------------------ the advance group

void AdiantamentosBaixa::b_add_receberClick()
{
    reabre();
    // What is still to be covered: titles with a net of 1000 and advance lines of 600 leave 400.
    const double resta = b_.TotalLiquidoTitulos() - TOTAL_ADIANTAMENTO();
    if (b_.tipo() != QLatin1String("A"))
        return;
    // An advance is never added for nothing or less.
    if (emCentavos(resta) <= 0) {
        dialogs().warning(QStringLiteral("ATENÇÃO! Os adiantamentos já cobrem o valor total dos títulos."));
        return;
    }
    // The current row alone supplies the company, the tax number and the title stored on the new
    // line, even when the settlement has several titles.
    db::DataSet& w = b_.janela().Q_Pagamento_Titulo;
    if (!w.Active() || w.IsEmpty())
        return;
    lista.abreEscolha(w.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(),
                      w.FieldByName(QStringLiteral("CGC_FORNECEDOR")).AsString());
    lista.CompensacaoDeAdiantamentos = true;
    // Any answer other than OK leaves the lines unchanged; after OK the choice is the current row
    // of Q_TitulosAdiantamento.
    if (seletoresBaixa().mostra(lista, dono) != mrOk)
        return;
    db::DataSet& escolha = lista.Q_TitulosAdiantamento;
    if (!escolha.Active() || escolha.IsEmpty())
        return;
    const double aberto = escolha.FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat();
    // The smaller of the two, so a line exceeds neither the advance nor the remainder: with 400
    // left, an advance of 250 gives 250 and one of 900 gives 400.
    const double valor = aberto <= resta ? aberto : resta;
    // Raised before the insert, so a failed insert uses up its number and the next attempt takes a
    // new one.
    ++idPagamentoAdiantamento;
    db::runInTransaction(Q_Adiantamentos.database(), [&] {
        db::Query q;
        q.setSQL(QStringLiteral(
            "INSERT INTO korvo_fin.temp_pag_adiantamentos (id_temp_pag_adiantamentos, valor, sequencial_titulo_pagar,"
            "   sequencial_titulo_adiantamento, valor_aberto_adiantamento)"
            " VALUES (:ID_TEMP_PAG_ADIANTAMENTOS, :VALOR, :SEQUENCIAL_TITULO_PAGAR, :SEQUENCIAL_TITULO_ADIANTAMENTO,"
            "         :VALOR_ABERTO_ADIANTAMENTO)"));
        q.ParamByName(QStringLiteral("ID_TEMP_PAG_ADIANTAMENTOS")).setAsFloat(idPagamentoAdiantamento);
        q.ParamByName(QStringLiteral("VALOR")).setAsFloat(valor);
        q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(w.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat());
        q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_ADIANTAMENTO"))
            .setAsFloat(escolha.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat());
        // Records the open value at the moment of choice; later edits of VALOR are limited to this
        // stored figure.
        q.ParamByName(QStringLiteral("VALOR_ABERTO_ADIANTAMENTO")).setAsFloat(aberto);
        q.ExecSQL();
    });
    reabre();
}

void AdiantamentosBaixa::b_exclui_receberClick()
{
    if (!Q_Adiantamentos.Active() || Q_Adiantamentos.IsEmpty()) {
        dialogs().error(QStringLiteral("ATENÇÃO! Não existem adiantamentos lançados!"));
        return;
    }
    const double id = Q_Adiantamentos.FieldByName(QStringLiteral("ID_TEMP_PAG_ADIANTAMENTOS")).AsFloat();
    db::runInTransaction(Q_Adiantamentos.database(), [&] {
        db::Query q;
        // An id of 0 deletes every line. The numbers given by b_add_receberClick start at 1, so a
        // line added there is removed alone.
        q.setSQL(QStringLiteral("DELETE FROM korvo_fin.temp_pag_adiantamentos"
                                " WHERE CAST(:ID_TEMP_PAG_ADIANTAMENTOS AS numeric) = 0"
                                "    OR id_temp_pag_adiantamentos = CAST(:ID_TEMP_PAG_ADIANTAMENTOS AS numeric)"));
        q.ParamByName(QStringLiteral("ID_TEMP_PAG_ADIANTAMENTOS")).setAsFloat(id);
        q.ExecSQL();
    });
    reabre();
}

// A refused edit does not cancel the post: the handler warns, puts VALOR back to its old value and
// returns normally, so no exception reaches the caller.
void AdiantamentosBaixa::Q_AdiantamentosBeforePost(db::DataSet& ds)
{
    db::DataField& valor = ds.FieldByName(QStringLiteral("VALOR"));
    const double aberto = ds.FieldByName(QStringLiteral("VALOR_ABERTO_ADIANTAMENTO")).AsFloat();
    // What is used of an advance is no negative amount: the ledger refuses it as well.
    const QString recusa =
        recusaValor(valor.AsFloat(), QStringLiteral("Valor"), QStringLiteral("do adiantamento ") + ds.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString());
    if (!recusa.isEmpty()) {
        dialogs().warning(recusa);
        valor.setValue(valor.OldValue());
        return;
    }
    // Compared in cents, so with 100.00 open a typed 100.004 passes and 100.01 is refused.
    if (emCentavos(valor.AsFloat()) <= emCentavos(aberto))
        return;
    dialogs().warning(QStringLiteral("ATENÇÃO! O Valor em aberto do Título de Adiantamento é de R$ ")
                      + FormatFloat(QStringLiteral("#,###,###,##0.00"), aberto)
                      + QStringLiteral("\r\nO Valor do pagamento não poderá exeder este valor. Por favor verifique."));
    // The row keeps the value it had before the edit.
    valor.setValue(valor.OldValue());
}

void AdiantamentosBaixa::verificaTotal()
{
    // Settlements whose dialog does not show the advance group are not checked at all.
    if (!b_.tela.paineis.gbAdiantamentos)
        return;
    // A pending edit has to be posted before reabre closes the data set, otherwise the total would
    // be taken without it.
    if (Q_Adiantamentos.Active())
        Q_Adiantamentos.CheckBrowseMode();
    reabre();
    // Excess is refused just like a shortfall: against titles of 1000.00, advances of 999.99 and
    // of 1000.01 both stop here.
    if (emCentavos(TOTAL_ADIANTAMENTO()) != emCentavos(b_.TotalLiquidoTitulos())) {
        dialogs().warning(QStringLiteral("ATENÇÃO! O Valor Total dos Adiantamentos é diferente do Valor Total dos Títulos. Por favor verifique."));
        throw Abort();
    }
}

// ------------------------------------------------------------------ hint labels

void AdiantamentosBaixa::lbExistemAdiantamentoClick()
{
    if (!b_.tela.paineis.PanelAdiantamento)
        return;
    // Opened again on each click, because choosing an advance uses the same list and leaves its
    // flag set.
    abreAviso();
    seletoresBaixa().mostra(lista, dono);
}

void AdiantamentosBaixa::lbExistemCreditoClick()
{
    if (!b_.tela.paineis.PanelCredito)
        return;
    // Unlike the advance notice, the credits are not opened again here, so this relies on
    // abreCreditos having run before.
    seletoresBaixa().mostra(creditos, dono);
}

} // namespace korvo::settlement
