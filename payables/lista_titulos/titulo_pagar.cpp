/*
 * Lists payable titles in a searchable grid, opens one at a time in an editor to create, change,
 * view or delete it, and prints the listing and the receipts. Two datasets share one statement
 * text: Q_Lista runs it with the search filters, Q_Titulo with a single key, and their BeforeOpen
 * hooks rewrite it at each opening. abreChave builds the editor on first use, so it must run
 * before code touches the editor. Q_Titulo's other hooks apply the save and delete rules and throw
 * Abort to refuse. Afterwards releLista rereads the touched titles into the list.
 */
#include "payables/lista_titulos/titulo_pagar.h"

#include "forms/preview.h"
#include "forms/report_default.h"
#include "forms/widget_helpers.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/text/banktext.h"
#include "payables/lista_titulos/abre_titulo.h"
#include "payables/comum/controles.h"
#include "payables/lista_titulos/titulo_pagar_datapagamento.h"
#include "payables/editor_titulo/titulo_pagar_detalhe.h"
#include "payables/lista_titulos/titulo_pagar_pesquisa.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSet>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo::payables {

namespace {

// Shows the wait cursor for as long as the object lives. The destructor restores it, so a query
// that throws does not leave the cursor behind. Qt stacks override cursors and each set needs one
// restore, which is why copying is forbidden: a copy would restore once too often.
struct CursorEspera {
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

// Fields shown with two decimals. formataCampos looks each name up in whatever dataset has just
// opened and skips those it does not find, so one table serves both the list and the full record.
const char* const kFormatoValor[] = {
    "VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
    "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_CARTEIRA", "TAXA_BOLETO",
    "VALOR_ATUALIZADO", "VALOR_ATUALIZADO_DOLAR", "VALOR_TOTAL", "VALOR_LIQUIDO_DOLAR",
};
// Rates and quotations, shown with four decimals instead of two.
const char* const kFormatoTaxa[] = {"VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"};

// The "PagFor" column: index 10 of the grid.
constexpr int kColunaPagFor = 10;

// The two marks of the "PagFor" column: a small grey dot, and an amber clock for a payment whose
// bank return is still awaited.
QImage marca(bool aguardando)
{
    // A new QImage holds undefined pixels, so it is cleared to transparent before the mark is
    // painted; without that the cell's background would not show around the circle.
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (aguardando) {
        p.setPen(QPen(QColor(150, 90, 0), 1));
        p.setBrush(QColor(255, 170, 0));
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        p.setPen(QPen(QColor(90, 50, 0), 1.5));
        p.drawLine(QPointF(8, 8), QPointF(8, 4.5));
        p.drawLine(QPointF(8, 8), QPointF(10.5, 9.5));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(190, 190, 190));
        p.drawEllipse(QRectF(5, 5, 6, 6));
    }
    return img;
}

// Draws the mark of a title's RETORNO in place of its number.
class DelegatePagFor : public QStyledItemDelegate {
public:
    // Keeps a reference to the window and reads Q_Lista and the two images at paint time, so a
    // reopened or re-sorted list needs no notice here. The window must outlive the delegate's last
    // painting.
    DelegatePagFor(TF_Titulo_Pagar& janela, QObject* parent) : QStyledItemDelegate(parent), janela_(janela) {}
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& index) const override
    {
        // The base painting still draws background, selection and focus from this option; emptying
        // the text keeps RETORNO's number from appearing under the mark.
        QStyledItemDelegate::initStyleOption(o, index);
        o->text.clear();
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        db::DataSet& q = janela_.Q_Lista;
        // FieldIndex gives a negative number when the column is absent, and the grey dot is drawn
        // then. The view's row number is used directly as the dataset's record number, so the two
        // must stay in the same order.
        const int col = q.FieldIndex(QStringLiteral("RETORNO"));
        const bool aguardando = col >= 0 && q.valueAt(index.row(), col).toDouble() != 0;
        // The mark is 16 pixels high in a row of 20, so the offset of 2 centres it vertically. The
        // horizontal offset of 14 is fixed and does not follow the cell's width.
        p->drawImage(option.rect.topLeft() + QPoint(14, 2), aguardando ? janela_.Image2 : janela_.Image1);
    }

private:
    TF_Titulo_Pagar& janela_;
};

// A row of buttons side by side, and one button added to it.
QWidget* linhaDeBotoes(QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    return w;
}
template <class Botao>
Botao* botaoNaLinha(QWidget* linha, const char* nome, const char* texto)
{
    // The row widget becomes the button's parent and so owns it. The object name is kept equal to
    // the member's name, which is what findChild searches by.
    auto* b = new Botao(QString::fromUtf8(texto), linha);
    b->setObjectName(QString::fromLatin1(nome));
    linha->layout()->addWidget(b);
    return b;
}

QString sqlTitulos()
{
    // The statement is read from the program's embedded resources. A missing resource throws from
    // the window's constructor, so no window comes to exist without its statement.
    QFile f(QStringLiteral(":/payables/sql/titulo_pagar.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("O texto da consulta de títulos não está no programa"));
    return QString::fromUtf8(f.readAll()).trimmed();
}

QString usuarioBanco()
{
    return Maiusculas(UsuarioAtual().trimmed());
}

// Treats a null value and a QVariant that was never given one alike, so callers can pass either
// for "no value".
bool nulo(const QVariant& v)
{
    return v.isNull() || !v.isValid();
}

// The record's key while it holds no title: a new one is inserted into it.
constexpr qint64 kNenhumTitulo = -1;

// Built at the first call and shared afterwards; a static inside a function avoids depending on
// the order in which global objects are initialised.
const QString& kChave()
{
    static const QString c = QStringLiteral("SEQUENCIAL_TITULO_PAGAR");
    return c;
}

// The statement of an opening on a dataset, with its values bound.
void poeConsulta(db::DataSet& ds, const QString& sql, const std::vector<std::pair<QString, QVariant>>& valores)
{
    // The text goes in first because the parameters are looked up in it. Values whose name the
    // statement does not hold are skipped, which lets one list of values serve a text from which
    // parts have been switched off.
    ds.query().setSQL(sql);
    for (const auto& [nome, valor] : valores)
        if (db::Param* prm = ds.query().FindParam(nome))
            prm->setValue(valor);
}

// The list's statement: the record's own columns and joins switched off.
QString semRegistro(const QString& sql)
{
    // The list and releLista's rereading both go through here, so that reread rows have the same
    // shape as the rows they replace. Q_Titulo uses the text without this step and keeps the
    // record's columns.
    return AlternaMacrosTexto(sql, {QStringLiteral("REGISTRO")}, false);
}

// KORVO_RH.FUNCIONARIO.VISUALIZAR_TITULO_PAGAR of the user is set and not 0.
bool veTitulosDeTodos(const QString& usuario)
{
    // A null answer counts as no, so a user without the setting is limited to what the search
    // allows him.
    const QVariant ve = BuscaValor(QStringLiteral("KORVO_RH.FUNCIONARIO"), QStringLiteral("VISUALIZAR_TITULO_PAGAR"),
                                   QStringLiteral("USERNAME"), usuario);
    return !ve.isNull() && ve.toDouble() != 0;
}

// What every opening of the title statement takes from the server and the user: today, the
// database user and whether he sees other users' titles.
PesquisaTitulos pesquisaDoUsuario()
{
    PesquisaTitulos p;
    // The search's today is the server's day. New titles, the save checks and the grid's colours
    // use the workstation's day instead, so the two can differ when the clocks do.
    p.hoje = DataHoraServidor().date();
    p.usuario = usuarioBanco();
    p.veTitulosDeTodos = veTitulosDeTodos(p.usuario);
    return p;
}

// The keys of every row of a dataset.
QList<qint64> chavesDe(const db::DataSet& ds)
{
    // A dataset without the key column gives an empty list, and rows whose key is still null are
    // left out, so releLista is not asked to look for a title that has no key.
    QList<qint64> r;
    const int col = ds.FieldIndex(kChave());
    if (col < 0)
        return r;
    for (int i = 0; i < ds.RecordCount(); ++i)
        if (const QVariant v = ds.valueAt(i, col); !nulo(v))
            r << v.toLongLong();
    return r;
}

// What the save checks ask the database, answered from it.
class ConsultasBanco : public ConsultasGravacao {
public:
    // The editor may be null; temDistribuicao is the one answer that reads it, and the others come
    // from queries or lookups.
    explicit ConsultasBanco(TF_Titulo_Pagar_Detalhe* editor) : editor_(editor) {}

    QVariant especiePorCodigo(const QString& codigo) override
    {
        return BuscaValor(QStringLiteral("KORVO_FIN.ESPECIE_TITULO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                          QStringLiteral("CODIGO_ESPECIE"), codigo);
    }
    QString descricaoTitulo(const QVariant& chave) override
    {
        db::Query q;
        q.Add(QStringLiteral("SELECT /*PRG #4043*/ korvo_fin.descricao_titulo(CAST(:chave AS numeric)) AS descricao"));
        q.ParamByName(QStringLiteral("chave")).setValue(chave);
        q.Open();
        return q.FieldByName(QStringLiteral("descricao")).AsString();
    }
    bool matriculaDaEmpresa(qlonglong matricula, const QVariant& empresa) override
    {
        // The enrolment does not carry the company: it is reached through the enrolment's grade
        // and that grade's course. count(*) returns one row even when nothing matches, so the
        // field can be read without testing for an empty result.
        db::Query q;
        q.Add(QStringLiteral("SELECT /*PRG #4043*/ count(*) AS n FROM korvo_acad.matricula m"));
        q.Add(QStringLiteral("  JOIN korvo_acad.serie s ON s.id_serie = m.id_serie"));
        q.Add(QStringLiteral("  JOIN korvo_acad.curso c ON c.id_curso = s.id_curso"));
        q.Add(QStringLiteral(" WHERE m.id_matricula = :matricula AND c.codigo_empresa = :empresa"));
        q.ParamByName(QStringLiteral("matricula")).setAsInteger(matricula);
        q.ParamByName(QStringLiteral("empresa")).setValue(empresa);
        q.Open();
        return q.FieldByName(QStringLiteral("n")).AsInteger() > 0;
    }
    bool temDistribuicao() override
    {
        // Answered from the editor's open dataset rather than by a query, so it reflects the cost
        // lines as the user sees them. Without an editor, or with that dataset closed, the title
        // counts as having no distribution.
        return editor_ && editor_->Q_Custo_Titulo_Pagar.Active() && !editor_->Q_Custo_Titulo_Pagar.IsEmpty();
    }
    QVariant diasVencimentoFuturo(const QVariant& local) override
    {
        return BuscaValor(QStringLiteral("KORVO_FIN.PARAMETROS"), QStringLiteral("DIAS_VENCIMENTO_FUTURO_PAGAR"),
                          QStringLiteral("CODIGO_EMPRESA"), local);
    }
    std::optional<Fornecedor> fornecedor(const QVariant& codigo) override
    {
        // A null code would match no row in the comparison below, so the query is spared and the
        // answer is the same as for an unknown supplier.
        if (nulo(codigo))
            return std::nullopt;
        db::Query q;
        q.Add(QStringLiteral("SELECT /*PRG #4043*/ situacao, id_entidade FROM korvo_mat.fornecedor WHERE codigo_fornecedor = :codigo"));
        q.ParamByName(QStringLiteral("codigo")).setValue(codigo);
        q.Open();
        if (q.IsEmpty())
            return std::nullopt;
        return Fornecedor{q.FieldByName(QStringLiteral("situacao")).AsString(), q.FieldByName(QStringLiteral("id_entidade")).variant()};
    }
    bool entidadeAtiva(const QVariant& idEntidade) override { return EntidadeAtiva(idEntidade.toDouble()) != 0; }
    std::optional<Contrato> contrato(const QVariant& id) override
    {
        db::Query q;
        // The LEFT JOIN keeps a contract that has no type, so its supplier still comes back, and
        // coalesce turns the null comparison of such a contract into false. The caller can then
        // tell "no such contract" (nothing returned) from "contract of a type not accepted".
        q.Add(QStringLiteral("SELECT /*PRG #4043*/ c.codigo_fornecedor, coalesce(tc.tipo IN ('FO', 'DP', 'CG'), false) AS aceito"));
        q.Add(QStringLiteral("  FROM korvo_fin.contrato c"));
        q.Add(QStringLiteral("  LEFT JOIN korvo_fin.tipo_contrato tc ON tc.id_tipo_contrato = c.id_tipo_contrato"));
        q.Add(QStringLiteral(" WHERE c.id_contrato = :id"));
        q.ParamByName(QStringLiteral("id")).setValue(id);
        q.Open();
        if (q.IsEmpty())
            return std::nullopt;
        return Contrato{q.FieldByName(QStringLiteral("aceito")).AsBoolean(), q.FieldByName(QStringLiteral("codigo_fornecedor")).variant()};
    }
    std::vector<Complemento> complementosAbatimento(const QVariant& chave) override
    {
        db::Query q;
        q.Add(QStringLiteral("SELECT /*PRG #4043*/ o.descricao, h.complemento"));
        q.Add(QStringLiteral("  FROM korvo_fin.historico_ocorrencia h"));
        q.Add(QStringLiteral("  JOIN korvo_fin.ocorrencia_pagar o ON o.id_ocorrencia_pagar = h.id_ocorrencia_pagar"));
        q.Add(QStringLiteral(" WHERE h.sequencial_titulo_pagar = :chave AND o.tipo_complemento = 'N'"));
        q.Add(QStringLiteral("   AND o.campo_modificacao = 'A' AND o.tipo_modificacao = 'A' AND o.atualiza_titulo = 1"));
        q.Add(QStringLiteral(" ORDER BY h.data, h.complemento"));
        q.ParamByName(QStringLiteral("chave")).setValue(chave);
        q.Open();
        std::vector<Complemento> r;
        // Each complement is handed over as the text stored in the history; turning it into a
        // number is left to complementoNumerico. The query orders by date and then by text, so
        // repeated checks see the complements in the same sequence.
        for (q.First(); !q.Eof(); q.Next())
            r.push_back({q.FieldByName(QStringLiteral("descricao")).AsString(), q.FieldByName(QStringLiteral("complemento")).AsString()});
        return r;
    }
    bool empresaPermitida(const QVariant& empresa) override
    {
        // A title without a company is answered as not permitted, without a query.
        if (nulo(empresa))
            return false;
        db::Query q;
        q.Add(QStringLiteral("SELECT /*PRG #4043*/ count(*) AS n FROM korvo.empresas_permitidas WHERE codigo_empresa = :empresa"));
        q.ParamByName(QStringLiteral("empresa")).setValue(empresa);
        q.Open();
        return q.FieldByName(QStringLiteral("n")).AsInteger() > 0;
    }
    bool especieConcedida(const QVariant& especie) override
    {
        db::Query q;
        q.Add(QStringLiteral("SELECT /*PRG #4043*/ count(*) AS n FROM korvo_fin.especie_titulo_usuario"));
        q.Add(QStringLiteral(" WHERE id_especie_titulo = :especie AND usuario = :usuario"));
        q.ParamByName(QStringLiteral("especie")).setValue(especie);
        q.ParamByName(QStringLiteral("usuario")).setAsString(usuarioBanco());
        q.Open();
        return q.FieldByName(QStringLiteral("n")).AsInteger() > 0;
    }
    int diasEmissaoAvulso() override { return diasEmissaoTituloAvulso(); }
    QVariant contaEntidade(const QVariant& fornecedor, const QVariant& favorecido) override
    {
        db::Query q;
        // Both arguments are supplier codes, while accounts are kept by entity, so each subselect
        // translates one code. When several accounts link the pair, the lowest id is taken, which
        // makes the choice repeatable; when none does, the answer is a null value.
        q.Add(QStringLiteral("SELECT /*PRG #4043*/ cce.id_conta_corrente_entidade FROM korvo_fin.conta_corrente_entidade cce"));
        q.Add(QStringLiteral(" WHERE cce.id_entidade = (SELECT f.id_entidade FROM korvo_mat.fornecedor f WHERE f.codigo_fornecedor = :fornecedor)"));
        q.Add(QStringLiteral("   AND cce.id_entidade_favorecido = (SELECT f.id_entidade FROM korvo_mat.fornecedor f WHERE f.codigo_fornecedor = :favorecido)"));
        q.Add(QStringLiteral(" ORDER BY cce.id_conta_corrente_entidade LIMIT 1"));
        q.ParamByName(QStringLiteral("fornecedor")).setValue(fornecedor);
        q.ParamByName(QStringLiteral("favorecido")).setValue(favorecido);
        q.Open();
        return q.IsEmpty() ? QVariant() : q.FieldByName(QStringLiteral("id_conta_corrente_entidade")).variant();
    }
    QString situacaoAprovacaoGravada(const QVariant& chave) override
    {
        // Read from the table and not from the open row, since the stored approval may have
        // changed after the row was fetched.
        return BuscaValor(QStringLiteral("KORVO_FIN.TITULO_PAGAR"), QStringLiteral("SITUACAO_APROVACAO"),
                          QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave)
            .toString();
    }

private:
    TF_Titulo_Pagar_Detalhe* editor_;
};

QString situacaoPorLetra(const QString& s)
{
    // Any other letter, and an empty one, gives an empty text instead of a default situation.
    if (s == QLatin1String("N"))
        return QStringLiteral("Pendente");
    if (s == QLatin1String("V"))
        return QStringLiteral("Vistado");
    if (s == QLatin1String("A"))
        return QStringLiteral("Aprovado");
    if (s == QLatin1String("R"))
        return QStringLiteral("Não Aprovado");
    return {};
}

} // namespace

int diasEmissaoTituloAvulso()
{
    // A missing value gives 0, and regraEmissaoAplica wants a number above 0, so the issue-date
    // rule is then off. Other values are clamped to the 16-bit range and lose their fraction:
    // 40000 becomes 32767 and 7.9 becomes 7.
    const QVariant n = BuscaValor(QStringLiteral("KORVO_FIS.PARAMETRO_CONTABIL"), QStringLiteral("VALOR_N"), QStringLiteral("NOME"),
                                  QStringLiteral("p$dias_emissao_titulo_avulso"));
    if (n.isNull())
        return 0;
    // A 16-bit signed number.
    return int(qint16(qBound(-32768.0, n.toDouble(), 32767.0)));
}

// ---- TF_Titulo_Pagar ------------------------------------------------------------------------

TF_Titulo_Pagar::TF_Titulo_Pagar(QWidget* parent) : TF_EntryGrid2(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar"));
    setWindowTitle(QStringLiteral("Título a Pagar"));
    resize(1100, 600);

    // The original text is kept in a member because the BeforeOpen hooks build each opening's
    // statement from it. Building from the dataset's current text would pile one search's filters
    // on the next.
    sql_titulo_pagar = sqlTitulos();
    Q_Lista.query().setSQL(sql_titulo_pagar);
    Q_Lista.BeforeOpen = [this](db::DataSet&) { Q_ListaBeforeOpen(); };
    Q_Lista.AfterOpen = [this](db::DataSet& ds) {
        // A fresh opening arrives in the statement's own order, so the order chosen by a click on
        // a column title is forgotten here; otherwise releLista would sort by a column that no
        // longer rules the list.
        ordemGrade_.reset();
        formataCampos(ds);
    };
    DS_Lista.setDataSet(&Q_Lista);

    Q_Titulo.query().setSQL(sql_titulo_pagar);
    // Fills UpdateSQL1 with the insert, change and delete statements that Q_Titulo, as a dataset
    // with cached updates, uses to write its rows. They name columns of the title statement, so a
    // column renamed there must be renamed in them too.
    gravacaoTituloPagar(UpdateSQL1);
    Q_Titulo.CachedUpdates = true;
    Q_Titulo.UpdateObject = &UpdateSQL1;
    Q_Titulo.BeforeOpen = [this](db::DataSet&) { Q_TituloPagarBeforeOpen(); };
    Q_Titulo.AfterOpen = [this](db::DataSet& ds) { formataCampos(ds); };
    // These hooks run whichever editor action starts the insert, post, edit or delete, so the
    // rules hold without the editor calling them. BeforePost and BeforeDelete refuse by throwing
    // Abort.
    Q_Titulo.AfterInsert = [this](db::DataSet&) { Q_TituloPagarAfterInsert(); };
    Q_Titulo.BeforePost = [this](db::DataSet&) { Q_TituloPagarBeforePost(); };
    Q_Titulo.AfterPost = [this](db::DataSet&) { Q_TituloPagarAfterPost(); };
    Q_Titulo.AfterEdit = [this](db::DataSet&) { Q_TituloPagarAfterEdit(); };
    Q_Titulo.BeforeDelete = [this](db::DataSet&) { Q_TituloPagarBeforeDelete(); };
    DS_Titulo.setDataSet(&Q_Titulo);

    // Adds a company 0, "<Todas>", to the companies the user may see. The "C" collation sorts by
    // byte and "(" comes before "<", so "(01) ..." precedes "<Todas>" and the latter ends up last.
    // That is why the code finds it by its value 0 and not by its position.
    Q_Empresa.query().setSQL(QStringLiteral(
        "SELECT /*PRG #4043*/ codigo_empresa, razao_social FROM (\n"
        "  SELECT 0 AS codigo_empresa, CAST('<Todas>' AS varchar) AS razao_social\n"
        "  UNION ALL\n"
        "  SELECT e.codigo_empresa, '(' || to_char(e.codigo_empresa, 'FM00') || ') ' || e.razao_social\n"
        "    FROM korvo_fis.empresa e WHERE korvo.permissao_empresa(e.codigo_empresa) = 1) x\n"
        " ORDER BY razao_social COLLATE \"C\""));
    Q_BloqueiaAlteracaoTitulo.setSQL(QStringLiteral(
        "SELECT /*PRG #4043*/ altera_titulo_pagar FROM korvo_fin.parametros WHERE codigo_empresa = :CODIGO_EMPRESA"));

    // Drawn once and kept, since the delegate paints one of them for each visible row.
    Image1 = marca(false);
    Image2 = marca(true);

    auto* cliente = new QWidget(this);
    cliente->setObjectName(QStringLiteral("Panel_Cliente"));
    auto* box = new QVBoxLayout(cliente);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(4);
    criaFiltros(cliente);
    criaGrade(cliente);
    alignClient(cliente);

    B_Recibo = newSpeedButton(this, QStringLiteral("B_Recibo"), QStringLiteral("&Recibo"),
                              QStringLiteral("Imprime o recibo de pagamento"), QSize(67, 26));
    ToolBar1->addControl(B_Recibo);
    // Stays hidden until FormShow has read the setting that turns receipts on.
    B_Recibo->setVisible(false);
    bind(B_Recibo, &QToolButton::clicked, [this] { B_ReciboClick(); });
    // Its own search replaces the base's filter builder, whose text every opening would undo.
    B_Filtro->setVisible(false);
    Filtro1->setVisible(false);
    arrumaBarra();
    B_Print->setEnabled(true);
    auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    bind(f9, &QShortcut::activated, [this] { B_PesquisaClick(); });

    MainTable = &Q_Lista;
    Grid = DBGrid1;

    F_Titulo_Pagar_DataPagamento = new TF_Titulo_Pagar_DataPagamento(this);
    // A browse that is created but never shown, as in abreTitulo, keeps this "O"; FormShow changes
    // it to "T". The delete rules read the difference: under "O" they do not hold titles of origin
    // "M", "T", "A" or "O" back.
    v_origem = QStringLiteral("O");
    vCapitalGiro = false;
    Q_BloqueiaAlteracaoTitulo.Close();
    Q_BloqueiaAlteracaoTitulo.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(EmpresaAtual());
    Q_BloqueiaAlteracaoTitulo.Open();
}

// Qt deletes child widgets in the base destructor, after this class's own members are gone. Left
// to that, the editor would be destroyed when the Q_Titulo it is bound to no longer exists, so it
// is deleted by hand and the datasets are closed after it.
TF_Titulo_Pagar::~TF_Titulo_Pagar()
{
    // The editor's controls are bound to the title row: they go first.
    delete F_Titulo_Pagar_Detalhe;
    F_Titulo_Pagar_Detalhe = nullptr;
    GridModel1 = nullptr;
    Q_Titulo.Close();
    Q_Lista.Close();
}

// The tool bar's buttons side by side, the receipt after the listing, without the hidden ones' gaps.
void TF_Titulo_Pagar::arrumaBarra()
{
    // Packs the buttons from the left. QRect's right() is the last pixel inside, so one is added:
    // a button 67 wide placed at 0 has its right at 66 and the next one starts at 67. Must be
    // called again whenever a button is shown or hidden.
    int x = 0;
    for (QWidget* w : {static_cast<QWidget*>(B_Novo), static_cast<QWidget*>(B_Altera), static_cast<QWidget*>(B_Exclui),
                       ToolButton5, static_cast<QWidget*>(B_Print), static_cast<QWidget*>(B_Recibo), ToolButton6,
                       static_cast<QWidget*>(B_Sair)}) {
        // Tests the button's own hidden flag. isVisible would be false for all of them while the
        // window itself is not yet on screen, and the constructor calls this before then.
        if (w->isHidden())
            continue;
        w->move(x, w->y());
        x = w->geometry().right() + 1;
    }
}

void TF_Titulo_Pagar::criaFiltros(QWidget* painel)
{
    auto* filtros = new QFrame(painel);
    filtros->setObjectName(QStringLiteral("Panel_Filtro"));
    filtros->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(filtros);
    g->setContentsMargins(8, 6, 8, 6);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);

    Combo_Empresa = new QComboBox(filtros);
    Combo_Empresa->setObjectName(QStringLiteral("Combo_Empresa"));
    Combo_Empresa->setMinimumWidth(260);
    ComboBox1 = new QComboBox(filtros);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(camposPesquisaTitulo());
    ComboBox2 = new QComboBox(filtros);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The operators offered depend on the field, so this list is filled for field 0, the one the
    // combo starts on; ComboBox1Change refills it from then on.
    ComboBox2->addItems(operadoresPesquisaTitulo(0));
    Word_Search = new QLineEdit(filtros);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setMinimumWidth(200);
    B_Pesquisa = new QToolButton(filtros);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("..."));
    B_Pesquisa->setToolTip(QStringLiteral("Pesquisa (F9)"));

    // Radio buttons sharing a parent exclude one another, so these three get a row widget of their
    // own and exactly one letter-case rule stays chosen.
    QWidget* caixa = linhaDeBotoes(filtros);
    RadioMaiuscula = botaoNaLinha<QRadioButton>(caixa, "RadioMaiuscula", "&Maiúsculas");
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = botaoNaLinha<QRadioButton>(caixa, "RadioMinuscula", "Mi&núsculas");
    RadioIdentico = botaoNaLinha<QRadioButton>(caixa, "RadioIdentico", "&Idêntico");
    QWidget* situacao = linhaDeBotoes(filtros);
    CheckBox1 = botaoNaLinha<QCheckBox>(situacao, "CheckBox1", "Abertos");
    CheckBox1->setChecked(true);
    CheckBox2 = botaoNaLinha<QCheckBox>(situacao, "CheckBox2", "Liquidados");
    CheckBox3 = botaoNaLinha<QCheckBox>(situacao, "CheckBox3", "Vencidos");
    CheckBox4 = botaoNaLinha<QCheckBox>(situacao, "CheckBox4", "PagFor");
    for (QWidget* w : {caixa, situacao})
        static_cast<QHBoxLayout*>(w->layout())->addStretch();

    g->addWidget(Rotulo(QStringLiteral("E&mpresa"), filtros, Combo_Empresa), 0, 0);
    g->addWidget(Combo_Empresa, 0, 1);
    g->addWidget(situacao, 0, 2, 1, 3);
    g->addWidget(Rotulo(QStringLiteral("&Campo"), filtros, ComboBox1), 1, 0);
    g->addWidget(ComboBox1, 1, 1);
    g->addWidget(Rotulo(QStringLiteral("&Operador"), filtros, ComboBox2), 1, 2);
    g->addWidget(ComboBox2, 1, 3);
    g->addWidget(Rotulo(QStringLiteral("Co&nteúdo"), filtros, Word_Search), 2, 0);
    auto* linha = new QWidget(filtros);
    auto* hl = new QHBoxLayout(linha);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(Word_Search, 1);
    hl->addWidget(B_Pesquisa);
    g->addWidget(linha, 2, 1);
    g->addWidget(caixa, 2, 2, 1, 3);
    g->setColumnStretch(4, 1);
    painel->layout()->addWidget(filtros);

    bind(B_Pesquisa, &QToolButton::clicked, [this] { B_PesquisaClick(); });
    // The signals used here and below, activated and clicked, fire on the user's action and not
    // when code sets an index or a tick. Code that changes the field combo must therefore call
    // ComboBox1Change itself, and the two check box handlers can change each other's box without
    // setting each other off.
    bind(ComboBox1, &QComboBox::activated, [this] { ComboBox1Change(); });
    bind(Combo_Empresa, &QComboBox::activated, [this] { Combo_EmpresaCloseUp(); });
    bind(CheckBox4, &QCheckBox::clicked, [this] { CheckBox4Click(); });
    bind(CheckBox2, &QCheckBox::clicked, [this] { CheckBox2Click(); });
}

void TF_Titulo_Pagar::criaGrade(QWidget* painel)
{
    DBGrid1 = new QTableView(painel);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected because the receipt button prints all the selected titles.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->hide();
    GridModel1 = new db::GridModel(&DS_Lista, DBGrid1);
    // This column must stay at index 10 in the list below: kColunaPagFor places both the mark's
    // delegate and the fixed width by position, not by field name. Inserting a column before it
    // means raising that constant.
    db::GridColumn pagFor = Coluna("RETORNO", QStringLiteral("PagFor"), 40);
    pagFor.alignment = Qt::AlignCenter;
    GridModel1->setColumns({
        Coluna("CODIGO_EMPRESA", QStringLiteral("Empresa"), 55),
        Coluna("SEQUENCIAL_TITULO_PAGAR", QStringLiteral("Chave"), 60),
        Coluna("CODIGO_ESPECIE", QStringLiteral("Espécie"), 55),
        Coluna("NUMERO_TITULO", QStringLiteral("Número"), 90),
        Coluna("CODIGO_FORNECEDOR", QStringLiteral("Fornecedor"), 70),
        Coluna("RAZAO_SOCIAL_FORNECEDOR", QStringLiteral("Favorecido"), 220),
        Coluna("DATA_VENCIMENTO", QStringLiteral("Vencimento"), 80),
        Coluna("CIFRA", QStringLiteral("Moeda"), 45),
        Coluna("VALOR", QStringLiteral("Valor"), 90),
        Coluna("SITUACAO", QStringLiteral("Situação"), 80),
        pagFor,
        Coluna("VALOR_ATUALIZADO", QStringLiteral("Valor Atualizado"), 100),
        Coluna("VALOR_PAGO", QStringLiteral("Valor Pago"), 90),
        Coluna("NUMERO_TITULO_BANCO", QStringLiteral("Nº Título Banco"), 100),
        Coluna("DATA_VENCIMENTO_ORIGINAL", QStringLiteral("Vencto Original"), 90),
        Coluna("DATA_BAIXA", QStringLiteral("Liquidação"), 80),
        Coluna("CODIGO_TIPO_BAIXA", QStringLiteral("Tipo Baixa"), 70),
        Coluna("DESCRICAO_MODALIDADE_PAGAMENTO", QStringLiteral("Modalidade Pagamento"), 140),
        Coluna("CODIGO_BANCO_PAGAMENTO", QStringLiteral("Banco Pagamento"), 100),
        Coluna("CODIGO_AGENCIA_PAGAMENTO", QStringLiteral("Agência Pagamento"), 110),
        Coluna("NUMERO_CONTA_PAGAMENTO", QStringLiteral("Conta Corrente Pagamento"), 150),
        Coluna("DOCUMENTO_PAGAMENTO", QStringLiteral("Documento Pagamento"), 130),
        Coluna("NUMERO_ORDEM_VENDA", QStringLiteral("No. Ordem Venda"), 110),
        Coluna("NUMERO_REFERENCIA_FRIGORIFICO", QStringLiteral("No. Referência Frigorífico"), 160),
        Coluna("NUMERO_REFERENCIA_CLIENTE", QStringLiteral("No. Frigorífico Cliente"), 150),
    });
    GridModel1->onTitleClick = [this](const db::GridColumn& c) { ordenaPorColuna(c.fieldName); };
    GridModel1->attach(DBGrid1);
    DBGrid1->setItemDelegateForColumn(kColunaPagFor, new DelegatePagFor(*this, DBGrid1));
    GridModel1->onCellStyle = [this](int row, const db::GridColumn&, db::CellStyle& style) {
        const int venc = Q_Lista.FieldIndex(QStringLiteral("DATA_VENCIMENTO"));
        const int baixa = Q_Lista.FieldIndex(QStringLiteral("DATA_BAIXA"));
        if (venc < 0 || baixa < 0)
            return;
        // A selected row counts as selected for its colour only while the grid has the focus, so
        // the text colour changes when the focus moves to another control.
        const bool selecionada = DBGrid1->hasFocus() && DBGrid1->selectionModel()
                                 && DBGrid1->selectionModel()->isRowSelected(row, QModelIndex());
        // The colour comes from the due date, from whether a settlement date exists and from the
        // workstation's day, all read from the dataset, so it does not depend on which columns the
        // grid shows.
        style.foreground = corTitulo(Q_Lista.valueAt(row, venc).toDate(), !Q_Lista.valueAt(row, baixa).isNull(),
                                     QDate::currentDate(), selecionada);
    };
    painel->layout()->addWidget(DBGrid1);
    // Through the button, so that what it may not do a double click may not either.
    connect(DBGrid1, &QTableView::doubleClicked, B_Altera, &QToolButton::click);
    // The mark column keeps its width.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int) {
        // Setting the width raises this same signal again; the comparison with 40 ends the
        // repetition at the second call.
        if (section == kColunaPagFor && DBGrid1->columnWidth(section) != 40)
            DBGrid1->setColumnWidth(section, 40);
    });
}

void TF_Titulo_Pagar::abreEmpresas()
{
    Q_Empresa.Close();
    Q_Empresa.Open();
    Combo_Empresa->clear();
    // Each item carries the company code as its data. empresaEscolhida and the defaults of a new
    // title read that code, never the caption.
    for (Q_Empresa.First(); !Q_Empresa.Eof(); Q_Empresa.Next())
        Combo_Empresa->addItem(Q_Empresa.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString(),
                               Q_Empresa.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    // findData gives -1 when the value is absent, and max turns that into the first item.
    Combo_Empresa->setCurrentIndex(std::max(0, Combo_Empresa->findData(0)));
}

qint64 TF_Titulo_Pagar::empresaEscolhida() const
{
    return Combo_Empresa->currentIndex() < 0 ? 0 : Combo_Empresa->currentData().toLongLong();
}

void TF_Titulo_Pagar::FormShow()
{
    // The companies are loaded first because the search a few lines below reads the chosen one.
    // ComboBox1Change is called by hand since setting an index from code does not raise the signal
    // it is bound to.
    abreEmpresas();
    ComboBox1->setCurrentIndex(0);
    ComboBox1Change();
    B_PesquisaClick();
    // The setting may show or hide the receipt button, so the bar is laid out again right after
    // it.
    B_Recibo->setVisible(LeConfiguracao(QStringLiteral("Recibo_Titulo_Pagar")).toDouble() == 1);
    arrumaBarra();
    titulo = false;
    utiliza_devolucao = 0;
    v_CadastroContrato = false;
    v_origem = QStringLiteral("T");
    TF_EntryGrid2::FormShow();
}

// ---- the search

void TF_Titulo_Pagar::leParametrosDosControles()
{
    // Copies company, user and situations into the search state and clears any single key. It
    // leaves retornoPagFor alone: B_PesquisaClick sets that one separately, so that changing the
    // company does not alter it.
    parametros.empresa = empresaEscolhida();
    parametros.usuario = usuarioBanco();
    parametros.chave = 0;
    parametros.aberto = CheckBox1->isChecked();
    parametros.liquidado = CheckBox2->isChecked();
    parametros.vencido = CheckBox3->isChecked();
}

void TF_Titulo_Pagar::Q_ListaBeforeOpen()
{
    // Company and situations come from the state saved by the last search, while field, operator,
    // letter case and text are read from the controls at the moment of opening. An opening started
    // by the company combo therefore also takes in text typed since the last search.
    PesquisaTitulos p = pesquisaDoUsuario();
    p.empresa = parametros.empresa;
    p.chave = parametros.chave;
    p.aberto = parametros.aberto;
    p.liquidado = parametros.liquidado;
    p.vencido = parametros.vencido;
    p.retornoPagFor = parametros.retornoPagFor;
    p.campo = ComboBox1->currentIndex();
    p.operador = ComboBox2->currentText();
    p.caixa = RadioMinuscula->isChecked() ? CaixaPesquisa::Minusculas
              : RadioIdentico->isChecked() ? CaixaPesquisa::Identico
                                           : CaixaPesquisa::Maiusculas;
    p.texto = Word_Search->text();
    const ConsultaTitulos c = montaConsultaTitulos(sql_titulo_pagar, p);
    // Held from just before the opening until formataCampos releases it after the opening. If an
    // opening failed in between, the one left over is replaced here.
    semCompilacao_.reset();
    semCompilacao_.emplace(Q_Lista.database());
    poeConsulta(Q_Lista, semRegistro(c.sql), c.valores);
}

void TF_Titulo_Pagar::Q_TituloPagarBeforeOpen()
{
    PesquisaTitulos p = pesquisaDoUsuario();
    p.empresa = empresaRegistro_;
    // The list runs with key 0, so 0 cannot also stand for "no title" in the record. It becomes -1
    // here, which opens the record empty and ready for an insert.
    p.chave = chaveRegistro_ != 0 ? chaveRegistro_ : kNenhumTitulo;
    // All three situations are switched on so that the title is found whether it is open, settled
    // or overdue, whatever the search boxes say.
    p.aberto = p.liquidado = p.vencido = true;
    const ConsultaTitulos c = montaConsultaTitulos(sql_titulo_pagar, p);
    poeConsulta(Q_Titulo, c.sql, c.valores);
}

void TF_Titulo_Pagar::formataCampos(db::DataSet& ds)
{
    // Runs after the opening of either dataset and lets go of what Q_ListaBeforeOpen took.
    semCompilacao_.reset();
    for (const char* c : kFormatoValor)
        if (db::DataField* f = ds.FindField(QString::fromLatin1(c)))
            f->DisplayFormat = QStringLiteral(",0.00");
    for (const char* c : kFormatoTaxa)
        if (db::DataField* f = ds.FindField(QString::fromLatin1(c)))
            f->DisplayFormat = QStringLiteral(",0.0000");
}

void TF_Titulo_Pagar::releLista(const QList<qint64>& chaves)
{
    // Rereads just the given titles and swaps them into the open list, so a save does not cost a
    // full search or lose the user's place. With the list closed there is nothing to refresh.
    if (!Q_Lista.Active() || chaves.isEmpty())
        return;
    PesquisaTitulos p = pesquisaDoUsuario();
    // The search text, company and situation filters are left out on purpose: a title just settled
    // stays listed under "Abertos" until the next search. What still applies is the user's right
    // to see other users' titles.
    p.aberto = p.liquidado = p.vencido = true;
    const ConsultaTitulos c = montaConsultaTitulos(sql_titulo_pagar, p);
    db::DataSet relidos;
    poeConsulta(relidos, AlternaMacrosTexto(semRegistro(c.sql), {QStringLiteral("RELIDOS")}, true), c.valores);
    // The keys go in as one array parameter, so a single query rereads them all. It can be bound
    // only after the RELIDOS part has been switched on in the text.
    relidos.ParamByName(QStringLiteral("RELIDOS")).setAsArray(chaves);
    relidos.Open();
    // A set counts a repeated key once. For keys 7 and 9 with only 7 in the list, listadas is 1
    // against a size of 2, so 9 may have come in and the order is rebuilt; with both already
    // listed the rows keep their places and the sorting is skipped.
    const QSet<qint64> procuradas(chaves.begin(), chaves.end());
    const int col = Q_Lista.FieldIndex(kChave());
    int listadas = 0;
    for (int i = 0; i < Q_Lista.RecordCount(); ++i)
        if (procuradas.contains(Q_Lista.valueAt(i, col).toLongLong()))
            ++listadas;
    Q_Lista.ReplaceRecords(kChave(), chaves, relidos, true);
    if (listadas == procuradas.size())
        return;
    // A title that came in goes where a new reading would list it: stable sorts, the least
    // significant key first, leave the other rows as they stood.
    const std::vector<OrdemColuna> ordem = ordemListaTitulos(ordemGrade_);
    for (auto o = ordem.rbegin(); o != ordem.rend(); ++o)
        Q_Lista.SortBy(o->campo, o->ascendente);
}

void TF_Titulo_Pagar::ordenaPorColuna(const QString& campo)
{
    if (!Q_Lista.Active())
        return;
    // The new order follows from the last one and the clicked field. It is remembered after the
    // sort has gone through, because releLista repeats it when a title comes in.
    const OrdemColuna o = ordemAposClique(ordemGrade_, campo);
    Q_Lista.SortBy(o.campo, o.ascendente);
    ordemGrade_ = o;
}

void TF_Titulo_Pagar::B_PesquisaClick()
{
    // Close, take the controls' values, open: the opening calls Q_ListaBeforeOpen, which turns
    // those values into the statement. The wait cursor goes away on return or on an error.
    CursorEspera espera;
    Q_Lista.Close();
    Q_Lista.query().setSQL(sql_titulo_pagar);
    leParametrosDosControles();
    parametros.retornoPagFor = CheckBox4->isChecked();
    Q_Lista.Open();
}

void TF_Titulo_Pagar::Combo_EmpresaCloseUp()
{
    Q_Lista.Close();
    // Choosing a company reruns the list with the PagFor filter of the last search, even if its
    // box was changed since; that box takes effect through a new search. The situation boxes are
    // read afresh.
    const bool retorno = parametros.retornoPagFor;
    leParametrosDosControles();
    parametros.retornoPagFor = retorno;
    Q_Lista.Open();
}

void TF_Titulo_Pagar::ComboBox1Change()
{
    // The old operators may not suit the new field, so the list is rebuilt and starts at its first
    // one; the previous choice is not kept.
    ComboBox2->clear();
    ComboBox2->addItems(operadoresPesquisaTitulo(ComboBox1->currentIndex()));
    ComboBox2->setCurrentIndex(0);
}

void TF_Titulo_Pagar::CheckBox4Click()
{
    // Ticking PagFor moves the other boxes to open and overdue without settled; unticking it
    // leaves them as they are.
    if (!CheckBox4->isChecked())
        return;
    CheckBox1->setChecked(true);
    CheckBox3->setChecked(true);
    CheckBox2->setChecked(false);
}

void TF_Titulo_Pagar::CheckBox2Click()
{
    CheckBox4->setChecked(false);
}

void TF_Titulo_Pagar::abreChave(const QVariant& chave, const QVariant& empresa)
{
    // The editor and its tabs cost more than the list's first rows: they are built at the first
    // title opened, before the record they are bound to first opens, and kept for the next ones.
    if (!F_Titulo_Pagar_Detalhe)
        F_Titulo_Pagar_Detalhe = new TF_Titulo_Pagar_Detalhe(*this, this);
    // Closed first so that the reopening runs Q_TituloPagarBeforeOpen with the values set below. A
    // null key becomes 0 there and then -1, so it gives an empty record, as B_NovoClick's -1 does.
    Q_Titulo.Close();
    chaveRegistro_ = nulo(chave) ? 0 : chave.toLongLong();
    empresaRegistro_ = nulo(empresa) ? 0 : empresa.toLongLong();
    Q_Titulo.Open();
}

// ---- what the editor asks of the browse

bool TF_Titulo_Pagar::habilitarDataEmissao(db::DataSet& dataSet)
{
    // A dataset without the ORIGEM column is given an empty origin, and since the rule wants "D"
    // the answer is then no.
    const db::DataField* origem = dataSet.FindField(QStringLiteral("ORIGEM"));
    return regraEmissaoAplica(dataSet.State() == db::DataSetState::Insert, origem ? origem->AsString() : QString(),
                              diasEmissaoTituloAvulso());
}

QVariant TF_Titulo_Pagar::alteraTituloPagar()
{
    // The parameter belongs to a company, so the query is reopened at each call for the company of
    // the title at hand. A company without a parameter row, a null parameter and no title at all
    // give 0.
    Q_BloqueiaAlteracaoTitulo.Close();
    // The title the editor shows, else the list's current one.
    QVariant empresa;
    if (Q_Titulo.Active() && !Q_Titulo.IsEmpty())
        empresa = Q_Titulo.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
    else if (Q_Lista.Active() && !Q_Lista.IsEmpty())
        empresa = Q_Lista.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
    Q_BloqueiaAlteracaoTitulo.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresa);
    Q_BloqueiaAlteracaoTitulo.Open();
    if (Q_BloqueiaAlteracaoTitulo.IsEmpty())
        return 0;
    const QVariant v = Q_BloqueiaAlteracaoTitulo.FieldByName(QStringLiteral("altera_titulo_pagar")).variant();
    return v.isNull() ? QVariant(0) : v;
}

void TF_Titulo_Pagar::reiniciaPesquisa()
{
    // Returns the search to its starting values and runs it. The letter-case choice stays as the
    // user left it, and ComboBox1Change is called by hand because setting the combo from code does
    // not trigger it.
    Q_Lista.Close();
    parametros.chave = 0;
    Combo_Empresa->setCurrentIndex(std::max(0, Combo_Empresa->findData(0)));
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(false);
    CheckBox3->setChecked(false);
    CheckBox4->setChecked(false);
    ComboBox1->setCurrentIndex(0);
    ComboBox1Change();
    Word_Search->clear();
    B_PesquisaClick();
}

void TF_Titulo_Pagar::reabreTitulo(const QVariant& chave)
{
    // Opens with company 0, which sets no company, and enters edit straight away, so the AfterEdit
    // hook refreshes the approval data. A title that no longer exists leaves the record empty and
    // no edit is started.
    abreChave(chave, 0);
    if (!Q_Titulo.IsEmpty())
        Q_Titulo.Edit();
}

// ---- new, change, delete

bool TF_Titulo_Pagar::abreRegistroDaLista()
{
    // Callers must first make sure the list is open and has a row. Opening the title anew, instead
    // of using the list's row, brings the record's extra columns and its present values.
    const QVariant chave = Q_Lista.FieldByName(kChave()).Value();
    abreChave(chave, 0);
    if (!Q_Titulo.IsEmpty())
        return true;
    dialogs().information(QStringLiteral("Título não encontrado."));
    // Rereading a key that no longer has a row takes the stale line out of the list.
    releLista({chave.toLongLong()});
    return false;
}

void TF_Titulo_Pagar::devolveRegistroALista()
{
    if (!Q_Titulo.Active() || Q_Titulo.IsEmpty())
        return;
    // The current key is noted before the list is refreshed and then used to put the list on the
    // title just worked on. The keys of all the record's rows are sent, not just the current
    // one's.
    const QVariant atual = Q_Titulo.FieldByName(kChave()).Value();
    releLista(chavesDe(Q_Titulo));
    if (!nulo(atual) && Q_Lista.Active())
        Q_Lista.Locate(kChave(), {atual});
}

void TF_Titulo_Pagar::comEditor(const std::function<void()>& editor)
{
    // What was saved before a failure goes back to the list too; the failure is the one reported.
    try {
        editor();
    } catch (...) {
        // An error while refreshing the list is swallowed here so that the bare throw below passes
        // on the editor's own failure. On the normal path further down, a refresh error does reach
        // the user.
        try {
            devolveRegistroALista();
        } catch (...) {
        }
        throw;
    }
    devolveRegistroALista();
}

void TF_Titulo_Pagar::B_NovoClick()
{
    // Opens an empty record, and also guarantees that the editor exists for the lines that follow.
    abreChave(kNenhumTitulo, 0);
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    F_Titulo_Pagar_Detalhe->b_parcela->setEnabled(true);
    comEditor([this] { F_Titulo_Pagar_Detalhe->NovoRegistro(Q_Titulo); });
}

void TF_Titulo_Pagar::B_AlteraClick()
{
    // The order of the tests matters: abreRegistroDaLista reads the list's current row, so it runs
    // only once the list is known to be open and not empty.
    if (!Q_Lista.Active() || Q_Lista.IsEmpty() || !abreRegistroDaLista())
        return;
    // Taken before the editor runs, because the editor works on Q_Titulo and may leave it on
    // another row or closed by the time the balance below needs the key.
    const QVariant chave = Q_Titulo.FieldByName(kChave()).Value();
    const qlonglong aprovacao = Q_Titulo.FieldByName(QStringLiteral("EXISTE_APROVACAO")).AsInteger();
    const qlonglong visto = Q_Titulo.FieldByName(QStringLiteral("EXISTE_VISTO")).AsInteger();
    // The company's parameter is asked for only when the title has an approval or a visa. Left
    // empty, it tells alteraTituloAprovado that there was nothing to ask, which differs from an
    // answer of 0.
    std::optional<QVariant> altera;
    if (aprovacao > 0 || visto > 0)
        altera = alteraTituloPagar();
    const bool edita = alteraTituloAprovado(aprovacao, visto, altera);
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = edita;
    if (edita)
        F_Titulo_Pagar_Detalhe->b_parcela->setEnabled(false);
    // A title that may not be changed still opens, but for consultation. In both cases the list is
    // refreshed from the record when the editor returns.
    comEditor([this, edita] {
        if (edita)
            F_Titulo_Pagar_Detalhe->AlteraRegistro(Q_Titulo);
        else
            F_Titulo_Pagar_Detalhe->ConsultaRegistro(Q_Titulo);
    });
    // The advance balance of the invoice tab, once that tab gave it its statement.
    if (F_Titulo_Pagar_Detalhe->Q_Total.query().FindParam(QStringLiteral("Chave")))
        ReabreDetalhe(F_Titulo_Pagar_Detalhe->Q_Total, QStringLiteral("Chave"), chave);
}

void TF_Titulo_Pagar::B_ExcluiClick()
{
    if (!Q_Lista.Active() || Q_Lista.IsEmpty() || !abreRegistroDaLista())
        return;
    // Read before the deletion, since afterwards the row may no longer be there to ask.
    const qint64 chave = Q_Titulo.FieldByName(kChave()).Value().toLongLong();
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    F_Titulo_Pagar_Detalhe->ExcluiRegistro(Q_Titulo);
    // Deleted, it leaves the list; kept, the list shows it as the database holds it.
    releLista({chave});
}

// ---- the save rules

void TF_Titulo_Pagar::Q_TituloPagarAfterInsert()
{
    // Looks a single value up by key and answers null for a null key without going to the
    // database, so the chained lookups below can pass a missing value along.
    auto busca = [](const char* tabela, const char* campo, const char* chave, const QVariant& valor) {
        return nulo(valor) ? QVariant()
                           : BuscaValor(QString::fromLatin1(tabela), QString::fromLatin1(campo), QString::fromLatin1(chave), valor);
    };
    FatosNovoTitulo f;
    // The key is drawn from the sequence as soon as the insert starts, so a title that is then
    // abandoned leaves a gap in the numbering.
    f.sequencial = qlonglong(ProximoSequencial(QStringLiteral("KORVO_FIN.SQ_TITULO_PAGAR")));
    f.empresaAtual = EmpresaAtual();
    // The combo has no items in a browse that was never shown, because FormShow fills it; a null
    // choice then makes the current company the title's company.
    f.empresa = empresaNovoTitulo(Combo_Empresa->currentIndex() < 0 ? QVariant() : Combo_Empresa->currentData(), f.empresaAtual);
    f.razaoEmpresa = busca("KORVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", f.empresa).toString();
    f.localParametro = busca("KORVO_FIN.PARAMETROS", "CODIGO_EMPRESA_LOCAL_TIT_PAGAR", "CODIGO_EMPRESA", f.empresaAtual);
    // The name must belong to the place that is really taken, so the same rule chooses it here:
    // with parameter 3 and current company 1 the place is 3, and with a null parameter it is 1.
    f.razaoLocal = busca("KORVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", localNovoTitulo(f.localParametro, f.empresaAtual))
                       .toString();
    f.codigoUsuario = CodigoUsuarioAtual();
    f.usuario = usuarioBanco();
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #4043*/ e.sequencial_especie_titulo, e.codigo_especie, e.descricao"));
    q.Add(QStringLiteral("  FROM korvo_fin.especie_titulo_usuario u"));
    q.Add(QStringLiteral("  JOIN korvo_fin.especie_titulo e ON e.sequencial_especie_titulo = u.id_especie_titulo"));
    // The order decides the fallback of especiePadrao: a user granted neither "DUP" nor "TIT" gets
    // the first row, that is, the lowest species code.
    q.Add(QStringLiteral(" WHERE u.usuario = :usuario ORDER BY e.codigo_especie"));
    q.ParamByName(QStringLiteral("usuario")).setAsString(f.usuario);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        f.especies.push_back({q.FieldByName(QStringLiteral("sequencial_especie_titulo")).variant(),
                              q.FieldByName(QStringLiteral("codigo_especie")).AsString(),
                              q.FieldByName(QStringLiteral("descricao")).AsString()});
    f.indiceEmpresa = busca("KORVO_FIS.EMPRESA", "CODIGO_INDICE", "CODIGO_EMPRESA", f.empresa);
    f.descricaoIndice = busca("KORVO_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", f.indiceEmpresa).toString();
    f.hoje = QDate::currentDate();
    // Values go in by column name and in the given order; a name the open statement does not
    // return is skipped.
    for (const auto& [coluna, valor] : valoresIniciaisTituloPagar(f))
        if (db::DataField* c = Q_Titulo.FindField(coluna))
            c->setValue(valor);
    const QString formato = Q_Titulo.FieldByName(QStringLiteral("VALOR")).DisplayFormat;
    for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
        Q_Titulo.FieldByName(QString::fromLatin1(c)).DisplayFormat = formato;
}

// Gathers the row into plain values, has verificaGravacaoTitulo judge them, writes the derived
// values back and, on a refusal, shows the message, moves the focus and throws Abort so that the
// post does not go on. The checks themselves know nothing of the window.
void TF_Titulo_Pagar::Q_TituloPagarBeforePost()
{
    auto v = [this](const char* c) { return Q_Titulo.FieldByName(QString::fromLatin1(c)).Value(); };
    auto s = [this](const char* c) { return Q_Titulo.FieldByName(QString::fromLatin1(c)).AsString(); };
    TituloAGravar t;
    t.inserindo = Q_Titulo.State() == db::DataSetState::Insert;
    t.chave = v("SEQUENCIAL_TITULO_PAGAR");
    t.modalidadePagamento = v("MODALIDADE_PAGAMENTO");
    t.razaoSocialFornecedor = s("RAZAO_SOCIAL_FORNECEDOR");
    t.codigoEspecie = s("CODIGO_ESPECIE");
    t.sequencialEspecie = v("SEQUENCIAL_ESPECIE_TITULO");
    t.origem = s("ORIGEM");
    t.documento = s("DOCUMENTO");
    t.dataEmissao = v("DATA_EMISSAO").toDate();
    t.dataVencimento = v("DATA_VENCIMENTO").toDate();
    t.codigoEmpresa = v("CODIGO_EMPRESA");
    t.codigoEmpresaLocal = v("CODIGO_EMPRESA_LOCAL");
    t.codigoFornecedor = v("CODIGO_FORNECEDOR");
    t.contratoCambio = Q_Titulo.FieldByName(QStringLiteral("CONTRATO_CAMBIO")).AsInteger();
    t.idContratoCambio = v("ID_CONTRATO_CAMBIO");
    t.idContrato = v("ID_CONTRATO");
    t.abatimento = v("ABATIMENTO");
    t.desconto = Q_Titulo.FieldByName(QStringLiteral("DESCONTO")).AsFloat();
    t.dataDesconto = v("DATA_DESCONTO").toDate();
    t.descTipoDesconto = s("DESC_TIPO_DESCONTO");
    t.tipoDesconto = v("TIPO_DESCONTO");
    t.codigoFavorecido = v("CODIGO_FAVORECIDO");
    // The payee as fetched lets the checks notice that an edit changed it. A title being inserted
    // has no earlier value, so null is passed.
    t.codigoFavorecidoAntes = t.inserindo ? QVariant() : Q_Titulo.FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).OldValue();
    t.idContaCorrenteEntidade = v("ID_CONTA_CORRENTE_ENTIDADE");
    t.favorecido = s("FAVORECIDO");
    t.valor = Q_Titulo.FieldByName(QStringLiteral("VALOR")).AsFloat();

    ConsultasBanco consultas(F_Titulo_Pagar_Detalhe);
    const ResultadoGravacao r = verificaGravacaoTitulo(t, consultas, QDate::currentDate());
    // Written before the refusal is looked at, so values derived by the checks that passed stay in
    // the row even when a later check refuses. The user sees them on returning to the form.
    for (const auto& [coluna, valor] : r.escritas)
        Q_Titulo.FieldByName(coluna).setValue(valor);
    if (r.falha) {
        const FalhaGravacao& f = *r.falha;
        if (f.caixaAtencao)
            dialogs().message(MsgKind::Warning, QStringLiteral("Atenção"), f.mensagem, {mrOk});
        else if (f.tipo == MsgKind::Information)
            dialogs().information(f.mensagem);
        else if (f.tipo == MsgKind::Warning)
            dialogs().warning(f.mensagem);
        else
            dialogs().error(f.mensagem);
        // Walks from the refused control up to its window. QTabWidget keeps its pages inside an
        // internal stack, so a page's tab widget is its grandparent; indexOf confirms that the
        // widget is a page. The walk goes on after a match, so nested tabs are all brought
        // forward.
        if (!f.foco.isEmpty() && F_Titulo_Pagar_Detalhe)
            if (auto* w = F_Titulo_Pagar_Detalhe->findChild<QWidget*>(f.foco)) {
                // The field may stand on a tab the user is not looking at.
                for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
                    if (auto* abas = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
                        abas && abas->indexOf(p) >= 0)
                        abas->setCurrentWidget(p);
                if (w->isVisible() && w->isEnabled())
                    w->setFocus();
            }
        throw Abort();
    }
    // Carried over to Q_TituloPagarAfterPost, because the post can still fail after the checks and
    // the date must stay editable in that case.
    emissaoTravada_ = r.emissaoTravada;
}

void TF_Titulo_Pagar::origemDoEditorAposGravar()
{
    db::DBRadioGroup* rg = F_Titulo_Pagar_Detalhe->RG_Origem;
    // The enabled states are copied into a plain structure, the rule changes that structure, and
    // the result is copied back to the buttons. The rule can so be applied without any widget.
    EstadoOrigem e;
    e.grupoHabilitado = rg->isEnabled();
    for (int i = 0; i < rg->count(); ++i)
        e.itens.push_back(rg->button(i)->isEnabled());
    const QString origem = Q_Titulo.FieldByName(QStringLiteral("ORIGEM")).AsString();
    // An empty origin is passed as a null character, since taking the first character of an empty
    // text is not allowed.
    origemAposGravar(e, origem.isEmpty() ? QChar() : origem.at(0), LeConfiguracao(QStringLiteral("utiliza_academico")).toDouble() == 1,
                     F_Titulo_Pagar_Detalhe->AdiantamentoFornecedorDetalhe);
    rg->setEnabled(e.grupoHabilitado);
    for (int i = 0; i < rg->count() && size_t(i) < e.itens.size(); ++i)
        rg->button(i)->setEnabled(e.itens[size_t(i)]);
    F_Titulo_Pagar_Detalhe->desabilita_origem_avulso();
}

void TF_Titulo_Pagar::Q_TituloPagarAfterPost()
{
    // The editor is used without a test because abreChave creates it before Q_Titulo is first
    // opened.
    F_Titulo_Pagar_Detalhe->GeraCustoTituloPagar();
    // With replication on, a title saved with a company has its company field turned read-only and
    // greyed and its search button disabled; a null company leaves both usable.
    if (LeConfiguracao(QStringLiteral("utiliza_replicacao_dados")).toDouble() == 1
        && !Q_Titulo.FieldByName(QStringLiteral("CODIGO_EMPRESA")).IsNull()) {
        F_Titulo_Pagar_Detalhe->DBEdit20->setReadOnly(true);
        F_Titulo_Pagar_Detalhe->DBEdit20->setStyleSheet(QStringLiteral("background-color: palette(button);"));
        F_Titulo_Pagar_Detalhe->b_Empresa->setEnabled(false);
    }
    origemDoEditorAposGravar();
    // The issue date locks once the post that checked it went through.
    if (emissaoTravada_) {
        F_Titulo_Pagar_Detalhe->DBDateEdit1->setEnabled(false);
        F_Titulo_Pagar_Detalhe->DBDateEdit1->setStyleSheet(QStringLiteral("background-color: palette(button);"));
        // Cleared once used, so the lock belongs to the one post whose checks asked for it.
        emissaoTravada_ = false;
    }
}

void TF_Titulo_Pagar::Q_TituloPagarAfterEdit()
{
    Q_Titulo.FieldByName(QStringLiteral("VALOR_LIQUIDO")).DisplayFormat = QStringLiteral("##,###,##0.00");
    origemDoEditorAposGravar();
    // Fetches the approval and due date as stored now, since the open row may be older than the
    // last approval. A title no longer in the table leaves the row as it was read.
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #4043*/ situacao_aprovacao, data_vencimento FROM korvo_fin.titulo_pagar"));
    q.Add(QStringLiteral(" WHERE sequencial_titulo_pagar = :chave"));
    q.ParamByName(QStringLiteral("chave")).setValue(Q_Titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
    q.Open();
    if (q.IsEmpty())
        return;
    const QString situacao = q.FieldByName(QStringLiteral("situacao_aprovacao")).AsString();
    // Writes a field only when its value really differs, so entering edit does not touch an
    // unchanged row. Nullness is compared too because a null and an empty text both read as "".
    auto poe = [this](const char* c, const QVariant& valor) {
        db::DataField& f = Q_Titulo.FieldByName(QString::fromLatin1(c));
        if (f.AsString() != valor.toString() || f.IsNull() != valor.isNull())
            f.setValue(valor);
    };
    poe("SITUACAO_APROVACAO", situacao);
    // The displayed situation follows the stored letter: "A" gives "Aprovado" and "N" gives
    // "Pendente".
    poe("SITUACAO", situacaoPorLetra(situacao));
    const QVariant vencimento = q.FieldByName(QStringLiteral("data_vencimento")).variant();
    // Compared by day, so a time of day in the stored value does not count as a change.
    if (vencimento.toDate() != Q_Titulo.FieldByName(QStringLiteral("DATA_VENCIMENTO")).Value().toDate())
        Q_Titulo.FieldByName(QStringLiteral("DATA_VENCIMENTO")).setValue(vencimento);
}

void TF_Titulo_Pagar::Q_TituloPagarBeforeDelete()
{
    // One query counts approvals, visas and rejections together, and being a plain count it
    // returns one row even for a title with none. It is opened only when payment approval is in
    // use; otherwise the three counts stay 0 and cannot hold the delete back.
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #4043*/ count(*) FILTER (WHERE tipo = 'A') AS a, count(*) FILTER (WHERE tipo = 'V') AS v,"));
    q.Add(QStringLiteral("       count(*) FILTER (WHERE tipo = 'R') AS r"));
    q.Add(QStringLiteral("  FROM korvo_fin.titulo_pagar_aprovacao WHERE sequencial_titulo_pagar = :chave"));
    q.ParamByName(QStringLiteral("chave")).setValue(Q_Titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
    const bool aprovacao = LeConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO")).toDouble() == 1;
    AprovacoesTitulo a;
    if (aprovacao) {
        q.Open();
        a = {q.FieldByName(QStringLiteral("a")).AsInteger(), q.FieldByName(QStringLiteral("v")).AsInteger(),
             q.FieldByName(QStringLiteral("r")).AsInteger()};
    }
    if (const std::optional<QString> m =
            recusaExclusao(v_origem, Q_Titulo.FieldByName(QStringLiteral("ORIGEM")).AsString(), aprovacao, a)) {
        dialogs().information(*m);
        // Abort stops the delete after the reason has been shown, and the title stays in the
        // record.
        throw Abort();
    }
}

// ---- the listing

std::unique_ptr<report::Report> TF_Titulo_Pagar::relatorioTitulos()
{
    auto r = std::make_unique<TF_Relatorio_Default>();
    r->marginsMm = {6.35, 6.35, 6.35, 6.35};
    r->QRLabel1->caption = QStringLiteral("Listagem de Títulos a Pagar");
    r->title = r->QRLabel1->caption;
    struct Col {
        const char* titulo;
        const char* campo;
        double largura;
        bool valor;
    };
    // Each entry gives heading, field, width and whether it is an amount. Amounts are
    // right-aligned and totalled at the end, so an amount added here gets its total without
    // further code.
    static const Col cols[] = {
        {"Emp.", "CODIGO_EMPRESA", 26, false},      {"Chave", "SEQUENCIAL_TITULO_PAGAR", 36, false},
        {"Esp.", "CODIGO_ESPECIE", 30, false},      {"Número", "NUMERO_TITULO", 74, false},
        {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", 160, false}, {"Emissão", "DATA_EMISSAO", 58, false},
        {"Vencimento", "DATA_VENCIMENTO", 60, false}, {"Vr. Original", "VALOR", 66, true},
        {"Vr. Aberto", "VALOR_ABERTO", 66, true},   {"Vr. Atualizado", "VALOR_ATUALIZADO", 70, true},
        {"Vr.Pago", "VALOR_PAGO", 66, true},
    };
    report::Band* cab = r->addBand(report::Band::ColumnHeader);
    cab->height = 52;
    auto marca = [&](double x, const QString& texto, bool on) {
        auto* l = cab->add<report::Label>();
        l->caption = (on ? QStringLiteral("[X] ") : QStringLiteral("[  ] ")) + texto;
        l->rect = QRectF(x, 2, 100, 14);
    };
    marca(0, QStringLiteral("Abertos"), CheckBox1->isChecked());
    marca(100, QStringLiteral("Liquidados"), CheckBox2->isChecked());
    marca(200, QStringLiteral("Vencidos"), CheckBox3->isChecked());
    marca(300, QStringLiteral("PagFor"), CheckBox4->isChecked());
    auto* emp = cab->add<report::Label>();
    const QString escolhida = Combo_Empresa->currentIndex() < 0 ? QString() : Combo_Empresa->currentText();
    emp->caption = QStringLiteral("Empresa: ") + escolhida;
    emp->rect = QRectF(0, 18, 700, 14);
    report::Band* det = r->addBand(report::Band::Detail);
    det->height = 12;
    report::Band* sum = r->addBand(report::Band::Summary);
    sum->height = 16;
    auto* total = sum->add<report::Label>();
    total->caption = QStringLiteral("Total");
    total->rect = QRectF(0, 2, 60, 12);
    total->setFontSize(7);
    // Columns are laid from the left with a gap of 1: the first is 26 wide, the second starts at
    // 27 and the third at 64. The last one starts at 656 and ends at 722, which is the width to
    // watch when adding a column.
    double x = 0;
    for (const Col& c : cols) {
        auto* t = cab->add<report::Label>();
        t->caption = QString::fromUtf8(c.titulo);
        t->rect = QRectF(x, 36, c.largura, 12);
        auto* d = det->add<report::DataField>();
        d->field = QString::fromLatin1(c.campo);
        d->rect = QRectF(x, 0, c.largura, 12);
        if (c.valor) {
            t->alignment = Qt::AlignRight;
            d->alignment = Qt::AlignRight;
            d->displayFormat = QStringLiteral("##,##0.00");
            // The total takes the same position and width as its column in the summary band, so it
            // prints right under the figures it adds up.
            auto* s = sum->add<report::DataField>();
            s->field = d->field;
            s->aggregate = report::DataField::Sum;
            s->displayFormat = d->displayFormat;
            s->alignment = Qt::AlignRight;
            s->rect = QRectF(x, 2, c.largura, 12);
            s->setFontSize(7);
        } else if (QByteArray(c.campo).startsWith("DATA_")) {
            d->displayFormat = QStringLiteral("dd/mm/yyyy");
        }
        for (report::TextElement* e : std::initializer_list<report::TextElement*>{t, d})
            e->setFontSize(7);
        x += c.largura + 1;
    }
    r->QRLabel6->caption = QStringLiteral("Usuário: ") + UsuarioAtual();
    return r;
}

void TF_Titulo_Pagar::B_PrintClick()
{
    if (!Q_Lista.Active())
        return;
    std::unique_ptr<report::Report> r = relatorioTitulos();
    const std::unique_ptr<report::RowSource> linhas = linhasDoDataSet(Q_Lista);
    // The report gets a plain pointer, so the row source must live until the preview ends. It is
    // declared after the report and is therefore destroyed before it.
    r->setDataSource(linhas.get());
    // The preview reads its rows from the dataset behind this grid, so the grid is disabled
    // meanwhile. The small guard enables it again when the function ends, also if the preview
    // throws.
    DBGrid1->setEnabled(false);
    struct Reabilita {
        QWidget* w;
        ~Reabilita() { w->setEnabled(true); }
    } reabilita{DBGrid1};
    // The cast holds because relatorioTitulos builds a TF_Relatorio_Default and returns it under
    // its base type.
    static_cast<TF_Relatorio_Default&>(*r).Preview();
}

// ---- the receipts

void TF_Titulo_Pagar::B_ReciboClick()
{
    if (!Q_Lista.Active() || Q_Lista.IsEmpty())
        return;
    QItemSelectionModel* sel = DBGrid1->selectionModel();
    const int atual = Q_Lista.currentRow();
    // The current row must be among the selected ones: the company and the suggested payment date
    // below come from the current row, while the receipts cover the whole selection.
    if (!sel || !sel->isRowSelected(atual, QModelIndex())) {
        dialogs().information(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"));
        DBGrid1->setFocus();
        return;
    }
    const int col = Q_Lista.FieldIndex(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    QVariantList titulos;
    for (const QModelIndex& i : sel->selectedRows())
        titulos << Q_Lista.valueAt(i.row(), col);
    listaRecibo(titulos, {}, {});
    const QVariant empresa = Q_Lista.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
    const LeiauteRecibo leiaute = leiauteInstalado();
    // Only a layout that goes by date asks for one. It proposes the current title's last payment
    // date; a title never paid ends here with a warning, and so does a cancelled dialog, without
    // one.
    if (leiautePorData(leiaute)) {
        const std::optional<QDate> ultimo = ultimoPagamento(Q_Lista.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
        if (!ultimo) {
            dialogs().warning(QStringLiteral("Não existe Pagamento nesta data!"));
            return;
        }
        F_Titulo_Pagar_DataPagamento->setDataPagamento(*ultimo);
        if (F_Titulo_Pagar_DataPagamento->ShowModal() != mrOk)
            return;
    }
    F_Titulo_Pagar_DataPagamento->imprime(leiaute, empresa, this);
}

// ---- the one-title view of the payment side

void abreTitulo(const QVariant& chave, const QVariant& empresa, QWidget* dono)
{
    // Uses a browse that is never shown, so FormShow does not run: no search is made, the company
    // list stays empty and v_origem remains "O". The pointer destroys the browse and its editor on
    // return, so the viewing has to be over when VisualizaTitulo comes back.
    auto browse = std::make_unique<TF_Titulo_Pagar>(dono);
    browse->abreChave(chave, empresa);
    if (browse->Q_Titulo.IsEmpty()) {
        dialogs().information(QStringLiteral("Título não encontrado."));
        return;
    }
    // abreChave has just built the editor, so it can be used here; false opens it without the
    // means to change the title.
    browse->F_Titulo_Pagar_Detalhe->AtivaOuDesativa = false;
    browse->F_Titulo_Pagar_Detalhe->VisualizaTitulo(browse->Q_Titulo);
}

} // namespace korvo::payables
