/*
 * Lays out Santander's version of a CNAB 240 payment file. Each record defined here, except
 * segment I, starts from the one EscritorCnab240 builds, and com brings in the bank's own fields.
 * The item's modality drives the rest: roteamento picks the segments, versaoLote the batch version
 * and blocoN the tax fields of segment N. Many field contents are lambdas over the writer, so a
 * layout says where a value comes from and the value is read later, when the content is asked for.
 */
#include "remittance/santander.h"

#include "platform/text/numfmt.h"

namespace korvo::remittance {

namespace santander {

using cnab240::em;
using cnab240::Segmento;

namespace {

// roteamento and versaoLote both rely on this test, so a code listed here gets segments A and B
// together with batch version 031.
bool credito(const QString& m) { return em(m, {"01", "03", "05", "10", "20"}); }
// Feeds roteamento, versaoLote and blocoN. A code added here without a branch of its own in blocoN
// ends in that method's last else and gets the fields built on novo_renavam.
bool tributo(const QString& m) { return em(m, {"16", "17", "18", "22", "23", "24", "25", "26", "27"}); }

} // namespace

EscritorSantander::EscritorSantander()
{
    // pol_ is filled in the constructor so that the settings stand before executaRemessa receives
    // the writer.
    pol_.Programa = QStringLiteral("/*PRG #7990*/");
    pol_.Extensao = QStringLiteral(".TXT");
    pol_.SufixoSucesso = QStringLiteral(" gerado!");
    pol_.ValidaCnpjCpf = true;
    pol_.Total = TotalAPagar::ValorTotal;
}

void EscritorSantander::validaItem(ContextoRemessa& c)
{
    preparaValidacao(c);
    const QString mod = c.aparado(QStringLiteral("modalidade_pagamento"));
    if (c.aparado(QStringLiteral("tipo")) == QLatin1String("D")) {
        if (mod.isEmpty())
            c.problema(QStringLiteral("Modalidade/Lançamento de pagamento inválida ou não preenchida!"));
        if (em(mod, {"13", "19", "28"}) && c.vazio(QStringLiteral("linha_digitavel_boleto")))
            c.problema(QStringLiteral("\"Pagamento\" obriga que seja informado a linha digitável do boleto!"));
    }
    // Any item without service type, also a transfer, belongs to no batch.
    if (c.vazio(QStringLiteral("finalidade_doc")))
        c.problema(QStringLiteral("\"Tipo de Serviço\" inválido ou não preenchido!"));
    if (mod.isEmpty())
        c.problema(QStringLiteral("Modalidade de pagamento inválida ou não preenchida!"));
    validaRotas(c, QString(), true);
}

// Gives the segments that make up an item, by its code: 03 gives A and B, 30 gives J and J-52, 22
// gives N and B. Segment B thus serves credits and taxes alike, and a change to it reaches both. A
// code in none of the groups gets an empty list.
std::vector<Segmento> EscritorSantander::roteamento(const QString& modalidade) const
{
    if (credito(modalidade))
        return {{segmentoA(), {}}, {segmentoB(), {}}};
    if (modalidade == QLatin1String("35"))
        return {{segmentoI(), {}}};
    if (em(modalidade, {"30", "31"}))
        return {{segmentoJ(), {}}, {segmentoJ52(), {}}};
    if (tributo(modalidade))
        return {{segmentoN(modalidade), {}}, {segmentoB(), {}}};
    if (modalidade == QLatin1String("11"))
        return {{segmentoO(), {}}};
    return {};
}

// Must cover the same codes as roteamento, or a modality would have segments but no batch version.
// Code 03 gives 031, 31 gives 030, and both 22 and 11 give 010.
QString EscritorSantander::versaoLote(const QString& modalidade) const
{
    if (credito(modalidade))
        return QStringLiteral("031");
    if (em(modalidade, {"35", "30", "31"}))
        return QStringLiteral("030");
    if (tributo(modalidade) || modalidade == QLatin1String("11"))
        return QStringLiteral("010");
    return {};
}

// ------------------------------------------------------------------ the frame

namespace {

// Positions 33-72 that the two headers share.
std::vector<Campo> contaSantander(const std::function<QString(const QString&)>& par)
{
    // par and p are captured by value because the fields' lambdas can run after this function has
    // returned, when references would dangle. The par passed in holds the writer's this, so the
    // fields are good only while the writer lives.
    auto p = [par](const char* c) { return par(QString::fromLatin1(c)); };
    return {
        Campo(33, 52, 20, '9', [p] { return p("codigo_convenio_santander"); }),
        Campo(58, 58, 1, '9', [p] { return MaiusculasSemAcentos(p("digito_agencia")); }).chave(QStringLiteral("Dígito da agência da empresa")),
        Campo(71, 71, 1, '9', [p] { return MaiusculasSemAcentos(p("digito_conta")); }).chave(QStringLiteral("Dígito da conta da empresa")),
        Campo(72, 72, 1, 'X'),
    };
}

} // namespace

// 033 is Santander's bank code; each record laid out here sets it at positions 1-3.
Registro EscritorSantander::headerArquivo() const
{
    std::vector<Campo> campos = contaSantander([this](const QString& c) { return parametro(c); });
    // An initializer_list hands out const elements, so c is taken as a copy and that copy is moved
    // into campos.
    for (Campo c : {Campo(1, 3, 3, '9', "033"), Campo(103, 132, 30, 'X', "Banco Santander"), Campo(164, 166, 3, '9', "060"),
                    Campo(167, 171, 5, '9', "00000"), Campo(172, 191, 20, 'X')})
        campos.push_back(std::move(c));
    return EscritorCnab240::headerArquivo().com(QStringLiteral("Santander header de arquivo"), std::move(campos));
}

Registro EscritorSantander::headerLote() const
{
    // Using the same helper as the file header keeps the agreement code and the check digits equal
    // in both.
    std::vector<Campo> campos = contaSantander([this](const QString& c) { return parametro(c); });
    for (Campo c : {Campo(1, 3, 3, '9', "033"), Campo(173, 177, 5, '9', "00000"), Campo(223, 224, 2, 'X')})
        campos.push_back(std::move(c));
    return EscritorCnab240::headerLote().com(QStringLiteral("Santander header de lote"), std::move(campos));
}

Registro EscritorSantander::trailerLote() const
{
    return EscritorCnab240::trailerLote().com(QStringLiteral("Santander trailer de lote"), {Campo(1, 3, 3, '9', "033")});
}

Registro EscritorSantander::trailerArquivo() const
{
    return EscritorCnab240::trailerArquivo().com(QStringLiteral("Santander trailer de arquivo"), {
        Campo(1, 3, 3, '9', "033"),
        Campo(30, 35, 6, 'X'),
    });
}

// ------------------------------------------------------------------ segments

Registro EscritorSantander::segmentoA() const
{
    // The amount here is valores_.Bruto, while segment B, which goes with it, carries Face() at
    // 136-150 and discount and fine apart. valores_ is read inside the lambda, so it must already
    // hold the current item when the content is produced.
    return EscritorCnab240::segmentoA().com(QStringLiteral("Santander segmento A"), {
        Campo(1, 3, 3, '9', "033"),
        Campo(24, 28, 5, '9', col(QStringLiteral("codigo_agencia_fornecedor"))).chave(QStringLiteral("Agência do favorecido")),
        Campo(29, 29, 1, 'X'),
        Campo(30, 41, 12, '9', col(QStringLiteral("conta_corrente"))).chave(QStringLiteral("Conta do favorecido")),
        Campo(74, 93, 20, 'X', [this] { return item(QStringLiteral("sequencial_item_pagamento")).trimmed(); }),
        Campo(94, 101, 8, '9', dataCol(QStringLiteral("data_pagamento_sem_formato"))),
        Campo(135, 154, 20, '9', col(QStringLiteral("nosso_numero"))).chave(QStringLiteral("Nosso Número")),
        Campo(155, 162, 8, '9'),
        Campo(163, 177, 15, '9', valor([this] { return valores_.Bruto; })),
        Campo(178, 217, 40, 'X', primeiros(QStringLiteral("OBSERVACAO_PAGFOR"), 40)).primeiros(40),
        Campo(218, 229, 12, 'X'),
    });
}

Registro EscritorSantander::segmentoB() const
{
    // The time at 211-214 is hour and minute run together, so 14:05 goes out as 1405. DESCONTO and
    // MULTA come from the item's columns, not from valores_.
    return EscritorCnab240::segmentoB().com(QStringLiteral("Santander segmento B"), {
        Campo(1, 3, 3, '9', "033"),
        Campo(136, 150, 15, '9', valor([this] { return valores_.Face(); })),
        Campo(166, 180, 15, '9', valorCol(QStringLiteral("DESCONTO"))),
        Campo(196, 210, 15, '9', valorCol(QStringLiteral("MULTA"))),
        // The moment the record is written, as the frame's values are written: never the check's.
        Campo(211, 214, 4, '9', Campo::Conteudo([] { return FormatDateTime(QStringLiteral("hhnn"), QDateTime::currentDateTime()); }).doQuadro()),
        Campo(215, 225, 11, 'X'),
        Campo(226, 229, 4, '9', "0183"),
        Campo(230, 230, 1, '9', "0"),
        Campo(231, 240, 10, 'X'),
    });
}

Registro EscritorSantander::segmentoJ() const
{
    // The amount at 168-182 is Face(), not the gross that segment A sends. Positions 115-129 and
    // 130-144 are numeric fields given no content.
    return EscritorCnab240::segmentoJ().com(QStringLiteral("Santander segmento J"), {
        Campo(1, 3, 3, '9', "033"),
        Campo(18, 61, 44, '9', col(QStringLiteral("CODIGO_BARRA_BOLETO"))).chave(QStringLiteral("Código de barras")),
        Campo(62, 91, 30, 'X', primeiros(QStringLiteral("razao_social_favorecido"), 30)).primeiros(30),
        Campo(92, 99, 8, '9', dataCol(QStringLiteral("data_vencimento_sem_formato"))),
        Campo(115, 129, 15, '9'),
        Campo(130, 144, 15, '9'),
        Campo(145, 152, 8, '9', dataCol(QStringLiteral("data_pagamento_sem_formato"))),
        Campo(168, 182, 15, '9', valor([this] { return valores_.Face(); })),
        Campo(183, 202, 20, 'X', semAcentos(QStringLiteral("sequencial_item_pagamento"), -1)).chave(QStringLiteral("Seu Número")),
        Campo(203, 222, 20, '9', [this] { return parametro(QStringLiteral("identificacao_empresa")); }),
        Campo(223, 224, 2, 'X'),
    });
}

Registro EscritorSantander::segmentoO() const
{
    // nome_contribuinte stands at 62-91, where segment J has the payee's name. Positions 108-122
    // are not listed, so they are left to the base's segment O.
    return EscritorCnab240::segmentoO().com(QStringLiteral("Santander segmento O"), {
        Campo(1, 3, 3, '9', "033"),
        Campo(18, 61, 44, '9', col(QStringLiteral("CODIGO_BARRA_BOLETO"))).chave(QStringLiteral("Código de barras")),
        Campo(62, 91, 30, 'X', primeiros(QStringLiteral("nome_contribuinte"), 30)).primeiros(30),
        Campo(92, 99, 8, '9', dataCol(QStringLiteral("data_vencimento_sem_formato"))),
        Campo(100, 107, 8, '9', dataPagamentoCampo()),
        Campo(123, 142, 20, 'X', semAcentos(QStringLiteral("sequencial_item_pagamento"), -1)).chave(QStringLiteral("Seu Número")),
        Campo(143, 162, 20, '9', [this] { return parametro(QStringLiteral("identificacao_empresa")); }),
    });
}

Registro EscritorSantander::segmentoI() const
{
    // No base record lies under this one, so its fields must cover 1 to 240 by themselves, batch
    // number and sequence included. A field narrowed here needs a neighbour widened by as much.
    return Registro(QStringLiteral("Santander segmento I"), 240, {
        Campo(1, 3, 3, '9', "033"),
        Campo(4, 7, 4, '9', numeroLote()),
        Campo(8, 8, 1, '9', "3"),
        Campo(9, 13, 5, '9', sequencia()),
        Campo(14, 14, 1, 'X', "I"),
        Campo(15, 15, 1, '9', "0"),
        Campo(16, 17, 2, '9', "00"),
        Campo(18, 32, 15, 'X'),
        Campo(33, 72, 40, 'X', [this] { return MaiusculasSemAcentos(parametro(QStringLiteral("razao_social_empresa"))).left(40); }).primeiros(40),
        Campo(73, 112, 40, 'X', "OCT identificada"),
        Campo(113, 127, 15, '9', valor([this] { return valores_.Bruto; })),
        Campo(128, 135, 8, '9', dataPagamentoCampo()),
        Campo(136, 155, 20, 'X', semAcentos(QStringLiteral("sequencial_item_pagamento"), -1)).chave(QStringLiteral("Seu Número")),
        Campo(156, 175, 20, '9', [this] { return parametro(QStringLiteral("identificacao_empresa")); }),
        Campo(176, 184, 9, '9', [this] { return parametro(QStringLiteral("codigo_convenio_santander")); }),
        Campo(185, 230, 46, 'X'),
        Campo(231, 240, 10, 'X'),
    });
}

Registro EscritorSantander::segmentoNComum() const
{
    // Changes here reach all the tax codes; fields that vary from one tax to another belong in
    // blocoN.
    return EscritorCnab240::segmentoNComum().com(QStringLiteral("Santander segmento N"), {
        Campo(1, 3, 3, '9', "033"),
        Campo(18, 37, 20, 'X', semAcentos(QStringLiteral("sequencial_item_pagamento"), -1)).chave(QStringLiteral("Seu Número")),
        Campo(38, 57, 20, '9', [this] { return parametro(QStringLiteral("identificacao_empresa")); }),
        Campo(58, 87, 30, 'X', primeiros(QStringLiteral("nome_contribuinte"), 30)).primeiros(30),
    });
}

std::vector<Campo> EscritorSantander::blocoN(const QString& modalidade) const
{
    if (!tributo(modalidade))
        return {};
    // Defined once and shared by the branches: acrescimos, from the computed valores_, serves
    // codes 16 and 17, and mora, from the VALOR_MORA column, serves 18 and 22 to 24.
    auto acrescimos = valor([this] { return valores_.Acrescimos; });
    auto mora = valorCol(QStringLiteral("VALOR_MORA"));
    std::vector<Campo> banco;
    if (modalidade == QLatin1String("16")) {
        banco = {
            Campo(135, 142, 8, '9', dataPagamentoCampo()),
            Campo(143, 159, 17, '9', col(QStringLiteral("numero_referencia_tributo"))).chave(QStringLiteral("Número de referência")),
            Campo(175, 189, 15, '9'),
            Campo(190, 204, 15, '9', acrescimos),
        };
    } else if (modalidade == QLatin1String("17")) {
        banco = {
            Campo(117, 118, 2, '9', digitos(QStringLiteral("tipo_contribuinte"), -1)).chave(QStringLiteral("Tipo de contribuinte")),
            Campo(156, 170, 15, '9', acrescimos),
        };
    } else if (modalidade == QLatin1String("18")) {
        banco = {
            Campo(135, 142, 8, '9', dataPagamentoCampo()),
            Campo(158, 164, 7, '9', percentualReceita()),
            Campo(195, 209, 15, '9', mora),
        };
    } else if (em(modalidade, {"22", "23", "24"})) {
        // The field has 14 digits, 202-215, against the 15 that mora gets for code 18.
        banco = {Campo(202, 215, 14, '9', mora)};
    } else {
        // IPVA and licensing have no "1" at 163; they keep a blank there so the record stays at 240.
        if (modalidade != QLatin1String("25"))
            banco.push_back(Campo(162, 162, 1, 'X', "5"));
        // Codes 25, 26 and 27 meet here. Code 25 gets no field at 162 from this list and a blank
        // at 163; 26 gets 5 and then 1; 27 gets 5 and then a blank. From 164 on the three are
        // alike.
        banco.push_back(Campo(163, 163, 1, 'X', modalidade == QLatin1String("26") ? QStringLiteral("1") : QString()));
        banco.push_back(Campo(164, 175, 12, '9', digitos(QStringLiteral("novo_renavam"), -1)).chave(QStringLiteral("RENAVAM")));
        banco.push_back(Campo(176, 230, 55, 'X'));
    }
    // banco holds just the fields this bank lays out in its own way; the rest of the block comes
    // from the base for the same code.
    return substitui(EscritorCnab240::blocoN(modalidade), std::move(banco));
}

} // namespace santander

void gera_pagamento_eletronico_santander(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha)
{
    // The writer must outlive its records, whose lambdas hold its this; as a local it lives until
    // executaRemessa has returned.
    santander::EscritorSantander escritor;
    executaRemessa(janela, senha, escritor);
}

} // namespace korvo::remittance
