#pragma once
// The cheque printer drivers: "TSP" by its escape commands on a serial port, "BEMATECH" and "SCHALTER"
// through their vendors' libraries. ImprimeCheque is the payment window's cheque print once it has read
// the movement (CamposDoCheque) and its cities.
#include "platform/chequeprinter/biblioteca.h"
#include "platform/chequeprinter/campos.h"
#include "platform/serial/configuracao.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace korvo::chequeprinter {

enum class MarcaCheque { Nenhuma, TSP, Bematech, Schalter };

// The make as the workstation's settings write it, compared exactly: "TSP", "BEMATECH", "SCHALTER";
// any other text (other case included) is no make the module drives.
MarcaCheque MarcaDaImpressora(const QString& MarcaImpressora);

// The cities of the print: the "Local" company's for BEMATECH and SCHALTER, CidadeTSP's for TSP.
struct CidadesCheque {
    QString local;
    QString tsp;
};

// Shows one of the drivers' error messages (an error box with OK); the print goes on after it.
using MensagemErro = std::function<void(const QString&)>;

// The messages the drivers show.
inline const QString kErroComunicacao = QStringLiteral("Erro de comunicação com a Impressora. Verifique!");
inline const QString kParametroInvalido = QStringLiteral("Parâmetro Inválido. Verifique!");
inline const QString kBancoNaoEncontrado = QStringLiteral("Banco não encontrado no arquivo de bancos. Verifique!");
QString ErroAbrirPorta(const QString& PortaImpressao);   // "ERRO ao abrir a Porta COM1. Verifique!"

// The TSP commands, each piece as it is flushed to the port, in Windows-1252: reset; currency names;
// bank; payee; city; date; amount in cents. A "$" (the printer's field end) or a control character inside
// a text is left out, so that no text ends its field early or sends a command.
QList<QByteArray> ComandosTSP(const CamposCheque& Cheque, const QString& Cidade);
// The port of a TSP printer: 9600 baud, 8 data bits, no parity, one stop bit, no flow control.
serial::ConfiguracaoSerial ConfiguracaoTSP(const QString& PortaImpressao);
// Opens the port by the serial port names (never creating a file), writes the commands piece by piece
// and closes it. Raises korvo::Error when the port does not open or a write fails.
void ImprimeTSP(const QString& PortaImpressao, const CamposCheque& Cheque, const QString& Cidade);

void ImprimeBematech(BibliotecaBematech& Biblioteca, const QString& PortaImpressao, const CamposCheque& Cheque,
                     const QString& Cidade, const MensagemErro& Erro);
// A port other than COM1 to COM4 gets a message and nothing is sent.
void ImprimeSchalter(BibliotecaSchalter& Biblioteca, const QString& PortaImpressao, const CamposCheque& Cheque,
                     const QString& Cidade, const MensagemErro& Erro);

// Prints the cheque on the workstation's printer by its make; any other make prints nothing and says
// nothing. A BEMATECH or SCHALTER library that is not installed gets a message saying so. Messages never
// stop the caller; a TSP port that does not open or write raises korvo::Error. Answers the make driven.
MarcaCheque ImprimeCheque(const QString& MarcaImpressora, const QString& PortaImpressao, const CamposCheque& Cheque,
                          const CidadesCheque& Cidades, BibliotecasCheque& Bibliotecas, const MensagemErro& Erro);

} // namespace korvo::chequeprinter
