/*
 * Follows a cheque from the bank movement to the printer. CamposDoCheque turns the movement into
 * formatted fields or throws, and ImprimeCheque picks a driver by the make and passes the fields
 * on. The Bematech and Schalter drivers are checked on recording fakes and then through a loaded
 * library, the TSP driver by the bytes that arrive at the other end of a pseudo-terminal. Printer
 * trouble reaches the caller as text through a callback, collected here in mensagens, while a TSP
 * port that cannot be used throws.
 */
#include "platform/chequeprinter/biblioteca.h"
#include "platform/chequeprinter/campos.h"
#include "platform/chequeprinter/impressora.h"
#include "platform/serial/leitor.h"

#include "platform/db/errors.h"
#include "chequeprinter_falsos.h"
#include "pty.h"

#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace korvo::chequeprinter;
using korvo::Error;
using korvo::test::ParPty;

namespace {

MovimentoCheque movimento(double valor = 1234.5)
{
    // The two dates differ in day and month, so a field taken from the wrong one shows. The
    // accents in the name show whether the text was converted for the printer.
    MovimentoCheque m;
    m.CODIGO_BANCO = 1;
    m.DIGITO_IMPRESSORA_CHEQUE = "01";
    m.NOMINAL = QString::fromUtf8("JOSÉ DA CONCEIÇÃO LTDA");
    m.DATA = QDate(2026, 3, 5);
    m.DATA_VENCIMENTO = QDate(2026, 4, 10);
    m.VALOR = valor;
    return m;
}

// ---------------------------------------------------------------------------------------------
// The fields.

TEST(CamposDoCheque, TheFieldsOfAMovement)
{
    const CamposCheque c = CamposDoCheque(movimento(12345.67));
    EXPECT_EQ(c.codigo_banco, "001");
    EXPECT_EQ(c.digito_impressora_cheque, "01");
    EXPECT_EQ(c.nominal, QString::fromUtf8("JOSÉ DA CONCEIÇÃO LTDA"));
    // The movement date with a two-digit year; data_schalter is the due date with four digits.
    EXPECT_EQ(c.data, "050326");
    EXPECT_EQ(c.data_schalter, "10042026");
    EXPECT_EQ(c.valor, 1234567);
    EXPECT_EQ(c.valor_schalter, "00000001234567");

    MovimentoCheque semVencimento = movimento();
    semVencimento.DATA_VENCIMENTO = QDate();
    EXPECT_EQ(CamposDoCheque(semVencimento).data_schalter, "05032026");   // the movement date
    EXPECT_EQ(CamposDoCheque(semVencimento).data, "050326");
}

// The amount must be rounded as the decimal number that was typed, not as its binary form: 1.005 *
// 100 comes out just under 100.5, yet 101 is expected. The largest case fills all 14 digits of
// valor_schalter.
TEST(CamposDoCheque, AmountsInWholeCents)
{
    const std::vector<std::tuple<double, qint64, const char*>> casos = {
        {12345.67, 1234567, "00000001234567"},
        {1234.5, 123450, "00000000123450"},
        {0.29, 29, "00000000000029"},          // 0.29 * 100 is 28.999999999999996 in binary
        {1.005, 101, "00000000000101"},
        {0, 0, "00000000000000"},
        {999999999999.99, 99999999999999, "99999999999999"},
    };
    for (const auto& [valor, centavos, schalter] : casos) {
        const CamposCheque c = CamposDoCheque(movimento(valor));
        EXPECT_EQ(c.valor, centavos) << valor;
        EXPECT_EQ(c.valor_schalter, schalter) << valor;
    }
    MovimentoCheque banco = movimento();
    banco.CODIGO_BANCO = 237;
    EXPECT_EQ(CamposDoCheque(banco).codigo_banco, "237");
}

TEST(CamposDoCheque, AMovementThatCannotBeACheque)
{
    MovimentoCheque semData = movimento();
    semData.DATA = QDate();
    EXPECT_THROW(CamposDoCheque(semData), Error);
    // 1e12 is one cent above the largest amount accepted and would need 15 digits. Zero is not
    // refused; it is among the amounts above.
    for (double valor : {-0.01, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e12})
        EXPECT_THROW(CamposDoCheque(movimento(valor)), Error) << valor;
}

// Dots group the thousands and a comma marks the cents, with the whole part padded to two digits:
// 5 cents become 00,05 and 500 become 05,00.
TEST(ValorBematech, GroupedWithTwoIntegerDigitsAndTwoDecimals)
{
    const std::vector<std::pair<qint64, QString>> casos = {
        {123450, "1.234,50"}, {1234567, "12.345,67"}, {123456789, "1.234.567,89"},
        {500, "05,00"},       {5, "00,05"},           {0, "00,00"},
        {99999999999999, "999.999.999.999,99"},
    };
    for (const auto& [centavos, texto] : casos)
        EXPECT_EQ(ValorBematech(centavos), texto) << centavos;
}

// A city made of blanks counts as missing, just like an empty one.
TEST(CidadeTSP, TheFilterCompanysCityOrTheLocalOne)
{
    EXPECT_EQ(CidadeTSP(5, "LONDRINA", "CURITIBA"), "LONDRINA");
    EXPECT_EQ(CidadeTSP(0, "", "CURITIBA"), "CURITIBA");             // all companies
    EXPECT_EQ(CidadeTSP(5, "  ", "CURITIBA"), "CURITIBA");           // a company without a city
}

// The numbers start at 0, so COM1 gives 0 and a caller has to ask whether there is a result, not
// whether it is nonzero. The name must match exactly, case and trailing blank included.
TEST(PortaSchalter, OnlyCom1ToCom4)
{
    EXPECT_EQ(PortaSchalter("COM1"), 0);
    EXPECT_EQ(PortaSchalter("COM2"), 1);
    EXPECT_EQ(PortaSchalter("COM3"), 2);
    EXPECT_EQ(PortaSchalter("COM4"), 3);
    for (const char* p : {"COM5", "COM0", "com1", "COM1 ", "/dev/ttyS0", "", "LPT1"})
        EXPECT_FALSE(PortaSchalter(p)) << p;
}

// ---------------------------------------------------------------------------------------------
// The libraries' calls, on fakes of the interface.

const CidadesCheque kCidades{QString::fromUtf8("SÃO JOSÉ DOS PINHAIS DO SUL"), "LONDRINA"};

// The make must match to the letter; another case or a trailing blank picks no driver, and no
// message is raised. Every case gets a fresh port and fresh fakes, so the checks can tell that the
// chosen driver left traces and the other two left none.
TEST(ImprimeCheque, TheMakeChoosesTheDriverExactly)
{
    struct Caso {
        QString marca;
        MarcaCheque driver;
    };
    const std::vector<Caso> casos = {
        {"TSP", MarcaCheque::TSP},           {"BEMATECH", MarcaCheque::Bematech}, {"SCHALTER", MarcaCheque::Schalter},
        {"bematech", MarcaCheque::Nenhuma},  {"Schalter", MarcaCheque::Nenhuma},  {"tsp", MarcaCheque::Nenhuma},
        {"BEMATECH ", MarcaCheque::Nenhuma}, {"", MarcaCheque::Nenhuma},          {"EPSON", MarcaCheque::Nenhuma},
    };
    const CamposCheque c = CamposDoCheque(movimento());
    for (const Caso& caso : casos) {
        ParPty pty;
        FakeBibliotecas libs;
        QStringList mensagens;
        // The lower-case tsp gets the real device too, so a driver picked by mistake would show in
        // the received bytes.
        const QString porta = caso.marca.compare("TSP", Qt::CaseInsensitive) == 0 ? pty.dispositivo() : "COM1";
        const MarcaCheque feito =
            ImprimeCheque(caso.marca, porta, c, kCidades, libs, [&](const QString& m) { mensagens << m; });
        const std::string nome = caso.marca.toStdString();
        EXPECT_EQ(feito, caso.driver) << nome;
        EXPECT_EQ(!libs.bema.chamadas.isEmpty(), caso.driver == MarcaCheque::Bematech) << nome;
        EXPECT_EQ(!libs.schalter_.chamadas.isEmpty(), caso.driver == MarcaCheque::Schalter) << nome;
        EXPECT_EQ(!pty.recebido().isEmpty(), caso.driver == MarcaCheque::TSP) << nome;
        EXPECT_TRUE(mensagens.isEmpty()) << nome << ": " << mensagens.join(" / ").toStdString();
    }
}

// The driver opens the port and then prints, and each of the two answers may add its own message.
TEST(ImprimeBematech, TheCallAndItsResults)
{
    const CamposCheque c = CamposDoCheque(movimento(1234.5));
    FakeBematech b;
    QStringList mensagens;
    ImprimeBematech(b, "COM2", c, kCidades.local, [&](const QString& m) { mensagens << m; });
    ASSERT_EQ(b.chamadas.size(), 2);
    EXPECT_EQ(b.chamadas[0], QList<QByteArray>({"IniciaPorta", "COM2"}));
    // every text in Windows-1252; the Local company's city; no message
    EXPECT_EQ(b.chamadas[1], QList<QByteArray>({"ImprimeCheque", "001", "1.234,50", "JOS\xc9 DA CONCEI\xc7\xc3O LTDA",
                                                "S\xc3O JOS\xc9 DOS PINHAIS DO SUL", "050326", ""}));
    EXPECT_TRUE(mensagens.isEmpty());

    struct Caso {
        int inicia, imprime;
        QStringList mensagens;
    };
    // Of the print answers only 0, -2 and -3 raise a message; 1, 7 and even -1 pass in silence. A
    // port that fails to open does not stop the print, so both messages can come from one cheque,
    // the port's first.
    const std::vector<Caso> casos = {
        {1, 1, {}},
        {1, 7, {}},
        {1, 0, {kErroComunicacao}},
        {1, -2, {kParametroInvalido}},
        {1, -3, {kBancoNaoEncontrado}},
        {1, -1, {}},
        // the port message, and the print is tried all the same
        {0, 0, {"ERRO ao abrir a Porta COM2. Verifique!", kErroComunicacao}},
        {0, 1, {"ERRO ao abrir a Porta COM2. Verifique!"}},
    };
    for (const Caso& caso : casos) {
        FakeBematech f;
        f.inicia = caso.inicia;
        f.imprime = caso.imprime;
        QStringList m;
        ImprimeBematech(f, "COM2", c, kCidades.local, [&](const QString& t) { m << t; });
        // Two calls in every case, also when the port answered 0.
        EXPECT_EQ(f.chamadas.size(), 2) << caso.inicia << "/" << caso.imprime;
        EXPECT_EQ(m, caso.mensagens) << caso.inicia << "/" << caso.imprime;
    }
}

// The port goes first and the amount last. COM3 becomes 2, and the due date 10042026 is sent in
// three parts, with the year cut to 26.
TEST(ImprimeSchalter, TheCallsInTheirOrder)
{
    const CamposCheque c = CamposDoCheque(movimento(1234.5));
    FakeSchalter s;
    QStringList mensagens;
    ImprimeSchalter(s, "COM3", c, kCidades.local, [&](const QString& m) { mensagens << m; });
    const QList<QList<QByteArray>> esperado = {
        {"NSCheq_ChangePort", "2"},
        {"cmdsSendBank", "001"},
        {"cmdsSendCity", "S\xc3O JOS\xc9 DOS PINHAIS"},   // the first 20 characters
        {"cmdsSendDate", "0", "10", "04", "26"},          // the due date
        {"cmdsSendName", "JOS\xc9 DA CONCEI\xc7\xc3O LTDA"},
        {"cmdsSendValor", "00000000123450"},
    };
    EXPECT_EQ(s.chamadas, esperado);
    EXPECT_TRUE(mensagens.isEmpty());

    // A failing amount gives the message after all six calls were made. The list was still empty,
    // so it ends with that one alone.
    FakeSchalter falha;
    falha.valor = 0;
    ImprimeSchalter(falha, "COM1", c, kCidades.local, [&](const QString& m) { mensagens << m; });
    EXPECT_EQ(falha.chamadas.size(), 6);
    EXPECT_EQ(mensagens, QStringList({kErroComunicacao}));
}

// The port is checked before the library is touched, and the single message names both the
// accepted range and the port that was given, even an empty one.
TEST(ImprimeSchalter, APortBeyondCom4IsRefusedAndNothingIsSent)
{
    for (const char* porta : {"COM5", "/dev/ttyUSB0", ""}) {
        FakeSchalter s;
        QStringList mensagens;
        ImprimeSchalter(s, porta, CamposDoCheque(movimento()), kCidades.local, [&](const QString& m) { mensagens << m; });
        EXPECT_TRUE(s.chamadas.isEmpty()) << porta;
        ASSERT_EQ(mensagens.size(), 1) << porta;
        EXPECT_TRUE(mensagens[0].contains("COM1 a COM4")) << mensagens[0].toStdString();
        EXPECT_TRUE(mensagens[0].contains(QString("\"%1\"").arg(porta))) << mensagens[0].toStdString();
    }
}

// The fake throws when asked for its library; ImprimeCheque turns that into one message and does
// not let the exception through.
TEST(ImprimeCheque, AMissingLibraryIsSaidAndTheCallerGoesOn)
{
    FakeBibliotecas libs;
    libs.instaladas = false;
    for (const char* marca : {"BEMATECH", "SCHALTER"}) {
        QStringList mensagens;
        EXPECT_NO_THROW(ImprimeCheque(marca, "COM1", CamposDoCheque(movimento()), kCidades, libs,
                                      [&](const QString& m) { mensagens << m; }));
        EXPECT_EQ(mensagens.size(), 1) << marca;
    }
}

// ---------------------------------------------------------------------------------------------
// The TSP escape stream, read back from the other side of the cable.

QByteArray esc(const char* s)
{
    // The escape byte is added apart from the text because a hex escape in a literal swallows the
    // hex digits after it: B, C and D, which start three of the commands, would become part of the
    // number.
    return QByteArray(1, '\x1b') + s;
}

TEST(ImprimeTSP, TheExactBytesOnThePort)
{
    ParPty pty;
    FakeBibliotecas libs;
    QStringList mensagens;
    ImprimeCheque("TSP", pty.dispositivo(), CamposDoCheque(movimento(12345.67)), kCidades, libs,
                  [&](const QString& m) { mensagens << m; });
    // The B command carries the printer digits 01, not the bank code 001, and the city is the TSP
    // one rather than the local one. The amount goes out as plain cents, 1234567, and a $ closes
    // each free text.
    const QByteArray esperado = esc("@") + esc("mREAL$REAIS$") + esc("B01") + esc("NJOS\xc9 DA CONCEI\xc7\xc3O LTDA$")
                                + esc("CLONDRINA$") + esc("D050326") + esc("v1234567$");
    EXPECT_EQ(pty.recebido(), esperado);
    EXPECT_TRUE(mensagens.isEmpty());
}

// In this stream $ ends a field and the escape byte starts a command, so both are taken out of the
// texts, as are line breaks. The name loses its $ between two spaces, which leaves both of them,
// and v999 stays behind as harmless letters of the name.
TEST(ImprimeTSP, ATextCannotEndItsFieldOrSendACommand)
{
    MovimentoCheque m = movimento(10);
    m.NOMINAL = "ACME $ CIA\x1b" "v999$";
    const QList<QByteArray> pecas = ComandosTSP(CamposDoCheque(m), "PORTO\r\nALEGRE");
    ASSERT_EQ(pecas.size(), 7);
    EXPECT_EQ(pecas[3], esc("NACME  CIAv999$"));
    EXPECT_EQ(pecas[4], esc("CPORTOALEGRE$"));
    EXPECT_EQ(pecas[6], esc("v1000$"));
}

// An ordinary file must be refused without being changed, and a missing one must not be created by
// the attempt to open it.
TEST(ImprimeTSP, APortThatIsNoSerialDeviceRaisesAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("COM1");
    {
        // The inner scope closes the file, so its text is on disk before the driver tries it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antes");
    }
    const CamposCheque c = CamposDoCheque(movimento());
    for (const QString& porta : {arquivo, dir.filePath("LPT1"), QString("/dev/korvo-nao-existe"), QString("PRN")})
        EXPECT_THROW(ImprimeTSP(porta, c, "LONDRINA"), Error) << porta.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("LPT1")));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "antes");
}

// While the reader holds the port the driver must not get it, and not one byte may reach the other
// end.
TEST(ImprimeTSP, APortTakenByAReaderRaises)
{
    ParPty pty;
    korvo::serial::ConfiguracaoSerial c = korvo::serial::PadraoLeitorCMC7();
    c.porta = pty.dispositivo();
    korvo::serial::LeitorSerial leitor(c);
    leitor.abre();
    EXPECT_THROW(ImprimeTSP(pty.dispositivo(), CamposDoCheque(movimento()), "LONDRINA"), Error);
    EXPECT_TRUE(pty.recebido().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The adapter, with a stand-in for an installed vendor library.

class Ambiente {
public:
    // Sets an environment variable for the length of a scope, and removes it when valor is null;
    // an empty but non-null value would still set it. The old state is read in the initializers,
    // before the body changes anything.
    Ambiente(const char* nome, const QByteArray& valor) : nome_(nome), antes_(qgetenv(nome)), tinha_(qEnvironmentVariableIsSet(nome))
    {
        if (valor.isNull())
            qunsetenv(nome);
        else
            qputenv(nome, valor);
    }
    ~Ambiente()
    {
        if (tinha_)
            qputenv(nome_, antes_);
        else
            qunsetenv(nome_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* nome_;
    QByteArray antes_;
    // Tells a variable that was empty from one that was not set, so the destructor restores the
    // right one of the two.
    bool tinha_;
};

// The first message must name the setting that is missing, the second the path that could not be
// loaded, so the user can tell which to correct.
TEST(BibliotecasInstaladas, WithoutTheSettingTheLibraryIsMissing)
{
    Ambiente b("KORVO_BIBLIOTECA_BEMATECH", QByteArray());
    Ambiente s("KORVO_BIBLIOTECA_SCHALTER", "/nao/existe/libnscheq.so");
    BibliotecasInstaladas libs;
    QStringList mensagens;
    for (const char* marca : {"BEMATECH", "SCHALTER"})
        ImprimeCheque(marca, "COM1", CamposDoCheque(movimento()), kCidades, libs, [&](const QString& m) { mensagens << m; });
    ASSERT_EQ(mensagens.size(), 2);
    EXPECT_TRUE(mensagens[0].contains(QString::fromUtf8("não está instalada"))) << mensagens[0].toStdString();
    EXPECT_TRUE(mensagens[0].contains("KORVO_BIBLIOTECA_BEMATECH")) << mensagens[0].toStdString();
    EXPECT_TRUE(mensagens[1].contains("/nao/existe/libnscheq.so")) << mensagens[1].toStdString();
}

// The math library loads but has none of the functions. The accessor is called directly here, so
// its exception arrives as it is and must name the function that was not found.
TEST(BibliotecasInstaladas, ALibraryWithoutTheFunctionsIsRefused)
{
    Ambiente s("KORVO_BIBLIOTECA_SCHALTER", "libm.so.6");
    BibliotecasInstaladas libs;
    try {
        libs.schalter();
        FAIL() << "a library without NSCheq_ChangePort was taken";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("NSCheq_ChangePort")) << e.message().toStdString();
    }
}

TEST(BibliotecasInstaladas, TheInstalledLibrariesGetTheCalls)
{
    Ambiente b("KORVO_BIBLIOTECA_BEMATECH", KORVO_FAKE_VENDOR);
    Ambiente s("KORVO_BIBLIOTECA_SCHALTER", KORVO_FAKE_VENDOR);
    // Opens the same library that the adapter will load. A library is loaded once per process, so
    // the record read here is the one the adapter's calls write to.
    QLibrary fake(KORVO_FAKE_VENDOR);
    auto registro = reinterpret_cast<const char* (*)()>(fake.resolve("fake_registro"));
    auto limpa = reinterpret_cast<void (*)(int, int, int)>(fake.resolve("fake_limpa"));
    ASSERT_TRUE(registro && limpa) << fake.errorString().toStdString();

    BibliotecasInstaladas libs;
    const CamposCheque c = CamposDoCheque(movimento(1234.5));
    QStringList mensagens;
    const auto erro = [&](const QString& m) { mensagens << m; };

    // Empties the record and sets the three answers: opening the port, printing, and the Schalter
    // amount. Here the port fails and the bank is not found, so two messages are expected.
    limpa(0, -3, 1);
    ImprimeCheque("BEMATECH", "COM2", c, kCidades, libs, erro);
    EXPECT_EQ(QByteArray(registro()), "IniciaPorta COM2\n"
                                      "ImprimeCheque 001|1.234,50|JOS\xc9 DA CONCEI\xc7\xc3O LTDA|"
                                      "S\xc3O JOS\xc9 DOS PINHAIS DO SUL|050326|\n");
    EXPECT_EQ(mensagens, QStringList({"ERRO ao abrir a Porta COM2. Verifique!", kBancoNaoEncontrado}));

    // Now only the amount fails. The messages are cleared as well, since erro keeps adding to the
    // same list.
    limpa(1, 1, 0);
    mensagens.clear();
    ImprimeCheque("SCHALTER", "COM4", c, kCidades, libs, erro);
    EXPECT_EQ(QByteArray(registro()), "ChangePort 3\nBank 001\nCity S\xc3O JOS\xc9 DOS PINHAIS\nDate 0 10 04 26\n"
                                      "Name JOS\xc9 DA CONCEI\xc7\xc3O LTDA\nValor 00000000123450\n");
    EXPECT_EQ(mensagens, QStringList({kErroComunicacao}));
}

} // namespace
