/*
 * Holds the settlement's decisions as free functions that work only on the values passed in,
 * without widgets, queries or shared state. One group settles currency questions: whether an
 * account is accepted, whether lines are recalculated and where the rate comes from. Another
 * derives the panel flags from the settlement's type, operation and permissions. The checks return
 * an empty optional when the input passes; a refusal carries the message and the field concerned.
 * The rest choose the ledger functions by name and put the cheques in order.
 */
#include "settlement/dialogo_baixa/baixa_regras.h"

#include "platform/text/numfmt.h"
#include "settlement/comum/valores_liquidacao.h"

#include <algorithm>

namespace korvo::settlement {

bool moedaContaAceita(int K, const MoedasLinha& m)
{
    const int MN = m.MOEDA_NACIONAL, E1 = m.MOEDA_ESTRANGEIRA1, E2 = m.MOEDA_ESTRANGEIRA2, T = m.CODIGO_INDICE;
    // Zero marks a foreign currency that isn't set, so it is ruled out before comparing; otherwise
    // a K of 0 would match it.
    if (K == MN || (E1 != 0 && K == E1))
        return true;
    if (m.CONTA_MOEDA_INTERNACIONAL == 1 && T != MN)
        return true;
    if (m.semEstrangeiras())
        return T != MN;
    // Reached when K is neither the national nor the first foreign currency. With national 1 and
    // foreign 2 and 3, K = 5 is refused for a line in 3 but accepted for a line in 4.
    if (T == MN || T == E1 || T == E2)
        return false;
    return true;
}

// True when the line's currency is one of those configured. The tests against zero keep a line
// with currency 0 from matching a foreign currency that isn't set.
bool linhaSemConversao(const MoedasLinha& m)
{
    const int T = m.CODIGO_INDICE;
    if (m.semEstrangeiras())
        return T == m.MOEDA_NACIONAL;
    return T == m.MOEDA_NACIONAL || (m.MOEDA_ESTRANGEIRA1 != 0 && T == m.MOEDA_ESTRANGEIRA1)
        || (m.MOEDA_ESTRANGEIRA2 != 0 && T == m.MOEDA_ESTRANGEIRA2);
}

// A K other than the default always asks for recalculation. With the default, only the national
// currency combined with a line outside the configured ones does: for national 1, foreign 2 and 3
// and K = 1, a line in 9 is recalculated and a line in 2 is not.
bool recalculaLinhas(int K, int indiceContaDefault, int moedaNacional, const MoedasLinha& m)
{
    if (K != indiceContaDefault)
        return true;
    return K == moedaNacional && !linhaSemConversao(m);
}

OrigemTaxa origemTaxa(int K, int moedaNacional, const MoedasLinha& m, double valorFechamentoCambio)
{
    // A closing rate above zero takes precedence over the index: 5.20 gives Fechamento, 0 gives
    // Indice.
    const OrigemTaxa fechamento = valorFechamentoCambio > 0 ? OrigemTaxa::Fechamento : OrigemTaxa::Indice;
    // The two cases mirror each other. With foreign currencies configured, the national K takes
    // rate one and others need a rate; without them, a K other than the national one takes rate
    // one.
    if (!m.semEstrangeiras())
        return K == moedaNacional ? OrigemTaxa::Um : fechamento;
    if (K != moedaNacional)
        return OrigemTaxa::Um;
    // Both sides are national when the line needs no conversion, so its rate is left as it is.
    return linhaSemConversao(m) ? OrigemTaxa::Mantida : fechamento;
}

// Only operation "N" opens the account, species and date fields. Types "A", "T" and "CD" each
// bring their own group and suppress the advance hint. The permissions for account and history
// text apply whatever the operation, while the account button needs "N" as well.
PaineisBaixa paineisBaixa(const EntradaPaineis& e)
{
    PaineisBaixa p;
    const bool nova = e.operacao == QLatin1String("N");
    p.leitor = e.leitorCheque && e.tipo != QLatin1String("T");
    p.contaHabilitada = nova;
    p.especieHabilitada = nova;
    p.dataBaixaHabilitada = nova && e.permiteAlterarDataBaixa;
    p.b_especie = nova;
    p.b_exclui = nova;
    p.vencimentoHabilitado = nova;
    p.contaEditavel = e.permiteAlterarConta;
    p.b_conta = nova && e.permiteAlterarConta;
    p.historicoEditavel = e.permiteAlterarHistorico;
    p.b_historico = e.permiteAlterarHistorico;
    const bool adiantamento = e.tipo == QLatin1String("A");
    const bool cheques = e.tipo == QLatin1String("T");
    const bool compensacao = e.tipo == QLatin1String("CD");
    p.PanelAdiantamento = !adiantamento && !cheques && !compensacao && e.alertaAdiantamento;
    p.PanelRecibo = !adiantamento && e.informaRecibo;
    p.PanelCredito = e.temCredito;
    // The species is trimmed and put in upper case first, so "che " also counts as "CHE".
    p.pnlQtdeValorCheque = !adiantamento && e.liquidaVariosCheques && e.especie.trimmed().toUpper() == QLatin1String("CHE");
    p.gbAdiantamentos = adiantamento;
    p.pnlComprovanteRetencao = e.retencao;
    p.pnlAdiantamentosFornecedor = e.saldoAdiantamento;
    p.Pn_ChequesSelecionados = cheques;
    p.Pn_CompensacaoFinanceira = compensacao;
    p.okSegueLiquido = compensacao;
    return p;
}

QString historicoNaoCadastrado(const QString& codigo)
{
    return QStringLiteral("Histórico %1 não cadastrado !").arg(codigo.trimmed());
}

// Returns at the first failure, so the user gets one message at a time, in the order document, due
// date, receipt number. A receipt number of "0" counts as not filled in.
std::optional<RecusaBaixa> verificaCabecalho(const CabecalhoBaixa& c)
{
    if (c.documento.trimmed().isEmpty())
        return RecusaBaixa{QStringLiteral("É necessário informar o Documento !"), CampoBaixa::Documento};
    if (c.preDatado && !c.vencimento.isValid())
        return RecusaBaixa{QStringLiteral("É necessário informar a data vencimento !"), CampoBaixa::Vencimento};
    if (c.recibo && (c.numeroRecibo.trimmed().isEmpty() || c.numeroRecibo.trimmed() == QLatin1String("0")))
        return RecusaBaixa{QStringLiteral("É necessário informar o número do recibo !"), CampoBaixa::NumeroRecibo};
    return std::nullopt;
}

std::optional<RecusaBaixa> verificaDataBaixa(const QDate& data)
{
    // An invalid date passes here because this check covers only the range, whose two ends are
    // accepted. A missing date is caught by verificaDadosConta when an amount remains to be paid.
    if (!data.isValid() || (data >= kPrimeiraDataBaixa && data <= kUltimaDataBaixa))
        return std::nullopt;
    return RecusaBaixa{QStringLiteral("Data da baixa inválida: informe uma data entre %1 e %2!")
                           .arg(kPrimeiraDataBaixa.toString(QStringLiteral("dd/MM/yyyy")), kUltimaDataBaixa.toString(QStringLiteral("dd/MM/yyyy"))),
                       CampoBaixa::DataBaixa};
}

// Compares with the latest issue date among the titles, so a single question covers them all. With
// issues on 05/03 and 10/03, a settlement on 08/03 asks and names the second title; one on 10/03
// doesn't ask. Titles without a valid issue date are ignored.
std::optional<QString> perguntaBaixaAntesDaEmissao(const QDate& data, const std::vector<EmissaoTitulo>& titulos)
{
    const EmissaoTitulo* ultimo = nullptr;
    for (const EmissaoTitulo& t : titulos)
        if (t.emissao.isValid() && (!ultimo || t.emissao > ultimo->emissao))
            ultimo = &t;
    if (!data.isValid() || !ultimo || data >= ultimo->emissao)
        return std::nullopt;
    return QStringLiteral("A data da baixa %1 é anterior à emissão do título %2 em %3.\rConfirma a baixa nesta data?")
        .arg(data.toString(QStringLiteral("dd/MM/yyyy")), ultimo->numero.trimmed(), ultimo->emissao.toString(QStringLiteral("dd/MM/yyyy")));
}

std::optional<RecusaBaixa> verificaDadosConta(const QString& tipo, double liquidoRestante, const CabecalhoBaixa& c)
{
    // With nothing left to pay, or in an offset, no account is moved, so its data may stay blank.
    if (tipo == QLatin1String("CD") || centavos(liquidoRestante) <= 0)
        return std::nullopt;
    if (c.conta.trimmed().isEmpty() || c.especie.trimmed().isEmpty() || !c.dataBaixa.isValid() || c.historico.trimmed().isEmpty())
        return RecusaBaixa{QStringLiteral("Verifique se foram informados os dados da conta, do histórico, da espécie ou da data !"),
                           CampoBaixa::Conta};
    return std::nullopt;
}

std::optional<RecusaBaixa> verificaContasLinha(const ContasLinha& l, qint64 empresaLocal)
{
    // Null, blank and "0" all mean that no account was given.
    const auto vazia = [](const QVariant& c) {
        const QString t = c.isNull() ? QString() : c.toString().trimmed();
        return t.isEmpty() || t == QLatin1String("0");
    };
    // The entries refer to the line's own accounts instead of copying them, which is fine because
    // the array doesn't outlive the call.
    const struct {
        const QVariant& conta;
        double valor;
        const char* nome;
    } lados[] = {{l.CONTA_ACRESCIMO1, l.ACRESCIMO1, "Acréscimo 1"},
                 {l.CONTA_ACRESCIMO2, l.ACRESCIMO2, "Acréscimo 2"},
                 {l.CONTA_DESCONTO1, l.DESCONTO1, "Desconto 1"},
                 {l.CONTA_DESCONTO2, l.DESCONTO2, "Desconto 2"}};
    // An account is required only where there is an amount: 10.00 in Acréscimo 1 with account "0"
    // is refused, while 0.00 passes. The first gap in the table's order is the one reported.
    for (const auto& lado : lados)
        if (vazia(lado.conta) && lado.valor != 0)
            return RecusaBaixa{QStringLiteral("Falta digitar Conta %1 !\rVerifique os Parâmetros Financeiro da Empresa (%2)"
                                              ", na aba \"Liquidação Título\", ou clique em Modifica e informe a Conta.")
                                   .arg(QString::fromUtf8(lado.nome))
                                   .arg(empresaLocal),
                               CampoBaixa::Titulos};
    return std::nullopt;
}

// Brings the open value into the account's currency. For 100 open at an index of 5, a line in the
// default currency keeps 100, one in the first foreign currency gives 500 and others give 20. An
// index of 0 leaves 100, avoiding a division by zero.
double saldoDisponivel(double valorAberto, int indiceLinha, int indiceContaDefault, int moedaEstrangeira1,
                       double valorIndice)
{
    if (indiceLinha == indiceContaDefault)
        return valorAberto;
    if (indiceLinha == moedaEstrangeira1)
        return valorAberto * valorIndice;
    return valorIndice != 0 ? valorAberto / valorIndice : valorAberto;
}

std::optional<RecusaBaixa> verificaSaldo(const QString& numeroTitulo, double valorBruto, double saldo)
{
    // Rounded before comparing, since a converted balance can have more decimals: 100 / 3 becomes
    // 33.33, so 33.33 is accepted and 33.34 refused. The message shows the same rounded figure.
    const double disponivel = Redonda(saldo, 2);
    if (centavos(valorBruto) <= centavos(disponivel))
        return std::nullopt;
    return RecusaBaixa{QStringLiteral("O Valor da Baixa do Título %1 ultrapassa o Valor Aberto! O Saldo disponível é R$ %2")
                           .arg(numeroTitulo, FormatFloat(QStringLiteral("##,###,##0.00"), disponivel)),
                       CampoBaixa::Titulos};
}

std::optional<RecusaBaixa> verificaValorBaixa(const QString& numeroTitulo, double valorBruto, double valorLiquido)
{
    // Only a line that pays something without a gross value is refused: gross 0 with net 10 fails,
    // while 0 and 0 passes.
    if (centavos(valorLiquido) <= 0 || centavos(valorBruto) > 0)
        return std::nullopt;
    return RecusaBaixa{QStringLiteral("O Valor da Baixa do Título %1 deve ser maior que zero!").arg(numeroTitulo), CampoBaixa::Titulos};
}

// Own cheques are tested first and decide the function even when advances are present. The
// retention flag is passed on only in that case.
Liquidacao liquidacao(const GruposBaixa& g)
{
    if (g.chequesProprios)
        return {QStringLiteral("liquidacao_titulos_cheques"), g.retencao};
    if (g.adiantamentos)
        return {QStringLiteral("liquidacao_titulo_adiantamento"), false};
    return {QStringLiteral("liquidacao_titulos"), false};
}

QStringList cancelamentoNao(const GruposBaixa& g)
{
    if (g.adiantamentos)
        return {QStringLiteral("cancela_transacao_pagto_adto")};
    if (g.chequesProprios)
        return {QStringLiteral("cancela_transacao_pagamento_ch")};
    return {QStringLiteral("cancela_transacao_pagamento")};
}

// Builds a list in a fixed order. Own cheques without advances give three names, the two for
// cheques first and then cancela_transacao_pagamento; without own cheques there is just one.
QStringList cancelamentoCancela(const GruposBaixa& g)
{
    QStringList f;
    if (g.chequesProprios)
        f << QStringLiteral("cancela_transacao_pagamento_ch") << QStringLiteral("cancela_transacao_pag_comp");
    f << (g.adiantamentos ? QStringLiteral("cancela_transacao_pagto_adto") : QStringLiteral("cancela_transacao_pagamento"));
    return f;
}

// Sorts in place, with numeric documents by value ahead of the others: "10", "A1", "9", "007"
// becomes "007", "9", "10", "A1". "7" and "007" count as equal, and the stable sort keeps their
// given order.
void ordenaCheques(std::vector<ChequeMovimento>& cheques)
{
    const auto digitos = [](const QString& d) {
        const QString t = d.trimmed();
        // An empty document is not a number, so it goes with the texts.
        return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    std::stable_sort(cheques.begin(), cheques.end(), [&](const ChequeMovimento& a, const ChequeMovimento& b) {
        const bool da = digitos(a.DOCUMENTO), db = digitos(b.DOCUMENTO);
        if (da != db)
            return da;
        if (!da)
            return a.DOCUMENTO < b.DOCUMENTO;
        // Leading zeros do not count; a longer number is the larger one.
        QString x = a.DOCUMENTO.trimmed(), y = b.DOCUMENTO.trimmed();
        // Stops at one character, so "000" becomes "0" and not an empty text.
        while (x.size() > 1 && x.startsWith(u'0'))
            x.remove(0, 1);
        while (y.size() > 1 && y.startsWith(u'0'))
            y.remove(0, 1);
        // Without leading zeros, equal lengths make text order the same as numeric order. Nothing
        // is converted to an integer, so a document of any length can't overflow.
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
}

QString formataTotal(double v)
{
    return FormatFloat(QStringLiteral("#,###,###,##0.00"), v);
}

} // namespace korvo::settlement
