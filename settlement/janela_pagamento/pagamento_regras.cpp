/*
 * Turns plain values, such as a criterion number or a row of the payments list, into decisions
 * returned as structs, lists, optionals or texts. No function here keeps state or applies its own
 * result, so showing controls, switching fragments or displaying a refusal is left to the caller.
 * The result structs start from their default flags and a function changes just what its case
 * needs. The functions stand alone, except that fragmentosCriterio asks criterioPorChave which
 * criteria work by key.
 */
#include "settlement/janela_pagamento/pagamento_regras.h"

namespace korvo::settlement {

QStringList itensCriterio()
{
    // An item's position is its Criterio value, so an entry added or moved here must be matched in
    // the enum.
    return {QStringLiteral("Chave"),
            QStringLiteral("Número Título"),
            QStringLiteral("Fornecedor"),
            QStringLiteral("Período"),
            QStringLiteral("Código Barras"),
            QStringLiteral("Remessa Pagamento"),
            QStringLiteral("Código Retenção"),
            QStringLiteral("No. Ordem Venda"),
            QStringLiteral("No. Referência Frigorifico"),
            QStringLiteral("No. Referência Cliente")};
}

ControlesCriterio controlesCriterio(int criterio)
{
    ControlesCriterio c;
    switch (criterio) {
    case Chave:
        c.Edit1 = true;
        break;
    case NumeroTitulo:
    case CodigoBarras:
    case OrdemVenda:
    case ReferenciaFrigorifico:
    case ReferenciaCliente:
        c.Edit4 = true;
        break;
    case Fornecedor:
    case CodigoRetencao:
        c.Edit3 = c.Label2 = c.b_executa = true;
        break;
    case Periodo:
        c.datas = c.b_executa = true;
        break;
    case RemessaPagamento:
        c.remessa = c.Label2 = c.b_executa = true;
        break;
    // A number outside the enum, such as -1, leaves every flag false and so shows none of these
    // controls.
    default:
        break;
    }
    return c;
}

bool criterioPorChave(int criterio)
{
    switch (criterio) {
    case Chave:
    case NumeroTitulo:
    case CodigoBarras:
    case OrdemVenda:
    case ReferenciaFrigorifico:
    case ReferenciaCliente:
        return true;
    default:
        return false;
    }
}

QStringList fragmentosCriterio(int criterio, qint64 grupoEmpenho)
{
    QStringList on;
    switch (criterio) {
    case Fornecedor:
        on << QStringLiteral("FORNECEDOR");
        break;
    case CodigoRetencao:
        on << QStringLiteral("RETENCAO");
        break;
    // The empty case is needed: criterioPorChave is false for a remittance, so the default branch
    // would add VENCIMENTO.
    case RemessaPagamento:
        break;
    default:
        on << (criterioPorChave(criterio) ? QStringLiteral("CHAVE") : QStringLiteral("VENCIMENTO"));
        break;
    }
    if (grupoEmpenho > 0)
        on << QStringLiteral("GRUPOEMPENHO");
    return on;
}

std::optional<qint64> inteiro(const QString& texto)
{
    bool ok = false;
    // Blanks around the number are dropped, while empty text, "12,5" or a value beyond 64 bits
    // clears ok; zero and negative numbers pass.
    const qint64 v = texto.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

EscolhaIndice chooseSettlementIndex(const std::optional<ContaPadrao>& conta, int indiceTituloFocado, int moeda_nacional,
                                    int moeda_estrangeira1, int indicesSelecionados)
{
    EscolhaIndice e;
    if (!conta) {
        e.indice = indiceTituloFocado;
        return e;
    }
    if (conta->codigoIndice == moeda_nacional || conta->codigoIndice == moeda_estrangeira1) {
        e.indice = conta->codigoIndice;
        return e;
    }
    // With national 1, first foreign 2 and an account in 5, two selected currencies give index 1,
    // while a single one falls through to the refusal.
    if (indicesSelecionados > 1 && moeda_estrangeira1 != 0) {
        e.indice = moeda_nacional;
        return e;
    }
    e.aceita = false;
    const QChar cr(13);
    e.mensagem = QStringLiteral("Não pode ser utilizada para pagamento a moeda cadastrada na ") + cr
                 + QStringLiteral("    Conta: ") + conta->numeroConta + QLatin1Char('-') + conta->nomeConta + cr
                 + QStringLiteral("    Banco: ") + conta->codigoBanco + QLatin1Char('-') + conta->nomeBanco + cr
                 + QStringLiteral("  Agência: ") + conta->codigoAgencia + QLatin1Char('-') + conta->nomeAgencia + cr
                 + QStringLiteral("Utilizar a(s) moeda(s) ") + cr + conta->moedaNacional + cr + conta->moedaEstrangeira1 + cr;
    return e;
}

BotoesPagamento botoesPagamento(const std::optional<LinhaPagamento>& linha, int permite_cancelar)
{
    BotoesPagamento b;
    if (!linha)
        return b;
    const bool pode = permite_cancelar == 1;
    const bool cheques = linha->tipo == QLatin1String("T");
    b.cancelar = pode;
    b.modifica = true;
    b.estornar = pode && linha->movimento != 0 && !cheques;
    // For kind "T" estornar is already false at this point, so cancelarTitulo is false as well.
    b.cancelarTitulo = cheques ? b.estornar : pode;
    b.chequesVisivel = cheques;
    b.detalheVisivel = linha->origemLancamento == QLatin1String("LTP");
    // This runs after the flags above because it overrides them: a row with an origin loses three
    // buttons, while cancelar still follows the permission.
    if (!linha->origemLancamento.isEmpty())
        b.modifica = b.cancelarTitulo = b.estornar = false;
    b.trocar = linha->especie == QLatin1String("CHE") && linha->tipoPermitido;
    return b;
}

bool desfazerHabilitado(bool haEstornos, int permite_cancelar)
{
    return haEstornos && permite_cancelar == 1;
}

QString mensagemTituloInexistente(bool liberacaoPagamento, bool porReferencia)
{
    QString segunda;
    if (!liberacaoPagamento)
        segunda = QStringLiteral(" Já liquidado, ou já enviado para pagamento eletrônico!");
    else if (porReferencia)
        segunda = QStringLiteral(" Já liquidado, ou não autorizado para  pagamento!");
    else
        segunda = QStringLiteral(" Já liquidado, ou não autorizado para pagamento!");
    return QStringLiteral("Título pagar inexistente nesta empresa !") + QChar(13) + segunda;
}

std::optional<QString> recusaTituloNaoAprovado(const QString& situacaoAprovacao)
{
    const QString s = situacaoAprovacao.trimmed();
    if (s == QLatin1String("A"))
        return std::nullopt;
    // An unlisted code is shown as it came, trimmed; the comparison is case-sensitive, so "a" is
    // refused and named "a".
    QString situacao = s;
    if (s.isEmpty() || s == QLatin1String("N"))
        situacao = QStringLiteral("Pendente");
    else if (s == QLatin1String("V"))
        situacao = QStringLiteral("Vistado");
    else if (s == QLatin1String("R"))
        situacao = QStringLiteral("Não Aprovado");
    return QStringLiteral("Este título não está aprovado para pagamento (situação: %1)!").arg(situacao);
}

bool pagamentoAntecipadoBloqueado(const QDate& vencimento, const QDate& dataBase, int liberado)
{
    // A title due on the base date itself passes, as does one without a valid due date; any
    // non-zero liberado lifts the block.
    return vencimento.isValid() && vencimento > dataBase && liberado == 0;
}

} // namespace korvo::settlement
