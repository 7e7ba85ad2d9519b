// What goes on the paper of a cheque, without a window: the amount in words over the face's two
// lines, the payee, the date, the places of two cheques a row, the back and the file copy.
#include "settlement/cheques/cheque_regras.h"

#include <gtest/gtest.h>

using namespace korvo::settlement;

namespace {

// Checks the pure text rules of a cheque: functions that take plain values and return strings or
// positioned texts, so no window or database is needed. The amount in words, the payee and the
// date are checked alone first, then the face and the back, which place such texts by line and
// column from the layout built in doisPorLinha. The file copy is checked as a list of lines in
// pages of 34, on data from the copia builder. Expected lengths are written as star counts, so a
// change in a filling rule shows up as a wrong count.
const QString kPalavras = QStringLiteral(
    "UM MILHÃO, DUZENTOS E TRINTA E QUATRO MIL, QUINHENTOS E SESSENTA E SETE REAIS E OITENTA E NOVE CENTAVOS ALÉM DO MAIS");

QString estrelas(int n)
{
    return QString(n, QLatin1Char('*'));
}

// One row of the table: how much text goes in and what the two lines must be. The placeholders
// keep the rows short; the test swaps them for pieces of kPalavras before comparing.
struct CasoExtenso {
    // Characters taken from kPalavras, spaces and commas included, so the cut may fall inside a
    // word.
    int letras;
    bool comValor;
    QString linha1;   // with W standing for the words of that length (or their first part)
    QString linha2;
};

TEST(LinhasExtenso, TheWordsRunOverBothLinesAndCloseWithStars)
{
    // "1.234,56" is 8 characters: with the figures the first line ends at 44 and the second line's
    // stars at 99, or at 102 when the words ended on the first line.
    const QString V = QStringLiteral("1.234,56");
    const QString P = QStringLiteral("(1.234,56)(");
    // The rows sit on both sides of each limit. Without figures, words and stars fill 53 places
    // between the parentheses: 52 characters get one star, 53 get none. At 54 the closing
    // parenthesis no longer fits, so line two takes over with 53 stars and the parenthesis. At 70,
    // 55 characters stay above and 15 go below with 38 stars, again 53. With figures the same turn
    // comes between 42 and 43.
    const CasoExtenso casos[] = {
        {52, false, "(W" + estrelas(1) + ")", "(" + estrelas(55) + ")"},
        {53, false, "(W)", "(" + estrelas(55) + ")"},
        {54, false, "(W", estrelas(53) + ")"},
        {55, false, "(W", estrelas(53) + ")"},
        {70, false, "(W", "R" + estrelas(38) + ")"},   // R: the words from position 56 on
        {40, true, P + "W" + estrelas(2) + ")", "(" + estrelas(58) + ")"},
        {42, true, P + "W)", "(" + estrelas(58) + ")"},
        {43, true, P + "W", estrelas(53) + ")"},
        {44, true, P + "W", estrelas(53) + ")"},
        {52, true, P + "W", "R" + estrelas(45) + ")"},
        {55, true, P + "W", "R" + estrelas(42) + ")"},
    };
    for (const CasoExtenso& c : casos) {
        const QString W = kPalavras.left(c.letras);
        // The prefix "(1.234,56)(" takes 11 characters, and 55 less 11 leaves 44 for words on the
        // first line.
        const int naPrimeira = c.comValor ? 44 : 55;
        QString l1 = c.linha1, l2 = c.linha2;
        l1.replace(QLatin1Char('W'), W.left(naPrimeira));
        // For words no longer than the first line mid() gives an empty string, and those rows have
        // no R to replace. The inserted words do contain the letter R, which is harmless because
        // replace() does not scan what it has just inserted.
        l2.replace(QLatin1Char('R'), W.mid(naPrimeira));
        const LinhasExtenso r = LinhasExtensoCheque(W, V, c.comValor);
        EXPECT_EQ(r.Linha1.toStdString(), l1.toStdString()) << c.letras << (c.comValor ? " with figures" : "");
        EXPECT_EQ(r.Linha2.toStdString(), l2.toStdString()) << c.letras << (c.comValor ? " with figures" : "");
    }
    // Without figures a short amount fills its first line to 55 characters.
    EXPECT_EQ(LinhasExtensoCheque(QStringLiteral("CEM REAIS"), QStringLiteral("100,00"), false).Linha1.size(), 55);
}

// The payee gets no parentheses, and the stars only fill up to 55: a name of 60 characters comes
// back whole, not cut. Length is counted in characters, not bytes, so "JOSÉ" is 4 and takes 51
// stars.
TEST(NominalCheque, FilledWithStarsTo55)
{
    EXPECT_EQ(NominalCheque(QString(54, QLatin1Char('A'))), QString(54, QLatin1Char('A')) + "*");
    EXPECT_EQ(NominalCheque(QString(55, QLatin1Char('A'))), QString(55, QLatin1Char('A')));
    EXPECT_EQ(NominalCheque(QString(60, QLatin1Char('A'))), QString(60, QLatin1Char('A')));
    EXPECT_EQ(NominalCheque(QStringLiteral("JOSÉ")), QStringLiteral("JOSÉ") + estrelas(51));
}

// The day has two digits and four spaces stand before the month. The year is left out because the
// face places it as a text of its own. A month outside 1 to 12 gives an empty name instead of an
// error.
TEST(DataCheque, CityDayAndMonthNames)
{
    EXPECT_EQ(DataCheque(QStringLiteral("São Paulo"), QDate(2026, 3, 5)), QStringLiteral("São Paulo, 05    Março"));
    EXPECT_EQ(DataCheque(QStringLiteral("Santos"), QDate(2026, 2, 28)), QStringLiteral("Santos, 28    Fevereiro"));
    EXPECT_EQ(NomeMesMaiusculo(3), QStringLiteral("MARÇO"));
    EXPECT_EQ(NomeMesMaiusculo(12), QStringLiteral("DEZEMBRO"));
    EXPECT_EQ(NomeMesMaiusculo(13), QString());
    EXPECT_EQ(NomeMesMaiusculo(0), QString());
}

// A layout with two cheques side by side. The positions are those of the first cheque of the row;
// the tests expect the second one at the same lines with Largura added to each column.
LeiauteCheque doisPorLinha()
{
    LeiauteCheque l;
    l.CodigoBanco = 990;
    l.QuantidadeLinhas = 20;
    l.Largura = 80;
    l.QuantidadeCheques = 2;
    l.LinhaValor = 2, l.ColunaValor = 60;
    l.LinhaExtenso1 = 5, l.ColunaExtenso1 = 12;
    l.LinhaExtenso2 = 7, l.ColunaExtenso2 = 3;
    l.LinhaNominal = 9, l.ColunaNominal = 5;
    l.LinhaData = 11, l.ColunaData = 36;
    l.LinhaAno = 11, l.ColunaAno = 66;
    return l;
}

TEST(FaceCheque, TheSecondChequeOfARowIsOneWidthToTheRight)
{
    const LeiauteCheque l = doisPorLinha();
    DadosFace d;
    d.Valor = 1200.50;
    d.Extenso = QStringLiteral("um mil e duzentos reais e cinquenta centavos");
    d.Nominal = QStringLiteral("COMERCIAL SERRA AZUL LTDA");
    d.Cidade = QStringLiteral("São Paulo");
    d.Data = QDate(2026, 3, 5);
    // The amount in words is given in lower case and must be printed in capitals. These 44
    // characters leave 9 stars to reach 53.
    const QString palavras = QStringLiteral("UM MIL E DUZENTOS REAIS E CINQUENTA CENTAVOS");
    const std::vector<TextoNaPagina> primeiro = FaceCheque(l, 0, d);
    // The vectors are compared whole, so the order of the texts counts too; the check on
    // ValorNoExtenso below reads the words at index 1.
    const std::vector<TextoNaPagina> esperado{
        {2, 60, "(1.200,50)"},
        {5, 12, "(" + palavras + estrelas(53 - int(palavras.size())) + ")"},
        {7, 3, "(" + estrelas(55) + ")"},
        {9, 5, "COMERCIAL SERRA AZUL LTDA" + estrelas(30)},
        {11, 36, "São Paulo, 05    Março"},
        {11, 66, "2026"},
    };
    EXPECT_EQ(primeiro, esperado);
    const std::vector<TextoNaPagina> segundo = FaceCheque(l, 1, d);
    ASSERT_EQ(segundo.size(), esperado.size());
    for (size_t i = 0; i < esperado.size(); ++i) {
        EXPECT_EQ(segundo[i].Linha, esperado[i].Linha);
        EXPECT_EQ(segundo[i].Coluna, esperado[i].Coluna + 80);
        EXPECT_EQ(segundo[i].Texto, esperado[i].Texto);
    }
    // With this set, the figures go in front of the words on the first line, in parentheses of
    // their own.
    d.ValorNoExtenso = true;
    EXPECT_TRUE(FaceCheque(l, 0, d)[1].Texto.startsWith(QStringLiteral("(1.200,50)(UM MIL")));
    EXPECT_EQ(l.Colunas(), 160);
    EXPECT_TRUE(l.Problema().isEmpty());
    // A layout with nothing but its bank number must report a problem that names the bank, while a
    // usable one reports an empty text.
    LeiauteCheque vazio;
    vazio.CodigoBanco = 7;
    EXPECT_TRUE(vazio.Problema().contains(QStringLiteral("banco 7")));
}

TEST(VersoCheque, TitlesNamedByTheBanksNumberUnlessItIsADotOrADash)
{
    // The bank's number is trimmed first (" 55 " becomes 55). A lone "-" or "." counts as no
    // number, and the title's own number is used instead, which is why type NF with number NF-2
    // reads "NF-NF-2".
    const QString T = TextoVerso({{"DUP", "DP-1", "7001"}, {"NF", "NF-2", "-"}, {"DUP", "DP-3", "."}, {"BOL", "B-4", " 55 "}});
    EXPECT_EQ(T, QStringLiteral("DUP-7001, NF-NF-2, DUP-DP-3, BOL-55"));

    const LeiauteCheque l = doisPorLinha();
    const std::vector<TextoNaPagina> curto = VersoCheque(l, 1, QStringLiteral("DUP-7001"));
    // The caption is 40 characters long from column 5, so the titles start at 46. For the second
    // cheque 80 is added, giving 85 and 126.
    const std::vector<TextoNaPagina> esperadoCurto{{5, 85, "Este cheque destina-se ao pagamento de: "}, {5, 126, "DUP-7001"}};
    EXPECT_EQ(curto, esperadoCurto);

    // Numbered pieces of six characters make each stretch of the text different, so a line cut at
    // the wrong offset cannot match by chance.
    QString longo;
    for (int i = 0; longo.size() < 400; ++i)
        longo += QStringLiteral("X%1, ").arg(i, 3, 10, QLatin1Char('0'));
    const std::vector<TextoNaPagina> r = VersoCheque(l, 0, longo);
    // Seven texts: the caption, 20 characters beside it, and five lines of 60 below, which add up
    // to the 320 that fit.
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[1], (TextoNaPagina{5, 46, longo.left(20)}));
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(r[2 + n], (TextoNaPagina{6 + n, 5, longo.mid(20 + 60 * n, 60)}));
    // Past 320 characters nothing more is printed.
    EXPECT_EQ(r.back().Texto, longo.mid(260, 60));
    // A text of 21 to 80 characters takes one line below; no empty lines are placed.
    EXPECT_EQ(VersoCheque(l, 0, longo.left(50)).size(), 3u);
}

// Builds a copy with the given number of titles, the i-th worth i times 10.50. Number and name are
// padded to 10 and 40 characters here, and the title columns expected below rest on that padding.
DadosCopia copia(int titulos)
{
    DadosCopia d;
    d.Copia = 3;
    d.NomeBanco = QStringLiteral("Banco do Brasil");
    d.Agencia = QStringLiteral("1584");
    // Midnight stands for a date without a time, and the header then prints the date alone.
    d.Data = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    d.Documento = QStringLiteral("1001");
    d.Valor = 1200.50;
    d.Extenso = QStringLiteral("um mil e duzentos reais e cinquenta centavos");
    d.Nominal = QStringLiteral("COMERCIAL SERRA AZUL LTDA");
    for (int i = 1; i <= titulos; ++i)
        d.Titulos.push_back({"DUP", QStringLiteral("DP-%1").arg(i).leftJustified(10), QStringLiteral("FORNECEDOR %1").arg(i).leftJustified(40),
                             i * 10.5});
    return d;
}

TEST(LinhasCopia, HeaderTitlesAndAPageOf34Lines)
{
    const QStringList l = LinhasCopia(copia(14));
    ASSERT_EQ(l.size(), 34);
    EXPECT_EQ(l[0], QString(46, ' ') + "Copia: 3/1");
    EXPECT_EQ(l[1], QString(12, ' ') + "Banco do Brasil");
    EXPECT_EQ(l[2], QString(12, ' ') + "1584" + QString(44, ' ') + "05/03/2026");
    EXPECT_EQ(l[3], QString());
    EXPECT_EQ(l[5], QString(8, ' ') + "      1001" + QString(30, ' ') + "1.200,50");
    EXPECT_EQ(l[7], QString(7, ' ') + "UM MIL E DUZENTOS REAIS E CINQUENTA CENTAVOS");
    // The words fit on one line, but their second line still carries its indent of 7 spaces, so it
    // is not empty like the others.
    EXPECT_EQ(l[8], QString(7, ' '));
    EXPECT_EQ(l[10], QString(29, ' ') + "COMERCIAL SERRA AZUL LTDA");
    EXPECT_EQ(l[11], QString(5, ' ') + QString(69, '='));
    EXPECT_EQ(l[12], QString(3, ' ') + "  DUP DP-1       FORNECEDOR 1" + QString(29, ' ') + "       10,50");
    EXPECT_EQ(l[25].mid(3, 5), "  DUP");
    for (int i = 26; i < 34; ++i)
        EXPECT_TRUE(l[i].isEmpty()) << i;
}

// One title too many opens a second full page, hence 68 lines. The second page repeats the bank,
// date, payee and rule lines but leaves the document, amount and words blank, so the value appears
// once. Its first title is at 47, the fourteenth line of the page, against the thirteenth on page
// one.
TEST(LinhasCopia, FifteenTitlesContinueOnASecondPage)
{
    const QStringList l = LinhasCopia(copia(15));
    ASSERT_EQ(l.size(), 68);
    // Page 1: the header, 14 titles, then the note that the copy goes on.
    EXPECT_TRUE(l[25].contains("FORNECEDOR 14"));
    for (int i = 26; i < 30; ++i)
        EXPECT_TRUE(l[i].isEmpty()) << i;
    EXPECT_EQ(l[30], "       CONTINUA NA PROXIMA COPIA");
    EXPECT_EQ(l[34], "       CONTINUACAO DA COPIA ANTERIOR         Copia: 3/2");
    EXPECT_EQ(l[35], l[1]);
    EXPECT_EQ(l[36], l[2]);
    for (int i = 37; i < 45; ++i)
        EXPECT_TRUE(l[i].isEmpty()) << i;
    EXPECT_EQ(l[45], l[10]);
    EXPECT_EQ(l[46], l[11]);
    EXPECT_TRUE(l[47].contains("FORNECEDOR 15"));
    for (int i = 48; i < 68; ++i)
        EXPECT_TRUE(l[i].isEmpty()) << i;
    // A date with a time shows it.
    DadosCopia d = copia(1);
    d.Data = QDateTime(QDate(2026, 3, 5), QTime(14, 30));
    EXPECT_TRUE(LinhasCopia(d)[2].endsWith("05/03/2026 14:30:00"));
}

// Zero is tested before the order: 10 to 0 is also reversed, yet gets the message about zero.
// Equal ends are accepted as a range of one cheque.
TEST(ConfereNumeracao, ZeroAndAReversedRangeAreRefused)
{
    EXPECT_EQ(ConfereNumeracao(0, 10), QStringLiteral("Número inicial e/ou final não pode ser ZERO !"));
    EXPECT_EQ(ConfereNumeracao(10, 0), QStringLiteral("Número inicial e/ou final não pode ser ZERO !"));
    EXPECT_EQ(ConfereNumeracao(11, 10), QStringLiteral("Número inicial não pode ser maior que o final !"));
    EXPECT_TRUE(ConfereNumeracao(10, 10).isEmpty());
}

} // namespace
