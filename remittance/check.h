#pragma once
// The check of a written remittance file, read back from disk: record lengths and characters, the
// header, the trailer, the title count and the total, as the payment's bank and layout want them.
// It takes the file and the counters the writing kept, and answers the messages it finds; showing
// them and what follows is the run's.
#include <QString>
#include <QStringList>

namespace korvo::remittance {

// The counters the check compares with the file.
struct ContadoresRemessa {
    double QtdeTitulosRemessa = 0;
    double QtdeRegistrosDetalhe = 0;
    double QtdeRegistrosComplementares = 0;
    double ValorGravado = 0;
    double ValorTotalPagar = 0;
    QStringList SeusNumeros;   // of each line, where it is an item's record
};

// The messages for the file at caminho, in the order the check shows them; none when it passes.
// A file that cannot be read raises korvo::Error.
QStringList verificaArquivoRemessa(const QString& caminho, int codigoBanco, const QString& leiaute, const ContadoresRemessa& c);

} // namespace korvo::remittance
