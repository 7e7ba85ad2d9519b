#include "platform/serial/configuracao.h"
#include "platform/serial/dialogo.h"
#include "platform/serial/leitor.h"
#include "platform/serial/separador.h"

#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "pty.h"
#include "support/legible.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace korvo::serial;
using korvo::Error;
using korvo::test::ParPty;

namespace {

// ---------------------------------------------------------------------------------------------
// The stored row over the port's settings.

struct CasoParametro {
    const char* nome;
    std::function<void(ParametroLeitor&)> linha;
    std::function<void(ConfiguracaoSerial&)> esperado;   // over the barcode reader's design values, port COM3
};

TEST(AplicaParametro, EachColumnOverTheDesignValues)
{
    const std::vector<CasoParametro> casos = {
        {"a full row", [](ParametroLeitor& p) { p.BITS_SEGUNDOS_LEITOR = 19200; p.BITS_DADOS_LEITOR = 7;
                                                  p.PARIDADE_LEITOR = "Par"; p.CONTROLE_FLUXO_LEITOR = "Software"; },
         [](ConfiguracaoSerial& c) { c.velocidade = 19200; c.bitsDados = 7; c.paridade = Paridade::Par;
                                     c.controleFluxo = ControleFluxo::Software; }},
        {"57600 keeps the rate", [](ParametroLeitor& p) { p.BITS_SEGUNDOS_LEITOR = 57600; }, [](ConfiguracaoSerial&) {}},
        {"a null rate keeps it", [](ParametroLeitor& p) { p.BITS_SEGUNDOS_LEITOR = 0; }, [](ConfiguracaoSerial&) {}},
        {"14400 is taken", [](ParametroLeitor& p) { p.BITS_SEGUNDOS_LEITOR = 14400; },
         [](ConfiguracaoSerial& c) { c.velocidade = 14400; }},
        {"a rate that wraps to 9600 is no rate", [](ParametroLeitor& p) { p.BITS_SEGUNDOS_LEITOR = 4294967296LL + 2400; },
         [](ConfiguracaoSerial&) {}},
        {"5 data bits", [](ParametroLeitor& p) { p.BITS_DADOS_LEITOR = 5; }, [](ConfiguracaoSerial& c) { c.bitsDados = 5; }},
        {"9 data bits keep them", [](ParametroLeitor& p) { p.BITS_DADOS_LEITOR = 9; }, [](ConfiguracaoSerial&) {}},
        {"stop bits 0 give two", [](ParametroLeitor& p) { p.BITS_PARADA_LEITOR = 0; },
         [](ConfiguracaoSerial& c) { c.bitsParada = BitsParada::Dois; }},
        {"stop bits 2 give two", [](ParametroLeitor& p) { p.BITS_PARADA_LEITOR = 2; },
         [](ConfiguracaoSerial& c) { c.bitsParada = BitsParada::Dois; }},
        {"stop bits 1.5", [](ParametroLeitor& p) { p.BITS_PARADA_LEITOR = 1.5; },
         [](ConfiguracaoSerial& c) { c.bitsParada = BitsParada::UmEMeio; }},
        {"\"par\" in small letters is space", [](ParametroLeitor& p) { p.PARIDADE_LEITOR = "par"; },
         [](ConfiguracaoSerial& c) { c.paridade = Paridade::Espaco; }},
        {"\"Ímpar\"", [](ParametroLeitor& p) { p.PARIDADE_LEITOR = QString::fromUtf8("Ímpar"); },
         [](ConfiguracaoSerial& c) { c.paridade = Paridade::Impar; }},
        {"\"Impar\" without its accent is space", [](ParametroLeitor& p) { p.PARIDADE_LEITOR = "Impar"; },
         [](ConfiguracaoSerial& c) { c.paridade = Paridade::Espaco; }},
        {"\"Marca\"", [](ParametroLeitor& p) { p.PARIDADE_LEITOR = "Marca"; },
         [](ConfiguracaoSerial& c) { c.paridade = Paridade::Marca; }},
        {"no parity text is space", [](ParametroLeitor& p) { p.PARIDADE_LEITOR.clear(); },
         [](ConfiguracaoSerial& c) { c.paridade = Paridade::Espaco; }},
        {"an unknown flow keeps it", [](ParametroLeitor& p) { p.CONTROLE_FLUXO_LEITOR = "XON"; }, [](ConfiguracaoSerial&) {}},
        {"no flow", [](ParametroLeitor& p) { p.CONTROLE_FLUXO_LEITOR = "Nenhum"; },
         [](ConfiguracaoSerial& c) { c.controleFluxo = ControleFluxo::Nenhum; }},
        {"the port without blanks", [](ParametroLeitor& p) { p.PORTA_LEITOR = " /dev/ttyUSB0 "; },
         [](ConfiguracaoSerial& c) { c.porta = "/dev/ttyUSB0"; }},
    };
    for (const CasoParametro& caso : casos) {
        ParametroLeitor p;
        p.PORTA_LEITOR = "COM3";
        p.BITS_SEGUNDOS_LEITOR = 1;
        p.BITS_PARADA_LEITOR = 1;
        p.PARIDADE_LEITOR = "Nenhum";
        p.CONTROLE_FLUXO_LEITOR = "Hardware";
        caso.linha(p);
        ConfiguracaoSerial esperado = PadraoLeitorCodBar();
        esperado.porta = "COM3";
        caso.esperado(esperado);
        const ConfiguracaoSerial c = AplicaParametro(PadraoLeitorCodBar(), p);
        EXPECT_EQ(c.porta, esperado.porta) << caso.nome;
        EXPECT_EQ(c.velocidade, esperado.velocidade) << caso.nome;
        EXPECT_EQ(c.bitsDados, esperado.bitsDados) << caso.nome;
        EXPECT_EQ(int(c.bitsParada), int(esperado.bitsParada)) << caso.nome;
        EXPECT_EQ(int(c.paridade), int(esperado.paridade)) << caso.nome;
        EXPECT_EQ(int(c.controleFluxo), int(esperado.controleFluxo)) << caso.nome;
    }
}

TEST(AplicaParametro, TheChequeReadersDesignValuesStandWhereTheRowSaysNothing)
{
    ParametroLeitor p;
    p.PORTA_LEITOR = "COM1";
    p.BITS_SEGUNDOS_LEITOR = 115200;
    p.BITS_DADOS_LEITOR = 0;
    p.BITS_PARADA_LEITOR = 1;
    p.PARIDADE_LEITOR = "Nenhum";
    const ConfiguracaoSerial c = AplicaParametro(PadraoLeitorCMC7(), p);
    EXPECT_EQ(c.velocidade, 2400);
    EXPECT_EQ(c.bitsDados, 7);
    EXPECT_EQ(c.controleFluxo, ControleFluxo::Nenhum);
}

TEST(DispositivoDaPorta, WindowsNamesAndDevicePaths)
{
    const std::vector<std::pair<QString, QString>> casos = {
        {"COM1", "/dev/ttyS0"},  {"COM2", "/dev/ttyS1"},           {"COM10", "/dev/ttyS9"},
        {"com3", "/dev/ttyS2"},  {" COM4 ", "/dev/ttyS3"},         {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/pts/7", "/dev/pts/7"}, {"COM0", ""},                {"COM", ""},
        {"COM01", ""},           {"LPT1", ""},                     {"ttyUSB0", ""},
        {"", ""},                {"COM1:", ""},
    };
    for (const auto& [porta, dispositivo] : casos)
        EXPECT_EQ(DispositivoDaPorta(porta), dispositivo) << porta.toStdString();
}

// ---------------------------------------------------------------------------------------------
// Framing.

struct CasoSeparador {
    const char* nome;
    QByteArray inicio, fim;
    QList<QByteArray> leituras;
    QStringList pacotes;
};

TEST(SeparadorPacotes, PacketsWhateverPiecesTheyComeIn)
{
    const QByteArray crlf = kFimLinhaCodBar;
    const std::vector<CasoSeparador> casos = {
        {"a line split across reads", {}, crlf, {"2379", "0000\r", "\n"}, {"23790000"}},
        {"two lines in one read", {}, crlf, {"111\r\n222\r\n3"}, {"111", "222"}},
        {"a lone CR or LF stays inside the line", {}, crlf, {"12\r34\n56\r\n"}, {"12\r34\n56"}},
        {"blanks are the line's (the window trims)", {}, crlf, {" 789 \r\n"}, {" 789 "}},
        {"no terminator, no line", {}, crlf, {"123456"}, {}},
        {"an empty line", {}, crlf, {"\r\n"}, {""}},
        {"Windows-1252 bytes", {}, crlf, {"\xc7" "A\r\n"}, {QString::fromUtf8("ÇA")}},
        {"noise longer than a packet is dropped", {}, crlf, {QByteArray(5000, 'x'), "12\r\n"}, {"12"}},
        {"CMC-7 split over reads", kInicioCMC7, kFimCMC7, {"\x02<2370", "1234", ":\x03"}, {"23701234"}},
        {"junk before the start", kInicioCMC7, kFimCMC7, {"lixo\x02", "<ABC:\x03"}, {"ABC"}},
        {"two packets in one read", kInicioCMC7, kFimCMC7, {"\x02<A:\x03--\x02<B:\x03"}, {"A", "B"}},
        {"no start", kInicioCMC7, kFimCMC7, {"ABC:\x03"}, {}},
        {"no terminator", kInicioCMC7, kFimCMC7, {"\x02<ABC", "DEF"}, {}},
        {"a start again before the stop starts anew", kInicioCMC7, kFimCMC7, {"\x02<AB\x02<CD:\x03"}, {"CD"}},
        {"the stop split across reads", kInicioCMC7, kFimCMC7, {"\x02<AB:", "\x03"}, {"AB"}},
        {"a \"<\" without STX is no start", kInicioCMC7, kFimCMC7, {"<AB:\x03\x02<C:\x03"}, {"C"}},
    };
    for (const CasoSeparador& caso : casos) {
        SeparadorPacotes s(caso.inicio, caso.fim);
        QStringList pacotes;
        for (const QByteArray& l : caso.leituras)
            pacotes += s.recebe(l);
        EXPECT_EQ(pacotes, caso.pacotes) << caso.nome;
    }
}

// ---------------------------------------------------------------------------------------------
// The port, through a pseudo-terminal pair.

ConfiguracaoSerial naPty(const ParPty& pty, ConfiguracaoSerial c = PadraoLeitorCodBar())
{
    c.porta = pty.dispositivo();
    return c;
}

// Waits (on the event loop, no sleeping) until the spy has n signals.
bool espera(QSignalSpy& spy, int n)
{
    for (int i = 0; i < 50 && spy.count() < n; ++i)
        spy.wait(100);
    return spy.count() >= n;
}

QStringList textos(const QSignalSpy& spy)
{
    QStringList r;
    for (const QList<QVariant>& s : spy)
        r << s.at(0).toString();
    return r;
}

TEST(LeitorSerial, BarcodeLinesSentInPiecesArriveWhole)
{
    ParPty pty;
    LeitorSerial leitor(naPty(pty));
    leitor.setEnquadramento({}, kFimLinhaCodBar);
    QSignalSpy estado(&leitor, &LeitorSerial::estadoMudou);
    QSignalSpy pacotes(&leitor, &LeitorSerial::pacote);
    leitor.abre();
    ASSERT_TRUE(leitor.aberta());
    ASSERT_EQ(estado.count(), 1);
    EXPECT_TRUE(estado.at(0).at(0).toBool());

    pty.envia("23793381286");
    pty.envia("0000001234\r");
    pty.envia("\n8569\r\n");
    ASSERT_TRUE(espera(pacotes, 2));
    EXPECT_EQ(textos(pacotes), QStringList({"237933812860000001234", "8569"}));

    leitor.fecha();
    EXPECT_FALSE(leitor.aberta());
    ASSERT_EQ(estado.count(), 2);
    EXPECT_FALSE(estado.at(1).at(0).toBool());
}

TEST(LeitorSerial, ChequeLinesBetweenTheirStartAndStop)
{
    ParPty pty;
    LeitorSerial leitor(naPty(pty, PadraoLeitorCMC7()));
    leitor.setEnquadramento(kInicioCMC7, kFimCMC7);
    QSignalSpy pacotes(&leitor, &LeitorSerial::pacote);
    leitor.abre();
    pty.envia("\x02");
    pty.envia("<23712340018");
    pty.envia("0012345000000123456:");
    pty.envia("\x03");
    ASSERT_TRUE(espera(pacotes, 1));
    EXPECT_EQ(textos(pacotes), QStringList({"237123400180012345000000123456"}));
}

TEST(LeitorSerial, AFullSetOfSettingsOpensAndReads)
{
    // the rates and framings a station may store, on the closed port before it opens
    for (int velocidade : {2400, 14400, 38400}) {
        ParPty pty;
        ConfiguracaoSerial c = naPty(pty);
        c.velocidade = velocidade;
        c.bitsDados = 7;
        c.bitsParada = BitsParada::Dois;
        c.paridade = Paridade::Espaco;
        c.controleFluxo = ControleFluxo::Software;
        LeitorSerial leitor(c);
        QSignalSpy pacotes(&leitor, &LeitorSerial::pacote);
        ASSERT_NO_THROW(leitor.abre()) << velocidade;
        pty.envia("1\r\n");
        EXPECT_TRUE(espera(pacotes, 1)) << velocidade;
    }
}

// The message of the Error the call raises, or "" when it raises none.
QString erroDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

TEST(LeitorSerial, PortsThatDoNotOpenSayWhyAndStayClosed)
{
    ParPty pty;
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("porta");
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antes");
    }
    struct Caso {
        const char* nome;
        ConfiguracaoSerial configuracao;
        const char* motivo;
    };
    ConfiguracaoSerial umEMeio = naPty(pty);
    umEMeio.bitsParada = BitsParada::UmEMeio;
    ConfiguracaoSerial semDispositivo = PadraoLeitorCodBar();
    semDispositivo.porta = "/dev/korvo-nao-existe";
    ConfiguracaoSerial nomeDesconhecido = PadraoLeitorCodBar();
    nomeDesconhecido.porta = "LPT1";
    ConfiguracaoSerial pasta = PadraoLeitorCodBar();
    pasta.porta = dir.path() + "/nova";
    ConfiguracaoSerial naoSerial = PadraoLeitorCodBar();
    naoSerial.porta = arquivo;
    const std::vector<Caso> casos = {
        {"1.5 stop bits", umEMeio, "1,5 bit de parada"},
        {"a missing device", semDispositivo, "não existe"},
        {"a name that is no port", nomeDesconhecido, "nome desconhecido"},
        {"a path where nothing is", pasta, "não existe"},
        {"a plain file", naoSerial, "não é uma porta serial"},
    };
    for (const Caso& caso : casos) {
        LeitorSerial leitor(caso.configuracao);
        QSignalSpy estado(&leitor, &LeitorSerial::estadoMudou);
        const QString msg = erroDe([&] { leitor.abre(); });
        EXPECT_TRUE(msg.contains(QString::fromUtf8(caso.motivo))) << caso.nome << ": " << msg.toStdString();
        EXPECT_FALSE(leitor.aberta()) << caso.nome;
        EXPECT_EQ(estado.count(), 0) << caso.nome;
    }
    // a name never creates a file, nor writes to one
    EXPECT_FALSE(QFile::exists(dir.path() + "/nova"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "antes");
}

TEST(LeitorSerial, OneDeviceOpensOnce)
{
    ParPty pty;
    LeitorSerial codbar(naPty(pty));
    codbar.abre();
    LeitorSerial cmc7(naPty(pty, PadraoLeitorCMC7()));
    const QString msg = erroDe([&] { cmc7.abre(); });
    EXPECT_TRUE(msg.contains("em uso")) << msg.toStdString();
    EXPECT_FALSE(cmc7.aberta());
    EXPECT_TRUE(codbar.aberta());
    // once the first lets it go, the second opens
    codbar.fecha();
    EXPECT_NO_THROW(cmc7.abre());
}

TEST(LeitorSerial, SettingsGoToTheClosedPortOnly)
{
    ParPty pty;
    LeitorSerial leitor(naPty(pty));
    leitor.abre();
    ConfiguracaoSerial outra = leitor.configuracao();
    outra.velocidade = 2400;
    EXPECT_THROW(leitor.setConfiguracao(outra), Error);
    EXPECT_EQ(leitor.configuracao().velocidade, 9600);
    leitor.fecha();
    leitor.setConfiguracao(outra);
    EXPECT_EQ(leitor.configuracao().velocidade, 2400);
}

TEST(LeitorSerial, TheLeitorButtonClosesEditsAndReopens)
{
    ParPty a, b;
    LeitorSerial leitor(naPty(a));
    leitor.setEnquadramento({}, kFimLinhaCodBar);
    leitor.abre();
    QSignalSpy estado(&leitor, &LeitorSerial::estadoMudou);
    QSignalSpy pacotes(&leitor, &LeitorSerial::pacote);

    // the user points the reader at the other device
    bool fechadaAoEditar = false;
    leitor.ajustaPeloUsuario([&](const ConfiguracaoSerial& atual) -> std::optional<ConfiguracaoSerial> {
        fechadaAoEditar = !leitor.aberta();
        EXPECT_EQ(atual.porta, a.dispositivo());
        return naPty(b);
    });
    EXPECT_TRUE(fechadaAoEditar);
    EXPECT_TRUE(leitor.aberta());
    EXPECT_EQ(estado.count(), 2);
    b.envia("42\r\n");
    ASSERT_TRUE(espera(pacotes, 1));
    EXPECT_EQ(textos(pacotes), QStringList({"42"}));

    // Cancel: the same settings, the port open again
    leitor.ajustaPeloUsuario([](const ConfiguracaoSerial&) { return std::nullopt; });
    EXPECT_TRUE(leitor.aberta());
    EXPECT_EQ(leitor.configuracao().porta, b.dispositivo());

    // a setting the port refuses: the reason, and the port closed
    const QString msg = erroDe([&] {
        leitor.ajustaPeloUsuario([&](const ConfiguracaoSerial& atual) -> std::optional<ConfiguracaoSerial> {
            ConfiguracaoSerial c = atual;
            c.bitsParada = BitsParada::UmEMeio;
            return c;
        });
    });
    EXPECT_TRUE(msg.contains("1,5")) << msg.toStdString();
    EXPECT_FALSE(leitor.aberta());
}

TEST(LampadaSerial, LitWhileThePortIsOpen)
{
    ParPty pty;
    LeitorSerial leitor(naPty(pty));
    LampadaSerial lampada;
    QSignalSpy mudou(&lampada, &LampadaSerial::mudou);
    lampada.ligaA(&leitor);
    EXPECT_FALSE(lampada.acesa());
    EXPECT_EQ(mudou.count(), 0);   // bound to a closed port: nothing changed
    leitor.abre();
    EXPECT_TRUE(lampada.acesa());
    leitor.fecha();
    EXPECT_FALSE(lampada.acesa());
    ASSERT_EQ(mudou.count(), 2);
    EXPECT_TRUE(mudou.at(0).at(0).toBool());
    EXPECT_FALSE(mudou.at(1).at(0).toBool());

    // a lamp bound to an open port is lit at once
    leitor.abre();
    LampadaSerial outra;
    outra.ligaA(&leitor);
    EXPECT_TRUE(outra.acesa());
}

TEST(LampadaSerial, GoesOutWhenTheDeviceGoesAway)
{
    ParPty pty;
    LeitorSerial leitor(naPty(pty));
    LampadaSerial lampada;
    lampada.ligaA(&leitor);
    leitor.abre();
    QSignalSpy estado(&leitor, &LeitorSerial::estadoMudou);
    pty.desliga();
    ASSERT_TRUE(espera(estado, 1));
    EXPECT_FALSE(leitor.aberta());
    EXPECT_FALSE(lampada.acesa());
}

TEST(DialogoPortaSerial, ShowsTheSettingsAndAnswersTheChoice)
{
    ConfiguracaoSerial c;
    c.porta = "COM3";
    c.velocidade = 19200;
    c.bitsDados = 7;
    c.bitsParada = BitsParada::UmEMeio;
    c.paridade = Paridade::Impar;
    c.controleFluxo = ControleFluxo::Software;
    DialogoPortaSerial d(c);
    EXPECT_EQ(d.cbPorta->currentText(), "COM3");
    EXPECT_EQ(d.cbVelocidade->currentText(), "19200");
    EXPECT_EQ(d.cbBitsDados->currentText(), "7");
    EXPECT_EQ(d.cbBitsParada->currentText(), "1,5");   // the stored setting shown as it is
    EXPECT_EQ(d.cbParidade->currentText(), QString::fromUtf8("Ímpar"));
    EXPECT_EQ(d.configuracao(), c);

    d.cbPorta->setCurrentText("/dev/ttyUSB0");
    d.cbVelocidade->setCurrentText("2400");
    d.cbBitsDados->setCurrentText("8");
    d.cbBitsParada->setCurrentText("2");
    d.cbParidade->setCurrentText(QString::fromUtf8("Espaço"));
    d.cbControleFluxo->setCurrentIndex(d.cbControleFluxo->findData(int(ControleFluxo::Hardware)));
    const ConfiguracaoSerial e = d.configuracao();
    EXPECT_EQ(e.porta, "/dev/ttyUSB0");
    EXPECT_EQ(e.velocidade, 2400);
    EXPECT_EQ(e.bitsDados, 8);
    EXPECT_EQ(e.bitsParada, BitsParada::Dois);
    EXPECT_EQ(e.paridade, Paridade::Espaco);
    EXPECT_EQ(e.controleFluxo, ControleFluxo::Hardware);

    // an odd stored rate is offered as it stands
    c.velocidade = 600;
    DialogoPortaSerial d2(c);
    EXPECT_EQ(d2.configuracao().velocidade, 600);
}

TEST(DialogoPortaSerial, Screenshot)
{
    DialogoPortaSerial d(PadraoLeitorCodBar());
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    korvo::test::expectLegible(d);
    for (QComboBox* c : d.findChildren<QComboBox*>())
        EXPECT_GE(c->width(), c->sizeHint().width()) << c->objectName().toStdString();
    d.grab().save(korvo::test::artifactDir("peripherals") + "/dialogo_porta_serial.png");
}

// ---------------------------------------------------------------------------------------------
// The station's stored row, end to end: it points at the pair's device.

class ParametroDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() { korvo::test::bindSharedDatabase(); }
    void SetUp() override
    {
        korvo::db::Database::dataBase().execRaw(
            "DELETE FROM korvo_pcp.parametro_balanca WHERE estacao LIKE 'PERIFERICOS-%'");
    }
};

TEST_F(ParametroDb, TheStationsRowOpensTheReaderOnItsDevice)
{
    ParPty pty;
    korvo::db::Database::dataBase().execRaw(
        QStringLiteral("INSERT INTO korvo_pcp.parametro_balanca (codigo_empresa, estacao, porta_leitor, bits_segundos_leitor,"
                       " bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, tipo_leitor)"
                       " VALUES (1, 'PERIFERICOS-1', '%1', 4800, 8, 2, 'Par', NULL, 'S')").arg(pty.dispositivo()));
    EXPECT_FALSE(LeParametroLeitor(2, "periféricos-1"));
    EXPECT_FALSE(LeParametroLeitor(1, "PERIFERICOS-2"));
    const std::optional<ParametroLeitor> p = LeParametroLeitor(1, "perifericos-1");   // the name upper-cased
    ASSERT_TRUE(p);
    EXPECT_EQ(p->PORTA_LEITOR, pty.dispositivo());
    EXPECT_EQ(p->BITS_PARADA_LEITOR, 2);
    EXPECT_EQ(p->CONTROLE_FLUXO_LEITOR, "");
    EXPECT_EQ(p->TIPO_LEITOR, "S");

    LeitorSerial leitor(PadraoLeitorCMC7());
    leitor.setConfiguracao(AplicaParametro(leitor.configuracao(), *p));
    EXPECT_EQ(leitor.configuracao().velocidade, 4800);
    EXPECT_EQ(leitor.configuracao().controleFluxo, ControleFluxo::Nenhum);
    leitor.setEnquadramento(kInicioCMC7, kFimCMC7);
    QSignalSpy pacotes(&leitor, &LeitorSerial::pacote);
    leitor.abre();
    pty.envia("\x02<34112340:\x03");
    ASSERT_TRUE(espera(pacotes, 1));
    EXPECT_EQ(textos(pacotes), QStringList({"34112340"}));
}

} // namespace
