/*
 * Loads one payable title by its key, with all the names and computed amounts shown beside it, and
 * writes back just its stored columns. The constructor ties the query to its update statements and
 * events; abre then binds the key and opens it. Inserting a row runs novoTitulo, and posting one
 * runs antesDeGravar, which turns what is shown into what is stored. The last key is remembered so
 * that reiniciaPesquisa can load the same title again, while alteraTitulo, reinicios and reaberto
 * let a test preset an answer or see what was asked for.
 */
#include "titulo_browse_fake.h"

#include "host/dbroutines.h"
#include "payables/comum/controles.h"

#include <QDate>

namespace korvo::test {

using payables::GravacaoPorColunas;

namespace {

// The stored columns the editor shows and this browse writes back. SEQUENCIAL_NOTA_ENTRADA is
// written on insert only: a change goes through the editor's own statement.
const char* const kGravadas[] = {
    "SEQUENCIAL_TITULO_PAGAR", "CODIGO_EMPRESA", "CODIGO_EMPRESA_LOCAL", "CODIGO_FORNECEDOR",
    "SEQUENCIAL_ESPECIE_TITULO", "NUMERO_TITULO", "NUMERO_TITULO_BANCO", "ORIGEM", "DATA_EMISSAO",
    "DATA_VENCIMENTO", "DATA_VENCIMENTO_ORIGINAL", "VALOR", "CODIGO_INDICE", "MULTA", "JUROS_MULTA",
    "MORA_DIARIA", "JUROS_MORA", "VALOR_JUROS", "DESCONTO", "TIPO_DESCONTO", "DATA_DESCONTO",
    "DESCONTO_DIARIO", "ABATIMENTO", "DESPESAS", "TAXA_BOLETO", "CODIGO_BANCO", "ID_CONTRATO", "DOCUMENTO",
    "CODIGO_FAVORECIDO", "ID_CONTA_CORRENTE_ENTIDADE", "OBSERVACAO", "OBSERVACAO_PAGFOR",
    "DATA_FECHAMENTO_CAMBIO", "VALOR_FECHAMENTO_CAMBIO", "SITUACAO_APROVACAO", "PEDIDO_CHEQUE",
    "USUARIO_CRIACAO", "DATA_CRIACAO", "VALOR_CARTEIRA",
};

// The query must give one row per title. The lookups are left joins, so a missing supplier or bank
// does not hide it, and the lateral ones are cut to one row: three approvals still give one title
// with the newest. The max() over the configuration gives one row even if that table is empty.
// VALOR_TITULO converts foreign currency: 100 at a rate of 5.25 is 525, and with no rate it is 0.
// The payee's bank data come from the chosen account first, then from the supplier found through
// that account's payee.
const char* const kSqlTitulo = R"(SELECT /*PRG #4043*/ t.*,
       e.codigo_especie, e.descricao AS descricao_especie_titulo,
       emp.razao_social AS razao_social_empresa, loc.razao_social AS razao_social_local,
       f.razao_social AS razao_social_fornecedor, f.cgc AS cgc_fornecedor, f.tipo_pessoa AS tipo_pessoa_fornecedor,
       i.descricao AS descricao_indice, i.cifra, i.mascara, b.nome AS nome_banco,
       CASE t.tipo_desconto WHEN 'P' THEN '%' WHEN 'V' THEN '$' END AS desc_tipo_desconto,
       to_char(current_date, 'DD/MM/YYYY') || ' - '
         || replace(to_char(korvo_fin.valor_indice(t.codigo_indice, current_date), 'FM9990.000'), '.', ',') AS cotacao_dia,
       pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar, current_date) AS valor_liquido,
       pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar, current_date) AS valor_atualizado,
       pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar) AS valor_aberto,
       CASE WHEN t.origem = 'T' THEN coalesce(cc.valor_cambio, korvo_fin.valor_indice(t.codigo_indice, current_date))
            ELSE korvo_fin.valor_indice(t.codigo_indice, current_date) END AS valor_cambio,
       korvo_fin.valor_indice(t.codigo_indice, current_date) AS cotacao_hoje,
       t.valor AS valor_total,
       t.valor * CASE WHEN t.codigo_indice IS DISTINCT FROM cfg.moeda_nacional
                      THEN coalesce(korvo_fin.valor_indice(t.codigo_indice, current_date), 0) ELSE 1 END AS valor_titulo,
       (SELECT count(*) FROM korvo_fin.contrato_cambio x WHERE x.sequencial_titulo_pagar = t.sequencial_titulo_pagar) AS contrato_cambio,
       (SELECT count(*) FROM korvo_fin.titulo_pagar_aprovacao a
         WHERE a.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND a.tipo = 'A') AS existe_aprovacao,
       (SELECT count(*) FROM korvo_fin.titulo_pagar_aprovacao a
         WHERE a.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND a.tipo = 'V') AS existe_visto,
       vis.usuario AS usuario_visto, to_char(vis.data, 'DD/MM/YYYY HH24:MI:SS') AS data_visto,
       apr.usuario AS usuario_aprovacao, to_char(apr.data, 'DD/MM/YYYY HH24:MI:SS') AS data_aprovacao,
       to_char(t.data_redirecionamento, 'DD/MM/YYYY HH24:MI:SS') AS data_hora_redirecionamento,
       fav.razao_social AS razao_favorecido,
       coalesce(cce.cnpj_cpf, ffc.cgc) AS cgc_favorecido,
       coalesce(cce.tipo_pessoa, ffc.tipo_pessoa) AS tipo_pessoa_favorecido_cce,
       coalesce(cce.codigo_banco, ffc.codigo_banco) AS codigo_banco_favorecido_cce,
       coalesce(cce.agencia, ffc.codigo_agencia) AS agencia_favorecido_cce,
       coalesce(cce.digito_agencia, ffc.digito_agencia) AS digito_agencia_cce,
       coalesce(cce.conta, CAST(ffc.conta_corrente_fornecedor AS varchar)) AS conta_favorecido_cce,
       coalesce(cce.digito_conta, ffc.digito_conta_corrente) AS digito_conta_favorecido_cce,
       coalesce(bcc.codigo_banco, bfav.codigo_banco) || '-' || coalesce(bcc.nome, bfav.nome) AS banco_fav,
       coalesce(cce.agencia, ffc.codigo_agencia) || '-' || coalesce(cce.digito_agencia, ffc.digito_agencia) AS codigo_agencia_fav,
       coalesce(cce.conta, CAST(ffc.conta_corrente_fornecedor AS varchar)) || '-'
         || coalesce(cce.digito_conta, ffc.digito_conta_corrente) AS conta_corrente_fav
  FROM korvo_fin.titulo_pagar t
  CROSS JOIN (SELECT max(moeda_nacional) AS moeda_nacional FROM korvo.config_korvo) cfg
  LEFT JOIN korvo_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo
  LEFT JOIN korvo_fis.empresa emp ON emp.codigo_empresa = t.codigo_empresa
  LEFT JOIN korvo_fis.empresa loc ON loc.codigo_empresa = t.codigo_empresa_local
  LEFT JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
  LEFT JOIN korvo_fin.indice i ON i.codigo_indice = t.codigo_indice
  LEFT JOIN korvo_fin.banco b ON b.codigo_banco = t.codigo_banco
  LEFT JOIN LATERAL (SELECT x.valor_cambio FROM korvo_fin.contrato_cambio x
                      WHERE x.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                      ORDER BY x.data DESC NULLS LAST LIMIT 1) cc ON true
  LEFT JOIN LATERAL (SELECT a.usuario, a.data FROM korvo_fin.titulo_pagar_aprovacao a
                      WHERE a.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND a.tipo = 'V'
                      ORDER BY a.data DESC LIMIT 1) vis ON true
  LEFT JOIN LATERAL (SELECT a.usuario, a.data FROM korvo_fin.titulo_pagar_aprovacao a
                      WHERE a.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND a.tipo = 'A'
                      ORDER BY a.data DESC LIMIT 1) apr ON true
  LEFT JOIN korvo_mat.fornecedor fav ON fav.codigo_fornecedor = t.codigo_favorecido
  LEFT JOIN korvo_fin.banco bfav ON bfav.codigo_banco = fav.codigo_banco
  LEFT JOIN korvo_fin.conta_corrente_entidade cce ON cce.id_conta_corrente_entidade = t.id_conta_corrente_entidade
  LEFT JOIN korvo_fin.banco bcc ON bcc.codigo_banco = cce.codigo_banco
  LEFT JOIN LATERAL (SELECT y.* FROM korvo_mat.fornecedor y WHERE y.id_entidade = cce.id_entidade_favorecido
                      ORDER BY y.codigo_fornecedor LIMIT 1) ffc ON true
 WHERE t.sequencial_titulo_pagar = :chave)";

// Amounts shown with digit grouping and two decimals once the query is open.
const char* const kFormatoValor[] = {
    "VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
    "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_CARTEIRA",
    "TAXA_BOLETO", "VALOR_ATUALIZADO", "VALOR_TOTAL", "VALOR_ABERTO",
};
// Exchange rates need four decimals; at two, 5.2534 would be shown as 5.25.
const char* const kFormatoTaxa[] = {"VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"};

} // namespace

TituloPagarUmTitulo::TituloPagarUmTitulo()
{
    Q_Titulo.query().setSQL(QString::fromUtf8(kSqlTitulo));
    QStringList gravadas;
    for (const char* c : kGravadas)
        gravadas << QString::fromLatin1(c);
    // The key finds the row to update, so it is taken out of the changeable columns. It comes back
    // in the last argument below, next to SEQUENCIAL_NOTA_ENTRADA, as a column that is written on
    // insert only.
    gravadas.removeOne(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    GravacaoPorColunas(Upd_Titulo, QStringLiteral("korvo_fin.titulo_pagar"), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                       gravadas, {QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")});
    // The SELECT joins many tables and cannot be written back as it stands, so changes are cached
    // and go out through the statements of Upd_Titulo, which touch titulo_pagar alone.
    Q_Titulo.CachedUpdates = true;
    Q_Titulo.UpdateObject = &Upd_Titulo;
    // The formats are set on every open. Names are looked up with FindField and skipped when
    // absent, so a column missing from the result is no error.
    Q_Titulo.AfterOpen = [](db::DataSet& q) {
        for (const char* c : kFormatoValor)
            if (db::DataField* f = q.FindField(QString::fromLatin1(c)))
                f->DisplayFormat = QStringLiteral(",0.00");
        for (const char* c : kFormatoTaxa)
            if (db::DataField* f = q.FindField(QString::fromLatin1(c)))
                f->DisplayFormat = QStringLiteral(",0.0000");
    };
    // The events call back into this object, so the handlers are valid as long as it lives; the
    // query is its own member and goes with it.
    Q_Titulo.AfterInsert = [this](db::DataSet&) { novoTitulo(); };
    Q_Titulo.BeforePost = [this](db::DataSet&) { antesDeGravar(); };
    DS_Titulo.setDataSet(&Q_Titulo);
}

TituloPagarUmTitulo::~TituloPagarUmTitulo() = default;

void TituloPagarUmTitulo::abre(const QVariant& chave)
{
    // Kept even when the key finds no title, since reiniciaPesquisa repeats exactly this key.
    chave_ = chave;
    // Closed first, so that the new key takes effect with a fresh run of the query and not on the
    // old result.
    Q_Titulo.Close();
    db::Param& p = Q_Titulo.ParamByName(QStringLiteral("chave"));
    // A null key is bound as SQL null. The comparison with it matches no row, so the query opens
    // empty, with its fields ready for an insert.
    if (chave.isNull())
        p.Clear();
    else
        p.setValue(chave);
    Q_Titulo.Open();
}

// The defaults a new title starts from.
void TituloPagarUmTitulo::novoTitulo()
{
    // Shortens the assignments below. The key is among them, so a new title has its number before
    // the first post and other records can refer to it.
    auto set = [this](const char* c, const QVariant& v) { Q_Titulo.FieldByName(QString::fromLatin1(c)).setValue(v); };
    // With no current company the title goes to company 1, which also serves as the local company.
    const QVariant empresa = EmpresaAtual().isNull() ? QVariant(1) : EmpresaAtual();
    set("SEQUENCIAL_TITULO_PAGAR", ProximoSequencial(QStringLiteral("KORVO_FIN.SQ_TITULO_PAGAR")));
    set("CODIGO_EMPRESA", empresa);
    set("CODIGO_EMPRESA_LOCAL", empresa);
    set("RAZAO_SOCIAL_EMPRESA", BuscaValor(QStringLiteral("KORVO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                           QStringLiteral("CODIGO_EMPRESA"), empresa));
    set("DATA_EMISSAO", QDateTime(QDate::currentDate(), QTime()));
    // Set even if no national currency is configured; the currency is then null and its
    // description, symbol and mask stay empty.
    const QVariant moeda = LeConfiguracao(QStringLiteral("MOEDA_NACIONAL"));
    set("CODIGO_INDICE", moeda);
    if (!moeda.isNull()) {
        // These columns come from joins, and a new row has not been through the SELECT. They are
        // fetched one by one so that the editor shows them right away.
        auto indice = [&](const char* coluna) {
            return BuscaValor(QStringLiteral("KORVO_FIN.INDICE"), QString::fromLatin1(coluna), QStringLiteral("CODIGO_INDICE"), moeda);
        };
        set("DESCRICAO_INDICE", indice("DESCRICAO"));
        set("CIFRA", indice("CIFRA"));
        set("MASCARA", indice("MASCARA"));
    }
    // Zero and not null, because a null would make a whole sum null in SQL. VALOR_CARTEIRA is not
    // in this list: it has to stay null for antesDeGravar to fill it from VALOR.
    for (const char* c : {"MULTA", "JUROS_MULTA", "MORA_DIARIA", "JUROS_MORA", "VALOR_JUROS", "DESCONTO",
                          "DESCONTO_DIARIO", "ABATIMENTO", "DESPESAS", "TAXA_BOLETO", "PEDIDO_CHEQUE"})
        set(c, 0);
    set("DESC_TIPO_DESCONTO", QStringLiteral("$"));
    set("SITUACAO_APROVACAO", QStringLiteral("N"));
    set("USUARIO_CRIACAO", UsuarioAtual().toUpper());
    set("DATA_CRIACAO", DataHoraServidor());
}

// The species code to its key, the discount kind to its letter.
void TituloPagarUmTitulo::antesDeGravar()
{
    // The editor works with the code while the table stores the key. The key is worked out again
    // on each post, so a changed code takes effect and an emptied one clears the key.
    const QVariant especie = Q_Titulo.FieldByName(QStringLiteral("CODIGO_ESPECIE")).Value();
    Q_Titulo.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))
        .setValue(especie.isNull() ? QVariant()
                                   : BuscaValor(QStringLiteral("KORVO_FIN.ESPECIE_TITULO"),
                                                QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), QStringLiteral("CODIGO_ESPECIE"),
                                                especie));
    // "%" is stored as P and everything else as V, an empty kind included. The "$" a new title
    // starts with therefore becomes V, and a title loaded without a kind is saved with V.
    const bool percentual = Q_Titulo.FieldByName(QStringLiteral("DESC_TIPO_DESCONTO")).AsString() == QLatin1String("%");
    Q_Titulo.FieldByName(QStringLiteral("TIPO_DESCONTO")).setValue(percentual ? QStringLiteral("P") : QStringLiteral("V"));
    // Filled the first time and then left alone: a title posted with VALOR 100 gets 100 here, and
    // changing VALOR to 120 later leaves the 100.
    if (Q_Titulo.FieldByName(QStringLiteral("VALOR_CARTEIRA")).IsNull())
        Q_Titulo.FieldByName(QStringLiteral("VALOR_CARTEIRA")).setValue(Q_Titulo.FieldByName(QStringLiteral("VALOR")).Value());
}

bool TituloPagarUmTitulo::habilitarDataEmissao(db::DataSet& t)
{
    // The issue date may be changed on a title still being inserted and whose ORIGEM starts with
    // D. Others are turned down before the parameter is read.
    if (t.State() != db::DataSetState::Insert || !t.FieldByName(QStringLiteral("ORIGEM")).AsString().startsWith(QLatin1Char('D')))
        return false;
    const QVariant n = BuscaValor(QStringLiteral("KORVO_FIS.PARAMETRO_CONTABIL"), QStringLiteral("VALOR_N"),
                                  QStringLiteral("NOME"), QStringLiteral("p$dias_emissao_titulo_avulso"));
    // A missing or non-numeric parameter converts to 0 and means no; a value of 5 means yes.
    return n.toDouble() > 0;
}

QVariant TituloPagarUmTitulo::alteraTituloPagar()
{
    // A value preset by a test wins over everything, even with no title open, and is returned as
    // it is.
    if (alteraTitulo)
        return *alteraTitulo;
    // Without a title there is no company to look up, so the answer is 0.
    if (!Q_Titulo.Active() || Q_Titulo.IsEmpty())
        return 0;
    // The parameter is read for the company of the title, which need not be the user's current
    // one.
    const QVariant v = BuscaValor(QStringLiteral("KORVO_FIN.PARAMETROS"), QStringLiteral("ALTERA_TITULO_PAGAR"),
                                  QStringLiteral("CODIGO_EMPRESA"), Q_Titulo.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    // A company without the parameter counts as 0, so a caller gets a null just when a test has
    // preset one.
    return v.isNull() ? QVariant(0) : v;
}

void TituloPagarUmTitulo::reiniciaPesquisa()
{
    // Counted so that a test can tell that the editor asked for the refresh, which the data alone
    // would not show.
    ++reinicios;
    // The query runs again with the last key, so the computed amounts and approvals are read
    // afresh. abre stores the key it is given, here the stored one itself, so it does not change.
    abre(chave_);
}

void TituloPagarUmTitulo::reabreTitulo(const QVariant& chave)
{
    // Recorded before opening, so a test sees the requested key even if no title is found for it.
    reaberto = chave;
    abre(chave);
    // The title comes back ready to be changed. When the key finds nothing there is no row to
    // edit, and the query is left open and empty.
    if (!Q_Titulo.IsEmpty())
        Q_Titulo.Edit();
}

} // namespace korvo::test
