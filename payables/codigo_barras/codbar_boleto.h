#pragma once
// Boleto barcodes on the modality editor's boleto pages, over plain values: the typed line turned
// into the barcode and back, what leaving the barcode field checks, what Enter hands to the slicing,
// the slicing of a text by a barcode layout's rows, and the field grid that shows and edits the
// sliced columns. The pages only read their controls into these and show or apply what comes back.
#include "host/dialogs.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace korvo::payables {

// The index of a page's layout-type group: which text the barcode field holds.
enum class TipoLayoutCodBar { CodigoBarra = 0, LinhaDigitavel = 1 };

// A message of the barcode rules: Warning goes in the ".:: Advertência ::." box, Error in the
// error box; both with OK only.
struct MensagemCodBar {
    MsgKind tipo = MsgKind::Error;
    QString texto;
    bool operator==(const MensagemCodBar&) const = default;
};
void MostraMensagem(const MensagemCodBar& m);

// How the barcode rules read a column of the modality row.
enum class TipoColunaCodBar { Desconhecida, Texto, Numero, Data };

// What the barcode rules read and write of the modality row: the editor wires its row to this.
// Columns are named without regard to case; an unknown column reads null and cannot be written.
class LinhaCodBar {
public:
    virtual ~LinhaCodBar() = default;
    virtual bool editando() const = 0;   // being edited or inserted
    virtual TipoColunaCodBar tipo(const QString& coluna) const = 0;
    virtual QVariant valor(const QString& coluna) const = 0;
    // Null for an empty value; a number column takes a double, a date column a QDate, a text
    // column a text. False when the row refuses it.
    virtual bool escreve(const QString& coluna, const QVariant& valor) = 0;
};

// Column writes in the order they are made, computed whole before any is applied.
using EscritasCodBar = std::vector<std::pair<QString, QVariant>>;
// Applies them in order, all or nothing: at the first the row refuses (a column made read-only, a
// row not in edit) the columns already written get their values back, the refused column is named
// in `recusada` and the answer is false.
bool AplicaEscritas(LinhaCodBar& linha, const EscritasCodBar& escritas, QString* recusada = nullptr);
// The message of a refused write.
MensagemCodBar MensagemEscritaRecusada(const QString& coluna);

// Whether every character is one of 0-9 (an empty text is).
bool SoDigitos(const QString& t);

// A number as the user or a barcode piece writes it: digits with an optional sign and decimal comma
// ("1.234,56"; without a comma a point is the decimal one); surrounding blanks ignored.
std::optional<double> NumeroDoTexto(const QString& texto);

// ---- typed line and barcode

// The 44-digit barcode of a 47-digit typed line: bank and currency (1-4), the general check digit
// (33), factor and amount (34-47), then the free field's three pieces (5-9, 11-20, 22-31). Nothing
// is validated; a shorter line gives a shorter barcode.
QString LinhaDigitavelParaCodBarra(const QString& Linha);
// The typed line of a 44-digit barcode, its three field check digits by modulo 10 (DigitoModulo);
// empty for a text that is not 44 digits.
QString CodBarraParaLinhaDigitavel(const QString& CodBarra);

// ---- leaving the barcode field of a boleto page

struct EntradaSaidaCodBar {
    QString texto;                        // the field as it stands
    TipoLayoutCodBar tipo = TipoLayoutCodBar::CodigoBarra;
    bool modalidadeValidada = false;      // the row's MODALIDADE_PAGAMENTO is one of the page's
    bool exigeBancoFornecedor = false;    // the page has a supplier-bank field that must come first
    QString bancoFornecedor;              // that field's text
    bool aparaTexto = false;              // Citibank: Enter tests the trimmed text
    bool gravaCodigoBarraBoleto = false;  // Santander: a checked text fills CODIGO_BARRA_BOLETO
    bool semLayout = false;               // the row names no barcode type (ID_TIPO_CODBAR empty)
};

struct SaidaCodBar {
    enum class Foco { Segue, CampoCodBar, BancoFornecedor };
    Foco foco = Foco::Segue;               // Segue: the exit goes through
    std::optional<MensagemCodBar> mensagem;
    // What CODIGO_BARRA_BOLETO receives (the text, or the barcode of the typed line): Santander's,
    // and any page's checked text while the row names no barcode type, which no slicing would store.
    std::optional<QString> codigoBarraBoleto;
    // The typed line as it stands, kept in LINHA_DIGITAVEL_BOLETO when no slicing stores it.
    std::optional<QString> linhaDigitavelBoleto;
    bool fatia = false;                    // hand the field's text to the slicing (as Enter would)
};

// Supplier bank first (where the page has one); then, for a validated modality and a text that is
// not empty, exactly 47 digits with right field check digits ("Linha Digitável") or exactly 44
// digits with the right general digit ("Código de Barra"); then, in "Linha Digitável" mode, the
// slicing as Enter would. A text with a character that is no digit is refused with the page's
// "Incorreta"/"Incorreto" message. Without a barcode type the checked text is stored as it is: the
// barcode, and the typed line with the barcode built from it.
SaidaCodBar SaidaCodBarBoleto(const EntradaSaidaCodBar& e);

// Whether Enter in the field slices: a text (trimmed on the Citibank page) that is not empty and
// is not "!".
bool EnterFatia(const QString& texto, bool aparaTexto);

// Whether a modality code is one the page validates: equal to one of the codes or, on the pages that
// keep them as one text ("30, 31"), found within that text.
bool ModalidadeValidada(const QString& modalidade, const QStringList& codigos, bool comoTexto);

// ---- slicing by a barcode layout

// A row of KORVO_FIN.V_CONFIG_BOLETO for one layout and type, as the slicing reads it.
struct CampoLayoutCodBar {
    QString NOME_CAMPO;
    QString DESCRICAO;
    int POSICAO = 0;   // 1-based
    int TAMANHO = 0;
    int ORDEM = 0;
};

// The last position any row reads (POSICAO + TAMANHO - 1), 0 without rows.
int PosicaoMaxima(const std::vector<CampoLayoutCodBar>& layout);

// Whether a layout row's column is one that configuration must never move: the row's own key and
// its title (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR).
bool ColunaProtegida(const QString& coluna);

struct FatiamentoCodBar {
    std::optional<MensagemCodBar> mensagem;   // refused: nothing is written
    EscritasCodBar escritas;                  // one final value per column, in the layout's order
};

// The text sliced by the layout's rows (taken in ORDEM order): every named column starts empty and
// receives its pieces in turn, a column named again joining the next piece to what it holds (a
// number formatted "0.##" first); VALOR_DOCUMENTO reads its first piece as cents. Rows of protected
// columns are passed over. Refused whole with a message when the text is shorter than the layout's
// last position, when a column is no column of the row, or when a piece is no number (no date) for
// a number (date) column. No layout rows: nothing to write.
FatiamentoCodBar FatiaCodBarBoleto(const QString& texto, std::vector<CampoLayoutCodBar> layout,
                                   const LinhaCodBar& linha);

// ---- the field grid

// The sliced fields of the row's layout, shown and edited on the page: one line per column of
// the layout (its description and the row's value, as text) and a current line.
class GridCamposBoleto {
public:
    struct Linha {
        QString DESCRICAO_CAMPO;
        QString VALOR_CAMPO;
        QString NOME_CAMPO;
    };

    // The layout's distinct (description, column) pairs with the row's values now; a row without
    // a layout (null ID_TIPO_CODBAR) or a layout without rows empties the grid, so nothing stale is
    // written back. Protected columns are not shown.
    void monta(const QVariant& idTipoCodBar, const std::vector<std::pair<QString, QString>>& camposDescricaoNome,
               const LinhaCodBar& linha);
    void limpa();

    bool aberto() const { return !linhas_.empty(); }
    const std::vector<Linha>& linhas() const { return linhas_; }
    int atual() const { return atual_; }
    void setAtual(int i);
    // The user's edit of the current line's value.
    void editaValor(const QString& valor);

    // Writes the current line's value (or, with todosCampos, every line's from the first to the
    // last, leaving the last current) into its column; a blank value writes null. Only while the row
    // is being edited and the grid has a line. A value that is no number (no date) for a number
    // (date) column refuses the whole write with a message naming the field.
    std::optional<MensagemCodBar> setaValores(LinhaCodBar& linha, bool todosCampos);

    // A column's value as the grid shows it: a number "0.##", a date "dd/mm/yyyy", text as it stands,
    // null as empty.
    static QString textoDoValor(const QVariant& valor, TipoColunaCodBar tipo);

private:
    std::vector<Linha> linhas_;
    int atual_ = -1;
};

} // namespace korvo::payables
