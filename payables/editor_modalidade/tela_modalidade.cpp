/*
 * Turns a payment row into the state of its editor screen and completes the row's payee, payer and
 * drawer columns. mostraTabBanco picks the bank tab and hands over to configuraTela, which copies
 * the previous screen, lets regrasDoBanco change the copy, and then reads the resulting flags to
 * decide what to write in the row. That order matters: the filling steps ask which panels show,
 * and the last steps clear what the row's bank has no panel for.
 */
#include "payables/editor_modalidade/tela_modalidade.h"

#include "payables/editor_modalidade/tela_modalidade_bancos.h"

namespace korvo::payables {

// ---- the model --------------------------------------------------------------------------------

bool PaginasTela::visivel(const QString& pagina) const
{
    auto it = visiveis.find(pagina);
    return it == visiveis.end() || it->second;
}

namespace {
template <class K, class V>
V ou(const std::map<K, V>& m, const K& chave, V padrao)
{
    auto it = m.find(chave);
    return it == m.end() ? padrao : it->second;
}
} // namespace

bool TelaModalidade::abaMostrada(const QString& aba) const
{
    // A tab absent from the model counts as hidden, the opposite of the other flags: until
    // mostraTabBanco has filled abas, no tab counts as shown.
    return ou(abas, aba, false);
}
bool TelaModalidade::visivel(const QString& controle) const
{
    return ou(visiveis, controle, true);
}
bool TelaModalidade::habilitado(const QString& controle) const
{
    return ou(habilitados, controle, true);
}
bool TelaModalidade::opcaoHabilitada(const QString& grupo, int opcao) const
{
    auto it = opcoes.find(grupo);
    return it == opcoes.end() || ou(it->second, opcao, true);
}
QString TelaModalidade::legenda(const QString& controle) const
{
    return ou(legendas, controle, QString());
}

QVariant ContextoTela::tituloCampo(const QString& coluna) const
{
    // A scan instead of find, because the map orders its keys by case. With two names that differ
    // in case alone, the first in map order wins; no match gives a null value, the same as a null
    // column.
    for (const auto& [nome, valor] : titulo)
        if (nome.compare(coluna, Qt::CaseInsensitive) == 0)
            return valor;
    return {};
}

QString ContextoTela::tituloTexto(const QString& coluna) const
{
    const QVariant v = tituloCampo(coluna);
    if (v.isNull())
        return {};
    // A whole number becomes plain digits, so 237.0 gives "237"; 12.5 fails the test and takes the
    // ordinary conversion below.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
    }
    return v.toString();
}

bool ContextoTela::tituloTemFavorecido() const
{
    const QVariant v = tituloCampo(QStringLiteral("CODIGO_FAVORECIDO"));
    // Text that is no number leaves ok false and so counts as a payee, while "0" converts to 0 and
    // does not.
    bool ok = false;
    const double d = v.toDouble(&ok);
    return !v.isNull() && !(ok && d == 0);
}

// ---- the bank tabs ----------------------------------------------------------------------------

namespace {

struct AbaBanco {
    const char* aba;
    int banco;
    int cnab240;   // Bradesco: 1 only with "CNAB 240", 0 only without, -1 any
};
// The names are map keys, so their uneven capitals must stay. Bank 237 has two rows, split by
// layout: with "CNAB 240" the first fails on 0 and the second matches on 1.
const AbaBanco kAbas[] = {
    {"TabBrasil", 1, -1},         {"TabSantander", 33, -1}, {"tabBanrisul", 41, -1}, {"TabBradesco", 237, 0},
    {"TabBradescoCNAB240", 237, 1}, {"TabItau", 341, -1},     {"TabReal", 356, -1},    {"TabHSBC", 399, -1},
    {"TabUnibanco", 409, -1},     {"TabCitibank", 745, -1}, {"tabSofisa", 637, -1},  {"TbSSicoob", 756, -1},
    {"tabSafra", 422, -1},
};

QString abaDoBanco(const ModalidadeRow& row, const QString& leiaute)
{
    const std::optional<double> banco = row.numero(QStringLiteral("CODIGO_BANCO_MODALIDADE"));
    if (!banco)
        return {};
    const bool cnab = leiaute == QLatin1String("CNAB 240");
    for (const AbaBanco& a : kAbas)
        if (a.banco == *banco && (a.cnab240 < 0 || a.cnab240 == int(cnab)))
            return QString::fromLatin1(a.aba);
    return {};
}

// The payee checks of the closing steps: the name panel and the CPF/CNPJ panel of the row's bank
// (a tab's name: whether the tab is shown).
struct ChecagemFavorecido {
    const char* aba;
    const char* nome;
    const char* pessoa;
};
// One row per bank tab. Where both columns name the same control, it governs name and document
// together: a new CNAB 240 row of "16" hides pnlDadosFavorecidoBradesco, so the name goes too
// although pnlFavorecidoBradesco still shows.
const ChecagemFavorecido kChecagens[] = {
    {"TabItau", "pnlFavorecidoItau", "pnlDadosFavorecidoItau"},
    {"TabBradesco", "TabBradesco", "TabBradesco"},
    {"TabBradescoCNAB240", "pnlDadosFavorecidoBradesco", "pnlDadosFavorecidoBradesco"},
    {"TabBrasil", "pnlFavorecidoBB", "pnlDadosFavorecidoBB"},
    {"TabSantander", "pnlFavorecidoSantander", "pnlDadosFavorecidoSantander"},
    {"tabBanrisul", "PnlBanrisulFavorecido", "PnlBanrisulFavorecido"},
    {"tabSafra", "PnlSafraFavorecido", "PnlSafraFavorecido"},
    {"TabReal", "pnlFavorecidoReal", "pnlDadosFavorecidoReal"},
    {"TabUnibanco", "pnlFavorecidoUnb", "pnlDadosFavorecidoUnb"},
    {"TabCitibank", "pnlFavorecidoCtb", "pnlDadosFavorecidoCtb"},
    {"TabHSBC", "TabHSBC", "TabHSBC"},
    {"tabSofisa", "pnlSofisaFavorecido", "pnlSofisaFavorecido"},
    {"TbSSicoob", "PnlFavorecidoCPF_CNPJSicoob", "PnlFavorecidoCPF_CNPJSicoob"},
};

bool mostrado(const TelaModalidade& t, const char* nome)
{
    // The test is case-sensitive: "Tab" names look in abas, where absence means hidden; other
    // names look in the panel flags, where absence means shown.
    const QString n = QString::fromLatin1(nome);
    return n.startsWith(QLatin1String("Tab")) ? t.abaMostrada(n) : t.visivel(n);
}

bool algumMostrado(const TelaModalidade& t, std::initializer_list<const char*> nomes)
{
    for (const char* n : nomes)
        if (mostrado(t, n))
            return true;
    return false;
}

void escreveEditando(ModalidadeRow& row, const char* coluna, const QVariant& valor)
{
    if (row.editando())
        row.escreve(QString::fromLatin1(coluna), valor);
}

} // namespace

ResultadoTela mostraTabBanco(const TelaModalidade& anterior, ModalidadeRow& row, const ContextoTela& c, bool linhaAberta)
{
    TelaModalidade t = anterior;
    const QString aba = linhaAberta ? abaDoBanco(row, c.leiaute_pagfor) : QString();
    for (const AbaBanco& a : kAbas)
        t.abas[QString::fromLatin1(a.aba)] = aba == QLatin1String(a.aba);
    // Each bank's tab had its own value field; the editor's one is editable again on another
    // bank's tab, whatever the Bradesco or HSBC sub-page had made of it.
    if (!aba.isEmpty() && aba != anterior.abaAtiva)
        t.editaveis[QStringLiteral("DBEdit1")] = true;
    if (!aba.isEmpty())
        t.abaAtiva = aba;
    if (!linhaAberta)
        return {t, {}, QString()};
    ContextoTela limpo = c;
    limpo.V_ModalidadePagamento.clear();
    return configuraTela(t, row, limpo);
}

ResultadoTela configuraTela(const TelaModalidade& anterior, ModalidadeRow& row, const ContextoTela& c)
{
    ResultadoTela r{anterior, {}, c.V_ModalidadePagamento};
    TelaModalidade& t = r.tela;
    // 1.
    t.paginas[QStringLiteral("pgFormaLancBradesco")].visiveis[QStringLiteral("TabPix")] = false;
    // Hidden before the bank rules run, because they bring TabPix back for "45" and "47" under
    // CNAB 240, and this panel back for the Santander credits other than "35".
    t.visiveis[QStringLiteral("pnlObservacao")] = false;
    // 2.
    const QString aba = abaDoBanco(row, c.leiaute_pagfor);
    regrasDoBanco(aba, r, row, c);

    // Taken once for the steps below: those that fill from the title touch new rows alone, while
    // the Itaú steps also complete a row under edit.
    const bool novo = row.inserindo();
    // 3.
    if (novo && row.vazio(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"))
        && (algumMostrado(t, {"pnlFavorecidoBradesco", "pnlFavorecidoBB", "pnlFavorecidoReal", "pnlFavorecidoSantander",
                              "pnlFavorecidoUnb", "pnlFavorecidoCtb", "TabBradesco", "TabBradescoCNAB240", "TabHSBC",
                              "PnlFavorecidoSicoob"})))
        row.escreve(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"), c.tituloCampo(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")));
    // 4. The Itaú drawer and payer; a consultation writes nothing.
    const bool itau = t.visivel(QStringLiteral("pnlFavorecidoItau"));
    if (itau && row.editando()) {
        // The drawer copies the payee name after step 3, so a supplier's name just filled in
        // reaches both columns.
        if (row.vazio(QStringLiteral("RAZAO_SOCIAL_SACADOR")))
            row.escreve(QStringLiteral("RAZAO_SOCIAL_SACADOR"), row.valor(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")));
        // The name alone decides: when it is empty, the three payer columns are replaced together,
        // so they describe one company.
        if (c.empresaLocal && row.vazio(QStringLiteral("RAZAO_SOCIAL_PAGADOR"))) {
            row.escreve(QStringLiteral("RAZAO_SOCIAL_PAGADOR"), c.empresaLocal->razao_social);
            row.escreve(QStringLiteral("TIPO_PESSOA_PAGADOR"), c.empresaLocal->tipo_pessoa);
            row.escreve(QStringLiteral("CNPJ_CPF_PAGADOR"), c.empresaLocal->cgc);
        }
    }
    // 5.
    if (novo && row.vazio(QStringLiteral("CNPJ_CPF_FAVORECIDO"))
        && algumMostrado(t, {"TabHSBC", "TabBradesco", "pnlDadosFavorecidoBB", "pnlDadosFavorecidoReal", "pnlDadosFavorecidoUnb",
                             "pnlDadosFavorecidoCtb", "pnlFavorecidoSantander", "pnlFavorecidoBradesco", "PnlFavorecidoSicoob"})) {
        row.escreve(QStringLiteral("TIPO_PESSOA_FAVORECIDO"), c.tituloCampo(QStringLiteral("TIPO_PESSOA_FORNECEDOR")));
        row.escreve(QStringLiteral("CNPJ_CPF_FAVORECIDO"), c.tituloCampo(QStringLiteral("CGC_FORNECEDOR")));
    }
    // 6.
    if (itau && row.editando() && row.vazio(QStringLiteral("CNPJ_CPF_SACADOR"))) {
        // Copied after step 5 and before step 7: on a new row the drawer can hold the supplier's
        // document while the title's own payee then takes the payee columns.
        row.escreve(QStringLiteral("TIPO_PESSOA_SACADOR"), row.valor(QStringLiteral("TIPO_PESSOA_FAVORECIDO")));
        row.escreve(QStringLiteral("CNPJ_CPF_SACADOR"), row.valor(QStringLiteral("CNPJ_CPF_FAVORECIDO")));
    }
    // 7. The title's own payee wins on a new row; each value as text, through the row's conversions.
    if (novo && c.tituloTemFavorecido()) {
        const std::pair<const char*, const char*> doTitulo[] = {
            {"TIPO_PESSOA_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO_CCE"}, {"CNPJ_CPF_FAVORECIDO", "CGC_FAVORECIDO"},
            {"CODIGO_BANCO_FORNECEDOR", "CODIGO_BANCO_FAVORECIDO_CCE"}, {"CODIGO_AGENCIA_FORNECEDOR", "AGENCIA_FAVORECIDO_CCE"},
            {"CONTA_CORRENTE_FORNECEDOR", "CONTA_FAVORECIDO_CCE"},     {"DIGITO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_CCE"},
            {"DIGITO_CONTA_FORNECEDOR", "DIGITO_CONTA_FAVORECIDO_CCE"}, {"RAZAO_SOCIAL_FAVORECIDO", "RAZAO_FAVORECIDO"},
        };
        // There is no check for empty columns here, so these values replace what steps 3 and 5
        // wrote; a null title field goes in as empty text.
        for (const auto& [coluna, campo] : doTitulo)
            row.escreve(QString::fromLatin1(coluna), c.tituloTexto(QString::fromLatin1(campo)));
    }
    // 8 and 9.
    if (novo)
        for (const ChecagemFavorecido& k : kChecagens) {
            if (aba != QLatin1String(k.aba))
                continue;
            // This runs after the fills, so it also removes a name the title supplied. Where the
            // entry names a tab, abas must already be filled, or the tab counts as hidden and the
            // name is cleared.
            if (!row.valor(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")).isNull() && !mostrado(t, k.nome))
                row.limpa(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"));
            if (!row.valor(QStringLiteral("CNPJ_CPF_FAVORECIDO")).isNull() && !mostrado(t, k.pessoa)) {
                row.limpa(QStringLiteral("TIPO_PESSOA_FAVORECIDO"));
                row.limpa(QStringLiteral("CNPJ_CPF_FAVORECIDO"));
            }
        }
    return r;
}

bool regraFgts(ModalidadeRow& row)
{
    if (!row.editando())
        return false;
    // The fallback -1 keeps an empty box from counting as ticked. The function returns true for an
    // edited row even when nothing is written here.
    if (row.inserindo() && row.numeroOu(QStringLiteral("PAGAMENTO_FGTS"), -1) == 1)
        row.escreve(QStringLiteral("TIPO_CONTRIBUINTE"), 2);
    return true;
}

// Used by the bank rules.
void gravaEditando(ModalidadeRow& row, const char* coluna, const QVariant& valor)
{
    // Gives the bank rules in the other source file the guarded write, whose definition is local
    // to this one: in browse the value is dropped silently.
    escreveEditando(row, coluna, valor);
}

} // namespace korvo::payables
