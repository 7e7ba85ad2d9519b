#pragma once
// The bank tabs of the payment-modality editor as the screen configurator arranges them: each
// bank's inner page control, pages, payee panels, tax panels, radio groups and bound fields under
// the names the configurator's model uses, and the wiring that renders the model and runs the
// routines it lists.
#include "payables/editor_modalidade/tela_modalidade.h"
#include "payables/editor_modalidade/titulo_pagar_detalhe_modalidade.h"

#include <memory>

class QComboBox;
class QTabWidget;
class QWidget;

namespace korvo::payables {

// The screen model drawn on the editor's controls (found by object name under `raiz`): tabs and
// pages shown, hidden and made active, own visibility, enabled and editable flags, captions,
// maximum lengths and radio options.
void desenhaTela(QWidget* raiz, QTabWidget* PageControl1, const TelaModalidade& tela);

// Every bank tab of the editor replaced by its configured page, and MostraTabBanco,
// ConfiguraTelaModalidade and their triggering handlers installed.
class ConfiguradorModalidade {
public:
    explicit ConfiguradorModalidade(TF_Titulo_Pagar_Detalhe_Modalidade& janela);

    void MostraTabBanco();
    void ConfiguraTelaModalidade();
    // The four look-up lists of the Banrisul, Safra, Sofisa and Sicoob tabs, for the row's bank.
    void AbreConsultasBanco();
    // The Banrisul clearing-chamber group's click (bound to that group only).
    void rgpBanrisulCamaraCompensacaoClick();
    // The DOC/TED fields of the Bradesco own layout: the kind's click shows its purpose group, the
    // exits fill empty columns and move the focus on.
    void rgTipoDocTedBradescoClick();
    void rgTipoDocTedBradescoExit();
    void rgFinalidadeDocBradescoExit();
    void cxDBRadioGroup10Exit();
    // The DOC page's balance time: a free field of no DOC/TED kind becomes "C", then the kind.
    void edtHoraConsultaSaldoDocExit();
    // The FGTS boxes of Banco do Brasil, Banco Real, Sicoob, Sofisa and Banrisul.
    void PagamentoFgtsChange();
    // A look-up combo of a list bank picked: its text becomes the row's description.
    void modalidadeListaChange(QComboBox* combo);
    // The Bradesco own-layout or HSBC sub-page of the row's code, drawn, for the editor's show or
    // the tab's forma-de-lançamento combo; then the routines it lists.
    void arranjaSubPaginas(TabBanco tab, ChamadorSubPaginas chamador = ChamadorSubPaginas::Exibicao);

    const TelaModalidade& tela() const { return tela_; }
    ContextoTela contexto();

    db::DataSet Q_ModalidadePagFor, Q_FinalidadeDocPagto, Q_CompTipoServicoPagto, Q_FinalidadeTedPagto;
    db::DataSource DS_ModalidadePagFor, DS_FinalidadeDocPagto, DS_CompTipoServicoPagto, DS_FinalidadeTedPagto;

private:
    void aplica(const ResultadoTela& r);
    void executa(const RotinaTela& rotina);
    void focaSaida(const QString& controle);
    void segueTipoDocTedBradesco();

    TF_Titulo_Pagar_Detalhe_Modalidade& janela_;
    TelaModalidade tela_;
    bool desenhando_ = false;
};

// Installs the configurator on the editor; the editor owns it.
ConfiguradorModalidade& instalaConfigurador(TF_Titulo_Pagar_Detalhe_Modalidade& janela);

} // namespace korvo::payables
