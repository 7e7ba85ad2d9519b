#include "platform/chequeprinter/impressora.h"

#include "platform/text/cp1252.h"
#include "platform/db/errors.h"
#include "platform/serial/leitor.h"

#include <QSerialPort>

namespace korvo::chequeprinter {

namespace {

constexpr char ESC = 0x1B;
constexpr int kEsperaEscrita = 10000;   // ms for one piece to leave; a printer is slow, never this slow

// A text of a TSP field without what would end the field or start a command.
QByteArray textoTSP(const QString& Texto)
{
    QByteArray b = toCp1252(Texto);
    b.removeIf([](char c) { return c == '$' || uchar(c) < 0x20 || uchar(c) == 0x7F; });
    return b;
}

QByteArray comando(char Letra, const QByteArray& Texto = {})
{
    return QByteArray(1, ESC) + Letra + Texto;
}

// The library, or nothing once the user is told why it is not there.
template <typename Obtem>
auto instalada(Obtem obtem, const MensagemErro& Erro) -> std::remove_reference_t<decltype(obtem())>*
{
    try {
        return &obtem();
    } catch (const Error& e) {
        Erro(e.message());
        return nullptr;
    }
}

} // namespace

MarcaCheque MarcaDaImpressora(const QString& MarcaImpressora)
{
    if (MarcaImpressora == QLatin1String("TSP"))
        return MarcaCheque::TSP;
    if (MarcaImpressora == QLatin1String("BEMATECH"))
        return MarcaCheque::Bematech;
    if (MarcaImpressora == QLatin1String("SCHALTER"))
        return MarcaCheque::Schalter;
    return MarcaCheque::Nenhuma;
}

QString ErroAbrirPorta(const QString& PortaImpressao)
{
    return QStringLiteral("ERRO ao abrir a Porta ") + PortaImpressao + QStringLiteral(". Verifique!");
}

QList<QByteArray> ComandosTSP(const CamposCheque& c, const QString& Cidade)
{
    return {
        QByteArray("\x1b@", 2),
        comando('m', "REAL$REAIS$"),
        comando('B', textoTSP(c.digito_impressora_cheque)),
        comando('N', textoTSP(c.nominal) + '$'),
        comando('C', textoTSP(Cidade) + '$'),
        comando('D', textoTSP(c.data)),
        comando('v', QByteArray::number(c.valor) + '$'),
    };
}

serial::ConfiguracaoSerial ConfiguracaoTSP(const QString& PortaImpressao)
{
    return {.porta = PortaImpressao, .velocidade = 9600, .bitsDados = 8, .bitsParada = serial::BitsParada::Um,
            .paridade = serial::Paridade::Nenhuma, .controleFluxo = serial::ControleFluxo::Nenhum};
}

void ImprimeTSP(const QString& PortaImpressao, const CamposCheque& Cheque, const QString& Cidade)
{
    QSerialPort porta;
    serial::AbrePortaSerial(porta, ConfiguracaoTSP(PortaImpressao), QIODevice::WriteOnly);
    for (const QByteArray& peca : ComandosTSP(Cheque, Cidade)) {
        const bool escrito = porta.write(peca) == peca.size() && porta.waitForBytesWritten(kEsperaEscrita)
                             && porta.bytesToWrite() == 0;
        if (!escrito) {
            const QString porque = porta.error() == QSerialPort::NoError ? QStringLiteral("a impressora não recebeu os dados")
                                                                         : serial::MotivoPorta(porta);
            porta.close();
            throw Error(QStringLiteral("Impressora de cheques na porta %1: %2.").arg(PortaImpressao, porque));
        }
    }
    porta.close();
}

void ImprimeBematech(BibliotecaBematech& b, const QString& PortaImpressao, const CamposCheque& c, const QString& Cidade,
                     const MensagemErro& Erro)
{
    if (b.Bematech_DP_IniciaPorta(toCp1252(PortaImpressao)) == 0)
        Erro(ErroAbrirPorta(PortaImpressao));
    const int r = b.Bematech_DP_ImprimeCheque(toCp1252(c.codigo_banco), toCp1252(ValorBematech(c.valor)),
                                              toCp1252(c.nominal), toCp1252(Cidade), toCp1252(c.data), QByteArray());
    if (r == 0)
        Erro(kErroComunicacao);
    else if (r == -2)
        Erro(kParametroInvalido);
    else if (r == -3)
        Erro(kBancoNaoEncontrado);
}

void ImprimeSchalter(BibliotecaSchalter& b, const QString& PortaImpressao, const CamposCheque& c, const QString& Cidade,
                     const MensagemErro& Erro)
{
    const std::optional<int> porta = PortaSchalter(PortaImpressao);
    if (!porta) {
        Erro(QStringLiteral("A impressora de cheques SCHALTER só trabalha nas portas COM1 a COM4; a porta configurada "
                            "nesta estação é \"%1\". O cheque não foi impresso.")
                 .arg(PortaImpressao));
        return;
    }
    b.NSCheq_ChangePort(*porta);
    b.cmdsSendBank(toCp1252(c.codigo_banco));
    b.cmdsSendCity(toCp1252(Cidade.left(20)));
    b.cmdsSendDate(0, toCp1252(c.data_schalter.mid(0, 2)), toCp1252(c.data_schalter.mid(2, 2)),
                   toCp1252(c.data_schalter.mid(6, 2)));
    b.cmdsSendName(toCp1252(c.nominal));
    if (b.cmdsSendValor(toCp1252(c.valor_schalter)) == 0)
        Erro(kErroComunicacao);
}

MarcaCheque ImprimeCheque(const QString& MarcaImpressora, const QString& PortaImpressao, const CamposCheque& Cheque,
                          const CidadesCheque& Cidades, BibliotecasCheque& Bibliotecas, const MensagemErro& Erro)
{
    const MarcaCheque marca = MarcaDaImpressora(MarcaImpressora);
    switch (marca) {
    case MarcaCheque::Nenhuma:
        break;
    case MarcaCheque::TSP:
        ImprimeTSP(PortaImpressao, Cheque, Cidades.tsp);
        break;
    case MarcaCheque::Bematech:
        if (BibliotecaBematech* b = instalada([&]() -> auto& { return Bibliotecas.bematech(); }, Erro))
            ImprimeBematech(*b, PortaImpressao, Cheque, Cidades.local, Erro);
        break;
    case MarcaCheque::Schalter:
        if (BibliotecaSchalter* b = instalada([&]() -> auto& { return Bibliotecas.schalter(); }, Erro))
            ImprimeSchalter(*b, PortaImpressao, Cheque, Cidades.local, Erro);
        break;
    }
    return marca;
}

} // namespace korvo::chequeprinter
