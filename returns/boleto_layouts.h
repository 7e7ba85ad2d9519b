#pragma once
// The boleto stationery of each bank and of the Molvena form: where each text of a title goes.
// The pre-printed sheet carries everything else.
#include "platform/db/query.h"
#include "platform/print/textprinter.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace korvo::returns {

// What the texts of one boleto are made of: the title's row, its bank number and, for the layouts
// that print it, the invoice line (none when the installation prints none for this title).
struct DadosBoleto {
    const db::Query& Titulo;
    qlonglong Numero = 0;
    std::optional<QString> LinhaNota;
};

struct CampoBoleto {
    int Linha = 0;
    int Coluna = 0;
    bool TerminaNaColuna = false;   // right-aligned: the text ends at Coluna
    print::Fontes Fontes;
    // The text; none when nothing goes there for this title.
    std::function<std::optional<QString>(const DadosBoleto&)> Texto;
};

struct PaginaBoleto {
    int Colunas = 82;
    int Linhas = 24;
    std::optional<print::Lpp> Lpp;  // none: as the host left it
    print::TamanhoFonte Fonte = print::TamanhoFonte::S12cpp;
};

struct LeiauteBoleto {
    std::optional<PaginaBoleto> Pagina;   // none: the host's page set-up
    bool LinhaNotaFiscal = false;
    std::vector<CampoBoleto> Campos;
};

const LeiauteBoleto& LeiauteBancoDoBrasil();
const LeiauteBoleto& LeiauteBradesco();
const LeiauteBoleto& LeiauteCredinosp();
const LeiauteBoleto& LeiauteReal();
const LeiauteBoleto& LeiauteMolvena();

} // namespace korvo::returns
