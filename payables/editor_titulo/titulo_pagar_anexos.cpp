/*
 * Keeps the files attached to a payable title and opens them, along with those of an entry
 * invoice. The tab lists the rows without their content; its dialog edits the current row, and the
 * file chosen there travels apart from it: the path waits in the dialog, the bytes are read before
 * the post and a separate UPDATE writes them at the commit. Opening goes the other way: the row's
 * id fetches name and content, the content is written into a folder of the user's cache and the
 * resulting path goes to a replaceable opener.
 */
#include "payables/editor_titulo/titulo_pagar_anexos.h"

#include "forms/detailgrid_exit.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/text/gravacao.h"
#include "platform/text/motivo_sistema.h"
#include "payables/comum/controles.h"
#include "payables/editor_titulo/titulo_pagar_detalhe.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"
#include "platform/db/gridmodel.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvo::payables {

// The texts hold accented letters as UTF-8, so the dialogs get them through QString::fromUtf8.
const char* const kAnexoSemArquivo = "OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique.";
const char* const kAnexoSemDescricao =
    "OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique.";
const char* const kAnexoSemConteudo = "O anexo não possui arquivo gravado.";
const char* const kNotaSemAnexos = "ATENÇÃO! A Nota Fiscal selecionada não possue anexos.";

namespace {

// Returns a reference to the one opener of the process, which is how setAbridorArquivo can
// exchange it. Until then the desktop's program for the file type is asked.
AbridorArquivo& abridor()
{
    static AbridorArquivo a = [](const QString& caminho) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
    };
    return a;
}

// The "Arquivo" column of a grid gets its open button.
void botaoArquivo(db::GridModel* modelo, QTableView* g, FormBase& janela, std::function<void(int)> abre)
{
    // The section is looked up by field name, so the grid's columns must be set before this is
    // called.
    const int coluna = modelo->sectionOf(QStringLiteral("NOME_ARQUIVO"));
    auto* d = new BotaoNaCelula(g, [&janela, abre = std::move(abre)](int linha) {
        janela.runHandler([&abre, linha] { abre(linha); });
    });
    // The view does not take ownership of a column delegate; it lives and dies with the grid
    // because the grid is its parent.
    g->setItemDelegateForColumn(coluna, d);
}

} // namespace

// Keeps what follows the last separator of either kind, since a stored name may carry a path from
// another system: "C:\notas\nf.pdf" gives "nf.pdf". A name that ends in a separator leaves nothing
// and gives nullopt, as do "." and "..", which would name a folder once joined to the cache path.
std::optional<QString> NomeArquivoAnexo(const QString& nomeArquivo)
{
    // Without a separator both searches give -1, so the cut starts at 0 and the whole name stays.
    const qsizetype barra = std::max(nomeArquivo.lastIndexOf(QLatin1Char('/')), nomeArquivo.lastIndexOf(QLatin1Char('\\')));
    const QString nome = nomeArquivo.mid(barra + 1);
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..") || nome.contains(QChar(0)))
        return std::nullopt;
    return nome;
}

// The folder is ensured at every call, before its path is handed out, so a cache emptied while the
// program runs does not matter to the next opening. Throws when the system names no cache
// location.
QString PastaAnexos()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        throw Error(QStringLiteral("Não há pasta de cache do usuário para abrir o anexo."));
    const QString pasta = QDir(cache).filePath(QStringLiteral("korvo-anexos"));
    garantePastaPrivada(pasta);
    return pasta;
}

// The setting is in megabytes and may have a fraction: 0.5 gives 524288 bytes. Without a setting
// the limit is 50, that is 52428800 bytes.
qint64 TamanhoMaximoAnexo()
{
    const QVariant mb = LeConfiguracao(QStringLiteral("TAMANHO_MAXIMO_ANEXO"));
    const double m = mb.isNull() ? 50 : mb.toDouble();
    return qint64(m * 1024 * 1024);
}

// Returns the whole content or throws with the reason; it writes nothing itself. The kind of file
// is checked first, then the size the system reports, then the size really read. An empty regular
// file passes and gives an empty array.
QByteArray LeArquivoParaAnexar(const QString& caminho)
{
    const qint64 maximo = TamanhoMaximoAnexo();
    // Both size checks build their error here, the first with the size reported, the second with
    // the count of bytes read.
    auto grande = [&](qint64 tamanho) {
        return Error(QStringLiteral("O arquivo \"%1\" tem %2 bytes, acima do limite de %3 bytes dos anexos. Nada foi gravado.")
                         .arg(caminho)
                         .arg(tamanho)
                         .arg(maximo));
    };
    // Opened without waiting and looked at before any read: a pipe or a device would hold the
    // window for good.
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw Error(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2. Nada foi gravado.")
                        .arg(caminho, MotivoSistema(errno)));
    // The open descriptor is examined, not the path again, so what is checked is the very file
    // that is read below even if the path is replaced meanwhile.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw Error(QStringLiteral("\"%1\" não é um arquivo comum e não pode ser anexado. Nada foi gravado.").arg(caminho));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Refuses a large file before any memory is taken for its content.
    if (st.st_size > maximo) {
        ::close(fd);
        throw grande(st.st_size);
    }
    QFile f;
    // Cleared so that the reason given for a failure is not left over from an earlier call.
    errno = 0;
    // With AutoCloseHandle a successful open hands the descriptor to f, which closes it on every
    // later exit, throws included. After a failed open it is still ours to close.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // Copied at once because close may change errno.
        const int erro = errno;
        ::close(fd);
        throw Error(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2. Nada foi gravado.").arg(caminho, MotivoArquivo(f, erro)));
    }
    errno = 0;
    // One byte more than the limit is asked for, so a file that grew after the size check is
    // noticed: with a limit of 52428800, a result of 52428801 bytes is too large, while one
    // exactly at the limit passes.
    QByteArray bytes = f.read(maximo + 1);
    if (bytes.size() > maximo)
        throw grande(bytes.size());
    if (f.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2. Nada foi gravado.").arg(caminho, MotivoArquivo(f, errno)));
    return bytes;
}

// Gives back the opener that was in place, so the caller can restore it afterwards.
AbridorArquivo setAbridorArquivo(AbridorArquivo a)
{
    return std::exchange(abridor(), std::move(a));
}

// The two tables number their attachments separately, so the id means something only together with
// `tabela`. Returns the path of the file opened, or an empty string when there is no content,
// which the user is told; an invalid name or a failed opening throws.
QString AbreAnexo(TabelaAnexo tabela, const QVariant& id)
{
    db::Query q;
    if (tabela == TabelaAnexo::NotaEntrada)
        q.Add(QStringLiteral("SELECT /*PRG #4044*/ a.nome_arquivo, a.arquivo FROM korvo_mat.nota_entrada_anexos a"
                             " WHERE a.id_nota_entrada_anexos = :id"));
    else
        q.Add(QStringLiteral("SELECT /*PRG #4044*/ a.nome_arquivo, a.arquivo FROM korvo_fin.titulo_pagar_anexos a"
                             " WHERE a.id_titulo_pagar_anexos = :id"));
    q.ParamByName(QStringLiteral("id")).setValue(id);
    q.Open();
    // A missing row and a row without bytes get the same message: the row and its content are
    // written by separate statements, so a name alone does not prove there is a file.
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("arquivo")).IsNull()) {
        dialogs().information(QString::fromUtf8(kAnexoSemConteudo));
        return {};
    }
    const QString gravado = q.FieldByName(QStringLiteral("nome_arquivo")).AsString();
    const std::optional<QString> nome = NomeArquivoAnexo(gravado);
    if (!nome)
        throw Error(QStringLiteral("O anexo não pode ser aberto: o nome de arquivo \"%1\" não é válido.").arg(gravado));
    // Only the checked last component is joined to the folder, so the file lands directly in it
    // whatever path was stored.
    const QString caminho = QDir(PastaAnexos()).filePath(*nome);
    gravaArquivoPrivado(caminho, q.FieldByName(QStringLiteral("arquivo")).AsBlob());
    if (!abridor()(caminho))
        throw Error(QStringLiteral("Nenhum programa abriu o arquivo \"%1\".").arg(caminho));
    return caminho;
}

// ---- the cell button ---------------------------------------------------------------------------

BotaoNaCelula::BotaoNaCelula(QObject* parent, std::function<void(int)> pressionado)
    : QStyledItemDelegate(parent), pressionado_(std::move(pressionado))
{
}

// The button takes the last 26 pixels of the cell, less a pixel at the right, top and bottom. A
// cell at 0,0 of 200 by 20 gives x 174, y 1, width 25 and height 18. In a cell narrower than 26
// the button starts at the cell's left edge. Painting and the mouse test both use this rectangle,
// so they agree on where the button is.
QRect BotaoNaCelula::areaDoBotao(const QRect& celula)
{
    const int largura = std::min(26, celula.width());
    return QRect(celula.right() - largura + 1, celula.top() + 1, largura - 1, celula.height() - 2);
}

void BotaoNaCelula::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem texto = option;
    // The text ends short of the button, so a long name is elided or cut there instead of running
    // beneath it.
    texto.rect.setRight(areaDoBotao(option.rect).left() - 2);
    QStyledItemDelegate::paint(p, texto, index);
    QStyleOptionButton b;
    b.rect = areaDoBotao(option.rect);
    b.text = QStringLiteral("...");
    b.state = QStyle::State_Enabled | QStyle::State_Raised;
    // An option without a widget still needs a style to draw with; the application's serves then.
    const QWidget* w = option.widget;
    (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &b, p, w);
}

QSize BotaoNaCelula::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Room for the button's 26 pixels and the gap before it, so a column sized to its contents
    // shows the whole name.
    s.rwidth() += 30;
    return s;
}

bool BotaoNaCelula::editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    // Acts on the release of the left button inside the rectangle and returns true, which ends the
    // handling of that event. Everything else, a press included, goes on to the base class. The
    // row passed on is the model's row, which the callers use as the row of the data set.
    if (e->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton && areaDoBotao(option.rect).contains(m->position().toPoint())) {
            if (pressionado_)
                pressionado_(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(e, model, option, index);
}

// ---- the attachment dialog ---------------------------------------------------------------------

TF_Titulo_Pagar_Detalhe_Anexos::TF_Titulo_Pagar_Detalhe_Anexos(AbaAnexos& a) : TF_DetailGrid5(&a.editor), aba(a)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos"));
    setWindowTitle(QStringLiteral("Título Pagar Detalhe Anexos"));
    resize(560, 300);
    // The dialog has no data of its own: its fields are bound to the tab's source and so show the
    // tab's current row.
    db::DataSource* src = &aba.DS_TituloPagarAnexos;
    auto* client = new QWidget(this);
    auto* g = new QGridLayout(client);
    g->setContentsMargins(12, 10, 12, 10);
    g->setVerticalSpacing(4);
    edtArquivo = new db::DBEdit(src, QStringLiteral("NOME_ARQUIVO"), client);
    edtArquivo->setObjectName(QStringLiteral("edtArquivo"));
    // The name cannot be typed; in this dialog it changes through B_AnexoClick alone, which
    // records the path with it. A typed name would have no file behind it.
    edtArquivo->link().binding().ReadOnly = true;
    edtArquivo->setReadOnly(true);
    B_Anexo = BotaoPesquisa(client, QStringLiteral("B_Anexo"), edtArquivo);
    B_Anexo->setToolTip(QStringLiteral("Escolhe o arquivo (F3)"));
    edtDescricao = new db::DBMemo(src, QStringLiteral("DESCRICAO"), client);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    LimitaTexto(edtDescricao, 250);
    g->addWidget(Rotulo(QStringLiteral("Arquivo"), client, edtArquivo), 0, 0, 1, 2);
    g->addWidget(edtArquivo, 1, 0);
    g->addWidget(B_Anexo, 1, 1);
    g->addWidget(Rotulo(QStringLiteral("Descrição"), client, edtDescricao), 2, 0, 1, 2);
    g->addWidget(edtDescricao, 3, 0, 1, 2);
    g->setColumnStretch(0, 1);
    g->setRowStretch(3, 1);
    alignClient(client);
    FirstTabField = edtArquivo;
    bind(B_Anexo, &QToolButton::clicked, [this] { B_AnexoClick(); });
    // The flag is true for a deletion, which has no row left to receive bytes.
    OnCommit = [this](bool excluindo) {
        if (!excluindo)
            aba.gravaBytes();
    };
}

void TF_Titulo_Pagar_Detalhe_Anexos::FormShow()
{
    // Forgets a file chosen in an earlier showing that ended without saving; otherwise the next
    // row posted would get that file's bytes.
    arquivoAnexado.clear();
    if (canFocus(edtArquivo))
        edtArquivo->setFocus(Qt::OtherFocusReason);
    TF_DetailGrid5::FormShow();
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_NovoClick()
{
    if (canFocus(edtArquivo))
        edtArquivo->setFocus(Qt::OtherFocusReason);
    TF_DetailGrid5::B_NovoClick();
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_AnexoClick()
{
    const std::optional<QString> escolhido = dialogs().openFile(QStringLiteral("Anexar Arquivo"), QString());
    // Cancelling the choice, or a source that does not enter editing, leaves both the row and the
    // remembered path as they were.
    if (!escolhido || escolhido->isEmpty() || !aba.DS_TituloPagarAnexos.edit())
        return;
    // The full path is kept here for the read before the post, while the row gets just the file
    // name: "/home/u/nf 12.pdf" is stored as "nf 12.pdf".
    arquivoAnexado = *escolhido;
    if (canFocus(edtDescricao))
        edtDescricao->setFocus(Qt::OtherFocusReason);
    aba.Q_TituloPagarAnexos.FieldByName(QStringLiteral("NOME_ARQUIVO")).setAsString(QFileInfo(*escolhido).fileName());
}

// The base class saves between the two resets, and the post inside it fills bytesPendentes for the
// commit hook. If it throws, the lines after it are skipped: the chosen path stays, so another
// attempt reads the file again, and the reset at the top drops the bytes of the failed one.
void TF_Titulo_Pagar_Detalhe_Anexos::Grava()
{
    aba.bytesPendentes.reset();
    TF_DetailGrid5::Grava();
    arquivoAnexado.clear();
    aba.bytesPendentes.reset();
}

// ---- the invoice's attachments -----------------------------------------------------------------

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QWidget* parent)
    : TF_Single_Form(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada"));
    setWindowTitle(QStringLiteral("Titulo Pagar Detalhe Anexos Nota Entrada"));
    resize(700, 340);
    // An SQL fragment, not a value: it is spliced into each of the title selects so that their
    // origin column reads alike.
    const QString titulo = QStringLiteral("'Título - ' || t.numero_titulo");
    // Four selects make one list: the invoice's own attachments, then those of titles tied to it
    // directly, through its due dates and through a settlement. TIPO tells which table ID_ANEXO
    // belongs to, which abreAnexo needs because the same number can occur in both.
    Q_NotaEntradaAnexos.Add(QStringLiteral("SELECT /*PRG #4044*/ 'N' AS tipo, 'Nota Entrada' AS origem, a.descricao, a.nome_arquivo,"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("       a.id_nota_entrada_anexos, a.sequencial_nota_entrada, a.id_nota_entrada_anexos AS id_anexo"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("  FROM korvo_mat.nota_entrada_anexos a WHERE a.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("UNION ALL"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("SELECT 'T', ") + titulo + QStringLiteral(", a.descricao, a.nome_arquivo, NULL, t.sequencial_nota_entrada,"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("       a.id_titulo_pagar_anexos"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("  FROM korvo_fin.titulo_pagar t"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("  JOIN korvo_fin.titulo_pagar_anexos a ON a.sequencial_titulo_pagar = t.sequencial_titulo_pagar"));
    Q_NotaEntradaAnexos.Add(QStringLiteral(" WHERE t.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA"));
    // UNION ALL removes no duplicates, so the direct branch must step aside for the two that
    // follow. One due-date row on the invoice switches this branch off for all its titles; the
    // condition after it leaves out single titles that a settlement pays.
    Q_NotaEntradaAnexos.Add(QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM korvo_mat.vencimentos_nota v WHERE v.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA)"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM korvo_pec.acerto_forma_pagamento f"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("                    WHERE f.sequencial_titulo_pagar = t.sequencial_titulo_pagar)"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("UNION ALL"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("SELECT 'T', ") + titulo + QStringLiteral(", a.descricao, a.nome_arquivo, NULL, v.sequencial_nota_entrada,"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("       a.id_titulo_pagar_anexos"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("  FROM korvo_mat.vencimentos_nota v"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = v.sequencial_titulo_pagar"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("  JOIN korvo_fin.titulo_pagar_anexos a ON a.sequencial_titulo_pagar = t.sequencial_titulo_pagar"));
    Q_NotaEntradaAnexos.Add(QStringLiteral(" WHERE v.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("UNION ALL"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("SELECT 'T', ") + titulo + QStringLiteral(", a.descricao, a.nome_arquivo, NULL, n.sequencial_nota_entrada,"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("       a.id_titulo_pagar_anexos"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("  FROM korvo_pec.acerto_nota_fiscal n"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("  JOIN korvo_pec.acerto_forma_pagamento f ON f.id_acerto = n.id_acerto"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = f.sequencial_titulo_pagar"));
    Q_NotaEntradaAnexos.Add(QStringLiteral("  JOIN korvo_fin.titulo_pagar_anexos a ON a.sequencial_titulo_pagar = t.sequencial_titulo_pagar"));
    Q_NotaEntradaAnexos.Add(QStringLiteral(" WHERE n.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA"));
    // Positions, because the order applies to the whole union: 'N' sorts before 'T', so the
    // invoice's own files come first, then by origin, then by attachment id.
    Q_NotaEntradaAnexos.Add(QStringLiteral(" ORDER BY 1, 2, 7"));
    Q_NotaEntradaAnexos.ReadOnly = true;
    DS_NotaEntradaAnexos.setDataSet(&Q_NotaEntradaAnexos);

    cxGridAnexos = GradeLista(this, QStringLiteral("cxGridAnexos"));
    GridModelAnexos = new db::GridModel(&DS_NotaEntradaAnexos, cxGridAnexos);
    GridModelAnexos->setColumns({Coluna("ORIGEM", QStringLiteral("Origem"), 160), Coluna("DESCRICAO", QStringLiteral("Descrição"), 300),
                                 Coluna("NOME_ARQUIVO", QStringLiteral("Arquivo"), 200)});
    GridModelAnexos->attach(cxGridAnexos);
    // Comes after setColumns, since the button's column is found by its field name.
    botaoArquivo(GridModelAnexos, cxGridAnexos, *this, [this](int linha) { abreAnexo(linha); });
    alignClient(cxGridAnexos);
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::abre(const QVariant& sequencialNotaEntrada)
{
    ReabreDetalhe(Q_NotaEntradaAnexos, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNotaEntrada);
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::abreAnexo(int linha)
{
    // The row comes from the button pressed and is read by its number, so it need not be the
    // current record. One outside the data set is ignored.
    db::DataSet& q = Q_NotaEntradaAnexos;
    if (linha < 0 || linha >= q.RecordCount())
        return;
    const bool daNota = q.valueAt(linha, q.FieldIndex(QStringLiteral("TIPO"))).toString() == QLatin1String("N");
    AbreAnexo(daNota ? TabelaAnexo::NotaEntrada : TabelaAnexo::TituloPagar, q.valueAt(linha, q.FieldIndex(QStringLiteral("ID_ANEXO"))));
}

// ---- the tab -----------------------------------------------------------------------------------

AbaAnexos::AbaAnexos(TF_Titulo_Pagar_Detalhe& e) : AbaTitulo(e, QStringLiteral("TabSheet_Anexos"), QStringLiteral("Anexos"))
{
    // The ARQUIVO column is left out on purpose of the list: showing the tab does not load the
    // files, and AbreAnexo fetches a single one by id.
    Q_TituloPagarAnexos.Add(QStringLiteral("SELECT /*PRG #4044*/ a.id_titulo_pagar_anexos, a.sequencial_titulo_pagar, a.descricao, a.nome_arquivo"));
    Q_TituloPagarAnexos.Add(QStringLiteral("  FROM korvo_fin.titulo_pagar_anexos a"));
    Q_TituloPagarAnexos.Add(QStringLiteral(" WHERE a.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR"));
    Q_TituloPagarAnexos.Add(QStringLiteral(" ORDER BY a.id_titulo_pagar_anexos"));
    // The content column is not among those written here either, which is why gravaBytes has to
    // follow the row's own write.
    GravacaoPorColunas(UPD_TituloPagarAnexos, QStringLiteral("korvo_fin.titulo_pagar_anexos"), QStringLiteral("ID_TITULO_PAGAR_ANEXOS"),
                       {QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("DESCRICAO"), QStringLiteral("NOME_ARQUIVO")},
                       {QStringLiteral("ID_TITULO_PAGAR_ANEXOS")});
    // A post only changes the cache; the update object carries the row to the table when the
    // updates are applied.
    Q_TituloPagarAnexos.CachedUpdates = true;
    Q_TituloPagarAnexos.UpdateObject = &UPD_TituloPagarAnexos;
    // These three events keep the tab's rules wherever the change starts: button states after each
    // opening, keys on a new row, and the checks and file reading before a post.
    Q_TituloPagarAnexos.AfterOpen = [this](db::DataSet&) { Q_TituloPagarAnexosAfterOpen(); };
    Q_TituloPagarAnexos.AfterInsert = [this](db::DataSet&) { Q_TituloPagarAnexosAfterInsert(); };
    Q_TituloPagarAnexos.BeforePost = [this](db::DataSet&) { Q_TituloPagarAnexosBeforePost(); };
    DS_TituloPagarAnexos.setDataSet(&Q_TituloPagarAnexos);

    DBGrid_Anexos = GradeLista(TabSheet, QStringLiteral("DBGrid_Anexos"));
    GridModel_Anexos = new db::GridModel(&DS_TituloPagarAnexos, DBGrid_Anexos);
    GridModel_Anexos->setColumns({Coluna("DESCRICAO", QStringLiteral("Descrição"), 420), Coluna("NOME_ARQUIVO", QStringLiteral("Arquivo"), 260)});
    GridModel_Anexos->attach(DBGrid_Anexos);
    botaoArquivo(GridModel_Anexos, DBGrid_Anexos, editor, [this](int linha) { abreAnexo(linha); });
    QObject::connect(DBGrid_Anexos, &QTableView::doubleClicked, TabSheet, [this] {
        editor.runHandler([this] { B_ModificaAnexosClick(); });
    });

    B_AdicionaAnexos = BotaoLista(TabSheet, QStringLiteral("B_AdicionaAnexos"), QStringLiteral("&Adiciona"));
    B_ModificaAnexos = BotaoLista(TabSheet, QStringLiteral("B_ModificaAnexos"), QStringLiteral("&Modifica"));
    B_ExcluiAnexos = BotaoLista(TabSheet, QStringLiteral("B_ExcluiAnexos"), QStringLiteral("E&xclui"));
    editor.bind(B_AdicionaAnexos, &QPushButton::clicked, [this] { B_AdicionaAnexosClick(); });
    editor.bind(B_ModificaAnexos, &QPushButton::clicked, [this] { B_ModificaAnexosClick(); });
    editor.bind(B_ExcluiAnexos, &QPushButton::clicked, [this] { B_ExcluiAnexosClick(); });
    // The menu is made from the buttons themselves, so it offers the same three actions.
    PopupMenu_Anexos = MenuDosBotoes(DBGrid_Anexos, QStringLiteral("PopupMenu_Anexos"),
                                     {B_AdicionaAnexos, B_ModificaAnexos, B_ExcluiAnexos});

    auto* g = new QGridLayout(TabSheet);
    g->setContentsMargins(8, 8, 8, 8);
    g->addWidget(DBGrid_Anexos, 0, 0, 4, 1);
    g->addWidget(B_AdicionaAnexos, 0, 1);
    g->addWidget(B_ModificaAnexos, 1, 1);
    g->addWidget(B_ExcluiAnexos, 2, 1);
    g->setRowStretch(3, 1);
    g->setColumnStretch(0, 1);

    F_Titulo_Pagar_Detalhe_Anexos = new TF_Titulo_Pagar_Detalhe_Anexos(*this);
}

AbaAnexos::~AbaAnexos()
{
    // The dialog refers to this tab and is bound to its data source, so it has to go before the
    // members do; the destructor's body runs ahead of their destruction. This matters when another
    // tab is installed in this place while the editor lives on.
    delete F_Titulo_Pagar_Detalhe_Anexos;
}

void AbaAnexos::abre(const QVariant& chave)
{
    // Kept so that the list can be read again after an addition or a deletion without the editor
    // passing the key.
    chave_ = chave;
    ReabreDetalhe(Q_TituloPagarAnexos, QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave);
}

void AbaAnexos::selecionada()
{
    B_AdicionaAnexos->setEnabled(true);
    Q_TituloPagarAnexosAfterOpen();
}

bool AbaAnexos::temLinhas() const
{
    // Active is asked first, so a list that was never opened counts as having no rows.
    return Q_TituloPagarAnexos.Active() && !Q_TituloPagarAnexos.IsEmpty();
}

void AbaAnexos::Q_TituloPagarAnexosAfterOpen()
{
    // Runs after every opening and when the tab is selected, so Modifica and Exclui follow the
    // rows now in the list.
    const bool linhas = temLinhas();
    B_ModificaAnexos->setEnabled(linhas);
    B_ExcluiAnexos->setEnabled(linhas);
}

void AbaAnexos::B_AdicionaAnexosClick()
{
    if (!B_AdicionaAnexos->isEnabled())
        return;
    db::DataSet& t = editor.Q_TituloPagar();
    if (!t.Active() || !t.editing())
        return;
    // A title still being inserted is stored first, because the attachment row carries its key.
    // The key is taken only after that, and a list not opened yet is opened with it.
    if (t.State() == db::DataSetState::Insert)
        editor.Gravar(t);
    chave_ = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    if (!Q_TituloPagarAnexos.Active())
        abre(chave_);
    F_Titulo_Pagar_Detalhe_Anexos->NovoRegistro(Q_TituloPagarAnexos);
    // Saving the title or the dialog may have ended its edit state; it is put back so that the
    // user goes on editing where they were.
    if (!t.editing())
        t.Edit();
    abre(chave_);
}

void AbaAnexos::B_ModificaAnexosClick()
{
    // Double clicks arrive here too, from this grid and from those of the invoice tab, so the
    // button's state is tested in the code and not left to the button. Whatever grid was clicked,
    // the row changed is the current one of the attachment list.
    if (!B_ModificaAnexos->isEnabled() || !temLinhas())
        return;
    db::DataSet& t = editor.Q_TituloPagar();
    if (t.Active() && t.State() == db::DataSetState::Insert)
        editor.Gravar(t);
    F_Titulo_Pagar_Detalhe_Anexos->AlteraRegistro(Q_TituloPagarAnexos);
}

void AbaAnexos::B_ExcluiAnexosClick()
{
    if (!B_ExcluiAnexos->isEnabled() || !temLinhas())
        return;
    F_Titulo_Pagar_Detalhe_Anexos->ExcluiRegistro(Q_TituloPagarAnexos);
    // Reading again also sets the buttons anew: after the last row is deleted, Modifica and Exclui
    // are disabled.
    abre(chave_);
}

void AbaAnexos::Q_TituloPagarAnexosAfterInsert()
{
    db::DataSet& q = Q_TituloPagarAnexos;
    // The key is drawn at the insert, not by the table, so gravaBytes can find the stored row by
    // it.
    q.FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).setValue(ProximoSequencial(QStringLiteral("KORVO_FIN.SQ_TITULO_PAGAR_ANEXOS")));
    q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))
        .setValue(editor.Q_TituloPagar().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
}

void AbaAnexos::Q_TituloPagarAnexosBeforePost()
{
    db::DataSet& q = Q_TituloPagarAnexos;
    // A name or description of blanks alone counts as missing. The user is told here, and Abort
    // then stops the post.
    if (q.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString().trimmed().isEmpty()) {
        dialogs().error(QString::fromUtf8(kAnexoSemArquivo));
        throw Abort();
    }
    if (q.FieldByName(QStringLiteral("DESCRICAO")).AsString().trimmed().isEmpty()) {
        dialogs().error(QString::fromUtf8(kAnexoSemDescricao));
        throw Abort();
    }
    // The file is read before anything is written: one that cannot be read stores no row.
    bytesPendentes.reset();
    // Empty when only the description was changed: no bytes are pending then, and the file already
    // stored stays as it is.
    const QString arquivo = F_Titulo_Pagar_Detalhe_Anexos->arquivoAnexado;
    if (!arquivo.isEmpty())
        bytesPendentes = LeArquivoParaAnexar(arquivo);
}

// Needs the row to be in the table already, since it is an UPDATE by id. Without pending bytes it
// does nothing.
void AbaAnexos::gravaBytes()
{
    if (!bytesPendentes)
        return;
    db::Query u;
    u.Add(QStringLiteral("UPDATE /*PRG #4044*/ korvo_fin.titulo_pagar_anexos SET arquivo = :arquivo"));
    u.Add(QStringLiteral(" WHERE id_titulo_pagar_anexos = :id"));
    u.ParamByName(QStringLiteral("arquivo")).setAsBlob(*bytesPendentes);
    u.ParamByName(QStringLiteral("id")).setValue(Q_TituloPagarAnexos.FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).Value());
    u.ExecSQL();
    // No row hit means the bytes went nowhere; throwing keeps that from passing for a completed
    // save.
    if (u.RowsAffected() != 1)
        throw Error(QStringLiteral("O anexo não foi encontrado para gravar o arquivo."));
}

void AbaAnexos::abreAnexo(int linha)
{
    // The same row check as in the invoice's list, but the table is fixed, since this list holds
    // the title's attachments alone.
    db::DataSet& q = Q_TituloPagarAnexos;
    if (linha < 0 || linha >= q.RecordCount())
        return;
    AbreAnexo(TabelaAnexo::TituloPagar, q.valueAt(linha, q.FieldIndex(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"))));
}

} // namespace korvo::payables
