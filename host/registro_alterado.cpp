#include "host/registro_alterado.h"

namespace korvo {

bool RegistroAlterado(db::DataSet* Consulta)
{
    return Consulta && Consulta->Active() && !Consulta->IsEmpty() && Consulta->recordChanged();
}

} // namespace korvo
