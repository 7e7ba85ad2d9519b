/*
 * Lets the user list, add, change and delete banks, together with their cheque positions,
 * electronic payment settings, bar-code layouts, statement histories and financial products.
 * TF_Banco holds the list dataset Q_Banco and passes it by reference to a single TF_Banco_Detalhe,
 * so the editor works on the list's current row and not on a copy. When shown, the editor opens
 * three detail lists by the bank's code and then decides which header fields may change. Before a
 * detail is added or changed, the bank row is saved and put back into edit, because detail rows
 * carry its code. Dialogs bound to a dataset are deleted before that dataset goes.
 */
#include "payables/cadastro_bancos/banco.h"

#include "forms/detailgrid_exit.h"
#include "forms/pesquisa.h"
#include "forms/widget_helpers.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "payables/cadastro_bancos/banco_cheque.h"
#include "payables/cadastro_bancos/banco_extrato.h"
#include "payables/cadastro_bancos/banco_regras.h"
#include "payables/comum/controles.h"
#include "payables/cadastro_bancos/tipo_codbar.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"
#include "platform/db/transaction.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace korvo::payables {

namespace {

// The in-list key under which the product search finds its bank.
constexpr int kChave = 3466;

// The columns the register writes, on insert and on update alike.
const char* const kColunasGravadas[] = {
    "CODIGO_BANCO", "NOME", "HOME_PAGE", "BANCO_CORRESPONDENTE", "CODIGO_ISPB", "ENDERECO", "CIDADE", "CEP", "TAXA",
    "INCIDE_FLUXO", "SEQUENCIAL_CONTA_GARANTIDA", "SEQUENCIAL_CONTA_COBRANCA",
    "QUANTIDADE_LINHAS", "LARGURA", "QUANTIDADE_CHEQUES", "IMPRESSAO_OITAVOS", "DIGITO_IMPRESSORA_CHEQUE",
    "LINHA_VALOR", "COLUNA_VALOR", "LINHA_EXTENSO1", "COLUNA_EXTENSO1", "LINHA_EXTENSO2", "COLUNA_EXTENSO2",
    "LINHA_NOMINAL", "COLUNA_NOMINAL", "LINHA_DATA", "COLUNA_DATA", "LINHA_ANO", "COLUNA_ANO", "ANO_QUANTIDADE_CASAS",
    "LINHA_VENCIMENTO", "COLUNA_VENCIMENTO", "DESCRICAO_VENCIMENTO",
    "COLUNA_VALOR_CHEQUE2", "COLUNA_EXTENSO1_CHEQUE2", "COLUNA_EXTENSO2_CHEQUE2", "COLUNA_NOMINAL_CHEQUE2",
    "COLUNA_DATA_CHEQUE2", "COLUNA_ANO_CHEQUE2",
    "COLUNA_VALOR_CHEQUE3", "COLUNA_EXTENSO1_CHEQUE3", "COLUNA_EXTENSO2_CHEQUE3", "COLUNA_NOMINAL_CHEQUE3",
    "COLUNA_DATA_CHEQUE3", "COLUNA_ANO_CHEQUE3",
    "REMESSA_PAGAMENTO_ELETRONICO", "RETORNO_PAGAMENTO_ELETRONICO", "LEIAUTE_PAGFOR", "VERSAO_LEIAUTE_ARQUIVO_PAGFOR",
    "DENSIDADE_GRAVACAO_PAGFOR", "NUMERO_INICIAL_REMESSA_PAGFOR", "TIPO_NUMERACAO_BOLETO", "NUMERO_DOCUMENTO_BOLETO",
};

// Read and kept as they are: the current account and the collection side of the bank.
const char* const kColunasLidas[] = {
    "SEQUENCIAL_CONTA_CORRENTE", "PROCEDURE_IMPRIME_BOLETO", "CODIGO_EMPRESA_BANCO", "DIGITO_EMPRESA_BANCO",
    "POS_ID_TITULO_CODIGO_BARRA", "TAM_ID_TITULO_CODIGO_BARRA", "OBSERVACAO_BOLETO", "NUMERO_BOLETO", "PREFIXO_BOLETO",
    "LOCAL_PAGAMENTO", "REMESSA_COBRANCA_ELETRONICA", "RETORNO_COBRANCA_ELETRONICA", "PREFIXO_REMESSA",
    "EXTENSAO_REMESSA", "PREFIXO_RETORNO", "EXTENSAO_RETORNO", "VERSAO_LEIAUTE_ARQUIVO", "VERSAO_LEIAUTE_LOTE",
    "DENSIDADE_GRAVACAO",
};

// Builds the list's SELECT from the two column arrays. A name added to either array is read, but
// only one in kColunasGravadas is also written back, since the constructor of TF_Banco passes that
// array alone to GravacaoPorColunas.
QString sqlBancos()
{
    // Each name is lowered and given the table's alias, so CODIGO_BANCO becomes b.codigo_banco.
    // The alias is needed because the joined account table also has columns called nome and
    // sequencial_conta_corrente, which would be ambiguous without it.
    QStringList colunas;
    for (const char* c : kColunasGravadas)
        colunas << QStringLiteral("b.") + QString::fromLatin1(c).toLower();
    for (const char* c : kColunasLidas)
        colunas << QStringLiteral("b.") + QString::fromLatin1(c).toLower();
    // The LEFT JOIN keeps banks that have no current account; an inner join would drop them from
    // the list. The account's name is renamed to nome_conta_corrente so that a lookup of NOME
    // still finds the bank's own name.
    return QStringLiteral("SELECT /*PRG# 3466*/ ") + colunas.join(QStringLiteral(", "))
           + QStringLiteral(",\n       cc.numero_conta, cc.nome AS nome_conta_corrente\n"
                            "  FROM korvo_fin.banco b\n"
                            "  LEFT JOIN korvo_fin.conta_corrente cc ON cc.sequencial_conta_corrente = b.sequencial_conta_corrente\n"
                            " ORDER BY b.codigo_banco");
}

// Makes an edit bound to one field of the source. The Qt parent owns it, so callers keep plain
// pointers and do not delete them. The object name is also the only handle on the edits that
// criaCheque makes in a loop and stores in no member.
db::DBEdit* campo(db::DataSource* src, const char* field, QWidget* parent, const QString& nome)
{
    auto* e = new db::DBEdit(src, QString::fromLatin1(field), parent);
    e->setObjectName(nome);
    return e;
}

} // namespace

// Tells whether a boleto homologation exists for the bank, either on an account held at one of its
// branches or on an account that uses one of its accounts as correspondent. TF_Banco_Detalhe uses
// the answer to choose which header fields stay editable.
bool BancoHomologado(const QVariant& codigoBanco)
{
    // A bank without a code, such as a row not yet filled in, has no accounts to look for, so the
    // database is not asked.
    if (codigoBanco.isNull())
        return false;
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG# 3466*/ CASE WHEN EXISTS ("));
    // The direct case walks from the homologation to its account, then to the branch, and compares
    // the branch's bank code.
    q.Add(QStringLiteral("         SELECT 1 FROM korvo_fin.homologacao_boleto h"));
    q.Add(QStringLiteral("           JOIN korvo_fin.conta_corrente c ON c.sequencial_conta_corrente = h.sequencial_conta_corrente"));
    q.Add(QStringLiteral("           JOIN korvo_fin.agencia a ON a.sequencial_agencia = c.sequencial_agencia"));
    q.Add(QStringLiteral("          WHERE a.codigo_banco = :codigo_banco)"));
    // The correspondent case starts at the bank's own account (corr), finds the accounts c that
    // point to it through seq_conta_correspondente, and looks for a homologation on c. The
    // homologated account may therefore belong to a branch of another bank.
    q.Add(QStringLiteral("       OR EXISTS ("));
    q.Add(QStringLiteral("         SELECT 1 FROM korvo_fin.conta_corrente corr"));
    q.Add(QStringLiteral("           JOIN korvo_fin.agencia a ON a.sequencial_agencia = corr.sequencial_agencia"));
    q.Add(QStringLiteral("           JOIN korvo_fin.conta_corrente c ON c.seq_conta_correspondente = corr.sequencial_conta_corrente"));
    q.Add(QStringLiteral("           JOIN korvo_fin.homologacao_boleto h ON h.sequencial_conta_corrente = c.sequencial_conta_corrente"));
    q.Add(QStringLiteral("          WHERE a.codigo_banco = :codigo_banco)"));
    q.Add(QStringLiteral("       THEN 1 ELSE 0 END AS homologado"));
    // The parameter stands in both EXISTS clauses under the same name and is set once for the two
    // of them.
    q.ParamByName(QStringLiteral("codigo_banco")).setValue(codigoBanco);
    q.Open();
    // The CASE has no FROM of its own, so the query gives exactly one row holding 1 or 0, and no
    // test for an empty result is needed.
    return q.FieldByName(QStringLiteral("homologado")).AsInteger() == 1;
}

// ---- TF_Banco ---------------------------------------------------------------------------------

TF_Banco::TF_Banco(QWidget* parent) : TF_EntryGrid2(parent)
{
    setObjectName(QStringLiteral("F_Banco"));
    setWindowTitle(QStringLiteral("Banco"));
    resize(640, 420);

    // The statement has to be in place before the data source and the grid are attached, since the
    // grid's columns name fields of this SELECT.
    Q_Banco.query().setSQL(sqlBancos());
    QStringList gravadas;
    for (const char* c : kColunasGravadas)
        gravadas << QString::fromLatin1(c);
    // The update statements are made from the written columns, with CODIGO_BANCO as the key. The
    // columns in kColunasLidas are left out, so saving a bank here does not overwrite its
    // collection settings.
    GravacaoPorColunas(Upd_Banco, QStringLiteral("korvo_fin.banco"), QStringLiteral("CODIGO_BANCO"), gravadas);
    Q_Banco.CachedUpdates = true;
    Q_Banco.UpdateObject = &Upd_Banco;
    // The two hooks sit on the dataset and not on the window, so they also run when the editor,
    // which shares Q_Banco, inserts or posts a row.
    Q_Banco.AfterInsert = [this](db::DataSet&) { Q_BancoAfterInsert(); };
    Q_Banco.BeforePost = [this](db::DataSet&) { Q_BancoBeforePost(); };
    DS_Banco.setDataSet(&Q_Banco);

    DBGrid1 = GradeLeitura(this, QStringLiteral("DBGrid1"), &DS_Banco,
                        {Coluna("CODIGO_BANCO", QStringLiteral("Código"), 70), Coluna("NOME", QStringLiteral("Nome"), 260),
                         Coluna("HOME_PAGE", QStringLiteral("Home Page"), 220)},
                        &GridModel1);
    alignClient(DBGrid1);
    bindTitleClick(*GridModel1);
    // Through the buttons, so that what they may not do a double click may not either.
    connect(DBGrid1, &QTableView::doubleClicked, B_Altera, &QToolButton::click);

    MainTable = &Q_Banco;
    Grid = DBGrid1;
    B_Print->setEnabled(true);

    // Created once and reused for each new, change or delete request. It comes after the dataset
    // is configured because its controls bind to Q_Banco's fields.
    F_Banco_Detalhe = new TF_Banco_Detalhe(Q_Banco, this);
}

// Members are destroyed before the QWidget base clears its children. Left to Qt's parent-child
// cleanup, the editor would outlive Q_Banco and still hold a reference to it, hence the explicit
// delete here.
TF_Banco::~TF_Banco()
{
    // The editor's controls are bound to Q_Banco: they go first.
    delete F_Banco_Detalhe;
    F_Banco_Detalhe = nullptr;
}

// Fills a new row with the starting values as soon as it is inserted, before the user types. The
// values come as pairs of field name and value, so each name must be a field of the SELECT in
// sqlBancos.
void TF_Banco::Q_BancoAfterInsert()
{
    for (const auto& [campo, valor] : ValoresIniciaisBanco())
        Q_Banco.FieldByName(campo).setValue(valor);
}

// Last step before a bank row is posted: the first remittance number is replaced by what
// NumeroInicialRemessa makes of it, so the rule holds whichever control or code set the field.
void TF_Banco::Q_BancoBeforePost()
{
    db::DataField& f = Q_Banco.FieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"));
    const QVariant v = NumeroInicialRemessa(f.Value());
    // Written only on a difference, so that a value already in its final form does not count as
    // another change to the row.
    if (v != f.Value())
        f.setValue(v);
}

void TF_Banco::B_NovoClick()
{
    F_Banco_Detalhe->NovoRegistro(Q_Banco);
}

// Does nothing on a closed or empty list, where there is no current row for the editor to open. A
// double click on the grid also ends here, through the button.
void TF_Banco::B_AlteraClick()
{
    if (!Q_Banco.Active() || Q_Banco.IsEmpty())
        return;
    F_Banco_Detalhe->AlteraRegistro(Q_Banco);
}

// Deletion goes through the editor window as well, which gets the same dataset and acts on its
// current row.
void TF_Banco::B_ExcluiClick()
{
    if (!Q_Banco.Active() || Q_Banco.IsEmpty())
        return;
    F_Banco_Detalhe->ExcluiRegistro(Q_Banco);
}

// ---- TF_Banco_Detalhe -------------------------------------------------------------------------

TF_Banco_Detalhe::TF_Banco_Detalhe(db::DataSet& banco, QWidget* parent) : TF_DetailGrid2(parent), Q_Banco(banco)
{
    // Q_Banco is a reference to the caller's dataset, so that dataset must outlive this window;
    // the destructor of TF_Banco sees to it. The window has its own data source on it, separate
    // from the list's.
    setObjectName(QStringLiteral("F_Banco_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes do Banco"));
    resize(800, 580);
    DS_Banco.setDataSet(&Q_Banco);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    // This layout has to be installed on the panel before criaCabecalho runs, because that method
    // fetches it back through client->layout() and adds the header to it.
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(8, 6, 8, 8);
    criaCabecalho(client);
    // Made after the header, so that it sits below it, and before the criaXxx calls, since each of
    // them parents its page to PageControl1. The order of those calls is the order of the tabs.
    PageControl1 = new QTabWidget(client);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    box->addWidget(PageControl1, 1);
    criaPagamentoEletronico();
    criaCheque();
    criaTipoCodBar();
    criaExtrato();
    criaProdutos();
    alignClient(client);

    // DBEdit_Codigo exists only after criaCabecalho, so the first focus and the exit handler are
    // set here.
    FirstTabField = DBEdit_Codigo;
    setOnExit(DBEdit_Codigo, [this](QObject*) { DBEdit_CodigoExit(); });

    // These two dialogs edit the rows of the bar-code and statement lists. They are built last,
    // once criaTipoCodBar and criaExtrato have given those datasets their SQL, update statements
    // and insert hooks.
    F_TipoCodBar = new TF_TipoCodBar(Q_TipoCodBar, this);
    F_Extrato_Bancario = new TF_Banco_Detalhe_Extrato_Bancario(Q_Extrato, this);
}

// As with TF_Banco, the lists are members and would be gone by the time the base class removed its
// child windows, so the two dialogs are deleted by hand while the lists still exist.
TF_Banco_Detalhe::~TF_Banco_Detalhe()
{
    // Their controls are bound to this window's lists.
    delete F_TipoCodBar;
    delete F_Extrato_Bancario;
}

// Builds the group above the tabs with code, name, correspondent flag and home page. The code and
// name edits and the check box made here are the controls that aplicaTravaHomologacao later locks
// or frees.
void TF_Banco_Detalhe::criaCabecalho(QWidget* client)
{
    auto* cab = new QGroupBox(client);
    cab->setObjectName(QStringLiteral("GroupBox_Banco"));
    auto* g = new QGridLayout(cab);
    g->setContentsMargins(8, 6, 8, 6);
    DBEdit_Codigo = campo(&DS_Banco, "CODIGO_BANCO", cab, QStringLiteral("DBEdit_Codigo"));
    SomenteDigitos(DBEdit_Codigo, 5);
    DBEdit_Codigo->setMaximumWidth(70);
    DBEdit_Nome = campo(&DS_Banco, "NOME", cab, QStringLiteral("DBEdit_Nome"));
    DBEdit_HomePage = campo(&DS_Banco, "HOME_PAGE", cab, QStringLiteral("DBEdit_HomePage"));
    DBCheckBox_Correspondente = new db::DBCheckBox(&DS_Banco, QStringLiteral("BANCO_CORRESPONDENTE"), cab);
    DBCheckBox_Correspondente->setObjectName(QStringLiteral("DBCheckBox_Correspondente"));
    DBCheckBox_Correspondente->setText(QStringLiteral("Banco Correspondente"));
    // The flag is kept as the texts 1 and 0, so both values are given to the check box;
    // IMPRESSAO_OITAVOS on the cheque page follows the same rule.
    DBCheckBox_Correspondente->ValueChecked = QStringLiteral("1");
    DBCheckBox_Correspondente->ValueUnchecked = QStringLiteral("0");
    g->addWidget(Rotulo(QStringLiteral("Código"), cab, DBEdit_Codigo), 0, 0);
    g->addWidget(Rotulo(QStringLiteral("Nome"), cab, DBEdit_Nome), 0, 1);
    g->addWidget(DBEdit_Codigo, 1, 0);
    g->addWidget(DBEdit_Nome, 1, 1);
    g->addWidget(DBCheckBox_Correspondente, 1, 2);
    g->addWidget(Rotulo(QStringLiteral("Home Page"), cab, DBEdit_HomePage), 2, 0, 1, 2);
    g->addWidget(DBEdit_HomePage, 3, 0, 1, 3);
    g->setColumnStretch(1, 1);
    // The cast holds because the constructor gives this panel a QVBoxLayout. With another kind of
    // layout there, this line would have to change too, as static_cast does not check.
    static_cast<QVBoxLayout*>(client->layout())->addWidget(cab);
}

// Builds the page of the electronic payment settings. The controls are created first and placed
// afterwards, in pairs of label and control. They bind straight to the bank row, so they have no
// save step of their own.
void TF_Banco_Detalhe::criaPagamentoEletronico()
{
    TabSheet_PagamentoEletronico = new QWidget(PageControl1);
    TabSheet_PagamentoEletronico->setObjectName(QStringLiteral("TabSheet_PagamentoEletronico"));
    QWidget* t = TabSheet_PagamentoEletronico;
    DBEdit_GeraRemessa = campo(&DS_Banco, "REMESSA_PAGAMENTO_ELETRONICO", t, QStringLiteral("DBEdit_GeraRemessa"));
    DBEdit_ProcessaRetorno = campo(&DS_Banco, "RETORNO_PAGAMENTO_ELETRONICO", t, QStringLiteral("DBEdit_ProcessaRetorno"));
    DBComboBox_Leiaute = new db::DBComboBox(&DS_Banco, QStringLiteral("LEIAUTE_PAGFOR"), t);
    DBComboBox_Leiaute->setObjectName(QStringLiteral("DBComboBox_Leiaute"));
    DBComboBox_Leiaute->addItems({QStringLiteral("CNAB 240"), QStringLiteral("CNAB 320"), QStringLiteral("CNAB 400"),
                                  QStringLiteral("CNAB 500"), QStringLiteral("CNAB 600")});
    DBEdit_VersaoLeiaute = campo(&DS_Banco, "VERSAO_LEIAUTE_ARQUIVO_PAGFOR", t, QStringLiteral("DBEdit_VersaoLeiaute"));
    DBEdit_VersaoLeiaute->setMaxLength(3);
    DBEdit_Densidade = campo(&DS_Banco, "DENSIDADE_GRAVACAO_PAGFOR", t, QStringLiteral("DBEdit_Densidade"));
    DBEdit_Densidade->setMaxLength(5);
    DBEdit_NumeroInicialRemessa = campo(&DS_Banco, "NUMERO_INICIAL_REMESSA_PAGFOR", t, QStringLiteral("DBEdit_NumeroInicialRemessa"));
    SomenteDigitos(DBEdit_NumeroInicialRemessa, 5);
    DBEdit_ISPB = campo(&DS_Banco, "CODIGO_ISPB", t, QStringLiteral("DBEdit_ISPB"));
    SomenteDigitos(DBEdit_ISPB, 8);
    DBEdit_TipoNumeracaoBoleto = campo(&DS_Banco, "TIPO_NUMERACAO_BOLETO", t, QStringLiteral("DBEdit_TipoNumeracaoBoleto"));
    DBEdit_TipoNumeracaoBoleto->setMaxLength(1);
    DBEdit_NumeroDocumentoBoleto = campo(&DS_Banco, "NUMERO_DOCUMENTO_BOLETO", t, QStringLiteral("DBEdit_NumeroDocumentoBoleto"));
    DBEdit_NumeroDocumentoBoleto->setMaxLength(1);

    auto* g = new QGridLayout(t);
    g->setContentsMargins(10, 10, 10, 10);
    g->setVerticalSpacing(4);
    // Counts grid rows and is captured by reference, so the lambda sees each increase. A label
    // goes in row linha and its control one row below, hence the steps of two: after the first
    // step the label Leiaute is in row 2 and its combo box in row 3.
    int linha = 0;
    auto par = [&](const QString& rotulo, QWidget* w, int col) {
        g->addWidget(Rotulo(rotulo, t, w), linha, col);
        g->addWidget(w, linha + 1, col);
    };
    par(QStringLiteral("Gera Remessa"), DBEdit_GeraRemessa, 0);
    par(QStringLiteral("Processa Retorno"), DBEdit_ProcessaRetorno, 1);
    linha += 2;
    par(QStringLiteral("Leiaute"), DBComboBox_Leiaute, 0);
    par(QStringLiteral("Versão Layout Arquivo"), DBEdit_VersaoLeiaute, 1);
    linha += 2;
    par(QStringLiteral("Densidade Gravação Remessa"), DBEdit_Densidade, 0);
    par(QStringLiteral("Número Inícial Remessa"), DBEdit_NumeroInicialRemessa, 1);
    linha += 2;
    par(QStringLiteral("Código ISPB"), DBEdit_ISPB, 0);
    linha += 2;
    par(QStringLiteral("Tipo Numeração Boleto"), DBEdit_TipoNumeracaoBoleto, 0);
    par(QStringLiteral("Número Documento Boleto"), DBEdit_NumeroDocumentoBoleto, 1);
    linha += 2;
    // After five steps linha is 10, the first row without controls. Giving the stretch to that row
    // and to the empty column 2 keeps the fields together at the top left when the window grows.
    g->setRowStretch(linha, 1);
    g->setColumnStretch(2, 1);
    for (int c = 0; c < 2; ++c)
        g->setColumnMinimumWidth(c, 200);
    PageControl1->addTab(t, QStringLiteral("Pagamento Eletrônico"));
}

// Builds the cheque page in three parts: the sizes, a drawn sample whose buttons open the position
// dialogs, and a table of columns for the second and third cheque. The sample's buttons are tied
// to B_ChequeClick by number, so the two methods must agree on the order.
void TF_Banco_Detalhe::criaCheque()
{
    TabSheet_Cheque = new QWidget(PageControl1);
    TabSheet_Cheque->setObjectName(QStringLiteral("TabSheet_Cheque"));
    QWidget* t = TabSheet_Cheque;
    auto* box = new QVBoxLayout(t);
    box->setContentsMargins(10, 8, 10, 8);

    // The sizes of the form and the printer.
    auto* tamanhos = new QGridLayout;
    DBEdit_QuantidadeLinhas = campo(&DS_Banco, "QUANTIDADE_LINHAS", t, QStringLiteral("DBEdit_QuantidadeLinhas"));
    DBEdit_Largura = campo(&DS_Banco, "LARGURA", t, QStringLiteral("DBEdit_Largura"));
    DBEdit_QuantidadeCheques = campo(&DS_Banco, "QUANTIDADE_CHEQUES", t, QStringLiteral("DBEdit_QuantidadeCheques"));
    DBEdit_DigitoImpressora = campo(&DS_Banco, "DIGITO_IMPRESSORA_CHEQUE", t, QStringLiteral("DBEdit_DigitoImpressora"));
    DBEdit_DigitoImpressora->setMaxLength(5);
    for (db::DBEdit* e : {DBEdit_QuantidadeLinhas, DBEdit_Largura, DBEdit_QuantidadeCheques})
        SomenteDigitos(e, 3);
    DBCheckBox_Oitavos = new db::DBCheckBox(&DS_Banco, QStringLiteral("IMPRESSAO_OITAVOS"), t);
    DBCheckBox_Oitavos->setObjectName(QStringLiteral("DBCheckBox_Oitavos"));
    DBCheckBox_Oitavos->setText(QStringLiteral("Impressão em 1/8\""));
    DBCheckBox_Oitavos->ValueChecked = QStringLiteral("1");
    DBCheckBox_Oitavos->ValueUnchecked = QStringLiteral("0");
    const std::pair<QString, QWidget*> tam[] = {
        {QStringLiteral("Quantidade Linhas"), DBEdit_QuantidadeLinhas},
        {QStringLiteral("Largura"), DBEdit_Largura},
        {QStringLiteral("Quantidade Cheques"), DBEdit_QuantidadeCheques},
        {QStringLiteral("Digito Impressora"), DBEdit_DigitoImpressora},
    };
    // After the four pairs c is 4: the check box goes in column 4, on the row of the edits, and
    // the stretch in column 5.
    int c = 0;
    for (const auto& [rotulo, w] : tam) {
        tamanhos->addWidget(Rotulo(rotulo, t, w), 0, c);
        tamanhos->addWidget(w, 1, c);
        w->setMaximumWidth(110);
        ++c;
    }
    tamanhos->addWidget(DBCheckBox_Oitavos, 1, c);
    tamanhos->setColumnStretch(c + 1, 1);
    box->addLayout(tamanhos);

    // The sample cheque: each element's button opens the dialog of its position.
    auto* cheque = new QFrame(t);
    cheque->setObjectName(QStringLiteral("Panel_Cheque"));
    cheque->setFrameShape(QFrame::Box);
    cheque->setAutoFillBackground(true);
    QPalette pal = cheque->palette();
    pal.setColor(QPalette::Window, QColor(0xE8, 0xF1, 0xE4));
    cheque->setPalette(pal);
    cheque->setFixedHeight(170);
    auto* cg = new QGridLayout(cheque);
    cg->setContentsMargins(12, 10, 12, 10);
    // The texts are a fixed sample and do not come from the bank row. Each ampersand marks a
    // shortcut letter, and the seven letters differ so that no two buttons on the sample share
    // one.
    B_Valor = BotaoLista(cheque, QStringLiteral("B_Valor"), QStringLiteral("&R$ 1.234,78"));
    B_Extenso1 = BotaoLista(cheque, QStringLiteral("B_Extenso1"),
                       QStringLiteral("&Um mil, duzentos e trinta e quatro reais e setenta e oito"));
    B_Extenso2 = BotaoLista(cheque, QStringLiteral("B_Extenso2"), QStringLiteral("cen&tavos ******************************"));
    B_Nominal = BotaoLista(cheque, QStringLiteral("B_Nominal"), QStringLiteral("No&me da Empresa"));
    B_Data = BotaoLista(cheque, QStringLiteral("B_Data"), QStringLiteral("C&idade, Dia de Mês "));
    B_Ano = BotaoLista(cheque, QStringLiteral("B_Ano"), QStringLiteral("&Ano"));
    B_Vencimento = BotaoLista(cheque, QStringLiteral("B_Vencimento"), QStringLiteral("&Vencimento"));
    cg->addWidget(B_Valor, 0, 3, 1, 2);
    cg->addWidget(B_Extenso1, 1, 0, 1, 4);
    cg->addWidget(B_Extenso2, 2, 0, 1, 3);
    cg->addWidget(B_Nominal, 3, 0, 1, 2);
    cg->addWidget(B_Data, 4, 2, 1, 2);
    cg->addWidget(B_Ano, 4, 4);
    cg->addWidget(B_Vencimento, 5, 0);
    for (int k = 0; k < 5; ++k)
        cg->setColumnStretch(k, 1);
    // The place in this list is the number sent to B_ChequeClick: B_Valor is 0, B_Extenso1 is 1,
    // and so on to B_Vencimento with 6. Moving a button in the list without changing the switch
    // there would open another element's dialog.
    int elemento = 0;
    for (QPushButton* b : {B_Valor, B_Extenso1, B_Extenso2, B_Nominal, B_Data, B_Ano, B_Vencimento}) {
        b->setFlat(false);
        // Each button needs its own copy. Capturing elemento by reference would leave the lambdas
        // with a dangling local once this method returns.
        const int e = elemento++;
        bind(b, &QPushButton::clicked, [this, e] { B_ChequeClick(e); });
    }
    box->addWidget(cheque);

    // The columns of the same elements on the second and third cheque of a sheet.
    auto* outros = new QGroupBox(QStringLiteral(" Colunas dos cheques 2 e 3 da folha "), t);
    outros->setObjectName(QStringLiteral("GroupBox_Cheques"));
    auto* og = new QGridLayout(outros);
    og->setContentsMargins(8, 4, 8, 4);
    og->setVerticalSpacing(2);
    // The due date is absent because the bank has no separate due date column for cheques 2 and 3.
    // Each key here is the middle part of a field name, so it must match the names in
    // kColunasGravadas.
    const std::pair<const char*, QString> elementos[] = {
        {"VALOR", QStringLiteral("Valor")},     {"EXTENSO1", QStringLiteral("Extenso 1")},
        {"EXTENSO2", QStringLiteral("Extenso 2")}, {"NOMINAL", QStringLiteral("Nominal")},
        {"DATA", QStringLiteral("Data")},       {"ANO", QStringLiteral("Ano")},
    };
    og->addWidget(Rotulo(QStringLiteral("Cheque 2"), outros), 1, 0);
    og->addWidget(Rotulo(QStringLiteral("Cheque 3"), outros), 2, 0);
    int col = 1;
    for (const auto& [e, rotulo] : elementos) {
        og->addWidget(Rotulo(rotulo, outros), 0, col);
        for (int n = 2; n <= 3; ++n) {
            // Builds the field name from the element and the cheque number: VALOR with n = 2 gives
            // COLUNA_VALOR_CHEQUE2. Row n - 1 puts cheque 2 in row 1 and cheque 3 in row 2, beside
            // their labels, with row 0 left for the headings.
            const QByteArray f = QByteArray("COLUNA_") + e + "_CHEQUE" + QByteArray::number(n);
            auto* ed = campo(&DS_Banco, f.constData(), outros, QStringLiteral("DBEdit_") + QString::fromLatin1(f));
            SomenteDigitos(ed, 3);
            ed->setMaximumWidth(70);
            og->addWidget(ed, n - 1, col);
        }
        ++col;
    }
    box->addWidget(outros);
    box->addStretch(1);
    PageControl1->addTab(t, QStringLiteral("Cheque"));
}

// Prepares the bank's list of bar-code layouts and the page that shows it. The query is only
// described here; abreDetalhes opens it with the bank's code each time the window is shown.
void TF_Banco_Detalhe::criaTipoCodBar()
{
    Q_TipoCodBar.Add(QStringLiteral("SELECT t.id_tipo_codbar, t.codigo_banco, t.descricao, t.codigo_barra_padrao"));
    Q_TipoCodBar.Add(QStringLiteral("  FROM korvo_fin.tipo_codbar t"));
    Q_TipoCodBar.Add(QStringLiteral(" WHERE t.codigo_banco = :codigo_banco"));
    Q_TipoCodBar.Add(QStringLiteral(" ORDER BY t.id_tipo_codbar"));
    Upd_TipoCodBar.InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO korvo_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao, codigo_barra_padrao) "
        "VALUES (:ID_TIPO_CODBAR, :CODIGO_BANCO, :DESCRICAO, :CODIGO_BARRA_PADRAO)")};
    // The WHERE uses the OLD_ value, the key as it was before the edit, because the statement also
    // sets the key. Comparing with the new value would miss the row if the key had been changed.
    Upd_TipoCodBar.ModifySQL = QStringList{QStringLiteral(
        "UPDATE korvo_fin.tipo_codbar SET id_tipo_codbar = :ID_TIPO_CODBAR, codigo_banco = :CODIGO_BANCO, "
        "descricao = :DESCRICAO, codigo_barra_padrao = :CODIGO_BARRA_PADRAO WHERE id_tipo_codbar = :OLD_ID_TIPO_CODBAR")};
    Upd_TipoCodBar.DeleteSQL = QStringList{QStringLiteral("DELETE FROM korvo_fin.tipo_codbar WHERE id_tipo_codbar = :OLD_ID_TIPO_CODBAR")};
    Q_TipoCodBar.CachedUpdates = true;
    Q_TipoCodBar.UpdateObject = &Upd_TipoCodBar;
    // A new layout gets its key from the sequence and the code of the bank being edited, and
    // starts as not default. This runs on insertion, so TF_TipoCodBar opens on a row that already
    // belongs to the bank.
    Q_TipoCodBar.AfterInsert = [this](db::DataSet& q) {
        q.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).setValue(ProximoSequencial(QStringLiteral("KORVO_FIN.SQ_TIPO_CODBAR")));
        q.FieldByName(QStringLiteral("CODIGO_BANCO")).setValue(CodigoBanco());
        q.FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).setValue(0);
    };
    // The field rows go in the layout's own deletion, once the user has agreed to lose them.
    Q_TipoCodBar.BeforeDelete = [this](db::DataSet& q) {
        // The flag is true only while B_ExcluiCodBarClick runs, after the user has said yes. A
        // deletion started in another way leaves the field rows alone.
        if (!excluiCamposDoTipo_)
            return;
        // Uses the connection of the layout's own query, so that this DELETE takes part in the
        // same transaction as the deletion of the layout.
        db::Query del(q.database());
        del.setSQL(QStringLiteral("DELETE FROM korvo_fin.config_boleto WHERE id_tipo_codbar = :id_tipo_codbar"));
        del.ParamByName(QStringLiteral("id_tipo_codbar")).setValue(q.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value());
        del.ExecSQL();
    };
    DS_TipoCodBar.setDataSet(&Q_TipoCodBar);

    TabSheet_TipoCodBar = new QWidget(PageControl1);
    TabSheet_TipoCodBar->setObjectName(QStringLiteral("TabSheet_TipoCodBar"));
    QWidget* t = TabSheet_TipoCodBar;
    Grid_TipoCodBar = GradeLeitura(t, QStringLiteral("Grid_TipoCodBar"), &DS_TipoCodBar,
                                {Coluna("ID_TIPO_CODBAR", QStringLiteral("Código"), 70),
                                 Coluna("DESCRICAO", QStringLiteral("Descrição"), 400)},
                                &GridModel_TipoCodBar);
    // A default layout in blue; the selected row keeps the selection's white.
    GridModel_TipoCodBar->onCellStyle = [this](int row, const db::GridColumn&, db::CellStyle& s) {
        // The position is looked up by name on each call and may be negative when the field is not
        // there, so it is tested before being used as an index.
        const int f = Q_TipoCodBar.FieldIndex(QStringLiteral("CODIGO_BARRA_PADRAO"));
        if (f >= 0 && Q_TipoCodBar.valueAt(row, f).toInt() == 1)
            s.foreground = QColor(Qt::blue);
    };
    GridModel_TipoCodBar->onTitleClick = [this](const db::GridColumn& c) {
        runHandler([&] { OrdenaConsultaPorColuna(*GridModel_TipoCodBar, c); });
    };
    connect(Grid_TipoCodBar, &QTableView::doubleClicked, B_ModificaCodBar, &QPushButton::click);

    B_AdicionaCodBar = BotaoLista(t, QStringLiteral("B_AdicionaCodBar"), QStringLiteral("Adiciona"));
    B_ModificaCodBar = BotaoLista(t, QStringLiteral("B_ModificaCodBar"), QStringLiteral("Modifica"));
    B_ExcluiCodBar = BotaoLista(t, QStringLiteral("B_ExcluiCodBar"), QStringLiteral("Exclui"));
    B_CopiaCodBar = BotaoLista(t, QStringLiteral("B_CopiaCodBar"), QStringLiteral("&Copia"));
    bind(B_AdicionaCodBar, &QPushButton::clicked, [this] { B_AdicionaCodBarClick(); });
    bind(B_ModificaCodBar, &QPushButton::clicked, [this] { B_ModificaCodBarClick(); });
    bind(B_ExcluiCodBar, &QPushButton::clicked, [this] { B_ExcluiCodBarClick(); });
    bind(B_CopiaCodBar, &QPushButton::clicked, [this] { B_CopiaCodBarClick(); });

    // The pop-up entries act only while their button does.
    PopupMenu_CodBar = new QMenu(t);
    PopupMenu_CodBar->setObjectName(QStringLiteral("PopupMenu_CodBar"));
    Adiciona_CodBar = PopupMenu_CodBar->addAction(QStringLiteral("Adiciona"));
    Modifica_CodBar = PopupMenu_CodBar->addAction(QStringLiteral("Modifica"));
    Exclui_CodBar = PopupMenu_CodBar->addAction(QStringLiteral("Exclui"));
    Copia_CodBar = PopupMenu_CodBar->addAction(QStringLiteral("Cópia"));
    // Pairs each entry with the button that does the same work, so that the menu has no logic of
    // its own and follows the button's enabled state.
    const std::pair<QAction*, QPushButton*> itens[] = {
        {Adiciona_CodBar, B_AdicionaCodBar}, {Modifica_CodBar, B_ModificaCodBar},
        {Exclui_CodBar, B_ExcluiCodBar},     {Copia_CodBar, B_CopiaCodBar}};
    for (const auto& [acao, b] : itens) {
        // A structured binding cannot be captured by a lambda before C++20, so the pointer is
        // first copied into an ordinary local.
        QPushButton* alvo = b;
        connect(acao, &QAction::triggered, this, [alvo] {
            if (alvo->isEnabled())
                alvo->click();
        });
    }
    Grid_TipoCodBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid_TipoCodBar, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // For a scrolling view Qt gives this position relative to the viewport, not the outer
        // widget; mapping it from the grid itself would shift the menu by the size of the headers.
        PopupMenu_CodBar->exec(Grid_TipoCodBar->viewport()->mapToGlobal(p));
    });

    // A legend for the colour set in onCellStyle. The blue is written separately in the square,
    // the label and that hook, so a change of colour has to be made in the three places.
    auto* legenda = new QLabel(t);
    legenda->setObjectName(QStringLiteral("Shape_Padrao"));
    legenda->setFixedSize(14, 14);
    legenda->setStyleSheet(QStringLiteral("background: blue; border: 1px solid black;"));
    Label_Padrao = new QLabel(QStringLiteral("Código de Barra Padrão"), t);
    Label_Padrao->setObjectName(QStringLiteral("Label_Padrao"));
    QPalette lp = Label_Padrao->palette();
    lp.setColor(QPalette::WindowText, Qt::blue);
    Label_Padrao->setPalette(lp);

    auto* g = new QGridLayout(t);
    g->setContentsMargins(10, 10, 10, 10);
    // The grid covers rows 0 to 4 while the four buttons take rows 0 to 3. The stretch on row 4
    // absorbs the spare height and keeps the buttons at the top.
    g->addWidget(Grid_TipoCodBar, 0, 0, 5, 1);
    g->addWidget(B_AdicionaCodBar, 0, 1);
    g->addWidget(B_ModificaCodBar, 1, 1);
    g->addWidget(B_ExcluiCodBar, 2, 1);
    g->addWidget(B_CopiaCodBar, 3, 1);
    g->setRowStretch(4, 1);
    auto* leg = new QHBoxLayout;
    leg->addWidget(legenda);
    leg->addWidget(Label_Padrao);
    leg->addStretch(1);
    g->addLayout(leg, 5, 0, 1, 2);
    PageControl1->addTab(t, QStringLiteral("Tipos de Códigos de Barra"));
}

// Prepares the list that maps a bank's statement descriptions to the credit and debit histories,
// and its page. As with the layouts, the query waits for abreDetalhes to supply the bank's code.
void TF_Banco_Detalhe::criaExtrato()
{
    Q_Extrato.Add(QStringLiteral("SELECT /*PRG# 3467*/ h.id_histor_conciliacao_extrato, h.codigo_banco, h.historico_correspondente,"));
    Q_Extrato.Add(QStringLiteral("       h.codigo_historico_bancario, cre.descricao AS desc_hist_cre,"));
    Q_Extrato.Add(QStringLiteral("       h.codigo_historico_bancario_deb, deb.descricao AS desc_hist_deb,"));
    Q_Extrato.Add(QStringLiteral("       h.atualiza_extrato, h.forma_busca_hist_bancario"));
    Q_Extrato.Add(QStringLiteral("  FROM korvo_fin.historico_conciliacao_extrato h"));
    // The same history table is joined twice, once for the credit code and once for the debit
    // code. Both are left joins, so a row with only one of the codes, or neither, still appears,
    // with the missing description null.
    Q_Extrato.Add(QStringLiteral("  LEFT JOIN korvo_fin.historico_bancario cre ON cre.codigo_historico_bancario = h.codigo_historico_bancario"));
    Q_Extrato.Add(QStringLiteral("  LEFT JOIN korvo_fin.historico_bancario deb ON deb.codigo_historico_bancario = h.codigo_historico_bancario_deb"));
    Q_Extrato.Add(QStringLiteral(" WHERE h.codigo_banco = :codigo_banco"));
    Q_Extrato.Add(QStringLiteral(" ORDER BY h.id_histor_conciliacao_extrato"));
    // Names the table's own columns for the INSERT. The VALUES list below must keep this order,
    // and the two joined descriptions stay out because they belong to another table.
    const QString colunas = QStringLiteral(
        "id_histor_conciliacao_extrato, codigo_banco, historico_correspondente, codigo_historico_bancario, "
        "codigo_historico_bancario_deb, atualiza_extrato, forma_busca_hist_bancario");
    Upd_Extrato.InsertSQL = QStringList{
        QStringLiteral("INSERT INTO korvo_fin.historico_conciliacao_extrato (") + colunas
        + QStringLiteral(") VALUES (:ID_HISTOR_CONCILIACAO_EXTRATO, :CODIGO_BANCO, :HISTORICO_CORRESPONDENTE, "
                         ":CODIGO_HISTORICO_BANCARIO, :CODIGO_HISTORICO_BANCARIO_DEB, :ATUALIZA_EXTRATO, :FORMA_BUSCA_HIST_BANCARIO)")};
    // Unlike the layouts' UPDATE, this one does not set the key, which stays as the sequence gave
    // it on insertion.
    Upd_Extrato.ModifySQL = QStringList{QStringLiteral(
        "UPDATE korvo_fin.historico_conciliacao_extrato SET codigo_banco = :CODIGO_BANCO, "
        "historico_correspondente = :HISTORICO_CORRESPONDENTE, codigo_historico_bancario = :CODIGO_HISTORICO_BANCARIO, "
        "codigo_historico_bancario_deb = :CODIGO_HISTORICO_BANCARIO_DEB, atualiza_extrato = :ATUALIZA_EXTRATO, "
        "forma_busca_hist_bancario = :FORMA_BUSCA_HIST_BANCARIO "
        "WHERE id_histor_conciliacao_extrato = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO")};
    Upd_Extrato.DeleteSQL = QStringList{QStringLiteral(
        "DELETE FROM korvo_fin.historico_conciliacao_extrato WHERE id_histor_conciliacao_extrato = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO")};
    Q_Extrato.CachedUpdates = true;
    Q_Extrato.UpdateObject = &Upd_Extrato;
    // The key and the bank come first and the default values after them, so a default for one of
    // these two fields would replace what was set here.
    Q_Extrato.AfterInsert = [this](db::DataSet& q) {
        q.FieldByName(QStringLiteral("ID_HISTOR_CONCILIACAO_EXTRATO"))
            .setValue(ProximoSequencial(QStringLiteral("KORVO_FIN.SQ_HISTOR_CONCILIACAO_EXTRATO")));
        q.FieldByName(QStringLiteral("CODIGO_BANCO")).setValue(CodigoBanco());
        for (const auto& [campo, valor] : ValoresIniciaisExtrato())
            q.FieldByName(campo).setValue(valor);
    };
    DS_Extrato.setDataSet(&Q_Extrato);

    TabSheet_Extrato = new QWidget(PageControl1);
    TabSheet_Extrato->setObjectName(QStringLiteral("TabSheet_Extrato"));
    QWidget* t = TabSheet_Extrato;
    // Built apart from the list because it needs a property that the Coluna call does not set: the
    // value is drawn as a check box instead of text.
    db::GridColumn atualiza = Coluna("ATUALIZA_EXTRATO", QStringLiteral("Atualiza"), 64);
    atualiza.checkBox = true;
    Grid_Extrato = GradeLeitura(t, QStringLiteral("Grid_Extrato"), &DS_Extrato,
                             {Coluna("HISTORICO_CORRESPONDENTE", QStringLiteral("Descrição"), 150),
                              Coluna("CODIGO_HISTORICO_BANCARIO", QStringLiteral("Crédito"), 55),
                              Coluna("DESC_HIST_CRE", QStringLiteral("Histórico Crédito"), 165),
                              Coluna("CODIGO_HISTORICO_BANCARIO_DEB", QStringLiteral("Débito"), 55),
                              Coluna("DESC_HIST_DEB", QStringLiteral("Histórico Débito"), 165), atualiza},
                             &GridModel_Extrato);
    GridModel_Extrato->onTitleClick = [this](const db::GridColumn& c) {
        runHandler([&] { OrdenaConsultaPorColuna(*GridModel_Extrato, c); });
    };
    connect(Grid_Extrato, &QTableView::doubleClicked, B_ModificaExtrato, &QPushButton::click);
    B_AdicionaExtrato = BotaoLista(t, QStringLiteral("B_AdicionaExtrato"), QStringLiteral("&Adiciona"));
    B_ModificaExtrato = BotaoLista(t, QStringLiteral("B_ModificaExtrato"), QStringLiteral("&Modifica"));
    B_ExcluiExtrato = BotaoLista(t, QStringLiteral("B_ExcluiExtrato"), QStringLiteral("&Exclui"));
    bind(B_AdicionaExtrato, &QPushButton::clicked, [this] { B_AdicionaExtratoClick(); });
    bind(B_ModificaExtrato, &QPushButton::clicked, [this] { B_ModificaExtratoClick(); });
    bind(B_ExcluiExtrato, &QPushButton::clicked, [this] { B_ExcluiExtratoClick(); });
    PopupMenu_Extrato = new QMenu(t);
    PopupMenu_Extrato->setObjectName(QStringLiteral("PopupMenu_Extrato"));
    for (QPushButton* b : {B_AdicionaExtrato, B_ModificaExtrato, B_ExcluiExtrato}) {
        QAction* a = PopupMenu_Extrato->addAction(b->text());
        // No enabled test is needed in between, as click() does nothing on a disabled button. The
        // entries take the buttons' texts, shortcut marks included.
        connect(a, &QAction::triggered, b, &QPushButton::click);
    }
    Grid_Extrato->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid_Extrato, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu_Extrato->exec(Grid_Extrato->viewport()->mapToGlobal(p));
    });

    auto* g = new QGridLayout(t);
    g->setContentsMargins(10, 10, 10, 10);
    g->addWidget(Grid_Extrato, 0, 0, 4, 1);
    g->addWidget(B_AdicionaExtrato, 0, 1);
    g->addWidget(B_ModificaExtrato, 1, 1);
    g->addWidget(B_ExcluiExtrato, 2, 1);
    g->setRowStretch(3, 1);
    PageControl1->addTab(t, QStringLiteral("Extrato Bancário"));
}

// Prepares the products linked to the bank and their page, which offers adding and removing but no
// editing. There is no insert hook either: B_AdicionaProdutoClick fills the keys itself after the
// user has chosen a product.
void TF_Banco_Detalhe::criaProdutos()
{
    Q_ProdutoFinanceiro.Add(QStringLiteral("SELECT bp.id_banco_produto_financeiro, bp.id_produto_financeiro, bp.codigo_banco, p.descricao"));
    Q_ProdutoFinanceiro.Add(QStringLiteral("  FROM korvo_fin.banco_produto_financeiro bp"));
    // The description comes from the product table and is not part of the update statements, so it
    // can be set on a row for display without being written to the link table.
    Q_ProdutoFinanceiro.Add(QStringLiteral("  JOIN korvo_fin.produto_financeiro p ON p.id_produto_financeiro = bp.id_produto_financeiro"));
    Q_ProdutoFinanceiro.Add(QStringLiteral(" WHERE bp.codigo_banco = :codigo_banco"));
    Q_ProdutoFinanceiro.Add(QStringLiteral(" ORDER BY p.descricao"));
    Upd_ProdutoFinanceiro.InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO korvo_fin.banco_produto_financeiro (id_banco_produto_financeiro, id_produto_financeiro, codigo_banco) "
        "VALUES (:ID_BANCO_PRODUTO_FINANCEIRO, :ID_PRODUTO_FINANCEIRO, :CODIGO_BANCO)")};
    Upd_ProdutoFinanceiro.ModifySQL = QStringList{QStringLiteral(
        "UPDATE korvo_fin.banco_produto_financeiro SET id_produto_financeiro = :ID_PRODUTO_FINANCEIRO, "
        "codigo_banco = :CODIGO_BANCO WHERE id_banco_produto_financeiro = :OLD_ID_BANCO_PRODUTO_FINANCEIRO")};
    Upd_ProdutoFinanceiro.DeleteSQL = QStringList{QStringLiteral(
        "DELETE FROM korvo_fin.banco_produto_financeiro WHERE id_banco_produto_financeiro = :OLD_ID_BANCO_PRODUTO_FINANCEIRO")};
    Q_ProdutoFinanceiro.CachedUpdates = true;
    Q_ProdutoFinanceiro.UpdateObject = &Upd_ProdutoFinanceiro;
    DS_ProdutoFinanceiro.setDataSet(&Q_ProdutoFinanceiro);

    TabSheet_Produtos = new QWidget(PageControl1);
    TabSheet_Produtos->setObjectName(QStringLiteral("TabSheet_Produtos"));
    QWidget* t = TabSheet_Produtos;
    Grid_Produto = GradeLeitura(t, QStringLiteral("Grid_Produto"), &DS_ProdutoFinanceiro,
                             {Coluna("ID_PRODUTO_FINANCEIRO", QStringLiteral("Código"), 70),
                              Coluna("DESCRICAO", QStringLiteral("Descrição"), 400)},
                             &GridModel_Produto);
    B_AdicionaProduto = BotaoLista(t, QStringLiteral("B_AdicionaProduto"), QStringLiteral("Adiciona"));
    B_ExcluiProduto = BotaoLista(t, QStringLiteral("B_ExcluiProduto"), QStringLiteral("Exclui"));
    bind(B_AdicionaProduto, &QPushButton::clicked, [this] { B_AdicionaProdutoClick(); });
    bind(B_ExcluiProduto, &QPushButton::clicked, [this] { B_ExcluiProdutoClick(); });
    auto* g = new QGridLayout(t);
    g->setContentsMargins(10, 10, 10, 10);
    g->addWidget(Grid_Produto, 0, 0, 3, 1);
    g->addWidget(B_AdicionaProduto, 0, 1);
    g->addWidget(B_ExcluiProduto, 1, 1);
    g->setRowStretch(2, 1);
    PageControl1->addTab(t, QStringLiteral("Produtos Financeiros"));
}

// Gives the code of the bank being edited, or a null value when there is none. A first bank being
// inserted into an empty list still counts, because the dataset is then in an editing state; only
// a closed list, or an empty one at rest, gives null.
QVariant TF_Banco_Detalhe::CodigoBanco() const
{
    if (!Q_Banco.Active() || (Q_Banco.IsEmpty() && !Q_Banco.editing()))
        return {};
    return Q_Banco.FieldByName(QStringLiteral("CODIGO_BANCO")).Value();
}

// Reopens the three lists with one reading of the bank's code, so that they show the same bank.
// For a new bank the code may still be null, and that null is what the lists receive.
void TF_Banco_Detalhe::abreDetalhes()
{
    const QVariant codigo = CodigoBanco();
    ReabreDetalhe(Q_TipoCodBar, QStringLiteral("codigo_banco"), codigo);
    ReabreDetalhe(Q_ProdutoFinanceiro, QStringLiteral("codigo_banco"), codigo);
    ReabreDetalhe(Q_Extrato, QStringLiteral("codigo_banco"), codigo);
}

// Decides what may change in the header. TravaDoCabecalho gets two facts, whether the row is being
// inserted and whether the bank is homologated, and its answer is applied to the fields and to
// their controls.
void TF_Banco_Detalhe::aplicaTravaHomologacao()
{
    const bool inserindo = Q_Banco.State() == db::DataSetState::Insert;
    // A bank being inserted is passed as not homologated without running the query, because the &&
    // stops at its first operand.
    const TravaHomologacao trava = TravaDoCabecalho(inserindo, !inserindo && BancoHomologado(CodigoBanco()));
    // The fields themselves are locked, so that the edits stay read-only whatever the row does.
    Q_Banco.FieldByName(QStringLiteral("CODIGO_BANCO")).ReadOnly = !trava.codigoEditavel;
    Q_Banco.FieldByName(QStringLiteral("NOME")).ReadOnly = !trava.nomeEditavel;
    // The edits are refreshed after ReadOnly has changed, so that they take up the new state of
    // their fields before HabilitaEdicaoControle adjusts them.
    DBEdit_Codigo->link().binding().refresh();
    DBEdit_Nome->link().binding().refresh();
    HabilitaEdicaoControle(DBEdit_Codigo, trava.codigoEditavel);
    HabilitaEdicaoControle(DBEdit_Nome, trava.nomeEditavel);
    DBCheckBox_Correspondente->setEnabled(trava.correspondenteHabilitado);
}

// The base class runs first. The lock comes after it and reads the dataset's state, so the row
// must already be in insert when a new bank is shown; otherwise it would be treated as an existing
// one.
void TF_Banco_Detalhe::FormShow()
{
    TF_DetailGrid2::FormShow();
    abreDetalhes();
    aplicaTravaHomologacao();
}

void TF_Banco_Detalhe::DBEdit_CodigoExit()
{
    // Leaves the row alone when the exit is only focus being given back, and when the dataset is
    // not in insert or edit, where setting a field would have no row to change.
    if (RetomandoFoco() || !Q_Banco.Active() || !Q_Banco.editing())
        return;
    const QVariant codigo = Q_Banco.FieldByName(QStringLiteral("CODIGO_BANCO")).Value();
    // Both start as null and stay so for an empty code, in which case the name and home page are
    // cleared without a search.
    QVariant nome, home;
    if (!codigo.isNull()) {
        nome = BuscaValor(QStringLiteral("KORVO_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), codigo);
        home = BuscaValor(QStringLiteral("KORVO_FIN.BANCO"), QStringLiteral("HOME_PAGE"), QStringLiteral("CODIGO_BANCO"), codigo);
    }
    Q_Banco.FieldByName(QStringLiteral("NOME")).setValue(nome);
    Q_Banco.FieldByName(QStringLiteral("HOME_PAGE")).setValue(home);
}

// Saves the bank row and goes on editing it, so that a detail row can refer to a bank already
// stored. It is called before details are added, changed or copied. If Grava throws, neither Edit
// nor the caller's next step is reached, and no detail dialog opens for an unsaved bank.
void TF_Banco_Detalhe::gravaBancoAntes()
{
    if (!Q_Banco.editing())
        return;
    Grava();
    Q_Banco.Edit();
}

// Puts the bank back in edit after a detail deletion if it was left at rest. A row still being
// inserted or edited is not touched, so its pending changes stay, and an empty list is skipped
// because it has no row to edit.
void TF_Banco_Detalhe::voltaEdicao()
{
    if (Q_Banco.Active() && !Q_Banco.IsEmpty() && Q_Banco.State() == db::DataSetState::Browse)
        Q_Banco.Edit();
}

// ---- layouts

void TF_Banco_Detalhe::B_AdicionaCodBarClick()
{
    // For a new bank this must come first: the insert hook copies the bank's code into the layout,
    // and that code should already be stored.
    gravaBancoAntes();
    F_TipoCodBar->NovoRegistro(Q_TipoCodBar);
}

void TF_Banco_Detalhe::B_ModificaCodBarClick()
{
    // The test comes before the save, so that with nothing to change the bank is not written
    // either.
    if (!Q_TipoCodBar.Active() || Q_TipoCodBar.IsEmpty())
        return;
    gravaBancoAntes();
    F_TipoCodBar->AlteraRegistro(Q_TipoCodBar);
}

// Deletes the current layout and, if the user agrees, its field rows. The method only counts, asks
// and sets excluiCamposDoTipo_; the field rows are removed by the BeforeDelete hook while
// ExcluiRegistro deletes the layout.
void TF_Banco_Detalhe::B_ExcluiCodBarClick()
{
    if (!Q_TipoCodBar.Active() || Q_TipoCodBar.IsEmpty()) {
        dialogs().warning(QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"));
        return;
    }
    const QVariant id = Q_TipoCodBar.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value();
    // The column argument carries an aggregate, so the lookup gives the number of field rows for
    // this layout. With none, the first question is skipped.
    const int campos = int(BuscaValor(QStringLiteral("KORVO_FIN.CONFIG_BOLETO"), QStringLiteral("COUNT(1)"),
                                      QStringLiteral("ID_TIPO_CODBAR"), id)
                               .toLongLong());
    // Both questions come before anything is deleted; the field rows and the layout then go in
    // one transaction, or neither does.
    if (campos > 0
        && dialogs().message(MsgKind::Confirmation, QStringLiteral(".:: Confirmação ::."),
                             QStringLiteral("Existem registros de campos para esse tipo de CodBar.\n"
                                            "Deseja excluir eles para poder continuar?"),
                             {mrYes, mrNo})
               != mrYes)
        return;
    // Resets the flag however the method ends, including by an exception from ExcluiRegistro. A
    // flag left true would make a later deletion remove field rows without asking.
    struct Limpa {
        bool& flag;
        ~Limpa() { flag = false; }
    } limpa{excluiCamposDoTipo_};
    // With 12 field rows the flag becomes true and the hook deletes them; with 0 it stays false
    // and the hook returns at once.
    excluiCamposDoTipo_ = campos > 0;
    F_TipoCodBar->ExcluiRegistro(Q_TipoCodBar);
    voltaEdicao();
}

void TF_Banco_Detalhe::B_CopiaCodBarClick()
{
    if (!Q_TipoCodBar.Active() || Q_TipoCodBar.IsEmpty()) {
        dialogs().warning(QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!"));
        return;
    }
    gravaBancoAntes();
    // Read before the dialog opens, because the list is read again afterwards and its current row
    // could then be a different one.
    const QVariant atual = Q_TipoCodBar.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value();
    {
        // The inner block destroys the dialog before the list is read again. Its source bank and
        // layout are plain members and have to be set before ShowModal.
        TF_Copia_Config_Boleto copia(this);
        copia.codigoBancoOrigem = CodigoBanco().toDouble();
        copia.idTipoCodBarOrigem = atual.toDouble();
        copia.ShowModal();
    }
    // A copy may have added layouts that this list has not loaded, so it is read again, with the
    // id noted above handed over as the row of interest.
    ReleDetalhe(Q_TipoCodBar, QStringLiteral("ID_TIPO_CODBAR"), atual);
}

// ---- statement histories

void TF_Banco_Detalhe::B_AdicionaExtratoClick()
{
    // The same rule as for the layouts: the bank is stored before a history that carries its code
    // is inserted.
    gravaBancoAntes();
    F_Extrato_Bancario->NovoRegistro(Q_Extrato);
}

void TF_Banco_Detalhe::B_ModificaExtratoClick()
{
    if (!Q_Extrato.Active() || Q_Extrato.IsEmpty())
        return;
    gravaBancoAntes();
    F_Extrato_Bancario->AlteraRegistro(Q_Extrato);
}

void TF_Banco_Detalhe::B_ExcluiExtratoClick()
{
    if (!Q_Extrato.Active() || Q_Extrato.IsEmpty())
        return;
    // The bank is not saved first here, since removing an existing history needs nothing new from
    // the bank row; voltaEdicao then makes sure that editing can go on.
    F_Extrato_Bancario->ExcluiRegistro(Q_Extrato);
    voltaEdicao();
}

// ---- financial products

void TF_Banco_Detalhe::B_AdicionaProdutoClick()
{
    // Saves the bank, lets the user pick a product it does not have yet, and stores the link at
    // once. The link does not wait for the bank window to be confirmed.
    gravaBancoAntes();
    const QVariant banco = CodigoBanco();
    if (banco.isNull())
        return;
    // The bank's code reaches the search's SQL through the in-list table, as a bound value.
    ClausulaIn limpa(kChave, banco.toDouble());
    const QVariant escolhido = PesquisaGlobal5().Open(
        QStringLiteral("SELECT p.id_produto_financeiro AS \"Código\", p.descricao AS \"Descrição\"\n"
                       "  FROM korvo_fin.produto_financeiro p\n"
                       " WHERE NOT EXISTS (SELECT 1 FROM korvo_fin.banco_produto_financeiro bp\n"
                       "                    WHERE bp.id_produto_financeiro = p.id_produto_financeiro\n"
                       "                      AND bp.codigo_banco IN (SELECT numero FROM korvo.clausula_in WHERE chave = %1))")
            .arg(kChave),
        1, 2, 3, pgWordSearch);
    // A null choice means nothing was picked; returning before Append leaves the list without a
    // half-filled row.
    if (escolhido.isNull())
        return;
    // The row is completed before it is saved: a key from the sequence, the chosen product and the
    // bank read earlier. The description is looked up only so that the grid can show it without
    // reopening the query.
    Q_ProdutoFinanceiro.Append();
    Q_ProdutoFinanceiro.FieldByName(QStringLiteral("ID_BANCO_PRODUTO_FINANCEIRO"))
        .setValue(ProximoSequencial(QStringLiteral("KORVO_FIN.SQ_BANCO_PRODUTO_FINANCEIRO")));
    Q_ProdutoFinanceiro.FieldByName(QStringLiteral("ID_PRODUTO_FINANCEIRO")).setValue(escolhido);
    Q_ProdutoFinanceiro.FieldByName(QStringLiteral("CODIGO_BANCO")).setValue(banco);
    Q_ProdutoFinanceiro.FieldByName(QStringLiteral("DESCRICAO"))
        .setValue(BuscaValor(QStringLiteral("KORVO_FIN.PRODUTO_FINANCEIRO"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("ID_PRODUTO_FINANCEIRO"), escolhido));
    try {
        db::saveCachedUpdates(Q_ProdutoFinanceiro);
    } catch (...) {
        // On failure the row under edit is dropped first and then the cached change, so the grid
        // does not keep a link the database refused. The exception goes on to the caller.
        Q_ProdutoFinanceiro.Cancel();
        Q_ProdutoFinanceiro.CancelUpdates();
        throw;
    }
}

void TF_Banco_Detalhe::B_ExcluiProdutoClick()
{
    if (!Q_ProdutoFinanceiro.Active() || Q_ProdutoFinanceiro.IsEmpty())
        return;
    if (dialogs().message(MsgKind::Confirmation, QStringLiteral(".:: Confirmação ::."),
                          QStringLiteral("Deseja excluir o registro ?"), {mrYes, mrNo})
        != mrYes)
        return;
    // Reached only after a yes. It removes the link between bank and product through DeleteSQL;
    // the product itself stays.
    db::deleteCachedRecord(Q_ProdutoFinanceiro);
}

// ---- cheque positions

void TF_Banco_Detalhe::B_ChequeClick(int elemento)
{
    // Opens the position dialog for the element number given by criaCheque, from 0 for the value
    // to 6 for the due date, which falls under default. The dialog gets Q_Banco itself, so it
    // works on the same row as this window. The pointer destroys it on return, before its Qt
    // parent would.
    std::unique_ptr<TF_Detalhe_Banco_Cheque> d;
    switch (elemento) {
    case 0: d = std::make_unique<TF_Detalhe_Banco_Cheque_Valores>(Q_Banco, this); break;
    case 1: d = std::make_unique<TF_Detalhe_Banco_Cheque_Extenso>(Q_Banco, this); break;
    case 2: d = std::make_unique<TF_Detalhe_Banco_Cheque_Extenso2>(Q_Banco, this); break;
    case 3: d = std::make_unique<TF_Detalhe_Banco_Cheque_Nominal>(Q_Banco, this); break;
    case 4: d = std::make_unique<TF_Detalhe_Banco_Cheque_Data>(Q_Banco, this); break;
    case 5: d = std::make_unique<TF_Detalhe_Banco_Cheque_Ano>(Q_Banco, this); break;
    default: d = std::make_unique<TF_Detalhe_Banco_Cheque_Vencimento>(Q_Banco, this); break;
    }
    d->ShowModal();
}

} // namespace korvo::payables
