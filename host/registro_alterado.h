#pragma once
#include "platform/db/dataset.h"

namespace korvo {

// Whether the current record of Consulta holds a real change (false when it is missing,
// closed or empty).
bool RegistroAlterado(db::DataSet* Consulta);

} // namespace korvo
