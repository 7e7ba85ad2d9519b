// The windows the host stand-in opens by name (korvo-host janela NOME, the "&Janelas" menu).
#include "host/janelas.h"
#include "payables/cadastro_bancos/banco.h"

KORVO_JANELA("banco", korvo::payables::TF_Banco);
#include "payables/lista_titulos/titulo_pagar.h"

KORVO_JANELA("titulo_pagar", korvo::payables::TF_Titulo_Pagar);
