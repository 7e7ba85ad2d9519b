/*
 * Keeps two constant tables and turns them into SELECT statements over inline VALUES lists, so a
 * search dialog can offer them without a table in the database. Both builders pass each cell
 * through one quoting helper, join the rows with commas and name the columns in the alias. The
 * accessors hand out the same tables, so a caller reading them in C++ sees the rows the SQL shows.
 * The last function returns a template whose comment markers must be replaced before it runs. The
 * tables are filled during static initialisation, so other files' static initialisers must not
 * count on them.
 */
#include "payables/editor_modalidade/modalidade_listas.h"

#include <QStringList>

namespace korvo::payables {

namespace {

// The payment codes of the GPS with the kind of identifier the form takes, as the Unibanco layout
// codes it ("3" for a CNPJ, "6" a CEI, "7" an NIT/PIS/PASEP, "8" an NB, and so on). A code whose
// official text is not known here shows the code itself.
const std::vector<CodigoGps> kGps = {
    {"1007", "Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP", "7"},
    {"1104", "Contribuinte Individual - Recolhimento Trimestral - NIT/PIS/PASEP", "7"},
    {"1120", "Contribuinte Individual - Recolhimento Mensal - Com dedução de 45% (Lei nº 9.876/99) - NIT/PIS/PASEP", "7"},
    {"1147", "Contribuinte Individual - Recolhimento Trimestral - Com dedução de 45% (Lei nº 9.876/99) - NIT/PIS/PASEP", "7"},
    {"1201", "1201", "1"},
    {"1406", "Segurado Facultativo - Recolhimento Mensal - NIT/PIS/PASEP", "7"},
    {"1457", "Segurado Facultativo - Recolhimento Trimestral - NIT/PIS/PASEP", "7"},
    {"1503", "Segurado Especial - Recolhimento Mensal - NIT/PIS/PASEP", "7"},
    {"1554", "Segurado Especial - Recolhimento Trimestral - NIT/PIS/PASEP", "7"},
    {"1600", "Empregado Doméstico - Recolhimento Mensal - NIT/PIS/PASEP", "7"},
    {"1651", "Empregado Doméstico - Recolhimento Trimestral - NIT/PIS/PASEP", "7"},
    {"1708", "Reclamatória Trabalhista - NIT/PIS/PASEP", "7"},
    {"2003", "Simples - CNPJ", "3"},
    {"2011", "Simples - Reclamatória Trabalhista - CNPJ", "3"},
    {"2020", "2020", "3"},
    {"2100", "Empresas em Geral CNPJ", "3"},
    {"2119", "Empresas em Geral - CNPJ - Recolhimento exclusivo para Outras Entidades (SESC, SESI, SENAI, etc.)", "3"},
    {"2208", "Empresas em Geral - CEI", "6"},
    {"2216", "Empresas em Geral - CEI - Recolhimento exclusivo para Outras Entidades (SESC, SESI, SENAI, etc.)", "6"},
    {"2305", "Entidades Filantrópicas com Isenção Total ou Parcial - CNPJ", "3"},
    {"2321", "Entidades Filantrópicas com Isenção Total ou Parcial - CEI", "6"},
    {"2402", "Órgão do Poder Público - CNPJ", "3"},
    {"2429", "Órgão do Poder Público - CEI", "6"},
    {"2437", "2437", "3"},
    {"2445", "2445", "3"},
    {"2500", "Recolhimento sobre Receita Bruta de Espetáculos Desportivos e Contrato de Patrocínio - CNPJ", "3"},
    {"2607", "Comercialização da Produção Rural - CNPJ", "3"},
    {"2615", "Comercialização da Produção Rural - CNPJ - Recolhimento exclusivo para o SENAR", "3"},
    {"2631", "Contribuição Retida sobre NF/Fatura da Empresa Prestadora de Serviço - CNPJ", "3"},
    {"2640",
     "Contribuição Retida sobre NF/Fatura da Prestadora de Serviço - CNPJ (uso exclusivo do Órgão do Poder Público - "
     "Administração Direta, Autarquia e Fundação de Direito Público)",
     "3"},
    {"2658", "Contribuição Retida sobre NF/Fatura da Empresa Prestadora de Serviço - CEI", "6"},
    {"2682",
     "Contribuição Retida sobre NF/Fatura da Prestadora de Serviço - CEI (uso exclusivo do Órgão do Poder Público - "
     "Administração Direta, Autarquia e Fundação de Direito Público)",
     "6"},
    {"2704", "Comercialização da Produção Rural - CEI", "6"},
    {"2712", "Comercialização da Produção Rural - CEI - Recolhimento exclusivo para o SENAR", "6"},
    {"2801", "Reclamatória Trabalhista - CEI", "6"},
    {"2810", "Reclamatória Trabalhista - CEI - Recolhimento exclusivo para Outras Entidades", "6"},
    {"2909", "Reclamatória Trabalhista - CNPJ", "3"},
    {"2917", "Reclamatória Trabalhista - CNPJ - Recolhimento exclusivo para Outras Entidades", "3"},
    {"3000", "3000", "3"},
    {"3107", "3107", "6"},
    {"3204", "3204", "1"},
    {"4006", "4006", "1"},
    {"4103", "4103", "3"},
    {"4200", "4200", "9"},
    {"4308", "4308", "9"},
    {"4316", "4316", "3"},
    {"5037", "5037", "3"},
    {"5045", "5045", "3"},
    {"5053", "5053", "3"},
    {"5061", "5061", "3"},
    {"5088", "5088", "3"},
    {"5096", "5096", "3"},
    {"5100", "5100", "3"},
    {"5118", "5118", "3"},
    {"5126", "5126", "3"},
    {"5134", "5134", "3"},
    {"6009", "6009", "2"},
    {"6106", "6106", "2"},
    {"6203", "6203", "2"},
    {"6300", "6300", "2"},
    {"6408", "6408", "3"},
    {"6432", "6432", "6"},
    {"6440", "6440", "1"},
    {"6459", "6459", "8"},
    {"6467", "6467", "7"},
    {"8001", "8001", "2"},
    {"8109", "8109", "2"},
    {"8133", "8133", "2"},
    {"8141", "8141", "2"},
    {"8150", "8150", "2"},
    {"8168", "8168", "2"},
    {"8176", "8176", "2"},
    {"8206", "8206", "2"},
    {"8257", "8257", "2"},
    {"9008", "9008", "8"},
    {"9016",
     "Devolução de pagamento de benefício referente a depósito judicial efetuado pelo INSS - NB (preenchimento "
     "exclusivo pelo INSS)",
     "8"},
};

// The codes are text because their leading zeros count: "001" read as a number would come back as
// 1 and no longer match. The rows stand in code order, and the SQL built from them carries no
// ORDER BY, so a new branch belongs in its place by code.
const std::vector<FilialCitibank> kFiliais = {
    {"001", "SÃO PAULO"}, {"003", "RIO DE JANEIRO"}, {"004", "CAMPINAS"},        {"006", "RECIFE"},
    {"007", "SALVADOR"},  {"008", "BRASILIA"},       {"009", "BELO HORIZONTE"},  {"010", "CURITUBA"},
    {"011", "PORTO ALEGRE"}, {"016", "RIBEIRÃO PRETO"}, {"021", "CAMPO GRANDE"},
};

// Gives an SQL string literal: a quote inside the text is doubled, so D'OESTE becomes 'D''OESTE'
// and cannot end the literal early. The bytes are read as UTF-8 because the texts hold accents; a
// Latin-1 reading would garble them.
QString literal(const char* texto)
{
    return QLatin1Char('\'') + QString::fromUtf8(texto).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

// A reference to the table itself, not a copy; it stays valid while the program runs.
const std::vector<CodigoGps>& codigosGps()
{
    return kGps;
}

// Also a reference to the constant table, in the order in which sqlFilialCitiBank lists it.
const std::vector<FilialCitibank>& filiaisCitibank()
{
    return kFiliais;
}

// The column names are quoted since they hold accents, mixed case and a space; whoever reads the
// result must ask for them spelled exactly so.
QString sqlTipoDocUnb()
{
    // Each entry gives one line, the second being ('1104', 'Contribuinte Individual - Recolhimento
    // Trimestral - NIT/PIS/PASEP', '7'). The three texts go into one arg call, which replaces all
    // markers in a single pass, so the percent sign in "45%" is never taken for a marker.
    QStringList linhas;
    for (const CodigoGps& g : kGps)
        linhas << QStringLiteral("  (%1, %2, %3)").arg(literal(g.codigo), literal(g.descricao), literal(g.tipoDocumento));
    // join puts a comma between rows and none after the last. The table must keep at least one
    // entry, as a VALUES list without rows is not valid SQL.
    return QStringLiteral("SELECT /*PRG #6018 */ l.\"Código\", l.\"Descrição\", l.\"Tipo documento\" FROM (VALUES\n")
           + linhas.join(QStringLiteral(",\n"))
           + QStringLiteral("\n) AS l(\"Código\", \"Descrição\", \"Tipo documento\")");
}

// Works as sqlTipoDocUnb does, with two columns; the code stays quoted text, so '001' keeps its
// zeros.
QString sqlFilialCitiBank()
{
    QStringList linhas;
    for (const FilialCitibank& f : kFiliais)
        linhas << QStringLiteral("  (%1, %2)").arg(literal(f.codigo), literal(f.filial));
    return QStringLiteral("SELECT /*PRG #6018 */ l.\"Código\", l.\"Filial\" FROM (VALUES\n") + linhas.join(QStringLiteral(",\n"))
           + QStringLiteral("\n) AS l(\"Código\", \"Filial\")");
}

// Until the three markers are replaced, AS has no expression before it and the statement does not
// parse. Nothing is quoted here: the replacement for a text value must bring its own quotes, with
// inner ones doubled.
QString sqlBoletoCampos()
{
    return QStringLiteral("SELECT /*PRG #6018 */ /*DESCRICAO_CAMPO*/ AS DESCRICAO_CAMPO, /*VALOR_CAMPO*/ AS VALOR_CAMPO,"
                          " /*NOME_CAMPO*/ AS NOME_CAMPO");
}

} // namespace korvo::payables
