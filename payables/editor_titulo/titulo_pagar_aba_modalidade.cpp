/*
 * Keeps a title's payment modalities in a cached row query, shows them in a grid and hands adding,
 * changing and deleting to a separate modality window. After each of these actions the rows are
 * read again, and the query's open event works out the title's uncovered value, which in turn
 * enables the add button and may update the title's portfolio value. The insert event fills a new
 * row and the post event validates it, stopping the post by an exception. The title itself belongs
 * to the editor and is reached through titulo(), so its state (closed, shown, edited or inserted)
 * steers most steps here.
 */
#include "payables/editor_titulo/titulo_pagar_aba_modalidade.h"

#include "forms/detailgrid_exit.h"
#include "forms/widget_helpers.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "payables/comum/controles.h"
#include "payables/editor_modalidade/modalidade_regras.h"
#include "payables/editor_titulo/titulo_controles.h"
#include "payables/editor_titulo/titulo_pagar_detalhe.h"
#include "payables/editor_modalidade/titulo_pagar_detalhe_modalidade.h"
#include "platform/db/errors.h"
#include "platform/db/gridmodel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo::payables {

namespace {

const char* const kFormatoValor = "##,###,##0.00";
// The fields that get the amount format after each open; a name the query does not return is
// skipped there.
const char* const kColunasValor[] = {"VALOR", "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_HONORARIO",
                                     "VALOR_OUTRAS_ENTIDADES"};

QToolButton* botao(QWidget* parent, const QString& nome, const QString& texto)
{
    auto* b = newSpeedButton(parent, nome, texto, QString(), QSize(96, 26), false);
    return b;
}

} // namespace

AbaModalidade::AbaModalidade(TF_Titulo_Pagar_Detalhe& e)
    : AbaTitulo(e, QStringLiteral("TabSheet_Modalidade"), QStringLiteral("Modalidade Pagamento"))
{
    // The SQL and the events are set before anything can open the query, so the first reading
    // already passes through the handlers.
    configuraTituloModalidade(Q_Titulo_Modalidade, Upd_Titulo_Modalidade);
    Q_Total_Modalidade.setSQL(sqlTotalModalidade());
    DS_Titulo_Modalidade.setDataSet(&Q_Titulo_Modalidade);
    Q_Titulo_Modalidade.AfterOpen = [this](db::DataSet&) { Q_Titulo_ModalidadeAfterOpen(); };
    Q_Titulo_Modalidade.AfterInsert = [this](db::DataSet&) { Q_Titulo_ModalidadeAfterInsert(); };
    Q_Titulo_Modalidade.BeforePost = [this](db::DataSet&) { Q_Titulo_ModalidadeBeforePost(); };

    auto* box = new QVBoxLayout(TabSheet);
    box->setContentsMargins(8, 6, 8, 8);
    box->setSpacing(4);
    auto* barra = new QWidget(TabSheet);
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(0, 0, 0, 0);
    SpeedButton1 = botao(barra, ctl::M_Adiciona, QStringLiteral("Ad&iciona"));
    SpeedButton2 = botao(barra, ctl::M_Modifica, QStringLiteral("&Modifica"));
    SpeedButton3 = botao(barra, ctl::M_Exclui, QStringLiteral("Excl&ui"));
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3})
        h->addWidget(b);
    h->addStretch(1);
    box->addWidget(barra);

    DBGrid3 = new QTableView(TabSheet);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid3->verticalHeader()->hide();
    DBGrid3->verticalHeader()->setDefaultSectionSize(20);
    DBGrid3->horizontalHeader()->setStretchLastSection(true);
    GridModel3 = new db::GridModel(&DS_Titulo_Modalidade, DBGrid3);
    // Built apart from the others because it needs its display format set before it is put into
    // the column list.
    db::GridColumn valor = Coluna("VALOR", QStringLiteral("Valor"), 110);
    valor.displayFormat = QString::fromLatin1(kFormatoValor);
    GridModel3->setColumns({Coluna("CODIGO_BANCO_MODALIDADE", QStringLiteral("Banco"), 60),
                            Coluna("MODALIDADE_PAGAMENTO", QStringLiteral("Modalidade"), 90),
                            Coluna("DESCRICAO_MODALIDADE", QStringLiteral("Descrição"), 300), valor,
                            Coluna("BANCO_CREDITO", QStringLiteral("Banco Favorecido"), 200)});
    GridModel3->attach(DBGrid3);
    box->addWidget(DBGrid3, 1);

    editor.bind(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    editor.bind(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    editor.bind(SpeedButton3, &QToolButton::clicked, [this] { SpeedButton3Click(); });
    editor.bind(DBGrid3, &QTableView::doubleClicked, [this] { DBGrid3DblClick(); });
    // The grid's pop-up menu: Insert, Enter and Ctrl+Delete.
    editor.Modifica1->setShortcut(QKeySequence(Qt::Key_Return));
    // The editor's grids share the pop-up items: they are this tab's only while it is the one shown.
    auto daAba = [this](void (AbaModalidade::*f)()) {
        // The member pointer f is captured by value: it is a parameter of the outer lambda and is
        // gone by the time the action fires.
        return [this, f] {
            if (editor.PageControl1->currentWidget() == TabSheet)
                (this->*f)();
        };
    };
    editor.bind(editor.Adiciona1, &QAction::triggered, daAba(&AbaModalidade::SpeedButton1Click));
    editor.bind(editor.Modifica1, &QAction::triggered, daAba(&AbaModalidade::SpeedButton2Click));
    editor.bind(editor.Exclui1, &QAction::triggered, daAba(&AbaModalidade::SpeedButton3Click));
    editor.attachPopupMenu2(DBGrid3);

    // A window of its own, which the tab deletes: as the editor's child it would fall under the
    // editor's locked view, its "&Sair" included.
    F_Titulo_Pagar_Detalhe_Modalidade =
        new TF_Titulo_Pagar_Detalhe_Modalidade(Q_Titulo_Modalidade, DS_Titulo_Modalidade, editor.browse, nullptr);
    // A callback and not a stored flag, so each call gives the editor's state at that moment.
    F_Titulo_Pagar_Detalhe_Modalidade->tituloSomenteLeitura = [this] {
        return editor.somenteVisualizacao() || editor.NO_Update;
    };
}

// The body runs before the members are destroyed, so the modality window is deleted while the
// query and data source it was built on still exist. The open handler is then detached, so that no
// reading during the teardown can reach the editor's controls.
AbaModalidade::~AbaModalidade()
{
    // The editor's controls are bound to this tab's data source.
    delete F_Titulo_Pagar_Detalhe_Modalidade;
    F_Titulo_Pagar_Detalhe_Modalidade = nullptr;
    Q_Titulo_Modalidade.AfterOpen = nullptr;
    Q_Titulo_Modalidade.Close();
}

db::DataSet& AbaModalidade::titulo()
{
    return editor.Q_TituloPagar();
}

QVariant AbaModalidade::chaveTitulo()
{
    db::DataSet& t = titulo();
    // A title being inserted can still have an empty dataset, yet it already has a current row;
    // only an empty dataset outside editing has no key to give.
    if (!t.Active() || (t.IsEmpty() && !t.editing()))
        return {};
    return t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
}

bool AbaModalidade::tituloEditando()
{
    return titulo().Active() && titulo().editing();
}

bool AbaModalidade::tituloGravavel()
{
    return tituloEditando() && !editor.NO_Update && !editor.somenteVisualizacao() && !titulo().ReadOnly;
}

void AbaModalidade::abre(const QVariant& chave)
{
    // Kept as the fallback for reabre, which may run when the title itself offers no key.
    chave_ = chave;
    reabre();
}

void AbaModalidade::selecionada()
{
    reabre();
}

void AbaModalidade::reabre()
{
    // The title's current key wins over the one given to abre, so after a new title is saved the
    // rows follow the title on screen.
    const QVariant chave = chaveTitulo().isNull() ? chave_ : chaveTitulo();
    ReabreDetalhe(Q_Titulo_Modalidade, QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave);
    leTotaisModalidade(Q_Total_Modalidade, chave);
}

bool AbaModalidade::temLinhas() const
{
    return Q_Titulo_Modalidade.Active() && !Q_Titulo_Modalidade.IsEmpty();
}

void AbaModalidade::aplicaEstado(const MapaControles&)
{
    // The map is not used: habilitaAdiciona asks the editor for its current state, so the button's
    // rule stays in one place for this call and for the one after each reading.
    habilitaAdiciona();
}

void AbaModalidade::habilitaAdiciona()
{
    // A locked view keeps the button off whatever the title still lacks.
    const bool travado = editor.somenteVisualizacao() || editor.estadoAtual().bloqueiaTudo;
    // disponivel_ only means something once linhasLidas_ is set. A title with 0.00 uncovered keeps
    // the button off; 0.01 is enough to turn it on.
    SpeedButton1->setEnabled(!travado && linhasLidas_ && disponivel_ > 0);
}

// ---- handlers ---------------------------------------------------------------------------------

void AbaModalidade::SpeedButton1Click()
{
    // The pop-up item calls this method too, so the button's state has to be tested here and not
    // left to the button.
    if (!SpeedButton1->isEnabled())
        return;
    db::DataSet& t = titulo();
    const bool editava = tituloEditando();
    // The title is saved before the row is added and then put back into edit, so the user goes on
    // where he was. If the save throws, the modality window is not opened.
    if (editava) {
        editor.Grava();
        t.Edit();
    }
    // The window needs an open query to insert into.
    if (!Q_Titulo_Modalidade.Active())
        reabre();
    F_Titulo_Pagar_Detalhe_Modalidade->NovoRegistro(Q_Titulo_Modalidade);
    // A title shown without edit stays so: adding a row writes nothing of it.
    if (editava && !t.editing())
        t.Edit();
    // Must follow the return to edit: the open event writes VALOR_CARTEIRA only while the title is
    // being edited.
    reabre();
}

void AbaModalidade::SpeedButton2Click()
{
    if (!SpeedButton2->isEnabled())
        return;
    db::DataSet& t = titulo();
    // Only a title still being inserted is saved first; one already stored stays in its edit with
    // its pending changes, unlike in SpeedButton1Click.
    if (t.Active() && t.State() == db::DataSetState::Insert) {
        editor.Grava();
        t.Edit();
        reabre();
    }
    // Tested after the possible rereading above, which may have left no row to change.
    if (!Q_Titulo_Modalidade.Active() || Q_Titulo_Modalidade.IsEmpty())
        return;
    F_Titulo_Pagar_Detalhe_Modalidade->AlteraRegistro(Q_Titulo_Modalidade);
    reabre();
}

void AbaModalidade::SpeedButton3Click()
{
    if (!SpeedButton3->isEnabled() || !Q_Titulo_Modalidade.Active() || Q_Titulo_Modalidade.IsEmpty())
        return;
    F_Titulo_Pagar_Detalhe_Modalidade->ExcluiRegistro(Q_Titulo_Modalidade);
    // The deleted row no longer covers its share of the title, so the uncovered value and the add
    // button have to be worked out again.
    reabre();
}

void AbaModalidade::DBGrid3DblClick()
{
    if (SpeedButton2->isEnabled())
        SpeedButton2Click();
}

// ---- events -----------------------------------------------------------------------------------

double AbaModalidade::Calcula_Baixas_Sem_Modalidade()
{
    // One server date serves both calls below, so the workstation's clock has no say and a change
    // of day between them makes no difference.
    const QDate hoje = DataHoraServidor().date();
    const QVariant chave = chaveTitulo();
    // The sum is held in a local because the settlement list is opened again before it is
    // returned.
    const double soma = editor.Baixa.Calcula_Baixas_Sem_Modalidade(chave, hoje);
    editor.Baixa.abre(chave, hoje);
    return soma;
}

// Works from the title as much as from the rows: without a current title it only marks the reading
// as unusable, which turns the add button off, and leaves the other controls alone.
void AbaModalidade::Q_Titulo_ModalidadeAfterOpen()
{
    db::DataSet& q = Q_Titulo_Modalidade;
    ligaBlocosLinhaDigitavel(q);
    // 1.
    for (const char* c : kColunasValor)
        if (db::DataField* f = q.FindField(QString::fromLatin1(c)))
            f->DisplayFormat = QString::fromLatin1(kFormatoValor);
    db::DataSet& t = titulo();
    if (!t.Active() || (t.IsEmpty() && !t.editing())) {
        linhasLidas_ = false;
        habilitaAdiciona();
        return;
    }
    // 2, 3.
    EntradaAberturaModalidades e;
    // Settlements tied to no modality are taken off the open value: with 1000.00 open and 200.00
    // settled that way, 800.00 goes into the rule.
    e.aberto = editor.Calcula_Valor_Aberto() - Calcula_Baixas_Sem_Modalidade();
    e.linhas = q.RecordCount();
    // The two totals are columns repeated on the rows, so the first row is enough; an empty result
    // has no row 0 to read.
    if (!q.IsEmpty()) {
        e.VALOR_TOTAL_LANCADO = q.valueAt(0, q.FieldIndex(QStringLiteral("VALOR_TOTAL_LANCADO"))).toDouble();
        e.VALOR_TOTAL_REJEITADO = q.valueAt(0, q.FieldIndex(QStringLiteral("VALOR_TOTAL_REJEITADO"))).toDouble();
    }
    e.tituloBaixado = !t.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull();
    const AberturaModalidades a = aberturaModalidades(e);
    // Both members are set before habilitaAdiciona, which reads them.
    disponivel_ = a.disponivel;
    linhasLidas_ = true;
    habilitaAdiciona();
    // 4. Only a title being edited takes the value; its own save writes it.
    if (a.valorCarteira && tituloGravavel()) {
        if (db::DataField* carteira = t.FindField(QStringLiteral("VALOR_CARTEIRA"))) {
            // Rounded before the comparison, so an equal amount is not written again and does not
            // touch the title's row. Null is asked separately, so that an unset field takes the
            // value even when it is 0.
            const double v = Arredonda(*a.valorCarteira);
            if (carteira->IsNull() || carteira->AsFloat() != v)
                carteira->setValue(v);
        }
        // Runs even when the portfolio value was already right.
        editor.Calcula_Valor_Liquido();
    }
    // 5.
    if (!editor.somenteVisualizacao())
        for (QWidget* w : {static_cast<QWidget*>(editor.DBEdit_Favorecido), static_cast<QWidget*>(editor.btnFavorecido)})
            w->setEnabled(a.favorecidoHabilitado);
}

void AbaModalidade::Q_Titulo_ModalidadeAfterInsert()
{
    ModalidadeRow row(Q_Titulo_Modalidade);
    DadosNovaModalidade d;
    // The key is drawn at insert and not at save, so a row the user gives up leaves a gap in the
    // sequence.
    d.id = ProximoSequencial(QStringLiteral("KORVO_FIN.SQ_TITULO_PAGAR_MODALIDADE"));
    d.chaveTitulo = chaveTitulo();
    // Read now and not taken from the last opening, so the suggested value rests on what is
    // stored. With VALOR_TOTAL 700.00 and 200.00 of it settled, coberto() is 500.00.
    d.totais = leTotaisModalidade(Q_Total_Modalidade, d.chaveTitulo);
    d.valorAtualizadoTitulo = titulo().FieldByName(QStringLiteral("VALOR_ATUALIZADO")).AsFloat();
    db::Query f;
    f.Add(QStringLiteral("SELECT /*PRG #4044*/ f.tipo_conta FROM korvo_mat.fornecedor f WHERE f.codigo_fornecedor = :fornecedor"));
    f.ParamByName(QStringLiteral("fornecedor")).setValue(titulo().FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value());
    f.Open();
    // A supplier that is not found leaves the kind empty, which preencheNovaModalidade treats like
    // any kind other than "2".
    if (!f.IsEmpty())
        d.tipoContaFornecedor = f.FieldAt(0).AsString();
    preencheNovaModalidade(row, d);
}

// The last gate before a row enters the cache: returning normally lets the post go on, throwing
// stops it.
void AbaModalidade::Q_Titulo_ModalidadeBeforePost()
{
    ModalidadeRow row(Q_Titulo_Modalidade);
    db::DataSet& t = titulo();
    auto valor = [&](const char* c) { return t.FieldByName(QString::fromLatin1(c)).AsFloat(); };
    ContextoValidacao c;
    const TotaisModalidade totais = leTotaisModalidade(Q_Total_Modalidade, chaveTitulo());
    c.VALOR_TOTAL = totais.VALOR_TOTAL;
    c.VALOR_MODALIDADE_BAIXADA = totais.VALOR_MODALIDADE_BAIXADA;
    // A row being inserted is not stored yet, so it is taken as live without a lookup; a stored
    // row is looked up by its old key, the one the database knows.
    c.linhaViva = row.inserindo() || modalidadeViva(row.valorAntigo(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")));
    c.VALOR_LIQUIDO = valor("VALOR_LIQUIDO");
    c.VALOR = valor("VALOR");
    c.VALOR_ABERTO = valor("VALOR_ABERTO");
    c.VALOR_ATUALIZADO = valor("VALOR_ATUALIZADO");
    // The constructor sets the events before it makes the window, so the pointer may be null. The
    // rules then get an empty layout, count the payee's document as on screen and have no
    // callback.
    TF_Titulo_Pagar_Detalhe_Modalidade* m = F_Titulo_Pagar_Detalhe_Modalidade;
    c.leiaute_pagfor = m ? m->leiaute_pagfor : QString();
    c.validarCnpjCpf = LeConfiguracao(QStringLiteral("validar_cnpj_cpf")).toInt() == 1;
    c.documentoFavorecidoNaTela = !m || m->mostraColuna(QStringLiteral("CNPJ_CPF_FAVORECIDO"));
    if (m)
        c.SetaValorCampoBoleto = [m](ModalidadeRow&) { m->SetaValorCampoBoleto(true); };
    const std::optional<FalhaModalidade> falha = validaModalidade(row, c);
    if (!falha)
        return;
    dialogs().message(falha->tipo, falha->tipo == MsgKind::Error ? QStringLiteral("Erro") : QStringLiteral(".:: Advertência ::."),
                      falha->mensagem, {mrOk});
    // The rule names the control by its object name; one that is not found or cannot take the
    // focus is passed over, and the post is refused all the same.
    if (m && !falha->foco.isEmpty())
        if (auto* w = m->findChild<QWidget*>(falha->foco); w && canFocus(w))
            w->setFocus(Qt::OtherFocusReason);
    // A plain return here would let the refused row be posted.
    throw Abort();
}

} // namespace korvo::payables
