#include "returns/boleto_layouts.h"

#include "returns/boleto_common.h"

#include "platform/text/numfmt.h"

namespace korvo::returns {

namespace {

using print::comp12;
using print::comp17;
using print::comp20;
using print::negrito;
using Texto = std::function<std::optional<QString>(const DadosBoleto&)>;

QString txt(const DadosBoleto& d, const char* campo)
{
    return d.Titulo.FieldByName(QLatin1String(campo)).AsString();
}
double num(const DadosBoleto& d, const char* campo)
{
    return d.Titulo.FieldByName(QLatin1String(campo)).AsFloat();
}

Texto campo(const char* nome)
{
    return [nome](const DadosBoleto& d) { return txt(d, nome); };
}
Texto literal(const char* texto)
{
    return [texto](const DadosBoleto&) { return QString::fromUtf8(texto); };
}
Texto valor(const char* nome)
{
    return [nome](const DadosBoleto& d) { return TextoValor(num(d, nome)); };
}
Texto moeda(const char* prefixo, const char* nome)
{
    return [prefixo, nome](const DadosBoleto& d) { return QString::fromUtf8(prefixo) + TextoMoeda(num(d, nome)); };
}
// Fields joined by a separator.
Texto junta(std::vector<const char*> nomes, const char* separador = " - ")
{
    return [nomes, separador](const DadosBoleto& d) {
        QStringList partes;
        for (const char* n : nomes)
            partes << txt(d, n);
        return partes.join(QString::fromUtf8(separador));
    };
}
Texto numeroBoleto()
{
    return [](const DadosBoleto& d) { return TextoNumero(d.Numero); };
}
Texto notaParte1()
{
    return [](const DadosBoleto& d) -> std::optional<QString> {
        if (!d.LinhaNota)
            return std::nullopt;
        return d.LinhaNota->left(55);
    };
}
Texto notaParte2()
{
    return [](const DadosBoleto& d) -> std::optional<QString> {
        if (!d.LinhaNota)
            return std::nullopt;
        return d.LinhaNota->mid(55, 111);
    };
}

CampoBoleto em(int l, int c, Texto t, print::Fontes f = {})
{
    return {l, c, false, f, std::move(t)};
}
CampoBoleto terminaEm(int l, int c, Texto t, print::Fontes f = {})
{
    return {l, c, true, f, std::move(t)};
}

} // namespace

const LeiauteBoleto& LeiauteBancoDoBrasil()
{
    static const LeiauteBoleto l{
        PaginaBoleto{82, 24, std::nullopt, print::TamanhoFonte::S12cpp},
        false,
        {
            em(2, 67, campo("DATA_VENCIMENTO"), {negrito, comp12}),
            em(5, 2, campo("DATA_EMISSAO")),
            em(5, 14, campo("NUMERO_TITULO")),
            em(5, 38, literal("DM")),
            em(5, 47, literal("N")),
            em(5, 51, campo("DATA_EMISSAO")),
            terminaEm(6, 80, valor("VALOR")),
            em(8, 2, numeroBoleto()),
            em(9, 2, moeda("Permanencia por dia: ", "MORA_DIARIA")),
            em(10, 2, literal("Apos o vencimento pagar somente no Banco do Brasil.")),
            em(11, 2, [](const DadosBoleto& d) { return QStringLiteral("CNPJ cedente : ") + txt(d, "CNPJ"); }),
            em(12, 2, literal("PROTESTAR 05 DIAS APÓS O VENCIMENTO")),
            em(15, 6, campo("NOME_CGC_CLIENTE")),
            em(16, 6, junta({"ENDERECO", "BAIRRO"})),
            em(17, 6, junta({"CEP", "CIDADE"})),
            terminaEm(17, 80, campo("CODIGO_CLIENTE_REPRESENTANTE")),
        }};
    return l;
}

const LeiauteBoleto& LeiauteBradesco()
{
    static const LeiauteBoleto l{
        PaginaBoleto{82, 24, std::nullopt, print::TamanhoFonte::S12cpp},
        false,
        {
            em(1, 68, campo("DATA_VENCIMENTO"), {negrito, comp12}),
            em(2, 1, campo("CIDADE")),
            em(5, 1, campo("DATA_EMISSAO")),
            em(5, 13, campo("NUMERO_TITULO")),
            em(5, 43, campo("DATA_EMISSAO")),
            terminaEm(6, 77, valor("VALOR")),
            em(8, 1, moeda("", "VALOR_DESCONTO")),
            em(8, 23, campo("DATA_DESCONTO")),
            em(8, 35, moeda("", "MORA_DIARIA")),
            em(10, 1, numeroBoleto()),
            em(11, 1, [](const DadosBoleto& d) { return QStringLiteral("CNPJ cedente: ") + txt(d, "CNPJ"); }),
            em(12, 1, literal("PROTESTAR 05 DIAS APÓS O VENCIMENTO")),
            // Below the species' minimum the boleto charges its additional fee.
            em(13, 1,
               [](const DadosBoleto& d) -> std::optional<QString> {
                   if (!(num(d, "VALOR_MINIMO_BOLETO") > num(d, "VALOR")))
                       return std::nullopt;
                   return QStringLiteral("Taxa Adicional: ") + FormatFloat(QStringLiteral("###,##0.00"), num(d, "TAXA_ADICIONAL"));
               }),
            em(14, 1, campo("observacao_especie")),
            em(15, 5, junta({"RAZAO_SOCIAL", "CNPJ_CLIENTE"})),
            em(16, 5, junta({"ENDERECO", "BAIRRO"})),
            em(17, 5, junta({"CEP", "CIDADE", "UF"})),
            terminaEm(17, 77, junta({"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE"}, "/")),
        }};
    return l;
}

const LeiauteBoleto& LeiauteCredinosp()
{
    static const LeiauteBoleto l{
        PaginaBoleto{82, 32, print::Lpp::Oito, print::TamanhoFonte::S12cpp},
        true,
        {
            em(3, 62, campo("DATA_VENCIMENTO"), {negrito, comp12}),
            em(7, 1, campo("DATA_EMISSAO")),
            em(7, 13, campo("NUMERO_TITULO")),
            em(7, 44, campo("DATA_EMISSAO"), {comp17}),
            terminaEm(9, 69, valor("VALOR")),
            em(12, 1, literal("APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA"), {comp12}),
            em(13, 1, literal("DE 5% AO MES"), {comp12}),
            em(15, 1, notaParte1(), {comp20}),
            em(16, 1, notaParte2(), {comp20}),
            em(21, 3, junta({"RAZAO_SOCIAL", "CNPJ_CLIENTE"}), {comp20}),
            em(22, 3, junta({"ENDERECO", "BAIRRO"}), {comp20}),
            em(23, 3, junta({"CEP", "CIDADE", "UF"}), {comp20}),
        }};
    return l;
}

const LeiauteBoleto& LeiauteReal()
{
    static const LeiauteBoleto l{
        PaginaBoleto{82, 24, std::nullopt, print::TamanhoFonte::S12cpp},
        true,
        {
            em(2, 1, campo("CIDADE")),
            em(2, 68, campo("DATA_VENCIMENTO"), {negrito, comp12}),
            em(6, 1, campo("DATA_EMISSAO")),
            em(6, 13, campo("NUMERO_TITULO")),
            em(6, 47, campo("DATA_EMISSAO")),
            terminaEm(7, 77, valor("VALOR")),
            em(9, 1, literal("APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA DE 5%")),
            em(10, 1, literal("AO MES")),
            em(12, 1, notaParte1(), {comp20}),
            em(13, 1, notaParte2(), {comp20}),
            em(15, 5, junta({"RAZAO_SOCIAL", "CNPJ_CLIENTE"}), {comp20}),
            em(16, 5, junta({"ENDERECO", "BAIRRO"}), {comp20}),
            em(17, 5, junta({"CEP", "CIDADE", "UF"}), {comp20}),
        }};
    return l;
}

const LeiauteBoleto& LeiauteMolvena()
{
    static const LeiauteBoleto l{
        std::nullopt,
        false,
        {
            em(2, 2, campo("CIDADE")),
            em(2, 62, campo("DATA_VENCIMENTO")),
            em(6, 2, campo("DATA_EMISSAO")),
            em(6, 14, campo("NUMERO_TITULO")),
            em(6, 30, literal("DUPL.")),
            em(6, 39, literal("N")),
            terminaEm(7, 71, valor("VALOR")),
            // MORA is the daily rate: the boleto shows what a day of delay costs.
            em(9, 36, [](const DadosBoleto& d) { return TextoMoeda(num(d, "MORA") * num(d, "VALOR")); }),
            em(11, 2, literal("PROTESTAR APOS 03 DIAS DO VENCIMENTO")),
            em(12, 2, literal("NAO EFETUAR DEPOSITOS")),
            em(16, 9, campo("NOME_CGC_CLIENTE")),
            em(17, 9, junta({"ENDERECO", "BAIRRO"})),
            em(18, 9, junta({"CEP", "CIDADE"})),
        }};
    return l;
}

} // namespace korvo::returns
