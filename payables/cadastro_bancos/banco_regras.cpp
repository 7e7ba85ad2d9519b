#include "payables/cadastro_bancos/banco_regras.h"

namespace korvo::payables {

const char* const kPadraoJaExiste =
    "Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco.";
const char* const kNomeCampoInvalido = "Nome de Campo Inválido!";
const char* const kCamposRecusados[2] = {"ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR"};

ValoresIniciais ValoresIniciaisBanco()
{
    ValoresIniciais v{
        {QStringLiteral("BANCO_CORRESPONDENTE"), 0},
        {QStringLiteral("TIPO_NUMERACAO_BOLETO"), QStringLiteral("B")},
        {QStringLiteral("NUMERO_DOCUMENTO_BOLETO"), QStringLiteral("T")},
        {QStringLiteral("ANO_QUANTIDADE_CASAS"), 4},
        {QStringLiteral("DESCRICAO_VENCIMENTO"), QStringLiteral("BOM PARA ")},
        {QStringLiteral("LEIAUTE_PAGFOR"), QStringLiteral("CNAB 240")},
        {QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"), 1},
        {QStringLiteral("QUANTIDADE_LINHAS"), 0},
        {QStringLiteral("LARGURA"), 0},
        {QStringLiteral("QUANTIDADE_CHEQUES"), 0},
        {QStringLiteral("IMPRESSAO_OITAVOS"), 0},
    };
    for (const char* elemento : {"VALOR", "EXTENSO1", "EXTENSO2", "NOMINAL", "DATA", "ANO"}) {
        const QString e = QString::fromLatin1(elemento);
        v.emplace_back(QStringLiteral("LINHA_") + e, 0);
        v.emplace_back(QStringLiteral("COLUNA_") + e, 0);
        v.emplace_back(QStringLiteral("COLUNA_") + e + QStringLiteral("_CHEQUE2"), 0);
        v.emplace_back(QStringLiteral("COLUNA_") + e + QStringLiteral("_CHEQUE3"), 0);
    }
    return v;
}

QVariant NumeroInicialRemessa(const QVariant& valor)
{
    bool ok = false;
    const double n = valor.isNull() ? 0 : valor.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || n < 1)
        return 1;
    return valor;
}

bool ISPBAceito(const QString& texto)
{
    if (texto.size() > 8)
        return false;
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

TravaHomologacao TravaDoCabecalho(bool inserindo, bool homologado)
{
    if (inserindo || !homologado)
        return {};
    return {false, false, false};
}

std::optional<QString> ChecaHistorico(const std::optional<HistoricoBancario>& historico, QChar tipoEsperado)
{
    if (!historico || historico->descricao.isEmpty())
        return QStringLiteral("Histórico Bancário Inexistente.");
    if (historico->tipo != QString(tipoEsperado))
        return tipoEsperado == QLatin1Char('C') ? QStringLiteral("Histórico Bancário não é do tipo 'Crédito'.")
                                                : QStringLiteral("Histórico Bancário não é do tipo 'Débito'.");
    return std::nullopt;
}

std::optional<QString> ChecaDescricaoExtrato(const QString& historicoCorrespondente)
{
    if (historicoCorrespondente.trimmed().isEmpty())
        return QStringLiteral("Campo descrição precisa ser preenchido.");
    return std::nullopt;
}

ValoresIniciais ValoresIniciaisExtrato()
{
    return {{QStringLiteral("ATUALIZA_EXTRATO"), 1}, {QStringLiteral("FORMA_BUSCA_HIST_BANCARIO"), 0}};
}

std::optional<QString> ChecaPadrao(bool marcado, bool outroPadraoNoBanco)
{
    if (marcado && outroPadraoNoBanco)
        return QString::fromUtf8(kPadraoJaExiste);
    return std::nullopt;
}

QStringList ColunasOferecidas(const QStringList& colunasModalidade)
{
    QStringList out;
    for (const QString& c : colunasModalidade) {
        const QString u = c.trimmed().toUpper();
        if (u == QLatin1String(kCamposRecusados[0]) || u == QLatin1String(kCamposRecusados[1]))
            continue;
        out << u;
    }
    return out;
}

bool NomeCampoValido(const QString& nome, const QStringList& colunasModalidade)
{
    return ColunasOferecidas(colunasModalidade).contains(nome.trimmed().toUpper());
}

QString DescricaoCampo(bool novo, const QString& descricao, const QString& nomeCampo)
{
    if (novo && descricao.isEmpty())
        return nomeCampo;
    return descricao;
}

QString MensagemBancoDestinoInvalido(const QString& codigoDigitado)
{
    return QStringLiteral("Banco Destino informado (") + codigoDigitado + QStringLiteral(") não encontrado !")
           + QLatin1Char('\n') + QStringLiteral("Informe um Banco válido!");
}

} // namespace korvo::payables
