// The windows the host stand-in opens by name (korvo-host janela NOME, the "&Janelas" menu).
#include "host/janelas.h"
#include "payables/banco.h"

KORVO_JANELA("banco", korvo::payables::TF_Banco);
#include "payables/titulo_pagar_demo.h"

// Until the title browse is built: the detail editor on a demo title through a stand-in browse.
KORVO_JANELA("titulo_pagar_detalhe", korvo::payables::TF_Titulo_Pagar_Demonstracao);
