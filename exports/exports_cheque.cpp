// The cheque printing window.
#include "exports/exports.h"
#include "host/module_entry.h"
#include "settlement/cheques/impressao_cheque.h"

extern "C" {

KORVO_EXPORT void ex_impressao_cheque_verosta(KORVO_JANELA_ARGS)
{
    korvo::ExigeDBSync(__func__);
    // Its dialogs and reports are handed the window itself, never a module-wide last window.
    auto* janela = new korvo::settlement::TF_Impressao_Cheque_Verosta(korvo::Application());
    if (!Modal)
        janela->setAttribute(Qt::WA_DeleteOnClose);
    korvo::MostraFormulario(janela, Modal);
}

} // extern "C"
