/*
 * Holds window-free rules: they take plain values, keep no state and leave display to the caller.
 * The permission and mismatch checks return a message when they refuse and nothing when the action
 * may go on; only the two parsers of typed text at the end throw. For installments,
 * divideNumeroTitulo splits the source number once and numeroParcela builds each new number from
 * that split, while vencimentoParcela works out each due date from the same base date. The
 * value-splitting and remainder sums are done in whole cents and turned back to double at the end.
 */
#include "payables/editor_titulo/distribuicao_regras.h"

#include "platform/text/numfmt.h"
#include "platform/db/errors.h"

#include <numeric>

namespace korvo::payables {

const char* const kTravaNotaEntrada =
    "Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de Entrada, "
    "é necessário ajustar a Distribuição Financeira da Nota!";

QString palavraAcao(AcaoDistribuicao a)
{
    switch (a) {
    case AcaoDistribuicao::Adicionar: return QStringLiteral("adicionar");
    case AcaoDistribuicao::Alterar: return QStringLiteral("alterar");
    case AcaoDistribuicao::Excluir: return QStringLiteral("excluir");
    }
    return {};
}

namespace {

// A numeric column as the server gave it: null, or its number.
bool zeroOuNulo(const QVariant& v)
{
    return v.isNull() || v.toDouble() == 0;
}

} // namespace

std::optional<QString> recusaDistribuicao(AcaoDistribuicao acao, const EntradaPermissaoDistribuicao& e)
{
    // This right comes first and applies whatever the title's state; a missing employee row, a
    // null and a zero all refuse.
    if (!e.temFuncionario || zeroOuNulo(e.PERMITE_EXCLUIR_DISTRIB_FIN))
        return QStringLiteral("Usuário não possui permissão para %1 a Distribuição Financeira !").arg(palavraAcao(acao));
    if (!e.aprovacaoPagamento)
        return std::nullopt;
    if (e.SITUACAO_APROVACAO != QLatin1String("A") && e.SITUACAO_APROVACAO != QLatin1String("V"))
        return std::nullopt;
    if (e.ORIGEM == QLatin1String("P"))
        return std::nullopt;
    // Null is treated the opposite way from the first right: only an explicit 0 refuses here, and
    // a null column lets the user through.
    if (!e.ALTERAR_DISTRIBUICAO.isNull() && e.ALTERAR_DISTRIBUICAO.toDouble() == 0)
        return QStringLiteral("Usuário não possui permissão para %1 a Distribuição Financeira de Títulos Aprovados ou Vistados !")
            .arg(palavraAcao(acao));
    return std::nullopt;
}

bool travaNotaEntrada(const CondicoesTravaNota& c)
{
    // Both validity tests are needed because an invalid QDate sorts before every valid one, so a
    // null start date would otherwise lock the title. An invoice entered on the start date itself
    // is locked too.
    return c.tituloTemNota && c.origemTitulo == QLatin1String("M") && c.origemNota == QLatin1String("M")
           && c.dataSistemaCustoNE.isValid() && c.dataEntradaNota.isValid() && c.dataSistemaCustoNE <= c.dataEntradaNota;
}

std::optional<QString> divergenciaRateio(double valorTitulo, double distribuido)
{
    const QString mascara = QStringLiteral("##,###,###,##0.00");
    const QString valor = FormatFloat(mascara, valorTitulo);
    const QString total = FormatFloat(mascara, distribuido);
    if (valor == total)
        return std::nullopt;
    return QStringLiteral("O total do rateio custo ( ") + total + QStringLiteral(" ) não confere com o \n")
           + QStringLiteral("valor do título ( ") + valor + QStringLiteral(" ) !");
}

QString avisoFaltaDistribuir(double falta)
{
    return QStringLiteral("Atenção! Faltam ") + FormatFloat(QString(), falta)
           + QStringLiteral(" a serem distribuídos na apuração dos custos!!!");
}

// ---- installments -------------------------------------------------------------------------------

NumeroDividido divideNumeroTitulo(const QString& numero)
{
    constexpr int kMaximo = 100;
    NumeroDividido d;
    QString f = numero;
    // The replacement keeps the length, so positions found in f also hold in numero. Prefix and
    // suffix are cut from numero and keep their own slashes: "123/2/A" gives "123", "2" and "A".
    f.replace(QLatin1Char('/'), QLatin1Char('-'));
    const int p1 = int(f.indexOf(QLatin1Char('-')));   // 0-based; -1 absent
    if (p1 < 0) {
        d.semSeparador = true;
        d.prefixo = numero.left(kMaximo);
        d.parcela = QStringLiteral("1");
        return d;
    }
    const int p2 = int(f.indexOf(QLatin1Char('-'), p1 + 1));
    d.prefixo = numero.left(p1).left(kMaximo);
    if (p2 >= 0)
        d.sufixo = numero.mid(p2 + 1).left(kMaximo);
    // With no second separator, or one right after the first, the piece runs to the end of the
    // text. "12--3" gives the piece "-3", which is not all digits, so numeroParcela counts from 1.
    const QString parcela = (p2 < 0 || p2 == p1 + 1) ? f.mid(p1 + 1).left(kMaximo) : f.mid(p1 + 1, p2 - p1 - 1);
    d.parcela = parcela.isEmpty() ? QStringLiteral("1") : parcela.trimmed();
    return d;
}

QString numeroParcela(const NumeroDividido& d, int i)
{
    // Only ASCII digits count, since isDigit also accepts digits of other scripts; a sign or an
    // empty piece fails as well.
    bool inteiro = !d.parcela.isEmpty();
    for (QChar c : d.parcela)
        inteiro = inteiro && c.isDigit() && c.unicode() < 128;
    qlonglong n = 1;
    if (inteiro) {
        bool ok = false;
        n = d.parcela.toLongLong(&ok) + 1;
        // A piece too long for 64 bits is numbered from 1, like one that is not a number.
        if (!ok)
            n = 1;
    }
    // For "123/2/A", n starts at 3, so i = 1 gives "123-3/A" and i = 2 gives "123-4/A".
    n += i - 1;
    QString texto = d.prefixo + QLatin1Char('-') + QString::number(n);
    if (!d.sufixo.isEmpty())
        texto += QLatin1Char('/') + d.sufixo;
    return texto;
}

QDate somaMeses(const QDate& base, int meses)
{
    if (!base.isValid())
        return {};
    // Moving from day 1 keeps addMonths from shortening the day, which is settled below: 30/04
    // plus one month gives 31/05, and 30/01/2023 plus one gives 28/02/2023.
    const QDate alvo = QDate(base.year(), base.month(), 1).addMonths(meses);
    if (base.day() == base.daysInMonth())
        return QDate(alvo.year(), alvo.month(), alvo.daysInMonth());
    return QDate(alvo.year(), alvo.month(), std::min(base.day(), alvo.daysInMonth()));
}

QDate vencimentoParcela(ModoPrazo modo, const QDate& base, int i, int dias)
{
    switch (modo) {
    case ModoPrazo::DataFixa: return base;
    // Counted from the base, not from the previous due date: 30/01/2023 gives 28/02 and then
    // 30/03, where chaining would give 31/03.
    case ModoPrazo::DiaFixo: return somaMeses(base, i);
    // Widened before multiplying so that a large day count cannot overflow int.
    case ModoPrazo::ProjecaoDias: return base.addDays(qint64(i) * dias);
    }
    return base;
}

std::vector<double> valoresCopiaCusto(const std::vector<double>& valores, double total)
{
    std::vector<qint64> cents;
    cents.reserve(valores.size());
    for (double v : valores)
        cents.push_back(centavos(v));
    std::vector<double> out;
    out.reserve(valores.size());
    // Without rows there is no last one to take the difference, and back() on an empty vector is
    // undefined.
    if (cents.empty())
        return out;
    const qint64 soma = std::accumulate(cents.begin(), cents.end(), qint64(0));
    // Rows of 60.00 and 40.00 copied to a total of 90.00 give 4000 + 9000 - 10000 = 3000 cents, so
    // 60.00 and 30.00.
    cents.back() += centavos(total) - soma;
    for (qint64 c : cents)
        out.push_back(double(c) / 100.0);
    return out;
}

double restoNotaEntrada(double valorTotal, double somaTitulos)
{
    // Each side becomes cents before the subtraction; the result is negative when the titles
    // exceed the invoice.
    return double(centavos(valorTotal) - centavos(somaTitulos)) / 100.0;
}

int inteiroDigitado(const QString& texto)
{
    bool ok = false;
    // Surrounding blanks are accepted; empty text, decimals and numbers beyond int are not, and
    // the error quotes the text as typed.
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return n;
}

QDate dataDigitada(const QString& texto)
{
    // The calendar is checked as well as the format, so "31/02/2024" is refused.
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw Error(QStringLiteral("'%1' não é uma data válida").arg(texto));
    return d;
}

} // namespace korvo::payables
