/*
 * Builds the statements that store a payable title and decides, before a save or a delete, whether
 * it may go ahead. One column list feeds both the insert and the update, so a column's name and
 * its value expression stay in step. New titles start from a list of column values built out of
 * facts the caller has gathered. The save check runs numbered steps against a query interface,
 * collects the column values to correct on the way and stops at the first refusal. It writes
 * nothing itself: corrections, refusal and the emission lock go back to the caller in one result.
 */
#include "payables/lista_titulos/titulo_gravacao.h"

#include "payables/editor_titulo/titulo_controles.h"
#include "payables/lista_titulos/titulo_pagar_pesquisa.h"
#include "platform/db/dataset.h"

#include <QRegularExpression>

namespace korvo::payables {

namespace {

// Text of blanks counts as empty, but a numeric 0 does not. Callers for which 0 also means "none"
// test for it separately.
bool nulo(const QVariant& v)
{
    return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// Two empty values are equal, and an empty one differs from any filled one, 0 included. Values
// that both read as numbers compare as numbers, so the text "007" equals 7; otherwise their texts
// must match exactly, case included.
bool iguais(const QVariant& a, const QVariant& b)
{
    if (nulo(a) || nulo(b))
        return nulo(a) == nulo(b);
    bool oa = false, ob = false;
    const double da = a.toDouble(&oa), db = b.toDouble(&ob);
    if (oa && ob)
        return da == db;
    return a.toString() == b.toString();
}

QString formatoData(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Each name serves twice: as the bind parameter in upper case and, lower-cased, as the table
// column. A name added here enters the insert and also the update, unless gravacaoTituloPagar
// lists it among the fixed ones.
const char* const kColunasGravadas[] = {
    "SEQUENCIAL_TITULO_PAGAR", "CODIGO_EMPENHO", "CODIGO_FORNECEDOR", "DATA_EMISSAO", "DATA_VENCIMENTO_ORIGINAL",
    "DATA_VENCIMENTO", "VALOR", "NUMERO_TITULO", "MULTA", "MORA_DIARIA", "DESCONTO", "DATA_DESCONTO",
    "SEQUENCIAL_ESPECIE_TITULO", "ORIGEM", "ABATIMENTO", "DESPESAS", "CODIGO_EMPRESA", "CODIGO_INDICE",
    "NUMERO_TITULO_BANCO", "CODIGO_OBJETO_CUSTO", "CODIGO_BANCO", "DESCONTO_DIARIO", "JUROS_MULTA", "JUROS_MORA",
    "CODIGO_USUARIO", "ID_CONTRATO", "VALOR_JUROS", "OBSERVACAO", "USUARIO_CRIACAO", "CODIGO_EMPRESA_LOCAL",
    "MODALIDADE_PAGAMENTO", "CAMPO_LIVRE", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
    "CODIGO_BANCO_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR", "TIPO_DOCUMENTO",
    "FINALIDADE_DOC", "TIPO_CONTA", "INSTRUCAO", "CARTEIRA", "FATOR_VENCIMENTO", "DIGITO_CODIGO_BARRA", "NOSSO_NUMERO",
    "RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO", "CNPJ_CPF_FAVORECIDO", "VALOR_DOCUMENTO", "VALOR_CARTEIRA",
    "DOCUMENTO", "TAXA_BOLETO", "TIPO_DESCONTO", "SEQUENCIAL_NOTA_ENTRADA", "DATA_FECHAMENTO_CAMBIO",
    "VALOR_FECHAMENTO_CAMBIO", "COMPRA_GADO_APROVADA", "ID_BOLETIM_OCORRENCIA_DEV", "ID_BOLETIM_OCORRENCIA_GNRE",
    "SEQUENCIAL_TRIBUTACAO_ENTRADA", "CODIGO_FAVORECIDO", "ID_CTE_VIAGEM", "ID_ADIANTAMENTO_FORNECEDOR",
    "SEQUENCIAL_ROMANEIO", "OBSERVACAO_PAGFOR", "ID_CONTA_CORRENTE_ENTIDADE", "ID_CONTRATO_CAMBIO",
};

// What a column's value is stored as: the bound value, cut to the day, or with a stand-in for null;
// a bank number left blank is no number at all.
QString valorGravado(const QString& c, bool insercao)
{
    // These may be bound with a time of day. The cast through timestamp accepts that and the cast
    // to date drops it, so 07/03/2026 14:30 is stored as 07/03/2026.
    static const QStringList dias{QStringLiteral("DATA_EMISSAO"), QStringLiteral("DATA_VENCIMENTO_ORIGINAL"),
                                  QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("DATA_DESCONTO")};
    static const QStringList zeros{QStringLiteral("MULTA"), QStringLiteral("MORA_DIARIA"), QStringLiteral("ABATIMENTO"),
                                   QStringLiteral("DESPESAS"), QStringLiteral("DESCONTO_DIARIO"), QStringLiteral("JUROS_MULTA"),
                                   QStringLiteral("JUROS_MORA"), QStringLiteral("VALOR_JUROS")};
    const QString p = QLatin1Char(':') + c;
    if (dias.contains(c))
        return QStringLiteral("CAST(CAST(%1 AS timestamp) AS date)").arg(p);
    // Two columns depend on the statement: a null VALOR_DOCUMENTO becomes 0 on insert but stays
    // null on update, while a null VALOR_FECHAMENTO_CAMBIO becomes 0 on update but stays null on
    // insert.
    if (zeros.contains(c) || (insercao && c == QLatin1String("VALOR_DOCUMENTO"))
        || (!insercao && c == QLatin1String("VALOR_FECHAMENTO_CAMBIO")))
        return QStringLiteral("coalesce(CAST(%1 AS numeric), 0)").arg(p);
    // The trim also strips the blanks around a filled number, so " 123 " is stored as "123".
    if (c == QLatin1String("NUMERO_TITULO_BANCO"))
        return QStringLiteral("NULLIF(btrim(CAST(%1 AS varchar)), '')").arg(p);
    return p;
}

} // namespace

const QStringList& colunasGravadasTitulo()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList l = [] {
        QStringList r;
        for (const char* c : kColunasGravadas)
            r << QString::fromLatin1(c);
        return r;
    }();
    return l;
}

void gravacaoTituloPagar(db::UpdateSQL& u)
{
    // Written at insertion and left out of the update's SET list, so editing a title leaves its
    // key, its user and its links to the entry note, advance and romaneio as they were.
    static const QStringList fixas{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("CODIGO_USUARIO"),
                                   QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), QStringLiteral("ID_ADIANTAMENTO_FORNECEDOR"),
                                   QStringLiteral("SEQUENCIAL_ROMANEIO")};
    QStringList nomes, valores, atribuicoes;
    // Names and values grow in the same pass, which keeps the insert's two lists aligned by
    // position. MULTA gives "multa" and "coalesce(CAST(:MULTA AS numeric), 0)" to the insert, and
    // the two joined by " = " to the update.
    for (const QString& c : colunasGravadasTitulo()) {
        nomes << c.toLower();
        valores << valorGravado(c, true);
        if (!fixas.contains(c))
            atribuicoes << c.toLower() + QStringLiteral(" = ") + valorGravado(c, false);
    }
    u.InsertSQL = QStringList{QStringLiteral("INSERT /*PRG #4043*/ INTO korvo_fin.titulo_pagar (") + nomes.join(QStringLiteral(", "))
                              + QStringLiteral(")"),
                              QStringLiteral("VALUES (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')')};
    u.ModifySQL = QStringList{QStringLiteral("UPDATE /*PRG #4043*/ korvo_fin.titulo_pagar SET ") + atribuicoes.join(QStringLiteral(", ")),
                              QStringLiteral(" WHERE sequencial_titulo_pagar = :OLD_SEQUENCIAL_TITULO_PAGAR")};
    u.DeleteSQL = QStringList{QStringLiteral("DELETE /*PRG #4043*/ FROM korvo_fin.titulo_pagar"),
                              QStringLiteral(" WHERE sequencial_titulo_pagar = :OLD_SEQUENCIAL_TITULO_PAGAR")};
}

// ---- defaults

std::optional<EspecieUsuario> especiePadrao(const std::vector<EspecieUsuario>& concedidas)
{
    // The preference is the outer loop, so DUP wins over TIT whatever their order in the list:
    // {TIT, DUP} gives DUP. With neither granted the first species is taken, and an empty list
    // gives none.
    for (const char* preferida : {"DUP", "TIT"})
        for (const EspecieUsuario& e : concedidas)
            if (e.codigo.trimmed() == QLatin1String(preferida))
                return e;
    if (concedidas.empty())
        return std::nullopt;
    return concedidas.front();
}

QVariant empresaNovoTitulo(const QVariant& escolhida, const QVariant& atual)
{
    // Text that is not a number also converts to 0, so it falls back to the current company just
    // as a blank or a zero does.
    if (nulo(escolhida) || escolhida.toDouble() == 0)
        return atual;
    return escolhida;
}

QVariant localNovoTitulo(const QVariant& localParametro, const QVariant& empresaAtual)
{
    // Unlike the company above, a parameter of 0 is kept as it is; an empty one gives way to the
    // current company.
    return nulo(localParametro) ? empresaAtual : localParametro;
}

ValoresColunas valoresIniciaisTituloPagar(const FatosNovoTitulo& f)
{
    // The pairs keep the order in which they are added. The company is taken as given in f, while
    // the collection place is still resolved here from its parameter.
    ValoresColunas v;
    auto poe = [&v](const char* c, const QVariant& valor) { v.emplace_back(QString::fromLatin1(c), valor); };
    poe("SEQUENCIAL_TITULO_PAGAR", f.sequencial);
    poe("CODIGO_EMPRESA", f.empresa);
    poe("RAZAO_SOCIAL_EMPRESA", f.razaoEmpresa);
    poe("CODIGO_EMPRESA_LOCAL", localNovoTitulo(f.localParametro, f.empresaAtual));
    poe("RAZAO_SOCIAL_LOCAL", f.razaoLocal);
    poe("CODIGO_USUARIO", f.codigoUsuario);
    poe("ORIGEM", QStringLiteral("D"));
    poe("USUARIO_CRIACAO", f.usuario);
    poe("MODALIDADE_PAGAMENTO", QStringLiteral("00"));
    for (const char* c : {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
                          "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_CARTEIRA",
                          "TAXA_BOLETO"})
        poe(c, 0);
    // The letter and the sign must agree: step 13 of the save check derives the letter from the
    // sign again.
    poe("TIPO_DESCONTO", QStringLiteral("P"));
    poe("DESC_TIPO_DESCONTO", QStringLiteral("%"));
    poe("VALOR_FECHAMENTO_CAMBIO", 0);
    const std::optional<EspecieUsuario> e = especiePadrao(f.especies);
    // Without a granted species the key starts at 0 and the code is blank. If the user picks none,
    // step 3 of the save check replaces that 0 with null and step 12 refuses the title.
    poe("SEQUENCIAL_ESPECIE_TITULO", e ? e->chave : QVariant(0));
    poe("CODIGO_ESPECIE", e ? e->codigo : QString());
    poe("DESCRICAO_ESPECIE_TITULO", e ? e->descricao : QString());
    poe("CODIGO_INDICE", f.indiceEmpresa);
    poe("DESCRICAO_INDICE", f.descricaoIndice);
    poe("DATA_EMISSAO", QDateTime(f.hoje, QTime(0, 0)));
    return v;
}

// ---- checks

std::optional<double> complementoNumerico(const QString& complemento)
{
    // The Brazilian reading goes first, so a text it accepts does not reach the decimal point rule
    // below.
    if (const std::optional<double> v = leNumeroBr(complemento))
        return v;
    // "10.50": a point before the decimals, as typed on a workstation of another language.
    static const QRegularExpression pontoDecimal(QStringLiteral(R"(^[-+]?\d+\.\d+$)"));
    const QString t = complemento.trimmed();
    // Digits are required on both sides of a single point: "10.50" passes and is read again as
    // "10,50", while ".5" and "1.234.5" give none.
    if (!pontoDecimal.match(t).hasMatch())
        return std::nullopt;
    return leNumeroBr(QString(t).replace(QLatin1Char('.'), QLatin1Char(',')));
}

bool regraEmissaoAplica(bool inserindo, const QString& origem, int n)
{
    // An n of 0 or less switches the rule off, and titles already stored are exempt whatever their
    // date.
    return inserindo && origem.startsWith(QLatin1Char('D')) && n > 0;
}

std::optional<QString> recusaEmissao(const QDate& emissao, const QDate& hoje, int n)
{
    // Both ends of the range are accepted. With n = 5 and today 10/03/2026, dates from 05/03/2026
    // to 10/03/2026 pass; a missing date is refused with the same message.
    const QDate limite = hoje.addDays(-n);
    if (emissao.isValid() && emissao >= limite && emissao <= hoje)
        return std::nullopt;
    return QStringLiteral("Data de Emissão não permitida!\n Informe uma data entre ") + formatoData(limite)
           + QStringLiteral(" e ") + formatoData(hoje);
}

ResultadoGravacao verificaGravacaoTitulo(const TituloAGravar& t, ConsultasGravacao& c, const QDate& hoje)
{
    ResultadoGravacao r;
    // Corrections are collected without changing t. A later step that needs a corrected value must
    // therefore use the local variable, as step 12 does with especie.
    auto escreve = [&r](const char* coluna, const QVariant& v) { r.escritas.emplace_back(QString::fromLatin1(coluna), v); };
    // Returns a copy of r, so the corrections collected before the refusal go out with it. The
    // fourth field of the failure is false here; step 14 fills in its own failure because it needs
    // true.
    auto recusa = [&r](int passo, const QString& mensagem, MsgKind tipo, const QString& foco = {}) {
        r.falha = FalhaGravacao{passo, mensagem, tipo, false, foco};
        return r;
    };

    // 1.
    if (nulo(t.modalidadePagamento))
        escreve("MODALIDADE_PAGAMENTO", QStringLiteral("00"));
    // 2.
    if (t.razaoSocialFornecedor.trimmed().isEmpty())
        return recusa(2, QStringLiteral("Fornecedor inexistente ou inativo!"), MsgKind::Error);
    // 3. A code of no species leaves the key empty, which step 12 refuses.
    const QVariant especie = t.codigoEspecie.trimmed().isEmpty() ? QVariant() : c.especiePorCodigo(t.codigoEspecie.trimmed());
    // The typed code decides: a key in the title that does not match the one looked up is
    // replaced, or cleared when the lookup finds nothing.
    if (!iguais(especie, t.sequencialEspecie) || nulo(especie) != nulo(t.sequencialEspecie))
        escreve("SEQUENCIAL_ESPECIE_TITULO", especie);
    // 4.
    const QString favorecido = c.descricaoTitulo(t.chave).left(40);
    // The cut to 40 characters comes before the comparison; otherwise a longer description would
    // look changed at every save.
    if (favorecido != t.favorecido)
        escreve("FAVORECIDO", favorecido);
    // 5.
    if (t.origem == QLatin1String("C")) {
        // Eighteen digits at most always fit a 64-bit integer, so the conversion below cannot
        // overflow. Anything else is refused without a query, with the same message as a
        // registration of another company.
        static const QRegularExpression digitos(QStringLiteral(R"(^\s*\d{1,18}\s*$)"));
        const bool numero = digitos.match(t.documento).hasMatch();
        if (!numero || !c.matriculaDaEmpresa(t.documento.trimmed().toLongLong(), t.codigoEmpresa))
            return recusa(5, QStringLiteral("A matrícula informada não pertence a mesma empresa do título!"), MsgKind::Error);
    }
    // 6.
    if (c.temDistribuicao()) {
        const QVariant dias = c.diasVencimentoFuturo(t.codigoEmpresaLocal);
        // The limit itself is allowed: with 30 days and an emission on 01/03, a due date of 31/03
        // passes and 01/04 is refused. An empty or zero limit, or a missing date, skips the check.
        if (!nulo(dias) && dias.toDouble() > 0 && t.dataEmissao.isValid() && t.dataVencimento.isValid()
            && t.dataEmissao.daysTo(t.dataVencimento) > dias.toDouble())
            return recusa(6, QStringLiteral("Data vencimento maior que %1 dias!").arg(dias.toLongLong()),
                          MsgKind::Information);
    }
    // 7.
    if (const std::optional<ConsultasGravacao::Fornecedor> f = c.fornecedor(t.codigoFornecedor)) {
        // A supplier that is not found passes this step; one that is found can be refused by its
        // own status or by that of its linked entity.
        if (f->situacao == QLatin1String("I"))
            return recusa(7, QStringLiteral("ATENÇÃO: Este fornecedor está inativo !"), MsgKind::Error);
        if (!nulo(f->idEntidade) && !c.entidadeAtiva(f->idEntidade))
            return recusa(7, QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
                          MsgKind::Error);
    }
    // 8.
    if (t.origem == QLatin1String("T") && t.contratoCambio == 0
        && (nulo(t.idContratoCambio) || t.idContratoCambio.toDouble() == 0)) {
        if (nulo(t.idContrato) || t.idContrato.toDouble() == 0)
            return recusa(8, QStringLiteral("É necessário informar o contrato !"), MsgKind::Warning);
        const std::optional<ConsultasGravacao::Contrato> k = c.contrato(t.idContrato);
        // A contract without a supplier fits any supplier; one that is not found or whose type is
        // not accepted gets the same message as one of another supplier.
        if (!k || !k->tipoAceito || (!nulo(k->fornecedor) && !iguais(k->fornecedor, t.codigoFornecedor)))
            return recusa(8, QStringLiteral("Este contrato não pertence a este fornecedor !"), MsgKind::Warning);
    }
    // 9.
    double abatimento = 0;
    // The rebate is recomputed from these complements, whatever the title holds: "10,00" and
    // "5,50" give 15.5, and no complements give 0. A single text that is not a number refuses the
    // save, so a partial sum is not written.
    for (const ConsultasGravacao::Complemento& o : c.complementosAbatimento(t.chave)) {
        const std::optional<double> v = complementoNumerico(o.complemento);
        if (!v)
            return recusa(9, QStringLiteral("O complemento \"%1\" da ocorrência \"%2\" não é um valor numérico!")
                                 .arg(o.complemento, o.ocorrencia),
                          MsgKind::Error);
        abatimento += *v;
    }
    // An empty rebate compares as 0, so the last test is what makes a sum of 0 replace it.
    if (!iguais(QVariant(abatimento), nulo(t.abatimento) ? QVariant(0) : t.abatimento) || nulo(t.abatimento))
        escreve("ABATIMENTO", abatimento);
    // 10.
    if (!c.empresaPermitida(t.codigoEmpresa))
        return recusa(10, QStringLiteral("Empresa não permitida para este usuário! "), MsgKind::Error);
    if (!c.empresaPermitida(t.codigoEmpresaLocal))
        return recusa(10, QStringLiteral("Local de Cobrança não permitido para este usuário! "), MsgKind::Error);
    // 11.
    if (t.desconto != 0 && !t.dataDesconto.isValid())
        return recusa(11, QStringLiteral("Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. "
                                         "Por favor, verifique!"),
                      MsgKind::Error, ctl::DataDesconto);
    // 12.
    if (nulo(especie) || !c.especieConcedida(especie))
        return recusa(12, QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"), MsgKind::Error,
                      ctl::Especie);
    // 13.
    const QString tipoDesconto = t.descTipoDesconto == QLatin1String("%") ? QStringLiteral("P") : QStringLiteral("V");
    // Any description other than "%", a blank one included, gives "V".
    if (t.tipoDesconto.toString() != tipoDesconto)
        escreve("TIPO_DESCONTO", tipoDesconto);
    // 14.
    const int n = c.diasEmissaoAvulso();
    if (regraEmissaoAplica(t.inserindo, t.origem, n)) {
        if (const std::optional<QString> m = recusaEmissao(t.dataEmissao, hoje, n)) {
            r.falha = FalhaGravacao{14, *m, MsgKind::Warning, true, {}};
            return r;
        }
        // Set when the rule applied and the date passed. Steps 15 and 16 can still refuse the save
        // with this flag already true.
        r.emissaoTravada = true;
    }
    // 15.
    const bool favorecido0 = nulo(t.codigoFavorecido) || t.codigoFavorecido.toDouble() <= 0;
    // A payee that is blank, zero or negative means none: no account is looked up, and an account
    // left in the title is cleared.
    const QVariant conta = favorecido0 ? QVariant() : c.contaEntidade(t.codigoFornecedor, t.codigoFavorecido);
    if (!iguais(conta, t.idContaCorrenteEntidade))
        escreve("ID_CONTA_CORRENTE_ENTIDADE", conta);
    // Both sides are first reduced to empty when they mean no payee, so going from 0 to blank is
    // not a change, while going from 0 to 7 is.
    const bool mudou = !iguais(favorecido0 ? QVariant() : t.codigoFavorecido,
                               nulo(t.codigoFavorecidoAntes) || t.codigoFavorecidoAntes.toDouble() <= 0
                                   ? QVariant()
                                   : t.codigoFavorecidoAntes);
    // The stored approval is queried last, and just for an existing title whose payee changed.
    if (!t.inserindo && mudou && c.situacaoAprovacaoGravada(t.chave) == QLatin1String("A"))
        return recusa(15, QStringLiteral("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça o "
                                         "processo de aprovação!"),
                      MsgKind::Error);
    // 16.
    if (t.valor < 0)
        return recusa(16, QStringLiteral("O valor do título não pode ser negativo!"), MsgKind::Error, ctl::Valor);
    // No step refused, so the result carries the corrections and the lock flag alone. A value of 0
    // passes step 16.
    return r;
}

// ---- origin items

void origemAposGravar(EstadoOrigem& e, QChar origem, bool utilizaAcademico, bool adiantamentoFornecedor)
{
    // A letter without a position, or with one beyond the items held, is ignored, so the caller's
    // list may be shorter than the full set of origins.
    auto poe = [&](QChar letra, bool habilitado) {
        const int i = posicaoOrigem(letra, utilizaAcademico);
        if (i >= 0 && size_t(i) < e.itens.size())
            e.itens[size_t(i)] = habilitado;
    };
    if (origem == QLatin1Char('O')) {
        e.grupoHabilitado = false;
    } else {
        // Origin O is disabled in both modes; with it goes L when the academic module is in use
        // and C when it is not.
        poe(utilizaAcademico ? QLatin1Char('O') : QLatin1Char('C'), false);
        poe(utilizaAcademico ? QLatin1Char('L') : QLatin1Char('O'), false);
    }
    // Runs for every origin, even when the whole group was just disabled, so item A follows the
    // advance setting in both cases.
    poe(QLatin1Char('A'), adiantamentoFornecedor);
}

// ---- delete

std::optional<QString> recusaExclusao(const QString& vOrigem, const QString& origem, bool aprovacaoPagamento,
                                      const AprovacoesTitulo& a)
{
    // The match is on the whole text of the origin. A vOrigem of "O" lifts this block, but the
    // approval checks below still apply.
    static const QStringList dasOutrasTelas{QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("O")};
    if (vOrigem != QLatin1String("O") && dasOutrasTelas.contains(origem))
        return QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e "
                              "Conversão por suas respectivas Telas!");
    // The first count above zero picks the message: a title with one approval and two rejections
    // is reported as approved. With payment approval off, the counts are ignored.
    if (aprovacaoPagamento) {
        if (a.aprovados > 0)
            return QStringLiteral("Atenção! Não é permitido excluir um título já aprovado!");
        if (a.vistos > 0)
            return QStringLiteral("Atenção! Não é permitido excluir um título já vistado!");
        if (a.reprovados > 0)
            return QStringLiteral("Atenção! Não é permitido excluir um título reprovado!");
    }
    return std::nullopt;
}

} // namespace korvo::payables
