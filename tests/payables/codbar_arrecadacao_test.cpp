// Bill and tax barcodes: the conversion into four blocks, value and due date, the barcode and block
// exits of the bill pages with their focus, and which fields are editable.
#include "codbar_teste.h"

#include "payables/codigo_barras/codbar_arrecadacao.h"

#include <gtest/gtest.h>
#include <map>

namespace korvo::payables {
namespace {

using test::codBarConta;

// Value 00000012345 (123,45), issuer 0012, free field from position 20: 20260315 then 17 digits.
const QString kResto = QStringLiteral("00000012345") + QStringLiteral("0012") + QStringLiteral("20260315") + QStringLiteral("12345678901234567");
// This issue date lies before both dates built into the barcodes, 15 March and 31 December 2026,
// so they pass as due dates. A check that needs a refused date passes a later issue date of its
// own.
const QDate kEmissao(2026, 3, 1);

// Gives lookup by column name, at the price of the order of the writes. Reading an absent column
// with [] inserts a null value and would look like an empty write, so absence is tested with
// count() instead.
std::map<QString, QVariant> comoMapa(const EscritasCodBar& e)
{
    return {e.begin(), e.end()};
}

TEST(CodBarArrecadacao, ASegmentOneBarcodeGivesItsBlocksValueAndDueDate)
{
    for (QChar identificador : {QLatin1Char('6'), QLatin1Char('8')}) {
        // The third digit of the barcode chooses the modulo: 6 means modulo 10 and 8 means modulo
        // 11. The same modulo then has to hold for the check digit of each block.
        const int modulo = identificador == QLatin1Char('6') ? 10 : 11;
        const QString c = codBarConta(QLatin1Char('1'), identificador, kResto);
        ASSERT_EQ(c.size(), 44);
        TCodBarFEBRABAN r;
        // The conversion returns a message when it refuses and nothing when it succeeds, so
        // has_value() being false is the good outcome.
        ASSERT_FALSE(CodBarraArrecadacaoParaLinhaDigitavel(c, r, kEmissao).has_value());
        EXPECT_EQ(ModuloArrecadacao(c), modulo);
        EXPECT_EQ(r.codigoBarra, c);
        const QString blocos[4] = {r.linhaDigitavelBloco1, r.linhaDigitavelBloco2, r.linhaDigitavelBloco3, r.linhaDigitavelBloco4};
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(blocos[i].size(), 12);
            // The 44 digits are cut into four runs of 11, starting at 0, 11, 22 and 33, and each
            // run gets its own check digit as twelfth character. Nothing is dropped or reordered,
            // which is why joining the runs gives back the barcode.
            EXPECT_EQ(blocos[i].left(11), c.mid(i * 11, 11));
            EXPECT_EQ(blocos[i].at(11).unicode() - u'0', DigitoModulo(c.mid(i * 11, 11), modulo));
            EXPECT_TRUE(ConfereBloco(blocos[i], modulo));
        }
        // The record holds the value in cents as it stands in the barcode, 12345; the writes to
        // the row tested further down hold 123.45.
        EXPECT_EQ(r.Valor, 12345);
        EXPECT_EQ(r.DataVencimento, QDate(2026, 3, 15));
        EXPECT_TRUE(DataVencimentoDoCodBarra(c, kEmissao));
    }
    // Modulo 10 and 11 disagree on this barcode's blocks, so each identifier is really read.
    TCodBarFEBRABAN seis, oito;
    CodBarraArrecadacaoParaLinhaDigitavel(codBarConta(QLatin1Char('1'), QLatin1Char('6'), kResto), seis, kEmissao);
    CodBarraArrecadacaoParaLinhaDigitavel(codBarConta(QLatin1Char('1'), QLatin1Char('8'), kResto), oito, kEmissao);
    // Block 1 is left out of the comparison because it contains the identifier itself and the
    // general digit, so it may differ for that reason alone. Blocks 2 to 4 carry the same 33
    // digits in both barcodes, and a difference there can come only from the modulo.
    EXPECT_NE(seis.linhaDigitavelBloco2.right(1) + seis.linhaDigitavelBloco3.right(1) + seis.linhaDigitavelBloco4.right(1),
              oito.linhaDigitavelBloco2.right(1) + oito.linhaDigitavelBloco3.right(1) + oito.linhaDigitavelBloco4.right(1));
}

TEST(CodBarArrecadacao, TheDueDateByTheSegmentAndTheIssueDate)
{
    // Segment "6": the issuer takes 8 digits, the date is read from 24-31.
    const QString resto6 = QStringLiteral("00000012345") + QStringLiteral("00120000") + QStringLiteral("20261231") + QStringLiteral("1234567890123");
    const QString seg6 = codBarConta(QLatin1Char('6'), QLatin1Char('7'), resto6);
    EXPECT_EQ(VencimentoArrecadacao(seg6, kEmissao), QDate(2026, 12, 31));
    // The same digits under segment 1 read "00002026" at 20-27: no date.
    const QString seg1 = codBarConta(QLatin1Char('1'), QLatin1Char('7'), resto6);
    // Year 0000, month 20 and day 26 make no calendar date. The result is an invalid QDate, not an
    // error, so callers must test isValid().
    EXPECT_FALSE(VencimentoArrecadacao(seg1, kEmissao).isValid());
    EXPECT_FALSE(DataVencimentoDoCodBarra(seg1, kEmissao));

    // A title issued after the barcode's date: no due date, the column keeps its value and the
    // due-date field stays editable.
    const QString c = codBarConta(QLatin1Char('1'), QLatin1Char('6'), kResto);
    // The three calls mark the limits of the rule: an issue date one day after the due date
    // rejects it, the same day still accepts it, and a null issue date switches the comparison
    // off.
    EXPECT_FALSE(VencimentoArrecadacao(c, QDate(2026, 3, 16)).isValid());
    EXPECT_TRUE(VencimentoArrecadacao(c, QDate(2026, 3, 15)).isValid());
    EXPECT_TRUE(VencimentoArrecadacao(c, QDate()).isValid());
    const SaidaArrecadacao s = SaidaCodBarArrecadacao(c, QDate(2026, 3, 16), false);
    ASSERT_FALSE(s.mensagem.has_value());
    EXPECT_EQ(comoMapa(s.escritas).count("DATA_VENCIMENTO_BOLETO"), 0u);
    // The optional carries a definite false, which unlocks the field. An empty optional would be a
    // different answer and would fail this comparison.
    EXPECT_EQ(s.vencimentoSomenteLeitura, std::optional<bool>(false));
    EXPECT_FALSE(DataVencimentoDoCodBarra(c.left(43), kEmissao));
}

TEST(CodBarArrecadacao, LeavingTheBarcodeFieldFillsTheRowOrChangesNothing)
{
    const QString c = codBarConta(QLatin1Char('1'), QLatin1Char('6'), kResto);
    // The last argument asks for the value in VALOR_DOCUMENTO as well as in VALOR; with false that
    // column is not written at all, as the count further down shows.
    SaidaArrecadacao s = SaidaCodBarArrecadacao(c, kEmissao, true);
    ASSERT_FALSE(s.mensagem.has_value());
    auto v = comoMapa(s.escritas);
    EXPECT_EQ(v["DATA_VENCIMENTO_BOLETO"].toDate(), QDate(2026, 3, 15));
    EXPECT_EQ(v["LINHA_DIGITAVEL_BOLETO"].toString().size(), 48);
    EXPECT_EQ(v["LINHA_DIGITAVEL_BOLETO"].toString(), v["LINHA_DIGITAVEL_BLOCO1"].toString() + v["LINHA_DIGITAVEL_BLOCO2"].toString()
                                                          + v["LINHA_DIGITAVEL_BLOCO3"].toString() + v["LINHA_DIGITAVEL_BLOCO4"].toString());
    EXPECT_EQ(v["VALOR"].toDouble(), 123.45);
    EXPECT_EQ(v["VALOR_DOCUMENTO"].toDouble(), 123.45);   // the Santander page
    EXPECT_EQ(s.vencimentoSomenteLeitura, std::optional<bool>(true));
    EXPECT_EQ(comoMapa(SaidaCodBarArrecadacao(c, kEmissao, false).escritas).count("VALOR_DOCUMENTO"), 0u);
    // An empty field is not an error: leaving it gives neither writes nor a message, whereas 43
    // digits are refused.
    EXPECT_TRUE(SaidaCodBarArrecadacao(QString(), kEmissao, false).escritas.empty());
    EXPECT_FALSE(SaidaCodBarArrecadacao(QString(), kEmissao, false).mensagem.has_value());

    QString errado = c;
    // Adds one to the general digit, the fourth character, and wraps 9 to 0. The result differs
    // from the right digit whatever that was, so the case does not depend on the sample barcode.
    errado[3] = QChar(u'0' + (c.at(3).unicode() - u'0' + 1) % 10);
    QString letra = c;
    letra[2] = QLatin1Char('A');   // would read as 0 (modulo 11) if letters counted as zeros
    // Length and character checks share one message. A 44-character text with a letter is
    // therefore reported as a wrong quantity of digits, and the digit message is left for texts
    // made wholly of digits.
    const std::pair<QString, QString> recusas[] = {
        {errado, QStringLiteral("Atenção! Dígito Verificador não confere!")},
        {c.left(43), QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!")},
        {c + QLatin1Char('0'), QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!")},
        {letra, QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!")},
    };
    for (const auto& [codigo, mensagem] : recusas) {
        SCOPED_TRACE(codigo.toStdString());
        TCodBarFEBRABAN r;
        // Seeded with a value that no case produces, so that the zero expected below proves a
        // refusal resets the record instead of leaving data of an earlier barcode in it.
        r.Valor = 99;
        const auto m = CodBarraArrecadacaoParaLinhaDigitavel(codigo, r, kEmissao);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->texto, mensagem);
        EXPECT_EQ(m->tipo, MsgKind::Error);
        EXPECT_EQ(r.Valor, 0);
        EXPECT_TRUE(r.codigoBarra.isEmpty());
        // The field's exit has to turn the same refusal into no writes and the focus back on the
        // barcode, so that a rejected code leaves the row as it was.
        s = SaidaCodBarArrecadacao(codigo, kEmissao, false);
        EXPECT_TRUE(s.escritas.empty());
        EXPECT_EQ(s.foco, CampoArrecadacao::CodBarra);
    }
}

// Builds the typed blocks from a barcode through the conversion tested above. Its result is not
// checked here, so callers must pass a barcode that is valid.
std::array<QString, 4> blocosDe(const QString& c)
{
    TCodBarFEBRABAN r;
    CodBarraArrecadacaoParaLinhaDigitavel(c, r, QDate());
    return {r.linhaDigitavelBloco1, r.linhaDigitavelBloco2, r.linhaDigitavelBloco3, r.linhaDigitavelBloco4};
}

TEST(CodBarArrecadacao, FourTypedBlocksGiveBackTheBarcode)
{
    const QString c = codBarConta(QLatin1Char('1'), QLatin1Char('6'), kResto);
    std::array<QString, 4> b = blocosDe(c);
    const QString quarto = b[3];
    b[3].clear();
    using T = TipoLayoutCodBar;
    // Three correct blocks and an empty fourth: nothing is composed, also when the fourth is left.
    for (int i : {0, 1, 2, 3}) {
        // The index i is the block being left, counted from zero. An empty fourth block is treated
        // as not typed yet, so leaving it does not raise the 12-digit message that a partly filled
        // block does.
        const SaidaArrecadacao s = SaidaBlocoArrecadacao(b, i, T::LinhaDigitavel, FocoBlocos::BlocoSaido, kEmissao, false);
        EXPECT_FALSE(s.mensagem.has_value());
        EXPECT_TRUE(s.escritas.empty());
    }
    b[3] = quarto;
    const SaidaArrecadacao s = SaidaBlocoArrecadacao(b, 3, T::LinhaDigitavel, FocoBlocos::BlocoSaido, kEmissao, true);
    ASSERT_FALSE(s.mensagem.has_value());
    auto v = comoMapa(s.escritas);
    // Checked on the list and not on the map, because the map sorts by name: the composed barcode
    // has to be the first write.
    EXPECT_EQ(s.escritas.front().first, QStringLiteral("CODIGO_BARRA_BOLETO"));
    EXPECT_EQ(v["CODIGO_BARRA_BOLETO"].toString(), c);
    EXPECT_EQ(v["VALOR"].toDouble(), 123.45);
    EXPECT_EQ(v["DATA_VENCIMENTO_BOLETO"].toDate(), QDate(2026, 3, 15));
    // In "Código de Barra" mode the blocks are not the user's: leaving one does nothing.
    EXPECT_TRUE(SaidaBlocoArrecadacao(b, 3, T::CodigoBarra, FocoBlocos::BlocoSaido, kEmissao, false).escritas.empty());
}

TEST(CodBarArrecadacao, BlockExitsRefuseWithTheirMessageAndFocusPerBank)
{
    const QString c = codBarConta(QLatin1Char('1'), QLatin1Char('6'), kResto);
    const std::array<QString, 4> bons = blocosDe(c);
    // Returns a copy of the four good blocks with block i replaced, so each case has a single
    // fault and the good blocks stay intact for the next one.
    auto com = [&](int i, const QString& t) {
        auto b = bons;
        b[size_t(i)] = t;
        return b;
    };
    // Changes just the twelfth character, the block's own check digit. The 11 digits that go into
    // the barcode stay right, so the block check is what must catch it.
    auto digitoErrado = [](const QString& bloco) {
        QString b = bloco;
        b[11] = QChar(u'0' + (bloco.at(11).unicode() - u'0' + 1) % 10);
        return b;
    };
    // A composed barcode whose general digit fails: each block right, the general digit changed.
    QString geralErrado = c;
    // The general digit sits in the first 11 digits, so only block 1 has to be rebuilt. Its check
    // digit is computed again with modulo 10, matching identifier 6; otherwise the block check
    // would refuse first and the general digit would not be reached.
    geralErrado[3] = QChar(u'0' + (c.at(3).unicode() - u'0' + 1) % 10);
    const auto blocosGeralErrado = [&] {
        auto b = bons;
        b[0] = geralErrado.left(11) + QString::number(DigitoModulo(geralErrado.left(11), 10));
        return b;
    }();

    const QString k12 = QStringLiteral("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique.");
    const QString kB1 = QStringLiteral("Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique.");
    const QString kDv = QStringLiteral("Atenção! Dígito Verificardo não confere!");
    const QString kGeral = QStringLiteral("Atenção! Dígito Verificador não confere!");
    using A = CampoArrecadacao;
    // One refusal and its two expected focuses: the first for FocoBlocos::BlocoSaido, the second
    // for FocoBlocos::CodBarraBloco1. The block number counts from zero, while the names of the
    // fields count from one.
    struct Caso {
        const char* nome;
        std::array<QString, 4> blocos;
        int bloco;
        QString mensagem;
        MsgKind tipo;
        A focoBradesco;   // Bradesco, Santander, Sicoob
        A focoBanrisul;   // Banrisul, Sofisa
    };
    // The focus modes part in two cases. With block 1 incomplete, one stays on the block left and
    // the other goes to the barcode; with a wrong block digit, one stays on block 3 and the other
    // goes to block 1. For a wrong length or general digit both stay on the block left.
    const Caso casos[] = {
        {"eleven digits", com(1, bons[1].left(11)), 1, k12, MsgKind::Warning, A::Bloco2, A::Bloco2},
        {"a letter", com(2, bons[2].left(5) + QLatin1Char('x') + bons[2].mid(6)), 2, k12, MsgKind::Warning, A::Bloco3, A::Bloco3},
        {"block 1 incomplete", com(0, bons[0].left(6)), 1, kB1, MsgKind::Warning, A::Bloco2, A::CodBarra},
        {"a wrong block digit", com(2, digitoErrado(bons[2])), 2, kDv, MsgKind::Error, A::Bloco3, A::Bloco1},
        {"a wrong general digit", blocosGeralErrado, 0, kGeral, MsgKind::Error, A::Bloco1, A::Bloco1},
        {"a wrong general digit, fourth left", blocosGeralErrado, 3, kGeral, MsgKind::Error, A::Bloco4, A::Bloco4},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Both modes get identical input, and text and kind of message must not depend on the
        // mode; only the focus may.
        for (FocoBlocos f : {FocoBlocos::BlocoSaido, FocoBlocos::CodBarraBloco1}) {
            const SaidaArrecadacao s = SaidaBlocoArrecadacao(k.blocos, k.bloco, TipoLayoutCodBar::LinhaDigitavel, f, kEmissao, false);
            ASSERT_TRUE(s.mensagem.has_value());
            EXPECT_EQ(s.mensagem->texto, k.mensagem);
            EXPECT_EQ(s.mensagem->tipo, k.tipo);
            EXPECT_EQ(s.foco, f == FocoBlocos::BlocoSaido ? k.focoBradesco : k.focoBanrisul);
            // Nothing reaches the row, the composed barcode neither.
            EXPECT_TRUE(s.escritas.empty());
        }
    }
}

TEST(CodBarArrecadacao, TheBarcodeOrTheBlocksAreTyped)
{
    const QString c = codBarConta(QLatin1Char('1'), QLatin1Char('6'), kResto);
    EdicaoArrecadacao e = AlternaCodBarraLinhaDigitavel(QStringLiteral("B"), c, kEmissao);
    EXPECT_FALSE(e.codBarraSomenteLeitura);
    EXPECT_TRUE(e.blocosSomenteLeitura);
    EXPECT_TRUE(e.vencimentoSomenteLeitura);
    EXPECT_TRUE(e.valorSomenteLeitura);
    // With the line chosen and no barcode yet there is no date to protect, so the due date opens
    // for typing. The value stays locked in both modes.
    e = AlternaCodBarraLinhaDigitavel(QStringLiteral("L"), QString(), kEmissao);
    EXPECT_TRUE(e.codBarraSomenteLeitura);
    EXPECT_FALSE(e.blocosSomenteLeitura);
    EXPECT_FALSE(e.vencimentoSomenteLeitura);
    EXPECT_TRUE(e.valorSomenteLeitura);
    // The barcode's 15 March lies before this issue date of 1 April, so its date is rejected and
    // the user has to be able to type one, even in barcode mode.
    EXPECT_FALSE(AlternaCodBarraLinhaDigitavel(QStringLiteral("B"), c, QDate(2026, 4, 1)).vencimentoSomenteLeitura);
}

} // namespace
} // namespace korvo::payables
