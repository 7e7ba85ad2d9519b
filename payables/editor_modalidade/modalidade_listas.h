#pragma once
// The fixed lists of the payment-modality editor, as SQL the search dialogs take: the payment codes
// of the social-security collection form (GPS) with the kind of identifier each takes, and the
// Citibank branches; and the template of its barcode-field grid.
#include <QString>
#include <vector>

namespace korvo::payables {

struct CodigoGps {
    const char* codigo;
    const char* descricao;   // the official text; the code itself where it is not known here
    const char* tipoDocumento;
};
// The 76 codes in code order.
const std::vector<CodigoGps>& codigosGps();

struct FilialCitibank {
    const char* codigo;
    const char* filial;
};
const std::vector<FilialCitibank>& filiaisCitibank();

// SELECT over a VALUES list, columns "Código", "Descrição", "Tipo documento".
QString sqlTipoDocUnb();
// Columns "Código", "Filial".
QString sqlFilialCitiBank();
// One row with DESCRICAO_CAMPO, VALOR_CAMPO and NOME_CAMPO, whose values stand as the comments
// "/*DESCRICAO_CAMPO*/", "/*VALOR_CAMPO*/" and "/*NOME_CAMPO*/".
QString sqlBoletoCampos();

} // namespace korvo::payables
