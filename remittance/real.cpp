#include "remittance/real.h"

#include "platform/text/banktext.h"

namespace korvo::remittance {

namespace real {

using cnab240::Segmento;
using cnab240::so_numeros;

namespace {

bool em(const QString& valor, std::initializer_list<const char*> lista)
{
    for (const char* l : lista)
        if (valor == QLatin1String(l))
            return true;
    return false;
}

bool tributoN(const QString& m) { return em(m, {"16", "17", "18", "22", "23", "24", "25", "26", "27"}); }
// The bank's credits, orders of payment and payments with authentication.
bool credito(const QString& m) { return em(m, {"01", "02", "03", "10", "20", "41", "43"}); }

} // namespace


EscritorReal::EscritorReal()
{
    pol_.Programa = QStringLiteral("/*PRG #7863*/");
    pol_.ValidaCnpjCpf = true;
    pol_.Total = TotalAPagar::ValorTotal;
}

void EscritorReal::validaItem(ContextoRemessa& c)
{
    preparaValidacao(c);
    if (c.vazio(QStringLiteral("modalidade_pagamento")))
        c.problema(QStringLiteral("Modalidade/Lançamento de pagamento inválida ou não preenchida!"));
    validaRotas(c, QStringLiteral("Finalidade do documento (tipo de serviço) não preenchida!"), true);
    validaNegativos(c);
}

std::vector<Segmento> EscritorReal::roteamento(const QString& modalidade) const
{
    if (em(modalidade, {"30", "31"}))
        return {{segmentoJ(), {}}};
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
    if (ok && (m == 11 || (m >= 16 && m <= 20) || (m >= 22 && m <= 27)))
        return QStringLiteral("010");
    return QStringLiteral("030");
}

QString EscritorReal::codigoBarras() const
{
    cnab240::DadosCodigoBarras d;
    d.Banco = item(QStringLiteral("codigo_banco_fornecedor"));
    d.Digito = item(QStringLiteral("DIGITO_CODIGO_BARRA"));
    d.Fator = item(QStringLiteral("fator_vencimento"));
    d.ValorDocumento = itemValor(QStringLiteral("valor_documento"));
    d.CampoLivre = item(QStringLiteral("campo_livre"));
    d.Vencimento = itemData(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")).date();
    d.ValorBruto = valores_.Bruto;
    return cnab240::codigoBarrasBoleto(d);
}

// ------------------------------------------------------------------ the frame

Campo::Conteudo EscritorReal::convenio() const
{
    return [this] {
        return zeros_esquerda(nullptr, parametro(QStringLiteral("codigo_agencia")).left(4), 4)
            + zeros_esquerda(nullptr, parametro(QStringLiteral("numero_conta")).left(7), 7) + QStringLiteral("PG");
    };
}

Registro EscritorReal::headerArquivo() const
{
    return EscritorCnab240::headerArquivo().com(QStringLiteral("Real header de arquivo"), {
        Campo(1, 3, 3, '9', "356"),
        Campo(33, 52, 20, 'X', convenio()),
        Campo(103, 132, 30, 'X', "ABN AMRO REAL S.A."),
        Campo(164, 166, 3, '9', "040"),
        Campo(167, 171, 5, '9', "00000"),
        Campo(172, 191, 20, 'X'),
    });
}

Registro EscritorReal::headerLote() const
{
    return EscritorCnab240::headerLote().com(QStringLiteral("Real header de lote"), {
        Campo(1, 3, 3, '9', "356"),
        Campo(33, 52, 20, 'X', convenio()),
        Campo(223, 224, 2, 'X'),
    });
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
    return EscritorCnab240::segmentoA().com(QStringLiteral("Real segmento A"), {
        Campo(1, 3, 3, '9', "356"),
        Campo(18, 20, 3, '9', primeiros(QStringLiteral("codigo_compensacao"), 3)),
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
        Campo(183, 202, 20, 'X', semAcentos(QStringLiteral("sequencial_item_pagamento"), 20)),
        Campo(203, 222, 20, 'X', primeiros(QStringLiteral("nosso_numero"), 20)),
        Campo(223, 224, 2, 'X'),
    });
}

Registro EscritorReal::segmentoO() const
{
    return EscritorCnab240::segmentoO().com(QStringLiteral("Real segmento O"), {
        Campo(1, 3, 3, '9', "356"),
        Campo(92, 99, 8, '9', dataCol(QStringLiteral("data_vencimento_sem_formato"))),
        Campo(100, 107, 8, '9', dataPagamentoCampo()),
        Campo(108, 122, 15, '9', valor([this] { return valores_.Bruto; })),
        Campo(123, 142, 20, 'X', semAcentos(QStringLiteral("sequencial_item_pagamento"), 20)),
    });
}

Registro EscritorReal::segmentoW() const
{
    return Registro(QStringLiteral("Real segmento W"), 240, {
        Campo(1, 3, 3, '9', "356"),
        Campo(4, 7, 4, '9', numeroLote()),
        Campo(8, 8, 1, '9', "3"),
        Campo(9, 13, 5, '9', sequencia()),
        Campo(14, 14, 1, 'X', "W"),
        Campo(15, 15, 1, '9', "1"),
        Campo(16, 16, 1, '9', "1"),
        Campo(17, 96, 80, 'X'),
        Campo(97, 176, 80, 'X'),
        Campo(177, 178, 2, '9', "01"),
        Campo(179, 184, 6, 'X', primeiros(QStringLiteral("codigo_receita_tributo"), 6)),
        Campo(185, 186, 2, 'X', primeiros(QStringLiteral("tipo_contribuinte"), 2)),
        Campo(187, 200, 14, 'X', [this] { return cnab240::so_alfanumericos(item(QStringLiteral("id_contribuinte"))).left(14); }),
        Campo(201, 216, 16, 'X', primeiros(QStringLiteral("id_fgts"), 16)),
        Campo(217, 225, 9, '9', primeiros(QStringLiteral("numero_lacre_conect_social"), 9)),
        Campo(226, 227, 2, '9', primeiros(QStringLiteral("digito_lacre_conect_social"), 2)),
        Campo(228, 240, 13, 'X'),
    });
}

Registro EscritorReal::segmentoNComum() const
{
    return Registro(QStringLiteral("Real segmento N"), 240, {
        Campo(1, 3, 3, '9', "356"),
        Campo(4, 7, 4, '9', numeroLote()),
        Campo(8, 8, 1, '9', "3"),
        Campo(9, 13, 5, '9', sequencia()),
        Campo(14, 14, 1, 'X', "N"),
        Campo(15, 15, 1, '9', "0"),
        Campo(16, 17, 2, '9', "00"),
        Campo(18, 37, 20, 'X', semAcentos(QStringLiteral("sequencial_item_pagamento"), 20)),
        Campo(38, 57, 20, 'X'),
        Campo(58, 87, 30, 'X', semAcentos(QStringLiteral("nome_contribuinte"), 30)),
        Campo(88, 95, 8, '9', dataPagamentoCampo()),
        Campo(96, 110, 15, '9', valor([this] { return valores_.Bruto; })),
        Campo(111, 230, 120, 'X'),
        Campo(231, 240, 10, 'X'),
    });
}

std::vector<Campo> EscritorReal::blocoN(const QString& modalidade) const
{
    if (!tributoN(modalidade))
        return {};
    std::vector<Campo> bloco{
        Campo(111, 116, 6, 'X', primeiros(QStringLiteral("codigo_receita_tributo"), 6)),
        Campo(117, 118, 2, '9', primeiros(QStringLiteral("tipo_contribuinte"), 2)),
        Campo(119, 132, 14, '9', digitos(QStringLiteral("id_contribuinte"), 14)),
        Campo(133, 134, 2, 'X', [this] { return modalidadeLote_.left(2); }),
    };
    auto face = valor([this] { return valores_.Face(); });
    auto multa = valorCol(QStringLiteral("MULTA"));
    auto mora = valorCol(QStringLiteral("VALOR_MORA"));
    auto vencimento = dataCol(QStringLiteral("data_vencimento_sem_formato"));
    std::vector<Campo> resto;
    if (modalidade == QLatin1String("16")) {
        resto = {
            Campo(135, 142, 8, '9', primeiros(QStringLiteral("exercicio"), 8)),
            Campo(143, 159, 17, '9', primeiros(QStringLiteral("numero_referencia_tributo"), 17)),
            Campo(160, 174, 15, '9', face),
            Campo(175, 189, 15, '9', multa),
            Campo(190, 204, 15, '9', mora),
            Campo(205, 212, 8, '9', vencimento),
            Campo(213, 230, 18, 'X'),
        };
    } else if (modalidade == QLatin1String("17")) {
        resto = {
            Campo(135, 140, 6, '9', primeiros(QStringLiteral("exercicio"), 6)),
            Campo(141, 155, 15, '9', face),
            Campo(156, 170, 15, '9', valor([this] { return valores_.Acrescimos; })),
            Campo(171, 185, 15, '9'),
            Campo(186, 230, 45, 'X'),
        };
    } else if (modalidade == QLatin1String("18")) {
        resto = {
            Campo(135, 142, 8, '9', primeiros(QStringLiteral("exercicio"), 8)),
            Campo(143, 157, 15, '9', valorCol(QStringLiteral("valor_receita_bruta_acumulada"))),
            Campo(158, 164, 7, '9', percentualReceita()),
            Campo(165, 179, 15, '9', face),
            Campo(180, 194, 15, '9', multa),
            Campo(195, 209, 15, '9', mora),
            Campo(210, 230, 21, 'X'),
        };
    } else if (em(modalidade, {"22", "23", "24"})) {
        resto = {
            Campo(135, 142, 8, '9', vencimento),
            Campo(143, 154, 12, '9', digitos(QStringLiteral("inscricao_estadual_tributo"), 12)),
            Campo(155, 167, 13, '9', digitos(QStringLiteral("codigo_divida_ativa"), 13)),
            Campo(168, 173, 6, '9', primeiros(QStringLiteral("exercicio"), 6)),
            Campo(174, 186, 13, '9', digitos(QStringLiteral("numero_parcela_notificacao"), 13)),
            Campo(187, 201, 15, '9', face),
            Campo(202, 215, 14, '9', mora),
            Campo(216, 229, 14, '9', multa),
            Campo(230, 230, 1, 'X'),
        };
    } else {
        resto = {
            Campo(135, 138, 4, '9', primeiros(QStringLiteral("exercicio"), 4)),
            Campo(139, 147, 9, '9', digitos(QStringLiteral("renavam"), 9)),
            Campo(148, 149, 2, 'X', primeiros(QStringLiteral("unidade_federativa"), 2)),
            Campo(150, 154, 5, '9', digitos(QStringLiteral("codigo_municipio"), 5)),
            Campo(155, 161, 7, '9', digitos(QStringLiteral("placa"), 7)),
            Campo(162, 162, 1, 'X', primeiros(QStringLiteral("numero_parcela_notificacao"), 1)),
            Campo(163, 230, 68, 'X', modalidade == QLatin1String("26") ? QStringLiteral("1") : QString()),
        };
    }
    for (Campo& c : resto)
        bloco.push_back(std::move(c));
    return bloco;
}

} // namespace real

void gera_pagamento_eletronico_real(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha)
{
    real::EscritorReal escritor;
    executaRemessa(janela, senha, escritor);
}

} // namespace korvo::remittance
