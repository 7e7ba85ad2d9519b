#pragma once
// The rules of a payment modality row that need no window: the checks every saved row passes (the
// title editor's before-post of Q_Titulo_Modalidade), the payee's CPF/CNPJ check, the PIX key
// fields of the modality editor, its Banrisul save rules, what its show clears from a PIX row, and
// what the modality tab sets when the title's rows are read.
#include "host/dialogs.h"
#include "payables/editor_modalidade/modalidade_row.h"

#include <QString>
#include <functional>
#include <optional>

namespace korvo::payables {

// The value rounded to cents, ties to even (0.125 gives 0.12, 0.135 gives 0.14), read as the
// decimal it was written as (2.675 is 2.675, not the binary number just below it).
double Arredonda(double valor);
// The value as FormatFloat("0.00") writes it: cents, ties away from zero, a point.
QString formataCentavos(double valor);

// ---- messages
extern const char* const kChavePixVazia;         // "O tipo de chave está marcado, necessário informar a chave pix."
extern const char* const kChaveEmailIncorreta;   // "O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."
extern const char* const kChaveCpfCnpjTamanho;   // "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."
extern const char* const kBradesco45;            // "Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço ..."
extern const char* const kBradesco47;            // "Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço ..."
extern const char* const kItau45;                // "Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço ..."
extern const char* const kItau47;                // "Os Campos: Pix QR-CODE e Tipo de serviço ..."
extern const char* const kValorMaiorQueTitulo;   // "O valor a pagar não pode ser maior que o valor do título!"
extern const char* const kValorBoletoDiferente;  // "Atenção! O valor aberto do título é diferente do valor contido ..."
extern const char* const kInformeBanco;          // "É necessário informar o Banco! "
extern const char* const kMesmoBanco;            // "Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco"
extern const char* const kBancosDiferentes;      // "... entre contas de bancos diferentes"
extern const char* const kSoUnibanco;            // "... entre contas do banco 409-Unibanco!."
extern const char* const kCodigoBarrasObrigatorio;
extern const char* const kVencimentoObrigatorio;
extern const char* const kCnpjFavorecidoInvalido; // "CNPJ do Favorecido inválido !"
extern const char* const kCpfFavorecidoInvalido;  // "CPF do Favorecido inválido !"
extern const char* const kSoPixTransferencia;     // Banrisul: PIX chosen for another forma de lançamento
extern const char* const kBanrisulTipoPix;        // Banrisul "45" without key type
extern const char* const kBanrisulChavePix;       // Banrisul "45" without key
extern const char* const kOpcaoNaoDisponivel;     // ".:: Opção Não Disponível ::."

// A check that failed: the message, its dialog's kind and the control of the modality editor that
// takes the focus (empty: none).
struct FalhaModalidade {
    QString mensagem;
    MsgKind tipo = MsgKind::Warning;
    QString foco;
};

// The payee's tax number: nothing unless the installation validates them (validar_cnpj_cpf 1) and
// the row names a payee or a number; "J" takes a CNPJ, any other person kind a CPF.
std::optional<FalhaModalidade> ValidaFavorecido(const ModalidadeRow& row, bool validarCnpjCpf);

// What the checks read besides the row.
struct ContextoValidacao {
    // Q_Total_Modalidade of the title, read just before.
    double VALOR_TOTAL = 0;
    double VALOR_MODALIDADE_BAIXADA = 0;
    // The row being changed counts among the live, unsettled rows of those totals (a rejected or a
    // settled row does not, so its old value is not taken off them).
    bool linhaViva = true;
    // The title row.
    double VALOR_LIQUIDO = 0;
    double VALOR = 0;
    double VALOR_ABERTO = 0;
    double VALOR_ATUALIZADO = 0;
    QString leiaute_pagfor;          // the modality editor's: "CNAB 240" for Bradesco's CNAB 240
    bool validarCnpjCpf = false;     // validar_cnpj_cpf = 1
    // Whether the page the clerk sees shows the payee's CPF/CNPJ: the number is checked only where
    // it can be typed.
    bool documentoFavorecidoNaTela = true;
    // The barcode-field grid written into the row (SetaValorCampoBoleto with todosCampos), when the
    // modality editor exists.
    std::function<void(ModalidadeRow&)> SetaValorCampoBoleto;
};

// The ten steps every saved modality row passes, in order. Nothing (the row may be saved) or the
// first failure. The row keeps what the steps before the failure wrote: the PIX rows' TIPO_CONTA
// "1"/"2" widened to "01"/"02", the Bradesco "31" payee digits, the cleared Santander barcode, a
// boleto bank taken from the modality bank, the Sicoob tax fields cleared.
std::optional<FalhaModalidade> validaModalidade(ModalidadeRow& row, const ContextoValidacao& c);

// ---- PIX keys of the modality editor. Key types: "01" telephone, "02" e-mail, "03" CPF/CNPJ,
// "04" random key, "05" bank data; a key-type group's item i is the type i + 1.
QString tipoChaveDoItem(int item);      // "" for none
int itemDoTipoChave(const QString& tipo); // -1 for none
// 14 for a telephone ("+55" and the number) and for CPF/CNPJ, 77 for an e-mail, 40 otherwise.
int tamanhoMaximoChave(const QString& tipo);
// Telephone and CPF/CNPJ keys take digits only.
bool chaveSoDigitos(const QString& tipo);

// The key memo after text is typed or pasted over the selection [inicio, fim): for a digits-only
// type whatever is no digit is dropped (a telephone keeps a "+" that lands first); a telephone
// whose text has more than one character and does not begin with "+" gets "+55" in front; the
// text never passes the maximum length (what does not fit of the insertion is dropped). The
// cursor stands after what was inserted (at the end when "+55" was put in front).
struct EdicaoChave {
    QString texto;
    int cursor = 0;
};
EdicaoChave insereNaChave(const QString& tipo, const QString& texto, int inicio, int fim, const QString& inserido);

// Leaving the key memo: an e-mail key without "@" or a CPF/CNPJ key of other than 11 or 14
// characters (trimmed, when not empty) is refused with its message; otherwise nothing.
std::optional<QString> falhaSaidaChave(const QString& tipo, const QString& texto);

// The Banrisul rules of the modality editor's save (bank 41): PIX as the clearing chamber ("009")
// only for "45", and a "45" row with its key type and, for every type but bank data, its key.
std::optional<QString> falhaGravaBanrisul(const ModalidadeRow& row);

// The editor's show: a PIX transfer ("45"), or a QR-code payment ("47") being changed, loses the
// payee account; "45" also the QR code, "47" the key and its type. Only a row being edited or
// inserted is written.
void limpaContaPix(ModalidadeRow& row);

// Whether "&Atualizar Fornecedor" writes the PIX key (a PIX row of a bank with a PIX page: 341,
// 237, 41, 637) rather than the bank account.
bool atualizaChavePixDoFornecedor(const ModalidadeRow& row);

// What the modality tab sets when the title's rows are read (after-open of Q_Titulo_Modalidade).
struct EntradaAberturaModalidades {
    double aberto = 0;                // Calcula_Valor_Aberto - Calcula_Baixas_Sem_Modalidade
    double VALOR_TOTAL_LANCADO = 0;
    double VALOR_TOTAL_REJEITADO = 0;
    int linhas = 0;
    bool tituloBaixado = false;       // DATA_BAIXA set
};
struct AberturaModalidades {
    double disponivel = 0;            // aberto - (lançado - rejeitado)
    bool adicionaHabilitado = false;  // "Ad&iciona"
    std::optional<double> valorCarteira;   // VALOR_CARTEIRA of the title (unset: not written)
    bool favorecidoHabilitado = false;     // the title's payee field and its search button
};
AberturaModalidades aberturaModalidades(const EntradaAberturaModalidades& e);

} // namespace korvo::payables
