/*
 * Applies what leaving a code field of the modality editor does to the editing row: names a bank,
 * picks a barcode layout, fills in a social-security parameter or defaults a small column. The
 * rule functions receive the row and their look-ups as arguments, write the row, and return what
 * is left for the screen, such as an error, a returned focus or a cancelled exit. They touch no
 * widget, so the caller must act on the returned struct. The remaining functions run the queries
 * behind those look-ups or build the statements of the search dialogs.
 */
#include "payables/editor_modalidade/modalidade_consultas.h"

#include "host/dbroutines.h"
#include "platform/db/query.h"

#include <cmath>

namespace korvo::payables {

const char* const kBancoFornecedorNaoLocalizado = "Banco do Fornecedor não Localizado! Por favor, verifique!";
const char* const kBancoNaoEncontrado = "Banco não encontrado. Verifique!";
const char* const kCodigoPagamentoNaoLocalizado = "Atenção! \rCódigo de Pagamento não localizado!";
const char* const kBancoNaoLocalizado = "Banco não Localizado! Por favor, verifique!";

namespace {

const QString kBanco = QStringLiteral("CODIGO_BANCO_FORNECEDOR");
const QString kNome = QStringLiteral("BANCO_CREDITO");
const QString kInss = QStringLiteral("CODIGO_PARAMETRO_PAG_INSS");
const QString kIdInss = QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS");
const QString kDescricaoInss = QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS");

// The name, empty when the bank does not exist or the look-up fails.
QString nomeDe(const NomeBanco& nome, const QVariant& banco)
{
    // An unset look-up counts as a bank without a name too, so callers cannot tell a missing bank
    // from a failed query.
    try {
        return nome ? nome(banco).toString() : QString();
    } catch (const std::exception&) {
        return {};
    }
}

// Drops the write when the row is not being edited, so the exits can run on a row that is only
// shown. The direct row.escreve calls in saiBancoModalidade stand under their own editando() test.
void escreve(ModalidadeRow& row, const QString& coluna, const QVariant& v)
{
    if (row.editando())
        row.escreve(coluna, v);
}

// The code as the designed field's integer reads it; unset for null or no number.
std::optional<qlonglong> codigoInss(const ModalidadeRow& row)
{
    const std::optional<double> n = row.numero(kInss);
    if (!n)
        return std::nullopt;
    // The fraction is cut, not rounded: 12.9 reads as 12, and 0.5 as 0, which both exits below
    // treat as no code.
    return qlonglong(std::trunc(*n));
}

} // namespace

// Families A and B judge the bank by the row's value, while family C first tests the text typed in
// the field. Only family C cancels the exit; B can report an unknown bank but lets the exit end.
SaidaConsulta saiBancoConta(ModalidadeRow& row, const OpcoesConta& o, const QString& textoCampo, const NomeBanco& nome)
{
    SaidaConsulta s;
    const QVariant banco = row.valor(kBanco);
    switch (o.familia) {
    case FamiliaConta::A:
        // Leaving here keeps the stored name and leaves painelDda unset.
        if (o.soBancoInformado && row.numeroOu(kBanco) == 0)
            break;
        escreve(row, kNome, nomeDe(nome, banco));
        // Bank 341 gives true; bank 237 or an empty column gives false.
        if (o.painelDda)
            s.painelDda = !row.vazio(kBanco) && row.numeroOu(kBanco) != 237;
        break;
    case FamiliaConta::B:
        if (!row.texto(kBanco).isEmpty()) {
            const QString n = nomeDe(nome, banco);
            escreve(row, kNome, n);
            // The empty name is already written by now, so an unknown bank does not keep the
            // previous bank's name.
            if (o.avisaNaoEncontrado && n.isEmpty()) {
                s.erro = QString::fromUtf8(kBancoNaoEncontrado);
                s.focoVolta = true;
            }
        } else if (!o.mantemNomeVazio) {
            escreve(row, kNome, QVariant());
        }
        // Tested after both branches, so it applies whether or not the name was found.
        if (o.compensacaoNoBanco1 && row.numeroOu(kBanco) == 1)
            escreve(row, QStringLiteral("CODIGO_COMPENSACAO"), QVariant());
        break;
    case FamiliaConta::C:
        // A blank field ends the exit without a message and leaves the stored name alone.
        if (textoCampo.trimmed().isEmpty())
            break;
        if (const QString n = nomeDe(nome, banco); !n.isEmpty()) {
            escreve(row, kNome, n);
        } else {
            // The name is cleared but the bank code stays in the row, for the user to correct in
            // the field.
            s.erro = QString::fromUtf8(kBancoFornecedorNaoLocalizado);
            escreve(row, kNome, QVariant());
            s.cancela = true;
        }
        break;
    }
    return s;
}

// The name goes back for a label and is not written to the row. With NovoCodBanco at 237 and 341
// typed, the default layout of 341 is fetched and NovoCodBanco becomes 341; leaving the field
// again with a layout set then returns early.
SaidaConsulta saiBancoBoleto(ModalidadeRow& row, const QString& textoCampo, double& NovoCodBanco, bool avisaNaoEncontrado,
                          const NomeBanco& nome, const std::function<double(double banco)>& tipoCodBarPadrao)
{
    SaidaConsulta s;
    s.nome = nomeDe(nome, row.valor(kBanco));
    if (avisaNaoEncontrado && s.nome.isEmpty() && !row.texto(kBanco).isEmpty()) {
        s.erro = QString::fromUtf8(kBancoNaoEncontrado);
        s.focoVolta = true;
    }
    const double banco = row.numeroOu(kBanco);
    // A blank field is not a change of bank, though an empty ID_TIPO_CODBAR still leads to the
    // default look-up below.
    const bool outroBanco = !textoCampo.trimmed().isEmpty() && banco != NovoCodBanco;
    s.saidaTipoCodBar = true;
    // An unchanged bank keeps the layout chosen.
    if (!outroBanco && !row.vazio(QStringLiteral("ID_TIPO_CODBAR")))
        return s;
    // The look-up comes before NovoCodBanco is updated: if it throws, the bank still counts as
    // changed at the next exit.
    const double padrao = tipoCodBarPadrao ? tipoCodBarPadrao(banco) : 0;
    NovoCodBanco = banco;
    if (padrao > 0)
        escreve(row, QStringLiteral("ID_TIPO_CODBAR"), padrao);
    return s;
}

// The CASE casts only codes made of digits, so a stored "12A" yields null and matches nothing
// instead of failing the statement, and "0123" matches 123. When several rows match, the first one
// returned is used.
std::optional<ParametroInss> consultaParametroInss(qlonglong codigo)
{
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #6018 */ ID_PARAMETRO_PAGAMENTO_INSS, DESCRICAO"));
    q.Add(QStringLiteral("  FROM KORVO_RH.PARAMETRO_PAGAMENTO_INSS"));
    // The code column is text, compared as a number as the original server did.
    q.Add(QStringLiteral(" WHERE CASE WHEN trim(CODIGO) ~ '^[0-9]+$' THEN trim(CODIGO)::numeric END = :CODIGO_PARAMETRO_PAG_INSS"));
    q.ParamByName(QStringLiteral("CODIGO_PARAMETRO_PAG_INSS")).setAsInteger(codigo);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return ParametroInss{q.FieldByName(QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS")).variant(),
                         q.FieldByName(QStringLiteral("DESCRICAO")).variant()};
}

// A null or zero code leaves the id and description as they are. The look-up finishes before the
// first write, so when it throws the old pair stays whole.
SaidaConsulta saiInssPorConsulta(ModalidadeRow& row, const ConsultaInss& consulta)
{
    SaidaConsulta s;
    const std::optional<qlonglong> codigo = codigoInss(row);
    if (!codigo || *codigo == 0 || !consulta)
        return s;
    try {
        if (const std::optional<ParametroInss> p = consulta(*codigo)) {
            escreve(row, kIdInss, p->id);
            escreve(row, kDescricaoInss, p->descricao);
        } else {
            s.erro = QString::fromUtf8(kCodigoPagamentoNaoLocalizado);
            escreve(row, kIdInss, QVariant());
            escreve(row, kDescricaoInss, QVariant());
        }
    } catch (const std::exception&) {
    }
    return s;
}

SaidaConsulta saiInssPorNome(ModalidadeRow& row, const ConsultaInss& consulta)
{
    const std::optional<qlonglong> codigo = codigoInss(row);
    if (!codigo || *codigo == 0 || !consulta)
        return {};
    try {
        const std::optional<ParametroInss> p = consulta(*codigo);
        escreve(row, kDescricaoInss, p ? p->descricao : QVariant());
        escreve(row, kIdInss, p ? p->id : QVariant());
    } catch (const std::exception&) {
    }
    return {};
}

// Both values are read under the same condition, so a bank without a remittance setting has no
// layout here and saiBancoModalidade refuses it.
BancoRemessa bancoRemessa(const QVariant& banco)
{
    const QString condicao = QStringLiteral(" REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL ");
    return {BuscaValor(QStringLiteral("KORVO_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), condicao, {}, banco),
            BuscaValor(QStringLiteral("KORVO_FIN.BANCO"), QStringLiteral("LEIAUTE_PAGFOR"), QStringLiteral("CODIGO_BANCO"), condicao, {},
                       banco)};
}

// An empty or zero modality bank skips every look-up, leaves leiaute_pagfor as it was and still
// asks for the bank tab.
SaidaBancoModalidade saiBancoModalidade(ModalidadeRow& row, QString& leiaute_pagfor, const ContextoBancoModalidade& c)
{
    SaidaBancoModalidade s;
    const QString modalidade = QStringLiteral("CODIGO_BANCO_MODALIDADE");
    if (row.numeroOu(modalidade) != 0) {
        // A PIX row pays no account: the show cleared it, and the stored one must not come back.
        const QString forma = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
        const bool pix = forma == QLatin1String("45") || forma == QLatin1String("47");
        if (row.editando() && !pix && c.bancoFavorecido) {
            if (const std::optional<QVariant> banco = c.bancoFavorecido()) {
                // In edit the queried bank replaces the stored one; in any other editing state it
                // only fills an empty column.
                const bool toma = row.estado() == EstadoLinha::Edicao || row.vazio(kBanco);
                if (toma && !row.somenteLeitura(kBanco))
                    row.escreve(kBanco, *banco);
                // The name is looked up from the row's bank after the possible write, so it
                // matches the bank that was kept when the queried one was not taken.
                row.escreve(kNome, nomeDe(c.nome, row.valor(kBanco)));
            }
        }
        const BancoRemessa b = c.bancoRemessa ? c.bancoRemessa(row.valor(modalidade)) : BancoRemessa{};
        escreve(row, QStringLiteral("BANCO_MODALIDADE"), b.nome.toString());
        leiaute_pagfor = b.leiaute_pagfor.toString();
        // By now BANCO_MODALIDADE and leiaute_pagfor hold the refused bank's values; a bank that
        // exists but has a blank layout is refused as well.
        if (leiaute_pagfor.trimmed().isEmpty()) {
            s.erro = QString::fromUtf8(kBancoNaoLocalizado);
            s.escondeBancos = true;
            s.cancela = true;
            return s;
        }
    }
    s.mostraTabBanco = true;
    return s;
}

void saiNomeFavorecido(ModalidadeRow& row)
{
    if (!row.vazio(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")) && row.vazio(QStringLiteral("TIPO_PESSOA_FAVORECIDO")))
        escreve(row, QStringLiteral("TIPO_PESSOA_FAVORECIDO"), QStringLiteral("F"));
}

void saiCnpjFavorecidoHsbc(ModalidadeRow& row)
{
    if (row.vazio(QStringLiteral("FINALIDADE_DOC")))
        escreve(row, QStringLiteral("FINALIDADE_DOC"), 20);
}

void saiHoraConsultaDoc(ModalidadeRow& row)
{
    // The comparison is exact, so a lower-case "d" is replaced by "C" too.
    const QString c = row.texto(QStringLiteral("CAMPO_LIVRE"));
    if (c != QLatin1String("C") && c != QLatin1String("D"))
        escreve(row, QStringLiteral("CAMPO_LIVRE"), QStringLiteral("C"));
}

// The list's statement is wrapped as a subquery, so it must expose columns named exactly "Código"
// and "Filial" and carry no closing semicolon. The trim serves only the blank test; the code is
// bound as it stands.
QString nomeFilialCitibank(const QString& sqlFilialCitiBank, const QString& codigo)
{
    if (codigo.trimmed().isEmpty())
        return {};
    db::Query q;
    q.Add(QStringLiteral("select /*PRG #6018 */ * from ("));
    q.Add(sqlFilialCitiBank);
    q.Add(QStringLiteral(") filiais where \"Código\" = :codigo_filial"));
    q.ParamByName(QStringLiteral("codigo_filial")).setAsString(codigo);
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("Filial")).AsString();
}

Pesquisa pesquisaBanco(bool soComRemessa)
{
    Pesquisa p;
    p.sql << QStringLiteral("SELECT /*PRG #6018 */ NOME AS \"Nome\", CODIGO_BANCO AS \"Código\"")
          << QStringLiteral("  FROM KORVO_FIN.BANCO") << QStringLiteral(" WHERE UPPER(NOME) LIKE :wordsearch");
    if (soComRemessa)
        p.sql << QStringLiteral("   AND REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL");
    // The result is the second selected column, CODIGO_BANCO; reordering the SELECT means changing
    // this number.
    p.resultado = 2;
    p.palavra = true;
    return p;
}

Pesquisa pesquisaParametroInss()
{
    Pesquisa p;
    p.sql << QStringLiteral("SELECT /*PRG #6018 */ CODIGO AS \"Código\", SUBSTR(DESCRICAO, 1, 250) AS \"Descrição\"")
          << QStringLiteral("  FROM KORVO_RH.PARAMETRO_PAGAMENTO_INSS") << QStringLiteral(" WHERE UPPER(DESCRICAO) LIKE :wordsearch");
    p.resultado = 1;
    p.palavra = true;
    return p;
}

// One list serves both searches, and only the column taken from it differs.
Pesquisa pesquisaTipoDocUnb(const QString& sqlTipoDocUnb, bool tipoDocumento)
{
    return {{sqlTipoDocUnb}, tipoDocumento ? 3 : 1, false};
}

Pesquisa pesquisaFilialCitibank(const QString& sqlFilialCitiBank)
{
    return {{sqlFilialCitiBank}, 1, false};
}

} // namespace korvo::payables
