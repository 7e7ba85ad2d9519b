/*
 * Builds the payment receipt of payable titles, from the key lists in the database to a report
 * ready for preview. listaRecibo has to run first, because the title query in carregaRecibos takes
 * its titles from key 0 of clausula_in and, for a single payment, its work rows from key 99.
 * carregaRecibos turns the rows into receipts and, for layouts B to F, adds their payments;
 * faltaPagamento can then refuse the result. relatorioRecibo formats the receipts into text rows
 * and draws layout A or the form shared by B to F over them. The finished report goes to the
 * output that saidaRecibo gives, which defineSaidaRecibo can replace.
 */
#include "payables/lista_titulos/recibo_titulo_pagar.h"

#include "forms/preview.h"
#include "host/dbroutines.h"
#include "platform/text/extenso.h"
#include "platform/db/query.h"
#include "platform/report/format.h"
#include "platform/report/rowsource.h"

#include <QRegularExpression>
#include <algorithm>

namespace korvo::payables {

namespace {

// Kept as UTF-8 because of the Ç in MARÇO; mes decodes them with fromUtf8, while the column names
// elsewhere go through fromLatin1.
const char* const kMeses[] = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO",
                              "JULHO", "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

// Months count from 1 and the array from 0, so March (3) reads index 2. The date must be valid: an
// invalid QDate has month 0, which has no entry.
QString mes(const QDate& d)
{
    return QString::fromUtf8(kMeses[d.month() - 1]);
}

// A column the map lacks, or a null one, gives an empty text, so a company that was not found
// prints blanks. The name must be in capitals, as linhaDe stores it.
QString texto(const QVariantMap& m, const char* c)
{
    return m.value(QString::fromLatin1(c)).toString();
}

// No date becomes a null that still carries the date type, which the statements test with
// CAST(:dia AS date) IS NULL to drop the day filter.
QVariant nuloSe(const std::optional<QDate>& d)
{
    return d ? QVariant(*d) : QVariant(QMetaType(QMetaType::QDate));
}

// Copies the current row into a map that stays usable after the query moves on or closes. Names
// are turned to capitals, so the lower-case alias valor_liquido is read back as VALOR_LIQUIDO; of
// two columns with the same name the later one would win.
QVariantMap linhaDe(db::Query& q)
{
    QVariantMap m;
    for (int i = 0; i < q.FieldCount(); ++i)
        m.insert(q.FieldName(i).toUpper(), q.FieldAt(i).variant());
    return m;
}

// Keys of a receipt as the bound array of the statements that read them.
void ligaTitulos(db::Query& q, const QVariantList& titulos)
{
    // The keys travel as doubles to match the numeric[] the statements cast the parameter to;
    // whole numbers stay exact in a double up to 2^53.
    QList<double> chaves;
    for (const QVariant& t : titulos)
        chaves << t.toDouble();
    q.ParamByName(QStringLiteral("titulos")).setAsArray(chaves);
}

// The party's tax number as published: CNPJ for a company, CPF for a person.
const char* const kCgcFormatado =
    "CASE WHEN %1 = 'J' THEN korvo.formata_cnpj(%2) ELSE korvo.formata_cpf(%2) END";

// Used for both the company heading the receipt and the paying firm. Tax number and state
// registration come raw and formatted, since layout F prints the formatted ones and the other
// layouts with a company block the raw ones.
QVariantMap empresaRecibo(const QVariant& empresa)
{
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #4043*/ e.codigo_empresa, e.razao_social, e.uf,"));
    q.Add(QStringLiteral("       coalesce(e.endereco, '') || ' ' || coalesce(e.numero, '') AS filial,"));
    q.Add(QStringLiteral("       coalesce(e.cidade, '') || '-' || coalesce(e.cep, '') AS endereco,"));
    q.Add(QStringLiteral("       e.cidade, coalesce(e.cidade, '') || ' - ' || coalesce(e.uf, '') AS cidade_uf, e.telefone AS fax,"));
    q.Add(QStringLiteral("       e.cgc, ") + QString::fromLatin1(kCgcFormatado).arg(QStringLiteral("e.tipo_pessoa"), QStringLiteral("e.cgc"))
          + QStringLiteral(" AS cgc_formatado,"));
    q.Add(QStringLiteral("       e.inscricao_estadual, korvo.formata_rg_inscricao(e.inscricao_estadual, e.tipo_pessoa, e.uf)"
                         " AS inscricao_estadual_formatado"));
    q.Add(QStringLiteral("  FROM korvo_fis.empresa e WHERE e.codigo_empresa = :empresa"));
    q.ParamByName(QStringLiteral("empresa")).setValue(empresa);
    q.Open();
    // A company code with no row gives an empty map rather than an error; its texts then print
    // empty.
    return q.IsEmpty() ? QVariantMap() : linhaDe(q);
}

// Per title of key 0 (of a permitted company; with a day, only those paid on it): its party, its
// settled state, its net value and the charges and discounts it carries today.
const char* const kTitulosDoRecibo = R"(
  SELECT t.sequencial_titulo_pagar, t.codigo_empresa, t.valor, t.numero_titulo, t.data_vencimento,
         CASE WHEN t.codigo_cliente IS NOT NULL THEN 'C' ELSE 'F' END AS tipo_parte,
         coalesce(t.codigo_cliente, t.codigo_fornecedor) AS codigo_parte,
         CASE WHEN t.data_baixa IS NOT NULL THEN 1 ELSE 0 END AS baixa_liquidada,
         CASE WHEN current_date > CAST(t.data_vencimento_original AS date) THEN coalesce(t.multa, 0) ELSE 0 END AS multa,
         CASE WHEN current_date > CAST(t.data_vencimento_original AS date)
              THEN (current_date - CAST(t.data_vencimento_original AS date)) * coalesce(t.mora_diaria, 0) ELSE 0 END AS mora_diaria,
         coalesce(t.valor_juros, 0) AS valor_juros,
         CASE WHEN t.valor = n.liquido THEN 0
              ELSE (CAST(coalesce(t.data_baixa, localtimestamp) AS date) - CAST(t.data_vencimento AS date)) * coalesce(t.desconto, 0)
         END AS desconto,
         coalesce(t.abatimento, 0) AS abatimento,
         CASE WHEN current_date < CAST(t.data_vencimento_original AS date)
              THEN coalesce(t.desconto_diario, 0) * (CAST(t.data_vencimento_original AS date) - current_date) ELSE 0 END AS desconto_diario,
         CASE WHEN t.valor = n.liquido THEN 0
              ELSE CAST(coalesce(t.data_baixa, localtimestamp) AS date) - CAST(t.data_vencimento AS date) END AS dias,
         n.liquido
    FROM korvo_fin.titulo_pagar t
   CROSS JOIN LATERAL (SELECT CASE WHEN :este = 1
                                   THEN (SELECT w.valor_liquido FROM korvo_fin.temp_transacao_titulo_pagar w
                                          WHERE w.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                                            AND w.id_transacao_titulo_pagar IN (SELECT c.numero FROM korvo.clausula_in c WHERE c.chave = 99)
                                          ORDER BY w.id_transacao_titulo_pagar LIMIT 1)
                                   ELSE korvo_fin.valor_liquido_pagar(t.sequencial_titulo_pagar) END AS liquido) n
   WHERE t.sequencial_titulo_pagar IN (SELECT c.numero FROM korvo.clausula_in c WHERE c.chave = 0)
     AND t.codigo_empresa IN (SELECT p.codigo_empresa FROM korvo.empresas_permitidas p)
     AND (CAST(:dia AS date) IS NULL OR korvo_fin.pago_na_data(t.sequencial_titulo_pagar, CAST(:dia AS date))))";

// The party of a receipt: the client's data when the titles are a client's, else the supplier's.
const char* const kParte = R"(
    LEFT JOIN korvo_mat.fornecedor f ON r.tipo_parte = 'F' AND f.codigo_fornecedor = r.codigo_parte
    LEFT JOIN korvo_fin.cliente l ON r.tipo_parte = 'C' AND l.codigo_cliente = r.codigo_parte
    LEFT JOIN korvo_fis.empresa e ON e.codigo_empresa = r.codigo_empresa)";
// The two party joins exclude each other through tipo_parte, so each coalesce picks whichever of
// client and supplier was joined. Bank, branch, account and phone come from the supplier alone and
// are null for a client; the CASE around branch and account keeps a client's receipt from showing
// a lone "-".
const char* const kColunasParte = R"(
         coalesce(l.tipo_pessoa, f.tipo_pessoa) AS tipo_pessoa, r.codigo_parte AS codigo_fornecedor,
         coalesce(l.razao_social, f.razao_social) AS razao_social_fornecedor,
         coalesce(l.endereco, f.endereco, '') || ' ' || coalesce(l.numero, f.numero, '') AS endereco_fornecedor,
         coalesce(l.uf, f.uf) AS uf, coalesce(l.cidade, f.cidade) AS cidade_fornecedor, coalesce(l.cgc, f.cgc) AS cnpj,
         f.fone, CAST(f.codigo_banco AS varchar) AS codigo_banco,
         CASE WHEN f.codigo_fornecedor IS NOT NULL THEN coalesce(f.codigo_agencia, '') || '-' || coalesce(f.digito_agencia, '') END AS codigo_agencia,
         CASE WHEN f.codigo_fornecedor IS NOT NULL
              THEN coalesce(CAST(f.conta_corrente_fornecedor AS varchar), '') || '-' || coalesce(f.digito_conta_corrente, '') END
           AS conta_corrente_fornecedor,
         e.razao_social AS razao_social_empresa, e.cidade AS cidade_empresa,
         CASE WHEN coalesce(l.tipo_pessoa, f.tipo_pessoa) = 'J' THEN korvo.formata_cnpj(coalesce(l.cgc, f.cgc))
              ELSE korvo.formata_cpf(coalesce(l.cgc, f.cgc)) END AS cgc)";

// Both parameters occur in the title query shared by all layouts. Call it once the whole statement
// has been added, as the names must already be in the text to be bound.
void ligaComuns(db::Query& q, bool estePagamento, const std::optional<QDate>& filtro)
{
    q.ParamByName(QStringLiteral("este")).setAsInteger(estePagamento ? 1 : 0);
    q.ParamByName(QStringLiteral("dia")).setValue(nuloSe(filtro));
}

// Lists the payments behind a receipt, oldest first. With estePagamento the database function is
// told to restrict itself to the current payment; otherwise it is asked for everything paid on the
// titles. carregaRecibos adds up the values for the amount received.
std::vector<FormaPagamento> formasDoRecibo(const QVariantList& titulos, bool estePagamento)
{
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #4043*/ fonte, descricao, documento, data, valor"));
    q.Add(QStringLiteral("  FROM pkg_titulo_pagar.formas_pagamento_recibo(CAST(:titulos AS numeric[]), :este = 1)"));
    q.Add(QStringLiteral(" ORDER BY data, fonte, sequencial_titulo_pagar"));
    ligaTitulos(q, titulos);
    q.ParamByName(QStringLiteral("este")).setAsInteger(estePagamento ? 1 : 0);
    q.Open();
    std::vector<FormaPagamento> r;
    // The braces fill the members by position, so the order here must stay that of FormaPagamento:
    // source, description, document, date, value.
    for (q.First(); !q.Eof(); q.Next())
        r.push_back({int(q.FieldByName(QStringLiteral("fonte")).AsInteger()), q.FieldByName(QStringLiteral("descricao")).AsString(),
                     q.FieldByName(QStringLiteral("documento")).AsString(), q.FieldByName(QStringLiteral("data")).AsDateTime().date(),
                     q.FieldByName(QStringLiteral("valor")).AsFloat()});
    return r;
}

// The paying settlements of the date on the receipt's titles: their payment rows, then their invoice rows.
std::vector<PagamentoHistorico> historicoDoRecibo(const QVariantList& titulos, const QDate& dia)
{
    db::Query q;
    // Payment rows are marked 0 and invoice rows 1, which puts all payments ahead of the invoices
    // in the sort. An invoice row has no bank movement, so it gives the title number as its
    // document, '0' as its bank and an empty bank name. Its currency symbol is the first foreign
    // currency's when the title is in that currency, else the national one's. Both halves need the
    // same settlement-type filter, which the count further down repeats.
    q.Add(QStringLiteral(R"(SELECT /*PRG #4044*/ x.* FROM (
  SELECT 0 AS fatura, CAST(p.data AS date) AS data_pagamento, CAST(t.data_baixa AS date) AS data_baixa, t.sequencial_titulo_pagar,
         t.numero_titulo, p.observacao, b.descricao AS tipo, b.codigo_tipo_baixa, m.documento,
         CAST(coalesce(ag.codigo_banco, 0) AS varchar) AS banco, coalesce(bc.nome, '') AS nome_banco, i.cifra, p.valor_liquido,
         p.id_pagamento_titulo AS ordem
    FROM korvo_fin.pagamento_titulo p
    JOIN korvo_fin.tipo_baixa b ON b.codigo_tipo_baixa = p.codigo_tipo_baixa
    JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar
    LEFT JOIN korvo_fin.movimento_bancario m ON m.sequencial_movimento_bancario = p.sequencial_movimento_bancario
    LEFT JOIN korvo_fin.conta_corrente cc ON cc.sequencial_conta_corrente = m.sequencial_conta_corrente
    LEFT JOIN korvo_fin.agencia ag ON ag.sequencial_agencia = cc.sequencial_agencia
    LEFT JOIN korvo_fin.banco bc ON bc.codigo_banco = ag.codigo_banco
    LEFT JOIN korvo_fin.indice i ON i.codigo_indice = p.moeda_pagamento
   WHERE p.sequencial_titulo_pagar = ANY (CAST(:titulos AS numeric[])) AND CAST(p.data AS date) = CAST(:dia AS date)
     AND b.pagar = 1 AND b.tipo IN ('B', 'C', 'D')
  UNION ALL
  SELECT 1, CAST(f.data AS date), CAST(t.data_baixa AS date), t.sequencial_titulo_pagar, t.numero_titulo, f.observacao,
         b.descricao, b.codigo_tipo_baixa, t.numero_titulo, '0', '', i.cifra, f.valor_liquido, f.id_pagamento_fatura
    FROM korvo_fin.pagamento_fatura f
    JOIN korvo_fin.tipo_baixa b ON b.codigo_tipo_baixa = f.codigo_tipo_baixa
    JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = f.sequencial_titulo_pagar
    CROSS JOIN (SELECT max(moeda_estrangeira1) AS estrangeira, max(moeda_nacional) AS nacional FROM korvo.config_korvo) cfg
    LEFT JOIN korvo_fin.indice i
      ON i.codigo_indice = CASE WHEN t.codigo_indice = cfg.estrangeira THEN cfg.estrangeira ELSE cfg.nacional END
   WHERE f.sequencial_titulo_pagar = ANY (CAST(:titulos AS numeric[])) AND CAST(f.data AS date) = CAST(:dia AS date)
     AND b.pagar = 1 AND b.tipo IN ('B', 'C', 'D')) x
 ORDER BY x.fatura, x.data_pagamento, x.sequencial_titulo_pagar, x.ordem)"));
    ligaTitulos(q, titulos);
    q.ParamByName(QStringLiteral("dia")).setAsDate(dia);
    q.Open();
    std::vector<PagamentoHistorico> r;
    // Counted in a pass of its own, because the text of a title's first payment already depends on
    // whether a second one follows.
    std::map<qlonglong, int> linhasTitulo;   // payment rows per title in this result
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("fatura")).AsInteger() == 0)
            ++linhasTitulo[q.FieldByName(QStringLiteral("sequencial_titulo_pagar")).AsInteger()];
    // Counts the paying settlements of one title on every date, not just the receipt's day. That
    // is how a last instalment is told from a single full payment: paid in March and again in
    // April, an April receipt lists one row but counts 2.
    db::Query n;
    n.Add(QStringLiteral("SELECT /*PRG #4044*/ count(*) AS n FROM ("));
    n.Add(QStringLiteral("  SELECT 1 FROM korvo_fin.pagamento_titulo p JOIN korvo_fin.tipo_baixa b ON b.codigo_tipo_baixa = p.codigo_tipo_baixa"));
    n.Add(QStringLiteral("   WHERE p.sequencial_titulo_pagar = :titulo AND b.pagar = 1 AND b.tipo IN ('B', 'C', 'D')"));
    n.Add(QStringLiteral("  UNION ALL"));
    n.Add(QStringLiteral("  SELECT 1 FROM korvo_fin.pagamento_fatura f JOIN korvo_fin.tipo_baixa b ON b.codigo_tipo_baixa = f.codigo_tipo_baixa"));
    n.Add(QStringLiteral("   WHERE f.sequencial_titulo_pagar = :titulo AND b.pagar = 1 AND b.tipo IN ('B', 'C', 'D')) x"));
    for (q.First(); !q.Eof(); q.Next()) {
        PagamentoHistorico h;
        h.fatura = q.FieldByName(QStringLiteral("fatura")).AsInteger() == 1;
        h.dataPagamento = q.FieldByName(QStringLiteral("data_pagamento")).AsDateTime().date();
        h.dataBaixa = q.FieldByName(QStringLiteral("data_baixa")).AsDateTime().date();
        h.titulo = q.FieldByName(QStringLiteral("sequencial_titulo_pagar")).variant();
        h.numeroTitulo = QStringLiteral("Título No. ") + q.FieldByName(QStringLiteral("numero_titulo")).AsString() + QStringLiteral(": ");
        h.observacao = q.FieldByName(QStringLiteral("observacao")).AsString();
        h.valor = q.FieldByName(QStringLiteral("valor_liquido")).AsFloat();
        // The amount is written into the text for an invoice row, or when the title has several
        // payment rows that day. With a single payment row it would only repeat the total of that
        // title.
        const bool comValor = h.fatura || linhasTitulo[h.titulo.toLongLong()] > 1;
        h.descricao = descricaoHistorico(q.FieldByName(QStringLiteral("tipo")).AsString(),
                                         q.FieldByName(QStringLiteral("codigo_tipo_baixa")).AsString(),
                                         q.FieldByName(QStringLiteral("documento")).AsString(), q.FieldByName(QStringLiteral("banco")).AsString(),
                                         q.FieldByName(QStringLiteral("nome_banco")).AsString(), comValor,
                                         q.FieldByName(QStringLiteral("cifra")).AsString(), h.valor);
        // One prepared statement serves all rows: it is closed, bound to the next title and opened
        // again, in that order, so that each count belongs to the row being built.
        n.Close();
        n.ParamByName(QStringLiteral("titulo")).setValue(h.titulo);
        n.Open();
        h.qtdBaixas = n.FieldByName(QStringLiteral("n")).AsInteger();
        r.push_back(h);
    }
    return r;
}

// The output used unless another one is set: the preview window.
class PreviewRecibo : public SaidaRecibo {
public:
    void mostra(report::Report& relatorio, QWidget* dono) override
    {
        // The window is local, so it is released when Execute returns or throws. The report stays
        // the caller's and has to outlive this call.
        TF_Preview preview(dono);
        preview.Execute(relatorio);
    }
};

// The replacement output, not owned here; null means the preview window.
SaidaRecibo* g_saida = nullptr;

} // namespace

// ---- rules

LeiauteRecibo leiauteRecibo(const QVariant& v)
{
    // The stored setting is matched without regard to case or surrounding blanks, so " layout_b "
    // gives B.
    const QString s = v.toString().trimmed().toUpper();
    if (s == QLatin1String("LAYOUT_B"))
        return LeiauteRecibo::B;
    if (s == QLatin1String("LAYOUT_C"))
        return LeiauteRecibo::C;
    if (s == QLatin1String("LAYOUT_D"))
        return LeiauteRecibo::D;
    if (s == QLatin1String("LAYOUT_E"))
        return LeiauteRecibo::E;
    if (s == QLatin1String("LAYOUT_F"))
        return LeiauteRecibo::F;
    // A null, empty or unknown setting falls back to layout A.
    return LeiauteRecibo::A;
}

// For these layouts the day filters the titles, selects the history rows and so decides the
// amount. For the others it is merely the date printed in the closing line.
bool leiautePorData(LeiauteRecibo l)
{
    return l == LeiauteRecibo::C || l == LeiauteRecibo::D;
}

// The layouts whose amount is the sum of the payment rows, and which faltaPagamento therefore
// refuses when nothing was paid. C and D take their amount from the day's history and A from the
// title itself.
bool leiauteComPagamento(LeiauteRecibo l)
{
    return l == LeiauteRecibo::B || l == LeiauteRecibo::E || l == LeiauteRecibo::F;
}

std::optional<QDate> dataReciboValida(const QDate& data, const QDate& hoje)
{
    // Both ends are accepted: 1 January 1970 passes and so does the day exactly 3650 days after
    // hoje, while the day after that is refused. An invalid date is refused as well.
    if (!data.isValid() || data < QDate(1970, 1, 1) || data > hoje.addDays(3650))
        return std::nullopt;
    return data;
}

// For 5 March 2024 this gives "05 de MARÇO de 2024". The date must be valid, because mes needs a
// real month.
QString atualEmissao(const QDate& d)
{
    return d.toString(QStringLiteral("dd")) + QStringLiteral(" de ") + mes(d) + QStringLiteral(" de ") + d.toString(QStringLiteral("yyyy"));
}

// The month is padded to nine characters, the length of FEVEREIRO, so the year starts at the same
// character for every month. MARÇO gets four extra blanks: "CAMPINAS, 05 de MARÇO     de 2024". A
// longer city still moves the whole text.
QString dataVencimentoDesc(const QString& cidade, const QDate& v)
{
    return cidade.toUpper() + QStringLiteral(", ") + v.toString(QStringLiteral("dd")) + QStringLiteral(" de ") + mes(v).leftJustified(9)
           + QStringLiteral(" de ") + v.toString(QStringLiteral("yyyy"));
}

// Chooses the wording from the count of settlements and the two dates. Settled on the payment day
// with qtd 1 is a total payment, with qtd 3 the final one; a title still open, or settled on
// another day, is a partial payment whatever the count.
QString fraseHistorico(qlonglong qtd, const QDate& baixa, const QDate& pagamento)
{
    // Without a settlement there is nothing to word. The empty text makes linhasDasCopias fall
    // back to its general phrase.
    if (qtd < 1)
        return {};
    if (baixa.isValid() && baixa == pagamento)
        return qtd == 1 ? QStringLiteral("referente ao pagamento total do(s):") : QStringLiteral("referente ao pagamento final do(s):");
    return QStringLiteral("referente ao pagamento parcial do(s):");
}

// Full quittance is given only for a settled receipt; otherwise the text just confirms the
// receipt. linhasDasCopias passes the real state for layout F and true for the other layouts it
// serves.
QString fraseFechamento(bool liquidada)
{
    return liquidada ? QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais "
                                      "tendo a receber. ")
                     : QStringLiteral("Por ser verdade, firmo o presente recibo. ");
}

// Two decimals with thousands grouping. The second section of the pattern puts the minus sign
// directly before a negative amount.
QString valorRecibo(double v)
{
    return report::formatFloat(QStringLiteral("#,0.00;-#,0.00"), v);
}

// The sign is dropped before spelling, so -10 and 10 read the same in words; only the figure from
// valorRecibo shows a negative.
QString valorPorExtenso(double v)
{
    TExtenso e;
    return QLatin1Char('(') + e.GetExtensoFmt(std::abs(v), QStringLiteral("real"), QStringLiteral("reais"), QStringLiteral("centavo"),
                                              QStringLiteral("centavos"))
           + QLatin1Char(')');
}

// Builds one history line, such as "X Nº 123 do Banco 1 - Y no valor de R$" followed by the
// amount. The amount and its currency symbol appear only with comValor.
QString descricaoHistorico(const QString& tipo, const QString& codigoTipo, const QString& documento, const QString& banco,
                           const QString& nomeBanco, bool comValor, const QString& cifra, double valor)
{
    QString s = tipo;
    // Type code 29 is the one whose text leaves out the document number.
    if (codigoTipo.trimmed() != QLatin1String("29"))
        s += QStringLiteral(" Nº ") + documento;
    s += QStringLiteral(" do Banco ") + banco + QStringLiteral(" - ") + nomeBanco;
    if (comValor)
        s += QStringLiteral(" no valor de ") + cifra + valorRecibo(valor);
    return s;
}

// Fills three memos of at most four lines each. The payment lines are the first four rows of the
// history; the observations are the first four that are not blank, so the two may come from
// different rows.
MemosHistorico memosLayoutC(const std::vector<PagamentoHistorico>& h)
{
    MemosHistorico m;
    for (size_t i = 0; i < h.size() && i < 4; ++i)
        m.formas << h[i].descricao;
    QVariant anterior;
    for (const PagamentoHistorico& p : h) {
        if (m.observacoes.size() >= 4)
            break;
        // Blank observations are skipped before anything is added, so they take none of the four
        // lines.
        if (p.observacao.trimmed().isEmpty())
            continue;
        // Every observation adds one entry to titulos, even an empty one, so that the two memos
        // printed side by side stay level. The title number is written only where the title
        // changes: two observations of title 10 and one of title 11 give "10", "", "11" as
        // headings.
        m.titulos << (m.observacoes.isEmpty() || p.titulo != anterior ? p.numeroTitulo : QString());
        m.observacoes << p.observacao;
        anterior = p.titulo;
    }
    return m;
}

// Description and document are padded to 30 and 35 characters to form columns. leftJustified does
// not cut longer text, so an overlong description pushes the rest of its line to the right.
QString linhaFormaPagamento(const FormaPagamento& f)
{
    return QStringLiteral("Tipo: ") + f.descricao.leftJustified(30) + QStringLiteral("Documento: ") + f.documento.leftJustified(35)
           + QStringLiteral("Data: ") + f.data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  Valor : ") + valorRecibo(f.valor);
}

// ---- the database

void listaRecibo(const QVariantList& titulos, const QVariantList& linhasTrabalho, const QVariantList& transacoes)
{
    // Emptied before filling, so titles left from an earlier receipt do not get into this one.
    ExcluiClausulaIn(0);
    for (const QVariant& t : titulos)
        InsereClausulaIn(0, t);
    // With neither work rows nor transactions the function stops here, and keys 99 and 12 keep
    // whatever they already hold.
    if (linhasTrabalho.isEmpty() && transacoes.isEmpty())
        return;
    // One non-empty list is enough to empty both keys. Passing only transactions thus leaves key
    // 99 empty, not filled with the rows of a former payment.
    ExcluiClausulaIn(99);
    ExcluiClausulaIn(12);
    for (const QVariant& l : linhasTrabalho)
        InsereClausulaIn(99, l);
    for (const QVariant& t : transacoes)
        InsereClausulaIn(12, t);
}

// Null when the database finds no payment for the title. The select has no FROM clause, so it
// yields one row in any case and the test is on the value, not on an empty result.
std::optional<QDate> ultimoPagamento(const QVariant& titulo)
{
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #4043*/ korvo_fin.ultimo_pagamento(CAST(:titulo AS numeric)) AS dia"));
    q.ParamByName(QStringLiteral("titulo")).setValue(titulo);
    q.Open();
    const QVariant v = q.FieldByName(QStringLiteral("dia")).variant();
    if (v.isNull())
        return std::nullopt;
    return q.FieldByName(QStringLiteral("dia")).AsDateTime().date();
}

// Reads everything a receipt prints, so that relatorioRecibo needs no database. The titles come
// from key 0, which must already be filled. Layout A gives one receipt per title; the others group
// titles by party.
DadosRecibo carregaRecibos(LeiauteRecibo leiaute, bool estePagamento, const std::optional<QDate>& data, const QVariant& empresa,
                           const QVariant& firma)
{
    DadosRecibo d;
    d.leiaute = leiaute;
    d.estePagamento = estePagamento;
    d.data = data;
    // Today is taken from the server, so the printed date does not depend on the clock of the
    // workstation.
    d.hoje = DataHoraServidor().date();
    d.empresa = empresaRecibo(empresa);
    d.firma = empresaRecibo(firma);
    d.logo = LogotipoEmpresa();
    // Only C and D restrict the titles to those paid on the day. For the rest the filter stays
    // null, even if a date was given for printing.
    const std::optional<QDate> filtro = leiautePorData(leiaute) ? data : std::nullopt;

    db::Query q;
    // Each title is a receipt of its own here. The surcharges are the sum of fine, daily late
    // interest and fixed interest; the discounts are the sum of discount, abatement and daily
    // discount.
    if (leiaute == LeiauteRecibo::A) {
        q.Add(QStringLiteral("SELECT /*PRG #4043*/ r.sequencial_titulo_pagar, r.valor, r.numero_titulo, r.mora_diaria, r.valor_juros,"));
        q.Add(QStringLiteral("       r.multa, r.desconto, r.abatimento, r.desconto_diario, r.dias, r.data_vencimento, r.liquido AS valor_liquido,"));
        q.Add(QStringLiteral("       r.multa + r.mora_diaria + r.valor_juros AS acrescimos, r.desconto + r.abatimento + r.desconto_diario AS descontos,"));
        q.Add(QString::fromLatin1(kColunasParte));
        q.Add(QStringLiteral("  FROM (") + QString::fromLatin1(kTitulosDoRecibo) + QStringLiteral(") r"));
        q.Add(QString::fromLatin1(kParte));
        q.Add(QStringLiteral(" ORDER BY r.numero_titulo, r.sequencial_titulo_pagar"));
    } else {
        // Numbers, issue dates, due dates and notes of the grouped titles come as ready texts from
        // database functions, so NUMERO_TITULO may name several titles in these layouts.
        q.Add(QStringLiteral("SELECT /*PRG #4043*/ r.*,"));
        q.Add(QString::fromLatin1(kColunasParte));
        // The receipt's own titles in its texts.
        for (const auto& [funcao, coluna] : {std::pair{"numero_titulo", "numero_titulo"}, std::pair{"data_emissao", "emissao"},
                                             std::pair{"data_vencimento", "vencimento"}, std::pair{"obs_titulo_recibo", "observacao"}})
            q.Add(QStringLiteral("     , btrim(pkg_titulo_pagar.concatena_%1(r.tipo_parte, r.codigo_parte, r.baixa_liquidada,"
                                 " r.sequencial_titulo_pagar, CAST(:dia AS date))) AS %2")
                      .arg(QString::fromLatin1(funcao), QString::fromLatin1(coluna)));
        // Groups by party type, party, settled state and the fourth column. For a single payment
        // that column is the title key, giving a receipt per title; otherwise it is 0 for all.
        // Titles 10 and 11 of one supplier, both settled, thus make two receipts with :este = 1
        // and one receipt without it; if only title 10 were settled they would be two in both
        // cases.
        q.Add(QStringLiteral("  FROM (SELECT x.tipo_parte, x.codigo_parte, x.baixa_liquidada,"));
        q.Add(QStringLiteral("               CASE WHEN :este = 1 THEN x.sequencial_titulo_pagar ELSE 0 END AS sequencial_titulo_pagar,"));
        q.Add(QStringLiteral("               min(x.codigo_empresa) AS codigo_empresa, sum(x.liquido) AS valor_liquido, sum(x.valor) AS valor_total,"));
        q.Add(QStringLiteral("               sum(x.multa + x.mora_diaria + x.valor_juros) AS acrescimos,"));
        q.Add(QStringLiteral("               sum(x.desconto + x.abatimento + x.desconto_diario) AS descontos,"));
        // The keys behind each group are kept as text, because the payment and history queries
        // need the single titles again.
        q.Add(QStringLiteral("               CAST(array_agg(x.sequencial_titulo_pagar ORDER BY x.sequencial_titulo_pagar) AS varchar) AS titulos"));
        q.Add(QStringLiteral("          FROM (") + QString::fromLatin1(kTitulosDoRecibo) + QStringLiteral(") x"));
        q.Add(QStringLiteral("         GROUP BY 1, 2, 3, 4) r"));
        q.Add(QString::fromLatin1(kParte));
        q.Add(QStringLiteral(" ORDER BY r.codigo_parte, r.tipo_parte, r.baixa_liquidada DESC, r.sequencial_titulo_pagar"));
    }
    // Bound after either branch, since both embed the same title query with :este and :dia.
    ligaComuns(q, estePagamento, filtro);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        Recibo r;
        r.linha = linhaDe(q);
        if (leiaute == LeiauteRecibo::A) {
            r.titulos << r.linha.value(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
        } else {
            // The aggregated keys arrive as array text such as {10,11}. Matching the numbers gives
            // 10 and 11 without depending on the braces and commas around them.
            static const QRegularExpression numeros(QStringLiteral(R"(\d+(\.\d+)?)"));
            for (auto it = numeros.globalMatch(r.linha.value(QStringLiteral("TITULOS")).toString()); it.hasNext();)
                r.titulos << it.next().captured(0).toLongLong();
        }
        d.recibos.push_back(std::move(r));
    }
    // The details are read in a second pass, after the title query has been read to its end, with
    // up to two further listings per receipt.
    for (Recibo& r : d.recibos) {
        // Layout A prints from the title row alone, so it needs neither payments nor history.
        if (leiaute == LeiauteRecibo::A)
            continue;
        r.formas = formasDoRecibo(r.titulos, estePagamento);
        for (const FormaPagamento& f : r.formas)
            r.valorPago += f.valor;
        // C and D without a date get no history, which leaves them the general phrase and no
        // payment lines.
        if (leiautePorData(leiaute) && data) {
            r.historico = historicoDoRecibo(r.titulos, *data);
            if (!r.historico.empty()) {
                // The phrase is chosen once for the whole receipt, by its first history row.
                // Payments sort before invoices, so that is the payment row of the lowest title
                // key, or an invoice row when the day has no payment.
                const PagamentoHistorico& p = r.historico.front();
                r.frase = fraseHistorico(p.qtdBaixas, p.dataBaixa, p.dataPagamento);
                // This sum is the amount C and D print; it covers just the day, whereas valorPago
                // adds up all the payment forms listed.
                for (const PagamentoHistorico& h : r.historico)
                    r.valorHistorico += h.valor;
            }
        }
    }
    return d;
}

// Gives the message for the first receipt whose payments add up to zero or less, and nothing when
// the receipts may be shown. A single unpaid receipt is enough for a message, even if the others
// were paid. An empty list of receipts passes.
std::optional<QString> faltaPagamento(const DadosRecibo& d)
{
    if (!leiauteComPagamento(d.leiaute))
        return std::nullopt;
    for (const Recibo& r : d.recibos)
        if (r.valorPago <= 0)
            return QStringLiteral("Não existe pagamento para o título ") + texto(r.linha, "NUMERO_TITULO") + QStringLiteral("!");
    return std::nullopt;
}

// ---- the layouts

namespace {

using report::Band;

// The rows the layouts print: one per copy of a receipt, every text ready.
class RelatorioRecibo : public report::Report {
public:
    // The report owns its rows because setDataSource receives just a plain pointer to them; they
    // must exist as long as the report can be printed.
    std::unique_ptr<report::VectorRowSource> linhas;
};

// Places elements on a band, shifted down by y. Elements belong to the band; the pointers returned
// serve to adjust alignment or stretching. Both layouts leave y at 0 and count their own vertical
// position.
struct Desenho {
    Band* b;
    double y = 0;
    // Fixed text, the same on every row of the report. The height follows the font: 9 points give
    // a box 15 high.
    report::Label* rotulo(double x, double yy, double w, const QString& t, double pt = 9, bool negrito = false)
    {
        auto* l = b->add<report::Label>();
        l->caption = t;
        l->rect = QRectF(x, y + yy, w, pt + 6);
        l->setFontSize(pt);
        l->setBold(negrito);
        return l;
    }
    // Text taken from the row being printed; f must be one of the names in kCampos or kCamposA,
    // whichever the report's rows use.
    report::DataField* campo(double x, double yy, double w, const char* f, double pt = 9, bool negrito = false)
    {
        auto* c = b->add<report::DataField>();
        c->field = QString::fromLatin1(f);
        c->rect = QRectF(x, y + yy, w, pt + 6);
        c->setFontSize(pt);
        c->setBold(negrito);
        return c;
    }
    // Unlike rotulo and campo, the height is given by the caller, as a memo may hold several lines
    // joined by line breaks.
    report::Memo* memo(double x, double yy, double w, double h, const char* f, double pt = 8)
    {
        auto* m = b->add<report::Memo>();
        m->field = QString::fromLatin1(f);
        m->rect = QRectF(x, y + yy, w, h);
        m->setFontSize(pt);
        return m;
    }
    void linha(double yy, double w)
    {
        auto* s = b->add<report::Shape>();
        s->kind = report::Shape::HorizontalLine;
        s->rect = QRectF(0, y + yy, w, 1);
    }
    void moldura(double yy, double w, double h)
    {
        auto* s = b->add<report::Shape>();
        s->kind = report::Shape::Rectangle;
        s->rect = QRectF(0, y + yy, w, h);
    }
};

// The fields of a copy of a receipt of layouts B to F.
const QStringList kCampos{
    QStringLiteral("N"),         QStringLiteral("VIA"),        QStringLiteral("VALOR"),     QStringLiteral("EXTENSO"),
    QStringLiteral("FIRMA"),     QStringLiteral("FRASE"),      QStringLiteral("TITULOS"),   QStringLiteral("EMISSOES"),
    QStringLiteral("VENCIMENTOS"), QStringLiteral("OBSERVACAO"), QStringLiteral("FORMAS"),  QStringLiteral("HIST_TITULOS"),
    QStringLiteral("HIST_OBS"),  QStringLiteral("FECHAMENTO"), QStringLiteral("LOCAL_DATA"), QStringLiteral("NOME"),
    QStringLiteral("ENDERECO"),  QStringLiteral("CIDADE"),     QStringLiteral("CPF_CNPJ"),
};

// Names the values of a layout A row by position. relatorioRecibo must add its 16 values in
// exactly this order, and layoutA refers to them by these names.
const QStringList kCamposA{
    QStringLiteral("VALOR"),  QStringLiteral("ACRESCIMOS"), QStringLiteral("DESCONTOS"), QStringLiteral("LIQUIDO"),
    QStringLiteral("RECEBEMOS_DE"), QStringLiteral("EXTENSO"), QStringLiteral("NUMERO_TITULO"), QStringLiteral("BANCO"),
    QStringLiteral("AGENCIA"), QStringLiteral("CONTA"),  QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("ENDERECO"),
    QStringLiteral("CIDADE_UF"), QStringLiteral("CGC"),  QStringLiteral("FONE"),       QStringLiteral("DATA_VENCIMENTO_DESC"),
};

// Turns receipts into print rows, one per copy. The copies of a receipt share the number n, by
// which the report groups them on a page, and differ only in the VIA text.
std::vector<QVariantList> linhasDasCopias(const DadosRecibo& d)
{
    std::vector<QVariantList> rows;
    // Without a date of its own the receipt is dated today, by the server's calendar.
    const QDate dia = d.data.value_or(d.hoje);
    const bool historico = leiautePorData(d.leiaute);
    const bool cidadeUf = d.leiaute == LeiauteRecibo::F;
    int n = 0;
    for (const Recibo& r : d.recibos) {
        ++n;
        // C and D state what was paid on the day, B, E and F the sum of their payment forms. Paid
        // 100 in March and 50 in April, an April receipt under C says 50.
        const double valor = historico ? r.valorHistorico : r.valorPago;
        QStringList formas, histTitulos, histObs;
        // C caps its lines at four and adds observations, D lists the entire history of the day,
        // and the rest list the payment forms.
        if (d.leiaute == LeiauteRecibo::C) {
            const MemosHistorico m = memosLayoutC(r.historico);
            formas = m.formas;
            histTitulos = m.titulos;
            histObs = m.observacoes;
        } else if (d.leiaute == LeiauteRecibo::D) {
            for (const PagamentoHistorico& h : r.historico)
                formas << h.descricao;
        } else {
            for (const FormaPagamento& f : r.formas)
                formas << linhaFormaPagamento(f);
        }
        const bool liquidada = r.linha.value(QStringLiteral("BAIXA_LIQUIDADA")).toInt() != 0;
        // Only F looks at whether the titles are settled; the other layouts here always print the
        // full quittance.
        const QString fechamento = d.leiaute == LeiauteRecibo::F ? fraseFechamento(liquidada) : fraseFechamento(true);
        // The specific wording needs a history; B, E and F, and a C or D receipt without one, use
        // the general phrase.
        const QString frase = historico && !r.frase.isEmpty() ? r.frase : QStringLiteral("referente ao pagamento do(s):");
        // The place is the paying firm's city, not that of the company in the heading; F adds the
        // state to it.
        const QString local = texto(d.firma, cidadeUf ? "CIDADE_UF" : "CIDADE") + QStringLiteral(",") + atualEmissao(dia);
        const int copias = d.leiaute == LeiauteRecibo::D ? 1 : 2;
        // The 19 values follow the order of kCampos. A value added, removed or moved here needs
        // the same change there, or the fields print each other's content.
        for (int c = 1; c <= copias; ++c)
            rows.push_back({n, c == 1 ? QStringLiteral("1ª Via") : QStringLiteral("2ª Via"), valorRecibo(valor), valorPorExtenso(valor),
                            texto(d.firma, "RAZAO_SOCIAL"), frase, texto(r.linha, "NUMERO_TITULO"), texto(r.linha, "EMISSAO"),
                            texto(r.linha, "VENCIMENTO"), texto(r.linha, "OBSERVACAO"), formas.join(QLatin1Char('\n')),
                            histTitulos.join(QLatin1Char('\n')), histObs.join(QLatin1Char('\n')), fechamento, local,
                            texto(r.linha, "RAZAO_SOCIAL_FORNECEDOR"), texto(r.linha, "ENDERECO_FORNECEDOR"),
                            texto(r.linha, "CIDADE_FORNECEDOR"), texto(r.linha, "CGC")});
    }
    return rows;
}

// The company block on top of a copy: logo, "  Recibo", the received amount and the company's data.
void blocoEmpresa(Desenho& g, const DadosRecibo& d, double w)
{
    // F differs in its captions and in printing the formatted tax number and state registration.
    const bool f = d.leiaute == LeiauteRecibo::F;
    // Without a logo the space on the left stays blank; the title still starts at 100, so nothing
    // else moves.
    if (!d.logo.isNull()) {
        auto* img = g.b->add<report::ImageElement>();
        img->picture = d.logo;
        img->stretch = false;
        img->center = true;
        img->rect = QRectF(0, g.y + 4, 90, 44);
    }
    g.rotulo(100, 4, 200, QStringLiteral("  Recibo"), 16, true);
    g.campo(100, 28, 100, "VIA", 8);
    g.rotulo(w - 190, 4, 190, QStringLiteral("Valor Recebido"), 8);
    g.rotulo(w - 190, 20, 30, QStringLiteral("R$"), 12, true);
    auto* v = g.campo(w - 160, 20, 160, "VALOR", 12, true);
    v->alignment = Qt::AlignRight;
    // Company data are written as fixed labels, since every receipt of the report has the same
    // heading company. VIA and VALOR above are fields because they change from row to row.
    auto par = [&](double yy, const QString& r, const QString& t) {
        g.rotulo(0, yy, 130, r, 8, true);
        g.rotulo(130, yy, w - 130, t, 8);
    };
    par(54, QStringLiteral("Empresa"), texto(d.empresa, "RAZAO_SOCIAL"));
    par(68, f ? QStringLiteral("Endereço") : QStringLiteral("Filial"),
        texto(d.empresa, "FILIAL") + QStringLiteral(" ") + texto(d.empresa, "ENDERECO"));
    par(82, f ? QStringLiteral("Inscrição Estadual") : QStringLiteral("Inscr. Est."),
        texto(d.empresa, f ? "INSCRICAO_ESTADUAL_FORMATADO" : "INSCRICAO_ESTADUAL"));
    par(96, QStringLiteral("CNPJ"), texto(d.empresa, f ? "CGC_FORMATADO" : "CGC"));
    par(110, QStringLiteral("Fone/Fax"), texto(d.empresa, "FAX"));
    g.linha(128, w);
}

// Draws one copy of layouts B to F as a single detail band. The position y moves down past each
// optional block, so the closing text and signature follow whatever the layout includes.
void copiaRecibo(Band* b, const DadosRecibo& d)
{
    const double w = b->report().bandWidth();
    Desenho g{b};
    blocoEmpresa(g, d, w);
    const bool f = d.leiaute == LeiauteRecibo::F;
    g.rotulo(0, 136, w, f ? QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da empresa ")
                          : QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da firma"));
    g.campo(0, 151, w, "FIRMA", 9, true);
    g.rotulo(0, 166, 200, QStringLiteral("a importância líquida de R$"));
    g.campo(200, 166, 120, "VALOR", 9, true);
    auto* ext = g.memo(0, 181, w, 15, "EXTENSO", 9);
    // Kept to its one line of 15, because the phrase and the blocks below stand at fixed
    // positions.
    ext->stretch = false;
    g.campo(0, 198, w, "FRASE");
    double y = 214;
    // One caption and value line, 16 high. It advances y itself, so the order of the calls is the
    // order on paper.
    auto par = [&](const QString& r, const char* campo) {
        g.rotulo(0, y, 110, r, 9, true);
        auto* m = g.memo(110, y, w - 110, 15, campo, 9);
        m->stretch = false;
        y += 16;
    };
    par(QStringLiteral("Título(s):"), "TITULOS");
    par(f ? QStringLiteral("Data de Emissão:") : QStringLiteral("Emissão(ões):"), "EMISSOES");
    if (d.leiaute == LeiauteRecibo::E)
        par(QStringLiteral("Vencimento(s):"), "VENCIMENTOS");
    if (f)
        par(QStringLiteral("Observação:"), "OBSERVACAO");
    if (f || leiautePorData(d.leiaute)) {
        g.rotulo(0, y, w, f ? QStringLiteral("Através das formas de Pagamento:") : QStringLiteral("Através das formas de pagamento:"),
                 9, true);
        g.memo(0, y + 15, w, d.leiaute == LeiauteRecibo::C ? 56 : 70, "FORMAS", 7);
        // The advance is the caption's 15, the memo's height and a gap of 3: 15 + 56 + 3 = 74 for
        // C and 15 + 70 + 3 = 88 for D and F.
        y += d.leiaute == LeiauteRecibo::C ? 74 : 88;
    }
    if (d.leiaute == LeiauteRecibo::C) {
        g.rotulo(0, y, w, QStringLiteral("Observações:"), 9, true);
        // Titles and observations are separate memos with the same top, height and font, so line n
        // of one stands beside line n of the other, as memosLayoutC arranges them.
        g.memo(0, y + 15, 130, 56, "HIST_TITULOS", 7);
        g.memo(132, y + 15, w - 132, 56, "HIST_OBS", 7);
        y += 74;
    }
    g.memo(0, y, w, 28, "FECHAMENTO", 8)->stretch = false;
    g.campo(0, y + 30, w, "LOCAL_DATA");
    g.linha(y + 64, 300);
    g.rotulo(0, y + 66, 300, QStringLiteral("Assinatura"), 8);
    y += 82;
    for (const auto& [r, c] : {std::pair{"Nome", "NOME"}, std::pair{"Endereço", "ENDERECO"}, std::pair{"Cidade", "CIDADE"},
                               std::pair{"CPF/CNPJ:", "CPF_CNPJ"}}) {
        g.rotulo(0, y, 70, QString::fromUtf8(r), 8, true);
        g.campo(70, y, w - 70, c, 8);
        y += 13;
    }
    b->height = y + 14;
}

// Everything has a fixed place here, as this layout has no optional blocks. The frame is 300 high
// and the band 316, which leaves 16 between one receipt and the next.
void layoutA(Band* b, const DadosRecibo&)
{
    const double w = b->report().bandWidth();
    Desenho g{b};
    g.moldura(0, w, 300);
    g.rotulo(0, 6, w, QStringLiteral("R E C I B O"), 16, true)->alignment = Qt::AlignHCenter;
    // The four amounts stand at 34, 49, 64 and 79, ending just above the payer line at 100; a
    // fifth line would run into it.
    double y = 34;
    for (const auto& [r, c] : {std::pair{"VALOR .....................", "VALOR"}, std::pair{"ACRÉSCIMOS..........", "ACRESCIMOS"},
                               std::pair{"DESCONTOS...........", "DESCONTOS"}, std::pair{"LÍQUIDO...................", "LIQUIDO"}}) {
        g.rotulo(w - 260, y, 150, QString::fromUtf8(r));
        g.rotulo(w - 110, y, 20, QStringLiteral("R$"));
        g.campo(w - 90, y, 84, c)->alignment = Qt::AlignRight;
        y += 15;
    }
    g.campo(8, 100, w - 16, "RECEBEMOS_DE", 10, true);
    g.rotulo(8, 118, 110, QStringLiteral("A Importância de :"));
    auto* e = g.memo(118, 118, w - 126, 15, "EXTENSO", 9);
    e->stretch = false;
    g.rotulo(8, 136, 90, QStringLiteral("Referente a:"));
    g.campo(98, 136, w - 106, "NUMERO_TITULO");
    g.rotulo(8, 160, 80, QStringLiteral("BANCO"), 8, true);
    g.rotulo(98, 160, 100, QStringLiteral("AGENCIA"), 8, true);
    g.rotulo(208, 160, 140, QStringLiteral("C/ CORRENTE"), 8, true);
    g.campo(8, 174, 80, "BANCO");
    g.campo(98, 174, 100, "AGENCIA");
    g.campo(208, 174, 140, "CONTA");
    g.campo(8, 198, w - 16, "RAZAO_SOCIAL", 9, true);
    g.campo(8, 212, w - 16, "ENDERECO");
    g.campo(8, 226, w - 16, "CIDADE_UF");
    g.rotulo(8, 240, 70, QStringLiteral("CNPJ/CPF:"));
    g.campo(78, 240, 200, "CGC");
    g.rotulo(290, 240, 40, QStringLiteral("FONE:"));
    g.campo(330, 240, 150, "FONE");
    g.campo(8, 270, w - 16, "DATA_VENCIMENTO_DESC");
    b->height = 316;
}

} // namespace

// Turns the loaded data into a complete report without further queries. The rows hold finished
// texts, so all formatting happens here and in linhasDasCopias, and the layouts merely place them.
std::unique_ptr<report::Report> relatorioRecibo(const DadosRecibo& d)
{
    auto r = std::make_unique<RelatorioRecibo>();
    r->setA4();
    r->title = QStringLiteral("Recibo");
    // With no receipts nothing is printed, instead of an empty form.
    r->printIfEmpty = false;
    if (d.leiaute == LeiauteRecibo::A) {
        std::vector<QVariantList> rows;
        for (const Recibo& x : d.recibos) {
            const QVariantMap& l = x.linha;
            // The figure and the amount in words both use the title's own value; surcharges,
            // discounts and the net value appear only in their own lines.
            const double valor = l.value(QStringLiteral("VALOR")).toDouble();
            rows.push_back({valorRecibo(valor), valorRecibo(l.value(QStringLiteral("ACRESCIMOS")).toDouble()),
                            valorRecibo(l.value(QStringLiteral("DESCONTOS")).toDouble()),
                            valorRecibo(l.value(QStringLiteral("VALOR_LIQUIDO")).toDouble()),
                            QStringLiteral("Recebemos de ") + texto(l, "RAZAO_SOCIAL_EMPRESA").toUpper(), valorPorExtenso(valor),
                            texto(l, "NUMERO_TITULO"), texto(l, "CODIGO_BANCO"), texto(l, "CODIGO_AGENCIA"),
                            texto(l, "CONTA_CORRENTE_FORNECEDOR"), texto(l, "RAZAO_SOCIAL_FORNECEDOR"), texto(l, "ENDERECO_FORNECEDOR"),
                            texto(l, "CIDADE_FORNECEDOR") + QStringLiteral(" - ") + texto(l, "UF"), texto(l, "CGC"), texto(l, "FONE"),
                            dataVencimentoDesc(texto(l, "CIDADE_EMPRESA"),
                                               l.value(QStringLiteral("DATA_VENCIMENTO")).toDateTime().date())});
        }
        // The rows are moved into a source held by the report, so they stay alive after this
        // block.
        r->linhas = std::make_unique<report::VectorRowSource>(kCamposA, std::move(rows));
        layoutA(r->addBand(Band::Detail), d);
    } else {
        r->linhas = std::make_unique<report::VectorRowSource>(kCampos, linhasDasCopias(d));
        // Each receipt on a page of its own, its copies together.
        Band* g = r->addGroup(QStringLiteral("N"), QStringLiteral("Recibo"), false);
        g->newPagePerGroup = true;
        g->height = 0;
        copiaRecibo(r->addBand(Band::Detail), d);
    }
    // Set after either branch has created the rows; the report keeps a plain pointer, valid
    // because linhas belongs to the same object.
    r->setDataSource(r->linhas.get());
    return r;
}

// ---- output

SaidaRecibo& saidaRecibo()
{
    static PreviewRecibo preview;
    return g_saida ? *g_saida : preview;
}

// Returns the former output so that the caller can put it back afterwards; passing null brings
// back the preview window. The object is not taken over and must live for as long as it is set.
SaidaRecibo* defineSaidaRecibo(SaidaRecibo* saida)
{
    SaidaRecibo* antes = g_saida;
    g_saida = saida;
    return antes;
}

} // namespace korvo::payables
