#pragma once
// The host's dot-matrix printer component as the prints receive it: a text-page printer whose page
// set-up and output the host chose. The prints may change the set-up; the object stays the host's.
#include "platform/print/textprinter.h"

namespace korvo::host {

class TRDprint : public print::ImpressoraTexto {
public:
    using print::ImpressoraTexto::ImpressoraTexto;
};

} // namespace korvo::host
