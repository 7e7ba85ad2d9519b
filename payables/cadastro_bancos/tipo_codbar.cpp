#include "payables/cadastro_bancos/tipo_codbar.h"

#include "forms/detailgrid_exit.h"
#include "forms/pesquisa.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "payables/cadastro_bancos/banco_regras.h"
#include "payables/comum/controles.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"
#include "platform/db/groupmodel.h"
#include "platform/db/transaction.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

namespace korvo::payables {

namespace {

const char* const kIndicePadrao = "tipo_codbar_um_padrao_por_banco";

QString numero(double v)
{
    return QString::number(v, 'f', 0);
}

} // namespace

bool CampoDaModalidade(const QString& nome)
{
    if (nome.trimmed().isEmpty())
        return false;
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG# 3496*/ column_name"));
    q.Add(QStringLiteral("  FROM information_schema.columns"));
    q.Add(QStringLiteral(" WHERE table_schema = 'korvo_fin' AND table_name = 'titulo_pagar_modalidade'"));
    q.Add(QStringLiteral("   AND upper(column_name) = upper(:nome_campo)"));
    q.ParamByName(QStringLiteral("nome_campo")).setAsString(nome.trimmed());
    q.Open();
    return !q.IsEmpty() && NomeCampoValido(nome, {q.FieldByName(QStringLiteral("column_name")).AsString()});
}

// ---- TF_TipoCodBar ----------------------------------------------------------------------------

TF_TipoCodBar::TF_TipoCodBar(db::DataSet& tipos, QWidget* parent) : TF_DetailGrid2(parent), Q_TipoCodBar(tipos)
{
    setObjectName(QStringLiteral("F_TipoCodBar"));
    setWindowTitle(QStringLiteral("Tipo de CodBar"));
    resize(830, 440);
    DS_TipoCodBar.setDataSet(&Q_TipoCodBar);
    Q_TipoCodBar.BeforePost = [this](db::DataSet&) { Q_TipoCodBarBeforePost(); };

    Q_ConfigBoleto.Add(QStringLiteral("SELECT /*PRG# 3467*/ sequencial_config_boleto, id_tipo_codbar, codigo_banco, tipo, ordem,"));
    Q_ConfigBoleto.Add(QStringLiteral("       nome_campo, descricao, posicao, tamanho, descricao_tipo"));
    Q_ConfigBoleto.Add(QStringLiteral("  FROM korvo_fin.v_config_boleto"));
    Q_ConfigBoleto.Add(QStringLiteral(" WHERE id_tipo_codbar = :id_tipo_codbar"));
    Q_ConfigBoleto.Add(QStringLiteral(" ORDER BY tipo, ordem"));
    const QString colunas = QStringLiteral(
        "sequencial_config_boleto, id_tipo_codbar, codigo_banco, tipo, ordem, nome_campo, descricao, posicao, tamanho");
    Upd_ConfigBoleto.InsertSQL = QStringList{
        QStringLiteral("INSERT INTO korvo_fin.config_boleto (") + colunas
        + QStringLiteral(") VALUES (:SEQUENCIAL_CONFIG_BOLETO, :ID_TIPO_CODBAR, :CODIGO_BANCO, :TIPO, :ORDEM, "
                         ":NOME_CAMPO, :DESCRICAO, :POSICAO, :TAMANHO)")};
    Upd_ConfigBoleto.ModifySQL = QStringList{QStringLiteral(
        "UPDATE korvo_fin.config_boleto SET sequencial_config_boleto = :SEQUENCIAL_CONFIG_BOLETO, "
        "id_tipo_codbar = :ID_TIPO_CODBAR, codigo_banco = :CODIGO_BANCO, tipo = :TIPO, ordem = :ORDEM, "
        "nome_campo = :NOME_CAMPO, descricao = :DESCRICAO, posicao = :POSICAO, tamanho = :TAMANHO "
        "WHERE sequencial_config_boleto = :OLD_SEQUENCIAL_CONFIG_BOLETO")};
    Upd_ConfigBoleto.DeleteSQL = QStringList{
        QStringLiteral("DELETE FROM korvo_fin.config_boleto WHERE sequencial_config_boleto = :OLD_SEQUENCIAL_CONFIG_BOLETO")};
    Q_ConfigBoleto.CachedUpdates = true;
    Q_ConfigBoleto.UpdateObject = &Upd_ConfigBoleto;
    Q_ConfigBoleto.AfterInsert = [this](db::DataSet&) { Q_ConfigBoletoAfterInsert(); };
    DS_ConfigBoleto.setDataSet(&Q_ConfigBoleto);

    auto* client = new QWidget(this);
    auto* g = new QGridLayout(client);
    g->setContentsMargins(10, 8, 10, 10);
    DBText_Codigo = new db::DBText(&DS_TipoCodBar, QStringLiteral("ID_TIPO_CODBAR"), client);
    DBText_Codigo->setObjectName(QStringLiteral("DBText_Codigo"));
    DBText_Codigo->setFrameShape(QFrame::Panel);
    DBText_Codigo->setFrameShadow(QFrame::Sunken);
    DBText_Codigo->setMinimumWidth(70);
    DBEdit_Descricao = new db::DBEdit(&DS_TipoCodBar, QStringLiteral("DESCRICAO"), client);
    DBEdit_Descricao->setObjectName(QStringLiteral("DBEdit_Descricao"));
    DBCheckBox_Padrao = new db::DBCheckBox(&DS_TipoCodBar, QStringLiteral("CODIGO_BARRA_PADRAO"), client);
    DBCheckBox_Padrao->setObjectName(QStringLiteral("DBCheckBox_Padrao"));
    DBCheckBox_Padrao->setText(QStringLiteral("Padrão"));
    DBCheckBox_Padrao->ValueChecked = QStringLiteral("1");
    DBCheckBox_Padrao->ValueUnchecked = QStringLiteral("0");
    g->addWidget(Rotulo(QStringLiteral("Código"), client), 0, 0);
    g->addWidget(Rotulo(QStringLiteral("Descrição"), client, DBEdit_Descricao), 0, 1);
    g->addWidget(DBText_Codigo, 1, 0);
    g->addWidget(DBEdit_Descricao, 1, 1);
    g->addWidget(DBCheckBox_Padrao, 1, 2);

    cxGridConfig = new QTreeView(client);
    cxGridConfig->setObjectName(QStringLiteral("cxGridConfig"));
    GridModel_Config = new db::GroupedGridModel(&DS_ConfigBoleto, QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Tipo"), cxGridConfig);
    GridModel_Config->setColumns({Coluna("ORDEM", QStringLiteral("Ordem"), 64), Coluna("DESCRICAO", QStringLiteral("Descrição Campo"), 170),
                                  Coluna("NOME_CAMPO", QStringLiteral("Campo"), 215), Coluna("POSICAO", QStringLiteral("Posição"), 62),
                                  Coluna("TAMANHO", QStringLiteral("Tamanho"), 68), Coluna("DESCRICAO_TIPO", QStringLiteral("Tipo"), 110)});
    GridModel_Config->attach(cxGridConfig);
    connect(cxGridConfig, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        if (GridModel_Config->recordRow(i) >= 0)
            B_Modifica->click();
    });
    g->addWidget(cxGridConfig, 2, 0, 4, 3);
    B_Adiciona = BotaoLista(client, QStringLiteral("B_Adiciona"), QStringLiteral("Adiciona"));
    B_Modifica = BotaoLista(client, QStringLiteral("B_Modifica"), QStringLiteral("Modifica"));
    B_Exclui = BotaoLista(client, QStringLiteral("B_Exclui"), QStringLiteral("Exclui"));
    g->addWidget(B_Adiciona, 2, 3);
    g->addWidget(B_Modifica, 3, 3);
    g->addWidget(B_Exclui, 4, 3);
    g->setRowStretch(5, 1);
    g->setColumnStretch(1, 1);
    alignClient(client);
    bind(B_Adiciona, &QPushButton::clicked, [this] { B_AdicionaClick(); });
    bind(B_Modifica, &QPushButton::clicked, [this] { B_ModificaClick(); });
    bind(B_Exclui, &QPushButton::clicked, [this] { B_ExcluiClick(); });

    FirstTabField = DBEdit_Descricao;
    F_Config_Boleto = new TF_Config_Boleto(Q_ConfigBoleto, this);
}

TF_TipoCodBar::~TF_TipoCodBar()
{
    delete F_Config_Boleto;
    F_Config_Boleto = nullptr;
}

void TF_TipoCodBar::FormShow()
{
    TF_DetailGrid2::FormShow();
    const QVariant id = Q_TipoCodBar.Active() ? Q_TipoCodBar.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value() : QVariant();
    ReabreDetalhe(Q_ConfigBoleto, QStringLiteral("id_tipo_codbar"), id);
    if (!Q_ConfigBoleto.IsEmpty())
        GridModel_Config->expandGroups();
}

void TF_TipoCodBar::Grava()
{
    try {
        TF_DetailGrid2::Grava();
    } catch (const DbError& e) {
        // Two users marking a default at once: the second save meets the database's rule.
        if (e.sqlstate() == QLatin1String("23505") && e.message().contains(QLatin1String(kIndicePadrao))) {
            dialogs().information(QString::fromUtf8(kPadraoJaExiste));
            throw Abort();
        }
        throw;
    }
}

void TF_TipoCodBar::Q_TipoCodBarBeforePost()
{
    db::DataField& padrao = Q_TipoCodBar.FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO"));
    const bool marcado = padrao.AsInteger() == 1;
    bool outro = false;
    if (marcado) {
        db::Query q(Q_TipoCodBar.database());
        q.Add(QStringLiteral("SELECT count(*) AS n FROM korvo_fin.tipo_codbar"));
        q.Add(QStringLiteral(" WHERE codigo_banco = :codigo_banco AND id_tipo_codbar <> :id_tipo_codbar"));
        q.Add(QStringLiteral("   AND codigo_barra_padrao = 1"));
        q.ParamByName(QStringLiteral("codigo_banco")).setValue(Q_TipoCodBar.FieldByName(QStringLiteral("CODIGO_BANCO")).Value());
        q.ParamByName(QStringLiteral("id_tipo_codbar")).setValue(Q_TipoCodBar.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value());
        q.Open();
        outro = q.FieldByName(QStringLiteral("n")).AsInteger() > 0;
    }
    if (const std::optional<QString> recusa = ChecaPadrao(marcado, outro)) {
        dialogs().information(*recusa);
        throw Abort();
    }
    if (marcado && padrao.Value() != QVariant(1))
        padrao.setValue(1);
}

void TF_TipoCodBar::Q_ConfigBoletoAfterInsert()
{
    const QVariant id = Q_TipoCodBar.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value();
    Q_ConfigBoleto.FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"))
        .setValue(ProximoSequencial(QStringLiteral("KORVO_FIN.SQ_CONFIG_BOLETO")));
    Q_ConfigBoleto.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).setValue(id);
    Q_ConfigBoleto.FieldByName(QStringLiteral("TIPO")).setValue(0);
    db::Query q(Q_ConfigBoleto.database());
    q.Add(QStringLiteral("SELECT coalesce(max(ordem), 0) + 1 AS ordem FROM korvo_fin.config_boleto"));
    q.Add(QStringLiteral(" WHERE id_tipo_codbar = :id_tipo_codbar AND tipo = 0"));
    q.ParamByName(QStringLiteral("id_tipo_codbar")).setValue(id);
    q.Open();
    Q_ConfigBoleto.FieldByName(QStringLiteral("ORDEM")).setValue(q.FieldByName(QStringLiteral("ordem")).variant());
}

void TF_TipoCodBar::editaCampo(bool novo)
{
    if (!novo && (!Q_ConfigBoleto.Active() || Q_ConfigBoleto.IsEmpty()))
        return;
    if (Q_TipoCodBar.editing()) {
        Grava();
        Q_TipoCodBar.Edit();
    }
    const QVariant atual = Q_ConfigBoleto.Active() && !Q_ConfigBoleto.IsEmpty()
        ? Q_ConfigBoleto.FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO")).Value()
        : QVariant();
    if (novo)
        F_Config_Boleto->NovoRegistro(Q_ConfigBoleto);
    else
        F_Config_Boleto->AlteraRegistro(Q_ConfigBoleto);
    ReleDetalhe(Q_ConfigBoleto, QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"), atual);
}

void TF_TipoCodBar::B_AdicionaClick()
{
    editaCampo(true);
}

void TF_TipoCodBar::B_ModificaClick()
{
    editaCampo(false);
}

void TF_TipoCodBar::B_ExcluiClick()
{
    if (!Q_ConfigBoleto.Active() || Q_ConfigBoleto.IsEmpty())
        return;
    F_Config_Boleto->ExcluiRegistro(Q_ConfigBoleto);
    if (Q_TipoCodBar.Active() && !Q_TipoCodBar.IsEmpty() && Q_TipoCodBar.State() == db::DataSetState::Browse)
        Q_TipoCodBar.Edit();
}

// ---- TF_Config_Boleto -------------------------------------------------------------------------

TF_Config_Boleto::TF_Config_Boleto(db::DataSet& campos, QWidget* parent) : TF_DetailGrid2(parent), Q_ConfigBoleto(campos)
{
    setObjectName(QStringLiteral("F_Config_Boleto"));
    setWindowTitle(QStringLiteral("Detalhes Pagamento Eletrônico"));
    resize(470, 290);
    DS_ConfigBoleto.setDataSet(&Q_ConfigBoleto);

    auto* client = new QWidget(this);
    auto* g = new QGridLayout(client);
    g->setContentsMargins(12, 10, 12, 10);
    g->setVerticalSpacing(4);
    auto edit = [&](const char* campo, const QString& nome) {
        auto* e = new db::DBEdit(&DS_ConfigBoleto, QString::fromLatin1(campo), client);
        e->setObjectName(nome);
        return e;
    };
    DBEdit_Ordem = edit("ORDEM", QStringLiteral("DBEdit_Ordem"));
    DBEdit_Campo = edit("NOME_CAMPO", QStringLiteral("DBEdit_Campo"));
    B_Campo = BotaoPesquisa(client, QStringLiteral("B_Campo"), DBEdit_Campo);
    DBEdit_Descricao = edit("DESCRICAO", QStringLiteral("DBEdit_Descricao"));
    DBEdit_Posicao = edit("POSICAO", QStringLiteral("DBEdit_Posicao"));
    DBEdit_Tamanho = edit("TAMANHO", QStringLiteral("DBEdit_Tamanho"));
    for (db::DBEdit* e : {DBEdit_Ordem, DBEdit_Posicao, DBEdit_Tamanho}) {
        SomenteDigitos(e, 3);
        e->setMaximumWidth(80);
    }
    g->addWidget(Rotulo(QStringLiteral("Ordem"), client, DBEdit_Ordem), 0, 0);
    g->addWidget(DBEdit_Ordem, 1, 0);
    g->addWidget(Rotulo(QStringLiteral("Campo"), client, DBEdit_Campo), 0, 1);
    auto* campoLinha = new QHBoxLayout;
    campoLinha->addWidget(DBEdit_Campo, 1);
    campoLinha->addWidget(B_Campo);
    g->addLayout(campoLinha, 1, 1, 1, 2);
    g->addWidget(Rotulo(QStringLiteral("Descrição"), client, DBEdit_Descricao), 2, 0, 1, 3);
    g->addWidget(DBEdit_Descricao, 3, 0, 1, 3);
    g->addWidget(Rotulo(QStringLiteral("Posição"), client, DBEdit_Posicao), 4, 0);
    g->addWidget(DBEdit_Posicao, 5, 0);
    g->addWidget(Rotulo(QStringLiteral("Tamanho"), client, DBEdit_Tamanho), 4, 1);
    g->addWidget(DBEdit_Tamanho, 5, 1);
    RadioGroup_Tipo = new db::DBRadioGroup(&DS_ConfigBoleto, QStringLiteral("TIPO"), client);
    RadioGroup_Tipo->setObjectName(QStringLiteral("RadioGroup_Tipo"));
    RadioGroup_Tipo->setTitle(QStringLiteral(" Tipo "));
    RadioGroup_Tipo->setItems({QStringLiteral("Código Barra"), QStringLiteral("Linha Digitável")},
                              {QStringLiteral("0"), QStringLiteral("1")}, 2);
    g->addWidget(RadioGroup_Tipo, 6, 0, 1, 3);
    g->setColumnStretch(1, 1);
    g->setRowStretch(7, 1);
    alignClient(client);

    FirstTabField = DBEdit_Campo;
    setOnExit(DBEdit_Campo, [this](QObject*) { DBEdit_CampoExit(); });
    bind(B_Campo, &QToolButton::clicked, [this] { B_CampoClick(); });
    Q_ConfigBoleto.BeforePost = [this](db::DataSet&) { Q_ConfigBoletoBeforePost(); };
}

void TF_Config_Boleto::DBEdit_CampoExit()
{
    if (RetomandoFoco() || !Q_ConfigBoleto.Active() || !Q_ConfigBoleto.editing())
        return;
    const QString nome = Q_ConfigBoleto.FieldByName(QStringLiteral("NOME_CAMPO")).AsString();
    if (nome.isEmpty())
        return;
    if (!CampoDaModalidade(nome)) {
        dialogs().error(QString::fromUtf8(kNomeCampoInvalido));
        return;
    }
    db::DataField& descricao = Q_ConfigBoleto.FieldByName(QStringLiteral("DESCRICAO"));
    const QString nova = DescricaoCampo(Q_ConfigBoleto.State() == db::DataSetState::Insert, descricao.AsString(), nome);
    if (nova != descricao.AsString())
        descricao.setAsString(nova);
}

void TF_Config_Boleto::B_CampoClick()
{
    TF_PesquisaGlobal& p = PesquisaGlobal();
    p.Query.Close();
    p.Query.SQL().clear();
    p.Query.Add(QStringLiteral("SELECT upper(column_name) AS \"Nome do Campo\""));
    p.Query.Add(QStringLiteral("  FROM information_schema.columns"));
    p.Query.Add(QStringLiteral(" WHERE table_schema = 'korvo_fin' AND table_name = 'titulo_pagar_modalidade'"));
    p.Query.Add(QStringLiteral("   AND upper(column_name) NOT IN (:recusado1, :recusado2)"));
    p.Query.Add(QStringLiteral(" ORDER BY ordinal_position"));
    p.Query.ParamByName(QStringLiteral("recusado1")).setAsString(QString::fromLatin1(kCamposRecusados[0]));
    p.Query.ParamByName(QStringLiteral("recusado2")).setAsString(QString::fromLatin1(kCamposRecusados[1]));
    p.ResultField = 1;
    p.WordSearch = false;
    const QVariant escolhido = p.Open();
    if (escolhido.isNull() || !DS_ConfigBoleto.edit())
        return;
    Q_ConfigBoleto.FieldByName(QStringLiteral("NOME_CAMPO")).setValue(escolhido);
    DBEdit_CampoExit();
}

void TF_Config_Boleto::Q_ConfigBoletoBeforePost()
{
    if (!CampoDaModalidade(Q_ConfigBoleto.FieldByName(QStringLiteral("NOME_CAMPO")).AsString())) {
        dialogs().error(QString::fromUtf8(kNomeCampoInvalido));
        throw Abort();
    }
}

// ---- TF_Copia_Config_Boleto -------------------------------------------------------------------

TF_Copia_Config_Boleto::TF_Copia_Config_Boleto(QWidget* parent) : TFilter(parent)
{
    setObjectName(QStringLiteral("F_Copia_Config_Boleto"));
    setWindowTitle(QStringLiteral("Copiar Configuração do Boleto de um Banco para Outro"));
    resize(520, 190);
    auto* client = new QWidget(this);
    auto* g = new QGridLayout(client);
    g->setContentsMargins(12, 10, 12, 10);
    Label_BancoOrigem = new QLabel(client);
    Label_BancoOrigem->setObjectName(QStringLiteral("Label_BancoOrigem"));
    Label_TipoCodBar = new QLabel(client);
    Label_TipoCodBar->setObjectName(QStringLiteral("Label_TipoCodBar"));
    Edit_BancoDestino = new QLineEdit(client);
    Edit_BancoDestino->setObjectName(QStringLiteral("Edit_BancoDestino"));
    Edit_BancoDestino->setMaximumWidth(80);
    B_BancoDestino = BotaoPesquisa(client, QStringLiteral("B_BancoDestino"), Edit_BancoDestino);
    Label_NomeBancoDestino = new QLabel(client);
    Label_NomeBancoDestino->setObjectName(QStringLiteral("Label_NomeBancoDestino"));
    for (QLabel* l : {Label_BancoOrigem, Label_TipoCodBar, Label_NomeBancoDestino}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(280);
    }
    g->addWidget(Rotulo(QStringLiteral("Banco Origem"), client), 0, 0);
    g->addWidget(Label_BancoOrigem, 0, 1, 1, 3);
    g->addWidget(Rotulo(QStringLiteral("Tipo CodBar"), client), 1, 0);
    g->addWidget(Label_TipoCodBar, 1, 1, 1, 3);
    g->addWidget(Rotulo(QStringLiteral("Banco Destino"), client, Edit_BancoDestino), 2, 0);
    g->addWidget(Edit_BancoDestino, 2, 1);
    g->addWidget(B_BancoDestino, 2, 2);
    g->addWidget(Label_NomeBancoDestino, 2, 3);
    g->setColumnStretch(3, 1);
    g->setRowStretch(3, 1);
    alignClient(client);
    setOnExit(Edit_BancoDestino, [this](QObject*) { Edit_BancoDestinoExit(); });
    bind(B_BancoDestino, &QToolButton::clicked, [this] { B_BancoDestinoClick(); });
}

void TF_Copia_Config_Boleto::FormShow()
{
    const QVariant nome = BuscaValor(QStringLiteral("KORVO_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"),
                                     numero(codigoBancoOrigem));
    Label_BancoOrigem->setText(numero(codigoBancoOrigem) + QStringLiteral(" - ") + nome.toString());
    const QVariant descricao = BuscaValor(QStringLiteral("KORVO_FIN.TIPO_CODBAR"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("ID_TIPO_CODBAR"), numero(idTipoCodBarOrigem));
    Label_TipoCodBar->setText(numero(idTipoCodBarOrigem) + QStringLiteral(" - ") + descricao.toString());
    Edit_BancoDestino->setFocus(Qt::OtherFocusReason);
}

void TF_Copia_Config_Boleto::Edit_BancoDestinoExit()
{
    bool ok = false;
    const qlonglong codigo = Edit_BancoDestino->text().trimmed().toLongLong(&ok);
    QString nome;
    if (ok && codigo != 0)
        nome = BuscaValor(QStringLiteral("KORVO_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), codigo)
                   .toString();
    Label_NomeBancoDestino->setText(nome);
}

void TF_Copia_Config_Boleto::B_BancoDestinoClick()
{
    TF_PesquisaGlobal& p = PesquisaGlobal();
    p.Query.Close();
    p.Query.SQL().clear();
    p.Query.Add(QStringLiteral("SELECT /*PRG #3564*/ b.nome AS \"Nome\", b.codigo_banco AS \"Código\""));
    p.Query.Add(QStringLiteral("  FROM korvo_fin.banco b"));
    p.Query.Add(QStringLiteral(" WHERE upper(b.nome) LIKE :wordsearch"));
    p.Query.Add(QStringLiteral(" ORDER BY b.nome"));
    p.ResultField = 2;
    p.WordSearch = true;
    const QVariant escolhido = p.Open();
    if (escolhido.isNull())
        return;
    Edit_BancoDestino->setText(numero(escolhido.toDouble()));
    Edit_BancoDestinoExit();
}

void TF_Copia_Config_Boleto::B_OKClick()
{
    TFilter::B_OKClick();
    const QString digitado = Edit_BancoDestino->text().trimmed();
    bool ok = false;
    const qlonglong destino = digitado.toLongLong(&ok);
    if (!ok || BuscaValor(QStringLiteral("KORVO_FIN.BANCO"), QStringLiteral("CODIGO_BANCO"), QStringLiteral("CODIGO_BANCO"), destino)
                   .isNull()) {
        // The dialog stays open on its field.
        setModalResult(mrNone);
        dialogs().warning(MensagemBancoDestinoInvalido(digitado));
        Edit_BancoDestino->setFocus(Qt::OtherFocusReason);
        Edit_BancoDestino->selectAll();
        return;
    }
    db::Database& base = db::Database::dataBase();
    bool origemAusente = false;
    try {
        db::runInTransaction(base, [&] {
            db::Query q(base);
            q.setSQL(QStringLiteral("SELECT korvo_fin.copia_tipo_codbar(:id_tipo_codbar_origem, :Codigo_Banco_Destino) AS novo"));
            q.ParamByName(QStringLiteral("id_tipo_codbar_origem")).setAsFloat(idTipoCodBarOrigem);
            q.ParamByName(QStringLiteral("Codigo_Banco_Destino")).setAsInteger(destino);
            q.Open();
            origemAusente = q.FieldByName(QStringLiteral("novo")).IsNull();
            if (origemAusente)
                base.Rollback();
        });
    } catch (const Abort&) {
        throw;
    } catch (const std::exception& e) {
        const QString texto = dynamic_cast<const Error*>(&e) ? static_cast<const Error&>(e).message() : QString::fromLocal8Bit(e.what());
        dialogs().warning(QStringLiteral("Problemas ao Copiar Tipo. Processo Cancelado!\n\n") + texto);
        return;
    }
    if (origemAusente) {
        dialogs().warning(QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!"));
        return;
    }
    setModalResult(mrOk);
}

} // namespace korvo::payables
