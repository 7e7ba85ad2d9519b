#pragma once
// The payment-modality editor: the modal record editor of one row of a payable title's modalities,
// which edits the title editor's cached row (Q_Titulo_Modalidade) in place through the title
// editor's data source. It holds one tab per bank whose remittance carries the row; only the tab
// of the row's bank shows.
//
// A bank's tab is a page object (PaginaBanco) in its slot of PageControl1: the editor starts with a
// plain page in each slot (the payee and the payee's account, and the PIX key where the bank has
// one) and instalaPagina puts a bank's own page in its place. The routines that span the pages
// (the screen configurator, the barcode grid, the reader) are hooks in `rotinas` that their
// objects set; unset, they do nothing.
#include "forms/detailgrid.h"
#include "payables/editor_modalidade/modalidade_row.h"
#include "payables/comum/titulo_pagar_browse.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dbwidgets.h"

#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QMimeData;
class QTabWidget;
class QToolButton;

namespace korvo::payables {

class ConfiguradorModalidade;
class TF_Titulo_Pagar_Detalhe_Modalidade;
class FormasLancamento;
class ConsultasModalidadeJanela;

// The bank tabs, in the order of PageControl1.
enum class TabBanco {
    Brasil,           // TabBrasil "Banco do Brasil" (1)
    Santander,        // TabSantander "Santander" (33)
    Banrisul,         // tabBanrisul "Banrisul" (41)
    Bradesco,         // TabBradesco "Bradesco" (237, its own layout)
    BradescoCNAB240,  // TabBradescoCNAB240 "Bradesco" (237, leiaute_pagfor "CNAB 240")
    Itau,             // TabItau "Itaú" (341)
    Real,             // TabReal "Banco Real" (356)
    HSBC,             // TabHSBC "HSBC" (399)
    Unibanco,         // TabUnibanco "Unibanco" (409)
    Citibank,         // TabCitibank "CitiBank" (745)
    Sofisa,           // tabSofisa "Sofisa" (637)
    Sicoob,           // TbSSicoob "SICOOB" (756)
    Safra,            // tabSafra "Safra" (422)
};
constexpr int kTabsBanco = 13;

struct DefinicaoTabBanco {
    TabBanco tab;
    const char* nome;
    const char* legenda;
    int banco;
};
const std::array<DefinicaoTabBanco, kTabsBanco>& tabsBanco();
// The tab that shows a row of that modality bank: Bradesco by the bank's remittance layout (only
// the exact "CNAB 240" is the CNAB 240 tab); none for a bank without a tab.
std::optional<TabBanco> tabDoBanco(std::optional<double> banco, const QString& leiaute_pagfor);

// The key memo of a PIX key: digits only for a telephone or a CPF/CNPJ, "+55" in front of a
// telephone, the type's maximum length, typed or pasted.
class MemoChavePix : public db::DBMemo {
    Q_OBJECT
public:
    MemoChavePix(db::DataSource* src, QWidget* parent = nullptr);
    // The key type the memo's text follows (TIPO_CHAVE of the row).
    std::function<QString()> tipo;
    int maxLength() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void insere(const QString& texto);
    bool inserindo_ = false;
};

// A PIX key-type group with its key memo, bound to TIPO_CHAVE and CHAVE_PIX.
class ParChavePix : public QGroupBox {
    Q_OBJECT
public:
    // tipos: 4 ("01" to "04") or 5 (also "05" bank data); limpaAoMudar: a new type empties the key.
    ParChavePix(TF_Titulo_Pagar_Detalhe_Modalidade& janela, const QString& nomeGrupo, const QString& nomeMemo, int tipos,
                bool limpaAoMudar, QWidget* parent = nullptr);

    db::DBRadioGroup* TipoChave = nullptr;
    MemoChavePix* Chave = nullptr;

    // Leaving the key memo: the key's pattern (its message, the focus back and the silent abort),
    // then the key upper-cased.
    void ChaveExit();
    // The user chose a type (after the group wrote it).
    std::function<void()> aoClicarTipo;

private:
    TF_Titulo_Pagar_Detalhe_Modalidade& janela_;
    bool limpaAoMudar_;
    QString tipoAntes_;
};

// A bank's tab. A bank's page derives from it, builds its controls on TabSheet (bound to the
// editor's DS_Titulo_Modalidade) and overrides what it takes part in.
class PaginaBanco {
public:
    PaginaBanco(TF_Titulo_Pagar_Detalhe_Modalidade& janela, TabBanco tab);
    virtual ~PaginaBanco();
    PaginaBanco(const PaginaBanco&) = delete;
    PaginaBanco& operator=(const PaginaBanco&) = delete;

    TF_Titulo_Pagar_Detalhe_Modalidade& janela;
    const TabBanco tab;
    QWidget* TabSheet = nullptr;   // named and captioned as the tab table says

    // The screen configurator's step for this bank, while its tab is the one shown.
    virtual void configura();
    // The editor's show: the barcode capture fields emptied, each choice between typed line and
    // barcode back on its first item.
    virtual void limpaCaptura();
    // The editor's show, while the tab is shown: the sub-page of the row's forma de lançamento
    // (the Bradesco own layout and HSBC).
    virtual void arranjaSubPaginas();
    // Places the bank's PIX key pair (banks with a PIX page); by default at the end of the tab.
    virtual void recebeParPix(ParChavePix& par);

    // What the payee locks reach: the payee-account edits (bank, agency, agency digit, account,
    // account digit) and the payee-bank search buttons of the page.
    std::vector<QPointer<QWidget>> contaFavorecido;
    std::vector<QPointer<QAbstractButton>> botoesBancoFavorecido;
};

// The page each slot starts with: the payee and the payee's account.
class PaginaFavorecido : public PaginaBanco {
public:
    PaginaFavorecido(TF_Titulo_Pagar_Detalhe_Modalidade& janela, TabBanco tab);
    void recebeParPix(ParChavePix& par) override;

    QGroupBox* pnlFavorecido = nullptr;
};

class TF_Titulo_Pagar_Detalhe_Modalidade : public TF_DetailGrid2 {
    Q_OBJECT
public:
    // On the title editor's row of modalities and its data source; the title is the browse's.
    TF_Titulo_Pagar_Detalhe_Modalidade(db::DataSet& modalidades, db::DataSource& fonte, TituloPagarBrowse& browse,
                                       QWidget* parent = nullptr);
    ~TF_Titulo_Pagar_Detalhe_Modalidade() override;

    db::DataSet& Q_Titulo_Modalidade;
    db::DataSource& DS_Titulo_Modalidade;
    TituloPagarBrowse& browse;
    // The editing row.
    ModalidadeRow linha() { return ModalidadeRow(Q_Titulo_Modalidade); }

    // ---- fields of the window
    QString SQL_TipoDocUnb;
    QString SQL_FilialCitiBank;
    QString SQL_Boleto;
    QString V_ModalidadePagamento;
    QString leiaute_pagfor;
    double NovoCodBanco = 0;
    // The title editor is showing a title read-only: nothing is written back to the supplier.
    std::function<bool()> tituloSomenteLeitura;

    // The barcode-field grid.
    db::DataSet Q_Grid;
    db::DataSource DS_Grid;

    // ---- controls
    QToolButton* B_AtualizaCadForn = nullptr;   // "&Atualizar Fornecedor"
    QToolButton* B_Leitor = nullptr;            // "&Leitor"
    db::DBEdit* DBEdit2 = nullptr;              // CODIGO_BANCO_MODALIDADE, the first field
    QToolButton* SpeedButton6 = nullptr;        // its search
    db::DBEdit* DBEdit1 = nullptr;              // VALOR
    QTabWidget* PageControl1 = nullptr;
    // The PIX pairs of the Itaú, Bradesco CNAB 240, Sofisa and Banrisul tabs.
    ParChavePix* parItau = nullptr;             // cxTipoChave, memoChave
    ParChavePix* parBradesco = nullptr;         // cxDBRG_tipo_chave_pix, DBM_chave_pix
    ParChavePix* parSofisa = nullptr;           // ckb_Sofisa_tipo_chave_pix, edt_Sofisa_chave_pix
    ParChavePix* parBanrisul = nullptr;         // ckb_Banrisul_tipo_chave_pix, edt_Banrisul_chave_pix

    // ---- the bank tabs
    PaginaBanco& pagina(TabBanco t) const { return *paginas_[size_t(t)]; }
    // The bank's page in its slot, its tab where the old one stood; the PIX pair moves to it.
    void instalaPagina(TabBanco t, std::unique_ptr<PaginaBanco> nova);
    // The bank tab shown, or null.
    PaginaBanco* paginaMostrada() const;
    ParChavePix* parPix(TabBanco t) const;
    // Whether the bank tab shown has a control of the column the clerk can reach: shown, or on an
    // inner page whose tab shows (true without a bank tab).
    bool mostraColuna(const QString& coluna) const;

    // The forma-de-lançamento lists of the bank pages (a page built later wires its own list
    // through it); it sets SetaModalidadeBB.
    FormasLancamento* formasLancamento = nullptr;
    // The look-ups of the code fields (a page built later wires its fields through it).
    ConsultasModalidadeJanela* consultas = nullptr;

    // ---- routines the later parts of the window bring
    struct Rotinas {
        std::function<void()> MostraTabBanco;            // unset: the tab of the row's bank, then ConfiguraTelaModalidade
        std::function<void()> ConfiguraTelaModalidade;   // unset: the shown page's configura()
        std::function<void()> SetaModalidadeBB;
        std::function<void()> ConfiguraLeitorCodBar;
        std::function<void()> B_LeitorClick;
        std::function<void(bool todosCampos)> SetaValorCampoBoleto;
        std::function<void()> MontaGridCamposBoleto;
        std::function<void(const QString& modo)> AlternaCodBarraLinhaDigitavel;   // "B" barcode, "L" typed line
        std::function<void()> LimpaCapturaCodBar;   // the barcode fields emptied, each layout type on the barcode
        std::function<bool()> ConfirmaCapturaCodBar;   // the barcode shown kept in the row; false: refused
        std::function<bool()> CapturaCodBarPendente;   // a barcode shown that the row does not hold
    } rotinas;
    void MostraTabBanco();
    void ConfiguraTelaModalidade();
    // The bank pages' screen configurator (its model, the look-up lists, the sub-page arrangement).
    ConfiguradorModalidade* configurador = nullptr;
    void SetaModalidadeBB();
    void ConfiguraLeitorCodBar();
    void SetaValorCampoBoleto(bool todosCampos);

    // ---- handlers
    void Grava() override;
    void B_GravaClick() override;
    void B_AtualizaCadFornClick();
    void B_LeitorClick();
    void ckb_Banrisul_tipo_chave_pixClick();
    // Whether the supplier register may be written from here: the user may update, the row is
    // being edited or inserted and the title is not shown read-only.
    bool podeAtualizarFornecedor();
    // The two write-backs to the title's supplier; both throw what the database refuses.
    void AtualizaContaFornecedor();
    void AtualizaChavePixFornecedor();

    void FormClose(CloseAction& Action) override;
    // The barcode pages' fields are the screen's: what they show reaches the row at the save.
    void antesDeGravar() override;
    bool alteracaoForaDoRegistro() const override;

    // A column of the title the browse shows (null without one).
    QVariant tituloCampo(const char* coluna);

protected:
    void FormShow() override;

private:
    void FormCreate();
    void criaCabecalho(QWidget* client);
    void criaPaginas();
    // Show step 11 and its undoing: the payee fields locked while the title names its own payee.
    void travaFavorecido();
    void destravaFavorecido();

    std::array<std::unique_ptr<PaginaBanco>, kTabsBanco> paginas_;
    struct Travado {
        QPointer<QWidget> w;
        bool leitura;
        bool habilitado;
        QPalette paleta;
    };
    std::vector<Travado> travados_;
};

} // namespace korvo::payables
