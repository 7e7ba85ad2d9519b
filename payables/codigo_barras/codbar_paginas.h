#pragma once
// The barcode pages of the modality editor as data: for each bank's boleto page and bill page, the
// controls the barcode rules read and write (by object name), the modalities whose barcode is
// checked, and where the pages differ; and the reader's routing of a line to a page's field.
#include "payables/codigo_barras/codbar_arrecadacao.h"

#include <QString>
#include <QStringList>
#include <array>
#include <exception>
#include <vector>

namespace korvo::payables {

// How a page's barcode-type field looks its layout up (variant A ignores a failing look-up).
enum class VarianteTipoCodBar { A, B };

struct PaginaBoletoCodBar {
    int banco = 0;
    bool cnab240 = false;                    // Bradesco: the page of the "CNAB 240" remittance layout
    const char* pagina = nullptr;
    const char* campoCodBar = nullptr;       // the free barcode field (at most 47 characters)
    const char* grupoTipoLayout = nullptr;   // "Código de Barra" / "Linha Digitável"
    const char* rotuloCodBar = nullptr;      // caption the group's click sets to the chosen item
    QStringList modalidades;                 // MODALIDADE_PAGAMENTO values whose barcode is checked
    // Those of the bills and taxes with a barcode that share this page: checked and kept as a bill.
    QStringList modalidadesConta;
    bool modalidadesComoTexto = false;       // a code found within "30, 31" counts
    const char* bancoFornecedorExigido = nullptr;   // filled before the barcode may be left
    bool aparaTexto = false;                 // the slicing tests the trimmed text (Citibank)
    // The bank whose boletos' issuer agency and account the page's file sends as the payee's (the
    // Bradesco own layout); 0: the payee's account is the supplier's and the barcode never fills it.
    int contaBeneficiario = 0;
    const char* botaoLimpa = nullptr;
    // The layout of the row (ID_TIPO_CODBAR) and its field grid.
    const char* campoTipoCodBar = nullptr;
    const char* botaoPesquisaTipo = nullptr;
    const char* rotuloTipoCodBar = nullptr;
    const char* bancoFornecedorFoco = nullptr;      // focused when the supplier bank is missing
    VarianteTipoCodBar variante = VarianteTipoCodBar::A;
    const char* grid = nullptr;
    const char* valorGrid = nullptr;
    // The group's click runs this supplier-bank field's exit instead of rebuilding the grid when
    // the row has a supplier bank (Bradesco own layout).
    const char* grupoSaiBancoFornecedor = nullptr;
};

// The thirteen boleto pages.
const std::vector<PaginaBoletoCodBar>& PaginasBoletoCodBar();
// The boleto page of the row's bank (and, for Bradesco, its remittance layout), or null.
const PaginaBoletoCodBar* PaginaBoletoDoBanco(int banco, const QString& leiautePagfor);

struct PaginaContaCodBar {
    int banco = 0;
    const char* pagina = nullptr;
    const char* campoCodBar = nullptr;       // bound to CODIGO_BARRA_BOLETO
    std::array<const char*, 4> blocos{};     // bound to LINHA_DIGITAVEL_BLOCO1 to 4
    const char* vencimento = nullptr;        // DATA_VENCIMENTO_BOLETO
    const char* valor = nullptr;             // VALOR
    const char* grupoTipoLayout = nullptr;
    FocoBlocos focos = FocoBlocos::BlocoSaido;
    bool gravaValorDocumento = false;        // the value also fills VALOR_DOCUMENTO (Santander)
    QStringList botoesLimpaCodBar;           // empty the barcode (and CODIGO_BARRA_BOLETO in edit)
    QStringList botoesLimpaLinha;            // empty the blocks (and LINHA_DIGITAVEL_BOLETO in edit)
};

// The five bill and tax pages.
const std::vector<PaginaContaCodBar>& PaginasContaCodBar();
// The bill page of the row's bank (Bradesco only under the "CNAB 240" remittance layout), or null.
const PaginaContaCodBar* PaginaContaDoBanco(int banco, const QString& leiautePagfor);

// ---- the serial reader

// The field a reader's line lands in, by the row's bank, modality and the bank's remittance layout;
// null for another bank (or none), which gets MensagemLeitorSemBanco.
const char* CampoLeitorCodBar(int banco, const QString& modalidade, const QString& leiautePagfor);
MensagemCodBar MensagemLeitorSemBanco();
// The open-failure message of the reader's port, with what the failure said (the port, its device
// and the reason) when there is one.
MensagemCodBar MensagemLeitorNaoAbre(const std::exception* falha = nullptr);

struct LuzLeitorCodBar {
    const char* luz;
    const char* rotulo;   // its page's reader label
};
// The sixteen connection lights. Every page's label follows the port, also on the pages whose
// light once shared another page's handler (Bradesco CNAB 240 and bills, Santander bills, Sofisa,
// Banrisul, Safra), each with a label of its own.
const std::vector<LuzLeitorCodBar>& LuzesLeitorCodBar();
// "Leitor CodBar ativado" while the port is open, else "Leitor CodBar desativado".
QString RotuloLeitorCodBar(bool aberta);

} // namespace korvo::payables
