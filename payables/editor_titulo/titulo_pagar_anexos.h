#pragma once
// The "Anexos" tab of the payable-title editor: the files attached to the title, the dialog that
// attaches or describes one, the list of an entry invoice's attachments and those of its titles,
// and the opening of a stored file with the desktop's program for its type.
#include "forms/base_global_form.h"
#include "forms/detailgrid.h"
#include "payables/editor_titulo/titulo_pagar_abas.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

#include <QByteArray>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

namespace korvo::db {
class DBEdit;
class DBMemo;
class GridModel;
}

namespace korvo::payables {

class AbaAnexos;

extern const char* const kAnexoSemArquivo;       // "OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. ..."
extern const char* const kAnexoSemDescricao;     // "... informar a Descrição do Arquivo. ..."
extern const char* const kAnexoSemConteudo;      // "O anexo não possui arquivo gravado."
extern const char* const kNotaSemAnexos;         // "ATENÇÃO! A Nota Fiscal selecionada não possue anexos."

// The name a stored attachment is written under: the part of NOME_ARQUIVO after its last "/" or
// "\"; none for an empty name, "." or "..".
std::optional<QString> NomeArquivoAnexo(const QString& nomeArquivo);
// The user's own folder for opened attachments, under the user's cache location; made (closed to
// everyone else) when missing.
QString PastaAnexos();
// The largest file that may be attached, in bytes (KORVO.CONFIG_KORVO TAMANHO_MAXIMO_ANEXO in MB,
// 50 when unset).
qint64 TamanhoMaximoAnexo();
// The whole file to attach; raises korvo::Error when it is too big or cannot be read.
QByteArray LeArquivoParaAnexar(const QString& caminho);

// How a written attachment is handed to the desktop (QDesktopServices by default); tests put
// their own. Returns the previous one.
using AbridorArquivo = std::function<bool(const QString& caminho)>;
AbridorArquivo setAbridorArquivo(AbridorArquivo abridor);

// Where an attachment's bytes lie: a title's attachment or an entry invoice's own.
enum class TabelaAnexo { TituloPagar, NotaEntrada };
// Reads the row's name and bytes, writes them under the name in PastaAnexos (replacing an earlier
// copy) and opens the file; returns its path. A row without bytes opens nothing: its message is
// shown and the path is empty. Refusals raise korvo::Error.
QString AbreAnexo(TabelaAnexo tabela, const QVariant& id);

// A button drawn at the right of each cell of one grid column; a click on it calls `pressionado`
// with the row.
class BotaoNaCelula : public QStyledItemDelegate {
public:
    BotaoNaCelula(QObject* parent, std::function<void(int linha)> pressionado);
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    static QRect areaDoBotao(const QRect& celula);

protected:
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    std::function<void(int)> pressionado_;
};

// "Título Pagar Detalhe Anexos": attaches a file to the title, or changes its description.
class TF_Titulo_Pagar_Detalhe_Anexos : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos(AbaAnexos& aba);

    AbaAnexos& aba;
    db::DBEdit* edtArquivo = nullptr;       // NOME_ARQUIVO, read-only
    QToolButton* B_Anexo = nullptr;
    db::DBMemo* edtDescricao = nullptr;     // DESCRICAO
    // The full path of the file chosen in this showing; empty when none.
    QString arquivoAnexado;

    void B_NovoClick() override;
    void B_AnexoClick();
    // The row and the chosen file's bytes are stored in one transaction.
    void Grava() override;

protected:
    void FormShow() override;
};

// "Titulo Pagar Detalhe Anexos Nota Entrada": the attachments of an entry invoice and of every
// title that pays it, read-only.
class TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QWidget* parent = nullptr);

    db::DataSet Q_NotaEntradaAnexos;
    db::DataSource DS_NotaEntradaAnexos;
    QTableView* cxGridAnexos = nullptr;
    db::GridModel* GridModelAnexos = nullptr;

    void abre(const QVariant& sequencialNotaEntrada);
    // The button of a row's "Arquivo" cell.
    void abreAnexo(int linha);
};

class AbaAnexos : public AbaTitulo {
public:
    explicit AbaAnexos(TF_Titulo_Pagar_Detalhe& editor);
    ~AbaAnexos() override;

    // The title's attachments without their bytes, written through UPD_TituloPagarAnexos.
    db::DataSet Q_TituloPagarAnexos;
    db::UpdateSQL UPD_TituloPagarAnexos;
    db::DataSource DS_TituloPagarAnexos;
    QTableView* DBGrid_Anexos = nullptr;
    db::GridModel* GridModel_Anexos = nullptr;
    QPushButton* B_AdicionaAnexos = nullptr;
    QPushButton* B_ModificaAnexos = nullptr;
    QPushButton* B_ExcluiAnexos = nullptr;
    QMenu* PopupMenu_Anexos = nullptr;
    TF_Titulo_Pagar_Detalhe_Anexos* F_Titulo_Pagar_Detalhe_Anexos = nullptr;
    // The bytes read for the row being saved, written once its row is.
    std::optional<QByteArray> bytesPendentes;

    void abre(const QVariant& chave) override;
    void selecionada() override;
    bool temLinhas() const override;

    void B_AdicionaAnexosClick();
    void B_ModificaAnexosClick();
    void B_ExcluiAnexosClick();
    // The button of a row's "Arquivo" cell.
    void abreAnexo(int linha);
    // Inside the save's transaction, once the row is written: the bytes read for it.
    void gravaBytes();

private:
    void Q_TituloPagarAnexosAfterOpen();
    void Q_TituloPagarAnexosAfterInsert();
    void Q_TituloPagarAnexosBeforePost();
    QVariant chave_;
};

} // namespace korvo::payables
