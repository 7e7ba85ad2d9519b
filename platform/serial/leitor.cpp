#include "platform/serial/leitor.h"

#include "platform/db/errors.h"

#include <QSerialPort>

namespace korvo::serial {

namespace {

QSerialPort::Parity paridadeQt(Paridade p)
{
    switch (p) {
    case Paridade::Nenhuma: return QSerialPort::NoParity;
    case Paridade::Par: return QSerialPort::EvenParity;
    case Paridade::Impar: return QSerialPort::OddParity;
    case Paridade::Marca: return QSerialPort::MarkParity;
    case Paridade::Espaco: return QSerialPort::SpaceParity;
    }
    return QSerialPort::NoParity;
}

QSerialPort::FlowControl fluxoQt(ControleFluxo f)
{
    switch (f) {
    case ControleFluxo::Nenhum: return QSerialPort::NoFlowControl;
    case ControleFluxo::Hardware: return QSerialPort::HardwareControl;
    case ControleFluxo::Software: return QSerialPort::SoftwareControl;
    }
    return QSerialPort::NoFlowControl;
}

QString motivo(const QSerialPort& p, const QString& dispositivo)
{
    switch (p.error()) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("o dispositivo %1 não existe").arg(dispositivo);
    case QSerialPort::PermissionError:
        return QStringLiteral("o dispositivo %1 está em uso por outro leitor ou programa, ou não há permissão de acesso")
            .arg(dispositivo);
    case QSerialPort::OpenError:
        return QStringLiteral("a porta já está aberta");
    case QSerialPort::UnsupportedOperationError:
        return QStringLiteral("%1 não é uma porta serial ou recusou as configurações").arg(dispositivo);
    default:
        return QStringLiteral("%1: %2").arg(dispositivo, MotivoPorta(p));
    }
}

} // namespace

QString MotivoPorta(const QSerialPort& Porta)
{
    switch (Porta.error()) {
    case QSerialPort::NoError: return QStringLiteral("nenhum erro");
    case QSerialPort::DeviceNotFoundError: return QStringLiteral("o dispositivo não existe");
    case QSerialPort::PermissionError: return QStringLiteral("o dispositivo está em uso ou não há permissão de acesso");
    case QSerialPort::OpenError: return QStringLiteral("a porta já está aberta");
    case QSerialPort::NotOpenError: return QStringLiteral("a porta não está aberta");
    case QSerialPort::WriteError: return QStringLiteral("erro ao enviar dados pela porta");
    case QSerialPort::ReadError: return QStringLiteral("erro ao receber dados pela porta");
    case QSerialPort::ResourceError: return QStringLiteral("o dispositivo foi desligado ou deixou de responder");
    case QSerialPort::UnsupportedOperationError: return QStringLiteral("a porta recusou a operação ou as configurações");
    case QSerialPort::TimeoutError: return QStringLiteral("tempo de espera esgotado");
    case QSerialPort::UnknownError: break;
    }
    return QStringLiteral("erro não especificado da porta serial");
}

void AbrePortaSerial(QSerialPort& Porta, const ConfiguracaoSerial& c, QIODevice::OpenMode Modo)
{
    const QString dispositivo = DispositivoDaPorta(c.porta);
    const QString nome = c.porta.trimmed().isEmpty() ? QStringLiteral("(sem nome)") : c.porta.trimmed();
    if (Porta.isOpen())
        Porta.close();
    if (dispositivo.isEmpty())
        throw Error(QStringLiteral("Porta serial %1: nome desconhecido; use COM1, COM2, ... (COM1 é /dev/ttyS0) "
                                   "ou o caminho do dispositivo, como /dev/ttyUSB0.").arg(nome));
    if (c.bitsParada == BitsParada::UmEMeio)
        throw Error(QStringLiteral("Porta serial %1: 1,5 bit de parada não é suportado; use 1 ou 2.").arg(nome));
    if (c.bitsDados < 5 || c.bitsDados > 8)
        throw Error(QStringLiteral("Porta serial %1: %2 bits de dados não são suportados.").arg(nome).arg(c.bitsDados));
    if (c.velocidade <= 0)
        throw Error(QStringLiteral("Porta serial %1: velocidade %2 inválida.").arg(nome).arg(c.velocidade));
    // Settings go to the closed port: applied to an open pseudo-terminal some of them fail.
    Porta.setPortName(dispositivo);
    Porta.setBaudRate(c.velocidade);
    Porta.setDataBits(QSerialPort::DataBits(c.bitsDados));
    Porta.setStopBits(c.bitsParada == BitsParada::Um ? QSerialPort::OneStop : QSerialPort::TwoStop);
    Porta.setParity(paridadeQt(c.paridade));
    Porta.setFlowControl(fluxoQt(c.controleFluxo));
    if (!Porta.open(Modo)) {
        const QString porque = motivo(Porta, dispositivo);
        Porta.close();
        throw Error(QStringLiteral("Porta serial %1: %2.").arg(nome, porque));
    }
}

QString ComMotivoDaFalha(const QString& Texto, const std::exception& Falha)
{
    const QString motivo = QString::fromUtf8(Falha.what()).trimmed();
    return motivo.isEmpty() ? Texto : Texto + QStringLiteral("\n\n") + motivo;
}

LeitorSerial::LeitorSerial(const ConfiguracaoSerial& Padrao, QObject* parent)
    : QObject(parent), porta_(new QSerialPort(this)), configuracao_(Padrao)
{
    connect(porta_, &QSerialPort::readyRead, this, &LeitorSerial::recebe);
    connect(porta_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // an unplugged adapter or a hung-up line: the port is gone, and the lights must say so (left
        // open, a hung-up line would report its read error without end)
        if ((e == QSerialPort::ResourceError || e == QSerialPort::ReadError) && porta_->isOpen())
            fecha();
    });
}

LeitorSerial::~LeitorSerial()
{
    if (porta_->isOpen())
        porta_->close();
}

void LeitorSerial::setConfiguracao(const ConfiguracaoSerial& Configuracao)
{
    if (aberta())
        throw Error(QStringLiteral("Porta serial %1: feche a porta antes de mudar as configurações.").arg(configuracao_.porta));
    configuracao_ = Configuracao;
}

void LeitorSerial::setEnquadramento(const QByteArray& Inicio, const QByteArray& Fim)
{
    separador_.setSequencias(Inicio, Fim);
}

bool LeitorSerial::aberta() const
{
    return porta_->isOpen();
}

void LeitorSerial::abre()
{
    if (aberta())
        return;
    separador_.limpa();
    AbrePortaSerial(*porta_, configuracao_);
    emit estadoMudou(true);
}

void LeitorSerial::fecha()
{
    if (!aberta())
        return;
    porta_->close();
    separador_.limpa();
    emit estadoMudou(false);
}

void LeitorSerial::ajustaPeloUsuario(
    const std::function<std::optional<ConfiguracaoSerial>(const ConfiguracaoSerial&)>& Editar)
{
    fecha();
    if (const std::optional<ConfiguracaoSerial> nova = Editar(configuracao_))
        configuracao_ = *nova;
    abre();
}

void LeitorSerial::recebe()
{
    const QStringList pacotes = separador_.recebe(porta_->readAll());
    for (const QString& p : pacotes) {
        emit pacote(p);
        if (!aberta())   // a handler closed the port: what else was read is not wanted
            break;
    }
}

} // namespace korvo::serial
