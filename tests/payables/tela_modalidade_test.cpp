// The modality screen configurator without widgets: the bank tab of a row, the common payee steps,
// each bank's pages, panels, captions and options, and what a consultation leaves unwritten.
#include "payables/editor_modalidade/tela_modalidade.h"

#include <gtest/gtest.h>

#include <map>

namespace korvo::payables {
namespace {

using Valores = std::map<QString, QVariant>;

// A title without a payee of its own (code 0) whose supplier is a company, so payee proposals come
// from the supplier. No local company is set, which leaves Itau's payer empty until a test
// supplies one.
ContextoTela contexto(const QString& leiaute = {})
{
    ContextoTela c;
    c.leiaute_pagfor = leiaute;
    c.titulo = {{"CODIGO_FAVORECIDO", 0.0},
                {"RAZAO_SOCIAL_FORNECEDOR", QStringLiteral("FORNECEDOR LTDA")},
                {"TIPO_PESSOA_FORNECEDOR", QStringLiteral("J")},
                {"CGC_FORNECEDOR", QStringLiteral("11222333000181")},
                {"CODIGO_EMPRESA_LOCAL", 1.0}};
    return c;
}

// The routine list expected when a run asks for nothing but the boleto grid to be rebuilt.
std::vector<RotinaTela> soGrade()
{
    return {{RotinaTela::MontaGridCamposBoleto, {}}};
}

// Starts from a blank model, so nothing an earlier run hid or disabled can affect the result. The
// row is taken by reference because the run may write to it.
ResultadoTela abre(ModalidadeRow& r, const ContextoTela& c = contexto())
{
    return mostraTabBanco(TelaModalidade{}, r, c);
}

// Empty both when the run never touched the control and when it made no page active.
QString pagAtiva(const ResultadoTela& r, const char* controle)
{
    auto it = r.tela.paginas.find(QString::fromLatin1(controle));
    return it == r.tela.paginas.end() ? QString() : it->second.ativa;
}

// A control missing from the model counts as visible. EXPECT_TRUE therefore also holds for one
// that was never arranged, while EXPECT_FALSE proves that a run hid the page.
bool pagVisivel(const ResultadoTela& r, const char* controle, const char* pagina)
{
    auto it = r.tela.paginas.find(QString::fromLatin1(controle));
    return it == r.tela.paginas.end() || it->second.visivel(QString::fromLatin1(pagina));
}

TEST(TelaModalidade, AbaDoBanco)
{
    // For 237 only the exact "CNAB 240" changes the tab; an empty layout and "CNAB 500" give the
    // same one. Bank 745 shows that the layout is ignored elsewhere, and 104 has no tab at all.
    struct Caso {
        double banco;
        const char* leiaute;
        const char* aba;   // "" none
    } casos[] = {
        {237, "CNAB 240", "TabBradescoCNAB240"}, {237, "", "TabBradesco"}, {237, "CNAB 500", "TabBradesco"},
        {104, "", ""},  {1, "", "TabBrasil"}, {756, "", "TbSSicoob"}, {745, "CNAB 240", "TabCitibank"},
    };
    for (const Caso& k : casos) {
        ModalidadeRow r = ModalidadeRow::emMemoria(EstadoLinha::Consulta, {{"CODIGO_BANCO_MODALIDADE", k.banco}});
        const ResultadoTela t = abre(r, contexto(QString::fromLatin1(k.leiaute)));
        // Adds up the shown flags, so a second tab left visible beside the right one fails as
        // well.
        int mostradas = 0;
        for (const auto& [aba, sim] : t.tela.abas)
            mostradas += sim;
        EXPECT_EQ(mostradas, *k.aba ? 1 : 0) << k.banco;
        if (*k.aba) {
            EXPECT_TRUE(t.tela.abaMostrada(QString::fromLatin1(k.aba))) << k.banco << k.leiaute;
            EXPECT_EQ(t.tela.abaAtiva, QString::fromLatin1(k.aba));
        }
        // The row is only being consulted, so choosing the tab must not write to it.
        EXPECT_TRUE(r.escritas().isEmpty());
    }
    // No open row: every tab hidden, nothing configured.
    ModalidadeRow r = ModalidadeRow::emMemoria(EstadoLinha::Fechada, {{"CODIGO_BANCO_MODALIDADE", 1.0}});
    // The last argument says there is no open row. Bank 1 would otherwise bring up TabBrasil, so
    // its hidden flag shows that the bank code was disregarded.
    const ResultadoTela t = mostraTabBanco(TelaModalidade{}, r, contexto(), false);
    EXPECT_FALSE(t.tela.abaMostrada(QStringLiteral("TabBrasil")));
    EXPECT_TRUE(t.tela.paginas.empty());
}

TEST(TelaModalidade, FavorecidoDoFornecedorEDoTitulo)
{
    // A new HSBC row proposes the supplier and keeps it: the tab counts as both panels.
    ModalidadeRow hsbc = ModalidadeRow::emMemoria(EstadoLinha::Insercao, {{"CODIGO_BANCO_MODALIDADE", 399.0}});
    abre(hsbc);
    EXPECT_EQ(hsbc.texto("RAZAO_SOCIAL_FAVORECIDO"), "FORNECEDOR LTDA");
    EXPECT_EQ(hsbc.texto("TIPO_PESSOA_FAVORECIDO"), "J");
    EXPECT_EQ(hsbc.texto("CNPJ_CPF_FAVORECIDO"), "11222333000181");

    // The title's payee wins on a new row, then a tax modality hides both panels and clears it.
    ContextoTela c = contexto();
    // A payee code other than 0 switches the source from the supplier's columns to the title's
    // payee columns.
    c.titulo["CODIGO_FAVORECIDO"] = 7.0;
    c.titulo["RAZAO_FAVORECIDO"] = QStringLiteral("OUTRO FAVORECIDO");
    c.titulo["TIPO_PESSOA_FAVORECIDO_CCE"] = QStringLiteral("F");
    c.titulo["CGC_FAVORECIDO"] = QStringLiteral("12345678909");
    c.titulo["CODIGO_BANCO_FAVORECIDO_CCE"] = QStringLiteral("abc");   // no number: the column stays
    c.titulo["AGENCIA_FAVORECIDO_CCE"] = QStringLiteral("0123");
    c.titulo["CONTA_FAVORECIDO_CCE"] = 98765.0;
    ModalidadeRow bb = ModalidadeRow::emMemoria(EstadoLinha::Insercao, {{"CODIGO_BANCO_MODALIDADE", 1.0},
                                                                       {"MODALIDADE_PAGAMENTO", "01"},
                                                                       {"CODIGO_BANCO_FORNECEDOR", 55.0}});
    ResultadoTela t = abre(bb, c);
    EXPECT_EQ(bb.texto("RAZAO_SOCIAL_FAVORECIDO"), "OUTRO FAVORECIDO");
    EXPECT_EQ(bb.texto("CNPJ_CPF_FAVORECIDO"), "12345678909");
    // The title's payee bank is "abc", which can't become a number, so the 55 already in the row
    // survives while agency and account are still taken over.
    EXPECT_EQ(bb.numeroOu("CODIGO_BANCO_FORNECEDOR"), 55);
    EXPECT_EQ(bb.texto("CODIGO_AGENCIA_FORNECEDOR"), "0123");
    // The account arrives as the number 98765.0 and has to be stored as plain digits, without a
    // decimal part.
    EXPECT_EQ(bb.texto("CONTA_CORRENTE_FORNECEDOR"), "98765");
    bb.escreve("MODALIDADE_PAGAMENTO", "16");
    // Runs on the model the first call returned, as the screen does when the code changes while
    // the row is open. The payee just proposed must now be cleared, not merely hidden.
    t = configuraTela(t.tela, bb, c);
    EXPECT_TRUE(bb.vazio("RAZAO_SOCIAL_FAVORECIDO"));
    EXPECT_TRUE(bb.vazio("TIPO_PESSOA_FAVORECIDO"));
    EXPECT_TRUE(bb.vazio("CNPJ_CPF_FAVORECIDO"));

    // A bank without a tab still gets the proposals, and nothing takes them away.
    ModalidadeRow caixa = ModalidadeRow::emMemoria(EstadoLinha::Insercao, {{"CODIGO_BANCO_MODALIDADE", 104.0}});
    abre(caixa);
    // Clearing follows from a bank page hiding its payee panels. Bank 104 has no page, so the
    // proposal stays.
    EXPECT_EQ(caixa.texto("RAZAO_SOCIAL_FAVORECIDO"), "FORNECEDOR LTDA");
    EXPECT_EQ(caixa.texto("CNPJ_CPF_FAVORECIDO"), "11222333000181");

    // An edited row keeps its payee columns whatever the modality.
    ModalidadeRow editada = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"CODIGO_BANCO_MODALIDADE", 1.0},
                                                                          {"MODALIDADE_PAGAMENTO", "16"},
                                                                          {"RAZAO_SOCIAL_FAVORECIDO", "ANTIGO"}});
    abre(editada, c);
    // The edited row is neither cleared by the tax code nor filled from the title: the old name
    // stays and the empty CNPJ stays empty, although the title offers 12345678909.
    EXPECT_EQ(editada.texto("RAZAO_SOCIAL_FAVORECIDO"), "ANTIGO");
    EXPECT_TRUE(editada.vazio("CNPJ_CPF_FAVORECIDO"));
}

TEST(TelaModalidade, PagadorEDacadorDoItau)
{
    ContextoTela c = contexto();
    // On a new collection row the drawer comes from the supplier and the payer from the local
    // company. Without a local company the payer stays empty and the drawer is still filled.
    ModalidadeRow sem = ModalidadeRow::emMemoria(EstadoLinha::Insercao, {{"CODIGO_BANCO_MODALIDADE", 341.0},
                                                                        {"MODALIDADE_PAGAMENTO", "30"}});
    abre(sem, c);
    EXPECT_EQ(sem.texto("RAZAO_SOCIAL_SACADOR"), "FORNECEDOR LTDA");
    EXPECT_EQ(sem.texto("CNPJ_CPF_SACADOR"), "11222333000181");
    EXPECT_TRUE(sem.vazio("RAZAO_SOCIAL_PAGADOR"));

    // With the local company known, the payer's name, document and person type are taken from it
    // together.
    c.empresaLocal = EmpresaLocal{QStringLiteral("99888777000100"), QStringLiteral("EMPRESA LOCAL SA"), QStringLiteral("J")};
    ModalidadeRow com = ModalidadeRow::emMemoria(EstadoLinha::Insercao, {{"CODIGO_BANCO_MODALIDADE", 341.0},
                                                                        {"MODALIDADE_PAGAMENTO", "30"}});
    const ResultadoTela t = abre(com, c);
    EXPECT_EQ(com.texto("RAZAO_SOCIAL_PAGADOR"), "EMPRESA LOCAL SA");
    EXPECT_EQ(com.texto("CNPJ_CPF_PAGADOR"), "99888777000100");
    EXPECT_EQ(com.texto("TIPO_PESSOA_PAGADOR"), "J");
    EXPECT_TRUE(t.tela.visivel("pnlPagadorItau"));
}

// Consulting a row of any bank arranges the screen and writes nothing (no refusal either).
TEST(TelaModalidade, ConsultaNaoEscreve)
{
    // Codes picked for branches that write defaults on a row being edited or inserted: bills, PIX
    // transfers and account credits. Reaching them in consultation is what makes the empty write
    // list mean something.
    const std::pair<double, const char*> casos[] = {
        {1, "11"},  {356, "11"}, {33, "11"},  {409, "01"}, {745, "073"}, {237, "45"}, {237, "01"},
        {341, "30"}, {341, "45"}, {399, "01"}, {41, "45"},  {422, "CC"},  {637, "41"}, {756, "01"},
    };
    for (const auto& [banco, codigo] : casos) {
        // PAGAMENTO_FGTS is 0 so that the "11" cases meet the unticked-FGTS rule, which sets
        // FINALIDADE_DOC to "98" on an edited row.
        ModalidadeRow r = ModalidadeRow::emMemoria(EstadoLinha::Consulta, {{"CODIGO_BANCO_MODALIDADE", banco},
                                                                          {"MODALIDADE_PAGAMENTO", codigo},
                                                                          {"PAGAMENTO_FGTS", 0.0}});
        // Bradesco's PIX page exists only under CNAB 240, so "45" gets that layout and "01" goes
        // through the bank's own layout.
        ContextoTela c = contexto(banco == 237 && QLatin1String(codigo) == QLatin1String("45") ? QStringLiteral("CNAB 240")
                                                                                                 : QString());
        abre(r, c);
        EXPECT_TRUE(r.escritas().isEmpty()) << banco << codigo << r.escritas().join(',').toStdString();
        // A write attempted on a consulted row would turn up as a refusal, so this shows that the
        // state is tested before any write is tried.
        EXPECT_TRUE(r.recusas().empty()) << banco << codigo;
    }
}

// Follows one edited row through the bank's codes, handing each returned model to the next run. A
// panel that one code opens has to be closed again by a later one, which a fresh model per code
// would not show.
TEST(TelaModalidade, BancoDoBrasil)
{
    ContextoTela c = contexto();
    ModalidadeRow r = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"CODIGO_BANCO_MODALIDADE", 1.0},
                                                                    {"MODALIDADE_PAGAMENTO", "11"},
                                                                    {"PAGAMENTO_FGTS", 1.0}});
    ResultadoTela t = abre(r, c);
    // A bill with FGTS ticked keeps the collection page active and lets the tax page appear beside
    // it, with only the FGTS part of interest there.
    EXPECT_EQ(pagAtiva(t, "pgFormaLancBB"), "TabDupBancariaBB");
    EXPECT_TRUE(pagVisivel(t, "pgFormaLancBB", "TabTributoBB"));
    EXPECT_FALSE(pagVisivel(t, "pgFormaLancBB", "TabCreditoCCBB"));
    EXPECT_TRUE(t.tela.visivel("pnlFGTSBB"));
    EXPECT_FALSE(t.tela.visivel("pnlDataExercicioBB"));
    EXPECT_FALSE(t.tela.visivel("pnlDadosFavorecidoBB"));
    EXPECT_TRUE(t.tela.visivel("ckPagFGTSBB"));
    // While FGTS is ticked the service type is left alone; "98" belongs to the unticked case.
    EXPECT_TRUE(r.vazio("FINALIDADE_DOC"));
    EXPECT_EQ(t.rotinas, soGrade());

    // Unticking FGTS: the tax page goes, the service type becomes "98".
    r.escreve("PAGAMENTO_FGTS", 0.0);
    // The tick box's rule runs first and the screen is arranged afterwards, since the configurator
    // reads the flag from the row.
    EXPECT_TRUE(regraFgts(r));
    t = configuraTela(t.tela, r, c);
    EXPECT_FALSE(pagVisivel(t, "pgFormaLancBB", "TabTributoBB"));
    EXPECT_FALSE(t.tela.visivel("pnlFGTSBB"));
    EXPECT_EQ(r.texto("FINALIDADE_DOC"), "98");

    // The caption of the period field and which optional tax panels show. Code "21" keeps only the
    // state registration panel and adds the instalment to its caption; "23" shows everything
    // listed here except the revenue panel.
    struct Caso {
        const char* codigo;
        const char* legenda;
        bool outras, receita, parcela, ie, divida;
    } tributos[] = {
        {"16", "Exercício (DDMMAAAA)", true, false, false, false, false},
        {"17", "Exercício (MMAAAA)", true, false, false, false, false},
        {"18", "Exercício (MMAAAA)", true, true, false, false, false},
        {"21", "Exercício (MMAAAA) / N° Parcela", false, false, false, true, false},
        {"23", "Exercício (MMAAAA)", true, false, true, true, true},
    };
    for (const Caso& k : tributos) {
        r.escreve("MODALIDADE_PAGAMENTO", k.codigo);
        // The order of the codes matters: "18" opens the revenue panel and "21", next in line, has
        // to close it.
        t = configuraTela(t.tela, r, c);
        EXPECT_EQ(pagAtiva(t, "pgFormaLancBB"), "TabTributoBB");
        EXPECT_EQ(t.tela.legenda("lblExercicioBB"), QString::fromUtf8(k.legenda)) << k.codigo;
        EXPECT_EQ(t.tela.visivel("pnlValorOutrasEntidadesBB"), k.outras) << k.codigo;
        EXPECT_EQ(t.tela.visivel("pnlReceitaTributoBB"), k.receita) << k.codigo;
        EXPECT_EQ(t.tela.visivel("pnlParcelaTributoBB"), k.parcela) << k.codigo;
        EXPECT_EQ(t.tela.visivel("pnlIeTributoBB"), k.ie) << k.codigo;
        EXPECT_EQ(t.tela.visivel("pnlDividaAtivaTributoBB"), k.divida) << k.codigo;
        EXPECT_FALSE(t.tela.visivel("pnlFGTSBB"));
        EXPECT_FALSE(t.tela.visivel("pnlTipoServicoTributoBB"));
        EXPECT_FALSE(t.tela.visivel("pnlFavorecidoBB"));
    }
    // An unlisted code keeps the page and panels; the closing rules still run.
    r.escreve("MODALIDADE_PAGAMENTO", "45");
    t = configuraTela(t.tela, r, c);
    // "45" has no page of its own at this bank, so the tax page and the active-debt panel that
    // "23" opened are still there.
    EXPECT_EQ(pagAtiva(t, "pgFormaLancBB"), "TabTributoBB");
    EXPECT_TRUE(t.tela.visivel("pnlDividaAtivaTributoBB"));
    // The FGTS box shown for "11" is one of the things the closing rules decide on every run,
    // known code or not.
    EXPECT_FALSE(t.tela.visivel("ckPagFGTSBB"));

    // Each code switches off its own part: "10" the bank and the account, "02" the account, "05"
    // the first service option, "30" the collection service group, and "04" the service-payment
    // panel.
    struct Fecho {
        const char* codigo;
        bool banco, conta, servico1, dup, tipoServPag;
    } fechos[] = {
        {"10", false, false, true, true, true}, {"02", true, false, true, true, true},
        {"05", true, true, false, true, true},  {"30", true, true, true, false, true},
        {"04", true, true, true, true, false},
    };
    for (const Fecho& k : fechos) {
        r.escreve("MODALIDADE_PAGAMENTO", k.codigo);
        // The model is carried along, so each code must also switch its predecessor's part back
        // on: after "10" has locked the bank field, "02" has to open it.
        t = configuraTela(t.tela, r, c);
        EXPECT_EQ(t.tela.habilitado("dbeCodBancoForn"), k.banco) << k.codigo;
        EXPECT_EQ(t.tela.habilitado("dbCcFornBB"), k.conta) << k.codigo;
        EXPECT_EQ(t.tela.habilitado("dbDigAgFornBB"), k.conta) << k.codigo;
        EXPECT_EQ(t.tela.opcaoHabilitada("rgTipoServicoBB", 0), k.servico1) << k.codigo;
        EXPECT_EQ(t.tela.habilitado("rgTipoServicoDupBB"), k.dup) << k.codigo;
        EXPECT_EQ(t.tela.visivel("pnlTipoServPagBB"), k.tipoServPag) << k.codigo;
    }

    // A new tax row ends without a payee.
    ModalidadeRow novo = ModalidadeRow::emMemoria(EstadoLinha::Insercao, {{"CODIGO_BANCO_MODALIDADE", 1.0},
                                                                         {"MODALIDADE_PAGAMENTO", "17"}});
    // Opening a new tax row proposes the supplier first and then clears it because the tax page
    // hides the payee, so the three columns end empty.
    abre(novo, c);
    EXPECT_TRUE(novo.vazio("RAZAO_SOCIAL_FAVORECIDO"));
    EXPECT_TRUE(novo.vazio("TIPO_PESSOA_FAVORECIDO"));
    EXPECT_TRUE(novo.vazio("CNPJ_CPF_FAVORECIDO"));
}

// Walks one edited row through the tax, IPVA, account and bill codes of bank 356 on a single
// model, so some checks concern what the previous code left behind.
TEST(TelaModalidade, BancoReal)
{
    ContextoTela c = contexto();
    ModalidadeRow r = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"CODIGO_BANCO_MODALIDADE", 356.0},
                                                                    {"MODALIDADE_PAGAMENTO", "16"}});
    ResultadoTela t = abre(r, c);
    EXPECT_EQ(pagAtiva(t, "pgFormaLancReal"), "TabTributoReal");
    // This bank's captions put the date mask in quotation marks, which the Banco do Brasil ones
    // don't.
    EXPECT_EQ(t.tela.legenda("lblExercicio"), QString::fromUtf8("Exercício (\"DDMMAAAA\")"));
    EXPECT_TRUE(t.tela.habilitado("dbeReferenciaTributo"));
    r.escreve("MODALIDADE_PAGAMENTO", "17");
    t = configuraTela(t.tela, r, c);
    EXPECT_EQ(t.tela.legenda("lblExercicio"), QString::fromUtf8("Exercício (\"MMAAAA\")"));
    // Code "17" closes the reference that "16" had open; its label is disabled along with the
    // field.
    EXPECT_FALSE(t.tela.habilitado("lblReferenciaTributo"));
    // "19": only the service type among the tax panels, the caption as the last run left it.
    r.escreve("MODALIDADE_PAGAMENTO", "19");
    t = configuraTela(t.tela, r, c);
    // "19" sets no caption, so the month-and-year text that "17" wrote is still the one shown.
    EXPECT_EQ(t.tela.legenda("lblExercicio"), QString::fromUtf8("Exercício (\"MMAAAA\")"));
    EXPECT_TRUE(t.tela.visivel("pnlTipoServicoTributoReal"));
    for (const char* p : {"pnlDataExercicio", "pnlParcelaTributoReal", "pnlReceitaTributoReal", "pnlValorOutrasEntidadesReal",
                          "pnlIeTributoReal", "pnlDividaAtivaTributoReal", "pnlFGTSReal"})
        EXPECT_FALSE(t.tela.visivel(QString::fromLatin1(p))) << p;
    r.escreve("MODALIDADE_PAGAMENTO", "27");
    t = configuraTela(t.tela, r, c);
    EXPECT_EQ(pagAtiva(t, "pgFormaLancReal"), "TabIpvaReal");
    // On the IPVA page the instalment panel is hidden for "27". The account code "01" makes it
    // visible again below, although another page is then active.
    EXPECT_FALSE(t.tela.visivel("pnlParcelaIpvaReal"));
    r.escreve("MODALIDADE_PAGAMENTO", "01");
    t = configuraTela(t.tela, r, c);
    // "01" locks the payee's bank and its search but leaves the account number open.
    EXPECT_FALSE(t.tela.habilitado("dbeCodBancoFornReal"));
    EXPECT_FALSE(t.tela.habilitado("psqBancoReal1"));
    EXPECT_TRUE(t.tela.habilitado("dbCcFornReal"));
    EXPECT_TRUE(t.tela.visivel("pnlParcelaIpvaReal"));
    r.escreve("MODALIDADE_PAGAMENTO", "11");
    // With the flag at 0, code "11" stores "98" as the service type and still shows the FGTS box,
    // so the clerk can tick it.
    r.escreve("PAGAMENTO_FGTS", 0.0);
    t = configuraTela(t.tela, r, c);
    EXPECT_EQ(r.texto("FINALIDADE_DOC"), "98");
    EXPECT_TRUE(t.tela.visivel("ckPagFGTSReal"));
}

TEST(TelaModalidade, Santander)
{
    ContextoTela c = contexto();
    // Both sources of a caption are filled, to show that the chosen forma's text wins over the
    // row's own description.
    c.textoFormaLancamentoSantander = QStringLiteral("Crédito em Conta");
    ModalidadeRow r = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"CODIGO_BANCO_MODALIDADE", 33.0},
                                                                    {"MODALIDADE_PAGAMENTO", "01"},
                                                                    {"DESCRICAO_MODALIDADE", "DA LINHA"}});
    TelaModalidade antes;
    // Starts with another bank's tab active and calls configuraTela() directly, so the
    // configurator itself must move the active tab to Santander.
    antes.abaAtiva = QStringLiteral("TabBrasil");
    ResultadoTela t = configuraTela(antes, r, c);
    EXPECT_EQ(t.tela.abaAtiva, "TabSantander");
    EXPECT_TRUE(t.tela.visivel("pnlObservacao"));
    EXPECT_EQ(t.tela.paginas["pgFormaLancSantander"].legendas["TabCreditoCCSantander"], QStringLiteral("Crédito em Conta"));
    EXPECT_FALSE(t.tela.habilitado("dbeCodBancoFornSantander"));
    EXPECT_FALSE(t.tela.visivel("pnlCamaraCompensacaoSantander"));

    // Compared with "01", this code opens the bank search and hides the observation panel, while
    // both share the same account page.
    r.escreve("MODALIDADE_PAGAMENTO", "35");
    t = configuraTela(t.tela, r, c);
    EXPECT_EQ(pagAtiva(t, "pgFormaLancSantander"), "TabCreditoCCSantander");
    EXPECT_FALSE(t.tela.visivel("pnlObservacao"));
    EXPECT_TRUE(t.tela.habilitado("psqBancoSantander1"));

    // The captions fall back to the row's description, and to nothing.
    c.textoFormaLancamentoSantander.clear();
    r.escreve("MODALIDADE_PAGAMENTO", "16");
    t = configuraTela(t.tela, r, c);
    // The tax page's caption is a fixed text followed by the forma's text. With the combo's text
    // cleared, the row's "DA LINHA" is appended.
    EXPECT_EQ(t.tela.paginas["pgFormaLancSantander"].legendas["TabTributoSantander"],
              QString::fromUtf8("Tributos e Impostos SEM código de barras - DA LINHA"));
    // Without a description the fixed part stands alone, its trailing dash and space included.
    r.limpa("DESCRICAO_MODALIDADE");
    t = configuraTela(t.tela, r, c);
    EXPECT_EQ(t.tela.paginas["pgFormaLancSantander"].legendas["TabTributoSantander"],
              QString::fromUtf8("Tributos e Impostos SEM código de barras - "));
    EXPECT_FALSE(t.tela.visivel("pnlFavorecidoSantander"));

    r.escreve("MODALIDADE_PAGAMENTO", "11");
    t = configuraTela(t.tela, r, c);
    EXPECT_EQ(pagAtiva(t, "pgFormaLancSantander"), "TabContasTributosComCodigoBarrasSantander");
    // The row holds no PAGAMENTO_FGTS at all, and "98" is written just as it is for an explicit 0
    // at the other banks.
    EXPECT_EQ(r.texto("FINALIDADE_DOC"), "98");
    // The comparison covers the order too: the barcode or typed-line mode is set first and the
    // boleto grid is rebuilt after it.
    const std::vector<RotinaTela> esperadas = {{RotinaTela::AlternaCodBarraLinhaDigitavel, "B"},
                                               {RotinaTela::MontaGridCamposBoleto, {}}};
    EXPECT_EQ(t.rotinas, esperadas);

    // A title with its own payee locks the payee bank.
    c.titulo["CODIGO_FAVORECIDO"] = 3.0;
    t = configuraTela(t.tela, r, c);
    // Only the title's payee code changed since the previous run; the row still says "11".
    EXPECT_FALSE(t.tela.habilitado("dbeCodBancoFornSantander"));
}

// The bills pages of Santander and of Bradesco under CNAB 240 follow their group's choice when the
// screen is drawn again: the typed line chosen keeps its blocks open to typing.
TEST(TelaModalidade, BillsPagesKeepTheLayoutTheirGroupShows)
{
    // Bank 237 needs the CNAB 240 layout here, because its own layout is arranged by other
    // sub-pages.
    for (const auto& [banco, leiaute] : {std::pair{33.0, ""}, std::pair{237.0, "CNAB 240"}}) {
        SCOPED_TRACE(banco);
        ContextoTela c = contexto(QString::fromLatin1(leiaute));
        ModalidadeRow r = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"CODIGO_BANCO_MODALIDADE", banco},
                                                                        {"MODALIDADE_PAGAMENTO", "11"}});
        // Option 0 of the group asks for the barcode, "B", and option 1 for the typed line, "L".
        for (const auto& [opcao, modo] : {std::pair{0, "B"}, std::pair{1, "L"}}) {
            c.opcaoTipoLayout = opcao;
            // Each run starts from a blank model, so the mode can only come from the option in the
            // context, not from a previous arrangement.
            const ResultadoTela t = abre(r, c);
            // front() on an empty vector is undefined, so the test stops here if no routine was
            // listed.
            ASSERT_FALSE(t.rotinas.empty());
            // Only the first routine is compared; what else a bank lists after it is of no concern
            // here.
            EXPECT_EQ(t.rotinas.front(), (RotinaTela{RotinaTela::AlternaCodBarraLinhaDigitavel, QString::fromLatin1(modo)}));
        }
    }
}

TEST(TelaModalidade, UnibancoECitibank)
{
    ContextoTela c = contexto();
    // The row has no modality code yet. The service options are closed all the same, while the
    // inner pages stay out of the model until a code picks one.
    ModalidadeRow u = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"CODIGO_BANCO_MODALIDADE", 409.0}});
    ResultadoTela t = abre(u, c);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(t.tela.opcaoHabilitada("rgTipoServicoUnb", i)) << i;
    EXPECT_TRUE(t.tela.opcaoHabilitada("rgTipoServicoUnb", 4));
    EXPECT_TRUE(t.tela.opcaoHabilitada("rgTipoServicoUnb", 5));
    EXPECT_TRUE(t.tela.paginas.find("pgFormaLancUnb") == t.tela.paginas.end());
    u.escreve("MODALIDADE_PAGAMENTO", "07");
    t = configuraTela(t.tela, u, c);
    // The first code given to the row is what brings the page control into the model.
    EXPECT_EQ(pagAtiva(t, "pgFormaLancUnb"), "TabTributoUnb");
    // Year before month at this bank: AAAAMM, where the others ask for MMAAAA.
    EXPECT_EQ(t.tela.legenda("lblExercicioUnb"), QString::fromUtf8("Exercício (AAAAMM)"));
    EXPECT_TRUE(t.tela.visivel("pnlTipoDocumentoTribUnb"));
    EXPECT_TRUE(t.tela.visivel("psqCodPagGPSUnb"));
    EXPECT_FALSE(t.tela.visivel("pnlReceitaTributoUnb"));
    EXPECT_FALSE(t.tela.opcaoHabilitada("rgCamaraCompensacaoUnb", 2));

    ModalidadeRow ct = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"CODIGO_BANCO_MODALIDADE", 745.0},
                                                                     {"MODALIDADE_PAGAMENTO", "073"}});
    t = abre(ct, c);
    EXPECT_TRUE(t.tela.visivel("pnlFilialCCCtb"));
    // For these account codes the branch field's exit runs in place of the grid rebuild.
    const std::vector<RotinaTela> saida = {{RotinaTela::SaidaCampo, "dbeFilialCitiBank"}};
    EXPECT_EQ(t.rotinas, saida);
    ct.escreve("MODALIDADE_PAGAMENTO", "071");
    t = configuraTela(t.tela, ct, c);
    // "071" hides the branch panel and still lists the branch field's exit, so the routine depends
    // on the group of codes and not on whether the panel shows.
    EXPECT_FALSE(t.tela.visivel("pnlFilialCCCtb"));
    EXPECT_EQ(t.rotinas, saida);
    ct.escreve("MODALIDADE_PAGAMENTO", "081");
    t = configuraTela(t.tela, ct, c);
    // Outside that group the list is back to rebuilding the grid, with nothing left of the earlier
    // exit.
    EXPECT_EQ(t.rotinas, soGrade());
}

TEST(TelaModalidade, OpcoesDeServicoBradescoEItau)
{
    // Each list holds options 0 to 8, 1 meaning enabled. For Bradesco "05" the open ones are 0, 2,
    // 5 and 8; for "01" only option 3 is closed.
    struct Caso {
        double banco;
        const char* grupo;
        const char* codigo;
        std::vector<bool> esperadas;   // the first nine options
    } casos[] = {
        {237, "rgTipoServicoBradesco", "01", {1, 1, 1, 0, 1, 1, 1, 1, 1}},
        {237, "rgTipoServicoBradesco", "05", {1, 0, 1, 0, 0, 1, 0, 0, 1}},
        {237, "rgTipoServicoBradesco", "30", {0, 0, 1, 0, 0, 0, 0, 0, 1}},
        {237, "rgTipoServicoBradesco", "04", {0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {237, "rgTipoServicoBradesco", "16", {0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {341, "rgTipoServicoItau", "07", {0, 0, 1, 0, 0, 0, 0, 0, 1}},
        {341, "rgTipoServicoItau", "60", {0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {341, "rgTipoServicoItau", "28", {0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {341, "rgTipoServicoItau", "13", {0, 0, 1, 0, 0, 0, 0, 0, 1}},
    };
    for (const Caso& k : casos) {
        ModalidadeRow r = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"CODIGO_BANCO_MODALIDADE", k.banco},
                                                                        {"MODALIDADE_PAGAMENTO", k.codigo}});
        // The layout sends bank 237 to its CNAB 240 tab; bank 341 is run with the same context.
        const ResultadoTela t = abre(r, contexto(QStringLiteral("CNAB 240")));
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(t.tela.opcaoHabilitada(k.grupo, i), k.esperadas[i]) << k.grupo << " " << k.codigo << " option " << i;
        // The rules reach only the first nine options, and an option without a flag reads as
        // enabled.
        EXPECT_TRUE(t.tela.opcaoHabilitada(k.grupo, 9)) << "the options after the ninth are never touched";
    }
    // The collection page's group: "28" enables only "Tributos".
    ModalidadeRow r = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"CODIGO_BANCO_MODALIDADE", 341.0},
                                                                    {"MODALIDADE_PAGAMENTO", "28"}});
    // Code "28" also takes the account page away and hides the payer panel, which the collection
    // code "30" shows.
    const ResultadoTela t = abre(r);
    EXPECT_FALSE(t.tela.opcaoHabilitada("rgTipoServicoDupItau", 0));
    EXPECT_FALSE(t.tela.opcaoHabilitada("rgTipoServicoDupItau", 1));
    EXPECT_TRUE(t.tela.opcaoHabilitada("rgTipoServicoDupItau", 2));
    EXPECT_FALSE(pagVisivel(t, "pgFormaLancItau", "TabCreditoCCItau"));
    EXPECT_FALSE(t.tela.visivel("pnlPagadorItau"));
}

// Takes one Bradesco row from a tax to both PIX codes and on to "10", then does the same at Itau.
// The PIX rules differ between the two banks, in the purpose they store above all.
TEST(TelaModalidade, PixDoBradescoEDoItau)
{
    ContextoTela c = contexto(QStringLiteral("CNAB 240"));
    ModalidadeRow r = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"CODIGO_BANCO_MODALIDADE", 237.0},
                                                                    {"MODALIDADE_PAGAMENTO", "16"}});
    ResultadoTela t = abre(r, c);
    // The tax code hides the payee panels. The PIX runs that follow say nothing about them, which
    // is why they are still hidden after "45".
    EXPECT_FALSE(t.tela.visivel("pnlDadosFavorecidoBradesco"));
    EXPECT_EQ(t.tela.legenda("lblExercicioBradesco"), QString::fromUtf8("Exercício (DDMMAAAA)"));
    EXPECT_TRUE(t.tela.visivel("pnlCodigoPagamentoBradesco"));
    r.escreve("MODALIDADE_PAGAMENTO", "45");
    t = configuraTela(t.tela, r, c);
    EXPECT_EQ(pagAtiva(t, "pgFormaLancBradesco"), "TabTributoBradesco") << "the PIX page shows without becoming active";
    EXPECT_TRUE(pagVisivel(t, "pgFormaLancBradesco", "TabPix"));
    EXPECT_FALSE(pagVisivel(t, "pgFormaLancBradesco", "TabTributoBradesco"));
    EXPECT_FALSE(t.tela.visivel("pnlDadosFavorecidoBradesco")) << "the payee panels keep their state";
    EXPECT_TRUE(t.tela.habilitado("DBM_chave_pix"));
    EXPECT_FALSE(t.tela.habilitado("DBM_pix_qrcode"));
    // Bradesco's PIX purpose is 1; Itau stores "20" for the same code further down.
    EXPECT_EQ(r.numeroOu("FINALIDADE_DOC"), 1);
    r.escreve("MODALIDADE_PAGAMENTO", "47");
    t = configuraTela(t.tela, r, c);
    // A transfer by QR code closes the key type and opens the QR field, the mirror image of "45".
    EXPECT_FALSE(t.tela.habilitado("cxDBRG_tipo_chave_pix"));
    EXPECT_TRUE(t.tela.habilitado("DBM_pix_qrcode"));
    r.escreve("MODALIDADE_PAGAMENTO", "10");
    t = configuraTela(t.tela, r, c);
    EXPECT_FALSE(pagVisivel(t, "pgFormaLancBradesco", "TabPix")) << "every run hides the PIX page first";
    // "10" closes the payee's account; its label is checked because field and label are switched
    // together.
    EXPECT_FALSE(t.tela.habilitado("lblContaFornBradesco"));

    ModalidadeRow itau = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"CODIGO_BANCO_MODALIDADE", 341.0},
                                                                       {"MODALIDADE_PAGAMENTO", "45"}});
    t = abre(itau);
    EXPECT_TRUE(pagVisivel(t, "pgFormaLancItau", "tbPIX"));
    EXPECT_TRUE(t.tela.habilitado("memoChave"));
    EXPECT_FALSE(t.tela.habilitado("memoQRCode"));
    EXPECT_EQ(itau.texto("FINALIDADE_DOC"), "20");
    itau.escreve("MODALIDADE_PAGAMENTO", "13");
    t = configuraTela(t.tela, itau, contexto());
    // "13" and "30" share the collection page, but only "30" has a payer, so the panel has to come
    // back when the code changes on the same model.
    EXPECT_EQ(pagAtiva(t, "pgFormaLancItau"), "TabDupBancariaItau");
    EXPECT_FALSE(t.tela.visivel("pnlPagadorItau"));
    itau.escreve("MODALIDADE_PAGAMENTO", "30");
    t = configuraTela(t.tela, itau, contexto());
    EXPECT_TRUE(t.tela.visivel("pnlPagadorItau"));
}

// The one arrangement of the Bradesco own-layout sub-pages and its three callers.
TEST(TelaModalidade, SubPaginasBradesco)
{
    // Runs the arrangement on a model prepared with TabSheet_cc active and TabDDA visible.
    // Anything still in that state afterwards was left alone, which a blank model couldn't show.
    // Returns whether the code was arranged, the model, and the columns written.
    auto arranja = [](const char* codigo, ChamadorSubPaginas quem, EstadoLinha estado = EstadoLinha::Edicao,
                      QVariant bancoFornecedor = {}) {
        ModalidadeRow r = ModalidadeRow::emMemoria(estado, {{"MODALIDADE_PAGAMENTO", codigo},
                                                            {"CODIGO_BANCO_FORNECEDOR", bancoFornecedor}});
        TelaModalidade t;
        t.paginas["PageControl2"].ativa = QStringLiteral("TabSheet_cc");
        t.paginas["PageControl2"].visiveis["TabDDA"] = true;
        const bool feito = arranjaPaginasBradesco(t, r, quem);
        return std::make_tuple(feito, t, r.escritas());
    };
    using C = ChamadorSubPaginas;
    {
        // The configurator shows the page for "31" and hides the others without making it active,
        // so the prepared TabSheet_cc stays as the active name although its tab is now hidden.
        auto [feito, t, escritas] = arranja("31", C::Configurador);
        EXPECT_TRUE(feito);
        EXPECT_EQ(t.paginas["PageControl2"].ativa, "TabSheet_cc") << "no page made active";
        EXPECT_TRUE(t.paginas["PageControl2"].visivel("TabSheet_terceiro"));
        EXPECT_FALSE(t.paginas["PageControl2"].visivel("TabSheet_cc"));
        EXPECT_TRUE(t.paginas["PageControl2"].visivel("TabDDA")) << "the DDA page keeps its state";
    }
    {
        // The same code on the editor's show does make the page active, and it locks the value
        // field as well.
        auto [feito, t, escritas] = arranja("31", C::Exibicao);
        EXPECT_EQ(t.paginas["PageControl2"].ativa, "TabSheet_terceiro");
        EXPECT_FALSE(t.editaveis.at("DBEdit1"));
    }
    {
        // On a new row "01" takes a default document type; that is the one column written.
        auto [feito, t, escritas] = arranja("01", C::Configurador, EstadoLinha::Insercao);
        EXPECT_EQ(t.paginas["PageControl2"].legendas["TabSheet_cc"], QString::fromUtf8("Crédito em Conta Corrente"));
        EXPECT_TRUE(t.visiveis.find("PageControl2") == t.visiveis.end()) << "\"01\" leaves the control's visibility";
        EXPECT_EQ(escritas, QStringList{"TIPO_DOCUMENTO"});
        EXPECT_FALSE(t.paginas["PageControl2"].visivel("TabDDA"));
    }
    {
        // The combo, unlike the configurator, sets the page control's visibility for "01". On a
        // row being edited it writes no default.
        auto [feito, t, escritas] = arranja("01", C::Lista);
        EXPECT_TRUE(t.visiveis.at("PageControl2"));
        EXPECT_TRUE(escritas.isEmpty()) << "an edited row takes no default";
    }
    {
        // "07" gets its CAMPO_LIVRE default when the clerk picks it in the combo on a new row. The
        // show, run on an equal row, only arranges the page and writes nothing.
        auto [feito, t, escritas] = arranja("07", C::Lista, EstadoLinha::Insercao);
        EXPECT_EQ(t.paginas["PageControl2"].legendas["TabSheet_doc"], "TED CIP");
        EXPECT_EQ(escritas, QStringList{"CAMPO_LIVRE"});
        auto [f2, t2, e2] = arranja("07", C::Exibicao, EstadoLinha::Insercao);
        EXPECT_TRUE(e2.isEmpty());
    }
    // The panel is for a boleto of another bank: 1 shows it, while Bradesco's own 237 and an empty
    // bank both hide it.
    for (const auto& [banco, painel] : {std::pair{QVariant(237.0), false}, {QVariant(1.0), true}, {QVariant(), false}}) {
        auto [feito, t, escritas] = arranja("30", C::Configurador, EstadoLinha::Edicao, banco);
        EXPECT_EQ(t.paginas["PageControl2"].ativa, "TabDDA");
        // at() throws when the flag is absent, so a run that never decided on the panel fails
        // instead of passing as hidden.
        EXPECT_EQ(t.visiveis.at("Panel14"), painel) << banco.toString().toStdString();
    }
    // False means nothing was arranged: the show has no rule for "30", and "99" has no sub-page at
    // all.
    EXPECT_FALSE(std::get<0>(arranja("30", C::Exibicao)));
    EXPECT_FALSE(std::get<0>(arranja("99", C::Configurador)));
}

// A flag of the model: -1 when the model holds none (the control stays as it was).
int flag(const std::map<QString, bool>& m, const char* controle)
{
    auto it = m.find(QString::fromLatin1(controle));
    return it == m.end() ? -1 : int(it->second);
}

// What the editor's show and the forma-de-lançamento combo arrange on the Bradesco own-layout tab:
// the fields of each sub-page, the boleto bank's look-up and the DDA panel.
TEST(TelaModalidade, SubPaginasBradescoDaListaEDaExibicao)
{
    using C = ChamadorSubPaginas;
    // Each int is the value flag() returns: 1 or 0 for a flag that was set, -1 where the
    // arrangement must leave the control out of the model altogether.
    struct Caso {
        const char* codigo;
        C quem;
        QVariant banco;
        const char* ativa;
        int valor;          // DBEdit1 editable
        int tipoDocumento;  // rgTipoDocumentoBradesco shown
        int horaCC;         // Label3 and its time field shown
        int horaDoc;        // Label2 and its time field shown
        int gruposDoc;      // the three DOC groups enabled
        int painel14;
        bool saidaBanco;    // edBanco's exit listed
    };
    const QVariant nulo;
    // The bank matters for "30" and "31" only. For "31" any bank in the row lists edBanco's exit,
    // while a null one lists nothing; for "30" it decides whether Panel14 shows.
    const Caso casos[] = {
        {"01", C::Lista, nulo, "TabSheet_cc", 1, 1, 0, -1, -1, -1, false},
        {"05", C::Lista, nulo, "TabSheet_cc", 1, 0, 1, -1, -1, -1, false},
        {"05", C::Exibicao, nulo, "TabSheet_cc", 1, 0, 1, -1, -1, -1, false},
        {"02", C::Lista, nulo, "TabSheet_ChequeOp", 0, -1, -1, -1, -1, -1, false},
        {"03", C::Lista, nulo, "TabSheet_doc", 1, -1, -1, 0, 1, -1, false},
        {"07", C::Lista, nulo, "TabSheet_doc", 0, -1, -1, 1, 1, -1, false},
        {"08", C::Exibicao, nulo, "TabSheet_doc", 1, -1, -1, 1, 1, -1, false},
        {"31", C::Lista, 1.0, "TabSheet_terceiro", 0, -1, -1, -1, -1, -1, true},
        {"31", C::Lista, nulo, "TabSheet_terceiro", 0, -1, -1, -1, -1, -1, false},
        {"31", C::Exibicao, 341.0, "TabSheet_terceiro", 0, -1, -1, -1, -1, -1, true},
        {"30", C::Lista, 237.0, "TabDDA", -1, -1, -1, -1, -1, 0, false},
        {"30", C::Lista, nulo, "TabDDA", -1, -1, -1, -1, -1, 0, false},
        {"30", C::Lista, 341.0, "TabDDA", -1, -1, -1, -1, -1, 1, false},
        // The configurator leaves the fields to the show and the combo.
        {"05", C::Configurador, nulo, "TabSheet_cc", -1, -1, -1, -1, -1, -1, false},
        {"31", C::Configurador, 1.0, "", -1, -1, -1, -1, -1, -1, false},
    };
    for (const Caso& k : casos) {
        const std::string nome = std::string(k.codigo) + " caller " + std::to_string(int(k.quem)) + " bank " + k.banco.toString().toStdString();
        ModalidadeRow r = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"MODALIDADE_PAGAMENTO", k.codigo},
                                                                         {"CODIGO_BANCO_FORNECEDOR", k.banco}});
        // A blank model per case, so -1 can only mean that this very run didn't touch the control.
        TelaModalidade t;
        std::vector<RotinaTela> rotinas;
        // The routine list is an optional out argument; the previous test calls the function
        // without it.
        ASSERT_TRUE(arranjaPaginasBradesco(t, r, k.quem, &rotinas)) << nome;
        EXPECT_EQ(t.paginas["PageControl2"].ativa, QString::fromLatin1(k.ativa)) << nome;
        EXPECT_EQ(flag(t.editaveis, "DBEdit1"), k.valor) << nome;
        EXPECT_EQ(flag(t.visiveis, "rgTipoDocumentoBradesco"), k.tipoDocumento) << nome;
        // Label and time field are checked as a pair, because hiding one of them would leave a
        // stray caption or an unlabelled field.
        EXPECT_EQ(flag(t.visiveis, "Label3"), k.horaCC) << nome;
        EXPECT_EQ(flag(t.visiveis, "edtHoraConsultaSaldoCC"), k.horaCC) << nome;
        EXPECT_EQ(flag(t.visiveis, "Label2"), k.horaDoc) << nome;
        EXPECT_EQ(flag(t.visiveis, "edtHoraConsultaSaldoDoc"), k.horaDoc) << nome;
        for (const char* g : {"rgTipoDocTedBradesco", "rgFinalidadeDocBradesco", "rgFinalidadeDocMesmaTitularidade"})
            EXPECT_EQ(flag(t.habilitados, g), k.gruposDoc) << nome << " " << g;
        EXPECT_EQ(flag(t.visiveis, "Panel14"), k.painel14) << nome;
        const std::vector<RotinaTela> saida = {{RotinaTela::SaidaCampo, QStringLiteral("edBanco")}};
        // Taken with the next check, the list is either exactly edBanco's exit or empty; a
        // different or additional routine would fail one of the two.
        EXPECT_EQ(rotinas == saida, k.saidaBanco) << nome;
        EXPECT_TRUE(rotinas.empty() || k.saidaBanco) << nome;
    }

    // The show empties the cheque instruction of a "01" row being edited; a consultation keeps it.
    for (EstadoLinha estado : {EstadoLinha::Edicao, EstadoLinha::Consulta}) {
        ModalidadeRow r = ModalidadeRow::emMemoria(estado, {{"MODALIDADE_PAGAMENTO", QStringLiteral("01")},
                                                            {"INSTRUCAO", QStringLiteral("PAGAR NO CAIXA")}});
        TelaModalidade t;
        arranjaPaginasBradesco(t, r, C::Exibicao);
        // The instruction is emptied in the edited row and kept in the consulted one. The check on
        // refusals after it shows that the consultation didn't even try to write.
        EXPECT_EQ(r.vazio(QStringLiteral("INSTRUCAO")), estado == EstadoLinha::Edicao);
        EXPECT_TRUE(r.recusas().empty());
    }
}

// The HSBC sheets of the show and of the combo: which of agency, account, service type and value
// are editable, and the social-security fields shown only for the federal taxes.
TEST(TelaModalidade, SubPaginasHsbc)
{
    using C = ChamadorSubPaginas;
    // The ints are flag() results again, with -1 for a control that the caller leaves as it was.
    struct Caso {
        const char* codigo;
        C quem;
        const char* folha;
        const char* legenda;
        int agencia, conta, servico, valor;
        int inss;   // the code, its label, description and search shown
        bool saidaBoleto;
    };
    // The two callers don't set the same fields: for "02" the combo decides on the service type
    // and leaves the value alone, and the show does the opposite. For "31" even the captions
    // differ.
    const Caso casos[] = {
        {"01", C::Lista, "TabSheet1", "Crédito em Conta Corrente", 1, 1, 1, 1, 0, false},
        {"02", C::Lista, "TabSheet1", "Crédito Administrativo", 1, 0, 1, -1, 0, false},
        {"02", C::Exibicao, "TabSheet1", "Crédito Administrativo", 1, 0, -1, 1, 0, false},
        {"03", C::Lista, "TabSheet1", "DOC - Documento de Ordem de Crédito", 1, 1, 1, 1, 0, false},
        {"05", C::Lista, "TabSheet1", "Crédito em Conta Poupança", 0, 1, 1, 1, 0, false},
        {"05", C::Exibicao, "TabSheet1", "Crédito em Conta Poupança", 0, 1, -1, 1, 0, false},
        {"07", C::Lista, "TabSheet1", "Emissão de Cheque Salário", 0, 0, 1, -1, 0, false},
        {"34", C::Lista, "TabSheet1", "Arrecadação de Tributos Federeais", 0, 0, 0, -1, 1, false},
        {"30", C::Lista, "TabSheet2", "Liquidação de Títulos em Carteira de Cobrança no HSBC", -1, -1, -1, -1, -1, false},
        {"30", C::Exibicao, "TabSheet2", "Liquidação de Títulos em Carteira de Cobrança no HSBC", -1, -1, -1, -1, -1, true},
        {"31", C::Lista, "TabSheet2", "Liquidação de Títulos em Carteira de Cobrança em outros Bancos", -1, -1, -1, -1, -1, false},
        {"31", C::Exibicao, "TabSheet2", "Liquidação de Títulos em Carteira em outros Bancos", -1, -1, -1, -1, -1, true},
    };
    for (const Caso& k : casos) {
        const std::string nome = std::string(k.codigo) + " caller " + std::to_string(int(k.quem));
        // The row is const: these sheets arrange the screen and have no defaults to store, which
        // the empty write list below confirms.
        const ModalidadeRow r = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"MODALIDADE_PAGAMENTO", k.codigo},
                                                                               {"CODIGO_BANCO_FORNECEDOR", 399.0}});
        TelaModalidade t;
        std::vector<RotinaTela> rotinas;
        ASSERT_TRUE(arranjaPaginasHsbc(t, r, k.quem, &rotinas)) << nome;
        const PaginasTela& p = t.paginas["PageControl3"];
        EXPECT_EQ(p.ativa, QString::fromLatin1(k.folha)) << nome;
        EXPECT_EQ(p.legendas.at(QString::fromLatin1(k.folha)), QString::fromUtf8(k.legenda)) << nome;
        // The two must differ, so exactly one sheet is on view, whichever code was given.
        EXPECT_NE(p.visivel("TabSheet1"), p.visivel("TabSheet2")) << nome;
        // The agency takes two fields, and so does the account; each pair has to change together.
        EXPECT_EQ(flag(t.editaveis, "DBEdit7"), k.agencia) << nome;
        EXPECT_EQ(flag(t.editaveis, "DBEdit9"), k.agencia) << nome;
        EXPECT_EQ(flag(t.editaveis, "DBEdit8"), k.conta) << nome;
        EXPECT_EQ(flag(t.editaveis, "DBEdit10"), k.conta) << nome;
        EXPECT_EQ(flag(t.editaveis, "rgTipoServicoHSBC"), k.servico) << nome;
        EXPECT_EQ(flag(t.editaveis, "DBEdit1"), k.valor) << nome;
        for (const char* c : {"lblCodigoPagamentoINSS", "DBEdit11", "DBText4", "SpeedButton9"})
            EXPECT_EQ(flag(t.visiveis, c), k.inss) << nome << " " << c;
        // The bill's exit is listed only when the show opens "30" or "31". The same codes chosen
        // in the combo list nothing.
        EXPECT_EQ(!rotinas.empty(), k.saidaBoleto) << nome;
        EXPECT_TRUE(r.escritas().isEmpty()) << nome;
    }
    ModalidadeRow r = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"MODALIDADE_PAGAMENTO", QStringLiteral("01")}});
    TelaModalidade t;
    EXPECT_FALSE(arranjaPaginasHsbc(t, r, C::Configurador)) << "the configurator has no HSBC rules";
    r.escreve(QStringLiteral("MODALIDADE_PAGAMENTO"), QStringLiteral("99"));
    // The combo has no sheet for an unknown code, and says so by returning false.
    EXPECT_FALSE(arranjaPaginasHsbc(t, r, C::Lista));
}

// One value field serves every bank tab: another bank's tab finds it editable again, whatever the
// Bradesco sub-page left; the same tab keeps it.
TEST(TelaModalidade, CampoValorDeCadaAba)
{
    // The state a Bradesco sub-page such as "31" leaves behind: its tab active and the shared
    // value field locked.
    TelaModalidade bradesco;
    bradesco.abaAtiva = QStringLiteral("TabBradesco");
    bradesco.editaveis[QStringLiteral("DBEdit1")] = false;
    ModalidadeRow r = ModalidadeRow::emMemoria(EstadoLinha::Consulta, {{"CODIGO_BANCO_MODALIDADE", 1.0}});
    // Going from TabBradesco to bank 1 changes the tab, so the lock is lifted even though the row
    // is only consulted.
    EXPECT_EQ(flag(mostraTabBanco(bradesco, r, contexto()).tela.editaveis, "DBEdit1"), 1);
    ModalidadeRow mesma = ModalidadeRow::emMemoria(EstadoLinha::Consulta, {{"CODIGO_BANCO_MODALIDADE", 237.0}});
    // Bank 237 stays on TabBradesco, so the field remains locked. The first call returned its own
    // model, which is why the same starting one can be used again.
    EXPECT_EQ(flag(mostraTabBanco(bradesco, mesma, contexto()).tela.editaveis, "DBEdit1"), 0);
}

TEST(TelaModalidade, CamposDocTedBradesco)
{
    // The kind of DOC/TED picks the purpose group the exit then sends the focus to.
    TelaModalidade t;
    clickTipoDocTedBradesco(t, 1);
    EXPECT_FALSE(t.visivel("rgFinalidadeDocBradesco"));
    EXPECT_TRUE(t.visivel("rgFinalidadeDocMesmaTitularidade"));
    TelaModalidade outra = t;
    // -1 is a group with nothing chosen and is treated like option 0: the long purpose group
    // shows. The copied model has the short one up, so both flags have to turn round.
    for (int opcao : {0, -1}) {
        clickTipoDocTedBradesco(outra, opcao);
        EXPECT_TRUE(outra.visivel("rgFinalidadeDocBradesco")) << opcao;
        EXPECT_FALSE(outra.visivel("rgFinalidadeDocMesmaTitularidade")) << opcao;
    }

    // Each exit: the row's state and column, the screen's chosen purpose group, what the column
    // becomes and where the focus goes.
    enum Saida { TipoDocTed, Finalidade, TipoContaDda };
    // One exit per case: the row before, what the screen shows, the column after, and the control
    // that should get the focus. An empty foco means that the exit leaves the focus alone.
    struct Caso {
        Saida saida;
        EstadoLinha estado;
        const char* coluna;
        QVariant antes;
        bool mesmaTitularidade;   // the short purpose group shows (and the DDA document kind is hidden)
        QVariant depois;
        const char* foco;
    };
    const QVariant nulo;
    // An account type passes only with two characters: "1" and "2" become "01", while "02" and
    // "11" stay. The DDA exit treats a lone blank as empty, and it skips its default while the
    // document group is hidden.
    const Caso casos[] = {
        {TipoDocTed, EstadoLinha::Edicao, "FINALIDADE_DOC", nulo, false, 1.0, "rgFinalidadeDocBradesco"},
        {TipoDocTed, EstadoLinha::Insercao, "FINALIDADE_DOC", nulo, true, 1.0, "rgFinalidadeDocMesmaTitularidade"},
        {TipoDocTed, EstadoLinha::Edicao, "FINALIDADE_DOC", 12.0, true, 12.0, ""},
        {TipoDocTed, EstadoLinha::Consulta, "FINALIDADE_DOC", nulo, false, nulo, ""},
        {Finalidade, EstadoLinha::Edicao, "TIPO_CONTA", nulo, false, "01", "rgTipoContaDocBradesco"},
        {Finalidade, EstadoLinha::Edicao, "TIPO_CONTA", "1", false, "01", "rgTipoContaDocBradesco"},
        {Finalidade, EstadoLinha::Insercao, "TIPO_CONTA", "2", false, "01", "rgTipoContaDocBradesco"},
        {Finalidade, EstadoLinha::Edicao, "TIPO_CONTA", "02", false, "02", ""},
        {Finalidade, EstadoLinha::Edicao, "TIPO_CONTA", "11", false, "11", ""},
        {Finalidade, EstadoLinha::Consulta, "TIPO_CONTA", "2", false, "2", ""},
        {TipoContaDda, EstadoLinha::Edicao, "TIPO_DOCUMENTO", nulo, false, "01", "cxDBRadioGroup18"},
        {TipoContaDda, EstadoLinha::Edicao, "TIPO_DOCUMENTO", " ", false, "01", "cxDBRadioGroup18"},
        {TipoContaDda, EstadoLinha::Edicao, "TIPO_DOCUMENTO", "03", false, "03", ""},
        {TipoContaDda, EstadoLinha::Edicao, "TIPO_DOCUMENTO", nulo, true, nulo, ""},
        {TipoContaDda, EstadoLinha::Consulta, "TIPO_DOCUMENTO", nulo, false, nulo, ""},
    };
    for (const Caso& c : casos) {
        const QString coluna = QString::fromLatin1(c.coluna);
        ModalidadeRow r = ModalidadeRow::emMemoria(c.estado, {{coluna, c.antes}});
        TelaModalidade tela;
        // Sets the purpose groups through the real click handler, so the exit meets the same flags
        // the screen would have.
        clickTipoDocTedBradesco(tela, c.mesmaTitularidade ? 1 : 0);
        // The one flag also hides the DDA document group, the condition under which that exit must
        // write nothing.
        tela.visiveis["cxDBRadioGroup18"] = !c.mesmaTitularidade;
        // Each exit returns the name of the control to focus. The purpose exit decides from the
        // row alone, so it takes no model.
        const QString foco = c.saida == TipoDocTed  ? saidaTipoDocTedBradesco(tela, r)
                             : c.saida == Finalidade ? saidaFinalidadeDocBradesco(r)
                                                     : saidaTipoContaDdaBradesco(tela, r);
        const std::string caso = (coluna + " " + c.antes.toString()).toStdString() + " state " + std::to_string(int(c.estado));
        EXPECT_EQ(foco, QString::fromLatin1(c.foco)) << caso;
        // Null is asked for separately, since its text is empty and a comparison of texts couldn't
        // tell it from a blank value.
        if (c.depois.isNull())
            EXPECT_TRUE(r.valor(coluna).isNull()) << caso;
        else
            EXPECT_EQ(r.texto(coluna), c.depois.toString()) << caso;
        // A write is expected exactly when the value changes. "02" staying "02" must leave the
        // list empty, so no column is rewritten with its own value.
        EXPECT_EQ(r.escritas().isEmpty(), c.antes == c.depois || (c.antes.isNull() && c.depois.isNull())) << caso;
        EXPECT_TRUE(r.recusas().empty()) << caso;
    }
}

// The result tells whether the row could be changed: false in consultation, true when inserting or
// editing. Only the new row gets contributor type 2; an edited one keeps its column as it was.
TEST(TelaModalidade, RegraFgts)
{
    ModalidadeRow consulta = ModalidadeRow::emMemoria(EstadoLinha::Consulta, {{"PAGAMENTO_FGTS", 1.0}});
    EXPECT_FALSE(regraFgts(consulta));
    ModalidadeRow novo = ModalidadeRow::emMemoria(EstadoLinha::Insercao, {{"PAGAMENTO_FGTS", 1.0}});
    EXPECT_TRUE(regraFgts(novo));
    EXPECT_EQ(novo.numeroOu("TIPO_CONTRIBUINTE"), 2);
    ModalidadeRow editado = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"PAGAMENTO_FGTS", 1.0}});
    EXPECT_TRUE(regraFgts(editado));
    EXPECT_TRUE(editado.vazio("TIPO_CONTRIBUINTE"));
}

} // namespace
} // namespace korvo::payables

namespace korvo::payables {
namespace {

// Context for the banks whose pages take PIX data from the supplier. The title has no payee, and
// the supplier's key is read through a callback that answers null for an empty argument and for
// any other column.
ContextoTela contextoLista(const QString& tipoChave = {}, const QString& chave = {})
{
    ContextoTela c;
    c.titulo = {{"CODIGO_FAVORECIDO", 0.0}, {"Codigo_Fornecedor", 12.0}};
    // The key is captured by value because the callback is called after this function's arguments
    // are gone.
    c.campoFornecedor = [tipoChave, chave](const QString& coluna) -> QVariant {
        if (coluna == QLatin1String("TIPO_CHAVE"))
            return tipoChave.isEmpty() ? QVariant() : QVariant(tipoChave);
        if (coluna == QLatin1String("CHAVE_PIX"))
            return chave.isEmpty() ? QVariant() : QVariant(chave);
        return {};
    };
    return c;
}

// A new row with any extra columns a test needs. Bank and code are set last, so they win over the
// same names in extra.
ModalidadeRow novaLinha(double banco, const char* codigo, Valores extra = {})
{
    extra["CODIGO_BANCO_MODALIDADE"] = banco;
    extra["MODALIDADE_PAGAMENTO"] = QString::fromLatin1(codigo);
    return ModalidadeRow::emMemoria(EstadoLinha::Insercao, extra);
}

TEST(TelaModalidadeListas, ListaDeCodigos)
{
    // Matches whole entries with the blanks trimmed. A plain substring search would accept "0" and
    // even "1, 0", which occurs inside "01, 03"; an empty code matches nothing.
    EXPECT_TRUE(naLista("05", "01, 03, 05, 10"));
    EXPECT_TRUE(naLista(" 10 ", "01, 03, 05, 10"));
    EXPECT_FALSE(naLista("", "01, 03, 05, 10"));
    EXPECT_FALSE(naLista("0", "01, 03, 05, 10"));
    EXPECT_FALSE(naLista("1, 0", "01, 03, 05, 10"));
}

TEST(TelaModalidadeListas, BanrisulNovo)
{
    // The clearing code each forma gets on a new row, and whether the clerk may still choose the
    // chamber. It is locked where the code is imposed: "10" gives "018" and "05" gives "700".
    struct Caso {
        const char* codigo;
        const char* pagina;
        const char* compensacao;   // "" none
        bool camaraHabilitada;
    } casos[] = {
        {"10", "tabBanrisulContaCorrente", "018", false},
        {"01", "tabBanrisulContaCorrente", "", true},
        {"05", "tabBanrisulContaCorrente", "700", false},
        {"11", "tabBanrisulContasTributosComCodigoBarras", "", true},
    };
    for (const Caso& k : casos) {
        // The row starts with a clearing code and a key type that none of these codes keeps, so
        // the checks tell a cleared column from one that was never filled.
        ModalidadeRow r = novaLinha(41, k.codigo, {{"CODIGO_COMPENSACAO", "123"}, {"TIPO_CHAVE", "02"}});
        const ResultadoTela t = mostraTabBanco(TelaModalidade{}, r, contextoLista());
        EXPECT_EQ(pagAtiva(t, "pgcBanrisulTipoDocumentos"), k.pagina) << k.codigo;
        EXPECT_TRUE(t.tela.visivel("pgcBanrisulTipoDocumentos"));
        EXPECT_EQ(r.texto("CODIGO_COMPENSACAO"), QString::fromLatin1(k.compensacao)) << k.codigo;
        EXPECT_EQ(t.tela.habilitado("rgpBanrisulCamaraCompensacao"), k.camaraHabilitada) << k.codigo;
        // 2 is the starting contributor type. Codes "01" and "10" end at 0, while "05" and "11"
        // leave it at 2.
        EXPECT_EQ(r.numeroOu("TIPO_CONTRIBUINTE"), naLista(k.codigo, "05, 11") ? 2 : 0) << "no family of its own keeps the start";
        EXPECT_TRUE(r.vazio("TIPO_CHAVE")) << k.codigo;
    }
    ModalidadeRow conta = novaLinha(41, "01");
    const ResultadoTela t = mostraTabBanco(TelaModalidade{}, conta, contextoLista());
    // The result hands back the code it prepared the row for; a caller passes it in again on the
    // next run so that a change of family can be noticed.
    EXPECT_EQ(t.V_ModalidadePagamento, "01");
    EXPECT_EQ(conta.texto("FINALIDADE_TED"), "5");
    EXPECT_EQ(conta.numeroOu("FINALIDADE_DOC"), 20);
    EXPECT_EQ(conta.texto("INDICATIVO_FORMA_PAGAMENTO"), "01");
    ModalidadeRow barras = novaLinha(41, "11");
    const ResultadoTela tb = mostraTabBanco(TelaModalidade{}, barras, contextoLista());
    EXPECT_TRUE(tb.V_ModalidadePagamento.isEmpty()) << "a code of no family is not remembered";
    const std::vector<RotinaTela> b = {{RotinaTela::AlternaCodBarraLinhaDigitavel, "B"}};
    // A bill at this bank asks only for the barcode mode; no grid rebuild follows it.
    EXPECT_EQ(tb.rotinas, b);
}

TEST(TelaModalidadeListas, BanrisulPixDoFornecedor)
{
    // The supplier's account as the row would already hold it, so the test can see which key types
    // keep it and which clear it.
    const Valores conta = {{"CODIGO_BANCO_FORNECEDOR", 41.0}, {"CODIGO_AGENCIA_FORNECEDOR", "0100"},
                           {"CONTA_CORRENTE_FORNECEDOR", "12345"}};
    // Bank data as the supplier's key type: the account stays.
    ModalidadeRow dados = novaLinha(41, "45", conta);
    ResultadoTela t = mostraTabBanco(TelaModalidade{}, dados, contextoLista("05", ""));
    EXPECT_EQ(dados.texto("TIPO_CHAVE"), "05");
    EXPECT_EQ(dados.texto("CONTA_CORRENTE_FORNECEDOR"), "12345");
    // A PIX transfer is given clearing code "009" on a new row.
    EXPECT_EQ(dados.texto("CODIGO_COMPENSACAO"), "009");
    EXPECT_TRUE(t.tela.habilitado("pnlBanrisulPix"));
    // Any other key type loses the account and takes the supplier's key.
    ModalidadeRow email = novaLinha(41, "45", conta);
    // Key type "02" identifies the payee by key, so bank and account are emptied and the
    // supplier's key is copied in.
    mostraTabBanco(TelaModalidade{}, email, contextoLista("02", "a@b.com"));
    EXPECT_EQ(email.texto("TIPO_CHAVE"), "02");
    EXPECT_EQ(email.texto("CHAVE_PIX"), "a@b.com");
    EXPECT_TRUE(email.vazio("CONTA_CORRENTE_FORNECEDOR"));
    EXPECT_TRUE(email.vazio("CODIGO_BANCO_FORNECEDOR"));

    // A key the user typed survives a re-run of the same family (the FGTS box, say).
    ModalidadeRow tipada = novaLinha(41, "45");
    t = mostraTabBanco(TelaModalidade{}, tipada, contextoLista());
    tipada.escreve("TIPO_CHAVE", "04");
    tipada.escreve("CHAVE_PIX", "CHAVE-ALEATORIA");
    ContextoTela c = contextoLista();
    // Hands the remembered code back in. This is how the next run can tell that "45" was prepared
    // already and that the typed key must not be replaced.
    c.V_ModalidadePagamento = t.V_ModalidadePagamento;
    // Changes the row the way the FGTS box does, which is what triggers a second run without a
    // change of forma.
    ASSERT_TRUE(regraFgts(tipada));
    t = configuraTela(t.tela, tipada, c);
    EXPECT_EQ(tipada.texto("CHAVE_PIX"), "CHAVE-ALEATORIA");
    EXPECT_EQ(tipada.texto("TIPO_CHAVE"), "04");
    // Another family takes it away.
    tipada.escreve("MODALIDADE_PAGAMENTO", "30");
    c.V_ModalidadePagamento = t.V_ModalidadePagamento;
    t = configuraTela(t.tela, tipada, c);
    // "30" differs from the remembered "45", so the row is prepared afresh and the PIX key goes
    // with the old family.
    EXPECT_TRUE(tipada.vazio("CHAVE_PIX"));
}

TEST(TelaModalidadeListas, TrocaDeFamiliaLimpaTipoCodBar)
{
    // The row arrives with a barcode type already set, to see which change of forma removes it.
    ModalidadeRow r = novaLinha(756, "30", {{"ID_TIPO_CODBAR", 4.0}});
    ResultadoTela t = mostraTabBanco(TelaModalidade{}, r, contextoLista());
    EXPECT_EQ(pagAtiva(t, "PgCSicoob"), "TbSDupBancariaSicoob");
    EXPECT_EQ(r.numeroOu("ID_TIPO_CODBAR"), 4) << "the collection family keeps its barcode type";
    EXPECT_EQ(r.numeroOu("FINALIDADE_DOC"), 3);
    ContextoTela c = contextoLista();
    c.V_ModalidadePagamento = t.V_ModalidadePagamento;
    // Going from collection to an account code leaves the barcode type without meaning, so the
    // column is cleared and its description on the screen is emptied.
    r.escreve("MODALIDADE_PAGAMENTO", "03");
    t = configuraTela(t.tela, r, c);
    EXPECT_TRUE(r.vazio("ID_TIPO_CODBAR"));
    EXPECT_EQ(t.tela.legenda("LblTipoCodigoBarraSicoob"), "");
    // The caption must be present and empty. Without an entry in the model the label on screen
    // would keep its old text.
    EXPECT_TRUE(t.tela.legendas.count("LblTipoCodigoBarraSicoob"));
    EXPECT_EQ(r.texto("CODIGO_COMPENSACAO"), "700");
    // Among account codes it stays.
    r.escreve("ID_TIPO_CODBAR", 5.0);
    c.V_ModalidadePagamento = t.V_ModalidadePagamento;
    // "03" and "41" belong to the same family, so the barcode type stays while the clearing code
    // still follows the forma, from "700" to "018".
    r.escreve("MODALIDADE_PAGAMENTO", "41");
    t = configuraTela(t.tela, r, c);
    EXPECT_EQ(r.numeroOu("ID_TIPO_CODBAR"), 5);
    EXPECT_EQ(r.texto("CODIGO_COMPENSACAO"), "018");
}

TEST(TelaModalidadeListas, SofisaESafra)
{
    // An edited "41": the screen routine sets the TED chamber; a new one gets it from the preparation.
    ModalidadeRow editada = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"CODIGO_BANCO_MODALIDADE", 637.0},
                                                                          {"MODALIDADE_PAGAMENTO", "41"}});
    ResultadoTela t = mostraTabBanco(TelaModalidade{}, editada, contextoLista());
    EXPECT_EQ(editada.texto("CODIGO_COMPENSACAO"), "018");
    EXPECT_FALSE(t.tela.habilitado("rgpSofisaCamaraCompensacao"));
    // Exactly one column is written: the defaults given to a new row are not applied to an edited
    // one.
    EXPECT_EQ(editada.escritas(), QStringList{"CODIGO_COMPENSACAO"});
    ModalidadeRow nova = novaLinha(637, "41");
    mostraTabBanco(TelaModalidade{}, nova, contextoLista());
    EXPECT_EQ(nova.texto("CODIGO_COMPENSACAO"), "018");
    // The new row also gets a complementary service type, which is how the preparation can be told
    // from the screen routine that set the chamber above.
    EXPECT_EQ(nova.texto("COMP_TIPO_SERVICO"), "01");

    // The month-and-year codes come first and the full-date ones after, each on a fresh row and a
    // blank model.
    for (const char* codigo : {"19", "27", "16", "18"}) {
        ModalidadeRow r = novaLinha(637, codigo);
        t = mostraTabBanco(TelaModalidade{}, r, contextoLista());
        const bool dia = naLista(codigo, "16, 18");
        EXPECT_EQ(pagAtiva(t, "pgcSofisaTipoDocumentos"), "tabSofisaTributo");
        EXPECT_EQ(t.tela.legenda("LblExercicioSofisa"), QString::fromUtf8(dia ? "Exercício (DDMMAAAA)" : "Exercício (MMAAAA)"));
        // The length follows the mask: DDMMAAAA takes 8 characters and MMAAAA takes 6, so the
        // clerk can't type a date of the other form.
        EXPECT_EQ(t.tela.tamanhosMaximos["edtExercicioSofisa"], dia ? 8 : 6);
        EXPECT_EQ(t.tela.visivel("edtSofisaTributoNumeroReferencia"), QLatin1String(codigo) == QLatin1String("16")) << codigo;
        EXPECT_FALSE(t.tela.visivel("pnlSofisaFavorecido"));
    }
    // The row starts with a key and an account. "47" pays by QR code, so both are cleared and only
    // the QR field is open.
    ModalidadeRow pix = novaLinha(637, "47", {{"CHAVE_PIX", "X"}, {"CONTA_CORRENTE_FORNECEDOR", "1"}});
    t = mostraTabBanco(TelaModalidade{}, pix, contextoLista());
    EXPECT_EQ(pagAtiva(t, "pgcSofisaTipoDocumentos"), "tabSofisaPIX");
    EXPECT_TRUE(t.tela.habilitado("edt_sofisa_pix_qrcode"));
    EXPECT_FALSE(t.tela.habilitado("edt_Sofisa_chave_pix"));
    EXPECT_TRUE(pix.vazio("CHAVE_PIX"));
    EXPECT_TRUE(pix.vazio("CONTA_CORRENTE_FORNECEDOR"));

    // Cheque: the page is retitled, the chamber panel disappears, and the purpose 5 given at the
    // start is cleared because a cheque has none.
    ModalidadeRow chq = novaLinha(422, "CHQ", {{"FINALIDADE_DOC", 5.0}});
    t = mostraTabBanco(TelaModalidade{}, chq, contextoLista());
    EXPECT_EQ(t.tela.paginas["pgcSafraTipoDocumentos"].legendas["tabSafraContaCorrente"], "Cheque Administrativo");
    EXPECT_FALSE(t.tela.visivel("pnlSafraCamaraCompensacao"));
    EXPECT_EQ(chq.texto("TIPO_DOCUMENTO"), "OUT");
    EXPECT_EQ(chq.texto("INDICATIVO_FORMA_PAGAMENTO"), "01");
    EXPECT_TRUE(chq.vazio("FINALIDADE_DOC"));
    ModalidadeRow ted = novaLinha(422, "TED");
    t = mostraTabBanco(TelaModalidade{}, ted, contextoLista());
    // Safra codes the TED chamber as "02", where Banrisul and Sofisa use "018"; the group is
    // locked on it in the same way.
    EXPECT_EQ(ted.texto("CODIGO_COMPENSACAO"), "02");
    EXPECT_FALSE(t.tela.habilitado("rgpSafraCamaraCompensacao"));
    EXPECT_EQ(t.tela.paginas["pgcSafraTipoDocumentos"].legendas["tabSafraContaCorrente"],
              QString::fromUtf8("DOC / TED / Crédito em Conta"));
}

TEST(TelaModalidadeListas, ClickCamaraCompensacao)
{
    TelaModalidade t;
    // The chamber chosen is PIX's, "009", but the forma is an account credit. The click answers
    // with a message and drops the key, while the PIX panel ends enabled all the same.
    ModalidadeRow conta = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"MODALIDADE_PAGAMENTO", "01"},
                                                                        {"CODIGO_COMPENSACAO", "009"},
                                                                        {"CHAVE_PIX", "X"}});
    const std::optional<QString> msg = clickCamaraCompensacaoBanrisul(t, conta);
    // Stops the test before an empty optional is dereferenced.
    ASSERT_TRUE(msg);
    EXPECT_TRUE(msg->startsWith(QString::fromUtf8("Atenção: Somente é permitido PIX")));
    EXPECT_TRUE(conta.vazio("CHAVE_PIX"));
    EXPECT_TRUE(t.habilitado("pnlBanrisulPix"));

    ModalidadeRow pix = ModalidadeRow::emMemoria(EstadoLinha::Edicao, {{"MODALIDADE_PAGAMENTO", "45"},
                                                                      {"CODIGO_COMPENSACAO", "009"},
                                                                      {"CHAVE_PIX", "X"}});
    // With a PIX forma the same chamber is consistent, so there is no message and the key stays.
    EXPECT_FALSE(clickCamaraCompensacaoBanrisul(t, pix));
    EXPECT_EQ(pix.texto("CHAVE_PIX"), "X");
    EXPECT_TRUE(t.habilitado("pnlBanrisulPix"));

    ModalidadeRow ted = ModalidadeRow::emMemoria(EstadoLinha::Consulta, {{"MODALIDADE_PAGAMENTO", "01"},
                                                                        {"CODIGO_COMPENSACAO", "018"}});
    EXPECT_FALSE(clickCamaraCompensacaoBanrisul(t, ted));
    // The model still has the panel enabled from the clicks above, so this shows that "018" closes
    // it again, and in consultation without any attempt to write.
    EXPECT_FALSE(t.habilitado("pnlBanrisulPix"));
    EXPECT_TRUE(ted.recusas().empty());
}

} // namespace
} // namespace korvo::payables
