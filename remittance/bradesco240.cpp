/*
 * Builds the Bradesco form of a CNAB 240 payment file by laying bank-specific fields over the
 * records inherited from EscritorCnab240. An item's modality drives the rest: validaItem checks
 * the columns that modality needs, roteamento picks its segments, and versaoLote and
 * camaraCompensacao derive codes from it. Many fields hold lambdas, so the modality of the batch
 * and the item's columns are read when a lambda runs, not when the record is described. The PIX
 * records are built on this class's own A, B, J and J-52, and so carry their changes as well.
 */
#include "remittance/bradesco240.h"

#include "platform/text/banktext.h"
#include "platform/text/numfmt.h"

namespace korvo::remittance {

namespace bradesco240 {

using cnab240::em;
using cnab240::Segmento;
using cnab240::so_numeros;

namespace {

const char* const kBanco = "237";

// Both PIX modalities share segments and clearing code; what differs between them is decided
// inside the fields by testing for "47".
bool pix(const QString& modalidade) { return em(modalidade, {"45", "47"}); }

} // namespace


// ------------------------------------------------------------------ validation

void EscritorBradesco240::validaItem(ContextoRemessa& c)
{
    // The pointer is kept, not owned: fornecedorBradesco and the segment W condition read the item
    // through it, so the context must outlive those calls.
    c_ = &c;
    const QString tipo = c.aparado(QStringLiteral("TIPO"));
    const QString mod = c.aparado(QStringLiteral("modalidade_pagamento"));
    auto vazio = [&c](const char* col) { return c.vazio(QLatin1StringView(col)); };
    const bool contaIncompleta = vazio("codigo_agencia_fornecedor") || vazio("digito_agencia_fornecedor") || vazio("conta_corrente")
        || vazio("digito_conta_corrente");
    // A blank or non-numeric supplier bank is simply not Bradesco.
    const bool bradesco = c.numero(QStringLiteral("codigo_banco_fornecedor")) == std::optional<double>(237);
    const QString contaMsg = QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!");

    // The checks are separate tests, not an else chain, so one item can fail several of them.
    if (mod.isEmpty())
        c.problema(QStringLiteral("Modalidade de pagamento inválida ou não preenchida!"));
    if (em(mod, {"03", "41", "43", "44", "31"}) && vazio("codigo_banco_fornecedor"))
        c.problema(QStringLiteral("Código banco fornecedor incorreto!"));
    // For modality 31 the payee account matters only when the title belongs to Bradesco; with
    // another bank the account columns may stay blank.
    if (mod == QLatin1String("31") && bradesco && contaIncompleta)
        c.problema(contaMsg);
    if (mod == QLatin1String("02") && (vazio("codigo_agencia_fornecedor") || vazio("digito_agencia_fornecedor")))
        c.problema(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
    if (em(mod, {"01", "05"}) && contaIncompleta)
        c.problema(contaMsg);
    // Unlike the check for 01 and 05, this one does not ask for the agency digit.
    if (em(mod, {"03", "41", "43", "44"}) && (vazio("codigo_agencia_fornecedor") || vazio("conta_corrente") || vazio("digito_conta_corrente")))
        c.problema(QStringLiteral("Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!"));
    if (mod == QLatin1String("31") && bradesco) {
        if (vazio("carteira"))
            c.problema(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"));
        if (vazio("nosso_numero"))
            c.problema(QStringLiteral("O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    }
    // Only the first 10 characters count, and one hyphen and one slash are dropped before the
    // number test: "12345-6/01" becomes "12345601". A second hyphen would stay in the text.
    if (tipo == QLatin1String("D") && mod == QLatin1String("01") && em(c.aparado(QStringLiteral("tipo_documento")), {"01", "03"})) {
        QString numero = c.texto(QStringLiteral("numero_titulo")).left(10);
        for (QChar sinal : {QLatin1Char('-'), QLatin1Char('/')}) {
            const qsizetype i = numero.indexOf(sinal);
            if (i >= 0)
                numero.remove(i, 1);
        }
        if (!cnab240::lidoComoNumero(numero))
            c.problema(QStringLiteral("Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!"));
    }
    // The barcode data comes from nosso_numero for supplier bank 237 and from campo_livre for any
    // other. Fewer than 5 characters after trimming is taken as a failed reading, as is a blank
    // check digit or index.
    if (mod == QLatin1String("31")) {
        const QString dados = c.texto(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == QLatin1String("237")
            ? c.aparado(QStringLiteral("nosso_numero")) : c.aparado(QStringLiteral("campo_livre"));
        if (dados.size() < 5 || vazio("DIGITO_CODIGO_BARRA") || vazio("CODIGO_INDICE"))
            c.problema(QStringLiteral("A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"));
        if (vazio("fator_vencimento"))
            c.problema(QStringLiteral("O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    }
    validaRoteamento(c);
}

// ------------------------------------------------------------------ routing

std::vector<Segmento> EscritorBradesco240::roteamento(const QString& modalidade) const
{
    // Each entry pairs a record with an optional condition, and the list gives the segments in
    // order: modality "47" yields A, B, J and J-52. A modality matched by no test yields an empty
    // list.
    if (em(modalidade, {"01", "02", "03", "41", "43", "44"}))
        return {{segmentoA(), {}}, {segmentoB(), {}}};
    if (pix(modalidade))
        return {{segmentoAPix(), {}}, {segmentoBPix(), {}}, {segmentoJPix(), {}}, {segmentoJ52Pix(), {}}};
    if (em(modalidade, {"30", "31"}))
        return {{segmentoJ(), {}}, {segmentoJ52(), {}}};
    // W is the one segment listed with a condition: it depends on the item's pagamento_fgts flag,
    // looked up when the condition runs.
    if (modalidade == QLatin1String("11"))
        return {{segmentoO(), {}}, {segmentoW(), [this] { return c_->ligado(QStringLiteral("pagamento_fgts")); }}};
    if (em(modalidade, {"16", "17", "18", "21", "22", "23", "24"}))
        return {{segmentoN(modalidade), {}}};
    return {};
}

QString EscritorBradesco240::versaoLote(const QString& modalidade) const
{
    if (em(modalidade, {"01", "02", "03", "41", "43", "44", "45", "47"}))
        return QStringLiteral("045");
    if (em(modalidade, {"30", "31"}))
        return QStringLiteral("040");
    // The FGTS flag is tried last, so it settles only modalities not matched above: "30" still
    // gives "040" with the flag set. With no match and no flag the version is empty.
    if (em(modalidade, {"11", "16", "17", "18", "21", "22", "23", "24"}) || ultimoItemFgts_)
        return QStringLiteral("012");
    return {};
}

bool EscritorBradesco240::fornecedorBradesco() const
{
    return c_->numero(QStringLiteral("codigo_banco_fornecedor")) == std::optional<double>(237);
}

// The order of the tests matters. PIX comes first, so it gets "009" even when the supplier banks
// with Bradesco; next, a Bradesco supplier gets "000" whatever the transfer modality. Modality
// "41" thus gives "018" for bank 341 but "000" for bank 237.
QString EscritorBradesco240::camaraCompensacao() const
{
    const QString mod = modalidadeLote_;
    if (pix(mod))
        return QStringLiteral("009");
    if (fornecedorBradesco())
        return QStringLiteral("000");
    if (mod == QLatin1String("03"))
        return QStringLiteral("700");
    if (em(mod, {"41", "43", "44"}))
        return QStringLiteral("018");
    return QStringLiteral("000");
}

// ------------------------------------------------------------------ the frame

Registro EscritorBradesco240::headerArquivo() const
{
    return EscritorCnab240::headerArquivo().com({
        Campo(1, 3, 3, 'X', kBanco),
        Campo(103, 132, 30, 'X', "BANCO BRADESCO"),
        Campo(164, 166, 3, 'X', "089"),
        Campo(167, 171, 5, 'X', "01600"),
    });
}

Registro EscritorBradesco240::headerLote() const
{
    // The version is computed inside a lambda because it follows the batch's modality. Of the
    // agreement code only the first 9 characters are used, though the field is 20 wide.
    return EscritorCnab240::headerLote().com({
        Campo(1, 3, 3, 'X', kBanco),
        Campo(14, 16, 3, 'X', [this] { return versaoLote(modalidadeLote_); }),
        Campo(33, 52, 20, 'X', [this] { return parametro(QStringLiteral("codigo_convenio_pagamento")).left(9); }),
        Campo(223, 224, 2, 'X', "01"),
    });
}

Registro EscritorBradesco240::trailerLote() const
{
    return EscritorCnab240::trailerLote().com({Campo(1, 3, 3, 'X', kBanco)});
}

Registro EscritorBradesco240::trailerArquivo() const
{
    return EscritorCnab240::trailerArquivo().com({Campo(1, 3, 3, 'X', kBanco)});
}

// ------------------------------------------------------------------ credits and PIX

Registro EscritorBradesco240::segmentoA() const
{
    // The purpose of a DOC (218-219) or of a TED (220-224); blanks for the other modalities.
    auto finalidade = [this](bool escreve, int largura) {
        return escreve ? zeros_esquerda(nullptr, item(QStringLiteral("finalidade_doc")), largura) : QString();
    };
    // The fields capture finalidade by copy, since this local is gone by the time they are
    // evaluated. At most one purpose field is filled: "03" uses 218-219, while "41", "43" and "44"
    // use 220-224.
    return EscritorCnab240::segmentoA().com({
        Campo(1, 3, 3, 'X', kBanco),
        Campo(18, 20, 3, 'X', [this] { return camaraCompensacao(); }),
        Campo(218, 219, 2, 'X', [this, finalidade] { return finalidade(modalidadeLote_ == QLatin1String("03"), 2); }),
        Campo(220, 224, 5, 'X', [this, finalidade] { return finalidade(em(modalidadeLote_, {"41", "43", "44"}), 5); }),
        Campo(225, 226, 2, 'X', [this] {
            // Account types "02" and "12" give "PP"; any other value, a blank included, gives
            // "CC". Outside the four transfer modalities the field stays empty.
            if (!em(modalidadeLote_, {"03", "41", "43", "44"}))
                return QString();
            return em(item(QStringLiteral("tipo_conta_titulo_pagar")), {"02", "12"}) ? QStringLiteral("PP") : QStringLiteral("CC");
        }),
    });
}

Registro EscritorBradesco240::segmentoAPix() const
{
    // The account positions are given no content, replacing what segment A put there; the clearing
    // code still comes from camaraCompensacao.
    return segmentoA().com(QStringLiteral("CNAB 240 segmento A PIX"), {
        Campo(21, 43, 23, 'X'),
        Campo(178, 217, 40, 'X', col(QStringLiteral("INFORMACAO_PIX"))),
    });
}

Registro EscritorBradesco240::segmentoB() const
{
    return EscritorCnab240::segmentoB().com({
        Campo(1, 3, 3, 'X', kBanco),
        Campo(227, 240, 14, 'X'),
    });
}

Registro EscritorBradesco240::segmentoBPix() const
{
    return segmentoB().com(QStringLiteral("CNAB 240 segmento B PIX"), {
        Campo(15, 17, 3, 'X', col(QStringLiteral("TIPO_CHAVE"))),
        Campo(33, 62, 30, 'X', [this] {
            // Modality "47" carries the QR code in this field; "45" carries the supplier's
            // address, in capitals without accents and cut to 30 characters.
            if (modalidadeLote_ == QLatin1String("47"))
                return item(QStringLiteral("PIX_QRCODE"));
            return MaiusculasSemAcentos(item(QStringLiteral("endereco_fornecedor"))).left(30);
        }),
        Campo(63, 127, 65, 'X', col(QStringLiteral("INFORMACAO_PIX"))),
        // The key as registered (trimmed): an e-mail or random key does not resolve in capitals.
        Campo(128, 226, 99, 'X', [this] { return item(QStringLiteral("CHAVE_PIX")).trimmed(); }),
    });
}

// ------------------------------------------------------------------ boletos and the PIX J

Registro EscritorBradesco240::segmentoJ() const
{
    return EscritorCnab240::segmentoJ().com({Campo(1, 3, 3, 'X', kBanco)});
}

Registro EscritorBradesco240::segmentoJPix() const
{
    // A PIX payment has no barcode.
    return segmentoJ().com(QStringLiteral("CNAB 240 segmento J PIX"), {Campo(18, 61, 44, 'X', QString(44, QLatin1Char('0')))});
}

Registro EscritorBradesco240::segmentoJ52() const
{
    return EscritorCnab240::segmentoJ52().com({Campo(1, 3, 3, 'X', kBanco)});
}

Registro EscritorBradesco240::segmentoJ52Pix() const
{
    // The inner lambda owns a copy of the column name and captures the writer directly, so it
    // needs nothing from this function once the record is returned. For modality "45" both fields
    // come out empty.
    auto soQrCode = [this](const char* coluna) {
        return [this, coluna = QString::fromLatin1(coluna)] {
            return modalidadeLote_ == QLatin1String("47") ? item(coluna).trimmed() : QString();
        };
    };
    return segmentoJ52().com(QStringLiteral("CNAB 240 segmento J-52 PIX"), {
        Campo(16, 17, 2, 'X', "01"),
        Campo(132, 210, 79, 'X', soQrCode("PIX_QRCODE")),
        Campo(211, 240, 30, 'X', soQrCode("CHAVE_PIX")),
    });
}

// ------------------------------------------------------------------ bills and taxes

Registro EscritorBradesco240::segmentoO() const
{
    return EscritorCnab240::segmentoO().com({Campo(1, 3, 3, 'X', kBanco)});
}

Registro EscritorBradesco240::segmentoW() const
{
    // Starts from the inherited FGTS form of segment W, replacing only the bank code.
    return segmentoWFgts().com({Campo(1, 3, 3, 'X', kBanco)});
}

Registro EscritorBradesco240::segmentoNComum() const
{
    return EscritorCnab240::segmentoNComum().com({Campo(1, 3, 3, 'X', kBanco)});
}

} // namespace bradesco240

void gera_pagamento_eletronico_bradescocnab240(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha)
{
    // The writer must live through the whole run, because the records' lambdas hold its address;
    // as a local it lasts until executaRemessa returns.
    bradesco240::EscritorBradesco240 escritor;
    executaRemessa(janela, senha, escritor);
}

} // namespace korvo::remittance
