#include "remittance/citibank.h"

#include "platform/text/banktext.h"
#include "platform/text/numfmt.h"
#include "remittance/run.h"

#include <QDateTime>

namespace korvo::remittance {

namespace {

constexpr int kTamanhoPay = 600;
constexpr int kTamanhoTrl = 100;

// DOC, transfer between Citibank accounts, administrative cheque, boleto, TED.
const QStringList kModalidades = {QStringLiteral("071"), QStringLiteral("072"), QStringLiteral("073"), QStringLiteral("081"),
                                  QStringLiteral("083")};

// The first n characters in capitals without accents.
QString maiusculoSemAcento(const QString& t, int n) { return MaiusculasSemAcentos(t).left(n); }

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

    void validaItem(ContextoRemessa& c) override
    {
        const QString modalidade = c.aparado(QStringLiteral("modalidade_pagamento"));
        if (c.aparado(QStringLiteral("tipo")) == QLatin1String("D") && modalidade == QLatin1String("073")
            && c.vazio(QStringLiteral("codigo_filial")))
            c.problema(QStringLiteral("Na Modalidade (Cheque Administrativo) deve ser informado a \"Filial de Destino\"!"));
        if (modalidade.isEmpty())
            c.problema(QStringLiteral("Modalidade de pagamento inválida ou não preenchida!"));
        // The file names no modality, so an item of a code the bank does not take would still be paid.
        else if (!kModalidades.contains(modalidade))
            c.problema(QStringLiteral("A modalidade de pagamento ") + modalidade + QStringLiteral(" não pode ser enviada neste arquivo!"));
        c.validaCampos(registroPay(c, 2, centavos(c.numero(QStringLiteral("VALOR_BRUTO")).value_or(0))));
        // The PAY records are numbered from 2, as if a header came first: the last one's number
        // is the count of the file's records, the trailer included.
        c.validaRegistrosArquivo(qint64(c.F.Q_Arquivo.RecordCount()) + 1, limiteRegistros_);
    }

    // Each PAY record carries the amount paid (VALOR_BRUTO), so that the trailer total, their sum,
    // is what the file check holds against the payment's total.
    void gravaRegistros(ContextoRemessa& c) override
    {
        db::Query& itens = c.F.Q_Arquivo;
        c.S.ValorGravado = 0;
        c.S.QtdeRegistrosDetalhe = 0;
        c.S.QtdeRegistrosComplementares = 0;
        QtdeTitulosRemessa = 0;
        qint64 gravado = 0;
        int numero = 1;
        QString quantidade;
        for (itens.First(); !itens.Eof(); itens.Next()) {
            ++numero;
            c.S.QtdeRegistrosDetalhe += 1;
            const qint64 valor = centavos(c.numero(QStringLiteral("VALOR_BRUTO")).value_or(0));
            gravado += valor;
            c.S.ValorGravado = double(gravado) / 100;
            quantidade = c.texto(QStringLiteral("qtd_pagamentos"));
            const Registro pay = registroPay(c, numero, valor);
            pay.verifica();
            c.gravaDoItem(pay, c.referenciaItem());
            QtdeTitulosRemessa += 1;
        }

        QtdeTitulosRemessa += 1;
        c.S.QtdeRegistrosComplementares += 1;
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
    Registro registroPay(const ContextoRemessa& c, int numero, qint64 valor) const
    {
        auto texto = [&c](const char* coluna) { return c.texto(QLatin1StringView(coluna)); };
        const bool citi = texto("codigo_banco_fornecedor") == QLatin1String("745");
        const QString conta = texto("conta_corrente");
        return Registro(QStringLiteral("Citibank PAY"), kTamanhoPay, {
            Campo(1, 3, 3, 'X', "PAY"),
            Campo(4, 6, 3, 'X', "076"),
            Campo(7, 16, 10, '9', c.F.Q_Parametro.FieldByName(QStringLiteral("numero_conta")).AsString()).primeiros(10),
            Campo(17, 22, 6, '9', FormatDateTime(QStringLiteral("yymmdd"), c.F.Q_Pagamento.FieldByName(QStringLiteral("data_pagamento")).AsDateTime())),
            Campo(23, 25, 3, '9', texto("codigo_compensacao")).primeiros(3),
            Campo(26, 40, 15, '9', c.aparado(QStringLiteral("sequencial_item_pagamento"))).rotulo(QStringLiteral("Seu Número")),
            Campo(41, 48, 8, '9', QString::number(numero)),
            Campo(49, 62, 14, '9', SomenteNumeros(texto("cnpj_favorecido"))).primeiros(14),
            Campo(63, 65, 3, 'X', "BRL"),
            Campo(66, 75, 10, 'X'),
            Campo(76, 90, 15, '9', QString::number(valor)),
            Campo(91, 96, 6, '9', "000000"),
            Campo(97, 156, 60, 'X'),
            Campo(157, 162, 6, '9', "000000"),
            Campo(163, 164, 2, '9', c.aparado(QStringLiteral("Tipo_Documento"))).rotulo(QStringLiteral("Tipo de Documento")),
            Campo(165, 166, 2, 'X', "01"),
            Campo(167, 246, 80, 'X', maiusculoSemAcento(texto("razao_social_favorecido"), 80)),
            Campo(247, 276, 30, 'X', maiusculoSemAcento(texto("endereco_fornecedor"), 30)),
            Campo(277, 291, 15, 'X', maiusculoSemAcento(texto("cidade_fornecedor"), 15)),
            Campo(292, 293, 2, 'X', maiusculoSemAcento(texto("uf_fornecedor"), 2)),
            Campo(294, 301, 8, '9', FormataDigitos8(texto("cep_fornecedor"))).primeiros(8),
            Campo(302, 312, 11, '9', "00000000000"),
            Campo(313, 315, 3, '9', citi ? QStringLiteral("000") : texto("codigo_banco_fornecedor")).primeiros(3),
            Campo(316, 319, 4, '9', citi ? QStringLiteral("0000") : texto("codigo_agencia_fornecedor")).primeiros(4),
            Campo(320, 323, 4, 'X'),
            Campo(324, 338, 15, '9', citi ? QStringLiteral("000000000000000") : conta).primeiros(15),
            Campo(339, 339, 1, 'X'),
            Campo(340, 341, 2, 'X', "01"),
            Campo(342, 388, 47, 'X'),
            Campo(389, 433, 45, '9'),
            Campo(434, 443, 10, '9', citi ? conta : QStringLiteral("0000000000")).primeiros(10),
            Campo(444, 445, 2, 'X', citi ? "01" : "00"),
            Campo(446, 448, 3, '9', texto("codigo_filial")).primeiros(3),
            Campo(449, 498, 50, '9', texto("linha_digitavel_boleto")).primeiros(50),
            Campo(499, 600, 102, 'X'),
        });
    }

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
    EscritorCitibank escritor(limiteRegistros);
    executaRemessa(janela, senha, escritor);
}

} // namespace citibank

} // namespace korvo::remittance
