/*
 * Lays Banco Real's field positions and routing over the common CNAB 240 writer.
 * gera_pagamento_eletronico_real builds an EscritorReal and hands it to executaRemessa, which
 * takes its policy, has it check the items row by row, and asks for the records once the run's log
 * holds no problem. roteamento picks a modality's segments; the record methods start from a base
 * record and pass the bank's fields to com(). Amounts and item texts are read through closures
 * over the writer, so a record must not outlive the writer that built it.
 */
#include "remittance/real.h"

#include "platform/text/banktext.h"

namespace korvo::remittance {

namespace real {

using cnab240::em;
using cnab240::Segmento;
using cnab240::so_numeros;

namespace {

// Both roteamento and blocoN test this list, so a tax added here gets its road and its block
// together. "19" is left out and gets neither.
bool tributoN(const QString& m) { return em(m, {"16", "17", "18", "22", "23", "24", "25", "26", "27"}); }
// The bank's credits, orders of payment and payments with authentication.
bool credito(const QString& m) { return em(m, {"01", "02", "03", "10", "20", "41", "43"}); }

} // namespace


EscritorReal::EscritorReal()
{
    // executaRemessa's helpers put this text at the head of several statements; as an SQL comment
    // it does not change what they do.
    pol_.Programa = QStringLiteral("/*PRG #7863*/");
    // Half of the condition: the documents are checked only if the validar_cnpj_cpf setting is
    // also 1, and then just for items of type "D".
    pol_.ValidaCnpjCpf = true;
    // The total to reach comes from valor_total in the first item row, and stays 0 when the
    // payment has no rows.
    pol_.Total = TotalAPagar::ValorTotal;
}

// Runs once a row, after the checks common to the banks. problema logs and returns, so an item
// without a modality still goes through validaRotas and the clerk sees the findings together;
// executaRemessa then cancels before any file is created.
void EscritorReal::validaItem(ContextoRemessa& c)
{
    preparaValidacao(c);
    if (c.vazio(QStringLiteral("modalidade_pagamento")))
        c.problema(QStringLiteral("Modalidade/Lançamento de pagamento inválida ou não preenchida!"));
    validaRotas(c, QStringLiteral("Finalidade do documento (tipo de serviço) não preenchida!"), true);
}

// The groups share no code, so the order of the tests does not matter; a code put in two of them
// would take the first road.
std::vector<Segmento> EscritorReal::roteamento(const QString& modalidade) const
{
    if (em(modalidade, {"30", "31"}))
        return {{segmentoJ(), {}}};
    // W carries a test that reads pagamento_fgts when it is called, not here; the other entries
    // leave theirs empty.
    if (modalidade == QLatin1String("11"))
        return {{segmentoO(), {}}, {segmentoW(), [this] { return c_->ligado(QStringLiteral("pagamento_fgts")); }}};
    if (tributoN(modalidade))
        return {{segmentoN(modalidade), {}}};
    if (credito(modalidade))
        return {{segmentoA(), {}}, {segmentoB(), {}}};
    // A modality of no road here (a PIX, a tax without a block such as "19") would go as a credit
    // to no account.
    return {};
}

QString EscritorReal::versaoLote(const QString& modalidade) const
{
    bool ok = false;
    const int m = modalidade.trimmed().toInt(&ok);
    // The number decides, not the text: "11" and "22" give "010", while "21", "30" and "41" give
    // "030". Blank or non-numeric text fails toInt and also gives "030".
    if (ok && (m == 11 || (m >= 16 && m <= 20) || (m >= 22 && m <= 27)))
        return QStringLiteral("010");
    return QStringLiteral("030");
}

QString EscritorReal::codigoBarras() const
{
    return codigoBarrasVencimento(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO"));
}

// ------------------------------------------------------------------ the frame

std::vector<Campo> EscritorReal::convenio() const
{
    // The company's agency and account, then "PG".
    return {
        Campo(33, 36, 4, '9', [this] { return parametro(QStringLiteral("codigo_agencia")); }).chave(QStringLiteral("Agência da empresa")),
        Campo(37, 43, 7, '9', [this] { return parametro(QStringLiteral("numero_conta")); }).chave(QStringLiteral("Conta da empresa")),
        Campo(44, 52, 9, 'X', "PG"),
    };
}

Registro EscritorReal::headerArquivo() const
{
    std::vector<Campo> campos = convenio();
    // Positions are inclusive, so 103 to 132 is 30 wide. The elements of a braced list are const:
    // c is a copy, which is then moved into campos.
    for (Campo c : {Campo(1, 3, 3, '9', "356"), Campo(103, 132, 30, 'X', "ABN AMRO REAL S.A."), Campo(164, 166, 3, '9', "040"),
                    Campo(167, 171, 5, '9', "00000"), Campo(172, 191, 20, 'X')})
        campos.push_back(std::move(c));
    // The class name before the call is needed: a plain headerArquivo() would call this override
    // again without end. The same holds for the other records built this way.
    return EscritorCnab240::headerArquivo().com(QStringLiteral("Real header de arquivo"), std::move(campos));
}

Registro EscritorReal::headerLote() const
{
    // Same agreement fields as the file header, filling 33 to 52 (4 + 7 + 9 = 20), so a change in
    // convenio reaches both headers.
    std::vector<Campo> campos = convenio();
    for (Campo c : {Campo(1, 3, 3, '9', "356"), Campo(223, 224, 2, 'X')})
        campos.push_back(std::move(c));
    return EscritorCnab240::headerLote().com(QStringLiteral("Real header de lote"), std::move(campos));
}

Registro EscritorReal::trailerLote() const
{
    return EscritorCnab240::trailerLote().com(QStringLiteral("Real trailer de lote"), {Campo(1, 3, 3, '9', "356")});
}

Registro EscritorReal::trailerArquivo() const
{
    return EscritorCnab240::trailerArquivo().com(QStringLiteral("Real trailer de arquivo"), {Campo(1, 3, 3, '9', "356")});
}

// ------------------------------------------------------------------ segments

Registro EscritorReal::segmentoA() const
{
    // The clearing house is worked out from the item's codigo_compensacao together with its
    // modality. The closure holds its own copies of both columns, so it does not depend on this
    // call's locals.
    return EscritorCnab240::segmentoA().com(QStringLiteral("Real segmento A"), {
        Campo(1, 3, 3, '9', "356"),
        Campo(18, 20, 3, '9', [this, k = db::Coluna(QStringLiteral("codigo_compensacao")), m = colunas_.modalidade] {
            return TextoAscii(cnab240::camaraCompensacao(item(k), item(m)));
        }).chave(QStringLiteral("Câmara de Compensação")),
        Campo(74, 93, 20, 'X', [this] { return item(QStringLiteral("sequencial_item_pagamento")).trimmed(); }),
        Campo(94, 101, 8, '9', dataCol(QStringLiteral("data_vencimento_sem_formato"))),
        Campo(120, 134, 15, '9', valor([this] { return valores_.Bruto; })),
        Campo(218, 229, 12, 'X'),
    });
}

Registro EscritorReal::segmentoB() const
{
    return EscritorCnab240::segmentoB().com(QStringLiteral("Real segmento B"), {
        Campo(1, 3, 3, '9', "356"),
        Campo(128, 135, 8, '9', "00000000"),
        Campo(136, 150, 15, '9'),
        Campo(196, 210, 15, '9', valorCol(QStringLiteral("MULTA"))),
        Campo(227, 240, 14, 'X'),
    });
}

Registro EscritorReal::segmentoJ() const
{
    return EscritorCnab240::segmentoJ().com(QStringLiteral("Real segmento J"), {
        Campo(1, 3, 3, '9', "356"),
        Campo(92, 99, 8, '9', dataCol(QStringLiteral("data_vencimento_sem_formato"))),
        Campo(153, 167, 15, '9', valor([this] { return valores_.Bruto; })),
        Campo(183, 202, 20, 'X', semAcentos(QStringLiteral("sequencial_item_pagamento"), -1)).chave(QStringLiteral("Seu Número")),
        Campo(203, 222, 20, 'X', col(QStringLiteral("nosso_numero"))).chave(QStringLiteral("Nosso Número")),
        Campo(223, 224, 2, 'X'),
    });
}

Registro EscritorReal::segmentoO() const
{
    // A bill carries two dates side by side: the due date in 92 to 99 and the payment date in 100
    // to 107.
    return EscritorCnab240::segmentoO().com(QStringLiteral("Real segmento O"), {
        Campo(1, 3, 3, '9', "356"),
        Campo(92, 99, 8, '9', dataCol(QStringLiteral("data_vencimento_sem_formato"))),
        Campo(100, 107, 8, '9', dataPagamentoCampo()),
        Campo(108, 122, 15, '9', valor([this] { return valores_.Bruto; })),
        Campo(123, 142, 20, 'X', semAcentos(QStringLiteral("sequencial_item_pagamento"), -1)).chave(QStringLiteral("Seu Número")),
    });
}

Registro EscritorReal::segmentoW() const
{
    return segmentoWFgts().com(QStringLiteral("Real segmento W"), {Campo(1, 3, 3, '9', "356")});
}

Registro EscritorReal::segmentoNComum() const
{
    // Holds what the taxes have in common; the fields that differ by tax come from blocoN and
    // start at 141 or later.
    return EscritorCnab240::segmentoNComum().com(QStringLiteral("Real segmento N"), {
        Campo(1, 3, 3, '9', "356"),
        Campo(18, 37, 20, 'X', semAcentos(QStringLiteral("sequencial_item_pagamento"), -1)).chave(QStringLiteral("Seu Número")),
    });
}

// The taxes' principal is their face amount, their interest the title's alone.
std::vector<Campo> EscritorReal::blocoN(const QString& modalidade) const
{
    if (!tributoN(modalidade))
        return {};
    auto face = valor([this] { return valores_.Face(); });
    auto mora = valorCol(QStringLiteral("VALOR_MORA"));
    std::vector<Campo> banco;
    // The principal ends at 174 and the interest starts at 190; 175 to 189 is not set here and
    // stays as the base block has it.
    if (modalidade == QLatin1String("16")) {
        banco = {
            Campo(143, 159, 17, '9', col(QStringLiteral("numero_referencia_tributo"))).chave(QStringLiteral("Número de referência")),
            Campo(160, 174, 15, '9', face),
            Campo(190, 204, 15, '9', mora),
        };
    } else if (modalidade == QLatin1String("17")) {
        // This tax takes no VALOR_MORA: the amount after the principal is Acrescimos.
        banco = {
            Campo(141, 155, 15, '9', face),
            Campo(156, 170, 15, '9', valor([this] { return valores_.Acrescimos; })),
        };
    } else if (modalidade == QLatin1String("18")) {
        banco = {
            Campo(158, 164, 7, '9', percentualReceita()),
            Campo(165, 179, 15, '9', face),
            Campo(195, 209, 15, '9', mora),
        };
    } else if (em(modalidade, {"22", "23", "24"})) {
        // The interest is 14 wide here, not 15: it starts at 202, right after the principal, and
        // ends at 215.
        banco = {
            Campo(187, 201, 15, '9', face),
            Campo(202, 215, 14, '9', mora),
        };
    }
    // "25", "26" and "27" match no branch, so banco is empty and the bank adds no field to the
    // base block.
    return substitui(EscritorCnab240::blocoN(modalidade), std::move(banco));
}

} // namespace real

void gera_pagamento_eletronico_real(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha)
{
    real::EscritorReal escritor;
    // Throws Error if either window is null or another run is in progress, and Abort when the
    // clerk cancels or the items have problems. The writer is a local that lasts for the whole
    // run.
    executaRemessa(janela, senha, escritor);
}

} // namespace korvo::remittance
