#pragma once
// The settings of a serial port as the readers of the workstation keep them, the station's stored row
// of KORVO_PCP.PARAMETRO_BALANCA and how that row changes them, and how a port's name finds its device.
#include <QString>
#include <optional>

namespace korvo::serial {

enum class BitsParada { Um, UmEMeio, Dois };
enum class Paridade { Nenhuma, Par, Impar, Marca, Espaco };
enum class ControleFluxo { Nenhum, Hardware, Software };

struct ConfiguracaoSerial {
    QString porta;                  // "COM2", or a device path such as "/dev/ttyUSB0"
    int velocidade = 9600;          // bits per second
    int bitsDados = 8;              // 5 to 8
    BitsParada bitsParada = BitsParada::Um;
    Paridade paridade = Paridade::Nenhuma;
    ControleFluxo controleFluxo = ControleFluxo::Nenhum;
    bool operator==(const ConfiguracaoSerial&) const = default;
};

// The ports' design values, which hold until a stored row or the user changes them.
// Barcode reader: COM2, 9600 baud, 8 data bits, no parity, one stop bit, RTS/CTS handshake.
ConfiguracaoSerial PadraoLeitorCodBar();
// CMC-7 cheque reader: COM2, 2400 baud, 7 data bits, no parity, one stop bit, no flow control.
ConfiguracaoSerial PadraoLeitorCMC7();

// The rates a stored row may set; any other stored rate keeps the port's.
bool VelocidadeAceita(int velocidade);

// The reader columns of the station's PARAMETRO_BALANCA row; a null number is 0, a null text empty.
struct ParametroLeitor {
    QString PORTA_LEITOR;
    qlonglong BITS_SEGUNDOS_LEITOR = 0;
    qlonglong BITS_DADOS_LEITOR = 0;
    double BITS_PARADA_LEITOR = 0;
    QString PARIDADE_LEITOR;
    QString CONTROLE_FLUXO_LEITOR;
    QString TIPO_LEITOR;            // "S": the cheque reader is in use
};

// The settings after the row is applied over Atual, in the readers' order: the port; the rate when it is
// 2400, 4800, 9600, 14400, 19200 or 38400; the data bits when 5 to 8; stop bits 1 one, 1.5 one and a half,
// any other value two; parity "Nenhum", "Par", "Ímpar", "Marca", any other text space; flow "Nenhum",
// "Hardware", "Software", any other text keeps the port's. Texts are compared exactly. The port's name
// is taken without surrounding blanks.
ConfiguracaoSerial AplicaParametro(const ConfiguracaoSerial& Atual, const ParametroLeitor& Parametro);

// The row of the company and workstation (the name upper-cased here), or nothing.
std::optional<ParametroLeitor> LeParametroLeitor(qlonglong CodigoEmpresa, const QString& Estacao);

// The device of a port name: "COMn" (n from 1, any case) is /dev/ttyS(n-1); a name with "/" is a
// device path as it stands; any other name has no device (empty).
QString DispositivoDaPorta(const QString& Porta);

} // namespace korvo::serial
