/*
 * Shows one supplier credit with the titles identified against it, and passes the user's search,
 * identification and deletion to the IdentificacaoCredito it refers to. The window decides nothing
 * about amounts: handlers copy the search widgets into that object, call it, then copy its state
 * back and redraw header and total through mostra. The grid reads the object's Q_Titulo directly
 * through DS_Titulo. The object belongs to the caller and must outlive the window. Closing passes
 * through done, which asks podeFechar first.
 */
#include "settlement/identificacao_credito_janela.h"

#include "host/text/numfmt.h"
#include "payables/controles.h"
#include "platform/db/gridmodel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo::settlement {

TF_IdentificacaoCreditoPagarDetalhe::TF_IdentificacaoCreditoPagarDetalhe(IdentificacaoCredito& c, QWidget* parent)
    : TF_Single_Form(parent), credito(c)
{
    using payables::Coluna;
    setObjectName(QStringLiteral("F_IdentificacaoCreditoPagarDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes Crédito Fornecedor"));
    resize(860, 460);
    DS_Titulo.setDataSet(&credito.Q_Titulo);
    // Selecting or typing in the grid must not put Q_Titulo into edit: its rows change only
    // through b_baixarClick and b_excluiClick.
    DS_Titulo.AutoEdit = false;
    b_baixar = newSpeedButton(ToolBar1, QStringLiteral("b_baixar"), QStringLiteral("&Baixar"), QStringLiteral("Identifica o título"),
                              QSize(90, 26));
    b_exclui = newSpeedButton(ToolBar1, QStringLiteral("b_exclui"), QStringLiteral("Exclui"), QStringLiteral("Exclui a identificação"),
                              QSize(90, 26));
    ToolBar1->addControl(b_baixar);
    ToolBar1->addControl(b_exclui);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(8, 6, 8, 8);
    cabecalho = new QLabel(client);
    cabecalho->setObjectName(QStringLiteral("cabecalho"));
    box->addWidget(cabecalho);
    auto* pesquisa = new QHBoxLayout;
    ComboBox1 = new QComboBox(client);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The order is a contract: the index goes unchanged into credito.criterio, where 0 is the key,
    // 1 the title number and 2 the bank number. b_titulosClick also counts on it for the query's
    // columns.
    ComboBox1->addItems({QStringLiteral("Chave"), QStringLiteral("Número Título"), QStringLiteral("Código Barras")});
    edPesquisa = new QLineEdit(client);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    b_titulos = payables::BotaoPesquisa(client, QStringLiteral("b_titulos"), edPesquisa, true);
    pesquisa->addWidget(payables::Rotulo(QStringLiteral("Pesquisa"), client, edPesquisa));
    pesquisa->addWidget(ComboBox1);
    pesquisa->addWidget(edPesquisa, 1);
    pesquisa->addWidget(b_titulos);
    box->addLayout(pesquisa);
    // Fills modelo_ through its last argument. mostra dereferences modelo_ without a test, so the
    // grid has to be built before the first call to it.
    DBGrid1 = payables::GradeLeitura(client, QStringLiteral("DBGrid1"), &DS_Titulo,
                                     {Coluna("SEQUENCIAL_TITULO_PAGAR", QStringLiteral("Chave")),
                                      Coluna("NUMERO_TITULO", QStringLiteral("Título"), 130), Coluna("CODIGO_ESPECIE", QStringLiteral("Espécie")),
                                      Coluna("VALOR_BRUTO", QStringLiteral("Bruto")), Coluna("ACRESCIMOS", QStringLiteral("Acréscimos")),
                                      Coluna("DESCONTOS", QStringLiteral("Descontos")), Coluna("VALOR_LIQUIDO", QStringLiteral("Líquido"))},
                                     &modelo_);
    box->addWidget(DBGrid1, 1);
    lblTotal = new QLabel(client);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->addWidget(lblTotal);
    alignClient(client);

    // Shared by the button and the end of editing. It is a local of the constructor, so the
    // connections hold copies of it, and it captures nothing but this.
    const auto baixar = [this] {
        credito.criterio = ComboBox1->currentIndex();
        credito.edPesquisa = edPesquisa->text();
        // Runs on return and on an exception alike, so the box takes whatever text credito left
        // and the totals are redrawn even after a failure. When that text is empty, setText fires
        // textChanged and so disables b_baixar.
        const auto fim = qScopeGuard([this] {
            edPesquisa->setText(credito.edPesquisa);
            edPesquisa->setFocus();
            mostra();
        });
        credito.b_baixarClick();
    };
    connect(edPesquisa, &QLineEdit::textChanged, this, [this](const QString& t) { b_baixar->setEnabled(!t.isEmpty()); });
    // Fires on Enter and when the box loses focus, so leaving the box with text in it identifies
    // the title too. The empty test keeps a box already cleared by baixar from starting a second
    // search.
    connect(edPesquisa, &QLineEdit::editingFinished, this, [this, baixar] {
        if (!edPesquisa->text().isEmpty() && !payables::RetomandoFoco())
            runHandler(baixar);
    });
    bind(b_baixar, &QToolButton::clicked, baixar);
    bind(b_titulos, &QToolButton::clicked, [this] { b_titulosClick(); });
    bind(b_exclui, &QToolButton::clicked, [this] {
        // The guard redraws the total and the pending value even when b_excluiClick throws.
        const auto fim = qScopeGuard([this] { mostra(); });
        credito.b_excluiClick();
    });
    // The box starts empty, and textChanged fires only on a change, so the first disabled state
    // has to be set by hand.
    b_baixar->setEnabled(false);
    mostra();
}

// Members are destroyed before the QWidget base deletes its children. The grid reads DS_Titulo, a
// member, so its panel is deleted here while that source still exists. If no such direct child is
// found, the delete acts on null and does nothing.
TF_IdentificacaoCreditoPagarDetalhe::~TF_IdentificacaoCreditoPagarDetalhe()
{
    delete findChild<QWidget*>(QStringLiteral("Panel_Client"), Qt::FindDirectChildrenOnly);
}

// Offers the titles without a settlement date that share the credit's supplier, index and company,
// and puts the chosen value in the search box. Nothing is identified yet: setText does not fire
// editingFinished, so the user still confirms with Enter, by leaving the box or with b_baixar.
void TF_IdentificacaoCreditoPagarDetalhe::b_titulosClick()
{
    edPesquisa->setFocus();
    const db::DataSet& c = credito.Q_Credito;
    // The first three columns follow the order of ComboBox1, so its index plus one is the matching
    // column: "Código Barras", index 2, gives 3, the bank number. The three codes are bound as
    // floating point, and the CASTs make the comparison numeric.
    const QVariant r = payables::PesquisaGlobalSql(
        {QStringLiteral("SELECT /*PRG # 7155*/ t.sequencial_titulo_pagar AS \"Chave\", t.numero_titulo AS \"Número Título\","
                        " t.numero_titulo_banco AS \"Número Título Banco\", t.valor AS \"Valor\","
                        " pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar) AS \"Valor Aberto\", t.data_emissao AS \"Data Emissão\","
                        " t.data_vencimento AS \"Data Vencimento\", t.data_vencimento_original AS \"Vencimento Original\""
                        "  FROM korvo_fin.titulo_pagar t"
                        " WHERE t.data_baixa IS NULL AND t.codigo_fornecedor = CAST(:fornecedor AS numeric)"
                        "   AND t.codigo_indice = CAST(:indice AS numeric) AND t.codigo_empresa_local = CAST(:empresa AS numeric)"
                        "   AND CAST(t.numero_titulo AS text) ILIKE :wordsearch ORDER BY t.data_vencimento")},
        ComboBox1->currentIndex() + 1, true,
        {{QStringLiteral("fornecedor"), c.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsFloat()},
         {QStringLiteral("indice"), c.FieldByName(QStringLiteral("CODIGO_INDICE")).AsFloat()},
         {QStringLiteral("empresa"), c.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat()}});
    edPesquisa->setText(r.isNull() ? QString() : r.toString());
}

// Without an open credit row the header keeps its former text, while the total is always
// rewritten. For a credit of 500 with 320 identified, the header shows 180 pending and the label
// 320.
void TF_IdentificacaoCreditoPagarDetalhe::mostra()
{
    const db::DataSet& c = credito.Q_Credito;
    if (c.Active() && !c.IsEmpty()) {
        const auto f = [&](const char* n) { return c.FieldByName(QLatin1String(n)).AsString(); };
        const QString cifra = f("CIFRA_INDICE");
        // One arg call with all the values replaces the markers in a single pass, so a percent
        // sign in a supplier's name is not taken for a marker. %7, the currency sign, appears
        // twice and is filled in both places.
        cabecalho->setText(QStringLiteral("Data: %1    Fornecedor: %2 - %3    Documento: %4\nTipo Baixa: %5 - %6    Valor: %7 %8    Pendente: %7 %9")
                               .arg(c.FieldByName(QStringLiteral("DATA")).AsDateTime().date().toString(QStringLiteral("dd/MM/yyyy")),
                                    f("CODIGO_FORNECEDOR"), f("RAZAO_SOCIAL_FORNECEDOR"), f("DOCUMENTO"), f("CODIGO_TIPO_BAIXA"),
                                    f("DESCRICAO_TIPO_BAIXA"), cifra, FormatFloat(QStringLiteral(",0.00"), credito.VALOR()),
                                    FormatFloat(QStringLiteral(",0.00"), credito.VALOR_PENDENTE())));
    }
    lblTotal->setText(QStringLiteral("Total  ") + FormatFloat(QStringLiteral(",0.00"), credito.VALOR_TOTAL));
    modelo_->columnsChanged();
}

void TF_IdentificacaoCreditoPagarDetalhe::done(int r)
{
    // Not through runHandler: a modal result set by a handler comes back here.
    bool fecha = true;
    // Only a false answer from podeFechar keeps the window open. If the check throws, fecha is
    // still true: the message is shown and the window closes.
    try {
        fecha = credito.podeFechar();
    } catch (const std::exception& e) {
        dialogs().error(QString::fromUtf8(e.what()));
    }
    if (fecha)
        TF_Single_Form::done(r);
}

} // namespace korvo::settlement
