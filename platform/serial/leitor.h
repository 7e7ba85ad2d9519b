#pragma once
// A serial port with its settings and packet framing, as the barcode and cheque readers use it, and the
// opening of a port by the workstation's port names that every serial device of the module goes through.
//
// A reader window composes it so: on showing, fecha(); the station's row (LeParametroLeitor) applied
// with setConfiguracao(AplicaParametro(configuracao(), row)); setEnquadramento; abre(), its Error
// turned into the window's open-failure message. The "Leitor" button is ajustaPeloUsuario.
#include "platform/serial/configuracao.h"
#include "platform/serial/separador.h"

#include <QIODevice>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

class QSerialPort;

namespace korvo::serial {

// Applies the settings to the closed port and opens it. Raises korvo::Error naming the port and the
// reason, the port left closed, when the name finds no device, with 1.5 stop bits (the system would run
// one stop bit without a word), or when the device does not open: missing, already open (here or in
// another program: a device opens once), not a serial device, or refusing a setting. A name never
// creates a file.
void AbrePortaSerial(QSerialPort& Porta, const ConfiguracaoSerial& Configuracao,
                     QIODevice::OpenMode Modo = QIODevice::ReadWrite);

// Why the port failed, in Portuguese, from the kind of error it records.
QString MotivoPorta(const QSerialPort& Porta);
// A reader window's open-failure text followed by what the failure says: the port, its device and the
// reason the system gave (or the error that came before the opening).
QString ComMotivoDaFalha(const QString& Texto, const std::exception& Falha);

class LeitorSerial : public QObject {
    Q_OBJECT
public:
    explicit LeitorSerial(const ConfiguracaoSerial& Padrao, QObject* parent = nullptr);
    ~LeitorSerial() override;

    const ConfiguracaoSerial& configuracao() const { return configuracao_; }
    // Settings go to the closed port: raises korvo::Error while it is open.
    void setConfiguracao(const ConfiguracaoSerial& Configuracao);
    void setEnquadramento(const QByteArray& Inicio, const QByteArray& Fim);
    const SeparadorPacotes& enquadramento() const { return separador_; }

    // Opens the port with its settings (nothing when it is open); raises as AbrePortaSerial.
    void abre();
    void fecha();
    bool aberta() const;

    // The "Leitor" button: closes the port, lets the user edit its settings (Editar answers the new
    // settings, or nothing to keep them) and opens it when it is closed. Raises as abre(), the port
    // left closed.
    void ajustaPeloUsuario(const std::function<std::optional<ConfiguracaoSerial>(const ConfiguracaoSerial&)>& Editar);

signals:
    // After the port opens (true) and after it closes (false), also when the device goes away.
    void estadoMudou(bool Aberta);
    // One framed packet, on the thread of the reader's window.
    void pacote(const QString& Texto);

private:
    void recebe();
    QSerialPort* porta_;
    ConfiguracaoSerial configuracao_;
    SeparadorPacotes separador_;
};

} // namespace korvo::serial
