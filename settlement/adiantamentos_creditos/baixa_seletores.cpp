/*
 * Holds the queries and decisions behind the pickers of the settlement dialog, apart from their
 * widgets. A list is opened for a transaction or supplier, shown, and keeps its outcome in the
 * same object. The warning and credit lists find their suppliers through the work rows of a
 * payment transaction, so those rows must exist before the list opens. The receivable picker ticks
 * rows in memory and writes the ticked keys to KORVO.CLAUSULA_IN only on OK; its own query leaves
 * those titles out the next time it opens.
 */
#include "settlement/adiantamentos_creditos/baixa_seletores.h"

#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "settlement/servicos/abertura_titulo.h"
#include "settlement/comum/receber_fornecedor.h"
#include "settlement/comum/sql_pagamento.h"

namespace korvo::settlement {

namespace {

void formata(db::DataSet& ds, std::initializer_list<const char*> campos, const QString& mascara)
{
    // A field that the query does not return is skipped, so the same call tolerates a changed
    // column list.
    for (const char* c : campos)
        if (db::DataField* f = ds.FindField(QLatin1String(c)))
            f->DisplayFormat = mascara;
}

} // namespace

// ------------------------------------------------------------------ advance list

ListaAdiantamentos::ListaAdiantamentos()
{
    // The occurrence that marks an advance as compensated is read from the parameters of the
    // title's own company. If that company has no parameter row, the inner join finds nothing, NOT
    // EXISTS holds and the title stays in the list.
    Q_Titulo.query().setSQL(QStringLiteral(
        "SELECT t.codigo_empresa, t.sequencial_titulo_pagar, t.numero_titulo, t.data_emissao, t.data_vencimento, t.valor, t.data_baixa"
        "  FROM korvo_fin.titulo_pagar t"
        " WHERE t.origem = 'A' AND t.sequencial_nota_entrada IS NULL AND t.data_baixa IS NOT NULL"
        "   AND t.codigo_fornecedor IN (SELECT p.codigo_fornecedor FROM korvo_fin.temp_transacao_titulo_pagar w"
        "                                 JOIN korvo_fin.titulo_pagar p ON p.sequencial_titulo_pagar = w.sequencial_titulo_pagar"
        "                                WHERE w.id_transacao_pagamento = CAST(:ID_TRANSACAO_PAGAMENTO AS numeric))"
        "   AND NOT EXISTS (SELECT 1 FROM korvo_fin.historico_ocorrencia h"
        "                     JOIN korvo_fin.parametros pa ON pa.codigo_empresa = t.codigo_empresa"
        "                    WHERE h.sequencial_titulo_pagar = t.sequencial_titulo_pagar"
        "                      AND h.id_ocorrencia_pagar = pa.ocorrencia_adiantamento)"
        " ORDER BY t.codigo_fornecedor, t.data_baixa, t.sequencial_titulo_pagar"));
    Q_Titulo.AfterOpen = [](db::DataSet& ds) { formata(ds, {"VALOR"}, QStringLiteral(",0.00")); };
    Q_TitulosAdiantamento.query().setSQL(SqlPagamento("titulos_adiantamento"));
    Q_TitulosAdiantamento.AfterOpen = [](db::DataSet& ds) { formata(ds, {"VALOR", "VALOR_ABERTO", "RESSARCIMENTO_ABERTO"}, QStringLiteral(",0.00")); };
}

void ListaAdiantamentos::abreAviso(qint64 idTransacaoPagamento)
{
    Q_Titulo.Close();
    // The key travels as a double, which is exact for whole numbers up to 2^53, and the CAST in
    // the statement makes it numeric again.
    Q_Titulo.ParamByName(QStringLiteral("ID_TRANSACAO_PAGAMENTO")).setAsFloat(double(idTransacaoPagamento));
    Q_Titulo.Open();
}

void ListaAdiantamentos::abreEscolha(qint64 empresa, const QString& cgcFornecedor)
{
    Q_TitulosAdiantamento.Close();
    Q_TitulosAdiantamento.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(double(empresa));
    Q_TitulosAdiantamento.ParamByName(QStringLiteral("CGC_FORNECEDOR")).setAsString(cgcFornecedor);
    Q_TitulosAdiantamento.Open();
}

void ListaAdiantamentos::FormShow()
{
    // The flag must be set before the window shows. When true, grdAdiantamentos and btnAdicionar
    // are shown and the warning query is closed; when false, DBGrid1 and b_detalhes are shown and
    // the choice query is closed. Nothing is opened here, so abreAviso or abreEscolha has to run
    // for the matching mode.
    const bool escolha = CompensacaoDeAdiantamentos;
    tela = {.DBGrid1 = !escolha, .grdAdiantamentos = escolha, .b_detalhes = !escolha, .btnAdicionar = escolha};
    if (escolha)
        Q_Titulo.Close();
    else
        Q_TitulosAdiantamento.Close();
}

void ListaAdiantamentos::b_detalhesClick(QWidget* dono)
{
    // In choice mode FormShow has closed Q_Titulo, so the call ends here without opening a title.
    if (!Q_Titulo.Active() || Q_Titulo.IsEmpty())
        return;
    aberturaTitulo().abreTitulo(Q_Titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(),
                                Q_Titulo.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(), dono);
}

// ------------------------------------------------------------------ credit list

ListaCreditos::ListaCreditos()
{
    // The filter replaces a marker inside the shared statement and relies on its aliases c and x.
    // It ends with its own ORDER BY, so no further condition can follow the marker.
    Q_Credito.query().setSQL(SqlPagamento("credito_pagar").replace(
        QLatin1String("/*FILTRO*/"),
        QStringLiteral("c.data_identificacao IS NULL"
                       " AND c.codigo_fornecedor IN (SELECT p.codigo_fornecedor FROM korvo_fin.temp_transacao_titulo_pagar w"
                       "   JOIN korvo_fin.titulo_pagar p ON p.sequencial_titulo_pagar = w.sequencial_titulo_pagar"
                       "  WHERE w.id_transacao_pagamento = CAST(:ID_TRANSACAO_PAGAMENTO AS numeric))"
                       " ORDER BY c.codigo_fornecedor, c.data, x.documento")));
    Q_Credito.AfterOpen = [](db::DataSet& ds) { formata(ds, {"VALOR", "VALOR_PENDENTE"}, QStringLiteral(",0.00")); };
}

void ListaCreditos::abre(qint64 idTransacaoPagamento)
{
    idTransacao_ = idTransacaoPagamento;
    Q_Credito.Close();
    Q_Credito.ParamByName(QStringLiteral("ID_TRANSACAO_PAGAMENTO")).setAsFloat(double(idTransacaoPagamento));
    Q_Credito.Open();
}

// ------------------------------------------------------------------ receivable picker

SeletorCompensacao::SeletorCompensacao()
{
    // SELECIONADO is the constant 0 in the query, with no table column behind it, so a posted tick
    // has to stay in the cache.
    Q_Titulo_Compensacao.CachedUpdates = true;
    // A null or zero parameter switches its filter off: MOEDA 0 lists every currency, while MOEDA
    // 2 keeps only titles whose codigo_indice is 2. CODIGO_EMPRESA works the same way. The
    // supplier condition comes from clienteDoFornecedor, which is given the alias c and the
    // parameter name that abre fills.
    Q_Titulo_Compensacao.query().setSQL(
        QStringLiteral(
            "SELECT 0 AS selecionado, e.codigo_especie, r.sequencial_titulo_receber, r.numero_titulo, r.data_emissao, r.data_vencimento,"
            "       CAST(substr(c.razao_social, 1, 40) AS varchar(40)) AS favorecido,"
            "       pkg_titulo_receber.valor_aberto(r.sequencial_titulo_receber) AS valor_aberto,"
            "       c.id_entidade, r.codigo_empresa, r.codigo_empresa_local, i.cifra"
            "  FROM korvo_fin.titulo_receber r"
            "  JOIN korvo_fin.cliente c ON c.codigo_cliente = r.codigo_cliente"
            "  JOIN korvo_ven.entidade en ON en.id_entidade = c.id_entidade"
            "  JOIN korvo_ger.empenho em ON em.codigo_empenho = r.codigo_empenho"
            "  JOIN korvo_fin.especie_titulo e ON e.sequencial_especie_titulo = r.sequencial_especie_titulo"
            "  JOIN korvo_fin.indice i ON i.codigo_indice = r.codigo_indice"
            " WHERE r.data_baixa IS NULL AND ")
        + clienteDoFornecedor(QStringLiteral("c"), QStringLiteral("CODIGO_FORNECEDOR"))
        + QStringLiteral(
            "   AND (COALESCE(CAST(:CODIGO_EMPRESA AS numeric), 0) = 0 OR r.codigo_empresa = CAST(:CODIGO_EMPRESA AS numeric))"
            "   AND (COALESCE(CAST(:MOEDA AS numeric), 0) = 0 OR r.codigo_indice = CAST(:MOEDA AS numeric))"
            "   AND NOT EXISTS (SELECT 1 FROM korvo.clausula_in k WHERE k.chave = 7 AND k.numero = r.sequencial_titulo_receber)"
            "   AND pkg_titulo_receber.valor_aberto(r.sequencial_titulo_receber) > 0"
            " ORDER BY r.data_vencimento, r.sequencial_titulo_receber"));
    Q_Titulo_Compensacao.AfterOpen = [](db::DataSet& ds) { formata(ds, {"VALOR_ABERTO"}, QStringLiteral("###,###,##0.00")); };
}

void SeletorCompensacao::abre(qint64 codigoFornecedor, qint64 empresa, int moeda)
{
    db::DataSet& q = Q_Titulo_Compensacao;
    q.Close();
    q.ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsFloat(double(codigoFornecedor));
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(double(empresa));
    q.ParamByName(QStringLiteral("MOEDA")).setAsFloat(double(moeda));
    q.Open();
}

void SeletorCompensacao::marca(Marca m)
{
    db::DataSet& q = Q_Titulo_Compensacao;
    if (!q.Active() || q.IsEmpty())
        return;
    // The loop runs to the end of the dataset, so the row the user was on is remembered and
    // restored afterwards.
    const int atual = q.RecNo();
    for (q.First(); !q.Eof(); q.Next()) {
        db::DataField& s = q.FieldByName(QStringLiteral("SELECIONADO"));
        const bool marcado = s.AsString() == QLatin1String("1");
        const bool alvo = m == Marca::Todos ? true : m == Marca::Nenhum ? false : !marcado;
        if (m != Marca::Inverte && alvo == marcado)
            continue;
        q.Edit();
        s.setAsInteger(alvo ? 1 : 0);
        q.Post();
    }
    q.setRecNo(atual);
}

void SeletorCompensacao::b_MarcarTodosClick() { marca(Marca::Todos); }
void SeletorCompensacao::b_DesmarcarTodosClick() { marca(Marca::Nenhum); }
void SeletorCompensacao::b_InverterSelecaoClick() { marca(Marca::Inverte); }

bool SeletorCompensacao::btnAdicionaClick()
{
    db::DataSet& q = Q_Titulo_Compensacao;
    // A tick may still be in an open edit; it is settled first so that the scan below sees it.
    q.CheckBrowseMode();
    QList<qint64> marcados;
    if (q.Active()) {
        const int s = q.FieldIndex(QStringLiteral("SELECIONADO"));
        const int k = q.FieldIndex(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
        for (int r = 0; r < q.RecordCount(); ++r)
            if (q.valueAt(r, s).toString() == QLatin1String("1"))
                marcados << q.valueAt(r, k).toLongLong();
    }
    // A closed dataset also ends here, as the list of keys was never filled.
    if (marcados.isEmpty()) {
        dialogs().warning(QStringLiteral("Não há Títulos selecionados!"));
        return false;
    }
    // The open list still contains these titles; only a new abre drops them, through the test on
    // key 7.
    for (qint64 t : marcados)
        InsereClausulaIn(7, double(t));
    // Set only after all the keys are stored, so a true flag means that there are new rows to pick
    // up.
    InseriuCompensacao = true;
    return true;
}

} // namespace korvo::settlement
