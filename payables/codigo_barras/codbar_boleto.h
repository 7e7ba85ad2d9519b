#pragma once
// Boleto barcodes on the modality editor's boleto pages, over plain values: the typed line turned
// into the barcode and back, the fields every boleto carries, what leaving the barcode field (or
// Enter in it) checks and keeps, the slicing of a text by a barcode layout's rows, and the field grid
// that shows and edits the sliced columns. The pages only read their controls into these and show
// or apply what comes back.
#include "host/dialogs.h"

#include <QDate>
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

// ---- a boleto read from its barcode

// The fields every boleto barcode carries, whatever the issuing bank (FEBRABAN): bank (1-3),
// currency (4), general check digit (5), due-date factor (6-9), amount in cents (10-19) and the
// issuer's free field (20-44); with the barcode and its typed line.
struct BoletoFEBRABAN {
    QString codigoBarra;      // 44 digits
    QString linhaDigitavel;   // 47 digits
    int banco = 0;
    int moeda = 0;
    int digito = 0;
    int fator = 0;
    qint64 valor = 0;         // cents
    QString campoLivre;       // 25 characters
};
// The fields of a barcode of 44 digits (its check digit is not examined); nothing for another text.
std::optional<BoletoFEBRABAN> LeBoleto(const QString& CodBarra);
// What the modality row keeps of a boleto, in order: CODIGO_BARRA_BOLETO, LINHA_DIGITAVEL_BOLETO,
// CODIGO_BANCO, CODIGO_INDICE (the national currency 9 kept as the system's index 1, which the files
// send as 9), DIGITO_CODIGO_BARRA, FATOR_VENCIMENTO, VALOR_DOCUMENTO and CAMPO_LIVRE.
EscritasCodBar EscritasDoBoleto(const BoletoFEBRABAN& b);

// The columns of the payee's bank account, which a barcode layout may name for the issuer's agency
// and account; they are the supplier's, and only the page whose file sends the issuer's account as
// the payee's (contaBeneficiario) may take them from a boleto of that bank.
bool ColunaContaFornecedor(const QString& coluna);

// ---- leaving the barcode field of a boleto page

struct EntradaSaidaCodBar {
    QString texto;                        // the field as it stands
    TipoLayoutCodBar tipo = TipoLayoutCodBar::CodigoBarra;
    bool modalidadeValidada = false;      // the row's MODALIDADE_PAGAMENTO is one of the page's boletos
    bool modalidadeConta = false;         // ... or one of the page's bills and taxes with a barcode
    bool exigeBancoFornecedor = false;    // the page has a supplier-bank field that must come first
    QString bancoFornecedor;              // that field's text
    bool aparaTexto = false;              // Citibank: the slicing tests the trimmed text
    QVariant bancoBoleto;                 // the row's CODIGO_BANCO_FORNECEDOR, the boleto's bank
    QDate dataEmissao;                    // of the title, for a bill's due date
};

struct SaidaCodBar {
    enum class Foco { Segue, CampoCodBar, BancoFornecedor };
    Foco foco = Foco::Segue;               // Segue: the exit goes through
    std::optional<MensagemCodBar> mensagem;
    // A checked boleto: its general fields go to the row, the row's layout slices its own on top.
    std::optional<BoletoFEBRABAN> boleto;
    // A checked bill or tax: what the row receives (as the bills pages write it).
    EscritasCodBar escritas;
    bool fatia = false;                    // an unchecked modality: the text to the slicing as it stands
};

// Supplier bank first (where the page has one); then, for a text that is not empty:
// - a boleto modality: exactly 47 digits whose field check digits and whose general check digit
//   (position 33, over the barcode built from the line) are right ("Linha Digitável"), or exactly 44
//   digits with the right general digit ("Código de Barra"), of the bank of the row's boleto;
// - a bill modality: the 44-digit collection barcode, or its 48-digit typed line whose four block
//   digits and general digit are right, by modulo 10 or 11 as its third digit says;
// - any other modality: nothing checked, the text goes to the slicing.
// A character that is no digit is refused with the page's "Incorreta"/"Incorreto" message.
SaidaCodBar SaidaCodBarBoleto(const EntradaSaidaCodBar& e);

// Whether the field's text goes to the slicing: a text (trimmed on the Citibank page) that is not
// empty and is not "!".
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
