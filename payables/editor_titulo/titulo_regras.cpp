/*
 * Turns a title's values into the amounts, warnings, captions and control states of its editor,
 * with plain values in and out and no widget or database access. The field-exit rules take a copy
 * of the row and hand back the changed copy, the names of the changed columns, the next focus and
 * whether to recalculate. The origin rules instead modify a state that must first be built by
 * estadoOrigemInicial, and they address its items by position in the itensOrigem list.
 */
#include "payables/editor_titulo/titulo_regras.h"

namespace korvo::payables {

// Only the first ten characters count, so a time after the date is ignored. Text that does not
// match gives an invalid QDate.
QDate dataDoTexto(const QString& texto)
{
    return QDate::fromString(texto.left(10), QStringLiteral("dd/MM/yyyy"));
}

// A settled title owes 0, without even the boleto fee. Fine, interest and discounts count only
// when above zero.
double valorAberto(const ValoresTitulo& t, const QDate& hoje)
{
    if (t.DATA_BAIXA.isValid())
        return 0;
    const bool abatido = t.ABATIMENTO > 0;
    const double base = t.VALOR - (abatido ? t.ABATIMENTO : 0);

    const QDate& venc = t.DATA_VENCIMENTO_ORIGINAL;
    double multa = 0, mora = 0, diario = 0;
    if (venc.isValid()) {
        QDate referencia = venc;
        // A weekend due date may be paid on Monday without charges, but the shift applies only
        // when today is that weekday. Due on Saturday and paid on Monday, the delay is 0 days; on
        // Tuesday it counts from Saturday again and is 3 days, so with MULTA 20 and MORA_DIARIA 1
        // the charges are 23.
        if (hoje.dayOfWeek() == Qt::Monday) {
            if (venc.dayOfWeek() == Qt::Saturday)
                referencia = venc.addDays(2);
            else if (venc.dayOfWeek() == Qt::Sunday)
                referencia = venc.addDays(1);
        }
        const qint64 atraso = referencia.daysTo(hoje);
        if (atraso > 0 && t.MULTA > 0)
            multa = t.MULTA;
        if (atraso > 0 && t.MORA_DIARIA > 0)
            mora = static_cast<double>(atraso) * t.MORA_DIARIA;
        const qint64 antecipacao = hoje.daysTo(venc);   // from the due date itself, never the Monday reference
        if (antecipacao > 0 && t.DESCONTO_DIARIO > 0)
            diario = t.DESCONTO_DIARIO * static_cast<double>(antecipacao);
    }
    const double juros = t.VALOR_JUROS > 0 ? t.VALOR_JUROS : 0;
    const double bruto = base + multa + mora + juros;

    double desconto = 0;
    // The dated discount still holds on its last day. A percentage is taken from the full VALOR,
    // not from the abated base: 5% of 1000 with an abatement of 100 is 50, not 45.
    if (t.DATA_DESCONTO.isValid() && t.DATA_DESCONTO >= hoje && t.DESCONTO > 0)
        desconto = t.DESC_TIPO_DESCONTO == QLatin1String("%") ? t.DESCONTO / 100 * t.VALOR : t.DESCONTO;

    double liquido;
    // Without an abatement both discounts add up. With one, only a single discount applies and the
    // dated one wins: bruto 900, desconto 50 and diario 10 give 850, not 840.
    if (!abatido)
        liquido = bruto - desconto - diario;
    else
        liquido = desconto > 0 ? bruto - desconto : bruto - diario;
    return t.TAXA_BOLETO + liquido;
}

// Replaces character by character, so the length never changes; what is in neither table passes
// through. "NÃO-12º" becomes "NAO-12.".
QString reescreveNumeroTitulo(const QString& numero)
{
    static const QString ponto = QStringLiteral("$@^`~\u00AA\u00B4\u00BA");
    struct Troca { const char16_t* de; char16_t para; };
    static const Troca trocas[] = {
        {u"\u00C0\u00C1\u00C2\u00C3\u00C4", u'A'}, {u"\u00C8\u00C9\u00CA\u00CB", u'E'},
        {u"\u00CC\u00CD\u00CE\u00CF", u'I'}, {u"\u00D2\u00D3\u00D4\u00D5\u00D6", u'O'},
        {u"\u00D9\u00DA\u00DB\u00DC", u'U'},
        {u"\u00E0\u00E1\u00E2\u00E3\u00E4", u'a'}, {u"\u00E8\u00E9\u00EA\u00EB", u'e'},
        {u"\u00EC\u00ED\u00EE\u00EF", u'i'}, {u"\u00F2\u00F3\u00F4\u00F5\u00F6", u'o'},
        {u"\u00F9\u00FA\u00FB\u00FC", u'u'},
    };
    QString r;
    r.reserve(numero.size());
    for (const QChar c : numero) {
        if (ponto.contains(c)) {
            r += QLatin1Char('.');
            continue;
        }
        QChar saida = c;
        for (const Troca& t : trocas) {
            if (QString::fromUtf16(t.de).contains(c)) {
                saida = QChar(t.para);
                break;
            }
        }
        r += saida;
    }
    return r;
}

const QString kAvisoDataDesconto = QStringLiteral(
    "ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!");

const QString kInformeVencimento = QStringLiteral("Atenção! Informe a data de vencimento! ");

std::optional<QString> avisoPrazoVencimento(qlonglong minimo, std::optional<qlonglong> dias)
{
    // A minimum of zero or less turns off both messages, including the one for a due date before
    // the issue date. With a minimum of 5, -1 day gives the first message, 3 days the second and 5
    // days none.
    if (minimo <= 0 || !dias || *dias >= minimo)
        return std::nullopt;
    if (*dias < 0)
        return QStringLiteral("A data de vencimento não pode ser anterior à data de emissão!");
    return QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!").arg(minimo);
}

bool descontoAposVencimento(const QDate& vencimento, const QDate& dataDesconto)
{
    if (!dataDesconto.isValid())
        return false;
    // A discount date with no due date to compare counts as late; the same day is accepted.
    return !vencimento.isValid() || vencimento < dataDesconto;
}

namespace {

// The discount-date check shared by the fine, discount-date and due-date exits.
void verificaDataDesconto(SaidaCampo& s)
{
    if (!descontoAposVencimento(s.linha.DATA_VENCIMENTO, s.linha.DATA_DESCONTO))
        return;
    s.avisoDataDesconto = true;
    s.linha.DATA_DESCONTO = QDate();
    s.alteradas << QStringLiteral("DATA_DESCONTO");
    s.foco = FocoCampo::DataDesconto;
}

// The name must be the column of the member pointed to, as alteradas reports the change by name
// only.
void zera(SaidaCampo& s, double LinhaAcrescimos::*campo, const char* nome)
{
    s.linha.*campo = 0;
    s.alteradas << QString::fromLatin1(nome);
}

void limpaDataDesconto(SaidaCampo& s)
{
    s.linha.DATA_DESCONTO = QDate();
    s.alteradas << QStringLiteral("DATA_DESCONTO");
}

} // namespace

// Outside editing most cases leave the row alone, but the fine, discount-date and due-date exits
// may still clear the discount date.
SaidaCampo saiCampoValor(CampoValor campo, const LinhaAcrescimos& linha, bool editando)
{
    SaidaCampo s;
    s.linha = linha;
    LinhaAcrescimos& l = s.linha;
    switch (campo) {
    case CampoValor::JurosMulta:
        // The rate is a percentage of VALOR: 2 on 1000 gives a MULTA of 20. A zero rate keeps the
        // fine already in the row.
        if (editando && l.JUROS_MULTA > 0) {
            l.MULTA = l.JUROS_MULTA * l.VALOR / 100;
            s.alteradas << QStringLiteral("MULTA");
        }
        s.recalcula = true;
        break;
    case CampoValor::Multa:
    case CampoValor::DataDesconto:
        verificaDataDesconto(s);
        s.recalcula = true;
        break;
    case CampoValor::DataVencimento:
        // Refused before the discount check, which would otherwise treat the missing due date as a
        // late discount and clear its date.
        if (!l.DATA_VENCIMENTO.isValid()) {
            s.recusada = true;
            break;
        }
        verificaDataDesconto(s);
        break;
    case CampoValor::JurosMora:
        if (!editando)
            break;
        if (l.JUROS_MORA > 0) {
            l.MORA_DIARIA = l.JUROS_MORA * l.VALOR / 100;
            s.alteradas << QStringLiteral("MORA_DIARIA");
        }
        // Daily and fixed interest exclude each other, and the field just left wins. This must
        // follow the calculation above, so that a newly derived MORA_DIARIA also clears
        // VALOR_JUROS.
        if (l.MORA_DIARIA != 0 && l.VALOR_JUROS != 0)
            zera(s, &LinhaAcrescimos::VALOR_JUROS, "VALOR_JUROS");
        s.recalcula = true;
        break;
    case CampoValor::MoraDiaria:
        s.recalcula = true;
        break;
    case CampoValor::ValorJuros:
        if (!editando)
            break;
        if (l.VALOR_JUROS != 0 && l.MORA_DIARIA != 0) {
            zera(s, &LinhaAcrescimos::MORA_DIARIA, "MORA_DIARIA");
            // The rate goes too; otherwise the next exit from JUROS_MORA would derive MORA_DIARIA
            // again and wipe the fixed interest.
            zera(s, &LinhaAcrescimos::JUROS_MORA, "JUROS_MORA");
        }
        s.recalcula = true;
        break;
    case CampoValor::DescontoDiario:
        if (!editando)
            break;
        // The daily discount replaces the dated one, whose limit date has no use without it. The
        // Desconto case does the reverse.
        if (l.DESCONTO_DIARIO > 0 && l.DESCONTO > 0) {
            zera(s, &LinhaAcrescimos::DESCONTO, "DESCONTO");
            limpaDataDesconto(s);
        }
        s.recalcula = true;
        break;
    case CampoValor::Desconto:
    case CampoValor::TipoDesconto:
        if (!editando)
            break;
        // A discount leads the focus from amount to type to limit date; a zero discount drops the
        // date and goes to the daily discount.
        if (l.DESCONTO != 0) {
            s.dataDescontoHabilitada = true;
            if (campo == CampoValor::Desconto) {
                s.tipoDescontoHabilitado = true;
                s.foco = FocoCampo::TipoDesconto;
            } else {
                s.foco = FocoCampo::DataDesconto;
            }
            if (l.DESCONTO_DIARIO != 0)
                zera(s, &LinhaAcrescimos::DESCONTO_DIARIO, "DESCONTO_DIARIO");
        } else {
            limpaDataDesconto(s);
            s.dataDescontoHabilitada = false;
            if (campo == CampoValor::Desconto)
                s.tipoDescontoHabilitado = false;
            s.foco = FocoCampo::DescontoDiario;
        }
        s.recalcula = true;
        break;
    case CampoValor::TaxaBoleto:
        s.recalcula = editando && l.TAXA_BOLETO != 0;
        break;
    }
    return s;
}

// With valor 100 and rate 5, index 1 gives a total of 500 and a title value of 100; other indexes
// swap the two. A missing rate counts as 0, so the converted amounts become 0, while VALOR_ABERTO
// stays unconverted.
ValoresNovoTitulo valoresNovoTitulo(double valor, int codigoIndice, std::optional<double> taxa)
{
    const double r = taxa.value_or(0);
    ValoresNovoTitulo v;
    if (codigoIndice != 1) {
        v.VALOR_TOTAL = valor;
        v.VALOR_TITULO = valor * r;
    } else {
        v.VALOR_TOTAL = valor * r;
        v.VALOR_TITULO = valor;
    }
    v.VALOR_ATUALIZADO = valor * r;
    v.VALOR_ABERTO = valor;
    return v;
}

LegendasMoeda legendasMoeda(const EntradaLegendasMoeda& e)
{
    auto comCifra = [](const QString& base, const QString& cifra) {
        return base + QStringLiteral(" (") + cifra + QStringLiteral(") ");
    };
    LegendasMoeda l;
    l.moedaNacional = comCifra(QStringLiteral("Moeda Nacional"), e.cifraNacional);
    l.paineisEstrangeiros = e.tituloEstrangeiro;
    l.moedaEstrangeira = e.cifraTitulo;
    const QString liquidado = QStringLiteral("Liquidado");
    if (e.cifrasPagamento.isEmpty()) {
        if (e.cifraEstrangeira1.isEmpty() && e.contaMoedaInternacional == 0)
            return l;
        if (e.contaMoedaInternacional != 1)
            l.liquidadosEstrangeiros << comCifra(liquidado, e.cifraEstrangeira1);
        return l;
    }
    // Once there are payments, their symbols replace the configured one: the first goes into the
    // title's caption, and each gets its own settled caption, in list order.
    l.moedaEstrangeira = comCifra(e.cifraTitulo, e.cifrasPagamento.first());
    for (const QString& c : e.cifrasPagamento)
        l.liquidadosEstrangeiros << comCifra(liquidado, c);
    return l;
}

std::vector<ItemOrigem> itensOrigem(bool utilizaAcademico)
{
    std::vector<ItemOrigem> itens = {
        {QLatin1Char('M'), QStringLiteral("Notas de Entradas")},
        {QLatin1Char('T'), QStringLiteral("Contratos")},
        {QLatin1Char('A'), QStringLiteral("Adiantamento")},
        {QLatin1Char('D'), QStringLiteral("Outras Despesas")},
        {QLatin1Char('P'), QStringLiteral("Previsões")},
        {QLatin1Char('O'), QStringLiteral("Conversão")},
        {QLatin1Char('L'), QStringLiteral("Folha Pagamento")},
    };
    // Inserted after "Previsões", it moves 'O' from 5 to 6 and 'L' from 6 to 7. "Outras Despesas"
    // must stay at 3, which soOutrasDespesas relies on.
    if (utilizaAcademico)
        itens.insert(itens.begin() + 5, {QLatin1Char('C'), QStringLiteral("Acadêmico")});
    return itens;
}

// Gives -1 for an unknown letter, and for 'C' without the academic item. The callers below index
// with the result unchecked, which works because 'A', 'O' and 'L' are in both lists.
int posicaoOrigem(QChar letra, bool utilizaAcademico)
{
    const auto itens = itensOrigem(utilizaAcademico);
    for (size_t i = 0; i < itens.size(); ++i)
        if (itens[i].letra == letra)
            return static_cast<int>(i);
    return -1;
}

EstadoOrigem estadoOrigemInicial(bool utilizaAcademico)
{
    EstadoOrigem e;
    e.itens.assign(itensOrigem(utilizaAcademico).size(), true);
    e.itens[static_cast<size_t>(posicaoOrigem(QLatin1Char('A'), utilizaAcademico))] = false;
    return e;
}

namespace {
// Of the first seven items, only the fourth ("Outras Despesas") stays selectable.
void soOutrasDespesas(EstadoOrigem& e)
{
    for (size_t i = 0; i < e.itens.size() && i < 7; ++i)
        e.itens[i] = i == 3;
}
} // namespace

void desabilitaOrigemAvulso(EstadoOrigem& e, QChar origem, bool browseVisivel)
{
    if (!browseVisivel || (origem != QLatin1Char('D') && origem != QLatin1Char('P')))
        return;
    soOutrasDespesas(e);
}

// Returns true only when it has enabled the group and narrowed the choice; otherwise the state is
// untouched.
bool habilitaOrigemPrevisao(EstadoOrigem& e, QChar origem, bool editando, bool inserindo, QChar situacaoAprovacao)
{
    if (!editando || inserindo || origem != QLatin1Char('P')
        || (situacaoAprovacao != QLatin1Char('N') && situacaoAprovacao != QLatin1Char('V')))
        return false;
    e.grupoHabilitado = true;
    soOutrasDespesas(e);
    return true;
}

// The academic flag must be the one the state was built with, or the positions would point at
// other items.
void estadoOrigemControles(EstadoOrigem& e, QChar origem, bool editandoOuInserindo, bool utilizaAcademico)
{
    if (origem == QLatin1Char('O'))
        e.grupoHabilitado = false;
    else
        e.itens[static_cast<size_t>(posicaoOrigem(QLatin1Char('O'), utilizaAcademico))] = false;
    if (editandoOuInserindo)
        e.itens[static_cast<size_t>(posicaoOrigem(QLatin1Char('L'), utilizaAcademico))] = false;
}

} // namespace korvo::payables
