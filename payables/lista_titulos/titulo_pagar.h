#pragma once
// The payable-title browse: the titles of KORVO_FIN.TITULO_PAGAR with their computed amounts,
// approval state, payment data and sales-order references, filtered by company, situation and one
// searched field, coloured by due state. It holds the title row that the detail editor edits (its
// query is the editor's MainTable, its defaults and save rules are this window's), prints the
// title listing and the payment receipts of the chosen titles. The payment window opens it unshown
// to show one title (abreTitulo).
#include "forms/entrygrid.h"
#include "payables/lista_titulos/titulo_gravacao.h"
#include "payables/comum/titulo_pagar_browse.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/gridmodel.h"

#include <QImage>
#include <QVariant>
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

    // ---- the title query: its rows are what the grid lists and what the editor edits
    db::DataSet Q_Titulo;            // Q_TituloPagar
    db::UpdateSQL UpdateSQL1;
    db::DataSource DS_Titulo;        // DS_TituloPagar
    // The parameters of the next opening (the search and the callers set them).
    struct Parametros {
        qint64 empresa = 0;          // EMPRESA, 0 every company
        QString usuario;             // USUARIO
        qint64 chave = 0;            // CHAVE, 0 none
        bool aberto = true, liquidado = false, vencido = false;
        bool retornoPagFor = false;  // RETORNO_PAGFOR
    } parametros;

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

    // The query closed and opened again on one title of a company (every situation, the database
    // user): the other windows' road to a title.
    void abreChave(const QVariant& chave, const QVariant& empresa);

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
    void Q_TituloPagarBeforeOpen();
    void Q_TituloPagarAfterOpen();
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
    // Held from the list's BeforeOpen to its AfterOpen; a failed open lets it go at the next one.
    std::optional<db::SemCompilacao> semCompilacao_;
};

} // namespace korvo::payables
