/*
 * Decides, from plain values alone and without database or screen access, what the occurrence
 * dialog's complement edit becomes and whether a save or delete is refused. Each refusal rule
 * returns an empty optional when it has no objection, so a caller goes on only when every rule it
 * asks has come back empty. The rules stop at the first reason found, so their inner order settles
 * which message the user sees.
 */
#include "payables/editor_titulo/titulo_ocorrencia_regras.h"

namespace korvo::payables {

const char* const kOcorrenciaSemPermissaoExcluir = "Usuário não possui permissão para excluir a Ocorrência !";
const char* const kOcorrenciaInformeComplemento = "Por Favor informe o Complemento!";
const char* const kOcorrenciaInformeTipo = "Por Favor informe a Ocorrência!";
const char* const kOcorrenciaRegraVencimento =
    "Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de Vencimento em dias Fixo. "
    "Por favor verifique.";
const char* const kOcorrenciaOrdemExclusao =
    "Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser "
    "excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser excluída.";
const char* const kMascaraComplementoData = "!99/99/0000;0;";

EstadoComplemento estadoComplemento(const TipoOcorrencia& tipo, const QString& numeroTitulo,
                                    const QString& numeroTituloBanco)
{
    EstadoComplemento e;
    const QString ponto = QStringLiteral(".");
    // The "." counts as a filled complement: recusaGravacao refuses a blank one for every kind, so
    // a kind that takes none could not be saved with an empty edit.
    if (!tipo.complemento) {
        e.habilitado = false;
        e.cor = Cor::Menu;
        e.texto = ponto;
        return e;
    }
    e.cor = Cor::Janela;
    // A letter other than these four matches no branch and leaves an enabled, unmasked edit with
    // the typed text kept.
    const QString& t = tipo.tipoComplemento;
    if (t == QLatin1String("D")) {
        e.mascara = QString::fromLatin1(kMascaraComplementoData);
    } else if (t == QLatin1String("C")) {
        // With any other campoModificacao, texto stays unset and the user's own text remains.
        if (tipo.campoModificacao == QLatin1String("U")) {
            e.texto = numeroTitulo;
        } else if (tipo.campoModificacao == QLatin1String("R")) {
            e.texto = numeroTituloBanco;
        } else if (tipo.campoModificacao == QLatin1String("G")) {
            e.texto = ponto;
            e.habilitado = false;
            e.cor = Cor::FaceBotao;
        }
    } else if (t == QLatin1String("V")) {
        e.texto = ponto;
        e.habilitado = false;
    } else if (t == QLatin1String("N")) {
        e.numerico = true;
    }
    return e;
}

QString erroPermissaoGravacao(const QString& usuario, const QString& descricao)
{
    // Both values go into one arg call, which replaces in a single pass, so a "%2" inside the user
    // name is not taken for a placeholder.
    return QStringLiteral("Operação não permitida! Usuário: \"%1\", não tem permissão na oocorrencia a pagar: \"%2\".  "
                          "Por favor, verifique!")
        .arg(usuario, descricao);
}

std::optional<RecusaOcorrencia> recusaGravacao(const std::optional<TipoOcorrencia>& tipo, const QString& complemento,
                                               const QString& usuario)
{
    // Must come first, because the tests below dereference tipo.
    if (!tipo)
        return RecusaOcorrencia{RecusaOcorrencia::Aviso, QString::fromUtf8(kOcorrenciaInformeTipo)};
    if (!tipo->permitido)
        return RecusaOcorrencia{RecusaOcorrencia::Erro, erroPermissaoGravacao(usuario, tipo->descricao)};
    // Trimmed first, so a complement of spaces alone is refused as well.
    if (complemento.trimmed().isEmpty())
        return RecusaOcorrencia{RecusaOcorrencia::Aviso, QString::fromUtf8(kOcorrenciaInformeComplemento)};
    return std::nullopt;
}

std::optional<RecusaOcorrencia> recusaDireitoExclusao(std::optional<bool> permiteExcluir, bool permissaoTipo,
                                                      const QString& usuario)
{
    // An unset right counts as a denied one.
    if (!permiteExcluir.value_or(false))
        return RecusaOcorrencia{RecusaOcorrencia::Informacao, QString::fromUtf8(kOcorrenciaSemPermissaoExcluir)};
    if (!permissaoTipo)
        return RecusaOcorrencia{RecusaOcorrencia::Erro,
                                QStringLiteral("Operação não permitida! Usuário: \"%1\", não tem permissão na Ocorrência à "
                                               "pagar.  Por favor, verifique!")
                                    .arg(usuario)};
    return std::nullopt;
}

std::optional<RecusaOcorrencia> recusaLogistica(double idOcorrenciaLogistica)
{
    if (idOcorrenciaLogistica <= 0)
        return std::nullopt;
    // The cast prints the id as plain digits; as a double, 1234567 would by default come out as
    // 1.23457e+06.
    return RecusaOcorrencia{RecusaOcorrencia::Informacao,
                            QStringLiteral("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (%1). "
                                           "Por favor, efetue a exclusão pela tela de Ocorrência de Logística.")
                                .arg(qlonglong(idOcorrenciaLogistica))};
}

std::optional<RecusaOcorrencia> recusaAntesExcluir(const OcorrenciaExcluida& o)
{
    // All three conditions must hold, and "(CVF)" must open the note; further inside the text it
    // does not count.
    if (o.temNotaEntrada && o.origem == QLatin1String("A") && o.observacao.startsWith(QLatin1String("(CVF)")))
        return RecusaOcorrencia{RecusaOcorrencia::Erro, QString::fromUtf8(kOcorrenciaRegraVencimento)};
    // With two title-changing occurrences, the older is refused until the newer has been deleted;
    // the caller works out the flag beforehand.
    if (o.atualizaTitulo && !o.ultimaQueAtualiza)
        return RecusaOcorrencia{RecusaOcorrencia::Erro, QString::fromUtf8(kOcorrenciaOrdemExclusao)};
    return std::nullopt;
}

} // namespace korvo::payables
