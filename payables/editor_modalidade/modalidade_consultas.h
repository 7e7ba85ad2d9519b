#pragma once
// The look-ups of the modality editor's code fields as rules over the editing row: the exits of
// the modality bank, the payee-account banks, the boleto banks and the social-security codes, the
// payee name and the small field helpers; and the searches' statements. What a look-up reads of
// the database comes in as functions, so that the rules are tested without it; the defaults below
// read "Data_Base".
#include "payables/editor_modalidade/modalidade_row.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace korvo::payables {

extern const char* const kBancoFornecedorNaoLocalizado;  // "Banco do Fornecedor não Localizado! Por favor, verifique!"
extern const char* const kBancoNaoEncontrado;            // "Banco não encontrado. Verifique!"
extern const char* const kCodigoPagamentoNaoLocalizado;  // "Atenção! \rCódigo de Pagamento não localizado!"
extern const char* const kBancoNaoLocalizado;            // "Banco não Localizado! Por favor, verifique!"

// What an exit asks of the window.
struct SaidaConsulta {
    std::optional<QString> erro;    // an error dialog (OK)
    bool focoVolta = false;         // the focus back in the field (the exit still ends)
    bool cancela = false;           // the exit cancelled silently: the focus stays
    bool saidaTipoCodBar = false;   // the page's barcode-layout field's exit runs
    std::optional<bool> painelDda;  // Panel14 shown or hidden
    QString nome;                   // the name a label shows (boleto banks)
};

// KORVO_FIN.BANCO NOME of a bank (null when there is none); it may throw what the database says.
using NomeBanco = std::function<QVariant(const QVariant& banco)>;

// ---- payee-account banks (CODIGO_BANCO_FORNECEDOR)
enum class FamiliaConta { A, B, C };
struct OpcoesConta {
    FamiliaConta familia = FamiliaConta::A;
    bool soBancoInformado = false;      // HSBC DBEdit6: nothing for a bank null or 0
    bool painelDda = false;             // Bradesco DBEdit115
    bool compensacaoNoBanco1 = false;   // Banco do Brasil: bank 1 empties CODIGO_COMPENSACAO ...
    bool mantemNomeVazio = false;       // ... and an emptied field keeps the name
    bool avisaNaoEncontrado = false;    // Bradesco CNAB 240
};
// textoCampo: the field's text as typed (family C tests it).
SaidaConsulta saiBancoConta(ModalidadeRow& row, const OpcoesConta& o, const QString& textoCampo, const NomeBanco& nome);

// ---- boleto banks: the name, then the barcode layout of a bank changed since NovoCodBanco.
SaidaConsulta saiBancoBoleto(ModalidadeRow& row, const QString& textoCampo, double& NovoCodBanco, bool avisaNaoEncontrado,
                          const NomeBanco& nome, const std::function<double(double banco)>& tipoCodBarPadrao);

// ---- social-security codes (CODIGO_PARAMETRO_PAG_INSS)
struct ParametroInss {
    QVariant id;
    QVariant descricao;
};
// The row of KORVO_RH.PARAMETRO_PAGAMENTO_INSS of a code, unset when there is none.
using ConsultaInss = std::function<std::optional<ParametroInss>(qlonglong codigo)>;
std::optional<ParametroInss> consultaParametroInss(qlonglong codigo);
// Itaú, Bradesco CNAB 240, Banrisul, Sofisa, Sicoob: a code not found is told and its id and
// description cleared; database errors are swallowed.
SaidaConsulta saiInssPorConsulta(ModalidadeRow& row, const ConsultaInss& consulta);
// HSBC: no message; a code not found clears the id with the description, so that the remittance
// never sends the previous code's id.
SaidaConsulta saiInssPorNome(ModalidadeRow& row, const ConsultaInss& consulta);

// ---- the modality bank (CODIGO_BANCO_MODALIDADE)
struct BancoRemessa {
    QVariant nome;
    QVariant leiaute_pagfor;
};
struct ContextoBancoModalidade {
    std::function<std::optional<QVariant>()> bancoFavorecido;   // the payee-bank query
    NomeBanco nome;
    // NOME and LEIAUTE_PAGFOR of a bank with a remittance setting (nulls when none).
    std::function<BancoRemessa(const QVariant& banco)> bancoRemessa;
};
struct SaidaBancoModalidade {
    std::optional<QString> erro;
    bool escondeBancos = false;   // every bank tab hidden
    bool cancela = false;
    bool mostraTabBanco = false;
};
// The payee bank is refreshed from the payee-bank query on a row in edit (a new row only when it
// has none, never a read-only field), except on a PIX row ("45", "47"), which pays no account.
SaidaBancoModalidade saiBancoModalidade(ModalidadeRow& row, QString& leiaute_pagfor, const ContextoBancoModalidade& c);
BancoRemessa bancoRemessa(const QVariant& banco);

// ---- small helpers
// The payee name: "F" for a payee of no kind yet (a company payee stays "J").
void saiNomeFavorecido(ModalidadeRow& row);
// HSBC CNPJ/CPF: FINALIDADE_DOC 20 when it has none.
void saiCnpjFavorecidoHsbc(ModalidadeRow& row);
// Bradesco own-layout DOC balance time: CAMPO_LIVRE "C" unless it holds "C" or "D".
void saiHoraConsultaDoc(ModalidadeRow& row);

// ---- the Citibank branch: its name ("Filial") from the fixed list, empty when unknown.
QString nomeFilialCitibank(const QString& sqlFilialCitiBank, const QString& codigo);

// ---- the searches' statements (TF_PesquisaGlobal, ResultField and WordSearch as given)
struct Pesquisa {
    QStringList sql;
    int resultado = 1;
    bool palavra = false;
};
Pesquisa pesquisaBanco(bool soComRemessa);   // the modality bank: only banks with a remittance setting
Pesquisa pesquisaParametroInss();
Pesquisa pesquisaTipoDocUnb(const QString& sqlTipoDocUnb, bool tipoDocumento);   // GPS code (1) or document kind (3)
Pesquisa pesquisaFilialCitibank(const QString& sqlFilialCitiBank);

} // namespace korvo::payables
