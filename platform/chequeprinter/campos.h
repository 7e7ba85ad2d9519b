#pragma once
// The fields a cheque printer is sent, computed from the cheque's bank movement.
#include <QDate>
#include <QString>
#include <optional>

namespace korvo::chequeprinter {

// The movement's columns the print reads (KORVO_FIN.MOVIMENTO_BANCARIO with its account's bank).
struct MovimentoCheque {
    qlonglong CODIGO_BANCO = 0;
    QString DIGITO_IMPRESSORA_CHEQUE;   // the bank's code for the cheque printer
    QString NOMINAL;
    QDate DATA;
    QDate DATA_VENCIMENTO;              // invalid: none
    double VALOR = 0;
};

struct CamposCheque {
    QString codigo_banco;               // three digits, leading zeros: "001"
    QString digito_impressora_cheque;
    QString nominal;
    QString data;                       // the movement date, "DDMMYY"
    QString data_schalter;              // the due date, or the movement date without one, "DDMMYYYY"
    qint64 valor = 0;                   // cents
    QString valor_schalter;             // cents in 14 digits, leading zeros
};

// Raises korvo::Error for a movement without a date, or an amount that is negative, not a number or
// wider than 14 digits of cents. The amount is rounded to the cent on its decimal digits: 12345.67 is
// 1234567 cents, never 1234566.
CamposCheque CamposDoCheque(const MovimentoCheque& Movimento);

// The amount as the BEMATECH library takes it: thousands grouped, at least two integer digits, two
// decimals, "1.234,50".
QString ValorBematech(qint64 Centavos);

// The city a TSP cheque prints: the company filter's; the local company's when the filter is on all
// companies (code 0) or its company has no city, so that no cheque prints without a city.
QString CidadeTSP(double CodigoEmpresaFiltro, const QString& CidadeFiltro, const QString& CidadeLocal);

// The SCHALTER library's port number: "COM1" 0 to "COM4" 3; nothing for any other name.
std::optional<int> PortaSchalter(const QString& Porta);

} // namespace korvo::chequeprinter
