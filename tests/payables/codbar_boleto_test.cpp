// Boleto barcodes and typed lines, the barcode field's exit, the slicing by a layout and the field
// grid, as plain functions over a modality row in memory.
#include "codbar_teste.h"

#include "payables/codigo_barras/codbar_boleto.h"

#include <gtest/gtest.h>
#include <cmath>

namespace korvo::payables {
namespace {

using test::LinhaMemoria;
using test::codBarBoleto;

// The expected texts are compared whole, line breaks and accents included, so a change of wording
// in the code under test needs the same change here. Two speak of a wrong number of digits and two
// of digits that do not check, for the line and for the barcode.
const QString kQtdLinha = QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!");
const QString kLinhaIncorreta = QStringLiteral("Atenção! Linha Digitável Incorreta!\nDac´s da Linha Digitável não conferem!");
const QString kQtdCodBar = QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
const QString kCodBarIncorreto = QStringLiteral("Atenção! Código de Barra Incorreto!\nDígito verificador do Código de Barras não confere!");

TEST(CodBarBoleto, TheTypedLineAndTheBarcodeConvertBothWays)
{
    // The argument holds 43 digits, the barcode without its general digit, and the helper returns
    // the full code. The check at the head of the loop confirms that digit before anything is
    // converted.
    const QString barras[] = {
        codBarBoleto(),
        codBarBoleto(QStringLiteral("3419100100000123456109000000000000001234567")),
        codBarBoleto(QStringLiteral("2379999900000000001234567890123456789012345")),
    };
    for (const QString& c : barras) {
        ASSERT_TRUE(ValidaDigitoCodigoBarras(c)) << c.toStdString();
        const QString linha = CodBarraParaLinhaDigitavel(c);
        ASSERT_EQ(linha.size(), 47);
        EXPECT_TRUE(ValidaLinhaDigitavel(linha)) << linha.toStdString();
        // Bank, currency, then the general digit in 33 and factor and amount in 34-47.
        EXPECT_EQ(linha.left(4), c.left(4));
        // The line moves things around: the barcode's fifth digit becomes position 33, and the 14
        // digits of factor and amount go from positions 6-19 to the end. The free field fills the
        // first three fields, each closed by a check digit of its own, which is how 44 digits
        // become 47.
        EXPECT_EQ(linha.mid(32, 1), c.mid(4, 1));
        EXPECT_EQ(linha.mid(33), c.mid(5, 14));
        // The way back drops the three field digits and restores the order, so a round trip has to
        // be exact.
        EXPECT_EQ(LinhaDigitavelParaCodBarra(linha), c);
    }
    // Nothing validated on the way to the barcode: a short line gives a short barcode.
    const QString linha = CodBarraParaLinhaDigitavel(barras[0]);
    // The three field digits stand at positions 10, 21 and 32, all within the first 40 characters,
    // so 40 less 3 leaves 37. Callers have to validate the line themselves before they trust the
    // result.
    EXPECT_EQ(LinhaDigitavelParaCodBarra(linha.left(40)).size(), 37);
    EXPECT_EQ(LinhaDigitavelParaCodBarra(QString()), QString());
    // The other direction is strict: anything but 44 digits gives an empty line, whether a
    // character is missing or one is a letter.
    EXPECT_TRUE(CodBarraParaLinhaDigitavel(barras[0].left(43)).isEmpty());
    EXPECT_TRUE(CodBarraParaLinhaDigitavel(barras[0].left(43) + QLatin1Char('x')).isEmpty());
}

TEST(CodBarBoleto, LeavingTheFieldChecksExactLengthsAndDigitsOfAValidatedModality)
{
    const QString bar = codBarBoleto();
    QString barErrada = bar;
    // The remainder by 9 plus 1 gives another digit that stays within 1 to 9: 5 becomes 6 and 9
    // becomes 1. The case thus fails on a plausible general digit and not on a zero.
    barErrada[4] = QChar(u'0' + (bar.at(4).unicode() - u'0') % 9 + 1);
    QString barLetra = bar;
    // Index 20 lies in the free field. The length stays 44, so the text passes the length check
    // and has to be stopped by the digit check.
    barLetra[20] = QLatin1Char('A');
    const QString linha = CodBarraParaLinhaDigitavel(bar);
    QString linhaErrada = linha;
    // Index 9 is the check digit of the line's first field, so this line fails at the field
    // digits, before the general digit matters.
    linhaErrada[9] = QChar(u'0' + (linha.at(9).unicode() - u'0' + 1) % 10);
    QString linhaLetra = linha;
    // Index 40 lies in the amount, outside the three fields and their check digits. The letter
    // must still be refused, and with the same message as a wrong field digit.
    linhaLetra[40] = QLatin1Char('x');

    using T = TipoLayoutCodBar;
    // The last two flags are the two ways a text can go on: kept as a checked boleto or cut up by
    // the bank's layout. No case sets both, and an empty or refused text sets neither.
    struct Caso {
        T tipo;
        bool validada;
        QString texto;
        QString mensagem;   // empty: none
        bool boleto;        // kept as a checked boleto
        bool fatia;         // sliced as it stands
    };
    // The length is judged against the chosen type before the digits: a correct 47-digit line is a
    // wrong quantity in barcode mode, and a correct barcode is one in line mode. In a modality
    // that is not validated nothing is judged and even a wrong line is sliced. There a lone "!"
    // counts as nothing to slice, but a validated modality treats it as a text of the wrong
    // length.
    const Caso casos[] = {
        // "Código de Barra": exactly 44 digits with the right general digit.
        {T::CodigoBarra, true, QString(), QString(), false, false},
        {T::CodigoBarra, true, bar.left(43), kQtdCodBar, false, false},
        {T::CodigoBarra, true, bar, QString(), true, false},
        {T::CodigoBarra, true, barErrada, kCodBarIncorreto, false, false},
        {T::CodigoBarra, true, barLetra, kCodBarIncorreto, false, false},
        {T::CodigoBarra, true, linha, kQtdCodBar, false, false},
        {T::CodigoBarra, true, linha + QLatin1Char('1'), kQtdCodBar, false, false},
        // A modality the page does not check: sliced as it stands, by Tab as by Enter.
        {T::CodigoBarra, false, bar.left(43), QString(), false, true},
        {T::CodigoBarra, false, linha, QString(), false, true},
        // "Linha Digitável": exactly 47 digits with right field digits.
        {T::LinhaDigitavel, true, QString(), QString(), false, false},
        {T::LinhaDigitavel, true, linha.left(43), kQtdLinha, false, false},
        {T::LinhaDigitavel, true, bar, kQtdLinha, false, false},
        {T::LinhaDigitavel, true, linha, QString(), true, false},
        {T::LinhaDigitavel, true, linhaErrada, kLinhaIncorreta, false, false},
        {T::LinhaDigitavel, true, linhaLetra, kLinhaIncorreta, false, false},
        {T::LinhaDigitavel, true, linha + QLatin1Char('1'), kQtdLinha, false, false},
        {T::LinhaDigitavel, false, linhaErrada, QString(), false, true},
        {T::LinhaDigitavel, false, bar, QString(), false, true},
        {T::LinhaDigitavel, false, QStringLiteral("!"), QString(), false, false},
        {T::LinhaDigitavel, true, QStringLiteral("!"), kQtdLinha, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString() + (c.tipo == T::LinhaDigitavel ? " linha" : " barra") + (c.validada ? " validada" : ""));
        EntradaSaidaCodBar e;
        e.texto = c.texto;
        e.tipo = c.tipo;
        e.modalidadeValidada = c.validada;
        // The sample barcode belongs to bank 001. Without a matching bank the valid cases would
        // stop at the bank check and not reach the result they expect.
        e.bancoBoleto = 1.0;
        const SaidaCodBar s = SaidaCodBarBoleto(e);
        if (c.mensagem.isEmpty()) {
            // The text after << is evaluated only if the assertion fails, that is when there is a
            // message, so the empty optional is not dereferenced on success.
            EXPECT_FALSE(s.mensagem.has_value()) << s.mensagem->texto.toStdString();
            EXPECT_EQ(s.foco, SaidaCodBar::Foco::Segue);
        } else {
            ASSERT_TRUE(s.mensagem.has_value());
            EXPECT_EQ(s.mensagem->texto, c.mensagem);
            EXPECT_EQ(s.mensagem->tipo, MsgKind::Error);
            EXPECT_EQ(s.foco, SaidaCodBar::Foco::CampoCodBar);
        }
        // Whether line or barcode was typed, the checked boleto must hold the same 44-digit
        // barcode.
        EXPECT_EQ(s.boleto.has_value(), c.boleto);
        if (s.boleto)
            EXPECT_EQ(s.boleto->codigoBarra, bar);
        EXPECT_EQ(s.fatia, c.fatia);
        // An accepted boleto brings no writes in this list. Its columns come from EscritasDoBoleto
        // in a separate step, so a caller that applies just these writes would lose it.
        EXPECT_TRUE(s.escritas.empty());
    }
}

TEST(CodBarBoleto, TheSupplierBankComesFirstAndTheBarcodeIsOfTheBoletosBank)
{
    const QString bar = codBarBoleto();

    // Two spaces count as no supplier bank. The short text would be refused too, so the message
    // shows which check runs first.
    EntradaSaidaCodBar e;
    e.exigeBancoFornecedor = true;
    e.bancoFornecedor = QStringLiteral("  ");
    e.texto = QStringLiteral("123");   // would fail the length check: the bank is asked for first
    e.modalidadeValidada = true;
    SaidaCodBar s = SaidaCodBarBoleto(e);
    ASSERT_TRUE(s.mensagem.has_value());
    EXPECT_EQ(s.mensagem->tipo, MsgKind::Warning);
    EXPECT_EQ(s.mensagem->texto, QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"));
    EXPECT_EQ(s.foco, SaidaCodBar::Foco::BancoFornecedor);
    // With a blank text there is nothing to check, so the missing bank must not hold the user in
    // the field.
    e.texto = QStringLiteral("   ");
    EXPECT_NE(SaidaCodBarBoleto(e).foco, SaidaCodBar::Foco::BancoFornecedor);

    // The file builds the barcode with the row's bank: a barcode of another one, or of none, stops.
    e.texto = bar;
    // The supplier bank is now filled in, which lets the next check speak: the boleto's own bank
    // is null. The focus goes to the bank field, since a bank is what has to be supplied.
    e.bancoFornecedor = QStringLiteral("1");
    e.bancoBoleto = QVariant();
    s = SaidaCodBarBoleto(e);
    ASSERT_TRUE(s.mensagem.has_value());
    EXPECT_EQ(s.mensagem->texto, QStringLiteral("Atenção! Informe o Banco do Boleto: o código de barras é do banco 001!"));
    EXPECT_EQ(s.foco, SaidaCodBar::Foco::BancoFornecedor);
    EXPECT_FALSE(s.boleto.has_value());
    // Here both banks are known and disagree, 001 against 341. The focus goes to the barcode this
    // time, and the checked boleto is withheld although its digits are right.
    e.bancoBoleto = 341.0;
    s = SaidaCodBarBoleto(e);
    ASSERT_TRUE(s.mensagem.has_value());
    EXPECT_EQ(s.mensagem->texto, QStringLiteral("Atenção! O código de barras é do banco 001 e o Banco do Boleto informado é o 341!\n"
                                                "Corrija o Banco do Boleto ou o código de barras."));
    EXPECT_EQ(s.foco, SaidaCodBar::Foco::CampoCodBar);
    EXPECT_FALSE(s.boleto.has_value());
    // The bank is compared as a number: the text "001" matches here just as the double 1.0 does in
    // the test before. A comparison of texts would refuse one of the two.
    e.bancoBoleto = QStringLiteral("001");
    EXPECT_FALSE(SaidaCodBarBoleto(e).mensagem.has_value());
    EXPECT_TRUE(SaidaCodBarBoleto(e).boleto.has_value());
}

// The boleto's own fields, whatever its bank's layout: from the line as from the barcode.
TEST(CodBarBoleto, ALineOrItsBarcodeGivesTheFieldsEveryBoletoHas)
{
    // The same boleto goes in once as a line and once as a barcode. All expectations below are
    // shared, so the two ways of entry cannot drift apart.
    for (const auto& [tipo, texto] : {std::pair{TipoLayoutCodBar::LinhaDigitavel, test::kItau1.linha},
                                      std::pair{TipoLayoutCodBar::CodigoBarra, test::kItau1.barras}}) {
        SCOPED_TRACE(texto);
        EntradaSaidaCodBar e;
        e.texto = QString::fromLatin1(texto);
        e.tipo = tipo;
        e.modalidadeValidada = true;
        e.bancoBoleto = 341.0;
        const SaidaCodBar s = SaidaCodBarBoleto(e);
        ASSERT_FALSE(s.mensagem.has_value()) << s.mensagem->texto.toStdString();
        ASSERT_TRUE(s.boleto.has_value());
        LinhaMemoria linha;
        // The path has three steps: the exit checks the text, EscritasDoBoleto turns the result
        // into column values, and AplicaEscritas puts them into the row and reports whether that
        // worked.
        ASSERT_TRUE(AplicaEscritas(linha, EscritasDoBoleto(*s.boleto)));
        // Both forms are stored whichever was typed; the missing one is derived from the other.
        EXPECT_EQ(linha.valor("CODIGO_BARRA_BOLETO").toString(), QString::fromLatin1(test::kItau1.barras));
        EXPECT_EQ(linha.valor("LINHA_DIGITAVEL_BOLETO").toString(), QString::fromLatin1(test::kItau1.linha));
        EXPECT_EQ(linha.valor("CODIGO_BANCO").toDouble(), 341);
        EXPECT_EQ(linha.valor("CODIGO_INDICE").toDouble(), 1) << "currency 9, the national one";
        // The barcode reads 341, 9, 9, 1674, 0000098765 and then 25 digits of free field: bank,
        // currency, general digit, due-date factor and amount in cents.
        EXPECT_EQ(linha.valor("DIGITO_CODIGO_BARRA").toDouble(), 9);
        EXPECT_EQ(linha.valor("FATOR_VENCIMENTO").toDouble(), 1674);
        // The amount is a double, 987.65, so it is brought back to whole cents and rounded before
        // the comparison.
        EXPECT_EQ(std::llround(linha.valor("VALOR_DOCUMENTO").toDouble() * 100), 98765);
        EXPECT_EQ(linha.valor("CAMPO_LIVRE").toString(), QStringLiteral("1570001234567123456789000"));
    }
}

// A line whose three field digits are right but one of whose digits was mistyped is caught by its
// general digit; every digit of the barcode is checked by it too.
TEST(CodBarBoleto, ALineOrBarcodeWithOneWrongDigitIsRefusedTheRightOnesAreTaken)
{
    // The two messages follow the order of the checks: the three field digits first and then the
    // general digit. A line gets the second message only once its fields are right.
    const QString kCampos = QStringLiteral("Atenção! Linha Digitável Incorreta!\nDac´s da Linha Digitável não conferem!");
    const QString kGeral = QStringLiteral("Atenção! Linha Digitável Incorreta!\nO dígito verificador geral (posição 33) não confere "
                                          "com o banco, a moeda, o vencimento, o valor e o campo livre digitados!");
    // The general digit is modulo 11 with weights 2 to 9 from the right. For the first line the
    // sum is 948, the remainder 2 and the digit 11 - 2 = 9. If the factor 1674 is typed as 1670,
    // the sum falls by 4 times 5 to 928, the remainder is 4 and the digit would be 7, so the typed
    // 9 gives the mistake away. Factor and amount belong to no field, which is why the field
    // digits cannot see it.
    const struct {
        TipoLayoutCodBar tipo;
        const char* texto;
        QString mensagem;   // empty: taken
    } casos[] = {
        {TipoLayoutCodBar::LinhaDigitavel, test::kItau1.linha, QString()},
        {TipoLayoutCodBar::LinhaDigitavel, test::kItau2.linha, QString()},
        {TipoLayoutCodBar::LinhaDigitavel, test::kItau3.linha, QString()},
        // the bank, a free-field digit, a field digit, each caught by its field's digit
        {TipoLayoutCodBar::LinhaDigitavel, "34091570070123456712934567890008916740000098765", kCampos},
        {TipoLayoutCodBar::LinhaDigitavel, "34191570070103456712934567890008916740000098765", kCampos},
        {TipoLayoutCodBar::LinhaDigitavel, "34191570000123456712934567890008916740000098765", kCampos},
        {TipoLayoutCodBar::LinhaDigitavel, "34191570070123456712934567890000916740000098765", kCampos},
        // the general digit, the factor, the amount: only the general digit tells
        {TipoLayoutCodBar::LinhaDigitavel, "34191570070123456712934567890008016740000098765", kGeral},
        {TipoLayoutCodBar::LinhaDigitavel, "34191570070123456712934567890008906740000098765", kGeral},
        {TipoLayoutCodBar::LinhaDigitavel, "34191570070123456712934567890008916700000098765", kGeral},
        {TipoLayoutCodBar::LinhaDigitavel, "34191570070123456712934567890008916740001098765", kGeral},
        {TipoLayoutCodBar::LinhaDigitavel, "34191570070123456712934567890008916740000098760", kGeral},
        {TipoLayoutCodBar::CodigoBarra, test::kItau2.barras, QString()},
        {TipoLayoutCodBar::CodigoBarra, "34199167400000987651570001234567123456789001", kCodBarIncorreto},
        {TipoLayoutCodBar::CodigoBarra, "34199167400000987561570001234567123456789000", kCodBarIncorreto},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EntradaSaidaCodBar e;
        e.texto = QString::fromLatin1(c.texto);
        e.tipo = c.tipo;
        e.modalidadeValidada = true;
        // The samples are all of bank 341; another value here would bring up the bank message in
        // place of the one expected.
        e.bancoBoleto = 341.0;
        const SaidaCodBar s = SaidaCodBarBoleto(e);
        // A missing message reads as an empty text, so one comparison covers both the texts that
        // are taken and those refused.
        EXPECT_EQ(s.mensagem.value_or(MensagemCodBar{}).texto, c.mensagem);
        EXPECT_EQ(s.boleto.has_value(), c.mensagem.isEmpty());
        if (!c.mensagem.isEmpty())
            EXPECT_EQ(s.foco, SaidaCodBar::Foco::CampoCodBar);
    }
}

// A bill on a page it shares with the boletos (Banco do Brasil's "11"): its barcode or its 48-digit
// line, checked by modulo 10 or 11 as its third digit says, kept as the bills pages keep it.
TEST(CodBarBoleto, ABillOnABoletoPageIsCheckedAndKeptAsABill)
{
    // The line has a message for a block's digit, which names the block, and one for the general
    // digit. A barcode has no blocks, so its general digit gets a shorter text.
    const QString kBloco2 = QStringLiteral("Atenção! Linha Digitável Incorreta!\nO dígito do bloco 2 não confere!");
    const QString kGeral = QStringLiteral("Atenção! Linha Digitável Incorreta!\nO dígito verificador geral (4º dígito) não confere com os demais dígitos da linha!");
    const QString kDigito = QStringLiteral("Atenção! Dígito Verificador não confere!");
    // The last member is the printed bill to compare the row with. Refused rows leave it empty, so
    // it may be read only for the accepted ones.
    const struct {
        TipoLayoutCodBar tipo;
        const char* texto;
        QString mensagem;
        test::BoletoImpresso conta;
    } casos[] = {
        {TipoLayoutCodBar::CodigoBarra, test::kConta10.barras, QString(), test::kConta10},
        {TipoLayoutCodBar::LinhaDigitavel, test::kConta10.linha, QString(), test::kConta10},
        {TipoLayoutCodBar::CodigoBarra, test::kConta11.barras, QString(), test::kConta11},
        {TipoLayoutCodBar::LinhaDigitavel, test::kConta11.linha, QString(), test::kConta11},
        // one digit of the amount, in the barcode and in block 1 and 2 of the line
        {TipoLayoutCodBar::CodigoBarra, "82680000004567901382026121800012345678901234", kDigito, {}},
        {TipoLayoutCodBar::LinhaDigitavel, "826800000042567901382027612180001234456789012345", kBloco2, {}},
        // a digit of the amount and its block's digit both mistyped, so that the block checks: the
        // general digit tells
        {TipoLayoutCodBar::LinhaDigitavel, "826800000059567801382027612180001234456789012345", kGeral, {}},
        {TipoLayoutCodBar::LinhaDigitavel, "82680000004256780138202761218000123445678901234",
         QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!"), {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EntradaSaidaCodBar e;
        e.texto = QString::fromLatin1(c.texto);
        e.tipo = c.tipo;
        e.modalidadeValidada = true;   // the bill's check comes first
        // This flag sends the text to the bill's rules, with their 48-digit line, in place of the
        // boleto's.
        e.modalidadeConta = true;
        const SaidaCodBar s = SaidaCodBarBoleto(e);
        EXPECT_EQ(s.mensagem.value_or(MensagemCodBar{}).texto, c.mensagem);
        // A bill is not returned as a checked boleto even when accepted. Unlike a boleto, it
        // delivers its columns directly in the writes, which are applied below.
        EXPECT_FALSE(s.boleto.has_value());
        if (!c.mensagem.isEmpty()) {
            EXPECT_TRUE(s.escritas.empty());
            // Skips the comparison with the printed bill, which is empty for a refused text.
            continue;
        }
        LinhaMemoria linha;
        ASSERT_TRUE(AplicaEscritas(linha, s.escritas));
        EXPECT_EQ(linha.valor("CODIGO_BARRA_BOLETO").toString(), QString::fromLatin1(c.conta.barras));
        EXPECT_EQ(linha.valor("LINHA_DIGITAVEL_BOLETO").toString(), QString::fromLatin1(c.conta.linha));
        // Tells the two bills apart by the text of the barcode; QLatin1String compares the
        // characters, where comparing the bare pointers would compare addresses.
        const bool agua = QLatin1String(c.conta.barras) == QLatin1String(test::kConta10.barras);
        // Expected in cents, 456.78 or 642.18, for the same reason of rounding as in the boleto
        // test.
        EXPECT_EQ(std::llround(linha.valor("VALOR").toDouble() * 100), agua ? 45678 : 64218);
        EXPECT_EQ(linha.valor("DATA_VENCIMENTO_BOLETO").toDate(), agua ? QDate(2026, 12, 18) : QDate(2024, 5, 15));
    }
}

TEST(CodBarBoleto, EnterAndTheValidatedModalities)
{
    // The second argument decides whether the text is trimmed before it is tested. Without
    // trimming, " ! " is not the lone "!" and is sliced.
    EXPECT_TRUE(EnterFatia(QStringLiteral("123"), false));
    EXPECT_FALSE(EnterFatia(QString(), false));
    EXPECT_FALSE(EnterFatia(QStringLiteral("!"), false));
    EXPECT_TRUE(EnterFatia(QStringLiteral(" ! "), false));
    // The Citibank field tests the trimmed text.
    EXPECT_FALSE(EnterFatia(QStringLiteral(" ! "), true));
    EXPECT_FALSE(EnterFatia(QStringLiteral("   "), true));
    EXPECT_TRUE(EnterFatia(QStringLiteral(" 1 "), true));

    // The third argument switches from whole items to a search within the joined list. "3" is no
    // item of it but occurs in "30, 31", so the two ways give different answers.
    const QStringList trintas = {QStringLiteral("30"), QStringLiteral("31")};
    EXPECT_TRUE(ModalidadeValidada(QStringLiteral("31"), trintas, false));
    EXPECT_FALSE(ModalidadeValidada(QStringLiteral("3"), trintas, false));
    EXPECT_TRUE(ModalidadeValidada(QStringLiteral("3"), trintas, true));   // found within "30, 31"
    // An empty text occurs in any text, so the search alone would accept it. A row without a
    // modality must be kept out separately.
    EXPECT_FALSE(ModalidadeValidada(QString(), trintas, true));
    EXPECT_TRUE(ModalidadeValidada(QStringLiteral("COB"), {QStringLiteral("CAB"), QStringLiteral("COB")}, true));
    // A whole-item comparison does not trim: the trailing space makes "081 " another modality.
    EXPECT_FALSE(ModalidadeValidada(QStringLiteral("081 "), {QStringLiteral("081")}, false));
}

// ---- slicing

std::vector<CampoLayoutCodBar> layoutItau()
{
    // Each entry gives column, label, first position counted from 1, length and order. The entries
    // stand out of order, and two columns appear twice, so the right result depends on sorting by
    // the last number and not on the sequence of this list.
    return {
        {QStringLiteral("NOSSO_NUMERO"), QStringLiteral("Nosso Número (fim)"), 30, 5, 3},
        {QStringLiteral("CODIGO_BANCO"), QStringLiteral("Banco"), 1, 3, 1},
        {QStringLiteral("NOSSO_NUMERO"), QStringLiteral("Nosso Número"), 20, 6, 2},
        {QStringLiteral("VALOR_DOCUMENTO"), QStringLiteral("Valor"), 10, 10, 4},
        {QStringLiteral("CARTEIRA"), QStringLiteral("Carteira"), 35, 2, 5},
        {QStringLiteral("CARTEIRA"), QStringLiteral("Carteira"), 37, 2, 6},
    };
}

// Cut by the layout above, positions 1-3 give "341", 10-19 "0000012345", 20-25 "ABCDEF", 30-34
// "GHIJK", 35-36 "09" and 37-38 "12". The letters make it visible if a piece is shifted by one
// position.
const QString kTexto = QStringLiteral("3419100000000012345ABCDEF0000GHIJK0912000000");

TEST(CodBarFatiamento, PiecesGoInOrderJoinedAndTheDocumentValueInCents)
{
    LinhaMemoria linha;
    // An old value in the row, to show that the pieces are joined to each other and not appended
    // to what the column held.
    linha.valores["NOSSO_NUMERO"] = QStringLiteral("velho");
    const FatiamentoCodBar f = FatiaCodBarBoleto(kTexto, layoutItau(), linha);
    ASSERT_FALSE(f.mensagem.has_value()) << f.mensagem->texto.toStdString();
    std::map<QString, QVariant> v(f.escritas.begin(), f.escritas.end());
    // Six entries for four columns must give four writes. With two writes for a column, the second
    // piece would replace the first when applied.
    ASSERT_EQ(f.escritas.size(), 4u);   // one write per column
    EXPECT_EQ(f.escritas[0].first, QStringLiteral("CODIGO_BANCO"));
    EXPECT_EQ(v["CODIGO_BANCO"].toDouble(), 341.0);
    // Named twice: the pieces in ORDEM order, the old value cleared first.
    EXPECT_EQ(v["NOSSO_NUMERO"].toString(), QStringLiteral("ABCDEFGHIJK"));
    // "0000012345" is 123.45, the nearest double to it.
    EXPECT_EQ(v["VALOR_DOCUMENTO"].toDouble(), 123.45);
    EXPECT_EQ(std::llround(v["VALOR_DOCUMENTO"].toDouble() * 100), 12345);
    // A number column joins the number as it reads ("09" is 9) and the next piece.
    EXPECT_EQ(v["CARTEIRA"].toDouble(), 912.0);

    // Slicing reads the row but does not change it; the values arrive when the writes are applied.
    // The lookup below also shows that the in-memory row finds its columns without regard to case.
    ASSERT_TRUE(AplicaEscritas(linha, f.escritas));
    EXPECT_EQ(linha.valor("nosso_numero").toString(), QStringLiteral("ABCDEFGHIJK"));
}

TEST(CodBarFatiamento, ARefusedSliceLeavesTheRowAsItWas)
{
    struct Caso {
        const char* nome;
        QString texto;
        std::vector<CampoLayoutCodBar> layout;
        QString contem;   // in the message
    };
    // Adds a field with order 9, so it is cut after the six good ones. The refusal thus comes when
    // other pieces are already prepared, and these must be discarded too.
    auto comCampo = [](const QString& nome, int pos, int tam) {
        auto l = layoutItau();
        l.push_back({nome, nome, pos, tam, 9});
        return l;
    };
    // The short text ends at 37, while the second CARTEIRA piece starts there with length 2 and
    // reaches 38. FATOR_VENCIMENTO at position 20 would read "ABCD", the "x" lands at position 16
    // inside the value, and "34191000" is no date. The messages are matched by a part of their
    // text, enough to show that they name the field at fault.
    const Caso casos[] = {
        {"short text", kTexto.left(37),
         layoutItau(),
         QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\n"
                        "Existem campos parametrizados que vão até a posição 38 e o código de barras informado possui apenas 37 posições.")},
        {"a letter for a number column", kTexto, comCampo(QStringLiteral("FATOR_VENCIMENTO"), 20, 4), QStringLiteral("FATOR_VENCIMENTO")},
        {"a letter in the document value", kTexto.left(15) + QLatin1Char('x') + kTexto.mid(16), layoutItau(), QStringLiteral("Valor (VALOR_DOCUMENTO)")},
        {"no column of the row", kTexto, comCampo(QStringLiteral("COLUNA_QUE_NAO_HA"), 1, 2), QStringLiteral("COLUNA_QUE_NAO_HA")},
        {"no date for a date column", kTexto, comCampo(QStringLiteral("DATA_VENCIMENTO_BOLETO"), 1, 8), QStringLiteral("uma data")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        LinhaMemoria linha;
        linha.valores["NOSSO_NUMERO"] = QStringLiteral("velho");
        linha.valores["CARTEIRA"] = 7.0;
        const FatiamentoCodBar f = FatiaCodBarBoleto(c.texto, c.layout, linha);
        ASSERT_TRUE(f.mensagem.has_value());
        EXPECT_EQ(f.mensagem->tipo, MsgKind::Error);
        EXPECT_TRUE(f.mensagem->texto.contains(c.contem)) << f.mensagem->texto.toStdString();
        // It is all or nothing: one bad field empties the whole list of writes, so a caller cannot
        // apply half a barcode.
        EXPECT_TRUE(f.escritas.empty());
        EXPECT_EQ(linha.valor("NOSSO_NUMERO").toString(), QStringLiteral("velho"));
        EXPECT_EQ(linha.valor("CARTEIRA").toDouble(), 7.0);
    }
}

TEST(CodBarFatiamento, TheRowsKeyAndTitleAreNeverSlicedNorIsAnEmptyLayout)
{
    LinhaMemoria linha;
    linha.valores["ID_TITULO_PAGAR_MODALIDADE"] = 55.0;
    linha.valores["SEQUENCIAL_TITULO_PAGAR"] = 3001.0;
    // The protected columns are written in lower case and with a trailing space here, so they have
    // to be recognised after trimming and without regard to case. A plain comparison would let a
    // layout overwrite the row's key.
    const std::vector<CampoLayoutCodBar> layout = {
        {QStringLiteral("id_titulo_pagar_modalidade"), QStringLiteral("Chave"), 1, 3, 1},
        {QStringLiteral("SEQUENCIAL_TITULO_PAGAR "), QStringLiteral("Título"), 4, 3, 2},
        {QStringLiteral("CAMPO_LIVRE"), QStringLiteral("Campo Livre"), 20, 25, 3},
    };
    const FatiamentoCodBar f = FatiaCodBarBoleto(codBarBoleto(), layout, linha);
    ASSERT_FALSE(f.mensagem.has_value());
    ASSERT_EQ(f.escritas.size(), 1u);
    EXPECT_EQ(f.escritas[0].first, QStringLiteral("CAMPO_LIVRE"));
    // Position 20 with length 25 ends exactly at 44, the last digit, so a field may reach the end
    // of the text without being taken for too long.
    EXPECT_EQ(f.escritas[0].second.toString(), codBarBoleto().mid(19));

    // A bank without a layout is no error: no message and no writes.
    const FatiamentoCodBar nada = FatiaCodBarBoleto(codBarBoleto(), {}, linha);
    EXPECT_FALSE(nada.mensagem.has_value());
    EXPECT_TRUE(nada.escritas.empty());
}

// ---- the field grid

TEST(CodBarGrid, TheGridShowsTheRowAndWritesBlanksAsNull)
{
    LinhaMemoria linha;
    linha.valores["NOSSO_NUMERO"] = QStringLiteral("12345");
    linha.valores["VALOR_DOCUMENTO"] = 1234.5;
    linha.valores["DATA_VENCIMENTO_BOLETO"] = QDate(2026, 3, 9);
    // Label and column for each line. CARTEIRA has no value in the row, and the last entry is the
    // row's key, which the grid has to leave out.
    const std::vector<std::pair<QString, QString>> campos = {
        {QStringLiteral("Nosso Número"), QStringLiteral("NOSSO_NUMERO")},
        {QStringLiteral("Valor"), QStringLiteral("VALOR_DOCUMENTO")},
        {QStringLiteral("Vencimento"), QStringLiteral("DATA_VENCIMENTO_BOLETO")},
        {QStringLiteral("Carteira"), QStringLiteral("CARTEIRA")},
        {QStringLiteral("Chave"), QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")},
    };
    GridCamposBoleto g;
    g.monta(5.0, campos, linha);
    ASSERT_EQ(g.linhas().size(), 4u);   // the row's key is not offered
    EXPECT_EQ(g.linhas()[0].VALOR_CAMPO, QStringLiteral("12345"));
    // Numbers are shown with a decimal comma and no thousands separator, and dates as day, month
    // and year. These texts must be readable again by the grid, since writing all lines sends
    // untouched ones back too.
    EXPECT_EQ(g.linhas()[1].VALOR_CAMPO, QStringLiteral("1234,5"));
    EXPECT_EQ(g.linhas()[2].VALOR_CAMPO, QStringLiteral("09/03/2026"));
    EXPECT_EQ(g.linhas()[3].VALOR_CAMPO, QString());
    EXPECT_EQ(g.linhas()[3].DESCRICAO_CAMPO, QStringLiteral("Carteira"));
    EXPECT_EQ(g.atual(), 0);

    // One line: only the current one is written; a blank is null.
    g.editaValor(QStringLiteral("   "));
    g.setAtual(1);
    g.editaValor(QStringLiteral("99,90"));
    // With false just the current line is written. The row's log of written columns proves that
    // the pending blank of the first line did not slip through.
    EXPECT_FALSE(g.setaValores(linha, false).has_value());
    EXPECT_EQ(linha.escritas, QStringList{QStringLiteral("VALOR_DOCUMENTO")});
    EXPECT_EQ(linha.valor("VALOR_DOCUMENTO").toDouble(), 99.9);
    EXPECT_EQ(linha.valor("NOSSO_NUMERO").toString(), QStringLiteral("12345"));

    // Every line, from the first to the last, which stays current.
    EXPECT_FALSE(g.setaValores(linha, true).has_value());
    // Writing all lines moves the current one to the end, so code that needs the earlier position
    // has to set it again.
    EXPECT_EQ(g.atual(), 3);
    // The blank typed earlier reaches the row now and becomes null, not a text of spaces; CARTEIRA
    // was empty from the start and is null as well. The date has gone out as text and come back
    // unchanged.
    EXPECT_TRUE(linha.valor("NOSSO_NUMERO").isNull());
    EXPECT_TRUE(linha.valor("CARTEIRA").isNull());
    EXPECT_EQ(linha.valor("DATA_VENCIMENTO_BOLETO").toDate(), QDate(2026, 3, 9));

    // A value that is no number refuses the whole write.
    linha.escritas.clear();
    // The first line gets a good value and the last a bad one. If lines were written while being
    // checked, "novo" would already be in the row when "1x" is refused.
    g.setAtual(0);
    g.editaValor(QStringLiteral("novo"));
    g.setAtual(3);
    g.editaValor(QStringLiteral("1x"));
    const auto m = g.setaValores(linha, true);
    ASSERT_TRUE(m.has_value());
    // The message names the field by its label, which is what the user sees in the grid.
    EXPECT_TRUE(m->texto.contains(QStringLiteral("Carteira")));
    EXPECT_TRUE(linha.escritas.isEmpty());

    // A row that is not being edited is never written.
    g.editaValor(QStringLiteral("12"));
    linha.emEdicao = false;
    // The call is silent: no message and no writes. A caller that needs the values saved has to
    // put the row into edit mode first.
    EXPECT_FALSE(g.setaValores(linha, true).has_value());
    EXPECT_TRUE(linha.escritas.isEmpty());
}

TEST(CodBarGrid, ARowWithoutALayoutEmptiesTheGrid)
{
    LinhaMemoria linha;
    linha.valores["NOSSO_NUMERO"] = QStringLiteral("12345");
    GridCamposBoleto g;
    // The first argument identifies the layout. The grid is open only if there is both a layout
    // and at least one field, as the two later calls show.
    g.monta(5.0, {{QStringLiteral("Nosso Número"), QStringLiteral("NOSSO_NUMERO")}}, linha);
    ASSERT_TRUE(g.aberto());
    g.editaValor(QStringLiteral("de outra modalidade"));
    // The next row has no layout: nothing of the grid before may reach it at the next save.
    g.monta(QVariant(), {{QStringLiteral("Nosso Número"), QStringLiteral("NOSSO_NUMERO")}}, linha);
    EXPECT_FALSE(g.aberto());
    // A closed grid can be asked to write without harm: the edit pending from the row before has
    // been dropped together with its lines.
    EXPECT_FALSE(g.setaValores(linha, true).has_value());
    EXPECT_TRUE(linha.escritas.isEmpty());
    // A layout without fields leaves the grid closed, just as a null layout does.
    g.monta(7.0, {}, linha);
    EXPECT_FALSE(g.aberto());
}

TEST(CodBarGrid, NumbersAsTheUserWritesThem)
{
    // The meaning of a dot depends on the comma: in "1.234,56" it separates thousands, while in
    // "12.5", with no comma, it is the decimal sign. Outer spaces are dropped, but an inner one, a
    // second comma or a lone minus refuses the text. An empty text is no number either, so the
    // grid has to treat a blank as null before it comes here.
    const std::pair<const char*, std::optional<double>> casos[] = {
        {"123", 123.0}, {" 1.234,56 ", 1234.56}, {"12.5", 12.5}, {"-3,5", -3.5}, {"00012", 12.0},
        {"", std::nullopt}, {"1x", std::nullopt}, {"1,2,3", std::nullopt}, {"-", std::nullopt}, {"1 2", std::nullopt},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(NumeroDoTexto(QString::fromUtf8(texto)), esperado) << texto;
}

} // namespace
} // namespace korvo::payables
