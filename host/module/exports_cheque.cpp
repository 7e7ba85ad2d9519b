// The cheque printing window.
#include "host/module/exports.h"
#include "host/module_entry.h"
#include "settlement/impressao_cheque.h"

#include <QPointer>

namespace korvo::settlement {
// The last cheque printing window created.
QPointer<TF_Impressao_Cheque_Verosta> F_Impressao_Cheque_Verosta;
}

extern "C" {

KORVO_EXPORT void ex_impressao_cheque_verosta(KORVO_JANELA_ARGS)
{
    auto* janela = new korvo::settlement::TF_Impressao_Cheque_Verosta(korvo::Application());
    korvo::settlement::F_Impressao_Cheque_Verosta = janela;
    if (!Modal)
        janela->setAttribute(Qt::WA_DeleteOnClose);
    korvo::MostraFormulario(janela, Modal);
}

} // extern "C"
