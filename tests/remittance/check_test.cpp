// The file check: one table of file texts, each with the messages it must give.
#include "remittance/check.h"

#include "platform/text/cp1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Lets a failed comparison show readable text; without it the test library would print a QString
// as a list of characters. It has to stay in the global namespace, where QString lives, because
// the library finds it by argument-dependent lookup.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace korvo;
using korvo::remittance::ContadoresRemessa;

namespace {

// A record of length n: its first characters as given, blanks after.
QString reg(const QString& inicio, int n) { return inicio + QString(std::max<int>(0, n - int(inicio.size())), QLatin1Char(' ')); }
// A record with a number at the end (positions n-5..n).
QString regN(const QString& inicio, int n, int numero)
{
    // regN("1", 500, 2) gives 1, blanks up to position 494 and then 000002. A beginning longer
    // than n - 6 would push the record past n, since nothing is cut.
    return reg(inicio, n - 6) + QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'));
}

// The expected messages are compared whole, line breaks and spelling included. Where a text has %1
// or %2, the cases fill in the line and the position, both counted from 1.
const QString kTam = QStringLiteral("Arquivo com erro na linha %1 (Tamanho inválido).\nTente gerá-lo novamente!");
const QString kHeader = QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!");
const QString kHeaderLote = QStringLiteral("Problemas com o Header do Lote, tente gerá-lo novamente!");
const QString kHeader409 = QStringLiteral("Problemas com o Header do arquivo(linha 1). Tente gerá-lo novamente!");
// The missing trailer has two wordings, this one without a line number and the next one with it.
// Which one is expected depends on the bank and layout of the case.
const QString kFalta = QStringLiteral("Problemas com o final do arquivo, faltando o registro Trailler! Tente gerá-lo novamente!");
const QString kTrailer = QStringLiteral("Problemas com o registro Trailler(linha %1)! Tente gerá-lo novamente!");
const QString kLinhas = QStringLiteral("Faltando linhas no arquivo, tente gerá-lo novamente!");
const QString kTitulos = QStringLiteral("A quantidade de títulos que deveriam ser enviados ao banco,\nnão confere com a quantidade gerada!");
const QString kTitulosBB = QStringLiteral("A quantidade de títulos/lançamentos que deveriam ser enviados ao banco,\nnão confere com a quantidade gerada!");
const QString kCaractere = QStringLiteral("Arquivo com erro na linha %1, posição %2 (caractere inválido).\nTente gerá-lo novamente!");
const QString kTotal = QStringLiteral("O Valor Total a Pagar não confere com a soma \ndos valores de pagamento de cada título!");

QStringList cnab(int banco, int detalhes)
{
    // Three digits with leading zeros, so bank 1 becomes 001.
    const QString b = QStringLiteral("%1").arg(banco, 3, 10, QLatin1Char('0'));
    QStringList l{reg(b + QStringLiteral("00000"), 240), reg(b + QStringLiteral("00011"), 240)};
    for (int i = 0; i < detalhes; ++i)
        l << reg(b + QStringLiteral("00013"), 240);
    l << reg(b + QStringLiteral("00015"), 240) << reg(b + QStringLiteral("99999"), 240);
    return l;
}
// For two details this gives 2, 6 and 4: the titles, the lines of the file, and the four header
// and trailer lines among them. The last two values are the amounts to be compared and stay equal
// at zero.
ContadoresRemessa contadoresCnab(int detalhes) { return {double(detalhes), double(detalhes + 4), 4, 0, 0}; }

// One row of the table. An empty message list means that the file is accepted. The name becomes
// part of the test's name, so it must be unique and made of letters, digits and underscores.
struct Caso {
    const char* nome;
    int banco;
    const char* leiaute;
    QStringList linhas;
    ContadoresRemessa c;
    QStringList mensagens;
};

// Each case starts from a valid file and changes as little as possible, so the expected messages
// can be put down to that change. Where two messages are expected, their order counts.
std::vector<Caso> casos()
{
    std::vector<Caso> v;
    v.push_back({"cnab240_ok", 341, "CNAB 240", cnab(341, 2), contadoresCnab(2), {}});
    v.push_back({"bb_ok", 1, "CNAB 240", cnab(1, 1), contadoresCnab(1), {}});
    {
        QStringList l = cnab(341, 2);
        l[2].chop(1);
        l[3] += QLatin1Char('x');   // only the first wrong line is told
        v.push_back({"length_first_line_only", 341, "CNAB 240", l, contadoresCnab(2), {kTam.arg(3)}});
    }
    {
        // A widened record of an item is told by the item's "seu número" beside its line.
        QStringList l = cnab(341, 2);
        l[3] += QLatin1Char('x');
        ContadoresRemessa c = contadoresCnab(2);
        c.SeusNumeros = {QString(), QString(), QStringLiteral("16003"), QStringLiteral("16004"), QString(), QString()};
        v.push_back({"length_names_the_item", 341, "CNAB 240", l, c,
                     {QStringLiteral("Arquivo com erro na linha 4 (Tamanho inválido). Registro do item de seu número 16004.\n"
                                     "Tente gerá-lo novamente!")}});
    }
    {
        QStringList l = cnab(341, 1);
        // Turns the type of the first record from 0 into 1; the length stays right, so just the
        // header message is due.
        l[0][7] = QLatin1Char('1');
        v.push_back({"file_header_record_type", 341, "CNAB 240", l, contadoresCnab(1), {kHeader}});
    }
    {
        QStringList l = cnab(341, 1);
        l[0].replace(0, 3, QStringLiteral("237"));
        l[0].chop(1);   // a length error is told and the header error too
        v.push_back({"file_header_bank_and_length", 341, "CNAB 240", l, contadoresCnab(1), {kTam.arg(1), kHeader}});
    }
    {
        QStringList l = cnab(356, 1);
        l[1][7] = QLatin1Char('3');
        v.push_back({"batch_header", 356, "CNAB 240", l, contadoresCnab(1), {kHeaderLote}});
    }
    // The missing second line counts as a wrong batch header. The trailer is missing as well, yet
    // no message about it is expected.
    v.push_back({"only_header_no_second_line", 341, "CNAB 240", QStringList{reg(QStringLiteral("34100000"), 240)}, contadoresCnab(0),
                 {kHeaderLote}});
    {
        QStringList l = cnab(237, 2);
        l.removeLast();
        // Five lines are left and the message says 4.
        v.push_back({"trailer_missing_shows_lines_less_one", 237, "CNAB 240", l, contadoresCnab(2), {kTrailer.arg(4)}});
    }
    {
        QStringList l = cnab(1, 1);
        l.removeLast();
        // For this bank the same damage gives the message without a line number.
        v.push_back({"bb_trailer_missing", 1, "CNAB 240", l, contadoresCnab(1), {kFalta}});
    }
    {
        QStringList l = cnab(399, 1);
        l.removeLast();
        v.push_back({"hsbc_trailer_missing", 399, "CNAB 240", l, contadoresCnab(1), {kFalta}});
    }
    // The file has two details and the first counter claims three titles.
    v.push_back({"cnab_count", 341, "CNAB 240", cnab(341, 2), ContadoresRemessa{3, 6, 4, 0, 0}, {kTitulos}});
    v.push_back({"bb_count", 1, "CNAB 240", cnab(1, 2), ContadoresRemessa{1, 6, 4, 0, 0}, {kTitulosBB}});
    // The amounts are compared as shown, with two decimals: 10.004 reads 10.00 and differs from
    // 10.01, while in the next case it matches 10.0.
    v.push_back({"total", 341, "CNAB 240", cnab(341, 1), ContadoresRemessa{1, 5, 4, 10.004, 10.01}, {kTotal}});
    v.push_back({"total_equal_when_shown", 341, "CNAB 240", cnab(341, 1), ContadoresRemessa{1, 5, 4, 10.004, 10.0}, {}});
    // Bytes a bank cannot read: the first one is told by line and position, whatever the layout.
    {
        QStringList l = cnab(341, 2);
        // Index 40 is position 41. The tab put in the following record must not be told, because
        // the report stops at the first bad character.
        l[2][40] = QChar(0xE1);
        l[3][10] = QLatin1Char('\t');
        v.push_back({"accented_letter", 341, "CNAB 240", l, contadoresCnab(2), {kCaractere.arg(3).arg(41)}});
    }
    {
        QStringList l{reg(QStringLiteral("0"), 400), reg(QStringLiteral("9"), 400)};
        // This layout has no header or trailer tests, but the check of characters still applies,
        // right up to the last position.
        l[1][399] = QChar(0x7F);
        v.push_back({"control_character_at_the_end", 422, "CNAB 400", l, ContadoresRemessa{}, {kCaractere.arg(2).arg(400)}});
    }
    {
        // A line break inside a record: the record is cut and the break itself is told.
        QStringList l = cnab(341, 1);
        l[2][100] = QLatin1Char('\n');
        v.push_back({"line_feed_inside_a_record", 341, "CNAB 240", l, contadoresCnab(1), {kTam.arg(3), kCaractere.arg(3).arg(101)}});
    }
    // A generic layout bank: no header, trailer or count tests; only the file trailer passes.
    v.push_back({"generic_trailer_only", 756, "CNAB 240", QStringList{reg(QStringLiteral("75699999"), 240)}, ContadoresRemessa{}, {}});
    // The file has the same shape as the one above, but this bank's header is tested: a trailer in
    // the first line gives the header message and no other.
    v.push_back({"bb_trailer_only", 1, "CNAB 240", QStringList{reg(QStringLiteral("00199999"), 240)}, ContadoresRemessa{}, {kHeader}});
    // With an unknown layout no length is right, so the first line is already refused.
    v.push_back({"unknown_layout_any_line_fails", 999, "XYZ", QStringList{QStringLiteral("a")}, ContadoresRemessa{}, {kTam.arg(1)}});
    // Bradesco 500.
    QStringList b500{regN(QStringLiteral("0"), 500, 1), regN(QStringLiteral("1"), 500, 2), regN(QStringLiteral("1"), 500, 3),
                     regN(QStringLiteral("9"), 500, 4)};
    // Two records of type 1 match the first counter, and the two amounts are equal.
    v.push_back({"b500_ok", 237, "CNAB 500", b500, ContadoresRemessa{2, 0, 0, 5, 5}, {}});
    {
        QStringList l = b500;
        // The header must carry number 1 in its last six positions.
        l[0] = regN(QStringLiteral("0"), 500, 2);
        v.push_back({"b500_header_sequence", 237, "CNAB 500", l, ContadoresRemessa{2, 0, 0, 0, 0}, {kHeader}});
    }
    {
        QStringList l = b500;
        // The trailer's own number must equal the lines of the file: it says 5 where there are 4.
        l[3] = regN(QStringLiteral("9"), 500, 5);
        v.push_back({"b500_trailer_count", 237, "CNAB 500", l, ContadoresRemessa{2, 0, 0, 0, 0}, {kLinhas}});
    }
    {
        QStringList l = b500;
        // Without the trailer the number of titles no longer agrees either, so one missing line
        // gives two messages.
        l.removeLast();
        v.push_back({"b500_no_trailer_and_count", 237, "CNAB 500", l, ContadoresRemessa{2, 0, 0, 0, 0}, {kFalta, kTitulos}});
    }
    // Unibanco 320.
    QStringList u320{regN(QStringLiteral("0"), 320, 1), regN(QStringLiteral("2"), 320, 2), regN(QStringLiteral("9"), 320, 3)};
    v.push_back({"u320_ok", 409, "CNAB 320", u320, ContadoresRemessa{3, 1, 2, 0, 0}, {}});
    {
        QStringList l = u320;
        // Blanks in place of the number are refused like a wrong number, with this bank's own
        // header text.
        l[0] = reg(QStringLiteral("0"), 320);
        v.push_back({"u320_header_blank_number", 409, "CNAB 320", l, ContadoresRemessa{3, 1, 2, 0, 0}, {kHeader409}});
    }
    {
        QStringList l = u320;
        // The last record has the right number but type 2 instead of 9. Here the message gives the
        // real line, 3, not one less as in the CNAB 240 case.
        l[2] = regN(QStringLiteral("2"), 320, 3);
        v.push_back({"u320_trailer", 409, "CNAB 320", l, ContadoresRemessa{3, 1, 2, 0, 0}, {kTrailer.arg(3)}});
    }
    v.push_back({"u320_count", 409, "CNAB 320", u320, ContadoresRemessa{2, 1, 2, 0, 0}, {kTitulos}});
    // Citibank: PAY and TRL measured, other lines not; the trailer counts the PAY records.
    QStringList citi{reg(QStringLiteral("PAY"), 600), QStringLiteral("comentario"), reg(QStringLiteral("PAY"), 600),
                     reg(QStringLiteral("TRL000000000000002"), 100)};
    // The second line has ten characters and passes, since it begins with neither PAY nor TRL.
    v.push_back({"citi_ok", 745, "CNAB 600", citi, ContadoresRemessa{}, {}});
    {
        QStringList l = citi;
        l[3] = reg(QStringLiteral("TRL000000000000003"), 100);
        v.push_back({"citi_count", 745, "CNAB 600", l, ContadoresRemessa{}, {kLinhas}});
    }
    {
        QStringList l = citi;
        l.removeLast();
        // The former free line now begins with PAY and is measured, one character short. With the
        // trailer gone three lines remain, and the message shows 2.
        l[1] = reg(QStringLiteral("PAY"), 599);
        v.push_back({"citi_length_and_trailer", 745, "CNAB 600", l, ContadoresRemessa{}, {kTam.arg(2), kTrailer.arg(2)}});
    }
    // A file longer than one read of it: the line cut between two reads is read whole.
    {
        QStringList l = cnab(341, 400);
        // A line takes 242 bytes with its break, and 65536 / 242 is 270. That line starts at byte
        // 65340 and ends after 65536, so it straddles the two reads. The messages count from 1:
        // 271 for the short line and 272 for the next. If the read size changes, this number must
        // follow, or the case stops testing the seam.
        const int cortada = 65536 / 242;   // 0-based: the line the first read ends in
        l[cortada].chop(1);
        l[cortada + 1][30] = QChar(0xE7);
        v.push_back({"lines_across_reads", 341, "CNAB 240", l, contadoresCnab(400),
                     {kTam.arg(cortada + 1), kCaractere.arg(cortada + 2).arg(31)}});
        QStringList semTrailer = cnab(237, 400);
        semTrailer.removeLast();
        v.push_back({"trailer_after_many_reads", 237, "CNAB 240", semTrailer, contadoresCnab(400), {kTrailer.arg(402)}});
    }
    // Safra: length only.
    v.push_back({"safra_ok", 422, "CNAB 400", QStringList{reg(QStringLiteral("0"), 400), reg(QStringLiteral("9"), 400)}, ContadoresRemessa{}, {}});
    v.push_back({"safra_length", 422, "CNAB 400", QStringList{reg(QStringLiteral("0"), 400), reg(QStringLiteral("9"), 401)}, ContadoresRemessa{},
                 {kTam.arg(2)}});
    return v;
}

class Verificacao : public ::testing::TestWithParam<Caso> {};

// Writes the case's lines to a file of its own and checks it from disk, so that reading and
// splitting into lines are tested along with the rules.
TEST_P(Verificacao, GivesTheMessagesOfItsFile)
{
    const Caso& c = GetParam();
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("PG010100.REM"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cp1252Records(c.linhas));
    // Closing flushes the buffer; otherwise the check could read a file that is still incomplete.
    f.close();
    EXPECT_EQ(remittance::verificaArquivoRemessa(caminho, c.banco, QString::fromLatin1(c.leiaute), c.c), c.mensagens);
}

// The last record without its line break is read as a line all the same.
TEST(VerificacaoSemQuebraFinal, ReadsTheLastRecord)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("PG010100.REM"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray bytes = cp1252Records(cnab(341, 2));
    // Removes the two bytes of the last line break, so the final record keeps its 240 characters
    // and is accepted.
    bytes.chop(2);
    f.write(bytes);
    f.close();
    EXPECT_EQ(remittance::verificaArquivoRemessa(caminho, 341, QStringLiteral("CNAB 240"), contadoresCnab(2)), QStringList());
    bytes.chop(1);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    EXPECT_EQ(remittance::verificaArquivoRemessa(caminho, 341, QStringLiteral("CNAB 240"), contadoresCnab(2)), QStringList{kTam.arg(6)});
}

INSTANTIATE_TEST_SUITE_P(Arquivos, Verificacao, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

} // namespace
