// The own-cheque controls of the settlement dialog: the value per cheque, the grid of the split
// and the due-date exits that split again.
#include "platform/db/dbwidgets.h"
#include "platform/db/gridmodel.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa_janela.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace korvo::settlement {

namespace {

// Runs a handler when the control loses the focus.
class AoSair : public QObject {
public:
    // Parented to the control it watches, so the control owns it and frees it; callers keep no
    // pointer.
    AoSair(QWidget* controle, std::function<void()> fn) : QObject(controle), fn_(std::move(fn)) { controle->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut)
            fn_();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> fn_;
};

// Must match the position of DATA_VENCIMENTO in setColumns: Documento 0, Nominal 1, Data Vencto 2,
// Valor 3. A column inserted before it would make mostraCheques hide the wrong one.
constexpr int kColunaVencimento = 2;

} // namespace

// Called from criaControles once EdtValor, CbDtVencimento, dbdVencimento and pnlQtdeValorCheque
// exist, because the connections below use them. Its two saida calls come first, so they take
// places 0 and 1 in saidas_.
void TF_Pagamento_Titulo_Novo_Baixa::criaCheques(QWidget* client, QBoxLayout* box)
{
    DS_Cheques.setDataSet(&baixa.chequesProprios.Q_Cheques);
    grpCheques = new QGroupBox(QStringLiteral("Cheques"), client);
    grpCheques->setObjectName(QStringLiteral("grpCheques"));
    auto* gl = new QVBoxLayout(grpCheques);
    cxChequesDBTableView1 = new QTableView(grpCheques);
    cxChequesDBTableView1->setObjectName(QStringLiteral("cxChequesDBTableView1"));
    GridModelCheques = new db::GridModel(&DS_Cheques, cxChequesDBTableView1);
    const auto coluna = [](const char* campo, const QString& titulo, int largura) {
        db::GridColumn c;
        c.fieldName = QString::fromLatin1(campo);
        c.title = titulo;
        c.width = largura;
        return c;
    };
    GridModelCheques->setColumns({coluna("DOCUMENTO", QStringLiteral("Documento"), 120), coluna("NOMINAL", QStringLiteral("Nominal"), 320),
                                  coluna("DATA_VENCIMENTO", QStringLiteral("Data Vencto"), 100),
                                  coluna("VALOR", QStringLiteral("Valor"), 120)});
    cxChequesDBTableView1->setModel(GridModelCheques);
    GridModelCheques->attach(cxChequesDBTableView1);
    cxChequesDBTableView1->verticalHeader()->hide();
    cxChequesDBTableView1->horizontalHeader()->setStretchLastSection(true);
    cxChequesDBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxChequesDBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxChequesDBTableView1->setMinimumHeight(130);
    gl->addWidget(cxChequesDBTableView1);
    box->addWidget(grpCheques);

    // The value per cheque: what is typed is the model's, its exit splits.
    connect(EdtValor, &QLineEdit::textEdited, this, [this](const QString& t) { baixa.tela.EdtValor = t; });
    // With the panel hidden the exit is skipped and counts as passed, so a leftover value cannot
    // hold up "&OK".
    saida(EdtValor, [this] { baixa.chequesProprios.EdtValorExit(); }, [this] { return pnlQtdeValorCheque->isVisible(); });
    // A check box has no editingFinished for saida to use, hence the event filter. The mostrando_
    // test ignores a focus loss that mostra itself causes by hiding or disabling widgets.
    new AoSair(CbDtVencimento, [this] {
        if (!mostrando_)
            roda([this] { baixa.chequesProprios.CbDtVencimentoExit(); });
    });
    // Despite its name the handler runs on leaving the date, after correSaida has written the date
    // to the dataset.
    saida(dbdVencimento, [this] { baixa.chequesProprios.dbdVencimentoChange(); });
}

void TF_Pagamento_Titulo_Novo_Baixa::mostraCheques()
{
    const TelaBaixa& t = baixa.tela;
    // Equal text is not set again, since setText moves the cursor to the end and drops the undo
    // history.
    if (EdtValor->text() != t.EdtValor)
        EdtValor->setText(t.EdtValor);
    lblQtdCheques->setText(t.lblQtdCheques);
    grpCheques->setVisible(t.grpCheques);
    cxChequesDBTableView1->setColumnHidden(kColunaVencimento, !baixa.chequesProprios.colunaVencimento);
}

} // namespace korvo::settlement
