/*
 * Edits one row that maps a bank's statement text to a credit history and a debit history. A code
 * typed by hand and a code picked in the search window both end in the same exit handler, which
 * looks the history up, checks it against the side's type and copies its description into the row.
 * The statement text is checked later, when the row is posted. A refusal shows a message, returns
 * the focus and throws Abort, so the action that led there stops.
 */
#include "payables/cadastro_bancos/banco_extrato.h"

#include "forms/detailgrid_exit.h"
#include "forms/pesquisa.h"
#include "host/dialogs.h"
#include "payables/comum/controles.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace korvo::payables {

// Returns nullopt when no history has the code, which includes a null code, since SQL equality
// with null matches no row. The left join keeps a history without a matching especie_movimento, so
// it is still found, just without a tipo.
std::optional<HistoricoBancario> LeHistoricoBancario(const QVariant& codigo)
{
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG# 3467*/ hb.descricao, em.tipo"));
    q.Add(QStringLiteral("  FROM korvo_fin.historico_bancario hb"));
    q.Add(QStringLiteral("  LEFT JOIN korvo_fin.especie_movimento em ON em.codigo_especie_movimento = hb.codigo_especie_movimento"));
    q.Add(QStringLiteral(" WHERE hb.codigo_historico_bancario = :codigo"));
    q.ParamByName(QStringLiteral("codigo")).setValue(codigo);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return HistoricoBancario{q.FieldByName(QStringLiteral("descricao")).AsString(),
                             q.FieldByName(QStringLiteral("tipo")).AsString()};
}

// The row belongs to the caller: Q_Extrato is a reference, so the data set must outlive this form.
TF_Banco_Detalhe_Extrato_Bancario::TF_Banco_Detalhe_Extrato_Bancario(db::DataSet& extrato, QWidget* parent)
    : TF_DetailGrid2(parent), Q_Extrato(extrato)
{
    setObjectName(QStringLiteral("F_Banco_Detalhe_Extrato_Bancario"));
    setWindowTitle(QStringLiteral("Banco Extrato Bancário"));
    resize(560, 300);
    DS_Extrato.setDataSet(&Q_Extrato);

    auto* client = new QWidget(this);
    auto* g = new QGridLayout(client);
    g->setContentsMargins(12, 10, 12, 10);
    g->setVerticalSpacing(4);
    DBEdit_Descricao = new db::DBEdit(&DS_Extrato, QStringLiteral("HISTORICO_CORRESPONDENTE"), client);
    DBEdit_Descricao->setObjectName(QStringLiteral("DBEdit_Descricao"));
    g->addWidget(Rotulo(QStringLiteral("Descrição"), client, DBEdit_Descricao), 0, 0, 1, 3);
    g->addWidget(DBEdit_Descricao, 1, 0, 1, 3);

    // Lays out one code field with its search button and description, and stores the widgets in
    // the members passed by reference. Each block takes two grid rows: starting at 2 and 4, they
    // fill rows 2 to 5 and leave row 6 for the check box. The description is bound to a column of
    // the row, so it shows what saidaHistorico writes there.
    auto historico = [&](const QString& rotulo, const char* codigo, const char* descricao, db::DBEdit*& campo,
                         QToolButton*& botao, db::DBText*& texto, int linha, const QString& nome) {
        campo = new db::DBEdit(&DS_Extrato, QString::fromLatin1(codigo), client);
        campo->setObjectName(QStringLiteral("DBEdit_") + nome);
        campo->setMaximumWidth(90);
        SomenteDigitos(campo, 10);
        botao = BotaoPesquisa(client, QStringLiteral("B_") + nome, campo);
        texto = new db::DBText(&DS_Extrato, QString::fromLatin1(descricao), client);
        texto->setObjectName(QStringLiteral("DBText_") + nome);
        texto->setFrameShape(QFrame::Panel);
        texto->setFrameShadow(QFrame::Sunken);
        texto->setMinimumWidth(300);
        g->addWidget(Rotulo(rotulo, client, campo), linha, 0, 1, 3);
        g->addWidget(campo, linha + 1, 0);
        g->addWidget(botao, linha + 1, 1);
        g->addWidget(texto, linha + 1, 2);
    };
    historico(QStringLiteral("Histórico Bancário Crédito"), "CODIGO_HISTORICO_BANCARIO", "DESC_HIST_CRE", DBEdit_Credito,
              B_Credito, DBText_Credito, 2, QStringLiteral("Credito"));
    historico(QStringLiteral("Histórico Bancário Débito"), "CODIGO_HISTORICO_BANCARIO_DEB", "DESC_HIST_DEB", DBEdit_Debito,
              B_Debito, DBText_Debito, 4, QStringLiteral("Debito"));

    DBCheckBox_Atualiza = new db::DBCheckBox(&DS_Extrato, QStringLiteral("ATUALIZA_EXTRATO"), client);
    DBCheckBox_Atualiza->setObjectName(QStringLiteral("DBCheckBox_Atualiza"));
    DBCheckBox_Atualiza->setText(QStringLiteral("Atualiza Extrato"));
    DBCheckBox_Atualiza->ValueChecked = QStringLiteral("1");
    DBCheckBox_Atualiza->ValueUnchecked = QStringLiteral("0");
    g->addWidget(DBCheckBox_Atualiza, 6, 0, 1, 3);
    RadioGroup_FormaBusca = new db::DBRadioGroup(&DS_Extrato, QStringLiteral("FORMA_BUSCA_HIST_BANCARIO"), client);
    RadioGroup_FormaBusca->setObjectName(QStringLiteral("RadioGroup_FormaBusca"));
    RadioGroup_FormaBusca->setTitle(QStringLiteral(" Forma de Busca do Histórico "));
    // Captions and stored values pair by index: "Texto Exato" stores 0 and "Texto Iniciado Por"
    // stores 1.
    RadioGroup_FormaBusca->setItems({QStringLiteral("Texto Exato"), QStringLiteral("Texto Iniciado Por")},
                                    {QStringLiteral("0"), QStringLiteral("1")}, 2);
    g->addWidget(RadioGroup_FormaBusca, 7, 0, 1, 3);
    g->setColumnStretch(2, 1);
    g->setRowStretch(8, 1);
    alignClient(client);

    FirstTabField = DBEdit_Descricao;
    // Registered through setOnExit so that pesquisaHistorico can fetch the same handler with
    // onExit and run it itself.
    setOnExit(DBEdit_Credito, [this](QObject*) { DBEdit_CreditoExit(); });
    setOnExit(DBEdit_Debito, [this](QObject*) { DBEdit_DebitoExit(); });
    bind(B_Credito, &QToolButton::clicked, [this] { B_CreditoClick(); });
    bind(B_Debito, &QToolButton::clicked, [this] { B_DebitoClick(); });
    // The check hangs on the data set rather than on a button, so it runs whichever control starts
    // the post.
    Q_Extrato.BeforePost = [this](db::DataSet&) { Q_ExtratoBeforePost(); };
}

// Validates the code of one side and refreshes its description. On refusal the description column
// keeps its previous value, because Abort leaves before it is written.
void TF_Banco_Detalhe_Extrato_Bancario::saidaHistorico(db::DBEdit* campo, const char* codigo, const char* descricao,
                                                        QChar tipo)
{
    // Skipped while focus is being handed back, so a refusal does not trigger itself again, and
    // when the row is not being edited, since the description could not be written.
    if (RetomandoFoco() || !Q_Extrato.Active() || !Q_Extrato.editing())
        return;
    db::DataField& c = Q_Extrato.FieldByName(QString::fromLatin1(codigo));
    db::DataField& d = Q_Extrato.FieldByName(QString::fromLatin1(descricao));
    // An empty code is accepted; clearing the description keeps the old text from standing beside
    // it.
    if (c.IsNull()) {
        d.Clear();
        return;
    }
    const std::optional<HistoricoBancario> h = LeHistoricoBancario(c.Value());
    // The check receives the optional itself, so it must refuse nullopt: h is dereferenced below
    // without another test.
    if (const std::optional<QString> recusa = ChecaHistorico(h, tipo)) {
        dialogs().information(*recusa);
        VoltaFoco(campo);
        throw Abort();
    }
    d.setValue(h->descricao);
}

// The type letter must agree with the one B_CreditoClick passes, or the search would offer
// histories that this exit judges by another type.
void TF_Banco_Detalhe_Extrato_Bancario::DBEdit_CreditoExit()
{
    saidaHistorico(DBEdit_Credito, "CODIGO_HISTORICO_BANCARIO", "DESC_HIST_CRE", QLatin1Char('C'));
}

void TF_Banco_Detalhe_Extrato_Bancario::DBEdit_DebitoExit()
{
    saidaHistorico(DBEdit_Debito, "CODIGO_HISTORICO_BANCARIO_DEB", "DESC_HIST_DEB", QLatin1Char('D'));
}

// Lets the user pick a history of the given type and stores its code as if it had been typed.
void TF_Banco_Detalhe_Extrato_Bancario::pesquisaHistorico(db::DBEdit* campo, const char* codigo, QChar tipo)
{
    TF_PesquisaGlobal& p = PesquisaGlobal();
    // The search form is shared, so the previous query is closed and its text cleared before new
    // lines are added.
    p.Query.Close();
    p.Query.SQL().clear();
    p.Query.Add(QStringLiteral("SELECT /*PRG# 3467*/ hb.descricao AS \"Descrição\", hb.codigo_historico_bancario AS \"Código\""));
    p.Query.Add(QStringLiteral("  FROM korvo_fin.historico_bancario hb"));
    // An inner join here, unlike the lookup by code: a history without a matching
    // especie_movimento is not offered.
    p.Query.Add(QStringLiteral("  JOIN korvo_fin.especie_movimento em ON em.codigo_especie_movimento = hb.codigo_especie_movimento"));
    p.Query.Add(QStringLiteral(" WHERE em.tipo = :tipo"));
    p.Query.Add(QStringLiteral("   AND upper(hb.descricao) LIKE :wordsearch"));
    p.Query.Add(QStringLiteral(" ORDER BY hb.descricao"));
    p.Query.ParamByName(QStringLiteral("tipo")).setAsString(QString(tipo));
    // Counted from 1: the second selected column, the code, is what Open returns.
    p.ResultField = 2;
    p.WordSearch = true;
    const QVariant escolhido = p.Open();
    // Null means nothing was chosen, and the row is left as it was.
    if (escolhido.isNull())
        return;
    // The row must be in edit before the code is set; the exit handler also returns early when it
    // is not.
    if (!DS_Extrato.edit())
        return;
    Q_Extrato.FieldByName(QString::fromLatin1(codigo)).setValue(escolhido);
    // Setting the value from code moves no focus, so the exit handler is called by hand to check
    // the code and fill in the description.
    if (ExitHandler saida = onExit(campo))
        saida(campo);
}

void TF_Banco_Detalhe_Extrato_Bancario::B_CreditoClick()
{
    pesquisaHistorico(DBEdit_Credito, "CODIGO_HISTORICO_BANCARIO", QLatin1Char('C'));
}

void TF_Banco_Detalhe_Extrato_Bancario::B_DebitoClick()
{
    pesquisaHistorico(DBEdit_Debito, "CODIGO_HISTORICO_BANCARIO_DEB", QLatin1Char('D'));
}

// Throwing Abort from this hook cancels the post and leaves the row in edit with the focus on the
// text to correct. Only the statement text is checked here; the codes are checked as their fields
// are left.
void TF_Banco_Detalhe_Extrato_Bancario::Q_ExtratoBeforePost()
{
    if (const std::optional<QString> recusa =
            ChecaDescricaoExtrato(Q_Extrato.FieldByName(QStringLiteral("HISTORICO_CORRESPONDENTE")).AsString())) {
        dialogs().information(*recusa);
        VoltaFoco(DBEdit_Descricao);
        throw Abort();
    }
}

} // namespace korvo::payables
