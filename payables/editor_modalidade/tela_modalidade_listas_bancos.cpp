// The Banrisul, Safra, Sofisa and Sicoob tabs: the modality comes from the bank's look-up list and
// the pages follow lists of codes. A screen routine arranges the tab; a preparation routine then
// writes, on a new row only, the defaults of the code's family and clears the other families'
// columns.
#include "payables/editor_modalidade/modalidade_regras.h"
#include "payables/editor_modalidade/tela_modalidade_bancos.h"

namespace korvo::payables {

// Compares whole items, trimmed on both sides and case-sensitive: "3" does not match "03", and "
// 03 " does. The lists in this unit are therefore plain comma-separated text in which spacing does
// not matter.
bool naLista(const QString& codigo, const char* lista)
{
    const QString c = codigo.trimmed();
    // Splitting an empty list still gives one empty item, so without this test a blank code would
    // count as listed there.
    if (c.isEmpty())
        return false;
    for (const QString& item : QString::fromLatin1(lista).split(QLatin1Char(',')))
        if (item.trimmed() == c)
            return true;
    return false;
}

namespace {

// Sets the editable flag, which is kept apart from the enabled flag set by habilita; a control can
// need both. A later call for the same name overwrites the earlier one, so the screen routines
// first set a default and then the exception.
void editavel(TelaModalidade& t, Nomes nomes, bool sim)
{
    for (const char* x : nomes)
        t.editaveis[nomeTela(x)] = sim;
}
void limpa(ModalidadeRow& row, Nomes colunas)
{
    for (const char* c : colunas)
        row.limpa(nomeTela(c));
}

// An initializer_list only points at its array. The array lives as long as this constant because
// the braces initialise it directly; building the list in a function and returning it would leave
// a dangling pointer.
const Nomes kGrupoBoleto = {"CODIGO_BARRA_BOLETO",    "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
                            "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"};
const Nomes kGrupoFgts = {"ID_FGTS", "NUMERO_LACRE_CONECT_SOCIAL", "DIGITO_LACRE_CONECT_SOCIAL"};
// TIPO_CONTRIBUINTE is in this group, so the 2 that prepara writes at its start is cleared again
// for account and collection codes and stays for the others.
const Nomes kGrupoTributo = {"CODIGO_RECEITA_TRIBUTO", "NUMERO_REFERENCIA_TRIBUTO", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE",
                             "NOME_CONTRIBUINTE",      "EXERCICIO",                 "VALOR_OUTRAS_ENTIDADES"};
const Nomes kGrupoInss = {"CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"};
// Safra's collection codes must not use this group: it holds INDICATIVO_FORMA_PAGAMENTO, which
// prepara has just set to "01" for that bank.
const Nomes kGrupoTransferencia = {"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED", "INDICATIVO_FORMA_PAGAMENTO"};
const Nomes kGrupoConta = {"CODIGO_BANCO_FORNECEDOR",   "BANCO_CREDITO",            "CODIGO_AGENCIA_FORNECEDOR",
                           "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};
// Differs from kGrupoBoleto in its first column only: PIX_QRCODE instead of CODIGO_BARRA_BOLETO.
const Nomes kPixEBoleto = {"PIX_QRCODE",           "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
                           "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"};

// What differs between the four tabs.
struct Banco {
    // The key of two maps: the control's own visibility in visiveis and its pages in paginas.
    const char* pageControl;
    const char* conta;
    const char* cobranca;
    const char* codBarras;   // null: none
    const char* tributo;     // null: none
    const char* pix;         // null: none
    const char* favorecido;
    const char* camara;      // the clearing-chamber group
    const char* codBarraTT;  // the collection page's typed barcode
    const char* lblBanco;    // the two captions of the collection page
    const char* lblTipo;
    const char* bancoCobranca;   // the collection page's bank field
    // Preparation lists.
    const char* familiaConta;
    const char* familiaCobranca;
    const char* familiaTributo;
    // Compared with the code remembered from the previous preparation, not with the current one.
    // When that code is outside this list, the collection captions and barcode type it may have
    // left are cleared.
    const char* listaAnterior;   // step 3: a previous preparation of another family
    // Codes whose clearing chamber is fixed by the code itself: the group is disabled and the
    // column gets "700" for "03" and "018" for the rest.
    const char* listaTransferencia;
};

// The tables are filled by position and every field is a const char*, so a field added or moved in
// Banco must be added or moved in all four. A slip still compiles and puts one control's name in
// another's place.
const Banco kBanrisul = {"pgcBanrisulTipoDocumentos", "tabBanrisulContaCorrente", "tabBanrisulTT",
                         "tabBanrisulContasTributosComCodigoBarras", "tabBanrisulTributo", nullptr, "PnlBanrisulFavorecido",
                         "rgpBanrisulCamaraCompensacao", "edtBanrisulCodBarraTT", "LblBancoFornBanrisul",
                         "LblTipoCodigoBarraBanrisul", "edtBanrisulBancoFornecedorTT", "01, 03, 10, 41, 43, 45", "20, 30, 31",
                         "16, 17, 18", "01, 10, 03, 41, 43, 45", "03, 41, 43, 10"};
// The null pages are skipped by inicia, and regrasSafra never opens them. Passing one to
// abrePagina would break that rule, as it does not test for null.
const Banco kSafra = {"pgcSafraTipoDocumentos", "tabSafraContaCorrente", "tabSafraTitulo", nullptr, nullptr, nullptr,
                      "PnlSafraFavorecido", "rgpSafraCamaraCompensacao", "edtSafraCodBarraTT", "LblBancoFornSafra",
                      "LblTipoCodigoBarraSafra", "edtSafraBancoFornecedorTT", "CC, DOC, TED, CHQ", "CAB, COB", "", "", ""};
// The one table with a PIX page, which is what lets prepara reach its "45, 47" branch.
const Banco kSofisa = {"pgcSofisaTipoDocumentos", "tabSofisaContaCorrente", "tabSofisaTT",
                       "tabSofisaContasTributosComCodigoBarras", "tabSofisaTributo", "tabSofisaPIX", "pnlSofisaFavorecido",
                       "rgpSofisaCamaraCompensacao", "edtSofisaCodBarraTT", "LblBancoFornSofisa", "LblTipoCodigoBarraSofisa",
                       "edtSofisaBancoFornecedorTT", "01, 03, 04, 05, 41, 43, 44, 50, 70", "30, 31",
                       "16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27", "01, 03, 05, 41, 43, 44", "03, 41, 43, 44"};
const Banco kSicoob = {"PgCSicoob", "TbSCreditoCCSicoob", "TbSDupBancariaSicoob", "TbSContasTributosComCodigoBarrasSicoob",
                       "TbSTributoSicoob", nullptr, "PnlFavorecidoCPF_CNPJSicoob", "cxDBRadioGroup28", "EdtCodBarraSicoob",
                       "LblBancoFornSicoob", "LblTipoCodigoBarraSicoob", "DBEdtCodBancoFornSicoob", "01, 03, 05, 41, 43",
                       "30, 31", "16, 17, 18", "01, 03, 05, 41, 43", "03, 41, 43"};

// Every page hidden with the page control, the payee panel shown.
void inicia(TelaModalidade& t, const Banco& b)
{
    // Has to run before any page is opened, since it resets what abrePagina sets. A code that
    // matches no rule then leaves the whole page control hidden.
    t.visiveis[nomeTela(b.pageControl)] = false;
    PaginasTela& p = t.paginas[nomeTela(b.pageControl)];
    for (const char* x : {b.conta, b.cobranca, b.codBarras, b.tributo, b.pix})
        if (x)
            p.visiveis[nomeTela(x)] = false;
    t.visiveis[nomeTela(b.favorecido)] = true;
}

// Shows the control, shows the page and makes it active. Other pages are not hidden here; that
// only one is visible rests on inicia having run first.
void abrePagina(TelaModalidade& t, const Banco& b, const char* pagina)
{
    t.visiveis[nomeTela(b.pageControl)] = true;
    PaginasTela& p = t.paginas[nomeTela(b.pageControl)];
    p.visiveis[nomeTela(pagina)] = true;
    p.ativa = nomeTela(pagina);
}

void paginaCobranca(ResultadoTela& r, const Banco& b, const ModalidadeRow& row)
{
    abrePagina(r.tela, b, b.cobranca);
    rotina(r, RotinaTela::MontaGridCamposBoleto);
    // The field's exit routine is asked for after the grid, and only when there is a bank code for
    // it to work on.
    if (!row.vazio(QStringLiteral("CODIGO_BANCO_FORNECEDOR")))
        rotina(r, RotinaTela::SaidaCampo, nomeTela(b.bancoCobranca));
}

void paginaCodBarras(ResultadoTela& r, const Banco& b, const ContextoTela& c)
{
    abrePagina(r.tela, b, b.codBarras);
    rotina(r, RotinaTela::AlternaCodBarraLinhaDigitavel, c.opcaoTipoLayout > 0 ? QStringLiteral("L") : QStringLiteral("B"));
}

// The tax page: the reference and payment-code controls only for "16", the fiscal year's format.
void paginaTributo(ResultadoTela& r, const Banco& b, const QString& m, Nomes referencia, const char* lblExercicio,
                   const char* edtExercicio)
{
    TelaModalidade& t = r.tela;
    abrePagina(t, b, b.tributo);
    // Written for both outcomes, so changing from "16" to another tax code hides these controls
    // again.
    mostra(t, referencia, m == QLatin1String("16"));
    // Reverses what inicia set, so this must come after it.
    t.visiveis[nomeTela(b.favorecido)] = false;
    // "16" and "18" take a full date of 8 characters; the other codes, such as "17", take month
    // and year in 6. Caption and maximum length come from the same flag so that they cannot
    // disagree.
    const bool dia = naLista(m, "16, 18");
    t.legendas[nomeTela(lblExercicio)] = QString::fromUtf8(dia ? "Exercício (DDMMAAAA)" : "Exercício (MMAAAA)");
    t.tamanhosMaximos[nomeTela(edtExercicio)] = dia ? 8 : 6;
}

// The clearing chamber of the account rows of Sofisa and Sicoob: "700" DOC for "03", "018" TED for
// the other transfers, written only on a row being changed; a code outside the list clears it.
void camaraContaEdicao(ResultadoTela& r, const Banco& b, ModalidadeRow& row, const QString& m)
{
    r.tela.habilitados[nomeTela(b.camara)] = true;
    if (naLista(m, b.listaTransferencia)) {
        r.tela.habilitados[nomeTela(b.camara)] = false;
        // An inserted row is left alone here because prepara, which runs afterwards, writes the
        // same values to it.
        if (row.estado() == EstadoLinha::Edicao)
            row.escreve(QStringLiteral("CODIGO_COMPENSACAO"), m == QLatin1String("03") ? QStringLiteral("700") : QStringLiteral("018"));
    } else if (row.editando()) {
        row.limpa(QStringLiteral("CODIGO_COMPENSACAO"));
    }
}

// The family of a code, for the PIX columns a new row keeps.
int familia(const Banco& b, const QString& codigo)
{
    if (naLista(codigo, b.familiaConta))
        return 1;
    if (naLista(codigo, b.familiaCobranca))
        return 2;
    if (naLista(codigo, b.familiaTributo))
        return 3;
    // Two codes outside the three families both give 0 and so count as the same family in
    // limpaInicioNovo.
    return 0;
}

// Banrisul and Safra on a new row: no clearing chamber, and no PIX key once the code has moved to
// another family (a key typed for this family stays through a re-run).
void limpaInicioNovo(ModalidadeRow& row, const Banco& b, const QString& m, const ContextoTela& c)
{
    if (!row.inserindo())
        return;
    // Must happen before the screen routine writes the chamber of the code; done later, it would
    // wipe for instance Safra's "02" for "TED".
    row.limpa(QStringLiteral("CODIGO_COMPENSACAO"));
    // On Banrisul, going from "41" to "45" keeps the key, as both are account codes; going from
    // "30" to "45" drops it. With no remembered code the columns are cleared too.
    if (c.V_ModalidadePagamento.isEmpty() || familia(b, m) != familia(b, c.V_ModalidadePagamento))
        limpa(row, {"TIPO_CHAVE", "CHAVE_PIX"});
}

// ---- preparations -----------------------------------------------------------------------------

void limpaCobranca(ResultadoTela& r, const Banco& b, ModalidadeRow& row)
{
    row.limpa(QStringLiteral("ID_TIPO_CODBAR"));
    r.tela.legendas[nomeTela(b.lblBanco)] = QString();
    r.tela.legendas[nomeTela(b.lblTipo)] = QString();
}

// Runs last in each screen routine and touches only a row being inserted. Common defaults come
// first, then at most one family branch. A code in no branch, such as "11", gets just the common
// defaults. As it follows the screen rules, its flags and column values win over theirs on a new
// row.
void prepara(ResultadoTela& r, const Banco& b, ModalidadeRow& row, const ContextoTela& c, bool safra, bool banrisul)
{
    if (!row.inserindo())
        return;
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    // A person unless the row already names the payee's type (the supplier's).
    if (row.vazio(QStringLiteral("TIPO_PESSOA_FAVORECIDO")))
        row.escreve(QStringLiteral("TIPO_PESSOA_FAVORECIDO"), QStringLiteral("F"));
    row.escreve(QStringLiteral("TIPO_CONTRIBUINTE"), 2);
    // A zero bank code is turned into an empty column, so that later emptiness tests see it as not
    // filled in.
    if (row.numero(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == 0.0)
        row.limpa(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    // Unconditional, unlike the collection rules of regrasSafra, which fill these two columns only
    // when empty. On a new row these values therefore replace what was there.
    if (safra) {
        row.escreve(QStringLiteral("INDICATIVO_FORMA_PAGAMENTO"), QStringLiteral("01"));
        row.escreve(QStringLiteral("TIPO_DOCUMENTO"), QStringLiteral("OUT"));
    }
    // Called only in the account, collection and tax branches; for other codes this function
    // leaves the remembered code in the result as it was.
    auto lembra = [&] { r.V_ModalidadePagamento = m; };
    if (naLista(m, b.familiaConta)) {
        if (!safra)
            r.tela.habilitados[nomeTela(b.camara)] = true;
        limpa(row, kGrupoBoleto);
        limpa(row, kGrupoFgts);
        limpa(row, kGrupoTributo);
        limpa(row, kGrupoInss);
        row.limpa(QStringLiteral("VALOR_DOCUMENTO"));
        // Safra keeps the "01" written above and drops the DOC purpose instead. The other banks
        // clear the column here and get their "01" further down.
        row.limpa(safra ? QStringLiteral("FINALIDADE_DOC") : QStringLiteral("INDICATIVO_FORMA_PAGAMENTO"));
        rotina(r, RotinaTela::LimpaCampo, nomeTela(b.codBarraTT));
        // Nothing is cleared on the first preparation, when no code is remembered. On Sofisa,
        // coming from "30" clears the collection leftovers, while coming from "03" does not.
        if (!safra && !c.V_ModalidadePagamento.isEmpty() && !naLista(c.V_ModalidadePagamento, b.listaAnterior))
            limpaCobranca(r, b, row);
        rotina(r, RotinaTela::FechaGrid);
        if (!safra) {
            const std::pair<const char*, QVariant> padroes[] = {
                {"FINALIDADE_TED", QStringLiteral("5")}, {"FINALIDADE_DOC", 20}, {"COMP_TIPO_SERVICO", QStringLiteral("01")}};
            // Banrisul keeps values already in the row and fills only the gaps; Sofisa and Sicoob
            // are overwritten each time.
            for (const auto& [coluna, valor] : padroes)
                if (!banrisul || row.vazio(nomeTela(coluna)))
                    row.escreve(nomeTela(coluna), valor);
            row.escreve(QStringLiteral("INDICATIVO_FORMA_PAGAMENTO"), QStringLiteral("01"));
            // With "03" the chamber becomes "700", with "41" it becomes "018", and with "01" it is
            // emptied and the group stays enabled for a choice.
            if (naLista(m, b.listaTransferencia)) {
                r.tela.habilitados[nomeTela(b.camara)] = false;
                row.escreve(QStringLiteral("CODIGO_COMPENSACAO"), m == QLatin1String("03") ? QStringLiteral("700") : QStringLiteral("018"));
            } else {
                row.limpa(QStringLiteral("CODIGO_COMPENSACAO"));
            }
        }
        lembra();
        // "45" is not in the transfer list, so the step above has just emptied the chamber,
        // including the "009" set by regrasBanrisul. It has to be written again here, after that
        // step.
        if (banrisul && m == QLatin1String("45")) {
            row.escreve(QStringLiteral("CODIGO_COMPENSACAO"), QStringLiteral("009"));
            // The supplier's key first: with bank data as its type the account is the payee's.
            for (const char* coluna : {"CHAVE_PIX", "TIPO_CHAVE"})
                if (row.vazio(nomeTela(coluna)) && c.campoFornecedor) {
                    // Reached only for a column still empty and when a supplier look-up was
                    // supplied, so a typed key is not replaced. A null answer is written as an
                    // empty text.
                    const QVariant v = c.campoFornecedor(nomeTela(coluna));
                    row.escreve(nomeTela(coluna), v.isNull() ? QString() : v.toString().trimmed());
                }
            // Must follow the filling of TIPO_CHAVE, since the type that decides may have come
            // from the supplier a moment ago.
            if (row.texto(QStringLiteral("TIPO_CHAVE")).trimmed() != QLatin1String("05"))
                limpa(row, kGrupoConta);
            limpa(row, kPixEBoleto);
            rotina(r, RotinaTela::ClickChavePixBanrisul);
        }
    } else if (naLista(m, b.familiaCobranca)) {
        if (!safra) {
            limpa(row, kGrupoTransferencia);
            limpa(row, kGrupoFgts);
            limpa(row, kGrupoTributo);
            limpa(row, kGrupoInss);
            limpa(row, kGrupoBoleto);
            row.escreve(QStringLiteral("FINALIDADE_DOC"), 3);
        } else {
            // Lists the transfer columns one by one to spare INDICATIVO_FORMA_PAGAMENTO, which
            // Safra needs as "01".
            limpa(row, {"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED"});
            limpa(row, kGrupoFgts);
            limpa(row, kGrupoTributo);
            limpa(row, kGrupoInss);
            limpa(row, kGrupoBoleto);
            row.limpa(QStringLiteral("FINALIDADE_DOC"));
            limpaCobranca(r, b, row);
        }
        lembra();
    } else if (naLista(m, b.familiaTributo)) {
        limpa(row, kGrupoTransferencia);
        limpa(row, kGrupoBoleto);
        row.limpa(QStringLiteral("VALOR_DOCUMENTO"));
        rotina(r, RotinaTela::LimpaCampo, nomeTela(b.codBarraTT));
        limpaCobranca(r, b, row);
        rotina(r, RotinaTela::FechaGrid);
        // The reference number and the INSS columns belong to "16" alone, matching the controls
        // that paginaTributo shows only for that code.
        if (m != QLatin1String("16")) {
            row.limpa(QStringLiteral("NUMERO_REFERENCIA_TRIBUTO"));
            limpa(row, kGrupoInss);
        }
        row.escreve(QStringLiteral("FINALIDADE_DOC"), 3);
        lembra();
    } else if (b.pix && naLista(m, "45, 47")) {
        // Banrisul's "45" does not get here, as its account family took it earlier. FINALIDADE_DOC
        // is left out so that the 1 written by regrasSofisa survives.
        limpa(row, kGrupoConta);
        limpa(row, {"TIPO_CHAVE", "CHAVE_PIX"});
        limpa(row, kPixEBoleto);
    }
}

} // namespace

// ---- screen routines --------------------------------------------------------------------------

void regrasBanrisul(ResultadoTela& r, ModalidadeRow& row, const ContextoTela& c)
{
    TelaModalidade& t = r.tela;
    const Banco& b = kBanrisul;
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    inicia(t, b);
    limpaInicioNovo(row, b, m, c);
    const Nomes pix = {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"};
    if (naLista(m, "01, 03, 05, 10, 41, 43, 45")) {
        abrePagina(t, b, b.conta);
        habilita(t, {"rgpBanrisulCamaraCompensacao"}, true);
        // The PIX controls are switched off for every account code first; the "45" case below
        // turns them on again. Without this step they could stay on after leaving "45".
        habilita(t, pix, false);
        editavel(t, {"edt_Banrisul_chave_pix"}, false);
        editavel(t,
                 {"edtBanrisulAgenciaFornecedor", "edtBanrisulBancoFornecedor", "edtBanrisulDigitoAgenciaFornecedor",
                  "edtBanrisulContaCorrenteFornecedor", "edtBanrisulDigitoContaCorrenteFornecedor"},
                 true);
        habilita(t, {"btnBanrisulBancoFornecedor"}, true);
        if (row.numeroOu(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) > 0)
            rotina(r, RotinaTela::SaidaCampo, QStringLiteral("edtBanrisulBancoFornecedor"));
        // Leaves the chamber open for "01" and "10" at this point; on a new row prepara decides
        // again afterwards.
        habilita(t, {"rgpBanrisulCamaraCompensacao"}, !naLista(m, "03, 05, 41, 43, 45"));
        // "01" enters this branch but matches neither inner test, so its chamber is not written.
        // "03" and "05" get "700", "41" and "43" get "018".
        if (naLista(m, "01, 03, 05, 41, 43")) {
            if (naLista(m, "03, 05"))
                gravaEditando(row, "CODIGO_COMPENSACAO", QStringLiteral("700"));
            else if (naLista(m, "41, 43"))
                gravaEditando(row, "CODIGO_COMPENSACAO", QStringLiteral("018"));
        } else if (m == QLatin1String("45")) {
            habilita(t, pix, true);
            editavel(t, {"edt_Banrisul_chave_pix"}, true);
            habilita(t, {"edt_Banrisul_chave_pix"}, true);
            habilita(t, {"rgpBanrisulCamaraCompensacao"}, false);
            gravaEditando(row, "CODIGO_COMPENSACAO", QStringLiteral("009"));
        }
        rotina(r, RotinaTela::ClickChavePixBanrisul);
    } else if (naLista(m, "20, 30, 31")) {
        paginaCobranca(r, b, row);
    } else if (m == QLatin1String("11")) {
        paginaCodBarras(r, b, c);
    } else if (naLista(m, "16, 17, 18")) {
        paginaTributo(r, b, m,
                      {"lblBanrisulTributoNumeroReferencia", "edtBanrisulTributoNumeroReferencia", "edtBanrisulTributoCodPagamento",
                       "lblBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento", "ettBanrisulTributoCodPagamento"},
                      "LblExercicioBanrisul", "edtExercicioBanrisul");
    }
    prepara(r, b, row, c, false, true);
}

void regrasSafra(ResultadoTela& r, ModalidadeRow& row, const ContextoTela& c)
{
    TelaModalidade& t = r.tela;
    const Banco& b = kSafra;
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    inicia(t, b);
    limpaInicioNovo(row, b, m, c);
    if (naLista(m, "CC, DOC, TED, CHQ")) {
        abrePagina(t, b, b.conta);
        const bool cheque = m == QLatin1String("CHQ");
        // A cheque has no clearing chamber: its panel is hidden and the column is not written
        // below.
        t.visiveis[QStringLiteral("pnlSafraCamaraCompensacao")] = !cheque;
        t.paginas[nomeTela(b.pageControl)].legendas[nomeTela(b.conta)] =
            QString::fromUtf8(cheque ? "Cheque Administrativo" : "DOC / TED / Crédito em Conta");
        if (!cheque) {
            // "DOC" gives "01", "TED" gives "02" and "CC" gives "03". The account branch of
            // prepara does not touch this column for Safra, so the value also holds on a new row.
            gravaEditando(row, "CODIGO_COMPENSACAO",
                            m == QLatin1String("DOC")   ? QStringLiteral("01")
                            : m == QLatin1String("TED") ? QStringLiteral("02")
                                                        : QStringLiteral("03"));
            habilita(t, {"rgpSafraCamaraCompensacao"}, false);
        }
        editavel(t,
                 {"edtSafraAgenciaFornecedor", "edtSafraBancoFornecedor", "edtSafraDigitoAgenciaFornecedor",
                  "edtSafraContaCorrenteFornecedor", "edtSafraDigitoContaCorrenteFornecedor"},
                 true);
        habilita(t, {"btnSafraBancoFornecedor"}, true);
        if (row.numeroOu(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) > 0)
            rotina(r, RotinaTela::SaidaCampo, QStringLiteral("edtSafraBancoFornecedor"));
        gravaEditando(row, "TIPO_DOCUMENTO", QStringLiteral("OUT"));
        gravaEditando(row, "INDICATIVO_FORMA_PAGAMENTO", QStringLiteral("01"));
    } else if (naLista(m, "CAB, COB")) {
        t.paginas[nomeTela(b.pageControl)].legendas[nomeTela(b.cobranca)] = QString::fromUtf8("Liquidação de cobrança");
        paginaCobranca(r, b, row);
        // Fills the two columns only where empty, so an existing row keeps its own document type
        // and payment form.
        if (row.vazio(QStringLiteral("TIPO_DOCUMENTO")))
            gravaEditando(row, "TIPO_DOCUMENTO", QStringLiteral("OUT"));
        if (row.vazio(QStringLiteral("INDICATIVO_FORMA_PAGAMENTO")))
            gravaEditando(row, "INDICATIVO_FORMA_PAGAMENTO", QStringLiteral("01"));
    }
    prepara(r, b, row, c, true, false);
}

namespace {

// Sofisa and Sicoob share their account, collection, barcode and tax rows. False: the code is in
// none of them.
bool telaSofisaSicoob(ResultadoTela& r, const Banco& b, ModalidadeRow& row, const ContextoTela& c, const char* saidaBanco,
                      Nomes referencia, const char* lblExercicio, const char* edtExercicio)
{
    // Arranges the screen only; the defaults of a new row are left to prepara, which both callers
    // run afterwards.
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    if (naLista(m, b.familiaConta)) {
        abrePagina(r.tela, b, b.conta);
        // The bank field's exit routine is wanted only for a real, positive bank code.
        if (row.numeroOu(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) > 0)
            rotina(r, RotinaTela::SaidaCampo, nomeTela(saidaBanco));
        camaraContaEdicao(r, b, row, m);
    } else if (naLista(m, "30, 31")) {
        paginaCobranca(r, b, row);
    } else if (m == QLatin1String("11")) {
        paginaCodBarras(r, b, c);
    } else if (naLista(m, b.familiaTributo)) {
        paginaTributo(r, b, m, referencia, lblExercicio, edtExercicio);
    } else {
        // Lets regrasSofisa go on to its PIX codes. regrasSicoob ignores the result, so for it
        // such a code leaves the page control hidden.
        return false;
    }
    return true;
}

} // namespace

void regrasSofisa(ResultadoTela& r, ModalidadeRow& row, const ContextoTela& c)
{
    TelaModalidade& t = r.tela;
    const Banco& b = kSofisa;
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    inicia(t, b);
    // The call is the first operand, so the shared rules run for every code and the PIX test is
    // made only when they found nothing.
    if (!telaSofisaSicoob(r, b, row, c, "edtSofisaBancoFornecedor",
                          {"lblSofisaTributoNumeroReferencia", "edtSofisaTributoNumeroReferencia", "lblSofisaTributoCodPagamento",
                           "edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento", "ettSofisaTributoCodPagamento"},
                          "LblExercicioSofisa", "edtExercicioSofisa")
        && naLista(m, "45, 47")) {
        abrePagina(t, b, b.pix);
        // The two PIX codes exclude each other: "45" enables the key fields and "47" the QR code
        // field. Both are set each time, so switching between the codes leaves nothing enabled
        // from before.
        habilita(t, {"ckb_Sofisa_tipo_chave_pix", "edt_Sofisa_chave_pix"}, m == QLatin1String("45"));
        habilita(t, {"edt_sofisa_pix_qrcode"}, m == QLatin1String("47"));
        gravaEditando(row, "FINALIDADE_DOC", 1);
    }
    prepara(r, b, row, c, false, false);
}

void regrasSicoob(ResultadoTela& r, ModalidadeRow& row, const ContextoTela& c)
{
    inicia(r.tela, kSicoob);
    telaSofisaSicoob(r, kSicoob, row, c, "DBEdit156",
                     {"Label310", "DBEdit189", "Label320", "Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob", "DBText25"},
                     "LblExercicioSicoob", "DBEditExercicioSicoob");
    prepara(r, kSicoob, row, c, false, false);
}

// ---- the clearing-chamber click ---------------------------------------------------------------

std::optional<QString> clickCamaraCompensacaoBanrisul(TelaModalidade& t, ModalidadeRow& row)
{
    // The choice is read from the row, so the clicked value must be in CODIGO_COMPENSACAO before
    // this is called.
    const bool pixEscolhido = row.texto(QStringLiteral("CODIGO_COMPENSACAO")).trimmed() == QLatin1String("009");
    const bool transferenciaPix = naLista(row.texto(QStringLiteral("MODALIDADE_PAGAMENTO")), "45");
    // For "45" regrasBanrisul disables the group and enables the PIX controls; this test keeps a
    // click routine run in that state from changing them.
    if (t.habilitado(QStringLiteral("rgpBanrisulCamaraCompensacao"))) {
        habilita(t, {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"}, pixEscolhido);
        editavel(t, {"edt_Banrisul_chave_pix"}, pixEscolhido);
    }
    // Every modality other than "45" loses its key here, whichever chamber was chosen.
    if (!transferenciaPix && row.editando())
        limpa(row, {"CHAVE_PIX", "TIPO_CHAVE"});
    // Choosing "009" with, say, "41" gives the message text to the caller; the chamber itself is
    // left as chosen. No value means there is nothing to tell.
    if (pixEscolhido && !transferenciaPix)
        return QString::fromUtf8(kSoPixTransferencia);
    return std::nullopt;
}

} // namespace korvo::payables
