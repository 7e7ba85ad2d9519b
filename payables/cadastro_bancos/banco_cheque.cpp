/*
 * Builds the cheque position dialogs from a list of column names and labels. One shared
 * constructor lays out a bound edit for each entry over the caller's bank row, and the seven
 * derived constructors supply only the name, title, columns and two flags. Nothing here posts the
 * row, so saving or cancelling it stays with whoever owns the data set.
 */
#include "payables/cadastro_bancos/banco_cheque.h"

#include "payables/comum/controles.h"
#include "platform/db/dbwidgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace korvo::payables {

// The order of campos fixes both the grid rows and the order of Campos, which FormShow relies on.
// The bank data set is attached by address, so it must outlive the dialog.
TF_Detalhe_Banco_Cheque::TF_Detalhe_Banco_Cheque(db::DataSet& banco, QWidget* parent, const QString& nome,
                                                 const QString& titulo, std::vector<Campo> campos, bool escolhaAno,
                                                 bool focaLinha)
    : TF_Single_Form(parent), focaLinha_(focaLinha)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    DS_Banco.setDataSet(&banco);
    auto* client = new QWidget(this);
    auto* g = new QGridLayout(client);
    g->setContentsMargins(14, 10, 14, 10);
    int linha = 0;
    for (const Campo& c : campos) {
        auto* e = new db::DBEdit(&DS_Banco, QString::fromLatin1(c.campo), client);
        e->setObjectName(QStringLiteral("DBEdit_") + QString::fromLatin1(c.campo));
        // The column name's prefix picks the kind of field, case-sensitively: LINHA_VALOR is a
        // narrow numeric position, while DESCRICAO_VENCIMENTO is plain text.
        const bool posicao = QByteArray(c.campo).startsWith("LINHA_") || QByteArray(c.campo).startsWith("COLUNA_");
        if (posicao) {
            SomenteDigitos(e, 3);
            e->setFixedWidth(80);
        }
        g->addWidget(Rotulo(c.rotulo, client, e), linha, 0);
        // An empty alignment lets a text field fill the stretching column; AlignLeft keeps a
        // position field at its fixed width.
        g->addWidget(e, linha, 1, posicao ? Qt::AlignLeft : Qt::Alignment());
        Campos.push_back(e);
        ++linha;
    }
    if (escolhaAno) {
        RadioGroup_Ano = new db::DBRadioGroup(&DS_Banco, QStringLiteral("ANO_QUANTIDADE_CASAS"), client);
        RadioGroup_Ano->setObjectName(QStringLiteral("RadioGroup_Ano"));
        RadioGroup_Ano->setTitle(QStringLiteral(" Quantidade de Casas "));
        // The two lists pair up by index, so choosing "4 - AAAA" stores 4 and their orders must
        // stay in step.
        RadioGroup_Ano->setItems({QStringLiteral("4 - AAAA"), QStringLiteral("2 - AA")}, {QStringLiteral("4"), QStringLiteral("2")}, 2);
        g->addWidget(RadioGroup_Ano, linha, 0, 1, 2);
        ++linha;
    }
    // Here linha is one past the last used row, so the spare height goes below the fields.
    g->setRowStretch(linha, 1);
    g->setColumnStretch(1, 1);
    alignClient(client);
    // Two fields give a height of 70 + 68 = 138, the year dialog 198 and the three-field one 172.
    resize(340, 70 + 34 * int(campos.size()) + (escolhaAno ? 60 : 0));
}

TF_Detalhe_Banco_Cheque::~TF_Detalhe_Banco_Cheque() = default;

// Focus goes to the first field, which is the line because the lists that ask for it put LINHA_
// first.
void TF_Detalhe_Banco_Cheque::FormShow()
{
    if (focaLinha_ && !Campos.empty())
        Campos.front()->setFocus(Qt::OtherFocusReason);
}

void TF_Detalhe_Banco_Cheque::B_SairClick()
{
    // This must come before the base call, while the field can still hand over its text; with no
    // active control there is nothing to flush.
    if (QWidget* w = activeControl())
        w->clearFocus();
    TF_Single_Form::B_SairClick();
}

namespace {
// Initialised at program start, so no dialog may be built by another file's static initialisers.
const QString kLinha = QStringLiteral("Linha");
const QString kColuna = QStringLiteral("Coluna");
}

TF_Detalhe_Banco_Cheque_Valores::TF_Detalhe_Banco_Cheque_Valores(db::DataSet& b, QWidget* p)
    : TF_Detalhe_Banco_Cheque(b, p, QStringLiteral("F_Detalhe_Banco_Cheque_Valores"), QStringLiteral("Detalhes do Valor..."),
                              {{"LINHA_VALOR", kLinha}, {"COLUNA_VALOR", kColuna}}, false, true)
{
}

TF_Detalhe_Banco_Cheque_Extenso::TF_Detalhe_Banco_Cheque_Extenso(db::DataSet& b, QWidget* p)
    : TF_Detalhe_Banco_Cheque(b, p, QStringLiteral("F_Detalhe_Banco_Cheque_Extenso"), QStringLiteral("Detalhes do Extenso 1..."),
                              {{"LINHA_EXTENSO1", kLinha}, {"COLUNA_EXTENSO1", kColuna}}, false, true)
{
}

TF_Detalhe_Banco_Cheque_Extenso2::TF_Detalhe_Banco_Cheque_Extenso2(db::DataSet& b, QWidget* p)
    : TF_Detalhe_Banco_Cheque(b, p, QStringLiteral("F_Detalhe_Banco_Cheque_Extenso2"), QStringLiteral("Detalhes do Extenso 2..."),
                              {{"LINHA_EXTENSO2", kLinha}, {"COLUNA_EXTENSO2", kColuna}}, false, true)
{
}

TF_Detalhe_Banco_Cheque_Nominal::TF_Detalhe_Banco_Cheque_Nominal(db::DataSet& b, QWidget* p)
    : TF_Detalhe_Banco_Cheque(b, p, QStringLiteral("F_Detalhe_Banco_Cheque_Nominal"), QStringLiteral("Detalhes do Nominal..."),
                              {{"LINHA_NOMINAL", kLinha}, {"COLUNA_NOMINAL", kColuna}}, false, true)
{
}

TF_Detalhe_Banco_Cheque_Data::TF_Detalhe_Banco_Cheque_Data(db::DataSet& b, QWidget* p)
    : TF_Detalhe_Banco_Cheque(b, p, QStringLiteral("F_Detalhe_Banco_Cheque_Data"),
                              QStringLiteral("Detalhes da Cidade e Data..."),
                              {{"LINHA_DATA", kLinha}, {"COLUNA_DATA", kColuna}}, false, true)
{
}

// Passes true for the year choice; in the other dialogs RadioGroup_Ano stays null.
TF_Detalhe_Banco_Cheque_Ano::TF_Detalhe_Banco_Cheque_Ano(db::DataSet& b, QWidget* p)
    : TF_Detalhe_Banco_Cheque(b, p, QStringLiteral("F_Detalhe_Banco_Cheque_Ano"), QStringLiteral("Detalhes do Ano..."),
                              {{"LINHA_ANO", kLinha}, {"COLUNA_ANO", kColuna}}, true, true)
{
}

// The third column lacks a position prefix, so it becomes a full-width text field.
TF_Detalhe_Banco_Cheque_Vencimento::TF_Detalhe_Banco_Cheque_Vencimento(db::DataSet& b, QWidget* p)
    : TF_Detalhe_Banco_Cheque(b, p, QStringLiteral("F_Detalhe_Banco_Cheque_Vencimento"), QStringLiteral("Detalhes Vencimento"),
                              {{"LINHA_VENCIMENTO", kLinha}, {"COLUNA_VENCIMENTO", kColuna},
                               {"DESCRICAO_VENCIMENTO", QStringLiteral("Descrição")}},
                              false, false)
{
}

} // namespace korvo::payables
