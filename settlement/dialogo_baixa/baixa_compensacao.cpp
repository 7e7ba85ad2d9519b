/*
 * Keeps the receivable titles to be offset against the payable lines being settled. The chosen
 * titles live as numbers under key 7 of korvo.clausula_in, and both the panel's list and the total
 * read them from there, so a change of selection means rewriting that key and reopening the list.
 * On opening, the flow runs from abre through oferta, mesmoFornecedor and escolhe to reabre; the
 * add button reuses the last three. These steps share the cursor of the window's
 * Q_Pagamento_Titulo, which the helpers move and their callers put back. RegistraCompensacao comes
 * last and passes both sides of the offset to the ledger function.
 */
#include "settlement/dialogo_baixa/baixa_compensacao.h"

#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "settlement/adiantamentos_creditos/baixa_seletores.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa.h"
#include "settlement/comum/receber_fornecedor.h"

#include <QCoreApplication>

namespace korvo::settlement {

CompensacaoBaixa::CompensacaoBaixa(PagamentoTituloBaixa& baixa) : b_(baixa)
{
    Q_Titulo_Compensacao.CachedUpdates = true;
    // The window sum repeats the grand total on each row, so it can be read from whichever row is
    // current, but an empty list has no row to carry it. The left joins keep a title that has no
    // client or empenho row; its name then falls back to the empenho description, or to an empty
    // text.
    Q_Titulo_Compensacao.query().setSQL(QStringLiteral(
        "SELECT e.codigo_especie, r.sequencial_titulo_receber, r.numero_titulo,"
        "       CAST(substr(COALESCE(c.razao_social, em.descricao, ''), 1, 40) AS varchar(40)) AS cliente,"
        "       r.valor, pkg_titulo_receber.valor_aberto(r.sequencial_titulo_receber) AS valor_aberto,"
        "       sum(pkg_titulo_receber.valor_aberto(r.sequencial_titulo_receber)) OVER () AS total_compensar"
        "  FROM korvo_fin.titulo_receber r"
        "  LEFT JOIN korvo_fin.especie_titulo e ON e.sequencial_especie_titulo = r.sequencial_especie_titulo"
        "  LEFT JOIN korvo_fin.cliente c ON c.codigo_cliente = r.codigo_cliente"
        "  LEFT JOIN korvo_ger.empenho em ON em.codigo_empenho = r.codigo_empenho"
        " WHERE r.sequencial_titulo_receber IN (SELECT k.numero FROM korvo.clausula_in k WHERE k.chave = 7)"
        " ORDER BY r.data_vencimento, r.sequencial_titulo_receber"));
    // After every opening "Total a Compensar" and "Líquido" follow the list.
    Q_Titulo_Compensacao.AfterOpen = [this](db::DataSet& ds) {
        for (const char* c : {"VALOR_ABERTO", "TOTAL_COMPENSAR", "VALOR"})
            ds.FieldByName(QLatin1String(c)).DisplayFormat = QStringLiteral("###,###,##0.00");
        // Because this hangs on the opening itself, code that calls reabre needs no totals call of
        // its own.
        b_.atualizaTotais(b_.TotalLiquidoTitulos());
    };
}

void CompensacaoBaixa::reabre()
{
    // The rows reflect key 7 as it stood at the last opening, so this has to follow each change of
    // that key.
    Q_Titulo_Compensacao.Close();
    Q_Titulo_Compensacao.Open();
}

// Sums the open values in the database instead of adding up the list, so it also works while the
// list is closed. The result is also left in totais.compensar. COALESCE turns the null sum of an
// empty key 7 into 0.
double CompensacaoBaixa::TotalCompensar()
{
    const double total = b_.totais.total;
    db::Query q;
    q.setSQL(QStringLiteral(
        "SELECT COALESCE(sum(pkg_titulo_receber.valor_aberto(r.sequencial_titulo_receber)), 0)"
        "  FROM korvo_fin.titulo_receber r"
        "  JOIN korvo_fin.especie_titulo e ON e.sequencial_especie_titulo = r.sequencial_especie_titulo"
        "  LEFT JOIN korvo_fin.cliente c ON c.codigo_cliente = r.codigo_cliente"
        "  JOIN korvo_ger.empenho em ON em.codigo_empenho = r.codigo_empenho"
        " WHERE r.sequencial_titulo_receber IN (SELECT k.numero FROM korvo.clausula_in k WHERE k.chave = 7)"));
    q.Open();
    const double soma = q.FieldAt(0).AsFloat();
    // The offset cannot exceed the settlement's total: with a total of 300, receivables of 500
    // give 300 and receivables of 200 give 200. A sum of zero or less gives 0.
    const double resultado = soma > 0 ? std::min(soma, total) : 0;
    b_.totais.compensar = resultado;
    return resultado;
}

// ------------------------------------------------------------------ opening

void CompensacaoBaixa::abre()
{
    PaineisBaixa& p = b_.tela.paineis;
    // Type "CD" is itself an offset, so the panel opens at once, without the question and without
    // looking at the payable lines.
    if (b_.tipo() == QLatin1String("CD")) {
        p.PanelAdiantamento = false;
        p.Pn_CompensacaoFinanceira = true;
        larguraTotal = true;
        reabre();
        return;
    }
    // Hidden before the offer starts, so each early return below or inside oferta leaves it
    // hidden; only an accepted offer shows it again.
    p.Pn_CompensacaoFinanceira = false;
    db::DataSet& w = b_.janela().Q_Pagamento_Titulo;
    if (!w.Active() || w.IsEmpty())
        return;
    // The lines stay where they were, whatever ends the offer.
    const int atual = w.RecNo();
    // oferta walks the lines and can leave the cursor on another one. The catch covers errors from
    // its queries or dialogs and rethrows them, so the caller still sees the failure.
    try {
        oferta();
    } catch (...) {
        w.setRecNo(atual);
        throw;
    }
    w.setRecNo(atual);
}

// Looks for the first line whose supplier takes part in offsetting and has open receivables, asks
// once about that supplier, and only then checks that the lines belong together. The panel is
// shown before the picker opens and hidden again if nothing was added.
void CompensacaoBaixa::oferta()
{
    db::DataSet& w = b_.janela().Q_Pagamento_Titulo;
    db::Query soma;
    soma.setSQL(QStringLiteral(
                    "SELECT COALESCE(sum(x.aberto), 0) FROM ("
                    "  SELECT pkg_titulo_receber.valor_aberto(r.sequencial_titulo_receber) AS aberto"
                    "    FROM korvo_fin.titulo_receber r"
                    "    JOIN korvo_ger.empenho em ON em.codigo_empenho = r.codigo_empenho"
                    "    JOIN korvo_fin.especie_titulo e ON e.sequencial_especie_titulo = r.sequencial_especie_titulo"
                    "    JOIN korvo_fin.cliente c ON c.codigo_cliente = r.codigo_cliente"
                    "    JOIN korvo_ven.entidade en ON en.id_entidade = c.id_entidade"
                    "   WHERE r.data_baixa IS NULL AND ")
                + clienteDoFornecedor(QStringLiteral("c"), QStringLiteral("CODIGO_FORNECEDOR")) + QStringLiteral(") x WHERE x.aberto > 0"));
    QString codigo, descricao;
    for (w.First(); !w.Eof(); w.Next()) {
        // One query may run per line, so pending events are handled in between to keep the window
        // responsive. Other handlers can therefore run in the middle of this loop.
        QCoreApplication::processEvents();
        const db::DataField& fornecedor = w.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"));
        // Tested before the query, so lines that don't use offsetting, or have no supplier, cost
        // no database call.
        if (w.FieldByName(QStringLiteral("UTILIZA_COMPENSACAO_FINANCEIRA")).AsInteger() != 1 || fornecedor.IsNull())
            continue;
        soma.Close();
        soma.ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsFloat(fornecedor.AsFloat());
        soma.Open();
        if (soma.FieldAt(0).AsFloat() > 0) {
            codigo = w.FieldByName(QStringLiteral("CODIGO")).AsString();
            descricao = w.FieldByName(QStringLiteral("DESCRICAO_TITULO")).AsString();
            break;
        }
    }
    // Still empty when no line qualified, in which case the user is asked nothing.
    if (codigo.isEmpty())
        return;
    if (!dialogs().confirm(QStringLiteral("Identificamos que o Fornecedor %1 - %2 possui Títulos a Receber abertos. Deseja compensá-los?")
                               .arg(codigo, descricao)))
        return;
    double totalAberto = 0;
    if (!mesmoFornecedor(totalAberto))
        return;
    b_.tela.paineis.PanelAdiantamento = false;
    b_.tela.paineis.Pn_CompensacaoFinanceira = true;
    larguraTotal = false;
    // With false, an empty picker ends the offer without a message, and it is treated like a
    // picker closed without adding a title.
    if (escolhe(totalAberto, false)) {
        reabre();
    } else {
        b_.tela.paineis.Pn_CompensacaoFinanceira = false;
        b_.atualizaTotais(b_.totais.total);
    }
}

// Compares each line with the first one and warns about the first difference found, supplier
// before company before currency. The cursor ends on the refused line or past the last one, so
// callers save and restore it. totalAberto stays 0 on refusal.
bool CompensacaoBaixa::mesmoFornecedor(double& totalAberto)
{
    db::DataSet& w = b_.janela().Q_Pagamento_Titulo;
    totalAberto = 0;
    w.First();
    const QString codigo = w.FieldByName(QStringLiteral("CODIGO")).AsString();
    const QString empresa = w.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsString();
    const QString indice = w.FieldByName(QStringLiteral("CODIGO_INDICE")).AsString();
    long double soma = 0;
    for (; !w.Eof(); w.Next()) {
        const char* recusa = nullptr;
        if (w.FieldByName(QStringLiteral("CODIGO")).AsString() != codigo)
            recusa = "Operação não permitida! Os Títulos selecionados não são do mesmo Fornecedor!";
        else if (w.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsString() != empresa)
            recusa = "Operação não permitida! Os Títulos selecionados não são da mesma Empresa!";
        else if (w.FieldByName(QStringLiteral("CODIGO_INDICE")).AsString() != indice)
            recusa = "Operação não permitida! Os Títulos selecionados não são da mesma Moeda!";
        if (recusa) {
            dialogs().warning(QString::fromUtf8(recusa));
            return false;
        }
        soma += w.FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat();
    }
    totalAberto = double(soma);
    return true;
}

// Takes the picker's arguments from the first line alone, so mesmoFornecedor must have succeeded
// before; both callers see to that.
bool CompensacaoBaixa::escolhe(double totalAberto, bool avisaVazio)
{
    db::DataSet& w = b_.janela().Q_Pagamento_Titulo;
    w.First();
    SeletorCompensacao seletor;
    seletor.vValorTotalTituloSelecionados = totalAberto;
    seletor.abre(w.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsInteger(), w.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(),
                 int(w.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger()));
    if (seletor.Q_Titulo_Compensacao.IsEmpty()) {
        if (avisaVazio)
            dialogs().information(QStringLiteral("Não há títulos a receber desse fornecedor para realizar a compensação financeira!"));
        return false;
    }
    seletoresBaixa().mostra(seletor, dono);
    return seletor.InseriuCompensacao;
}

// ------------------------------------------------------------------ the panel's buttons

void CompensacaoBaixa::btn_AdicionaCompensacaoClick()
{
    db::DataSet& w = b_.janela().Q_Pagamento_Titulo;
    if (!w.Active() || w.IsEmpty())
        return;
    double totalAberto = 0;
    const int atual = w.RecNo();
    const bool mesmo = mesmoFornecedor(totalAberto);
    // Put back before the result is looked at, so a refusal also leaves the user on the line they
    // had.
    w.setRecNo(atual);
    // mesmoFornecedor has already shown its warning; the exception only stops the handler before
    // the picker.
    if (!mesmo)
        throw Abort();
    // The result isn't needed, since the list is reopened either way. True asks for the message
    // when there is nothing to pick, because here the user requested the picker.
    escolhe(totalAberto, true);
    w.setRecNo(atual);
    reabre();
}

void CompensacaoBaixa::btn_ExcluiCompensacaoClick()
{
    db::DataSet& q = Q_Titulo_Compensacao;
    if (!q.Active() || q.IsEmpty())
        return;
    const qint64 chave = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsInteger();
    if (dialogs().confirm(QStringLiteral("Deseja excluir registro?"))) {
        // The remaining titles are copied out before key 7 is emptied, then written back. With 11,
        // 12 and 13 listed and 12 current, the key is cleared and receives 11 and 13.
        QList<qint64> ficam;
        const int k = q.FieldIndex(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
        for (int r = 0; r < q.RecordCount(); ++r)
            if (q.valueAt(r, k).toLongLong() != chave)
                ficam << q.valueAt(r, k).toLongLong();
        ExcluiClausulaIn(7);
        for (qint64 t : ficam)
            InsereClausulaIn(7, double(t));
        reabre();
    }
    b_.atualizaTotais(b_.TotalLiquidoTitulos());
}

// ------------------------------------------------------------------ hand-over

void CompensacaoBaixa::RegistraCompensacao()
{
    if (!b_.tela.paineis.Pn_CompensacaoFinanceira)
        return;
    // Calculated afresh at hand-over, so it reflects the receivables' open values at that moment.
    TotalCompensacao = TotalCompensar();
    if (TotalCompensacao <= 0)
        return;
    db::DataSet& q = Q_Titulo_Compensacao;
    if (!q.Active())
        q.Open();
    // Collected in full before the key is cleared, since the list is itself selected through key
    // 7.
    QList<qint64> receber;
    const int k = q.FieldIndex(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
    for (int r = 0; r < q.RecordCount(); ++r)
        receber << q.valueAt(r, k).toLongLong();
    ExcluiClausulaIn(7);
    for (qint64 t : receber)
        InsereClausulaIn(7, double(t));
    db::DataSet& w = b_.janela().Q_Pagamento_Titulo;
    // Key 10 receives the payable side, one number per settlement line, next to the receivable
    // side under key 7. Both must be in place before the function below is called.
    ExcluiClausulaIn(10);
    const int atual = w.RecNo();
    for (w.First(); !w.Eof(); w.Next())
        InsereClausulaIn(10, w.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat());
    if (atual > 0)
        w.setRecNo(atual);
    db::Query c;
    // Opening the query is what runs the function; its result isn't read, so a failure shows only
    // as an error from Open.
    c.setSQL(QStringLiteral("SELECT pkg_titulo_pagar.titulopagarencontrocontas('I', :codigo_empresa_local)"));
    c.ParamByName(QStringLiteral("codigo_empresa_local")).setAsFloat(double(b_.janela().codigoLocal()));
    c.Open();
}

} // namespace korvo::settlement
