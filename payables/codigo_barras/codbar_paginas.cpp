/*
 * Describes the barcode pages as two constant tables, one row per boleto page and one per bill
 * page, and finds the row for a bank. The small builders fill a row's common fields, the two table
 * builders add each page's exceptions, and the accessors build each table once, on first use.
 * Control names are plain strings here: no control is touched, so a caller must resolve them on
 * its own form. The serial reader's routing rests on both look-ups, the bill table first and the
 * boleto table as the fallback.
 */
#include "payables/codigo_barras/codbar_paginas.h"

#include "platform/serial/leitor.h"

namespace korvo::payables {

namespace {

// Both look-ups compare against this text exactly, case and spaces included. Any other value, an
// empty one too, counts as Bradesco's own layout.
const QString kCnab240 = QStringLiteral("CNAB 240");

// Codes stay text, so a leading zero as in "081" survives. The bytes are read as Latin-1, so an
// accented UTF-8 literal would come out garbled.
QStringList lista(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* s : l)
        out << QString::fromLatin1(s);
    return out;
}

// Fills the fields that every boleto page has; what is not passed keeps the struct's default, such
// as cnab240 false and contaBeneficiario 0. The pointers are stored, not copied, so they must be
// string literals or otherwise live as long as the table.
PaginaBoletoCodBar boleto(int banco, const char* pagina, const char* campo, const char* grupo, const char* rotulo,
                          QStringList modalidades, const char* botaoLimpa)
{
    PaginaBoletoCodBar p;
    p.banco = banco;
    p.pagina = pagina;
    p.campoCodBar = campo;
    p.grupoTipoLayout = grupo;
    p.rotuloCodBar = rotulo;
    p.modalidades = std::move(modalidades);
    p.botaoLimpa = botaoLimpa;
    return p;
}

// Second half of a boleto row: the layout field, its search button and caption, and the field
// grid. Seven of the arguments are plain strings, so two swapped names still compile and show up
// only when a control is looked up.
void tipo(PaginaBoletoCodBar& p, const char* campo, const char* pesquisa, const char* rotulo, const char* bancoFoco,
          VarianteTipoCodBar variante, const char* grid, const char* valor)
{
    p.campoTipoCodBar = campo;
    p.botaoPesquisaTipo = pesquisa;
    p.rotuloTipoCodBar = rotulo;
    p.bancoFornecedorFoco = bancoFoco;
    p.variante = variante;
    p.grid = grid;
    p.valorGrid = valor;
}

// Each row is completed in a local and then copied into the vector, so a field set after its
// push_back never reaches the table. The pair (banco, cnab240) must stay unique, because the
// look-up returns the first match and a second row with the same pair could never be found.
std::vector<PaginaBoletoCodBar> montaBoletos()
{
    using V = VarianteTipoCodBar;
    std::vector<PaginaBoletoCodBar> v;

    // Bank 1 has no row in montaContas, so a reading under modality 11 falls back to this page's
    // edtCodBarBB. That is why the page also carries a list of bill modalities.
    auto bb = boleto(1, "TabDupBancariaBB", "edtCodBarBB", "rgTipoLayoutBB", "lblCodBarBB", lista({"30", "31"}), "btnApagaCodBarBB");
    bb.modalidadesConta = lista({"11"});
    tipo(bb, "dbtTipoCodBarBB", "psqTipoCodBarBB", "lblTipoCodBarBB", "dbtCodBancoFornBB", V::A, "DBCtrlGrid3", "dbeCampoBoletoBB");
    v.push_back(bb);

    auto san = boleto(33, "TabDupBancariaSantander", "edtCodBarSantander", "rgTipoLayoutSantander", "lblCodBarSantander",
                      lista({"11", "30", "31"}), "SpeedButton23");
    san.modalidadesConta = lista({"11"});
    tipo(san, "dbtTipoCodBarSantander", "psqTipoCodBarSantander", "lblTipoCodBarSantander", "dbtCodBancoFornSantander", V::A,
         "DBCtrlGrid6", "dbeCampoBoletoSantander");
    v.push_back(san);

    // The supplier-bank field is named twice, once as the field that must be filled and once as
    // the one to focus. Keep the two equal when renaming it; the other variant B rows (422, 637
    // and 756) follow the same pattern.
    auto ban = boleto(41, "tabBanrisulTT", "edtBanrisulCodBarraTT", "rgpBanrisulTipoLayout", "lblBanrisulCodBarras",
                      lista({"30", "31"}), "btnBanrisulCodBarraLimpa");
    ban.modalidadesComoTexto = true;
    ban.bancoFornecedorExigido = "edtBanrisulBancoFornecedorTT";
    tipo(ban, "edtBanrisulTipoCodBarraTT", "btnBanrisulTipoCodigoBarra", "LblTipoCodigoBarraBanrisul", "edtBanrisulBancoFornecedorTT",
         V::B, "DBCtrlGrid10", "edtBanrisulCampoCodBarraTT");
    v.push_back(ban);

    // Bradesco's own-layout page. It leaves cnab240 false, so it is the row found for bank 237
    // under any layout text but "CNAB 240". Here edBanco is both the field to focus and the one
    // whose exit the group's click runs.
    auto brd = boleto(237, "TabSheet_terceiro", "ed_Codigo_Barra", "rg_Linha_Barra", "lb_Linha_Barra", lista({"31"}), "SpeedButton1");
    tipo(brd, "dbtTipoCodBar", "psqTipoCodBar", "lblTipoCodBar", "edBanco", V::A, "DBCtrlGrid1", "dbeCampoBoletoBrd");
    brd.grupoSaiBancoFornecedor = "edBanco";
    brd.contaBeneficiario = 237;
    v.push_back(brd);

    auto brc = boleto(237, "TabDupBancariaBradesco", "edtCodBarBradesco", "rgTipoLayoutBradesco", "lblCodBarBradesco",
                      lista({"19", "30", "31"}), "SpeedButton26");
    // The only thing that tells this row from the other one of bank 237 during the look-up.
    // Without it the own-layout row, which comes first, would be returned and this page never
    // reached.
    brc.cnab240 = true;
    brc.modalidadesConta = lista({"19"});
    tipo(brc, "dbtTipoCodBarBradesco", "psqTipoCodBarbradesco", "lblTipoCodBarBradesco", "dbtCodBancoFornBradesco", V::A,
         "DBCtrlGrid7", "DBEdit157");
    v.push_back(brc);

    // Modalities 13, 19 and 28 stand in both lists, so their barcodes are checked and treated as
    // bills, while 30 and 31 are plain boletos. A new bill modality for this page has to be added
    // to both lists to behave like these three.
    auto ita = boleto(341, "TabDupBancariaItau", "edtCodBarItau", "rgTipoLayoutItau", "lblCodBarItau",
                      lista({"13", "19", "28", "30", "31"}), "SpeedButton22");
    ita.modalidadesConta = lista({"13", "19", "28"});
    tipo(ita, "dbtTipoCodBarItau", "psqTipoCodBarItau", "lblTipoCodBarItau", "dbtCodBancoFornItau", V::A, "DBCtrlGrid5",
         "dbeCampoBoletoItau");
    v.push_back(ita);

    auto rea = boleto(356, "TabDupBancariaReal", "edtCodBarReal", "rgTipoLayoutReal", "lblCodBarReal", lista({"30", "31"}), "SpeedButton16");
    rea.modalidadesConta = lista({"11"});
    tipo(rea, "dbtTipoCodBarReal", "psqTipoCodBarReal", "lblTipoCodBarReal", "dbtCodBancoFornReal", V::A, "DBCtrlGrid4",
         "dbeCampoBoletoReal");
    v.push_back(rea);

    auto hsb = boleto(399, "TabSheet2", "edtCodBarHSBC", "rgTipoLayoutHSBC", "Label20", lista({"31"}), "SpeedButton12");
    tipo(hsb, "dbtTipoCodBarHSBC", "psqTipoCodBarHSBC", "lblTipoCodBarHSBC", "DBEdit13", V::A, "DBCtrlGrid2", "dbeCampoBoletoHSBC");
    v.push_back(hsb);

    auto unb = boleto(409, "TabDupBancariaUnb", "edtCodBarUnb", "rgTipoLayoutUnb", "lblCodBarUnb", lista({"30", "31"}), "SpeedButton18");
    tipo(unb, "dbtTipoCodBarUnb", "psqTipoCodBarUnb", "lblTipoCodBarUnb", "dbtCodBancoFornUnb", V::A, "dbCtrlGrdUnb", "dbeCampoBoletoUnb");
    v.push_back(unb);

    // The modality codes of this bank are letters, so code that reads these lists must not convert
    // a modality to a number.
    auto saf = boleto(422, "tabSafraTitulo", "edtSafraCodBarraTT", "rgpSafraTipoLayout", "lblSafraCodBarras", lista({"CAB", "COB"}),
                      "btnSafraCodBarraLimpa");
    saf.modalidadesComoTexto = true;
    saf.bancoFornecedorExigido = "edtSafraBancoFornecedorTT";
    tipo(saf, "edtSafraTipoCodBarraTT", "btnSafraTipoCodigoBarra", "LblTipoCodigoBarraSafra", "edtSafraBancoFornecedorTT", V::B,
         "grdSafraCodigoBarras", "edtSafraCampoCodBarraTT");
    v.push_back(saf);

    auto sof = boleto(637, "tabSofisaTT", "edtSofisaCodBarraTT", "rgpSofisaTipoLayout", "lblSofisaCodBarras", lista({"30", "31"}),
                      "btnSofisaCodBarraLimpa");
    sof.modalidadesComoTexto = true;
    sof.bancoFornecedorExigido = "edtSofisaBancoFornecedorTT";
    tipo(sof, "edtSofisaTipoCodBarraTT", "btnSofisaTipoCodigoBarra", "LblTipoCodigoBarraSofisa", "edtSofisaBancoFornecedorTT", V::B,
         "DBCtrlGrid9", "edtSofisaCampoCodBarraTT");
    v.push_back(sof);

    // Three characters with a leading zero: a modality stored as "81" would not equal this code.
    auto ctb = boleto(745, "TabDupBancariaCtb", "edtCodBarCtb", "rgTipoLayoutCtb", "lblCodBarCtb", lista({"081"}), "SpeedButton20");
    ctb.aparaTexto = true;
    tipo(ctb, "dbtTipoCodBarCtb", "psqTipoCodBarCtb", "lblTipoCodBarCtb", "dbtCodBancoFornCtb", V::A, "dbCtrlGrdCtb", "dbeCampoBoletouCtb");
    v.push_back(ctb);

    auto sic = boleto(756, "TbSDupBancariaSicoob", "EdtCodBarraSicoob", "RdGTipoLayoutSicoob", "Label296", lista({"30", "31"}),
                      "SpBCodigoBarraSicoob");
    sic.modalidadesComoTexto = true;
    sic.bancoFornecedorExigido = "DBEdtCodBancoFornSicoob";
    tipo(sic, "DBEdTipoCodBarSicoob", "SpBTipoCodigoBarraSicoob", "LblTipoCodigoBarraSicoob", "DBEdtCodBancoFornSicoob", V::B,
         "DBCtrlGrid8", "DBEdit184");
    v.push_back(sic);
    return v;
}

// Counterpart of boleto() for a bill page. The four blocks must come in the order of the typed
// line, since their index is what ties them to LINHA_DIGITAVEL_BLOCO1 to 4. gravaValorDocumento is
// not an argument and stays false unless the caller sets it on the result.
PaginaContaCodBar conta(int banco, const char* pagina, const char* campo, std::array<const char*, 4> blocos, const char* vencimento,
                        const char* valor, const char* grupo, FocoBlocos focos, QStringList limpaCodBar, QStringList limpaLinha)
{
    PaginaContaCodBar p;
    p.banco = banco;
    p.pagina = pagina;
    p.campoCodBar = campo;
    p.blocos = blocos;
    p.vencimento = vencimento;
    p.valor = valor;
    p.grupoTipoLayout = grupo;
    p.focos = focos;
    p.botoesLimpaCodBar = std::move(limpaCodBar);
    p.botoesLimpaLinha = std::move(limpaLinha);
    return p;
}

// One row per bank. The limit of Bradesco's page to one remittance layout is not recorded in its
// row; PaginaContaDoBanco applies it.
std::vector<PaginaContaCodBar> montaContas()
{
    using F = FocoBlocos;
    std::vector<PaginaContaCodBar> v;
    // Held in a local because it needs one flag that conta() does not take; the other rows go
    // straight into the vector.
    auto san = conta(33, "TabContasTributosComCodigoBarrasSantander", "edtCodBarraSantanderCtaTriComCodigoBarra",
                     {"edtLinDig1SantanderCtaTriComCodigoBarra", "edtLinDig2SantanderCtaTriComCodigoBarra",
                      "edtLinDig3SantanderCtaTriComCodigoBarra", "edtLinDig4SantanderCtaTriComCodigoBarra"},
                     "edtDataVencimentoSantanderCtaTriComCodigoBarra", "edtValorSantanderCtaTriComCodigoBarra",
                     "rgTipoLayoutSantanderCtaTriComCodigoBarra", F::BlocoSaido, lista({"SpeedButton24"}), lista({"SpeedButton28"}));
    san.gravaValorDocumento = true;
    v.push_back(san);
    v.push_back(conta(41, "tabBanrisulContasTributosComCodigoBarras", "EdtCodBarraBanrisulCtaTriComCodigoBarra",
                      {"EdtLinDig1BanrisulCtaTriComCodigoBarra", "edtLinDig2BanrisulCtaTriComCodigoBarra",
                       "edtLinDig3BanrisulCtaTriComCodigoBarra", "edtLinDig4BanrisulCtaTriComCodigoBarra"},
                      "edtDataVencimentoBanrisulCtaTriComCodigoBarra", "edtValorBanrisulCtaTriComCodigoBarra",
                      "RdGTipoLayoutTributosBanrisul", F::CodBarraBloco1, lista({"SpeedButton39"}),
                      lista({"btnBanrisulCodBrrasLimpaLinhaDigitavel"})));
    v.push_back(conta(237, "TabContasTributosComCodigoBarras", "edtCodBarraBradescoCtaTriComCodigoBarra",
                      {"edtLinDig1BradescoCtaTriComCodigoBarra", "edtLinDig2BradescoCtaTriComCodigoBarra",
                       "edtLinDig3BradescoCtaTriComCodigoBarra", "edtLinDig4BradescoCtaTriComCodigoBarra"},
                      "edtDataVencimentoCtaTriComCodigoBarra", "edtValorCtaTriComCodigoBarra", "rgTipoLayoutBradescoCtaTriComCodigoBarra",
                      F::BlocoSaido, lista({"SpeedButton27"}), lista({"SpeedButton13"})));
    v.push_back(conta(637, "tabSofisaContasTributosComCodigoBarras", "EdtCodBarraSofisaCtaTriComCodigoBarra",
                      {"EdtLinDig1SofisaCtaTriComCodigoBarra", "EdtLinDig2SofisaCtaTriComCodigoBarra",
                       "EdtLinDig3SofisaCtaTriComCodigoBarra", "EdtLinDig4SofisaCtaTriComCodigoBarra"},
                      "EdtDataVencimentoSofisaCtaTriComCodigoBarra", "edtValorSofisaCtaTriComCodigoBarra", "RdGTipoLayoutTributosSofisa",
                      F::CodBarraBloco1, lista({"SpeedButton30"}),
                      lista({"btnSofisaCodBrrasLimpaLinhaDigitavel"})));
    // The empty list means this page has no button that clears the barcode, only one for the typed
    // line, so code that connects these buttons must accept a list without entries.
    v.push_back(conta(756, "TbSContasTributosComCodigoBarrasSicoob", "EdtCodBarraSicoobCtaTriComCodigoBarra",
                      {"EdtLinDig1SicoobCtaTriComCodigoBarra", "EdtLinDig2SicoobCtaTriComCodigoBarra",
                       "EdtLinDig3SicoobCtaTriComCodigoBarra", "EdtLinDig4SicoobCtaTriComCodigoBarra"},
                      "EdtDataVencimentoSicoobCtaTriComCodigoBarra", "edtValorSicoobCtaTriComCodigoBarra", "RdGTipoLayoutTributosSicoob",
                      F::BlocoSaido, {}, lista({"SpeedButton32"})));
    return v;
}

} // namespace

// The static is built on the first call, once even with several threads, and never changes
// afterwards. Pointers into it, such as those the look-up returns, therefore stay valid until the
// program ends.
const std::vector<PaginaBoletoCodBar>& PaginasBoletoCodBar()
{
    static const std::vector<PaginaBoletoCodBar> v = montaBoletos();
    return v;
}

const PaginaBoletoCodBar* PaginaBoletoDoBanco(int banco, const QString& leiautePagfor)
{
    // The layout counts only for bank 237. With "CNAB 240", bank 237 gives TabDupBancariaBradesco
    // and with anything else TabSheet_terceiro. Bank 33 gives its one page either way; without the
    // bank test it would look for a row with cnab240 true and find none.
    const bool cnab240 = banco == 237 && leiautePagfor == kCnab240;
    for (const PaginaBoletoCodBar& p : PaginasBoletoCodBar())
        if (p.banco == banco && p.cnab240 == cnab240)
            return &p;
    // Also the result for bank 0, the value of a row without a bank, so callers must test the
    // pointer.
    return nullptr;
}

const std::vector<PaginaContaCodBar>& PaginasContaCodBar()
{
    static const std::vector<PaginaContaCodBar> v = montaContas();
    return v;
}

// Unlike the boleto look-up, the layout decides here whether there is a page at all, not which of
// two is meant.
const PaginaContaCodBar* PaginaContaDoBanco(int banco, const QString& leiautePagfor)
{
    // Must come before the search: the Bradesco row would otherwise match on its bank number under
    // either layout.
    if (banco == 237 && leiautePagfor != kCnab240)
        return nullptr;
    for (const PaginaContaCodBar& p : PaginasContaCodBar())
        if (p.banco == banco)
            return &p;
    return nullptr;
}

// Traced through the tables: bank 33 with "11" gives edtCodBarraSantanderCtaTriComCodigoBarra, and
// with "30" edtCodBarSantander. Bank 341 with "11" has no bill page and gives edtCodBarItau. Bank
// 237 with "11" under its own layout gives ed_Codigo_Barra.
const char* CampoLeitorCodBar(int banco, const QString& modalidade, const QString& leiautePagfor)
{
    // Only the exact text "11" counts as a bill here. The other bill modalities in the tables,
    // such as 19 or 28, belong to banks' boleto pages and are routed there.
    const bool contas = modalidade == QLatin1String("11");
    // A bill reading goes to the bill page where the bank has one; any other to the boleto page.
    // Bradesco under the CNAB 240 layout shows its own boleto page, so its reading lands there
    // rather than in the hidden field of the own-layout page.
    if (contas)
        if (const PaginaContaCodBar* c = PaginaContaDoBanco(banco, leiautePagfor))
            return c->campoCodBar;
    // Reached by boletos and also by bills whose bank has no bill page, so this must not become
    // the else branch of the test above.
    if (const PaginaBoletoCodBar* b = PaginaBoletoDoBanco(banco, leiautePagfor))
        return b->campoCodBar;
    return nullptr;
}

MensagemCodBar MensagemLeitorSemBanco()
{
    return {MsgKind::Error, QStringLiteral("Atenção!\nInforme o Banco da Modalidade para Ler o Codbar!")};
}

// The failure is only read during the call, so passing the address of an exception just caught is
// fine. A null pointer gives the general text alone.
MensagemCodBar MensagemLeitorNaoAbre(const std::exception* falha)
{
    const QString texto = QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\n"
                                         "Verifique as suas configurações no cadastro de parâmetros ou no botão \"Leitor\" desta Tela!");
    return {MsgKind::Error, falha ? serial::ComMotivoDaFalha(texto, *falha) : texto};
}

// The pairing has to be written out, since a light's number gives no clue to its label: ComLed3
// goes with lblCodBarBrasil and ComLed9 with lblCodBarraBradesco. A new page needs its own entry
// here for its label to follow the port.
const std::vector<LuzLeitorCodBar>& LuzesLeitorCodBar()
{
    static const std::vector<LuzLeitorCodBar> v = {
        {"ComLed1", "lblCodBarBrd"},
        {"ComLed2", "lblCodBarHSBC"},
        {"ComLed3", "lblCodBarBrasil"},
        {"ComLed4", "lblCodBarraReal"},
        {"ComLed5", "lblCodBarraUnb"},
        {"ComLed6", "lblCodBarraCtb"},
        {"ComLed7", "lblCodBarraItau"},
        {"ComLed8", "lblCodBarraSantander"},
        {"ComLedSicoob", "LblCodBarSicoob"},
        {"ComLedCtoSicoob", "LblCodBarCtoSicoob"},
        {"ComLed9", "lblCodBarraBradesco"},
        {"ComLed10", "lblCodBarraBradescoCtaTri"},
        {"ComLed11", "lblCodBarraSantanderCtaTri"},
        {"ComLed12", "lblCodBarraSofisa"},
        {"ComLed13", "lblCodBarraBanrisul"},
        {"ComLed14", "lblCodBarraSafra"},
    };
    return v;
}

// Depends on its argument alone and follows nothing by itself; ask again each time the port opens
// or closes, and set the text on every label of the table above.
QString RotuloLeitorCodBar(bool aberta)
{
    return aberta ? QStringLiteral("Leitor CodBar ativado") : QStringLiteral("Leitor CodBar desativado");
}

} // namespace korvo::payables
