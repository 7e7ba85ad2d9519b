/*
 * Adapts the CNAB 240 payment file to Banco do Brasil: it checks each item, chooses the segments
 * by payment modality and gives the base writer's records the bank's own fields. Many fields hold
 * lambdas instead of values, so they read the current item, lot or parameters when they are
 * called, not when the record is built. gera_pagamento_eletronico_brasil creates the writer and
 * hands it to executaRemessa, which drives the run.
 */
#include "remittance/bancobrasil.h"

#include "platform/text/banktext.h"
#include "platform/text/numfmt.h"

#include <cmath>

namespace korvo::remittance {

namespace bancobrasil {

using cnab240::em;
using cnab240::Segmento;
using cnab240::so_numeros;

namespace {

const char* const kBanco = "001";

} // namespace

QString camaraCompensacao(const DadosCompensacao& d)
{
    // A blank or non-numeric supplier bank is not Banco do Brasil.
    if (d.BancoFornecedor == std::optional<double>(1))
        return QStringLiteral("000");
    if (em(d.Modalidade, {"02", "04", "05"}))
        return QStringLiteral("000");
    // A DOC/TED without its chamber is what the bank's rule below makes of one marked as a TED.
    const QString camara = d.Compensacao.trimmed().isEmpty() && d.Modalidade.trimmed() == QLatin1String("03") ? QStringLiteral("018")
                                                                                                            : d.Compensacao;
    // Only "018" is subject to the limit; another chamber goes out as stored, without accents and
    // cut to three characters.
    if (camara != QLatin1String("018"))
        return zeros_esquerda(nullptr, MaiusculasSemAcentos(camara).left(3), 3);
    // A TED from 5000.00 up; a DOC below.
    return d.ValorDocumento >= 5000 || d.ValorBruto >= 5000 ? QStringLiteral("018") : QStringLiteral("700");
}

// ------------------------------------------------------------------ validation

void EscritorBancoBrasil::validaItem(ContextoRemessa& c)
{
    // Keeps the address of the context, not a copy. The lambdas of roteamento and segmentoA read
    // through c_, so the context must still be alive when they run.
    c_ = &c;
    // Modality and service type as stored.
    const QString mod = c.texto(QStringLiteral("modalidade_pagamento"));
    const QString servico = c.texto(QStringLiteral("finalidade_doc"));
    if (c.aparado(QStringLiteral("tipo")) == QLatin1String("D")) {
        if (mod == QLatin1String("04") && servico != QLatin1String("30"))
            c.problema(QStringLiteral("Modalidade (cartão salário) deve ser utilizada apenas com o seviço (pagamento de salários)!"));
        if (mod == QLatin1String("05") && servico == QLatin1String("20"))
            c.problema(QStringLiteral("Modalidade (credito em conta poupança) não deve ser utilizada com o seviço (pagamento de fornecedor)!"));
        // The service is tested first and the free field only when it is right, so an item gets at
        // most one of these two messages.
        if (em(mod, {"30", "31"})) {
            if (servico != QLatin1String("98"))
                c.problema(QStringLiteral("Modalidade (pagamento título BB/Outros) deve ser utilizada com o seviço (pagamento diversos)!"));
            else if (c.vazio(QStringLiteral("CAMPO_LIVRE")))
                c.problema(QStringLiteral("Na Modalidade (pagamento título BB/Outros) deve ser informado os dados do Boleto (Campo Livre)!"));
        }
    }
    // Outside the test of tipo, so a blank modality is reported for the other types too.
    if (mod.trimmed().isEmpty())
        c.problema(QStringLiteral("Modalidade de pagamento inválida ou não preenchida!"));
    validaRoteamento(c);
}

// ------------------------------------------------------------------ routing

std::vector<Segmento> EscritorBancoBrasil::roteamento(const QString& modalidade) const
{
    // The order within each list is that of the segments: A before B, J before J52, O before W.
    // The modality is compared as received, without trimming.
    if (em(modalidade, {"01", "02", "03", "04", "05"}))
        return {{segmentoA(), {}}, {segmentoB(), {}}};
    if (modalidade == QLatin1String("10"))
        return {{segmentoAOrdem(), {}}, {segmentoB(), {}}};
    if (em(modalidade, {"30", "31"}))
        return {{segmentoJ(), {}}, {segmentoJ52(), {}}};
    // Segment W carries a condition, pagamento_fgts, which is read from the context when the
    // lambda is called.
    if (modalidade == QLatin1String("11"))
        return {{segmentoO(), {}}, {segmentoW(), [this] { return c_->ligado(QStringLiteral("pagamento_fgts")); }}};
    if (em(modalidade, {"16", "17", "18", "21", "22", "23", "24"}))
        return {{segmentoN(modalidade), {}}};
    // An unknown or blank modality gets no segments at all.
    return {};
}

// The same "020" stands in positions 14 to 16 of headerLote; the two must change together.
QString EscritorBancoBrasil::versaoLote(const QString&) const { return QStringLiteral("020"); }

QString EscritorBancoBrasil::codigoBarras() const
{
    // The due date comes from the same column that segments J and O write in positions 92 to 99.
    return codigoBarrasVencimento(QStringLiteral("data_vencimento_sem_formato"));
}

Campo::Conteudo EscritorBancoBrasil::numeroItem() const
{
    // Gives a function, not a text, so one record layout can serve item after item. It captures
    // this and must not outlive the writer.
    return [this] { return MaiusculasSemAcentos(item(QStringLiteral("sequencial_item_pagamento"))); };
}

// ------------------------------------------------------------------ the frame

namespace {

// The agreement number and the product code of the payments service.
QString convenio(const QString& codigo) { return zeros_esquerda(nullptr, codigo.left(9), 9) + QStringLiteral("0126"); }

} // namespace

Registro EscritorBancoBrasil::headerArquivo() const
{
    // In each Campo the third number is the width and must equal the last position less the first
    // plus 1, as in 33 to 52, 20.
    return EscritorCnab240::headerArquivo().com({
        Campo(1, 3, 3, '9', kBanco),
        Campo(33, 52, 20, 'X', [this] { return convenio(parametro(QStringLiteral("codigo_convenio_pagamento"))); }),
        Campo(103, 132, 30, 'X', "BANCO DO BRASIL"),
        Campo(164, 166, 3, '9', "030"),
        Campo(167, 171, 5, '9', "00000"),
        Campo(172, 191, 20, 'X'),
        Campo(212, 225, 14, 'X'),
        Campo(226, 228, 3, '9', "000"),
        Campo(229, 240, 12, 'X'),
    });
}

Registro EscritorBancoBrasil::headerLote() const
{
    return EscritorCnab240::headerLote().com({
        Campo(1, 3, 3, '9', kBanco),
        Campo(14, 16, 3, '9', "020"),
        Campo(33, 52, 20, 'X', [this] { return convenio(parametro(QStringLiteral("codigo_convenio_pagamento"))); }),
        Campo(223, 240, 18, 'X'),
    });
}

Registro EscritorBancoBrasil::trailerLote() const
{
    return EscritorCnab240::trailerLote().com({
        Campo(1, 3, 3, '9', kBanco),
        Campo(60, 65, 6, 'X', [this] { return em(modalidadeLote_, {"30", "31"}) ? QStringLiteral("000000") : QString(); }),
    });
}

Registro EscritorBancoBrasil::trailerArquivo() const
{
    return EscritorCnab240::trailerArquivo().com({Campo(1, 3, 3, '9', kBanco)});
}

// ------------------------------------------------------------------ credits

Registro EscritorBancoBrasil::segmentoA() const
{
    return EscritorCnab240::segmentoA().com({
        Campo(1, 3, 3, '9', kBanco),
        Campo(18, 20, 3, '9', [this] {
            // Gathers the inputs of camaraCompensacao from the current item, so the chamber is
            // worked out afresh for each one.
            DadosCompensacao d;
            d.BancoFornecedor = c_->numero(QStringLiteral("codigo_banco_fornecedor"));
            d.Modalidade = item(QStringLiteral("modalidade_pagamento"));
            d.Compensacao = item(QStringLiteral("codigo_compensacao"));
            d.ValorDocumento = itemValor(QStringLiteral("valor_documento"));
            d.ValorBruto = itemValor(QStringLiteral("valor_bruto"));
            return camaraCompensacao(d);
        }),
        Campo(29, 29, 1, 'X', [this] {
            // Modality 03 leaves the branch digit empty even when the supplier has one stored.
            return modalidadeLote_ == QLatin1String("03") ? QString() : item(QStringLiteral("digito_agencia_fornecedor"));
        }).chave(QStringLiteral("Dígito da agência do favorecido")),
        Campo(74, 93, 20, 'X', [this] { return c_->referenciaItem(); }),
        Campo(218, 229, 12, 'X'),
    });
}

Registro EscritorBancoBrasil::segmentoAOrdem() const
{
    // Starts from this class's segmentoA, so the bank's other fields stay. The blank field from 21
    // to 43 also covers position 29, the branch digit.
    return segmentoA().com(QStringLiteral("CNAB 240 segmento A OP"), {Campo(21, 43, 23, 'X')});
}

Registro EscritorBancoBrasil::segmentoB() const
{
    return EscritorCnab240::segmentoB().com({
        Campo(1, 3, 3, '9', kBanco),
        Campo(226, 240, 15, 'X'),
    });
}

// ------------------------------------------------------------------ boletos

Registro EscritorBancoBrasil::segmentoJ() const
{
    return EscritorCnab240::segmentoJ().com({
        Campo(1, 3, 3, '9', kBanco),
        Campo(92, 99, 8, '9', dataCol(QStringLiteral("data_vencimento_sem_formato"))),
        Campo(183, 202, 20, 'X', numeroItem()).chave(QStringLiteral("Seu Número")),
        Campo(203, 222, 20, 'X', col(QStringLiteral("nosso_numero"))).chave(QStringLiteral("Nosso Número")),
    });
}

// ------------------------------------------------------------------ bills and taxes

Registro EscritorBancoBrasil::segmentoO() const
{
    return EscritorCnab240::segmentoO().com({
        Campo(1, 3, 3, '9', kBanco),
        Campo(92, 99, 8, '9', dataCol(QStringLiteral("data_vencimento_sem_formato"))),
        Campo(100, 107, 8, '9', [this] { return cnab240::dataTexto(dataPagamento()); }),
        Campo(123, 142, 20, 'X', numeroItem()).chave(QStringLiteral("Seu Número")),
    });
}

Registro EscritorBancoBrasil::segmentoW() const
{
    return segmentoWFgts().com({Campo(1, 3, 3, '9', kBanco)});
}

Registro EscritorBancoBrasil::segmentoNComum() const
{
    return EscritorCnab240::segmentoNComum().com({
        Campo(1, 3, 3, '9', kBanco),
        Campo(18, 37, 20, 'X', numeroItem()).chave(QStringLiteral("Seu Número")),
    });
}

std::vector<Campo> EscritorBancoBrasil::blocoN(const QString& modalidade) const
{
    std::vector<Campo> bloco = EscritorCnab240::blocoN(modalidade);
    // An empty block means the base has no layout for this modality, so no bank fields are added
    // to it.
    if (bloco.empty())
        return bloco;
    // The revenue code goes into each block that is not empty. The two fields added below share
    // positions 158 and 159, which works because each belongs to a different modality.
    std::vector<Campo> banco{Campo(111, 116, 6, '9', col(QStringLiteral("codigo_receita_tributo"))).chave(QStringLiteral("Código da receita"))};
    if (modalidade == QLatin1String("16"))
        banco.push_back(Campo(143, 159, 17, '9', col(QStringLiteral("numero_referencia_tributo"))).chave(QStringLiteral("Número de referência")));
    if (modalidade == QLatin1String("18"))
        // The share of the gross revenue in hundredths of a percent, halves to even.
        banco.push_back(Campo(158, 164, 7, '9', [this] {
            const double receitaBruta = itemValor(QStringLiteral("valor_receita_bruta_acumulada"));
            // Checked before the division. The error is raised when the field's content is asked
            // for, not while the block is being built.
            if (receitaBruta == 0)
                throw Error(QStringLiteral("DARF Simples sem o valor da receita bruta acumulada!"));
            // A gross value of 150.00 over a revenue of 12000.00 is 0.0125, written as 125, that
            // is 1.25%.
            return QString::number(qint64(std::nearbyint(valores_.Bruto / receitaBruta * 10000)));
        }));
    return substitui(bloco, std::move(banco));
}

} // namespace bancobrasil

void gera_pagamento_eletronico_brasil(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha)
{
    // The writer lives only for this call, and so do the lambdas that captured its this.
    bancobrasil::EscritorBancoBrasil escritor;
    executaRemessa(janela, senha, escritor);
}

} // namespace korvo::remittance
