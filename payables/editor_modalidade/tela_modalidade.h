#pragma once
// The screen of the payment-modality editor as plain data, and the configurator that fits it to the
// modality row: which bank tab shows, which inner page is active, which pages, panels and controls
// are visible or enabled, the captions that name a date format, the radio options enabled one by
// one. The window renders a TelaModalidade and runs the routines the configurator lists; the rules
// need no widgets.
//
// Controls are named by their object names in the editor. A flag that the model does not hold is
// as the form was designed: visible, enabled, editable, with its own caption. Each run starts from
// the screen the previous run left, so a bank's rules set what they govern and leave the rest.
#include "payables/editor_modalidade/modalidade_row.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace korvo::payables {

// One page control: its pages' visibility and captions, and the active page.
struct PaginasTela {
    QString ativa;                         // empty: as it was
    std::map<QString, bool> visiveis;      // page -> tab visible
    std::map<QString, QString> legendas;   // page -> caption
    bool visivel(const QString& pagina) const;
};

struct TelaModalidade {
    // PageControl1: the bank tabs shown (TabVisible) and its active page.
    std::map<QString, bool> abas;
    QString abaAtiva;
    // Inner page controls, by name.
    std::map<QString, PaginasTela> paginas;
    // Each control's own flags, whatever its parents.
    std::map<QString, bool> visiveis;
    std::map<QString, bool> habilitados;
    std::map<QString, bool> editaveis;            // HabilitaEdicaoControle: editable or locked
    std::map<QString, QString> legendas;          // labels
    std::map<QString, int> tamanhosMaximos;       // edits
    std::map<QString, std::map<int, bool>> opcoes;   // radio group -> option index -> enabled

    bool abaMostrada(const QString& aba) const;
    bool visivel(const QString& controle) const;
    bool habilitado(const QString& controle) const;
    bool opcaoHabilitada(const QString& grupo, int opcao) const;
    QString legenda(const QString& controle) const;   // empty when the model holds none
};

// A routine of another part of the window that the configurator has the window run, in order.
struct RotinaTela {
    enum Tipo {
        MontaGridCamposBoleto,           // the barcode-field grid of the bank's layout
        AlternaCodBarraLinhaDigitavel,   // argumento "B" barcode or "L" typed line
        SaidaCampo,                      // a bank field's exit handler, argumento its object name
        ClickChavePixBanrisul,           // ckb_Banrisul_tipo_chave_pixClick
        LimpaCampo,                      // an edit of no column emptied, argumento its object name
        FechaGrid,                       // Q_Grid closed
    };
    Tipo tipo;
    QString argumento;
    bool operator==(const RotinaTela& o) const { return tipo == o.tipo && argumento == o.argumento; }
};

// The local company's row of KORVO_FIS.EMPRESA.
struct EmpresaLocal {
    QString cgc;
    QString razao_social;
    QString tipo_pessoa;
};

// What the configurator reads besides the row.
struct ContextoTela {
    // The title being paid (the browse's Q_TituloPagar), by column name (case ignored): the payee
    // and supplier columns, CODIGO_EMPRESA_LOCAL, Codigo_Fornecedor.
    std::map<QString, QVariant> titulo;
    QString leiaute_pagfor;
    QString V_ModalidadePagamento;
    // The local company, when KORVO_FIS.EMPRESA has its row.
    std::optional<EmpresaLocal> empresaLocal;
    // The text the Santander forma-de-lançamento combo shows.
    QString textoFormaLancamentoSantander;
    // The option selected in the barcode-layout group of the row's bills page (Santander's,
    // Banrisul's, Bradesco's under CNAB 240, Sofisa's, Sicoob's); -1 none.
    int opcaoTipoLayout = 0;
    // A column of the title's supplier (KORVO_MAT.FORNECEDOR), null when missing.
    std::function<QVariant(const QString& coluna)> campoFornecedor;

    QVariant tituloCampo(const QString& coluna) const;
    QString tituloTexto(const QString& coluna) const;
    // The title's CODIGO_FAVORECIDO is neither null nor 0.
    bool tituloTemFavorecido() const;
};

struct ResultadoTela {
    TelaModalidade tela;
    std::vector<RotinaTela> rotinas;
    QString V_ModalidadePagamento;
};

// The bank tabs: the row's bank shown and every other hidden, the shown tab active; no open row
// shows none. V_ModalidadePagamento is emptied; then the screen is configured.
ResultadoTela mostraTabBanco(const TelaModalidade& anterior, ModalidadeRow& row, const ContextoTela& c, bool linhaAberta = true);
// The screen fitted to the row in its current state; a row in browse is never written.
ResultadoTela configuraTela(const TelaModalidade& anterior, ModalidadeRow& row, const ContextoTela& c);

// The Bradesco own-layout sub-pages (PageControl2) for a modality code, shared by the editor's
// show, the configurator and the forma-de-lançamento combo. Writes the new row's defaults of
// "01" ("05" into TIPO_DOCUMENTO) and "07" ("C" into CAMPO_LIVRE). Returns whether the code is one
// of the arrangement's.
// The show and the combo also set the value field (DBEdit1) and the balance-time labels, and list
// the boleto bank's look-up of "31" (edBancoExit) in `rotinas`.
enum class ChamadorSubPaginas { Exibicao, Configurador, Lista };
bool arranjaPaginasBradesco(TelaModalidade& tela, ModalidadeRow& row, ChamadorSubPaginas chamador,
                            std::vector<RotinaTela>* rotinas = nullptr);
// The HSBC sub-pages (PageControl3) of the editor's show and of the combo (the configurator has no
// HSBC rules): the sheet and its caption, which of agency, account and service type are editable,
// the social-security code shown for "34" only, and the bank look-up of the boleto sheet. The
// combo's own writes stay with the combo.
bool arranjaPaginasHsbc(TelaModalidade& tela, const ModalidadeRow& row, ChamadorSubPaginas chamador,
                        std::vector<RotinaTela>* rotinas = nullptr);

// The DOC/TED fields of the Bradesco own layout. The kind of DOC/TED group's click (its option
// selected, -1 none) shows the full purpose group unless the second option, same holder, is
// selected, and the short purpose group only then. Each exit fills its empty column and returns the
// control the focus goes to, empty when it stays; a row in browse is never written and the focus
// does not move.
void clickTipoDocTedBradesco(TelaModalidade& tela, int opcao);
QString saidaTipoDocTedBradesco(const TelaModalidade& tela, ModalidadeRow& row);
// The one-digit kinds of account of the DDA and HSBC screens widen to the DOC's "01".
QString saidaFinalidadeDocBradesco(ModalidadeRow& row);
// The DDA page's kind of account: an empty document kind becomes "01" while its group shows.
QString saidaTipoContaDdaBradesco(const TelaModalidade& tela, ModalidadeRow& row);

// Whether a modality code is in a list text such as "01, 03, 05": the list split at commas, the
// codes trimmed; an empty code is in no list.
bool naLista(const QString& codigo, const char* lista);

// The clearing-chamber click of the Banrisul group: its PIX controls follow the PIX option, a row
// of another forma de lançamento loses its key, and PIX chosen for one gives the message returned
// (kSoPixTransferencia, under kOpcaoNaoDisponivel).
std::optional<QString> clickCamaraCompensacaoBanrisul(TelaModalidade& tela, ModalidadeRow& row);

// The FGTS boxes: nothing unless the row is being edited or inserted; a new row ticked for FGTS
// becomes contributor type 2. True when the configurator is to run.
bool regraFgts(ModalidadeRow& row);

} // namespace korvo::payables
