// The windows the host stand-in opens by name (korvo-host janela NOME, the "&Janelas" menu).
#include "host/janelas.h"
#include "payables/banco.h"

KORVO_JANELA("banco", korvo::payables::TF_Banco);
