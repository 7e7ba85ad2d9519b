#include "fixture.h"
#include "platform/text/banktext.h"
#include "returns/return_frame.h"

#include <QTemporaryDir>
#include <limits>
#include <optional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace korvo;
using namespace korvo::returns;
using korvo::host::TabelaRetorno;

TEST(ReturnFields, SubstringNeverFailsBeyondTheLine)
{
    struct Case { const char* texto; int ini, tam; const char* esperado; } cases[] = {
        {"ABCDEF", 2, 3, "BCD"},
        {"ABCDEF", 5, 10, "EF"},     // short
        {"ABCDEF", 7, 1, ""},        // just beyond
        {"ABCDEF", 300, 2, ""},
        {"", 1, 5, ""},
        {"ABC", 0, 2, "AB"},         // a start before the text counts from its first character
    };
    for (const auto& c : cases)
        EXPECT_EQ(Copy(QString::fromLatin1(c.texto), c.ini, c.tam), QString::fromLatin1(c.esperado)) << c.texto << " " << c.ini;
    EXPECT_EQ(campo(QStringLiteral("  12 34  "), 1, 9), QStringLiteral("12 34"));
}

TEST(ReturnFields, AmountsAreWholeCentsAndStrict)
{
    EXPECT_EQ(centavos(QStringLiteral("000000000012345")), 12345);
    EXPECT_EQ(centavos(QStringLiteral("999999999999999")), 999999999999999LL);
    EXPECT_EQ(centavos(QStringLiteral("  0042 ")), 42);
    for (const char* mau : {"", "   ", "12A45", "12,45", "-12", "1 2"})
        EXPECT_THROW(centavos(QString::fromLatin1(mau)), ConvertError) << mau;
}

TEST(ReturnFields, DatesAreStrict)
{
    EXPECT_EQ(dataObrigatoria(QStringLiteral("29022024")), QDate(2024, 2, 29));
    for (const char* mau : {"", "00000000", "29022023", "32012024", "0101202", "01-12024", "1A012024"})
        EXPECT_THROW(dataObrigatoria(QString::fromLatin1(mau)), ConvertError) << mau;
    EXPECT_EQ(dataOpcional(QStringLiteral("31122023")), QDate(2023, 12, 31));
    for (const char* vazia : {"", "00000000", "31022024", "ABCDEFGH"})
        EXPECT_FALSE(dataOpcional(QString::fromLatin1(vazia)).isValid()) << vazia;
}

namespace {
// Records of three characters, the header's kind "0" and the trailer's "9" at the first.
constexpr FormatoRetorno kTres{3, 1};
// The same, a header and a trailer of any length.
constexpr FormatoRetorno kTresExtremosLivres{3, 1, true};

QString gravaBytes(const QByteArray& bytes) { return test::ret::gravaBytes(QStringLiteral("linhas.txt"), bytes); }

QString mensagem(const QString& caminho, const FormatoRetorno& formato)
{
    try {
        ArquivoRetorno a(caminho, formato);
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

QStringList linhas(ArquivoRetorno& a)
{
    QStringList l;
    a.reabre();
    while (!a.Eof())
        l << a.leLinha();
    return l;
}
} // namespace

// What a bank's software adds or takes away around the records is read: every line end, blanks,
// blank lines and a DOS end-of-file byte after the trailer, blanks past a record's end, a record
// cut of its trailing blanks. Each record comes as the bank wrote it, in Windows-1252.
TEST(ReturnFile, WhatIsMerelyUntidyIsReadWhole)
{
    struct Case { const char* nome; QByteArray bytes; FormatoRetorno formato; QStringList linhas; } cases[] = {
        {"CR LF", "0BC\r\nDEF\r\n9ZZ\r\n", kTres, {"0BC", "DEF", "9ZZ"}},
        {"no line end after the trailer", "0BC\r\n9ZZ", kTres, {"0BC", "9ZZ"}},
        {"LF, CR, and line ends after the trailer", "0BC\nDEF\r9ZZ\n\r\n\n", kTres, {"0BC", "DEF", "9ZZ"}},
        {"CR CR LF", "0BC\r\r\nDEF\r\r\n9ZZ\r\r\n", kTres, {"0BC", "DEF", "9ZZ"}},
        {"a DOS end-of-file byte", "0BC\r\n9ZZ\r\n\x1A", kTres, {"0BC", "9ZZ"}},
        {"blank lines after the trailer", "0BC\r\n9ZZ\r\n\r\n   \r\n\t\r\n\x1A", kTres, {"0BC", "9ZZ"}},
        {"blanks past the records' end", "0BC   \r\nDEF \r\n9ZZ       \r\n", kTres, {"0BC", "DEF", "9ZZ"}},
        {"records cut of their trailing blanks", "0B\r\nD E\r\nD\r\n9\r\n", kTres, {"0B", "D E", "D", "9"}},
        {"Windows-1252", "0\xC9\x80\r\n9ZZ", kTres, {QStringLiteral("0É€"), "9ZZ"}},
        {"a header and a trailer of any length", "0\r\nDEF\r\n9ZZZZZ\r\n", kTresExtremosLivres, {"0", "DEF", "9ZZ"}},
        // Whether a control character is damage is the field's to say: in a number it is.
        {"a control character within a record", QByteArray("0BC\r\nA\0C\r\n9\tZ", 13), kTres,
         {"0BC", QString(QLatin1String("A\0C", 3)), "9\tZ"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        const QString caminho = gravaBytes(c.bytes);
        ArquivoRetorno a(caminho, c.formato);
        EXPECT_EQ(a.contaLinhas(), c.linhas.size());
        EXPECT_TRUE(a.Eof());
        EXPECT_EQ(linhas(a), c.linhas);
        EXPECT_EQ(a.linha(), c.linhas.size());
        EXPECT_EQ(a.leLinha(), QString());   // reading past the end gives an empty line
        EXPECT_EQ(a.caminho(), caminho);
    }
    const QString caminho = gravaBytes("");
    EXPECT_THROW(ArquivoRetorno(caminho + QStringLiteral(".nao-existe"), kTres), Error);
    EXPECT_THROW(ArquivoRetorno(QString(), kTres), Error);
}

// A file is read into the room the last one left: a shorter file after a longer shows nothing of
// it, and two files open at once each keep their own bytes.
TEST(ReturnFile, EachFileReadsItsOwnBytesWhateverWasReadBefore)
{
    const QString longo = test::ret::gravaBytes(QStringLiteral("longo.txt"), "0AA\r\nBBB\r\nCCC\r\n9ZZ\r\n");
    const QString curto = test::ret::gravaBytes(QStringLiteral("curto.txt"), "0DD\r\n9YY");
    {
        ArquivoRetorno a(longo, kTres);
        EXPECT_EQ(linhas(a), QStringList({"0AA", "BBB", "CCC", "9ZZ"}));
    }
    ArquivoRetorno b(curto, kTres);
    EXPECT_EQ(b.contaLinhas(), 2);
    {
        ArquivoRetorno c(longo, kTres);
        EXPECT_EQ(linhas(c), QStringList({"0AA", "BBB", "CCC", "9ZZ"}));
        EXPECT_EQ(linhas(b), QStringList({"0DD", "9YY"}));
    }
    EXPECT_EQ(linhas(b), QStringList({"0DD", "9YY"}));
    ArquivoRetorno d(curto, kTres);
    EXPECT_EQ(linhas(d), QStringList({"0DD", "9YY"}));
}

// A record read at shifted positions turns a payment into a refusal or a false amount: a file with
// a record cut short or grown, a record turned into UTF-8, no header, another file inside it, or no
// trailer at its end, is refused whole, naming the line and the file.
TEST(ReturnFile, ADamagedFileIsRefusedNamingTheLine)
{
    QByteArray emoji = QByteArray(240, ' ');
    emoji[0] = '0';
    emoji.replace(100, 1, QStringLiteral("😀").toUtf8());
    struct Case { QByteArray bytes; const char* mensagem; FormatoRetorno formato = kTres; } cases[] = {
        {"0BC\r\nA \r\n9ZZ\r\n", "a linha 2 tem 2 caracteres, e os registros deste banco têm 3"},   // cut: it ends in a blank
        {"0BC\r\nABCD\r\n9ZZ\r\n", "a linha 2 tem 4 caracteres, e os registros deste banco têm 3"},
        {"0BC\r\nABC \r\nAB X\r\n9ZZ\r\n", "a linha 3 tem 4 caracteres"},
        {"0BC\r\n\r\n9ZZ\r\n", "a linha 2 tem 0 caracteres"},
        {"0B\xC3\x89\r\n9ZZ\r\n", "a linha 1 tem 4 caracteres"},           // "0BÉ" written in UTF-8
        {"0BC\r\nA\xC3\x89 \r\n9ZZ\r\n", "a linha 2 tem 4 caracteres"},   // ... pushing a blank past the end
        {emoji + "\r\n9\r\n", "a linha 1 tem 243 caracteres, e os registros deste banco têm 240", kFormatoCnab240},
        {"ABC\r\n9ZZ", "o arquivo não começa pelo registro de cabeçalho (header): a linha 1 tem 'A' na posição 1"},
        {"0BC\r\n0DE\r\n9ZZ", "a linha 2 é um segundo registro de cabeçalho (header)"},
        {"0BC\r\n9ZZ\r\nABC", "a linha 2 é um registro final (trailer) do arquivo, e há registros depois dela"},
        {"0BC\r\nDEF", "está incompleto: termina na linha 2 sem o registro final"},
        {"0BC\r\n9ZZ\r\n0BC\r\n9ZZ", "a linha 2 é um registro final (trailer) do arquivo"},   // two answers joined
        {"0\r\nABCD\r\n9", "a linha 2 tem 4 caracteres", kTresExtremosLivres},
        {"", "O arquivo de retorno está vazio"},
        {"\r\n \r\n\x1A", "O arquivo de retorno está vazio"},
    };
    for (const auto& c : cases) {
        const QString caminho = gravaBytes(c.bytes);
        const QString m = mensagem(caminho, c.formato);
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.mensagem))) << c.bytes.toStdString() << ": " << m.toStdString();
        EXPECT_TRUE(m.endsWith(QStringLiteral("Nenhum registro foi lido.\n") + caminho)) << m.toStdString();
    }
}

// A numeric field holds a digit in every position, or blanks only; positions past a line cut of
// its trailing blanks are blanks.
TEST(ReturnFields, NumericFieldsAreDigitsOrBlank)
{
    struct Case { const char* linha; int ini, tam; Numerico esperado; } cases[] = {
        {"AB0123CD", 3, 4, Numerico::Digitos},
        {"AB    CD", 3, 4, Numerico::Branco},
        {"AB", 3, 4, Numerico::Branco},
        {"AB  ", 3, 4, Numerico::Branco},
        {"AB012", 3, 4, Numerico::Outro},       // cut inside the field
        {"AB 123CD", 3, 4, Numerico::Outro},
        {"AB01-3CD", 3, 4, Numerico::Outro},
        {"AB01X3CD", 3, 4, Numerico::Outro},
        {"AB0000000000000000001", 3, 19, Numerico::Digitos},
        {"AB000000000000000000 ", 3, 19, Numerico::Outro},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numerico(QByteArrayView(c.linha), c.ini, c.tam), c.esperado) << c.linha;
}

// A path that names no regular file is refused before anything is read: a device never ends, and
// a FIFO with no writer would hold the reading for ever.
TEST(ReturnFile, WhatIsNoRegularFileIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("retorno.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct { QString caminho; const char* tipo; } cases[] = {
        {QStringLiteral("/dev/zero"), "um dispositivo"},
        {fifo, "um pipe (FIFO)"},
        {dir.path(), "uma pasta"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mensagem(c.caminho, kFormatoCnab240),
                  QStringLiteral("O caminho \"%1\" não é um arquivo comum, é %2: informe o arquivo de retorno do banco.")
                      .arg(c.caminho, QString::fromUtf8(c.tipo)));
}

TEST(ResultTable, ColumnsConvertByTypeAndCutTexts)
{
    TabelaRetorno q(TabelaRetorno::colunasRetorno());
    esvaziaRetorno(q);
    EXPECT_TRUE(q.IsEmpty());

    q.Insert();
    q.FieldByName(QStringLiteral("FORNECEDOR")).setAsString(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"));
    q.FieldByName(QStringLiteral("TIPO")).setAsString(QStringLiteral("DX"));
    q.FieldByName(QStringLiteral("CONTA_CORRENTE")).setAsString(QStringLiteral("000000012345"));
    q.FieldByName(QStringLiteral("BANCO")).setAsString(QString());
    q.FieldByName(QStringLiteral("VALOR_PAGAMENTO")).setCentavos(12350);
    q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).setAsString(QStringLiteral("05/01/2024"));
    EXPECT_THROW(q.FieldByName(QStringLiteral("CODIGO_BANCO")).setAsString(QStringLiteral("1A")), ConvertError);
    EXPECT_THROW(q.FieldByName(QStringLiteral("DATA_PAGAMENTO")).setAsString(QStringLiteral("31/02/2024")), ConvertError);
    EXPECT_THROW(q.FieldByName(QStringLiteral("NAO_EXISTE")), Error);
    q.Post();

    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("FORNECEDOR")).AsString(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("TIPO")).AsString(), QStringLiteral("D"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("CONTA_CORRENTE")).AsInteger(), 12345);
    EXPECT_TRUE(q.FieldByName(QStringLiteral("BANCO")).IsNull());
    EXPECT_TRUE(q.FieldByName(QStringLiteral("CODIGO_BANCO")).IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR_PAGAMENTO")).AsString(), QStringLiteral("123,5"));
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_PAGAMENTO")).AsFloat(), 123.5);
    EXPECT_EQ(q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDate(), QDate(2024, 1, 5));

    // A row that is cancelled never joins the table; writing needs a row being inserted.
    q.Insert();
    q.FieldByName(QStringLiteral("ID")).setAsInteger(2);
    q.Cancel();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_THROW(q.FieldByName(QStringLiteral("ID")).setAsInteger(3), Error);

    // Emptying brings the template row back and deletes it.
    esvaziaRetorno(q);
    EXPECT_TRUE(q.IsEmpty());
}

// The fields a reader cuts over the file's bytes agree with those of the decoded line: blanks as
// QString::trimmed takes them (a non-breaking space among them, and a tab within a run of the
// spaces a bank pads with), and only plain digits as numbers.
TEST(ReturnFields, ByteFieldsAgreeWithTheDecodedLine)
{
    const QByteArray linha("  JOS\xC9\xA0\t 0042 \x80 12345678901234567890 ANA         \t          B                    ");
    const QString decodificada = fromCp1252(linha);
    for (int ini = 0; ini <= linha.size() + 2; ++ini)
        for (int tam = 0; tam <= linha.size() + 2; tam += 3)
            EXPECT_EQ(fromCp1252(campoBruto(linha, ini, tam)), campo(decodificada, ini, tam)) << ini << " " << tam;
    EXPECT_EQ(digitosBrutos(campoBruto(linha, 10, 5)), 42);
    // Digits are read eight at a time: every length up to 18, every digit in every place.
    for (int n = 1; n <= 18; ++n)
        for (char d = '0'; d <= '9'; ++d) {
            QByteArray campo(n, '0');
            for (int k = 0; k < n; ++k)
                campo[k] = char('0' + (k * 7 + d) % 10);
            EXPECT_EQ(digitosBrutos(campo), campo.toLongLong()) << campo.constData();
        }
    EXPECT_EQ(digitosBrutos("999999999999999999"), 999999999999999999LL);
    // ... and a byte beside the digits anywhere among the eight is no number.
    for (int k = 0; k < 16; ++k)
        for (char fora : {'/', ':', ' ', '\0', char(0xB9), char(0x39 + 0x80), 'a'}) {
            QByteArray campo(16, '5');
            campo[k] = fora;
            EXPECT_FALSE(digitosBrutos(campo).has_value()) << k << " " << int(uchar(fora));
        }
    for (const char* nao : {"", "12 3", "+5", "1X", "1234567890123456789"})
        EXPECT_FALSE(digitosBrutos(nao).has_value()) << nao;
    EXPECT_EQ(chaveInteira(u"+0042"), 42);
    EXPECT_EQ(chaveInteira(u"-12"), -12);
    EXPECT_EQ(chaveInteira(u"00000000000000000000000001"), 1);
    EXPECT_FALSE(chaveInteira(u"9223372036854775808000").has_value());
    EXPECT_FALSE(chaveInteira(u"12A").has_value());
}

// The rows lie one after another: deleting or cancelling one, or making room in the middle of one,
// leaves the others as they were.
TEST(ResultTable, RowsOfOneStoreKeepTheirCells)
{
    TabelaRetorno q(TabelaRetorno::colunasRetorno());
    esvaziaRetorno(q);
    q.reserva(3);
    for (int i = 1; i <= 4; ++i) {
        q.Insert();
        q.FieldByName(QStringLiteral("ID")).setAsInteger(i);
        if (i == 2)
            q.reserva(100000);   // the room moves in the middle of a row
        q.novaCelula(q.FieldIndex(QStringLiteral("FORNECEDOR"))) = QStringLiteral("F%1").arg(i);
        if (i == 3)
            q.Cancel();
        else
            q.Post();
    }
    auto linhas = [&q] {
        QStringList l;
        for (int r = 0; r < q.RecordCount(); ++r)
            l << q.texto(r, 0) + QLatin1Char('|') + q.texto(r, q.FieldIndex(QStringLiteral("FORNECEDOR")));
        return l;
    };
    EXPECT_EQ(linhas(), (QStringList{"1|F1", "2|F2", "4|F4"}));
    q.First();
    q.Next();
    q.Delete();
    EXPECT_EQ(linhas(), (QStringList{"1|F1", "4|F4"}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
    EXPECT_THROW(q.celula(2, 0), std::out_of_range);
    EXPECT_THROW(q.novaCelula(0), Error);
}

// The cells keep the kind of value of their column: texts of Latin-1 a byte a character and any
// other text whole, an empty text apart from null, dates far from 1970, and a cancelled row's texts
// gone with it.
TEST(ResultTable, TypedCellsGiveBackWhatWasWritten)
{
    TabelaRetorno q(TabelaRetorno::colunasRetorno());
    esvaziaRetorno(q);
    const int forn = q.FieldIndex(QStringLiteral("FORNECEDOR")), ag = q.FieldIndex(QStringLiteral("AGENCIA"));
    const int banco = q.FieldIndex(QStringLiteral("BANCO")), valor = q.FieldIndex(QStringLiteral("VALOR_PAGAMENTO"));
    const int venc = q.FieldIndex(QStringLiteral("DATA_VENCIMENTO")), total = q.FieldIndex(QStringLiteral("CAMPO_TOTAL"));

    q.Insert();
    q.gravaTextoCp1252(forn, "JOS\xC9 \x80 \x81");   // é, the euro sign and an undefined byte
    q.gravaTexto(ag, QString());
    q.Cancel();

    q.Insert();
    q.gravaTextoCp1252(forn, "JOS\xC9 \x80 \x81");
    q.gravaTexto(ag, QString());
    q.novaCelula(banco) = QVariant(qlonglong(-341));
    q.novaCelula(valor) = qlonglong(9007199254740993LL);
    q.novaCelula(venc) = QDate(1899, 12, 30);
    char16_t b[64];
    int n = q.acrescentaNovo(banco, b, 0, 64);
    n = q.acrescentaNovo(forn, b, n, 64);
    n = q.acrescentaNovo(ag, b, n, 64);
    q.gravaTexto(total, QStringView(b, n));
    q.Post();

    q.Insert();
    q.gravaTextoCp1252(forn, "ABC");
    q.gravaData(venc, QDate(2100, 2, 28));
    q.novaCelula(ag) = QVariant();
    q.Post();

    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.celula(0, forn), QVariant(QStringLiteral("JOSÉ € \u0081")));
    EXPECT_EQ(q.celula(0, forn).toString(), fromCp1252(QByteArrayView("JOS\xC9 \x80 \x81")));
    EXPECT_EQ(q.celula(0, ag).typeId(), QMetaType::QString);
    EXPECT_FALSE(q.celula(0, ag).isNull());
    EXPECT_EQ(q.celula(0, banco), QVariant(qlonglong(-341)));
    EXPECT_EQ(q.celula(0, valor), QVariant(qlonglong(9007199254740993LL)));
    EXPECT_EQ(q.celula(0, venc), QVariant(QDate(1899, 12, 30)));
    EXPECT_EQ(q.texto(0, total), QStringLiteral("-341JOSÉ € \u0081"));
    EXPECT_EQ(q.texto(1, forn), QStringLiteral("ABC"));
    EXPECT_EQ(q.texto(1, venc), QStringLiteral("28/02/2100"));
    EXPECT_FALSE(q.celula(1, ag).isValid());
    EXPECT_FALSE(q.celula(1, banco).isValid());
    q.First();
    EXPECT_TRUE(q.FieldByName(QStringLiteral("DATA_PAGAMENTO")).IsNull());
    EXPECT_FALSE(q.FieldByName(QStringLiteral("AGENCIA")).IsNull());
}

// A listing reads each cell's text where it lies: the same text as texto's, for every kind of
// column, null and empty cells, amounts with and without cents either side of zero, dates of four
// digits and beyond, and texts of Latin-1 and of wider characters.
TEST(ResultTable, CellsListedWhereTheyLieReadAsTheirText)
{
    using T = korvo::host::TipoColuna;
    TabelaRetorno q({{QStringLiteral("N"), T::Numero, 0, {}},
                     {QStringLiteral("V"), T::Valor, 0, {}},
                     {QStringLiteral("D"), T::Data, 0, {}},
                     {QStringLiteral("T"), T::Texto, 0, {}}});
    q.Open();
    struct Linha {
        std::optional<qlonglong> numero, centavos;
        QDate data;
        std::optional<QString> texto;
    };
    const Linha linhas[] = {
        {0, 0, QDate(2024, 3, 10), QStringLiteral("")},
        {-341, 5, QDate(1899, 12, 30), QStringLiteral("JOSÉ \\ \t")},
        {std::numeric_limits<qlonglong>::max(), 10, QDate(2100, 2, 28), QStringLiteral("Ω ação")},
        {std::numeric_limits<qlonglong>::min(), -5, QDate(1, 1, 1), QStringLiteral("\u0081\u00a0")},
        {7, -1234500, QDate(12000, 6, 1), std::nullopt},
        {std::nullopt, 123456789012LL, QDate(-44, 3, 15), QStringLiteral("x")},
        {1, std::nullopt, QDate(), QStringLiteral("y")},
        {2, 100, QDate(9999, 12, 31), QStringLiteral("z")},
    };
    for (const Linha& l : linhas) {
        q.Insert();
        if (l.numero)
            q.gravaInteiro(0, *l.numero);
        if (l.centavos)
            q.gravaInteiro(1, *l.centavos);
        if (l.data.isValid())
            q.gravaData(2, l.data);
        if (l.texto)
            q.gravaTexto(3, *l.texto);
        q.Post();
    }
    ASSERT_GT(q.RecordCount(), int(std::size(linhas)));
    char lugar[32];
    for (int r = 0; r < q.RecordCount(); ++r)
        for (int c = 0; c < q.FieldCount(); ++c) {
            const TabelaRetorno::VistaTexto v = q.vistaTexto(r, c, lugar);
            EXPECT_EQ(v.ehLargo ? v.largo.toString() : QString(v.latino), q.texto(r, c)) << r << " " << c;
        }
    EXPECT_EQ(q.texto(2, 1), QStringLiteral("0,05"));
    EXPECT_EQ(q.texto(3, 1), QStringLiteral("0,1"));
    EXPECT_EQ(q.texto(5, 1), QStringLiteral("-12345"));
    EXPECT_THROW(q.vistaTexto(q.RecordCount(), 0, lugar), std::out_of_range);
}
