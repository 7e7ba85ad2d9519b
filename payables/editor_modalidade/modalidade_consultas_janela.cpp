/*
 * Connects the modality editor's code fields and their buttons to the look-up rules. The
 * constructor wires the modality bank and the payee-account fields; ligaTabelas wires the others,
 * which it finds by object name. On leaving a field, its handler takes the row from the window,
 * runs the rule and turns the result into dialogs, focus moves, label texts or an Abort that stops
 * the exit. A search button writes the chosen value to the row and can then call the field's own
 * exit handler, so that a picked code gets the same treatment as a typed one.
 */
#include "payables/editor_modalidade/modalidade_consultas_janela.h"

#include "forms/detailgrid_exit.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "payables/cadastro_bancos/banco.h"
#include "payables/codigo_barras/codbar_layout.h"
#include "payables/comum/controles.h"
#include "payables/editor_modalidade/forma_lancamento.h"
#include "payables/editor_modalidade/titulo_pagar_detalhe_modalidade.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"

#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace korvo::payables {

namespace {

// Sets no remittance condition, unlike bancoRemessa: a payee may hold an account at a bank that
// has no remittance setting.
QVariant nomeBanco(const QVariant& banco)
{
    return BuscaValor(QStringLiteral("KORVO_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), banco);
}

// How each bank's payee-account field looks its bank up.
OpcoesConta opcoesDaPagina(TabBanco t)
{
    // painelDda is left false here because it depends on the field and not on the page: Bradesco
    // has two such fields and only one drives the panel.
    OpcoesConta o;
    switch (t) {
    case TabBanco::Bradesco:
    case TabBanco::HSBC:
        o.familia = FamiliaConta::A;
        o.soBancoInformado = t == TabBanco::HSBC;
        break;
    case TabBanco::Sicoob:
    case TabBanco::Banrisul:
    case TabBanco::Safra:
    case TabBanco::Sofisa: o.familia = FamiliaConta::C; break;
    default:
        // Pages not named above get family B. Brasil alone adds the bank 1 rule and keeps the name
        // when the field is emptied, and BradescoCNAB240 alone reports an unknown bank.
        o.familia = FamiliaConta::B;
        o.compensacaoNoBanco1 = o.mantemNomeVazio = t == TabBanco::Brasil;
        o.avisaNaoEncontrado = t == TabBanco::BradescoCNAB240;
        break;
    }
    return o;
}

// The payee-account bank fields of the bank pages, with their search buttons.
struct CampoBancoConta {
    TabBanco tab;
    // Object names are searched under the tab's sheet while wiring; a row whose field is not found
    // is skipped, and a missing button only means no search.
    const char* campo;
    const char* botao;
    bool painelDda;
};
const CampoBancoConta kBancosConta[] = {
    {TabBanco::Bradesco, "DBEdit19", "SpeedButton2", false},
    {TabBanco::Bradesco, "DBEdit115", "SpeedButton4", true},
    {TabBanco::HSBC, "DBEdit6", "SpeedButton8", false},
    {TabBanco::Brasil, "dbeCodBancoForn", "psqBancoBB1", false},
    {TabBanco::Real, "dbeCodBancoFornReal", "psqBancoReal1", false},
    {TabBanco::Unibanco, "dbeCodBancoFornUnb", "psqBancoUnb1", false},
    {TabBanco::Citibank, "dbeCodBancoFornCtb", "psqBancoCtb1", false},
    {TabBanco::Itau, "dbeCodBancoFornItau", "psqBancoItau1", false},
    {TabBanco::Santander, "dbeCodBancoFornSantander", "psqBancoSantander1", false},
    {TabBanco::BradescoCNAB240, "dbeCodBancoFornBradesco", "psqBancoBradesco", false},
    {TabBanco::Sicoob, "DBEdit156", "SpeedButton29", false},
    {TabBanco::Banrisul, "edtBanrisulBancoFornecedor", "btnBanrisulBancoFornecedor", false},
    {TabBanco::Safra, "edtSafraBancoFornecedor", "btnSafraBancoFornecedor", false},
    {TabBanco::Sofisa, "edtSofisaBancoFornecedor", "btnSofisaBancoFornecedor", false},
};

// The boleto bank fields: search button, name label, the page's barcode-layout field.
struct CampoBancoBoleto {
    TabBanco tab;
    const char* campo;
    const char* botao;
    const char* rotulo;
    // Kept as a name and resolved at each exit, not while wiring.
    const char* tipoCodBar;
    // True makes an unknown bank raise an error and bring the focus back.
    bool avisa;
};
const CampoBancoBoleto kBancosBoleto[] = {
    {TabBanco::Bradesco, "edBanco", "B_Banco_Pagfor", "lbbanco", "dbtTipoCodBar", false},
    {TabBanco::HSBC, "DBEdit13", "SpeedButton10", "Label21", "dbtTipoCodBarHSBC", false},
    {TabBanco::Brasil, "dbtCodBancoFornBB", "psqBancoBB", "lblBancoForn", "dbtTipoCodBarBB", false},
    {TabBanco::Real, "dbtCodBancoFornReal", "psqBancoReal", "lblBancoFornReal", "dbtTipoCodBarReal", false},
    {TabBanco::Unibanco, "dbtCodBancoFornUnb", "psqBancoUnb", "lblBancoFornUnb", "dbtTipoCodBarUnb", false},
    {TabBanco::Citibank, "dbtCodBancoFornCtb", "psqBancoCtb", "lblBancoFornCtb", "dbtTipoCodBarCtb", false},
    {TabBanco::Itau, "dbtCodBancoFornItau", "psqBancoItau", "lblBancoFornItau", "dbtTipoCodBarItau", false},
    {TabBanco::Santander, "dbtCodBancoFornSantander", "psqBancoSantander", "lblBancoFornSantander", "dbtTipoCodBarSantander", false},
    {TabBanco::BradescoCNAB240, "dbtCodBancoFornBradesco", "psqBancoBradesco1", "lblBancoFornBradesco", "dbtTipoCodBarBradesco", true},
    {TabBanco::Sicoob, "DBEdtCodBancoFornSicoob", "SpBBancoFornSicoob", "LblBancoFornSicoob", "DBEdTipoCodBarSicoob", false},
    {TabBanco::Banrisul, "edtBanrisulBancoFornecedorTT", "btnBanrisulBancoTT", "LblBancoFornBanrisul", "edtBanrisulTipoCodBarraTT", false},
    {TabBanco::Safra, "edtSafraBancoFornecedorTT", "btnSafraBancoTT", "LblBancoFornSafra", "edtSafraTipoCodBarraTT", false},
    {TabBanco::Sofisa, "edtSofisaBancoFornecedorTT", "btnSofisaBancoTT", "LblBancoFornSofisa", "edtSofisaTipoCodBarraTT", false},
};

// The social-security code fields; HSBC looks the code up by name.
struct CampoInss {
    TabBanco tab;
    const char* campo;
    const char* botao;
    // True selects saiInssPorNome, which clears an unknown code's data without a message; false
    // selects saiInssPorConsulta, which reports it.
    bool porNome;
};
const CampoInss kInss[] = {
    {TabBanco::HSBC, "DBEdit11", "SpeedButton9", true},
    {TabBanco::Itau, "dbtCodigoPagamentoItau", "psqCodigoPagamentoItau", false},
    {TabBanco::BradescoCNAB240, "dbtCodigoPagamentoBradesco", "psqCodigoPagamentoBradesco", false},
    {TabBanco::Banrisul, "edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento", false},
    {TabBanco::Sofisa, "edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento", false},
    {TabBanco::Sicoob, "Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob", false},
};

// These names are searched in the whole editor instead of under one tab, and each button found
// opens the same bank register.
const char* const kCadastroBancos[] = {"SpeedButton5",  "SpeedButton7",  "SpeedButton31", "SpeedButton35", "SpeedButton36",
                                       "btnCadastraBancoSafra", "SpeedButton11", "cadBanco", "SpeedButton14", "SpeedButton15",
                                       "SpeedButton17", "SpeedButton19", "SpeedButton21", "SpeedButton25"};

// The search covers all descendants, and a null name gives null, so callers test a single result.
template <class T>
T* acha(QWidget* raiz, const char* nome)
{
    return nome ? raiz->findChild<T*>(QString::fromLatin1(nome)) : nullptr;
}

// A button beside its field: the same name may stand for another field's button elsewhere on the tab.
QToolButton* botaoAoLado(QLineEdit* campo, const char* nome)
{
    // Searching from the field's parent keeps the match within the same group of widgets; a search
    // from the tab could return a namesake belonging to another field.
    return campo->parentWidget() ? acha<QToolButton>(campo->parentWidget(), nome) : nullptr;
}

} // namespace

// As a QObject child of the editor, this object is deleted with it, which keeps the janela_
// reference valid for the handlers. The editor's DBEdit2, SpeedButton6 and bank pages must exist
// before this runs.
ConsultasModalidadeJanela::ConsultasModalidadeJanela(TF_Titulo_Pagar_Detalhe_Modalidade& janela) : QObject(&janela), janela_(janela)
{
    setObjectName(QStringLiteral("ConsultasModalidade"));
    ligaBancoModalidade(janela_.DBEdit2, janela_.SpeedButton6);
    for (const DefinicaoTabBanco& d : tabsBanco()) {
        PaginaBanco& p = janela_.pagina(d.tab);
        // Generic page fields carry the sheet's name as a suffix: on a sheet named Tab1 the bank
        // field is edtBancoFavorecido_Tab1.
        const QString sufixo = QLatin1Char('_') + p.TabSheet->objectName();
        // These bank fields are wired without a search button, hence the null.
        if (auto* banco = p.TabSheet->findChild<QLineEdit*>(QStringLiteral("edtBancoFavorecido") + sufixo))
            ligaBancoConta(banco, nullptr, opcoesDaPagina(d.tab));
        if (auto* nome = p.TabSheet->findChild<QLineEdit*>(QStringLiteral("edtRazaoFavorecido") + sufixo))
            ligaNomeFavorecido(nome);
    }
    // The fields of the pages the configurator built, where they stand.
    for (const CampoBancoConta& c : kBancosConta) {
        QWidget* tab = janela_.pagina(c.tab).TabSheet;
        auto* campo = tab->findChild<QLineEdit*>(QString::fromLatin1(c.campo));
        if (!campo)
            continue;
        OpcoesConta o = opcoesDaPagina(c.tab);
        // The table row decides the panel, so DBEdit19 and DBEdit115 share Bradesco's options but
        // only DBEdit115 shows or hides Panel14.
        o.painelDda = c.painelDda;
        ligaBancoConta(campo, tab->findChild<QToolButton*>(QString::fromLatin1(c.botao)), o);
    }
}

// Fields are optional here: a page that lacks one is passed over. Payee-name fields that already
// have an exit handler, such as those wired by the constructor, keep it.
void ConsultasModalidadeJanela::ligaTabelas()
{
    for (const CampoBancoBoleto& c : kBancosBoleto) {
        QWidget* tab = janela_.pagina(c.tab).TabSheet;
        auto* campo = acha<QLineEdit>(tab, c.campo);
        if (!campo)
            continue;
        // The handler outlives this loop, so it holds the tab through a QPointer and finds the
        // layout field anew at each exit. A deleted tab gives null, and a field replaced under the
        // same name is picked up. The captured name is a string literal, so its pointer stays
        // valid.
        const QPointer<QWidget> t(tab);
        const char* tipo = c.tipoCodBar;
        ligaBoleto(campo, botaoAoLado(campo, c.botao), acha<QLabel>(tab, c.rotulo),
                   [t, tipo]() -> QLineEdit* { return t ? acha<QLineEdit>(t, tipo) : nullptr; }, c.avisa);
    }
    for (const CampoInss& c : kInss) {
        QWidget* tab = janela_.pagina(c.tab).TabSheet;
        if (auto* campo = acha<QLineEdit>(tab, c.campo))
            ligaInss(campo, acha<QToolButton>(tab, c.botao), c.porNome);
    }
    QWidget* unibanco = janela_.pagina(TabBanco::Unibanco).TabSheet;
    // Only the button is required: the field may be null, and pesquisa then skips the focus and
    // the exit.
    if (auto* b = acha<QToolButton>(unibanco, "psqCodPagGPSUnb"))
        ligaTipoDocUnb(acha<QLineEdit>(unibanco, "dbeCodReceitaUnb"), b, false);
    if (auto* b = acha<QToolButton>(unibanco, "psqTipoDocUnb"))
        ligaTipoDocUnb(acha<QLineEdit>(unibanco, "dbeTipoDocUnb"), b, true);
    // The Bradesco DOC page's bank has no exit: its search hands over to the credit page's bank.
    QWidget* bradesco = janela_.pagina(TabBanco::Bradesco).TabSheet;
    if (auto* doc = acha<QLineEdit>(bradesco, "DBEdit26"))
        if (auto* b = acha<QToolButton>(bradesco, "SpeedButton3"))
            janela_.bind(b, &QToolButton::clicked, [this, doc, bradesco] {
                // False means that nothing was written, either because no bank was chosen or
                // because the row is not in edit, so there is no exit to run.
                if (!pesquisa(doc, pesquisaBanco(false), QStringLiteral("CODIGO_BANCO_FORNECEDOR"), false, false))
                    return;
                // DBEdit19's exit reads CODIGO_BANCO_FORNECEDOR from the row, the column just
                // written, and so fills in the name of the bank picked on the DOC page.
                auto* conta = acha<QLineEdit>(bradesco, "DBEdit19");
                if (conta && !conta->text().trimmed().isEmpty())
                    if (ExitHandler h = onExit(conta))
                        h(conta);
            });
    // No RetomandoFoco test is needed: the rule shows no dialog and only fills an empty column, so
    // running it twice changes nothing more.
    if (auto* cnpj = acha<QLineEdit>(janela_.pagina(TabBanco::HSBC).TabSheet, "DBEdit5"))
        setOnExit(cnpj, [this](QObject*) {
            ModalidadeRow r = janela_.linha();
            saiCnpjFavorecidoHsbc(r);
        });
    QWidget* citibank = janela_.pagina(TabBanco::Citibank).TabSheet;
    if (auto* filial = acha<QLineEdit>(citibank, "dbeFilialCitiBank"))
        ligaFilialCitibank(filial, acha<QToolButton>(citibank, "psqFilialCitiBank"), acha<QLabel>(citibank, "lblFilialCitiBank"));
    // The payee names of every page, whatever each page calls its field.
    for (const DefinicaoTabBanco& d : tabsBanco())
        for (auto* e : janela_.pagina(d.tab).TabSheet->findChildren<db::DBEdit*>())
            if (e->link().binding().dataField() == QLatin1String("RAZAO_SOCIAL_FAVORECIDO") && !onExit(e))
                ligaNomeFavorecido(e);
    for (const char* nome : kCadastroBancos)
        if (auto* b = acha<QToolButton>(&janela_, nome))
            ligaCadastroBancos(b);
}

// The order matters: the message comes first, then the focus goes back, and Abort is thrown last
// because nothing after it would run. With focoVolta alone the function returns and the caller
// goes on; with cancela the caller's remaining steps are skipped too.
void ConsultasModalidadeJanela::mostra(const SaidaConsulta& s, QLineEdit* campo)
{
    if (s.erro)
        dialogs().error(*s.erro);
    // The bank and social-security exits begin by testing RetomandoFoco, so they do no look-up
    // while the focus is being given back.
    if ((s.focoVolta || s.cancela) && campo && canFocus(campo))
        VoltaFoco(campo);
    if (s.cancela)
        throw Abort();
}

// Returns true only when a value was written to the row. coluna names the column that receives it,
// which need not be the one campo shows, and saida asks for campo's exit handler afterwards.
bool ConsultasModalidadeJanela::pesquisa(QLineEdit* campo, const Pesquisa& p, const QString& coluna, bool comoTexto, bool saida)
{
    if (campo && canFocus(campo))
        campo->setFocus();
    const QVariant escolhido = PesquisaGlobalSql(p.sql, p.resultado, p.palavra);
    if (escolhido.isNull())
        return false;
    // A row only shown takes nothing.
    ModalidadeRow r = janela_.linha();
    if (!r.editando())
        return false;
    // Text columns must take the text: a code "007" stays "007" here, while the numeric branch
    // would store 7.
    if (comoTexto)
        r.escreve(coluna, escolhido.toString());
    else
        r.escreve(coluna, escolhido.toDouble());
    // The handler is called directly because writing the row does not leave the field. An Abort
    // thrown by it passes through to the button's click.
    if (saida && campo)
        if (ExitHandler h = onExit(campo))
            h(campo);
    return true;
}

void ConsultasModalidadeJanela::ligaBancoModalidade(QLineEdit* campo, QToolButton* botao)
{
    setOnExit(campo, [this, campo](QObject*) { DBEdit2Exit(campo); });
    // The list is limited to banks with a remittance setting, the same condition the exit applies;
    // a picked bank whose layout is blank is still refused there.
    if (botao)
        janela_.bind(botao, &QToolButton::clicked,
                     [this, campo] { pesquisa(campo, pesquisaBanco(true), QStringLiteral("CODIGO_BANCO_MODALIDADE")); });
}

// Runs the modality bank's rule and then adjusts the tabs. leiaute_pagfor is passed by reference,
// so the window's copy changes even when the bank is refused.
void ConsultasModalidadeJanela::DBEdit2Exit(QLineEdit* campo)
{
    if (RetomandoFoco())
        return;
    ModalidadeRow r = janela_.linha();
    ContextoBancoModalidade c;
    // Capturing r by reference is sound because saiBancoModalidade calls this look-up before
    // returning, while r is still alive.
    c.bancoFavorecido = [&r] {
        return consultaBancoFavorecido(r.valor(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")), r.valor(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")));
    };
    c.nome = nomeBanco;
    c.bancoRemessa = bancoRemessa;
    const SaidaBancoModalidade s = saiBancoModalidade(r, janela_.leiaute_pagfor, c);
    if (s.erro) {
        dialogs().error(*s.erro);
        // With no usable layout no bank page applies, so all of them are hidden until an accepted
        // bank, or an emptied field, leads to MostraTabBanco.
        if (s.escondeBancos)
            for (const DefinicaoTabBanco& d : tabsBanco())
                janela_.PageControl1->setTabVisible(janela_.PageControl1->indexOf(janela_.pagina(d.tab).TabSheet), false);
        if (canFocus(campo))
            VoltaFoco(campo);
        throw Abort();
    }
    // Comes after the rule because leiaute_pagfor and the row must already hold the new bank's
    // values.
    if (s.mostraTabBanco)
        janela_.MostraTabBanco();
}

void ConsultasModalidadeJanela::ligaBancoConta(QLineEdit* campo, QToolButton* botao, const OpcoesConta& o)
{
    // The options are captured by copy, since the caller's object is a local that is gone when the
    // handler runs.
    setOnExit(campo, [this, campo, o](QObject*) {
        if (RetomandoFoco())
            return;
        ModalidadeRow r = janela_.linha();
        mostra(saiBancoConta(r, o, campo->text(), nomeBanco), campo);
        // Read from the row after the exit: bank 341 shows Panel14, while 237 or an empty bank
        // hides it.
        if (o.painelDda)
            if (auto* painel = janela_.findChild<QWidget*>(QStringLiteral("Panel14")))
                painel->setVisible(!r.vazio(QStringLiteral("CODIGO_BANCO_FORNECEDOR"))
                                   && r.numeroOu(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) != 237);
    });
    if (botao)
        janela_.bind(botao, &QToolButton::clicked,
                     [this, campo] { pesquisa(campo, pesquisaBanco(false), QStringLiteral("CODIGO_BANCO_FORNECEDOR")); });
}

// For a caller that already holds the layout field. The pointer is kept as given, so that field
// must live as long as the handler can run.
void ConsultasModalidadeJanela::ligaBancoBoleto(QLineEdit* campo, QToolButton* botao, QLabel* nome, QLineEdit* tipoCodBar,
                                                bool avisaNaoEncontrado)
{
    ligaBoleto(campo, botao, nome, [tipoCodBar] { return tipoCodBar; }, avisaNaoEncontrado);
}

void ConsultasModalidadeJanela::ligaBoleto(QLineEdit* campo, QToolButton* botao, QLabel* nome, std::function<QLineEdit*()> tipo,
                                           bool avisaNaoEncontrado)
{
    setOnExit(campo, [=, this](QObject*) {
        if (RetomandoFoco())
            return;
        ModalidadeRow r = janela_.linha();
        // NovoCodBanco belongs to the window and is shared by all the boleto fields, so a bank
        // handled on one page counts as unchanged on the next.
        const SaidaConsulta s = saiBancoBoleto(r, campo->text(), janela_.NovoCodBanco, avisaNaoEncontrado, nomeBanco, TipoCodBarPadrao);
        // The label is set before mostra, so it already matches the bank while the error dialog is
        // open.
        if (nome)
            nome->setText(s.nome);
        mostra(s, campo);
        if (!s.saidaTipoCodBar)
            return;
        // Runs after the rule, so the layout field's own exit sees the layout that may just have
        // been written to the row.
        if (QLineEdit* tipoCodBar = tipo())
            if (ExitHandler h = onExit(tipoCodBar))
                h(tipoCodBar);
    });
    if (botao)
        janela_.bind(botao, &QToolButton::clicked,
                     [this, campo] { pesquisa(campo, pesquisaBanco(false), QStringLiteral("CODIGO_BANCO_FORNECEDOR")); });
}

// Fills the labels without any field being left. The boleto pages share one bank column, so a
// single look-up serves all of them, and an empty bank blanks them.
void ConsultasModalidadeJanela::mostraNomesBancoBoleto()
{
    const ModalidadeRow r = janela_.linha();
    const QVariant banco = r.valor(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    QString nome;
    if (!r.vazio(QStringLiteral("CODIGO_BANCO_FORNECEDOR")))
        try {
            nome = nomeBanco(banco).toString();
        } catch (const std::exception&) {
            // As the bank's exit: a failing look-up shows no name.
        }
    for (const CampoBancoBoleto& c : kBancosBoleto)
        if (auto* l = acha<QLabel>(janela_.pagina(c.tab).TabSheet, c.rotulo))
            l->setText(nome);
}

void ConsultasModalidadeJanela::ligaInss(QLineEdit* campo, QToolButton* botao, bool porNome)
{
    setOnExit(campo, [this, campo, porNome](QObject*) {
        if (RetomandoFoco())
            return;
        ModalidadeRow r = janela_.linha();
        // Neither rule asks for the focus or cancels, so an unknown code at most shows a message
        // and the user moves on.
        mostra(porNome ? saiInssPorNome(r, consultaParametroInss) : saiInssPorConsulta(r, consultaParametroInss), campo);
    });
    if (botao)
        janela_.bind(botao, &QToolButton::clicked,
                     [this, campo] { pesquisa(campo, pesquisaParametroInss(), QStringLiteral("CODIGO_PARAMETRO_PAG_INSS")); });
}

// The exit needs no RetomandoFoco test, as the rule only fills an empty payee kind and shows
// nothing.
void ConsultasModalidadeJanela::ligaNomeFavorecido(QLineEdit* campo)
{
    setOnExit(campo, [this](QObject*) {
        ModalidadeRow r = janela_.linha();
        saiNomeFavorecido(r);
    });
}

// The field gets no exit handler; only the button is wired. The list's statement is read from the
// window at each click, and the choice is stored as text, in TIPO_DOCUMENTO or
// CODIGO_RECEITA_TRIBUTO.
void ConsultasModalidadeJanela::ligaTipoDocUnb(QLineEdit* campo, QToolButton* botao, bool tipoDocumento)
{
    janela_.bind(botao, &QToolButton::clicked, [this, campo, tipoDocumento] {
        pesquisa(campo, pesquisaTipoDocUnb(janela_.SQL_TipoDocUnb, tipoDocumento),
                 tipoDocumento ? QStringLiteral("TIPO_DOCUMENTO") : QStringLiteral("CODIGO_RECEITA_TRIBUTO"), true, false);
    });
}

void ConsultasModalidadeJanela::ligaFilialCitibank(QLineEdit* campo, QToolButton* botao, QLabel* nome)
{
    setOnExit(campo, [this, nome](QObject*) {
        if (!nome)
            return;
        // The code comes from the row and not from the field's text, so the label names the stored
        // branch and goes blank when the code is empty or unknown.
        const ModalidadeRow r = janela_.linha();
        nome->setText(nomeFilialCitibank(janela_.SQL_FilialCitiBank, r.texto(QStringLiteral("CODIGO_FILIAL"))));
    });
    if (botao)
        janela_.bind(botao, &QToolButton::clicked, [this, campo] {
            // The search and the label use the same statement, so a branch picked here is one the
            // exit can name. It is stored as text, which keeps leading zeros.
            pesquisa(campo, pesquisaFilialCitibank(janela_.SQL_FilialCitiBank), QStringLiteral("CODIGO_FILIAL"), true);
        });
}

void ConsultasModalidadeJanela::ligaCadastroBancos(QToolButton* botao)
{
    botao->setToolTip(QStringLiteral("Cadastrar Bancos"));
    janela_.bind(botao, &QToolButton::clicked, [this] {
        // The register lives only for this click: ShowModal blocks until it closes, and the local
        // object is then destroyed. The editing row is not touched here, so a newly registered
        // bank still has to be typed or searched.
        TF_Banco banco(&janela_);
        banco.ShowModal();
    });
}

} // namespace korvo::payables
