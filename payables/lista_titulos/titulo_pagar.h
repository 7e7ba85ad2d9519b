#pragma once
// The payable-title browse: the titles of KORVO_FIN.TITULO_PAGAR with their computed amounts,
// approval state, payment data and sales-order references, filtered by company, situation and one
// searched field, coloured by due state. The list holds only what the grid, the listing and the row
// actions read; the detail editor edits the title's whole record, read by key when it opens (its
// defaults and save rules are this window's), and the list takes the saved row back by key. It
// prints the title listing and the payment receipts of the chosen titles. The payment window opens
// it unshown to show one title (abreTitulo).
#include "forms/entrygrid.h"
#include "payables/lista_titulos/titulo_gravacao.h"
#include "payables/lista_titulos/titulo_pagar_pesquisa.h"
#include "payables/comum/titulo_pagar_browse.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/gridmodel.h"

#include <QImage>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableView;
class QToolButton;

namespace korvo::payables {

class TF_Titulo_Pagar_Detalhe;
class TF_Titulo_Pagar_DataPagamento;

// N of 'p$dias_emissao_titulo_avulso' (KORVO_FIS.PARAMETRO_CONTABIL): how many days back a stand-alone
// expense may be dated; 0 (no row included) leaves the issue date free.
int diasEmissaoTituloAvulso();

class TF_Titulo_Pagar : public TF_EntryGrid2, public TituloPagarBrowse {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar(QWidget* parent = nullptr);
    ~TF_Titulo_Pagar() override;

    // ---- the list: what the grid shows, the listing prints and the row actions read
    db::DataSet Q_Lista;             // Q_TituloPagar as the grid lists it
    db::DataSource DS_Lista;
    // The parameters of the list's next opening (the search sets them).
    struct Parametros {
        qint64 empresa = 0;          // EMPRESA, 0 every company
        QString usuario;             // USUARIO
        qint64 chave = 0;            // CHAVE, 0 none
        bool aberto = true, liquidado = false, vencido = false;
        bool retornoPagFor = false;  // RETORNO_PAGFOR
    } parametros;

    // ---- the record: one title whole, by key; the editor's MainTable, written back through
    // UpdateSQL1 with the save rules of this window
    db::DataSet Q_Titulo;            // Q_TituloPagar as the editor edits it
    db::UpdateSQL UpdateSQL1;
    db::DataSource DS_Titulo;        // DS_TituloPagar

    db::DataSet Q_Empresa;           // the company list
    db::Query Q_BloqueiaAlteracaoTitulo;

    // ---- controls
    QComboBox* Combo_Empresa = nullptr;
    QComboBox* ComboBox1 = nullptr;          // "&Campo"
    QComboBox* ComboBox2 = nullptr;          // "&Operador"
    QLineEdit* Word_Search = nullptr;        // "Co&nteúdo"
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QCheckBox* CheckBox1 = nullptr;          // "Abertos"
    QCheckBox* CheckBox2 = nullptr;          // "Liquidados"
    QCheckBox* CheckBox3 = nullptr;          // "Vencidos"
    QCheckBox* CheckBox4 = nullptr;          // "PagFor"
    QToolButton* B_Pesquisa = nullptr;
    QToolButton* B_Recibo = nullptr;
    QTableView* DBGrid1 = nullptr;
    db::GridModel* GridModel1 = nullptr;
    QImage Image1, Image2;                   // the "PagFor" marks: none awaited, a return awaited

    // Built by the record's first opening (abreChave): none while only the list was read.
    TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe = nullptr;
    TF_Titulo_Pagar_DataPagamento* F_Titulo_Pagar_DataPagamento = nullptr;

    // ---- state the editor and the installment generator read
    bool v_atualiza_modalidade = false;
    QString sql_titulo_pagar;
    bool titulo = false;
    bool v_CadastroContrato = false;
    bool vCapitalGiro = false;
    QString v_origem;
    int utiliza_devolucao = 0;
    double v_EmpresaDevolucao = 0, v_ClienteDevolucao = 0, v_ValorDevolucao = 0, v_ValorContrato = 0, v_valor_titulo = 0;

    // ---- TituloPagarBrowse
    db::DataSet& Q_TituloPagar() override { return Q_Titulo; }
    db::DataSource& DS_TituloPagar() override { return DS_Titulo; }
    bool browseVisivel() const override { return isVisible(); }
    bool habilitarDataEmissao(db::DataSet& dataSet) override;
    QVariant alteraTituloPagar() override;
    void reiniciaPesquisa() override;
    void reabreTitulo(const QVariant& chave) override;

    // The record closed and opened again on one title of a company (every company for 0; every
    // situation; still within the user's companies, species and, without VISUALIZAR_TITULO_PAGAR, his
    // own titles): the editor's road, and the other windows'. The first one builds the editor.
    void abreChave(const QVariant& chave, const QVariant& empresa);
    // The list's rows of these titles read again, as the database holds them now: a title the
    // list lacks comes in at its place in the list's order, one gone (or no longer the user's)
    // leaves it.
    void releLista(const QList<qint64>& chaves);
    // A click on the title of a grid column: the list sorted by it (Ordena).
    void ordenaPorColuna(const QString& campo);

    // ---- handlers
    void B_PesquisaClick();
    void Combo_EmpresaCloseUp();
    void ComboBox1Change();
    void CheckBox4Click();
    void CheckBox2Click();
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_PrintClick() override;
    // "&Recibo": the payment receipts of the selected titles (the current one among them).
    void B_ReciboClick();
    // The company code of the list's choice (0 for "<Todas>").
    qint64 empresaEscolhida() const;
    // The title listing over the rows as the grid shows them (the caller previews or exports it).
    std::unique_ptr<report::Report> relatorioTitulos();

protected:
    void FormShow() override;

private:
    void Q_ListaBeforeOpen();
    void Q_TituloPagarBeforeOpen();
    void formataCampos(db::DataSet& ds);
    // The record opened on its key, or nothing shown: the key was deleted or is no longer the user's.
    bool abreRegistroDaLista();
    // After the editor: the list takes back every title the record holds, the last current.
    void devolveRegistroALista();
    // The editor run, then its titles taken back by the list, also when it fails.
    void comEditor(const std::function<void()>& editor);
    void Q_TituloPagarAfterInsert();
    void Q_TituloPagarBeforePost();
    void Q_TituloPagarAfterPost();
    void Q_TituloPagarAfterEdit();
    void Q_TituloPagarBeforeDelete();
    void arrumaBarra();
    void criaFiltros(QWidget* painel);
    void criaGrade(QWidget* painel);
    void abreEmpresas();
    void origemDoEditorAposGravar();
    void leParametrosDosControles();
    bool emissaoTravada_ = false;
    // The key and company of the record's next opening.
    qint64 chaveRegistro_ = 0;
    qint64 empresaRegistro_ = 0;
    // The column the clerk sorted the list by since it was read; none: the statement's order.
    std::optional<OrdemColuna> ordemGrade_;
    // Held from the list's BeforeOpen to its AfterOpen; a failed open lets it go at the next one.
    std::optional<db::SemCompilacao> semCompilacao_;
};

} // namespace korvo::payables
