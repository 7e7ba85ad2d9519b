#pragma once
// The readers of the FEBRABAN CNAB 240 payment return files: the generic layout and the banks'
// variants of it. Each fills the host's return window from the file named in its Edit2 and
// writes nothing to the database. A file that cannot be read or is damaged (a record not of 240
// characters, no trailer at its end), or a value of it that does not convert, raises korvo::Error
// and leaves b_processa disabled; a remittance offered to a reader that recognises one is refused
// with a warning and korvo::Abort.
#include "platform/host/objects/return_window.h"

namespace korvo::returns {

void processar_retorno_cnab240(host::TF_Processar_Retorno*& Form);
void processar_retorno_brasil(host::TF_Processar_Retorno*& Form);
void processar_retorno_bradescocnab240(host::TF_Processar_Retorno*& Form);
void processar_retorno_real(host::TF_Processar_Retorno*& Form);
void processar_retorno_santander(host::TF_Processar_Retorno*& Form);
void processar_retorno_itau(host::TF_Processar_Retorno*& Form);
void processar_retorno_hsbc(host::TF_Processar_Retorno*& Form);

// What the last reading of this thread spent, for the benchmarks: its details and the time its
// look-ups waited on the database.
struct MedidaLeitura {
    int detalhes = 0;
    qint64 nsBanco = 0;
};
MedidaLeitura ultimaLeitura();

} // namespace korvo::returns
