/*
 * Works out the texts of a cheque's face, back and copy, and where they go, without printing
 * anything. FaceCheque and VersoCheque return pieces with line and column taken from the bank's
 * LeiauteCheque and shifted to the cheque's place across the page, while LinhasCopia returns whole
 * lines in order. The results depend only on the arguments. Problema and ConfereNumeracao return
 * an empty text when there is nothing to object to, otherwise the message to show.
 */
#include "settlement/cheques/cheque_regras.h"

#include "platform/text/banktext.h"
#include "platform/text/numfmt.h"

namespace korvo::settlement {

namespace {

QString brancos(int n)
{
    return GeraBrancos(n);
}

// Text right-aligned in n positions; a longer text is written whole.
QString direita(const QString& texto, int n)
{
    // "123" in 8 positions gets five blanks in front. A longer text pushes the rest of its line to
    // the right.
    return texto.size() >= n ? texto : brancos(n - int(texto.size())) + texto;
}

// The walk over the words of one line of the face: letters while they last, then, at the second
// position past the end of the words, a run of "*" to the line's fill limit and ")".
struct Passo {
    int p;        // the next position of the words
    bool fechou;  // the words ended on this line
};
// p counts from 1. With 10 letters and both limits at 44, positions 1 to 10 give letters, 11 gives
// nothing, and 12 gives 44 - 12 = 32 asterisks and ")"; p comes back as 45. Words that end at
// position 43 or 44 leave no room for the closing, so fechou stays false and the next line closes
// them.
Passo percorre(const QString& W, QString& linha, int p, int limitePalavras, int limiteAsteriscos)
{
    int g = 0;
    bool fechou = false;
    while (p <= limitePalavras && g < 2) {
        const bool temLetra = p <= W.size();
        if (temLetra) {
            linha += W.at(p - 1);
            g = 0;
        } else if (g == 0) {
            // The first position past the words writes nothing; it only arms the closing for the
            // next one.
            g = 1;
        } else {
            const int asteriscos = limiteAsteriscos - p;
            linha += RepeteCaractere(QLatin1Char('*'), asteriscos);
            linha += QLatin1Char(')');
            fechou = true;
            g = 2;
            // The run took the rest of the line: the walk stands past its limit.
            if (asteriscos > 0)
                p = limiteAsteriscos;
        }
        ++p;
    }
    return {p, fechou};
}

} // namespace

// Reports the sizes without which the form cannot be laid out; empty means that all three are
// above zero.
QString LeiauteCheque::Problema() const
{
    if (QuantidadeLinhas <= 0 || Largura <= 0 || QuantidadeCheques <= 0)
        return QStringLiteral("O formulário de cheque do banco %1 não está cadastrado (linhas, largura e cheques por folha).")
            .arg(CodigoBanco);
    return {};
}

QString ValorCheque(double Valor)
{
    return FormatFloat(QStringLiteral("###,###,##0.00"), Valor);
}

// Splits the words W over two lines, with the value V in front of them when ComValor is set. The
// longer V is, the fewer letters fit on the first line: 8 characters leave 52 - 8 = 44, and the
// second line goes on at 45, so no letter is lost or repeated at the break.
LinhasExtenso LinhasExtensoCheque(const QString& W, const QString& V, bool ComValor)
{
    const int L = int(V.size());
    const int limite1 = ComValor ? 52 - L : 55;
    const int inicio2 = ComValor ? 53 - L : 56;
    const int limitePalavras2 = 110;
    LinhasExtenso r;
    r.Linha1 = ComValor ? QStringLiteral("(") + V + QStringLiteral(")(") : QStringLiteral("(");
    const Passo primeira = percorre(W, r.Linha1, 1, limite1, limite1);
    if (primeira.fechou) {
        // The words ended on the first line, so the second is only filled: with V of 8 characters
        // and p at 45, 102 - 45 + 1 = 58 asterisks between brackets.
        const int limite = ComValor ? 110 - L : 110;
        r.Linha2 = QStringLiteral("(") + RepeteCaractere(QLatin1Char('*'), limite - primeira.p + 1) + QStringLiteral(")");
        return r;
    }
    // The second line continues the same words, so it opens without a bracket.
    percorre(W, r.Linha2, inicio2, limitePalavras2, ComValor ? 107 - L : 110);
    return r;
}

// Fills the name up to 55 positions, so nothing can be added after it.
QString NominalCheque(const QString& Nominal)
{
    return Nominal + RepeteCaractere(QLatin1Char('*'), 55 - int(Nominal.size()));
}

QString DataCheque(const QString& Cidade, const QDate& Data)
{
    return Cidade + QStringLiteral(", ") + Data.toString(QStringLiteral("dd")) + brancos(4) + NomeMes(Data.month()).left(9);
}

QString NomeMesMaiusculo(int Mes)
{
    return Maiusculas(NomeMes(Mes));
}

// k is the cheque's place across the page, from 0: with a width of 80, cheque 2 is shifted by 160
// columns. The same text V goes to the value field and to the words, whose limits depend on its
// length.
std::vector<TextoNaPagina> FaceCheque(const LeiauteCheque& l, int k, const DadosFace& d)
{
    const int desloca = l.Largura * k;
    const QString V = ValorCheque(d.Valor);
    const LinhasExtenso e = LinhasExtensoCheque(Maiusculas(d.Extenso), V, d.ValorNoExtenso);
    return {
        {l.LinhaValor, l.ColunaValor + desloca, QStringLiteral("(") + V + QStringLiteral(")")},
        {l.LinhaExtenso1, l.ColunaExtenso1 + desloca, e.Linha1},
        {l.LinhaExtenso2, l.ColunaExtenso2 + desloca, e.Linha2},
        {l.LinhaNominal, l.ColunaNominal + desloca, NominalCheque(d.Nominal)},
        {l.LinhaData, l.ColunaData + desloca, DataCheque(d.Cidade, d.Data)},
        {l.LinhaAno, l.ColunaAno + desloca, d.Data.toString(QStringLiteral("yyyy"))},
    };
}

QString TextoVerso(const std::vector<TituloVerso>& Titulos)
{
    QStringList itens;
    for (const TituloVerso& t : Titulos) {
        const QString banco = t.NumeroTituloBanco.trimmed();
        // A lone "." or "-" stands for no bank number, and the title's own number is used: "DP"
        // with "." and "123" gives "DP-123".
        const bool semBanco = banco == QLatin1String(".") || banco == QLatin1String("-");
        itens << t.Especie.trimmed() + QLatin1Char('-') + (semBanco ? t.NumeroTitulo.trimmed() : banco);
    }
    return itens.join(QStringLiteral(", "));
}

std::vector<TextoNaPagina> VersoCheque(const LeiauteCheque& l, int i, const QString& T)
{
    const int coluna = i * l.Largura + 5;
    const int linha = l.LinhaExtenso1;
    std::vector<TextoNaPagina> r{
        {linha, coluna, QStringLiteral("Este cheque destina-se ao pagamento de: ")},
        {linha, i * l.Largura + 46, T.left(20)},
    };
    // The first 20 characters stand beside the heading, the rest in up to five lines of 60, so 320
    // in all. A text of 100 gives lines of 60 and 20 below.
    for (int n = 0; n < 5 && T.size() > 20 + 60 * n; ++n)
        r.push_back({linha + 1 + n, coluna, T.mid(20 + 60 * n, 60)});
    return r;
}

QStringList LinhasCopia(const DadosCopia& d)
{
    const QString copia = QString::number(d.Copia);
    const QString h2 = brancos(12) + d.NomeBanco.left(40);
    // A time of exactly midnight counts as a date without time and is left out.
    const QString data = d.Data.time() == QTime(0, 0) ? d.Data.toString(QStringLiteral("dd/MM/yyyy"))
                                                      : d.Data.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    const QString h3 = brancos(12) + d.Agencia + brancos(44) + data;
    const QString h11 = brancos(29) + d.Nominal.left(45);
    const QString h12 = brancos(5) + RepeteCaractere(QLatin1Char('='), 69);
    const QString extenso = Maiusculas(d.Extenso);
    const QString mascara = QStringLiteral("#,###,##0.00");

    int pagina = 1;
    QStringList r{
        brancos(46) + QStringLiteral("Copia: ") + copia + QLatin1Char('/') + QString::number(pagina),
        h2,
        h3,
        QString(),
        QString(),
        brancos(8) + direita(d.Documento, 10) + brancos(30) + FormatFloat(mascara, d.Valor),
        QString(),
        brancos(7) + extenso.mid(0, 65),
        brancos(7) + extenso.mid(65, 100),
        QString(),
        h11,
        h12,
    };
    const int n = int(d.Titulos.size());
    int naPagina = 0;
    for (const TituloCopia& t : d.Titulos) {
        // The break waits until there is a 15th title to write, so 14 titles stay on one page and
        // 28 end on the second without an empty third.
        if (n >= 15 && naPagina == 14) {
            ++pagina;
            for (int i = 0; i < 4; ++i)
                r << QString();
            r << brancos(7) + QStringLiteral("CONTINUA NA PROXIMA COPIA");
            for (int i = 0; i < 3; ++i)
                r << QString();
            r << brancos(7) + QStringLiteral("CONTINUACAO DA COPIA ANTERIOR         Copia: ") + copia + QLatin1Char('/')
                     + QString::number(pagina);
            r << h2 << h3;
            for (int i = 0; i < 8; ++i)
                r << QString();
            r << h11 << h12;
            naPagina = 0;
        }
        r << brancos(3) + direita(t.Especie, 5) + QLatin1Char(' ') + direita(t.NumeroTitulo, 8) + QLatin1Char(' ') + t.RazaoSocial
                 + QLatin1Char(' ') + direita(FormatFloat(mascara, t.ValorLiquido), 12);
        ++naPagina;
    }
    // Fills the last page to 34 lines: 12 of heading and 22 for titles and blanks on a single
    // page, or 13 and 21 on a continuation.
    const int fim = n < 15 ? 22 - n : 21 - naPagina;
    for (int i = 0; i < fim; ++i)
        r << QString();
    return r;
}

// Zero is tested first, so a missing number gets its own message. Equal numbers pass, as a range
// of one cheque.
QString ConfereNumeracao(qlonglong Inicial, qlonglong Final)
{
    if (Inicial == 0 || Final == 0)
        return QStringLiteral("Número inicial e/ou final não pode ser ZERO !");
    if (Inicial > Final)
        return QStringLiteral("Número inicial não pode ser maior que o final !");
    return {};
}

} // namespace korvo::settlement
