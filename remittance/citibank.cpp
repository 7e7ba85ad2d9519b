/*
 * Builds the supplier payment file through the shared run: executaRemessa is handed an
 * EscritorCitibank, which checks an item in validaItem and writes the records in gravaRegistros.
 * Both use the same PAY layout, whose variable fields are lambdas that read the context, the
 * record number and the amount from the writer at the moment a value is wanted. That is why c_,
 * numero_ and valor_ must be set before a record is measured or written. Amounts are held as whole
 * cents, and the TRL trailer is built last because it needs their sum.
 */
#include "remittance/citibank.h"

#include "platform/text/banktext.h"
#include "platform/text/numfmt.h"
#include "remittance/run.h"

#include <QDateTime>
#include <optional>

namespace korvo::remittance {

namespace {

constexpr int kTamanhoPay = 600;
constexpr int kTamanhoTrl = 100;

// DOC, transfer between Citibank accounts, administrative cheque, boleto, TED.
const QStringList kModalidades = {QStringLiteral("071"), QStringLiteral("072"), QStringLiteral("073"), QStringLiteral("081"),
                                  QStringLiteral("083")};

// The first n characters in capitals without accents.
QString maiusculoSemAcento(const QString& t, int n) { return MaiusculasSemAcentos(t).left(n); }

// The records it builds hold lambdas that capture this, so the object must stay at its address for
// as long as one of them is in use.
class EscritorCitibank : public EscritorRemessa {
public:
    explicit EscritorCitibank(qint64 limiteRegistros) : limiteRegistros_(limiteRegistros)
    {
        pol_.Programa = QStringLiteral("/*PRG #7977*/");
        pol_.ValidaCnpjCpf = true;
        pol_.Total = TotalAPagar::ValorTotal;
        pol_.VazioSemArquivo = true;
        pol_.NomeAntesDoVazio = true;
    }

    const PoliticaRemessa& politica() const override { return pol_; }
    // The PAY records are numbered from 2, as if a header came first: the last one's number is the
    // count of the file's records, the trailer included.
    std::optional<RegistrosPrevistos> registrosPrevistos(qint64 itens) const override
    {
        // For 3 items the PAY records are numbered 2, 3 and 4, and 4 is also those three plus the
        // trailer.
        return RegistrosPrevistos{itens + 1, limiteRegistros_, false};
    }

    void validaItem(ContextoRemessa& c) override
    {
        // The problems are reported one after another without leaving the method, so one pass over
        // an item can give several messages. The destination branch is demanded only of a type D
        // item paid with 073.
        const QString modalidade = c.aparado(QStringLiteral("modalidade_pagamento"));
        if (c.aparado(QStringLiteral("tipo")) == QLatin1String("D") && modalidade == QLatin1String("073")
            && c.vazio(QStringLiteral("codigo_filial")))
            c.problema(QStringLiteral("Na Modalidade (Cheque Administrativo) deve ser informado a \"Filial de Destino\"!"));
        if (modalidade.isEmpty())
            c.problema(QStringLiteral("Modalidade de pagamento inválida ou não preenchida!"));
        // The file names no modality, so an item of a code the bank does not take would still be paid.
        else if (!kModalidades.contains(modalidade))
            c.problema(QStringLiteral("A modalidade de pagamento ") + modalidade + QStringLiteral(" não pode ser enviada neste arquivo!"));
        // The fields read these three members, so they come before the measuring. The item's place
        // in the file does not matter to the check, and 2 is the first number a PAY record can
        // have.
        c_ = &c;
        numero_ = 2;
        valor_ = centavos(c.numero(QStringLiteral("VALOR_BRUTO")).value_or(0));
        // Built for the first item only: the lambdas look at the current item through c_, so the
        // same fields serve the following ones.
        if (!medido_)
            medido_ = camposMedidos(registroPay());
        c.validaCampos(*medido_);
    }

    // Each PAY record carries the amount paid (VALOR_BRUTO), so that the trailer total, their sum,
    // is what the file check holds against the payment's total.
    void gravaRegistros(ContextoRemessa& c) override
    {
        // The loop below moves this query, and the context's column reads follow its current row.
        db::Query& itens = c.F.Q_Arquivo;
        c.S.ValorGravado = 0;
        c.S.QtdeRegistrosDetalhe = 0;
        c.S.QtdeRegistrosComplementares = 0;
        QtdeTitulosRemessa = 0;
        qint64 gravado = 0;
        c_ = &c;
        // One below the first PAY number, because the loop adds one before it writes.
        numero_ = 1;
        const Registro pay = registroPay();
        pay.verifica();
        QString quantidade;
        for (itens.First(); !itens.Eof(); itens.Next()) {
            ++numero_;
            c.S.QtdeRegistrosDetalhe += 1;
            // A null amount counts as zero. The field at positions 76 to 90 reads valor_, so it
            // must be set before gravaDoItem.
            valor_ = centavos(c.numero(QStringLiteral("VALOR_BRUTO")).value_or(0));
            gravado += valor_;
            // Taken afresh from the integer sum: 10.10 and 20.20 give 1010 + 2020 = 3030, hence
            // 30.30. Adding the doubles item by item would gather rounding errors.
            c.S.ValorGravado = double(gravado) / 100;
            // Overwritten on each pass, so the trailer gets the last item's value; with no items
            // it stays null.
            quantidade = c.texto(QStringLiteral("qtd_pagamentos"));
            c.gravaDoItem(pay, c.referenciaItem());
            QtdeTitulosRemessa += 1;
        }

        // The trailer is counted here as well: 3 items leave 4.
        QtdeTitulosRemessa += 1;
        c.S.QtdeRegistrosComplementares += 1;
        // Unlike the PAY fields, these take quantidade and gravado by value when the record is
        // built, so it cannot be built before the loop has ended.
        const Registro trl(QStringLiteral("Citibank TRL"), kTamanhoTrl, {
            Campo(1, 3, 3, 'X', "TRL"),
            Campo(4, 18, 15, '9', quantidade).primeiros(15),
            Campo(19, 33, 15, '9', QString::number(gravado)),
            Campo(34, 48, 15, '9', "000000000000000"),
            Campo(49, 63, 15, '9', quantidade).primeiros(15),
            Campo(64, 100, 37, 'X'),
        });
        trl.verifica();
        c.grava(trl);
    }

private:
    // The PAY record, built once a run: its fields read the current item, its number and amount
    // when it is written.
    Registro registroPay() const
    {
        // The lambdas outlive this function and keep only the pointer to the column name, so the
        // name must be a string literal.
        auto texto = [this](const char* coluna) { return [this, coluna] { return c_->texto(QLatin1StringView(coluna)); }; };
        auto maiusculas = [this](const char* coluna, int n) {
            return [this, coluna, n] { return maiusculoSemAcento(c_->texto(QLatin1StringView(coluna)), n); };
        };
        auto citi = [this] { return c_->texto(QLatin1StringView("codigo_banco_fornecedor")) == QLatin1String("745"); };
        // Picks the column when the payee's bank being 745 agrees with noCiti, and the constant
        // otherwise. With bank 745, a field built with false gives its zeros and one built with
        // true gives the column; another bank gives the reverse.
        auto seCiti = [this, citi](const char* coluna, const char* outro, bool noCiti) {
            return [this, citi, coluna, outro, noCiti] {
                return citi() == noCiti ? c_->texto(QLatin1StringView(coluna)) : QString::fromLatin1(outro);
            };
        };
        // The payee's account goes to one of two places: positions 434 to 443 with "01" at 444 for
        // bank 745, positions 324 to 338 with "00" at 444 for the others. The place not used is
        // filled with zeros.
        return Registro(QStringLiteral("Citibank PAY"), kTamanhoPay, {
            Campo(1, 3, 3, 'X', "PAY"),
            Campo(4, 6, 3, 'X', "076"),
            Campo(7, 16, 10, '9', [this] { return c_->F.Q_Parametro.FieldByName(QStringLiteral("numero_conta")).AsString(); }).chave(QStringLiteral("Conta da empresa")),
            Campo(17, 22, 6, '9', [this] {
                // 5 March 2025 is written as 250305.
                return FormatDateTime(QStringLiteral("yymmdd"), c_->F.Q_Pagamento.FieldByName(QStringLiteral("data_pagamento")).AsDateTime());
            }),
            Campo(23, 25, 3, '9', texto("codigo_compensacao")).chave(QStringLiteral("Câmara de Compensação")),
            Campo(26, 40, 15, '9', [this] { return c_->aparado(QStringLiteral("sequencial_item_pagamento")); }).rotulo(QStringLiteral("Seu Número")),
            Campo(41, 48, 8, '9', [this] { return QString::number(numero_); }),
            Campo(49, 62, 14, '9', [this] { return SomenteNumeros(c_->texto(QLatin1StringView("cnpj_favorecido"))); }).chave(QStringLiteral("CPF/CNPJ do favorecido")),
            Campo(63, 65, 3, 'X', "BRL"),
            Campo(66, 75, 10, 'X'),
            Campo(76, 90, 15, '9', [this] { return QString::number(valor_); }),
            Campo(91, 96, 6, '9', "000000"),
            Campo(97, 156, 60, 'X'),
            Campo(157, 162, 6, '9', "000000"),
            Campo(163, 164, 2, '9', [this] { return c_->aparado(QStringLiteral("Tipo_Documento")); }).rotulo(QStringLiteral("Tipo de Documento")),
            Campo(165, 166, 2, 'X', "01"),
            Campo(167, 246, 80, 'X', maiusculas("razao_social_favorecido", 80)).primeiros(80),
            Campo(247, 276, 30, 'X', maiusculas("endereco_fornecedor", 30)).primeiros(30),
            Campo(277, 291, 15, 'X', maiusculas("cidade_fornecedor", 15)).primeiros(15),
            Campo(292, 293, 2, 'X', maiusculas("uf_fornecedor", 2)).primeiros(2),
            Campo(294, 301, 8, '9', [this] { return FormataDigitos8(c_->texto(QLatin1StringView("cep_fornecedor"))); }).primeiros(8),
            Campo(302, 312, 11, '9', "00000000000"),
            Campo(313, 315, 3, '9', seCiti("codigo_banco_fornecedor", "000", false)).chave(QStringLiteral("Banco do favorecido")),
            Campo(316, 319, 4, '9', seCiti("codigo_agencia_fornecedor", "0000", false)).chave(QStringLiteral("Agência do favorecido")),
            Campo(320, 323, 4, 'X'),
            Campo(324, 338, 15, '9', seCiti("conta_corrente", "000000000000000", false)).chave(QStringLiteral("Conta do favorecido")),
            Campo(339, 339, 1, 'X'),
            Campo(340, 341, 2, 'X', "01"),
            Campo(342, 388, 47, 'X'),
            Campo(389, 433, 45, '9'),
            Campo(434, 443, 10, '9', seCiti("conta_corrente", "0000000000", true)).chave(QStringLiteral("Conta do favorecido")),
            Campo(444, 445, 2, 'X', [citi] { return citi() ? QStringLiteral("01") : QStringLiteral("00"); }),
            Campo(446, 448, 3, '9', texto("codigo_filial")).chave(QStringLiteral("Filial de destino")),
            Campo(449, 498, 50, '9', texto("linha_digitavel_boleto")).chave(QStringLiteral("Linha digitável")),
            Campo(499, 600, 102, 'X'),
        });
    }

    // Borrowed from the run, not owned; validaItem and gravaRegistros set it before they touch a
    // field.
    ContextoRemessa* c_ = nullptr;
    int numero_ = 0;       // the record's number in the file
    qint64 valor_ = 0;     // the item's amount paid, in cents
    std::optional<Registro> medido_;   // the fields of PAY an item's check measures
    PoliticaRemessa pol_;
    qint64 limiteRegistros_;
};

} // namespace

void gera_pagamento_eletronico_citibank(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha)
{
    citibank::geraComLimite(janela, senha, citibank::kMaximoRegistros);
}

namespace citibank {

void geraComLimite(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha, qint64 limiteRegistros)
{
    // A new writer for each run, so the limit, the counters and the measured fields do not carry
    // over from one payment to the next.
    EscritorCitibank escritor(limiteRegistros);
    executaRemessa(janela, senha, escritor);
}

} // namespace citibank

} // namespace korvo::remittance
