/*
 * Turns a payment run into 400-character records: a header, one detail per item and a trailer with
 * the totals. The modality chooses among three shapes of detail, which share positions 1-142 and
 * 395-400 and differ in between. validaItem and gravaRegistros both build details through detalhe
 * and monta, so an item is checked with the layout it is written in. Each pass keeps its own sums,
 * in cents read back from the printed fields, and builds its trailer from them.
 */
#include "remittance/safra.h"

#include "platform/text/banktext.h"
#include "remittance/proprios.h"
#include "remittance/run.h"

#include <QDate>

namespace korvo::remittance {

using namespace proprios;

namespace {

constexpr int kTamanho = 400;

// Credits, the administrative cheque and the two boleto settlements.
const QStringList kModalidades = {QStringLiteral("CC"), QStringLiteral("DOC"), QStringLiteral("TED"), QStringLiteral("CHQ"),
                                  QStringLiteral("CAB"), QStringLiteral("COB")};

// An item's shape by its modality; the tests are substring tests, as the bank's codes were listed.
struct FormaSafra {
    bool credito = false;        // CC, DOC, TED
    bool valorBruto = false;     // credit or cheque: the gross amount in 127-139
    // Must stay declared after credito: members are initialised in declaration order, and this one
    // reads credito.
    bool cheque = false;
    explicit FormaSafra(const QString& modalidade)
        : credito(contidoEm(modalidade, QStringLiteral("CC, DOC, TED"))),
          valorBruto(contidoEm(modalidade, QStringLiteral("CC, DOC, TED, CHQ"))),
          cheque(!credito && contidoEm(modalidade, QStringLiteral("CHQ")))
    {
    }
    bool boleto() const { return !credito && !cheque; }
};

// What monta hands back: the finished record and, beside it, the amounts it adds to the totals, so
// no caller has to parse them out of the record.
struct ItemSafra {
    ValoresItem valores;
    // Both stay 0 for credits and cheques, since only monta's boleto branch sets them; a surcharge
    // on a TED never reaches these totals.
    qint64 acrescimosBoleto = 0;   // cents added to the trailer's boleto totals
    qint64 reducoesBoleto = 0;
    qint64 bruto = 0;
    Registro registro;
};

class EscritorSafra : public EscritorProprio {
public:
    explicit EscritorSafra(qint64 limiteRegistros)
        : EscritorProprio(QStringLiteral("/*PRG #7326*/"), TotalAPagar::ValorTotal, limiteRegistros)
    {
    }

    void validaItem(ContextoRemessa& c) override
    {
        // The list is searched for the whole trimmed code, which is stricter than FormaSafra's
        // substring tests: a code such as TE is reported here, though it is also a piece of TED.
        const QString modalidade = c.aparado(QStringLiteral("modalidade_pagamento"));
        // Any code but a credit or a cheque takes the boleto's shape: an item without one, or of a
        // code of no road here, would go out as a boleto without barcode.
        if (modalidade.isEmpty())
            c.problema(QStringLiteral("Modalidade de pagamento inválida ou não preenchida!"));
        else if (!kModalidades.contains(modalidade))
            c.problema(QStringLiteral("A modalidade de pagamento ") + modalidade + QStringLiteral(" não pode ser enviada neste arquivo!"));
        // Both callbacks use record number 0, as no place in the file is assigned here. The first
        // must call detalhe before adding, because detalhe is what fills d. The second builds a
        // trailer from the sums so far, putting the totals through the same field code as the real
        // one.
        validaDetalhe(c, [&](DetalheValidado& d) {
            Registro r = detalhe(c, 0, d);
            somaValidacao_.bruto += d.Bruto;
            somaValidacao_.acrescimos += d.Acrescimos;
            somaValidacao_.reducoes += d.Reducoes;
            return r;
        }, [this] { trailer(somaValidacao_, 0); });
    }

    void gravaRegistros(ContextoRemessa& c) override
    {
        c.grava(header(c));
        QtdeTitulosRemessa = 0;
        c.S.ValorGravado = 0;
        Somas somas;
        // The lambda gets each detail's number, and the result of gravaDetalhes becomes the number
        // printed in the trailer. somas is complete only after this call returns, which is why the
        // trailer is built afterwards.
        const qint64 registros = gravaDetalhes(c, [&](qint64 numero) {
            const DetalheValidado d = gravaDetalhe(c, numero, 6, [&](DetalheValidado& v) { return detalhe(c, int(numero), v); });
            // ValorGravado takes the amount as valoresDoItem computed it, somas.bruto the cents
            // read back from the record, so the trailer's total equals the sum of the printed
            // gross amounts.
            c.S.ValorGravado += d.Valores.Bruto;
            somas.bruto += d.Bruto;
            somas.acrescimos += d.Acrescimos;
            somas.reducoes += d.Reducoes;
            QtdeTitulosRemessa += 1;
        });
        c.grava(trailer(somas, int(registros)));
    }

private:
    // The item's detail numbered numero, and its amounts into d.
    Registro detalhe(const ContextoRemessa& c, int numero, DetalheValidado& d) const
    {
        ItemSafra item = monta(c, numero);
        d.Valores = item.valores;
        d.Bruto = item.bruto;
        d.Acrescimos = item.acrescimosBoleto;
        d.Reducoes = item.reducoesBoleto;
        // A member of a local object is not moved on return by itself; without std::move the
        // record would be copied.
        return std::move(item.registro);
    }

    struct Somas {
        qint64 bruto = 0;
        qint64 acrescimos = 0;
        qint64 reducoes = 0;
    };

    // Draws on the run's parameters, the payment number and the date in hoje_, not on an item's
    // values. Its record number is a fixed 000001 because gravaRegistros writes it first.
    Registro header(const ContextoRemessa& c) const override
    {
        Registro r(QStringLiteral("Safra header"), kTamanho, {
            Campo(1, 1, 1, '9', "0"),
            Campo(2, 2, 1, '9', "1"),
            Campo(3, 9, 7, 'X', "REMESSA"),
            Campo(10, 11, 2, '9', "11"),
            Campo(12, 26, 15, 'X', "PAGTOS FORNECED"),
            Campo(27, 34, 8, '9', parametro(c, QStringLiteral("identificacao_empresa"))).chave(QStringLiteral("Identificação da empresa")),
            Campo(35, 35, 1, 'X', "S"),
            Campo(36, 37, 2, 'X'),
            Campo(38, 44, 7, '9', parametro(c, QStringLiteral("codigo_agencia"))).chave(QStringLiteral("Agência da empresa")),
            Campo(45, 46, 2, 'X'),
            Campo(47, 76, 30, 'X', MaiusculasSemAcentos(parametro(c, QStringLiteral("razao_social_empresa"))).left(30)),
            Campo(77, 79, 3, '9', parametro(c, QStringLiteral("codigo_banco"))).primeiros(3),
            Campo(80, 94, 15, 'X', MaiusculasSemAcentos(parametro(c, QStringLiteral("BANCO"))).left(15)),
            Campo(95, 100, 6, '9', ddmmaa(QDateTime(hoje_, QTime()))),
            Campo(101, 387, 287, 'X'),
            Campo(388, 388, 1, 'X', "S"),
            Campo(389, 394, 6, '9', c.F.Q_Pagamento.FieldByName(QStringLiteral("numero_pagamento")).AsString()).primeiros(6),
            Campo(395, 400, 6, '9', "000001"),
        });
        r.verifica();
        return r;
    }

    // Works out the values, lists the common fields, appends those of the modality, then makes and
    // verifies the record. numero is 0 during the check and the real number when writing; nothing
    // but positions 395-400 depends on it.
    ItemSafra monta(const ContextoRemessa& c, int numero) const
    {
        ItemSafra item;
        const QString modalidade = c.texto(QStringLiteral("modalidade_pagamento"));
        const FormaSafra forma(modalidade);

        item.valores = valoresDoItem(c, hoje_);
        const QString mod = modalidade.trimmed();
        // Surcharges and reductions must be cleared before any field is built from them. With
        // valor_documento 0 and Acrescimos 2.50, a COB prints and sums 0 for the surcharge, while
        // Bruto keeps what valoresDoItem gave it.
        if ((mod == QLatin1String("COB") || mod == QLatin1String("CAB")) && valorDe(c, QStringLiteral("valor_documento")) == 0) {
            item.valores.Acrescimos = 0;
            item.valores.Reducoes = 0;
        }
        const ValoresItem& v = item.valores;
        const QString bruto = centavosCampo(v.Bruto, 13, QStringLiteral("Valor a pagar"));
        // Parsing the printed text rather than v.Bruto ties the total to the field: 0000000123456
        // in the record adds 123456 cents.
        item.bruto = bruto.toLongLong();

        const Favorecido favorecido = favorecidoDoItem(c);
        const QString& nome = favorecido.Nome;
        // Tax numbers travel as digits: punctuation in a numeric field would corrupt the record.
        const QString cpf = SomenteNumeros(favorecido.Cpf);
        const QString& tipoPessoa = favorecido.TipoPessoa;
        const QString dataPagamento = ddmmaa(dataDe(c, QStringLiteral("data_pagamento_sem_formato")));
        const QString agenciaEmpresa = parametro(c, QStringLiteral("codigo_agencia"));

        // Positions 143-394 are left open for the branches below. Position 107 is blank unless the
        // item is a credit, when F gives 1 and any other tipoPessoa gives 2. Positions 127-139
        // hold the gross for credits and cheques but Face() for a boleto, whose gross stands at
        // 367-379.
        std::vector<Campo> campos = {
            Campo(1, 1, 1, '9', "1"),
            Campo(2, 3, 2, '9', parametro(c, QStringLiteral("TIPO_INSCRICAO_EMPRESA"))).rotulo(QStringLiteral("Tipo de inscrição da empresa")),
            Campo(4, 17, 14, '9', SomenteNumeros(parametro(c, QStringLiteral("CNPJ_EMPRESA")))).chave(QStringLiteral("CNPJ da empresa")),
            Campo(18, 25, 8, '9', parametro(c, QStringLiteral("identificacao_empresa"))).chave(QStringLiteral("Identificação da empresa")),
            Campo(26, 28, 3, 'X'),
            Campo(29, 35, 7, '9', agenciaEmpresa).chave(QStringLiteral("Agência da empresa")),
            Campo(36, 37, 2, 'X'),
            Campo(38, 62, 25, 'X', c.texto(QStringLiteral("tipo")) + zeros_esquerda(nullptr, c.aparado(QStringLiteral("sequencial_item_pagamento")), 24)),
            Campo(63, 76, 14, '9', cpf).chave(QStringLiteral("CPF/CNPJ do favorecido")),
            Campo(77, 79, 3, 'X', MaiusculasSemAcentos(c.texto(QStringLiteral("TIPO_DOCUMENTO")))).rotulo(QStringLiteral("Tipo de Documento")),
            Campo(80, 89, 10, 'X', semHifenBarra(c.texto(QStringLiteral("numero_titulo")), 10)),
            Campo(90, 90, 1, '9', "1"),
            Campo(91, 106, 16, 'X'),
            Campo(107, 107, 1, 'X', forma.credito ? (tipoPessoa == QLatin1String("F") ? "1" : "2") : " "),
            Campo(108, 108, 1, 'X', "C"),
            Campo(109, 110, 2, '9', c.texto(QStringLiteral("INDICATIVO_FORMA_PAGAMENTO"))).rotulo(QStringLiteral("Indicativo de Forma de Pagamento")),
            Campo(111, 120, 10, '9', c.texto(QStringLiteral("sequencial_titulo_pagar"))).rotulo(QStringLiteral("Chave do título")),
            Campo(121, 126, 6, '9', ddmmaa(dataDe(c, QStringLiteral("data_vencimento_sem_formato")))),
            Campo(127, 139, 13, '9', forma.valorBruto ? bruto : centavosCampo(v.Face(), 13, QStringLiteral("Valor do documento"))),
            Campo(140, 142, 3, 'X', modalidade).primeiros(3),
            Campo(395, 400, 6, '9', QString::number(numero)),
        };
        // The modality's fields go straight after, into room kept for them.
        campos.reserve(48);
        // The longest branch: its 19 fields and the 21 common ones make 40, within the 48
        // reserved. They follow 395-400 in the vector, so the list is not in position order and
        // each field must carry its own start and end.
        if (forma.credito) {
            campos.insert(campos.end(), {
                Campo(143, 145, 3, '9', c.texto(QStringLiteral("codigo_banco_fornecedor"))).chave(QStringLiteral("Banco do favorecido")),
                Campo(146, 152, 7, '9', c.texto(QStringLiteral("codigo_agencia_fornecedor"))).chave(QStringLiteral("Agência do favorecido")),
                Campo(153, 155, 3, '9', "000"),
                Campo(156, 165, 10, '9', c.texto(QStringLiteral("conta_corrente"))).chave(QStringLiteral("Conta do favorecido")),
                Campo(166, 185, 20, 'X'),
                Campo(186, 192, 7, '9', agenciaEmpresa).chave(QStringLiteral("Agência da empresa")),
                Campo(193, 208, 16, 'X'),
                Campo(209, 216, 8, '9', c.texto(QStringLiteral("CODIGO_ISPB"))).chave(QStringLiteral("ISPB do banco")),
                Campo(217, 247, 31, 'X'),
                Campo(248, 263, 16, '9'),
                Campo(264, 293, 30, 'X', nome),
                Campo(294, 347, 54, 'X'),
                Campo(348, 360, 13, '9'),
                Campo(361, 366, 6, '9', dataPagamento),
                Campo(367, 379, 13, '9', bruto),
                Campo(380, 383, 4, 'X', "R$"),
                Campo(384, 391, 8, 'X'),
                Campo(392, 392, 1, 'X', c.texto(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"))).chave(QStringLiteral("Dígito da agência do favorecido")),
                Campo(393, 394, 2, 'X'),
            });
        } else if (forma.cheque) {
            // A cheque names no bank, agency or account for the payee: 143-165 is one numeric
            // field given no content. Name, date and gross sit where the other two shapes have
            // them.
            campos.insert(campos.end(), {
                Campo(143, 165, 23, '9'),
                Campo(166, 185, 20, 'X'),
                Campo(186, 192, 7, '9'),
                Campo(193, 247, 55, 'X'),
                Campo(248, 263, 16, '9'),
                Campo(264, 293, 30, 'X', nome),
                Campo(294, 347, 54, 'X'),
                Campo(348, 360, 13, '9'),
                Campo(361, 366, 6, '9', dataPagamento),
                Campo(367, 379, 13, '9', bruto),
                Campo(380, 383, 4, 'X', "R$"),
                Campo(384, 394, 11, 'X'),
            });
        } else {
            const QString reducoes = centavosCampo(v.Reducoes, 13, QStringLiteral("Valor das deduções"));
            const QString acrescimos = centavosCampo(v.Acrescimos, 13, QStringLiteral("Valor dos acréscimos"));
            item.reducoesBoleto = reducoes.toLongLong();
            item.acrescimosBoleto = acrescimos.toLongLong();
            // mid(15) keeps nosso_numero from its 16th character on, so 31 characters leave 16 for
            // positions 193-208, and 15 or fewer leave an empty string.
            campos.insert(campos.end(), {
                Campo(143, 145, 3, '9', c.texto(QStringLiteral("codigo_banco_fornecedor"))).chave(QStringLiteral("Banco do favorecido")),
                Campo(146, 165, 20, '9'),
                Campo(166, 185, 20, 'X'),
                Campo(186, 192, 7, '9', agenciaEmpresa).chave(QStringLiteral("Agência da empresa")),
                Campo(193, 208, 16, '9', c.texto(QStringLiteral("nosso_numero")).mid(15)),
                Campo(209, 247, 39, 'X'),
                Campo(248, 250, 3, '9', c.texto(QStringLiteral("codigo_banco_fornecedor"))),
                Campo(251, 263, 13, '9', reducoes),
                Campo(264, 293, 30, 'X', nome),
                Campo(294, 303, 10, 'X'),
                Campo(304, 347, 44, '9', c.texto(QStringLiteral("CODIGO_BARRA_BOLETO"))).chave(QStringLiteral("Código de barras")),
                Campo(348, 360, 13, '9', acrescimos),
                Campo(361, 366, 6, '9', dataPagamento),
                Campo(367, 379, 13, '9', bruto),
                Campo(380, 383, 4, 'X', "R$"),
                Campo(384, 394, 11, 'X'),
            });
        }
        item.registro = Registro(QStringLiteral("Safra detalhe"), kTamanho, std::move(campos));
        item.registro.verifica();
        return item;
    }

    // numero is what gravaDetalhes returned when writing, and 0 in the check. The gross total is
    // formatted once and printed twice, at 125-139 and 365-379, so the two cannot differ.
    Registro trailer(const Somas& s, int numero) const
    {
        const QString total = centavosCampo(s.bruto, 15, QStringLiteral("Total do arquivo"));
        Registro r(QStringLiteral("Safra trailer"), kTamanho, {
            Campo(1, 1, 1, '9', "9"),
            Campo(2, 124, 123, 'X'),
            Campo(125, 139, 15, '9', total),
            Campo(140, 248, 109, 'X'),
            Campo(249, 263, 15, '9', centavosCampo(s.acrescimos, 15, QStringLiteral("Total dos acréscimos dos boletos"))),
            Campo(264, 345, 82, 'X'),
            Campo(346, 360, 15, '9', centavosCampo(s.reducoes, 15, QStringLiteral("Total das deduções dos boletos"))),
            Campo(361, 364, 4, 'X'),
            Campo(365, 379, 15, '9', total),
            Campo(380, 394, 15, 'X'),
            Campo(395, 400, 6, '9', QString::number(numero)),
        });
        r.verifica();
        return r;
    }

    // Grows with each validaItem call and is not cleared in this class, so an instance serves one
    // check; a second would start from the first one's sums. gravaRegistros uses a local Somas
    // instead, which keeps checked items out of the file's totals.
    Somas somaValidacao_;
};

} // namespace

void gera_pagamento_eletronico_safra(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha)
{
    safra::geraComLimite(janela, senha, safra::kMaximoRegistros);
}

namespace safra {

void geraComLimite(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha, qint64 limiteRegistros)
{
    // The limit goes to EscritorSafra's constructor and on to EscritorProprio; the writer does not
    // count records against it itself.
    geraProprio<EscritorSafra>(janela, senha, limiteRegistros);
}

} // namespace safra

} // namespace korvo::remittance
