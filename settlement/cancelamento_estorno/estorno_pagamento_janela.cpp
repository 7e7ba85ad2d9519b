/*
 * Reverses the payment of a title through a dialog, and undoes such a reversal.
 * EstornoJanela::estorna opens the dialog over the payments window's current title; the dialog
 * checks the history code, the species and the date, builds a PedidoEstorno from its own fields
 * and the window's queries, and passes it to estornaPagamento. The posting itself is done by
 * functions of a database package, called under a single retry. desfazEstorno goes the other way
 * without a dialog of its own: it takes the selected reversal, asks for confirmation and calls the
 * package. Both entry points refresh the window afterwards, and both do nothing unless the window
 * grants the right to cancel.
 */
#include "settlement/cancelamento_estorno/estorno_pagamento_janela.h"

#include "forms/numedit.h"
#include "forms/pesquisa.h"
#include "host/dialogs.h"
#include "payables/comum/controles.h"
#include "payables/lista_titulos/titulo_pagar_pesquisa.h"
#include "platform/db/database.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"
#include "platform/db/falha_servidor.h"
#include "platform/db/query.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <functional>

namespace korvo::settlement {

// Reads one history with the settings that decide whether it may be used in a reversal. An unknown
// code gives nullopt, which the callers turn into a message. It judges nothing itself:
// recusaHistoricoEstorno does that.
std::optional<HistoricoEstorno> historicoEstorno(qint64 codigo)
{
    db::Query q;
    // The LEFT JOIN keeps a history whose species is missing or unregistered; an inner join would
    // make it look like an unknown code. The COALESCE calls make an unset flag count as 0, that
    // is, as not marked.
    q.setSQL(QStringLiteral(
        "SELECT /*PRG# 8076*/ h.descricao, h.codigo_especie_movimento, e.tipo, COALESCE(h.gerar_movimento_bancario, 0) AS gerar,"
        " COALESCE(h.transferencia, 0) AS transferencia, COALESCE(h.transferencia_automatica, 0) AS automatica,"
        " COALESCE(h.gera_movimento_contrapartida, 0) AS contrapartida, COALESCE(h.gera_credito_indefinido, 0) AS indefinido,"
        " COALESCE(h.permite_alterar_especie, 0) AS permite"
        " FROM korvo_fin.historico_bancario h"
        " LEFT JOIN korvo_fin.especie_movimento e ON e.codigo_especie_movimento = h.codigo_especie_movimento"
        " WHERE h.codigo_historico_bancario = :codigo"));
    q.ParamByName(QStringLiteral("codigo")).setAsFloat(double(codigo));
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    // Fields are read by position, so the order of the SELECT list matters: 0 to 2 are the texts,
    // 3 to 7 the flags that bar a history, 8 the permission to change the species. A column
    // inserted in the middle shifts all those after it.
    const auto f = [&](int i) { return q.FieldAt(i); };
    HistoricoEstorno h;
    h.descricao = f(0).AsString();
    h.especie = f(1).AsString();
    h.tipoEspecie = f(2).AsString();
    h.gerarMovimento = int(f(3).AsInteger());
    h.transferencia = int(f(4).AsInteger());
    h.transferenciaAutomatica = int(f(5).AsInteger());
    h.contrapartida = int(f(6).AsInteger());
    h.creditoIndefinido = int(f(7).AsInteger());
    h.permiteAlterarEspecie = int(f(8).AsInteger());
    return h;
}

// Gives the reason a history can't be used, or nullopt when it can. The checks run in order and
// the first failure wins: a history of type M with both gerarMovimento and transferencia at 1 is
// refused for gerarMovimento alone. kSqlHistoricos applies the same conditions to the search list,
// so a change here belongs there too.
std::optional<QString> recusaHistoricoEstorno(const std::optional<HistoricoEstorno>& h)
{
    if (!h)
        return QStringLiteral("Histórico não cadastrado! Por favor Verifique.");
    // A history without a registered species has no type and is refused here as well.
    if (h->tipoEspecie != QLatin1String("C") && h->tipoEspecie != QLatin1String("M"))
        return QStringLiteral("O Histórico só pode ser do tipo Crédito ou Demostrativo! Por favor Verifique.");
    if (h->gerarMovimento == 1)
        return QStringLiteral("O Histórico não pode estar marcado que \"Gerar Movimento Bancário Correspondente\"! Por favor Verifique.");
    if (h->transferencia == 1)
        return QStringLiteral("O Histórico não pode ter parametrização de \"Transferência Manual\"! Por favor Verifique.");
    if (h->transferenciaAutomatica == 1)
        return QStringLiteral("O Histórico não pode ter parametrização de \"Transferência Automática\"! Por favor Verifique.");
    if (h->contrapartida == 1)
        return QStringLiteral("O Histórico não pode estar marcado que \"Gera Contra-Partida\"! Por favor Verifique.");
    if (h->creditoIndefinido == 1)
        return QStringLiteral("O Histórico não pode estar marcado que \"Gera Crédito Indefinido\"! Por favor Verifique.");
    return std::nullopt;
}

// Posts the reversal by selecting a package function; the row it returns is not read, so success
// means that no exception came out of Open. Errors go up to the caller.
void estornaPagamento(const PedidoEstorno& p)
{
    // The clerk has confirmed and is shown nothing before the commit: a collision is tried once more.
    db::repeteUmaVez(db::Database::dataBase(), [&] {
        // The query is built inside the lambda because the body may run twice: the second attempt
        // starts with a fresh statement and binds the same values again from p.
        db::Query q;
        q.setSQL(QStringLiteral("SELECT pkg_titulo_pagar.estornar_pagamento(:sequencial_movimento, :sequencial_titulo_pagar, :data,"
                                " :codigo_historico, :valor, :id_pagamento_titulo, :codigo_especie_movimento)"));
        q.ParamByName(QStringLiteral("sequencial_movimento")).setAsFloat(double(p.movimento));
        q.ParamByName(QStringLiteral("sequencial_titulo_pagar")).setAsFloat(double(p.titulo));
        q.ParamByName(QStringLiteral("data")).setAsDate(p.data);
        q.ParamByName(QStringLiteral("codigo_historico")).setAsFloat(double(p.historico));
        q.ParamByName(QStringLiteral("valor")).setAsFloat(p.valor);
        // A title without a payment row sends SQL NULL. Converting the null variant would send 0
        // instead, which the package would receive as an id.
        if (p.idPagamentoTitulo.isNull())
            q.ParamByName(QStringLiteral("id_pagamento_titulo")).Clear();
        else
            q.ParamByName(QStringLiteral("id_pagamento_titulo")).setAsFloat(p.idPagamentoTitulo.toDouble());
        q.ParamByName(QStringLiteral("codigo_especie_movimento")).setAsString(p.especie);
        q.Open();
    });
}

// Undoes one reversal, found by its own id and not by the bank movement or the title. The body may
// be repeated after a collision, so it should hold nothing but the database call.
void desfazEstornoPagamento(qint64 idEstorno)
{
    db::repeteUmaVez(db::Database::dataBase(), [&] {
        db::Query q;
        q.setSQL(QStringLiteral("SELECT pkg_titulo_pagar.desfazer_estorno_pagamento(:p_id_estorno_pagamento)"));
        q.ParamByName(QStringLiteral("p_id_estorno_pagamento")).setAsFloat(double(idEstorno));
        q.Open();
    });
}

// ---------------------------------------------------------------- the dialog

namespace {

// Offers just the histories that recusaHistoricoEstorno would accept. The inner join drops those
// without a registered species, which would fail the type check anyway. A code can also be typed
// by hand, so this filter doesn't replace the check made on OK.
const QString kSqlHistoricos = QStringLiteral(
    "SELECT /*PRG# 8076*/ h.descricao \"Descrição\", h.codigo_historico_bancario \"Código\", h.codigo_especie_movimento \"Espécie\""
    " FROM korvo_fin.historico_bancario h JOIN korvo_fin.especie_movimento e ON e.codigo_especie_movimento = h.codigo_especie_movimento"
    " WHERE COALESCE(h.gerar_movimento_bancario, 0) = 0 AND COALESCE(h.transferencia, 0) = 0"
    " AND COALESCE(h.transferencia_automatica, 0) = 0 AND COALESCE(h.gera_movimento_contrapartida, 0) = 0"
    " AND COALESCE(h.gera_credito_indefinido, 0) = 0 AND e.tipo IN ('C', 'M')");
// Same two types that EdtEspecieExit accepts, so a species picked from the list passes its check.
const QString kSqlEspecies = QStringLiteral(
    "SELECT codigo_especie_movimento \"Espécie\", tipo \"Tipo\" FROM korvo_fin.especie_movimento WHERE tipo IN ('C', 'M')");

} // namespace

// Builds the form and wires its events. The dialog keeps a reference to the payments window and
// reads its queries again on OK, so the window must outlive it.
TF_Pagamento_Titulo_Novo_Estornar::TF_Pagamento_Titulo_Novo_Estornar(PagamentoTitulo& janela, QWidget* parent)
    : TFilter(parent), j_(janela)
{
    setObjectName(QStringLiteral("F_Pagamento_Titulo_Novo_Estornar"));
    setWindowTitle(QStringLiteral("Estornar Pagamento"));
    resize(516, 223 + 42);
    // The three labels show the current row of the window's own title query, not a copy. B_OKClick
    // takes the title, the value and the payment id from that same row, so what is shown is what
    // is reversed.
    DSQ_Titulo.setDataSet(&janela.Q_Titulo);
    DSQ_Titulo.AutoEdit = false;

    auto* cliente = new QWidget(this);
    cliente->setObjectName(QStringLiteral("Panel_Client"));
    auto* g = new QGridLayout(cliente);
    g->setContentsMargins(12, 10, 12, 10);
    g->setVerticalSpacing(8);
    DBText1 = new db::DBText(&DSQ_Titulo, QStringLiteral("NUMERO_TITULO"), cliente);
    DBText2 = new db::DBText(&DSQ_Titulo, QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), cliente);
    DBText3 = new db::DBText(&DSQ_Titulo, QStringLiteral("VALOR_LIQUIDO"), cliente);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText2->setObjectName(QStringLiteral("DBText2"));
    DBText3->setObjectName(QStringLiteral("DBText3"));
    for (db::DBText* t : {DBText1, DBText2, DBText3}) {
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        t->setMinimumWidth(110);
    }
    cxDateEdit1 = new QLineEdit(cliente);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    // The mask shapes the typing but doesn't prove that a date is complete or real; data() decides
    // that when the text is parsed.
    cxDateEdit1->setInputMask(QStringLiteral("00/00/0000;_"));
    cxDateEdit1->setMaximumWidth(110);
    NumEdit1 = new TNumEdit(cliente);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setDecimals(0);
    // A code, not an amount: 3121, never "3.121".
    NumEdit1->setShowSeparator(false);
    NumEdit1->setMaximumWidth(110);
    b_historico = payables::BotaoPesquisa(cliente, QStringLiteral("b_historico"), NumEdit1);
    lbhistorico = new QLabel(QStringLiteral("-"), cliente);
    lbhistorico->setObjectName(QStringLiteral("lbhistorico"));
    lbhistorico->setMinimumWidth(220);
    EdtEspecie = new QLineEdit(cliente);
    EdtEspecie->setObjectName(QStringLiteral("EdtEspecie"));
    EdtEspecie->setMaxLength(5);
    EdtEspecie->setMaximumWidth(110);
    B_Especie = payables::BotaoPesquisa(cliente, QStringLiteral("B_Especie"), EdtEspecie);

    g->addWidget(payables::Rotulo(QStringLiteral("Número Título"), cliente), 0, 0);
    g->addWidget(DBText1, 0, 1, 1, 2);
    g->addWidget(payables::Rotulo(QStringLiteral("Chave"), cliente), 0, 3);
    g->addWidget(DBText2, 0, 4);
    g->addWidget(payables::Rotulo(QStringLiteral("Valor Líquido"), cliente), 1, 0);
    g->addWidget(DBText3, 1, 1, 1, 2);
    g->addWidget(payables::Rotulo(QStringLiteral("Data"), cliente, cxDateEdit1), 2, 0);
    g->addWidget(cxDateEdit1, 2, 1);
    g->addWidget(payables::Rotulo(QStringLiteral("Histórico"), cliente, NumEdit1), 3, 0);
    g->addWidget(NumEdit1, 3, 1);
    g->addWidget(b_historico, 3, 2);
    g->addWidget(lbhistorico, 3, 3, 1, 2);
    g->addWidget(payables::Rotulo(QStringLiteral("Espécie"), cliente, EdtEspecie), 4, 0);
    g->addWidget(EdtEspecie, 4, 1);
    g->addWidget(B_Especie, 4, 2);
    g->setColumnStretch(4, 1);
    g->setRowStretch(5, 1);
    alignClient(cliente);

    // Typing is turned to upper case at once. setText moves the cursor to the end, so the position
    // is saved and put back, otherwise an edit in the middle of the text would jump. It doesn't
    // emit textEdited, so the handler doesn't call itself.
    connect(EdtEspecie, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int c = EdtEspecie->cursorPosition();
        EdtEspecie->setText(t.toUpper());
        EdtEspecie->setCursorPosition(c);
    });
    // A field's exit runs when the focus leaves it, not while another exit puts the focus back.
    const auto saida = [this](QLineEdit* e, std::function<void()> fn) {
        // editingFinished also comes with Enter, not just with loss of focus. The function is
        // captured by value because this lambda's parameters are gone by the time the signal
        // fires.
        connect(e, &QLineEdit::editingFinished, this, [this, fn] {
            if (saindo_ || payables::RetomandoFoco() || !isVisible())
                return;
            runHandler(fn);
        });
    };
    saida(NumEdit1, [this] { NumEdit1Exit(); });
    saida(EdtEspecie, [this] { EdtEspecieExit(); });
    bind(b_historico, &QToolButton::clicked, [this] { b_historicoClick(); });
    bind(B_Especie, &QToolButton::clicked, [this] { B_EspecieClick(); });
}

TF_Pagamento_Titulo_Novo_Estornar::~TF_Pagamento_Titulo_Novo_Estornar() = default;

// An empty or unreadable text gives an invalid QDate, which B_OKClick tests before building the
// request.
QDate TF_Pagamento_Titulo_Novo_Estornar::data() const
{
    return payables::leDataBr(cxDateEdit1->text()).value_or(QDate());
}

// Looks up the typed history, shows its description and sets the species from it. Returns false
// when the code is unknown, after the message and with the focus back in the field. With
// mantemEspecie, a species already filled in survives if the history allows changing it; without
// it, the history's own species always replaces the one on screen.
bool TF_Pagamento_Titulo_Novo_Estornar::NumEdit1Exit(bool mantemEspecie)
{
    const qint64 codigo = qint64(NumEdit1->Value());
    // No code typed yet is not an error on leaving the field, so the clerk can move on freely. On
    // OK, the lookup that follows this check still has to find the history.
    if (codigo == 0)
        return true;
    const std::optional<HistoricoEstorno> h = historicoEstorno(codigo);
    if (!h) {
        // The message box takes the focus and would fire the exit handlers again. saindo_ silences
        // them until the focus is back in the field.
        saindo_ = true;
        dialogs().error(QStringLiteral("Histórico não cadastrado !"));
        payables::VoltaFoco(NumEdit1);
        saindo_ = false;
        return false;
    }
    lbhistorico->setText(h->descricao);
    const bool altera = h->permiteAlterarEspecie == 1;
    // Example: the history brings species A and allows changes, and the clerk types B. On OK, B
    // stays; if the code field is left again, A comes back. Where changes aren't allowed, A is
    // restored in both cases.
    if (!(mantemEspecie && altera && !EdtEspecie->text().trimmed().isEmpty()))
        EdtEspecie->setText(h->especie);
    EdtEspecie->setEnabled(altera);
    payables::PintaFundo(EdtEspecie, altera ? payables::Cor::Janela : payables::Cor::Menu);
    B_Especie->setEnabled(altera);
    return true;
}

// Checks that the species exists and is of type C or M. An empty field passes here and is refused
// on OK. Returns false after a warning, with the focus back in the field.
bool TF_Pagamento_Titulo_Novo_Estornar::EdtEspecieExit()
{
    const QString texto = EdtEspecie->text();
    if (texto.isEmpty())
        return true;
    db::Query q;
    q.setSQL(QStringLiteral("SELECT codigo_especie_movimento, tipo FROM korvo_fin.especie_movimento WHERE codigo_especie_movimento = :codigo"));
    q.ParamByName(QStringLiteral("codigo")).setAsString(texto);
    q.Open();
    // Both refusals end in the same path below; an empty text means that neither applied.
    QString recusa;
    if (q.IsEmpty())
        recusa = QStringLiteral("Espécie %1 não cadastrada!").arg(texto);
    else if (const QString tipo = q.FieldAt(1).AsString(); tipo != QLatin1String("C") && tipo != QLatin1String("M"))
        recusa = QStringLiteral("Espécie %1 não é do tipo \"Crédito\" ou \"Demonstrativo\"!").arg(texto);
    if (recusa.isEmpty())
        return true;
    saindo_ = true;
    dialogs().warning(recusa);
    payables::VoltaFoco(EdtEspecie);
    saindo_ = false;
    return false;
}

// The exit handler is called directly because a value set by code doesn't count as finished
// editing. It runs without mantemEspecie, so a newly picked history brings its own species. A
// cancelled search leaves the fields as they were.
void TF_Pagamento_Titulo_Novo_Estornar::b_historicoClick()
{
    NumEdit1->setFocus();
    const QVariant r = payables::PesquisaGlobal2().Open(kSqlHistoricos, 2, 1, 1, pgWordSearch);
    if (r.isNull())
        return;
    NumEdit1->setValue(r.toDouble());
    NumEdit1Exit();
}

void TF_Pagamento_Titulo_Novo_Estornar::B_EspecieClick()
{
    EdtEspecie->setFocus();
    const QVariant r = payables::PesquisaGlobal2().Open(kSqlEspecies, 1, 1, 1, pgWordSearch);
    if (r.isNull())
        return;
    EdtEspecie->setText(r.toString());
    EdtEspecieExit();
}

// Repeats the field checks instead of trusting that the exit handlers have run, then adds those
// that apply just to posting. Each refusal shows one message and keeps the dialog open.
void TF_Pagamento_Titulo_Novo_Estornar::B_OKClick()
{
    // A species the clerk chose for a history that allows it is the one posted.
    if (!NumEdit1Exit(true) || !EdtEspecieExit())
        return;
    // The exit check just proves that the history exists; its type and flags are tested here, on a
    // fresh read.
    if (const std::optional<QString> recusa = recusaHistoricoEstorno(historicoEstorno(qint64(NumEdit1->Value())))) {
        dialogs().error(*recusa);
        NumEdit1->setFocus();
        return;
    }
    // Neither an empty species nor an empty date reaches the package.
    if (EdtEspecie->text().trimmed().isEmpty()) {
        dialogs().warning(QStringLiteral("Espécie %1 não cadastrada!").arg(EdtEspecie->text().trimmed()));
        EdtEspecie->setFocus();
        return;
    }
    if (!data().isValid()) {
        dialogs().error(QStringLiteral("É necessário informar a data do estorno !"));
        cxDateEdit1->setFocus();
        return;
    }
    const auto cheque = [&](const char* c) { return j_.Q_Cheque.FieldByName(QLatin1String(c)).AsValue(); };
    const auto titulo = [&](const char* c) { return j_.Q_Titulo.FieldByName(QLatin1String(c)).AsValue(); };
    // The movement comes from the payments list, the title data from the titles query, and the
    // rest from the form. The value is the title's full net value: the clerk can't type another.
    PedidoEstorno p;
    p.movimento = cheque("SEQUENCIAL_MOVIMENTO_BANCARIO").AsInteger();
    p.titulo = titulo("SEQUENCIAL_TITULO_PAGAR").AsInteger();
    p.data = data();
    p.historico = qint64(NumEdit1->Value());
    p.valor = titulo("VALOR_LIQUIDO").AsFloat();
    // Left null when the title has no payment row, so that estornaPagamento sends NULL.
    if (!titulo("ID_PAGAMENTO_TITULO").IsNull())
        p.idPagamentoTitulo = titulo("ID_PAGAMENTO_TITULO").AsInteger();
    p.especie = EdtEspecie->text();

    // This query changes only the question. For a cheque the clerk is warned that all its titles
    // will be reversed, yet the request sent is the same in both cases.
    db::Query q;
    q.setSQL(QStringLiteral("SELECT 1 FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = :movimento"
                            " AND codigo_especie_movimento = 'CHE'"));
    q.ParamByName(QStringLiteral("movimento")).setAsFloat(double(p.movimento));
    q.Open();
    const QString pergunta = q.IsEmpty() ? QStringLiteral("Deseja estornar o pagamento do título ?")
                                         : QStringLiteral("Este pagamento esta vinculado a um cheque e assim todos Títulos ligados ao"
                                                          " mesmo serão estornados. Deseja estornar os pagamentos?");
    if (dialogs().confirm(pergunta))
        estornaPagamento(p);
    setModalResult(mrOk);
}

void TF_Pagamento_Titulo_Novo_Estornar::B_CancelaClick()
{
    setModalResult(mrCancel);
}

// ---------------------------------------------------------------- the window's entry points

void EstornoJanela::estorna(PagamentoTitulo& j)
{
    if (j.estado.permite_cancelar != 1 || j.tela.detalheEmFatura || !j.Q_Titulo.Active() || j.Q_Titulo.IsEmpty())
        return;
    TF_Pagamento_Titulo_Novo_Estornar dialogo(j, j.janela());
    if (dialogo.ShowModal() != mrOk)
        return;
    // Titles are reloaded first, then the window's other queries, once the dialog has closed.
    j.b_ExecutaTitClick();
    j.Reativa_Sql();
}

void EstornoJanela::desfazEstorno(PagamentoTitulo& j)
{
    // Undoing asks the right that reversing asks.
    if (j.estado.permite_cancelar != 1 || !j.Qr_Estorno.Active() || j.Qr_Estorno.IsEmpty())
        return;
    // Two different keys: the movement number is what the clerk sees in the question, the reversal
    // id is what the package needs.
    const qint64 movimento = j.Qr_Estorno.FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).AsInteger();
    const qint64 estorno = j.Qr_Estorno.FieldByName(QStringLiteral("ID_ESTORNO_PAGAMENTO")).AsInteger();
    if (!dialogs().confirm(QStringLiteral("Deseja desfazer o estorno da baixa para a chave %1 ?").arg(movimento)))
        return;
    // The two specific handlers come before the general one so that their exceptions leave
    // unchanged, without the prefix added below.
    try {
        desfazEstornoPagamento(estorno);
        j.SpB_BaixasEstornadasClick();
        j.Reativa_Sql();
    } catch (const Abort&) {
        throw;
    } catch (const db::ConcorrenciaError&) {
        // Its own message says all, retry included.
        throw;
    } catch (const std::exception& e) {
        // Error carries its text as a QString, so it is taken directly; any other exception has
        // just what(), whose bytes are decoded with the local encoding.
        const auto* erro = dynamic_cast<const Error*>(&e);
        const QString causa = erro ? erro->message() : QString::fromLocal8Bit(e.what());
        throw Error(QStringLiteral("Ocorreu o erro no processo de desfazer o estorno\r%1.").arg(causa));
    }
}

} // namespace korvo::settlement
