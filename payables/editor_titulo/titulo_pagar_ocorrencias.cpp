/*
 * Keeps the occurrence history of a payable title: a tab lists the rows, a dialog adds and deletes
 * them, and a small window shows a whole observation. The dialog has no data of its own; its bound
 * controls edit the current row of the tab's dataset, whose events fill new rows and check posts
 * and deletions. Rule functions return a refusal or nothing; a refusal is shown and Abort then
 * ends the operation. Around a change the title comes first: its pending edits are saved where
 * allowed, the history changes, and the title row is read again from the database and put back in
 * edit.
 */
#include "payables/editor_titulo/titulo_pagar_ocorrencias.h"

#include "forms/detailgrid_exit.h"
#include "forms/mascara_edicao.h"
#include "forms/pesquisa.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "payables/comum/controles.h"
#include "payables/editor_titulo/titulo_pagar_detalhe.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"
#include "platform/db/gridmodel.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo::payables {

// Reads one occurrence type with the permission as the database function gives it at that moment;
// nothing is cached, so each caller gets the current answer. The result is empty both for a
// missing id and for an id with no row, and callers can't tell the two apart.
std::optional<TipoOcorrencia> LeTipoOcorrencia(const QVariant& id)
{
    if (id.isNull() || !id.isValid())
        return std::nullopt;
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #4044*/ o.id_ocorrencia_pagar, o.descricao, o.tipo_complemento, o.complemento,"));
    q.Add(QStringLiteral("       o.campo_modificacao, o.atualiza_titulo,"));
    q.Add(QStringLiteral("       pkg_ocorrencia_pagar.permissao_usuario(o.id_ocorrencia_pagar) AS permissao"));
    q.Add(QStringLiteral("  FROM korvo_fin.ocorrencia_pagar o WHERE o.id_ocorrencia_pagar = :id"));
    q.ParamByName(QStringLiteral("id")).setValue(id);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    TipoOcorrencia t;
    t.id = q.FieldByName(QStringLiteral("id_ocorrencia_pagar")).variant();
    t.descricao = q.FieldByName(QStringLiteral("descricao")).AsString();
    t.tipoComplemento = q.FieldByName(QStringLiteral("tipo_complemento")).AsString();
    // The flag columns are numbers, and exactly 1 counts as set: 0 or 2 gives false. The same test
    // serves atualizaTitulo and permitido.
    t.complemento = q.FieldByName(QStringLiteral("complemento")).AsFloat() == 1;
    t.campoModificacao = q.FieldByName(QStringLiteral("campo_modificacao")).AsString();
    t.atualizaTitulo = q.FieldByName(QStringLiteral("atualiza_titulo")).AsFloat() == 1;
    t.permitido = q.FieldByName(QStringLiteral("permissao")).AsFloat() == 1;
    return t;
}

// ---- the dialog --------------------------------------------------------------------------------

TF_Titulo_Pagar_Detalhe_Ocorrencia::TF_Titulo_Pagar_Detalhe_Ocorrencia(AbaOcorrencias& a)
    : TF_DetailGrid2(&a.editor), aba(a)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Ocorrencia"));
    setWindowTitle(QStringLiteral("Detalhes Ocorrências"));
    resize(620, 360);
    // The dialog shares the tab's data source, so the grid's current row and the record edited
    // here are the same one.
    db::DataSource* src = &aba.DS_HistoricoOcorrencia;

    auto* client = new QWidget(this);
    auto* g = new QGridLayout(client);
    g->setContentsMargins(12, 10, 12, 10);
    g->setVerticalSpacing(4);
    DBDateEdit1 = new db::DBDateEdit(src, QStringLiteral("DATA"), client);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    DBDateEdit1->setFixedWidth(96);
    DBEdit1 = new db::DBEdit(src, QStringLiteral("ID_OCORRENCIA_PAGAR"), client);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setFixedWidth(80);
    SomenteDigitos(DBEdit1, 10);
    b_ocorrencia = BotaoPesquisa(client, QStringLiteral("b_ocorrencia"), DBEdit1);
    DBText_Ocorrencia = new db::DBText(src, QStringLiteral("DESCRICAO_OCORRENCIA"), client);
    DBText_Ocorrencia->setObjectName(QStringLiteral("DBText_Ocorrencia"));
    DBText_Ocorrencia->setFrameShape(QFrame::Panel);
    DBText_Ocorrencia->setFrameShadow(QFrame::Sunken);
    DBText_Ocorrencia->setMinimumWidth(320);
    // Left unbound, unlike its neighbours, because its mask and validator change with the
    // occurrence type and the stored text can differ from the shown one. complementoAlterado
    // carries it to the COMPLEMENTO field.
    Edit_Complemento = new QLineEdit(client);
    Edit_Complemento->setObjectName(QStringLiteral("Edit_Complemento"));
    Edit_Complemento->setMaxLength(100);
    DBMemo_Observacao = new db::DBMemo(src, QStringLiteral("OBSERVACAO"), client);
    DBMemo_Observacao->setObjectName(QStringLiteral("DBMemo_Observacao"));

    g->addWidget(Rotulo(QStringLiteral("Data"), client, DBDateEdit1), 0, 0, 1, 3);
    g->addWidget(DBDateEdit1, 1, 0, 1, 3, Qt::AlignLeft);
    g->addWidget(Rotulo(QStringLiteral("Ocorrência"), client, DBEdit1), 2, 0, 1, 3);
    g->addWidget(DBEdit1, 3, 0);
    g->addWidget(b_ocorrencia, 3, 1);
    g->addWidget(DBText_Ocorrencia, 3, 2);
    g->addWidget(Rotulo(QStringLiteral("Complemento"), client, Edit_Complemento), 4, 0, 1, 3);
    g->addWidget(Edit_Complemento, 5, 0, 1, 3);
    g->addWidget(Rotulo(QStringLiteral("Observação"), client, DBMemo_Observacao), 6, 0, 1, 3);
    g->addWidget(DBMemo_Observacao, 7, 0, 1, 3);
    g->setColumnStretch(2, 1);
    g->setRowStretch(7, 1);
    alignClient(client);

    FirstTabField = DBDateEdit1;
    // Registered as an exit handler so that b_ocorrenciaClick can fetch it with onExit and run the
    // same steps after a search.
    setOnExit(DBEdit1, [this](QObject*) { DBEdit1Exit(); });
    bind(b_ocorrencia, &QToolButton::clicked, [this] { b_ocorrenciaClick(); });
    // textChanged also fires when code changes the text, so a complement put in by DBEdit1Exit or
    // cleared by FormShow reaches the record too; textEdited would report typing alone.
    connect(Edit_Complemento, &QLineEdit::textChanged, this, [this] { complementoAlterado(); });
    LimitaTexto(DBMemo_Observacao, 1024);
}

// Replaces mask and validator together, so neither outlives the occurrence type that asked for it.
// An empty mask with numerico false gives back a free text field.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::mascaraComplemento(const QString& mascara, bool numerico)
{
    // Stored before the edit is touched: changing the input mask can itself change the text, and
    // complementoAlterado then reads mascara_ to decide how to store it.
    mascara_ = mascara;
    Edit_Complemento->setValidator(nullptr);
    Edit_Complemento->setInputMask(traduzMascara(mascara).inputMask);
    // Up to 13 whole digits and, after a comma, up to 2 decimals: "1234,56" and "1234," pass,
    // while "1.234" and "12,345" don't.
    if (numerico)
        Edit_Complemento->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,13}(,[0-9]{0,2})?")), Edit_Complemento));
}

// Copies the complement into the record being edited. Outside an edit it does nothing, so
// resetting the control can't alter a row that is only being browsed.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::complementoAlterado()
{
    db::DataSet& q = aba.Q_HistoricoOcorrencia;
    if (!q.Active() || !q.editing())
        return;
    // Under a mask the stored text is worked out from displayText, which still holds the mask's
    // literals and blanks; without one the text goes in as typed.
    const QString gravado = mascara_.isEmpty() ? Edit_Complemento->text()
                                               : textoGravado(traduzMascara(mascara_), Edit_Complemento->displayText());
    db::DataField& f = q.FieldByName(QStringLiteral("COMPLEMENTO"));
    // An equal value isn't written again, so a text change that leads to the same stored value
    // leaves the field alone.
    if (f.AsString() != gravado)
        f.setAsString(gravado);
}

// The same dialog object serves one record after another, so each showing removes the mask and
// text left by the last one.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::FormShow()
{
    FirstTabField = DBDateEdit1;
    TF_DetailGrid2::FormShow();
    db::DataSet& q = aba.Q_HistoricoOcorrencia;
    // The date comes from the server, not the workstation, and is cut to midnight: 15:42 becomes
    // 00:00 of the same day. The control is disabled below, so it can't be typed over.
    if (q.Active() && q.editing())
        q.FieldByName(QStringLiteral("DATA")).setValue(QDateTime(DataHoraServidor().date(), QTime(0, 0)));
    DBDateEdit1->setEnabled(false);
    // The mask goes before the text: clearing a masked edit would leave its literals behind.
    mascaraComplemento(QString());
    Edit_Complemento->clear();
    if (canFocus(DBEdit1))
        DBEdit1->setFocus(Qt::OtherFocusReason);
}

// Focus moves to the code before the base class starts its work, so the control being left gets
// its focus-out while the present record is still current.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::B_NovoClick()
{
    if (canFocus(DBEdit1))
        DBEdit1->setFocus(Qt::OtherFocusReason);
    TF_DetailGrid2::B_NovoClick();
}

// Offers just the types the user has permission for, the same condition DBEdit1Exit checks for a
// typed code.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::b_ocorrenciaClick()
{
    const QVariant escolhido = PesquisaGlobalSql(
        {QStringLiteral("SELECT /*PRG #4044*/ o.descricao AS \"Descrição\", o.id_ocorrencia_pagar AS \"Código\""),
         QStringLiteral("  FROM korvo_fin.ocorrencia_pagar o"),
         QStringLiteral(" WHERE upper(o.descricao) LIKE :wordsearch"),
         QStringLiteral("   AND pkg_ocorrencia_pagar.permissao_usuario(o.id_ocorrencia_pagar) = 1"),
         QStringLiteral(" ORDER BY o.descricao")},
        2, true);
    // A null choice means nothing was picked. If the data source can't enter edit, the choice is
    // dropped and the record stays as it was.
    if (escolhido.isNull() || !aba.DS_HistoricoOcorrencia.edit())
        return;
    aba.Q_HistoricoOcorrencia.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).setValue(escolhido);
    // Setting the field from code causes no focus exit, so the handler is run by hand to fill the
    // description and prepare the complement.
    if (ExitHandler saida = onExit(DBEdit1))
        saida(DBEdit1);
}

// Brings the dialog into line with the code in DBEdit1: description, permission, then mask, text,
// state and colour of the complement. It does nothing while RetomandoFoco() holds or when no
// record is being edited.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::DBEdit1Exit()
{
    db::DataSet& q = aba.Q_HistoricoOcorrencia;
    if (RetomandoFoco() || !q.Active() || !q.editing())
        return;
    const std::optional<TipoOcorrencia> tipo = LeTipoOcorrencia(q.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).Value());
    // Written even when the code is unknown, so the description of an earlier code can't stay
    // beside the new one.
    q.FieldByName(QStringLiteral("DESCRICAO_OCORRENCIA")).setValue(tipo ? QVariant(tipo->descricao) : QVariant());
    if (!tipo)
        return;
    // Cleared before the permission check, so a refused code doesn't keep the mask of the type
    // chosen before it.
    mascaraComplemento(QString());
    if (!tipo->permitido) {
        dialogs().error(erroPermissaoGravacao(UsuarioAtual(), tipo->descricao));
        VoltaFoco(DBEdit1);
        // Ends the handler here: the complement's text and enabled state stay as they were for a
        // type the user may not record.
        throw Abort();
    }
    // The title's own number and bank number go to the rule, so the complement it proposes can
    // depend on them.
    db::DataSet& t = aba.editor.Q_TituloPagar();
    const EstadoComplemento e = estadoComplemento(*tipo, t.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(),
                                                  t.FieldByName(QStringLiteral("NUMERO_TITULO_BANCO")).AsString());
    // The mask is set before the text so that setText fits the text into it. With no proposed
    // text, what the edit holds stays; an empty proposal would clear it.
    mascaraComplemento(e.mascara, e.numerico);
    if (e.texto)
        Edit_Complemento->setText(*e.texto);
    Edit_Complemento->setEnabled(e.habilitado);
    if (e.cor)
        PintaFundo(Edit_Complemento, *e.cor);
    // Needed besides the textChanged connection: setting a text equal to the present one emits
    // nothing, yet a new mask can change the form in which that text is stored.
    complementoAlterado();
}

// ---- the viewer --------------------------------------------------------------------------------

TF_Titulo_Pagar_Ocorrencia::TF_Titulo_Pagar_Ocorrencia(QWidget* parent) : TF_Single_Form(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Ocorrencia"));
    setWindowTitle(QStringLiteral("Observação"));
    resize(560, 320);
    mObservacao = new QPlainTextEdit(this);
    mObservacao->setObjectName(QStringLiteral("mObservacao"));
    // The text is a plain copy set by the caller, with no link to the dataset, so closing the
    // window has nothing to save.
    mObservacao->setReadOnly(true);
    mObservacao->clear();
    alignClient(mObservacao);
}

// ---- the tab -----------------------------------------------------------------------------------

AbaOcorrencias::AbaOcorrencias(TF_Titulo_Pagar_Detalhe& e)
    : AbaTitulo(e, QStringLiteral("TabSheet_Ocorrencias"), QStringLiteral("Ocorrências"))
{
    Q_HistoricoOcorrencia.Add(QStringLiteral("SELECT /*PRG #4044*/ h.id_historico_ocorrencia, h.id_ocorrencia_pagar, h.sequencial_titulo_pagar,"));
    Q_HistoricoOcorrencia.Add(QStringLiteral("       h.data, h.usuario, h.complemento, h.observacao, h.data_criacao,"));
    Q_HistoricoOcorrencia.Add(QStringLiteral("       h.sequencial_nota_entrada, h.origem, h.valor_substituido,"));
    Q_HistoricoOcorrencia.Add(QStringLiteral("       o.descricao AS descricao_ocorrencia, o.campo_modificacao,"));
    // A short copy for the grid cell; the full h.observacao is selected as well, for the dialog's
    // memo and the viewer.
    Q_HistoricoOcorrencia.Add(QStringLiteral("       substr(h.observacao, 1, 250) AS observacao_mostrar,"));
    // A subquery with max gives one value per history row, or null when none is linked. A join
    // would repeat the row for each linked record. b_del_ocorrenciaClick hands the value to
    // recusaLogistica.
    Q_HistoricoOcorrencia.Add(QStringLiteral("       (SELECT max(l.id_ocorrencia_logistica) FROM korvo_fin.ocorrencia_logistica l"));
    Q_HistoricoOcorrencia.Add(QStringLiteral("         WHERE l.id_historico_ocorrencia = h.id_historico_ocorrencia) AS id_ocorrencia_logistica"));
    Q_HistoricoOcorrencia.Add(QStringLiteral("  FROM korvo_fin.historico_ocorrencia h"));
    // The left join keeps a history row listed even when its type isn't found; its description is
    // then null.
    Q_HistoricoOcorrencia.Add(QStringLiteral("  LEFT JOIN korvo_fin.ocorrencia_pagar o ON o.id_ocorrencia_pagar = h.id_ocorrencia_pagar"));
    Q_HistoricoOcorrencia.Add(QStringLiteral(" WHERE h.sequencial_titulo_pagar = :sequencial_titulo_pagar"));
    Q_HistoricoOcorrencia.Add(QStringLiteral(" ORDER BY h.data_criacao, h.id_historico_ocorrencia"));
    // The joined and computed columns of the select are in neither list, nor are
    // sequencial_nota_entrada, origem and valor_substituido: the tab reads these but doesn't name
    // them for writing.
    GravacaoPorColunas(Upd_HistoricoOcorrencia, QStringLiteral("korvo_fin.historico_ocorrencia"),
                       QStringLiteral("ID_HISTORICO_OCORRENCIA"),
                       {QStringLiteral("ID_OCORRENCIA_PAGAR"), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("DATA"),
                        QStringLiteral("USUARIO"), QStringLiteral("COMPLEMENTO"), QStringLiteral("OBSERVACAO")},
                       {QStringLiteral("ID_HISTORICO_OCORRENCIA"), QStringLiteral("DATA_CRIACAO")});
    Q_HistoricoOcorrencia.CachedUpdates = true;
    Q_HistoricoOcorrencia.UpdateObject = &Upd_HistoricoOcorrencia;
    // The rules hang on the dataset rather than on the buttons, so they run for an insert, post or
    // delete whichever control starts it.
    Q_HistoricoOcorrencia.AfterInsert = [this](db::DataSet&) { Q_HistoricoOcorrenciaAfterInsert(); };
    Q_HistoricoOcorrencia.BeforePost = [this](db::DataSet&) { Q_HistoricoOcorrenciaBeforePost(); };
    Q_HistoricoOcorrencia.BeforeDelete = [this](db::DataSet&) { Q_HistoricoOcorrenciaBeforeDelete(); };
    DS_HistoricoOcorrencia.setDataSet(&Q_HistoricoOcorrencia);

    DBGrid4 = GradeLista(TabSheet, QStringLiteral("DBGrid4"));
    GridModel4 = new db::GridModel(&DS_HistoricoOcorrencia, DBGrid4);
    db::GridColumn data = Coluna("DATA", QStringLiteral("Data"), 80);
    data.displayFormat = QStringLiteral("dd/mm/yyyy");
    GridModel4->setColumns({Coluna("ID_HISTORICO_OCORRENCIA", QStringLiteral("Id"), 60), data,
                            Coluna("USUARIO", QStringLiteral("Usuário"), 110),
                            Coluna("ID_OCORRENCIA_PAGAR", QStringLiteral("Ocorrência"), 80),
                            Coluna("DESCRICAO_OCORRENCIA", QStringLiteral("Descrição"), 240),
                            Coluna("COMPLEMENTO", QStringLiteral("Complemento"), 120),
                            Coluna("OBSERVACAO_MOSTRAR", QStringLiteral("Observação"), 300)});
    GridModel4->attach(DBGrid4);
    QObject::connect(DBGrid4, &QTableView::clicked, TabSheet, [this](const QModelIndex& i) {
        editor.runHandler([this, i] { DBGrid4CellClick(i.row(), i.column()); });
    });

    b_add_ocorrencia = BotaoLista(TabSheet, QStringLiteral("b_add_ocorrencia"), QStringLiteral("Adiciona"));
    b_del_ocorrencia = BotaoLista(TabSheet, QStringLiteral("b_del_ocorrencia"), QStringLiteral("Exclui"));
    editor.bind(b_add_ocorrencia, &QPushButton::clicked, [this] { b_add_ocorrenciaClick(); });
    editor.bind(b_del_ocorrencia, &QPushButton::clicked, [this] { b_del_ocorrenciaClick(); });
    PopupMenu_Ocorrencia = MenuDosBotoes(DBGrid4, QStringLiteral("PopupMenu_Ocorrencia"), {b_add_ocorrencia, b_del_ocorrencia});

    auto* g = new QGridLayout(TabSheet);
    g->setContentsMargins(8, 8, 8, 8);
    g->addWidget(DBGrid4, 0, 0, 3, 1);
    g->addWidget(b_add_ocorrencia, 0, 1);
    g->addWidget(b_del_ocorrencia, 1, 1);
    g->setRowStretch(2, 1);
    g->setColumnStretch(0, 1);

    // Created last, because its constructor binds controls to DS_HistoricoOcorrencia, which must
    // already have its dataset.
    F_Titulo_Pagar_Detalhe_Ocorrencia = new TF_Titulo_Pagar_Detalhe_Ocorrencia(*this);
}

// The dialog is also a Qt child of the editor; deleting it here takes it off the editor's list, so
// it isn't deleted twice. The dataset and data source, being members, are destroyed after this
// body and are still there while its controls go.
AbaOcorrencias::~AbaOcorrencias()
{
    // Its controls are bound to this tab's list.
    delete F_Titulo_Pagar_Detalhe_Ocorrencia;
}

void AbaOcorrencias::abre(const QVariant& chave)
{
    chave_ = chave;
    ReabreDetalhe(Q_HistoricoOcorrencia, QStringLiteral("sequencial_titulo_pagar"), chave);
}

// A list not yet opened counts as having no rows; Active is tested first so that a closed dataset
// isn't asked whether it is empty.
bool AbaOcorrencias::temLinhas() const
{
    return Q_HistoricoOcorrencia.Active() && !Q_HistoricoOcorrencia.IsEmpty();
}

// Shows the message and returns; it stops nothing. The callers throw Abort right after it.
void AbaOcorrencias::mostra(const RecusaOcorrencia& r)
{
    switch (r.tipo) {
    case RecusaOcorrencia::Informacao: dialogs().information(r.texto); break;
    case RecusaOcorrencia::Aviso: dialogs().warning(r.texto); break;
    case RecusaOcorrencia::Erro: dialogs().error(r.texto); break;
    }
}

// Saves the title before its history changes, since RecarregaTitulo later cancels a pending edit.
// An edited title is saved if DATA_BAIXA is null, whatever the argument; one being inserted is
// saved only with tambemInserindo true; in browse nothing happens.
void AbaOcorrencias::gravaTituloAntes(bool tambemInserindo)
{
    db::DataSet& t = editor.Q_TituloPagar();
    if (!t.Active())
        return;
    const bool inserindo = t.State() == db::DataSetState::Insert;
    const bool editando = t.State() == db::DataSetState::Edit;
    if ((editando && t.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull()) || (tambemInserindo && inserindo))
        editor.Gravar(t);
}

// RecarregaTitulo leaves the title out of edit; this puts it back, unless it is closed, empty,
// already editing or read-only.
void AbaOcorrencias::tituloEmEdicao()
{
    db::DataSet& t = editor.Q_TituloPagar();
    if (t.Active() && !t.IsEmpty() && !t.editing() && !t.ReadOnly)
        t.Edit();
}

void AbaOcorrencias::b_add_ocorrenciaClick()
{
    // True here: the history row points to the title by its key, so a title still being inserted
    // has to be saved first.
    gravaTituloAntes(true);
    // Taken from the title after saving, not from the last abre, as a newly inserted title may not
    // have been opened in this tab yet.
    chave_ = editor.Q_TituloPagar().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    if (!Q_HistoricoOcorrencia.Active())
        abre(chave_);
    F_Titulo_Pagar_Detalhe_Ocorrencia->NovoRegistro(Q_HistoricoOcorrencia);
    RecarregaTitulo();
    tituloEmEdicao();
    // Reads the list again because observacao_mostrar and the logistics link come from the query;
    // nothing here fills them on a new row.
    abre(chave_);
}

// Checks run from the user outwards: the right to delete is settled before the title is saved,
// then the logistics link, and last the BeforeDelete rules raised by ExcluiRegistro.
void AbaOcorrencias::b_del_ocorrenciaClick()
{
    db::DataSet& q = Q_HistoricoOcorrencia;
    if (!q.Active() || q.IsEmpty())
        return;
    const QString usuario = UsuarioAtual();
    // Three outcomes for the rule to tell apart: empty when no employee row matches the user,
    // false for 0 or null in the column, true for another number.
    std::optional<bool> permite;
    {
        db::Query f;
        f.Add(QStringLiteral("SELECT /*PRG #4044*/ coalesce(f.permite_excluir_ocorrencia, 0) AS permite"));
        // The name is trimmed and put in capitals before comparing, so " maria " finds MARIA; the
        // username column itself is compared as stored.
        f.Add(QStringLiteral("  FROM korvo_rh.funcionario f WHERE f.username = upper(trim(:usuario))"));
        f.ParamByName(QStringLiteral("usuario")).setAsString(usuario);
        f.Open();
        if (!f.IsEmpty())
            permite = f.FieldAt(0).AsFloat() != 0;
    }
    const std::optional<TipoOcorrencia> tipo = LeTipoOcorrencia(q.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).Value());
    // A type that can't be read counts as not permitted.
    if (const auto r = recusaDireitoExclusao(permite, tipo && tipo->permitido, usuario)) {
        mostra(*r);
        throw Abort();
    }
    // False here: a title still being inserted isn't saved just to delete an occurrence.
    gravaTituloAntes(false);
    if (const auto r = recusaLogistica(q.FieldByName(QStringLiteral("ID_OCORRENCIA_LOGISTICA")).AsFloat())) {
        mostra(*r);
        throw Abort();
    }
    F_Titulo_Pagar_Detalhe_Ocorrencia->ExcluiRegistro(q);
    RecarregaTitulo();
    tituloEmEdicao();
}

// Fills what the user doesn't enter: key, title, user and both dates. The title key is read from
// the editor at this moment, so the title must already have its key.
void AbaOcorrencias::Q_HistoricoOcorrenciaAfterInsert()
{
    db::DataSet& q = Q_HistoricoOcorrencia;
    // Read once so that both dates come from the same instant: at 15:42:10, DATA gets 00:00 of
    // that day and DATA_CRIACAO keeps the full time, by which the list is ordered.
    const QDateTime agora = DataHoraServidor();
    q.FieldByName(QStringLiteral("ID_HISTORICO_OCORRENCIA")).setValue(ProximoSequencial(QStringLiteral("KORVO_FIN.SQ_HISTORICO_OCORRENCIA")));
    q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))
        .setValue(editor.Q_TituloPagar().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
    q.FieldByName(QStringLiteral("USUARIO")).setAsString(UsuarioAtual());
    q.FieldByName(QStringLiteral("DATA")).setValue(QDateTime(agora.date(), QTime(0, 0)));
    q.FieldByName(QStringLiteral("DATA_CRIACAO")).setValue(agora);
}

// Reads the type again instead of relying on DBEdit1Exit, which runs on leaving the field or after
// a search. An unknown code reaches the rule as an empty type.
void AbaOcorrencias::Q_HistoricoOcorrenciaBeforePost()
{
    db::DataSet& q = Q_HistoricoOcorrencia;
    const std::optional<TipoOcorrencia> tipo = LeTipoOcorrencia(q.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).Value());
    if (const auto r = recusaGravacao(tipo, q.FieldByName(QStringLiteral("COMPLEMENTO")).AsString(), UsuarioAtual())) {
        mostra(*r);
        QWidget* campo = F_Titulo_Pagar_Detalhe_Ocorrencia->DBEdit1;
        if (canFocus(campo))
            VoltaFoco(campo);
        // Thrown from BeforePost, it stops the post, so the record stays in edit for correction.
        throw Abort();
    }
}

// Gathers the facts for recusaAntesExcluir, which decides. The type is read again, and one that
// isn't found counts as not updating the title.
void AbaOcorrencias::Q_HistoricoOcorrenciaBeforeDelete()
{
    db::DataSet& q = Q_HistoricoOcorrencia;
    OcorrenciaExcluida o;
    o.temNotaEntrada = !q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).IsNull();
    o.origem = q.FieldByName(QStringLiteral("ORIGEM")).AsString();
    o.observacao = q.FieldByName(QStringLiteral("OBSERVACAO")).AsString();
    const std::optional<TipoOcorrencia> tipo = LeTipoOcorrencia(q.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).Value());
    o.atualizaTitulo = tipo && tipo->atualizaTitulo;
    // Asks which title-updating occurrence is the newest. With rows 10 and 11 updating and 12 not,
    // 11 gets true and 10 false; for 12 the query isn't run at all.
    if (o.atualizaTitulo) {
        // Creation instants of one second can tie: the key orders them as they were made.
        db::Query u;
        u.Add(QStringLiteral("SELECT /*PRG #4044*/ h.id_historico_ocorrencia FROM korvo_fin.historico_ocorrencia h"));
        u.Add(QStringLiteral("  JOIN korvo_fin.ocorrencia_pagar o ON o.id_ocorrencia_pagar = h.id_ocorrencia_pagar"));
        u.Add(QStringLiteral(" WHERE h.sequencial_titulo_pagar = :titulo AND o.atualiza_titulo = 1"));
        u.Add(QStringLiteral(" ORDER BY h.data_criacao DESC, h.id_historico_ocorrencia DESC LIMIT 1"));
        u.ParamByName(QStringLiteral("titulo")).setValue(q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
        u.Open();
        // An empty result gives false, as when the listed row is no longer in the database.
        o.ultimaQueAtualiza = !u.IsEmpty()
                              && u.FieldAt(0).AsFloat() == q.FieldByName(QStringLiteral("ID_HISTORICO_OCORRENCIA")).AsFloat();
    }
    if (const auto r = recusaAntesExcluir(o)) {
        mostra(*r);
        throw Abort();
    }
}

// Opens the observation from a click on the description. The column is known by its field name, so
// reordering the grid's columns doesn't break this.
void AbaOcorrencias::DBGrid4CellClick(int linha, int coluna)
{
    if (coluna < 0 || coluna >= GridModel4->columnCount()
        || GridModel4->column(coluna).fieldName != QLatin1String("DESCRICAO_OCORRENCIA"))
        return;
    const int mostrar = Q_HistoricoOcorrencia.FieldIndex(QStringLiteral("OBSERVACAO_MOSTRAR"));
    // Values are read by the clicked row, not through the current record. An empty cut text means
    // the whole observation is empty, so there is nothing to show.
    if (linha < 0 || mostrar < 0 || Q_HistoricoOcorrencia.valueAt(linha, mostrar).toString().isEmpty())
        return;
    // The whole observation: the list shows only its first 250 characters.
    const QString texto = Q_HistoricoOcorrencia.valueAt(linha, Q_HistoricoOcorrencia.FieldIndex(QStringLiteral("OBSERVACAO"))).toString();
    TF_Titulo_Pagar_Ocorrencia viewer(&editor);
    viewer.mObservacao->setPlainText(texto);
    viewer.ShowModal();
}

// Takes the title row afresh from the database and brings the editor's tabs and controls into line
// with it. A closed or empty title is left alone.
void AbaOcorrencias::RecarregaTitulo()
{
    db::DataSet& t = editor.Q_TituloPagar();
    if (!t.Active() || t.IsEmpty())
        return;
    // Read before Cancel below, which can change what the record holds.
    const QVariant chave = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #4043*/ t.*, e.codigo_especie,"));
    q.Add(QStringLiteral("       pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar, current_date) AS valor_liquido,"));
    q.Add(QStringLiteral("       pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar, current_date) AS valor_atualizado"));
    q.Add(QStringLiteral("  FROM korvo_fin.titulo_pagar t"));
    q.Add(QStringLiteral("  LEFT JOIN korvo_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo"));
    q.Add(QStringLiteral(" WHERE t.sequencial_titulo_pagar = :chave"));
    q.ParamByName(QStringLiteral("chave")).setValue(chave);
    q.Open();
    if (!q.IsEmpty()) {
        // The row as the database now holds it; the columns the title query derives otherwise stay.
        if (t.editing())
            t.Cancel();
        QVariantList valores;
        // Matches columns by name, in the title's field order, as ReplaceRecord gets a bare list.
        // If the title has A, B, C and the query returns C and A, the list is A and C from the
        // query with the present B between them.
        for (int i = 0; i < t.FieldCount(); ++i) {
            const db::DataField& f = t.FieldAt(i);
            const int c = q.FieldIndex(f.FieldName());
            valores << (c >= 0 ? q.FieldAt(c).variant() : f.Value());
        }
        t.ReplaceRecord(valores);
    }
    // Done even when the query found no row, so the distribution list is read again either way.
    editor.aba(Aba::Distribuicao).abre(chave);
    // These controls are locked at each reload, after an addition as well as a deletion; nothing
    // here enables them again, although tituloEmEdicao puts the title back in edit.
    for (QWidget* w : std::initializer_list<QWidget*>{
             editor.RG_Origem, editor.DBEdit20, editor.b_Empresa, editor.DBEdit15, editor.B_Especie, editor.DBEdit1,
             editor.DBDateEdit2, editor.DBDateEdit3, editor.DBEdit4, editor.b_indice, editor.DBEdit7, editor.DBEdit2,
             editor.b_Fornecedor})
        w->setEnabled(false);
    // Read after the replacement, so it is the database's origin that decides: M, T or A shows the
    // invoice tab and the emission label, another value hides both.
    const QString origem = t.FieldByName(QStringLiteral("ORIGEM")).AsString();
    const bool nota = origem == QLatin1String("M") || origem == QLatin1String("T") || origem == QLatin1String("A");
    editor.PageControl1->setTabVisible(editor.PageControl1->indexOf(editor.aba(Aba::NotaEntrada).TabSheet), nota);
    editor.Label_Emissao->setVisible(nota);
}

} // namespace korvo::payables
