// The detail records of the CNAB 240 payment file and the routing of a batch's items to them.
#include "remittance/cnab240.h"

#include "platform/text/banktext.h"
#include "platform/text/numfmt.h"

namespace korvo::remittance::cnab240 {

namespace {

// Compares with the exact text "F" alone: "F" gives 1, and everything else, an empty text
// included, gives 2.
QString pessoa(const QString& tipo) { return tipo == QLatin1String("F") ? QStringLiteral("1") : QStringLiteral("2"); }

} // namespace

// Picks the detail records by the text of the modality and pairs each with a condition, which
// stays empty except for segment W. The list puts the main record first: A before B, J before
// J-52, O before W. The fields of these records read the item through this writer, so a record
// must not be used after the writer is gone.
std::vector<Segmento> EscritorCnab240::roteamento(const QString& modalidade) const
{
    // All five share this pair, yet segment A fills positions 225-226 only for batches of 41 and
    // 43. A credit modality added here has to be weighed against that test too.
    if (em(modalidade, {"01", "03", "05", "41", "43"}))
        return {{segmentoA(), {}}, {segmentoB(), {}}};
    if (em(modalidade, {"30", "31"}))
        return {{segmentoJ(), {}}, {segmentoJ52(), {}}};
    // Whether W applies depends on the item and not on the modality, so W is listed for every 11
    // and the flag pagamento_fgts is read only when the condition is called.
    if (modalidade == QLatin1String("11"))
        return {{segmentoO(), {}}, {segmentoW(), [this] { return c_->ligado(QStringLiteral("pagamento_fgts")); }}};
    // The modality goes along because the tax layouts part ways after the shared fields, as blocoN
    // shows.
    if (em(modalidade, {"16", "17", "18"}))
        return {{segmentoN(modalidade), {}}};
    // No match gives an empty list, not an exception. Modalities 21 to 27 end here as well
    // although blocoN has layouts for them, so giving a modality a block is not enough to route
    // it.
    return {};
}

// Uses the same due date column that segment J writes at 92-99, which keeps the date inside the
// barcode and the printed one in step. Change both together.
QString EscritorCnab240::codigoBarras() const { return codigoBarrasVencimento(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")); }

// Collects the barcode's parts from the current item and leaves the assembly to
// codigoBarrasBoleto. The due date column is a parameter, so a layout that goes by another date
// can reuse the rest. The parts are read at each call, hence the item must already be the current
// one.
QString EscritorCnab240::codigoBarrasVencimento(const QString& colunaVencimento) const
{
    DadosCodigoBarras d;
    d.Banco = item(QStringLiteral("codigo_banco_fornecedor"));
    d.Digito = item(QStringLiteral("DIGITO_CODIGO_BARRA"));
    d.Fator = item(QStringLiteral("fator_vencimento"));
    d.ValorDocumento = itemValor(QStringLiteral("valor_documento"));
    d.CampoLivre = item(QStringLiteral("campo_livre"));
    d.Vencimento = itemData(colunaVencimento).date();
    // The document amount above comes straight from a column, while this one comes from the
    // amounts kept in valores_. Those have to belong to the same item by the time the field is
    // formatted, or the barcode would mix two items.
    d.ValorBruto = valores_.Bruto;
    return codigoBarrasBoleto(d);
}

// ------------------------------------------------------------------ credits

Registro EscritorCnab240::segmentoA() const
{
    // Each field gives its first and last position, counted from 1 and both included, then its
    // width: 9 to 13 is 5. The fields follow one another without a gap up to 240, so widening one
    // means moving its neighbours. Contents given as functions run when the field is formatted,
    // not here, which lets the record be built before the item's values are read.
    return Registro(QStringLiteral("CNAB 240 segmento A"), 240, {
        Campo(1, 3, 3, '9', bancoParametro()),
        Campo(4, 7, 4, '9', numeroLote()),
        Campo(8, 8, 1, '9', "3"),
        Campo(9, 13, 5, '9', sequencia()),
        Campo(14, 14, 1, 'X', "A"),
        Campo(15, 15, 1, '9', "0"),
        Campo(16, 17, 2, '9', "00"),
        Campo(18, 20, 3, '9', [this, k = db::Coluna(QStringLiteral("CODIGO_COMPENSACAO")), m = colunas_.modalidade] {
            // The clearing house depends on two columns together. Which columns they are was fixed
            // when the record was built; their values are read now, from the item being written.
            return TextoAscii(camaraCompensacao(item(k), item(m)));
        }).rotulo(QStringLiteral("Câmara de Compensação")),
        Campo(21, 23, 3, '9', col(QStringLiteral("codigo_banco_fornecedor"))).rotulo(QStringLiteral("Banco do favorecido")),
        Campo(24, 28, 5, '9', col(QStringLiteral("codigo_agencia_fornecedor"))).rotulo(QStringLiteral("Agência do favorecido")),
        Campo(29, 29, 1, 'X', col(QStringLiteral("digito_agencia_fornecedor"))).chave(QStringLiteral("Dígito da agência do favorecido")),
        Campo(30, 41, 12, '9', col(QStringLiteral("conta_corrente"))).rotulo(QStringLiteral("Conta do favorecido")),
        // A digit of one or two characters, from 42, blanks at its end not counted.
        Campo(42, 43, 2, 'X', [this, c = db::Coluna(QStringLiteral("digito_conta_corrente"))] { return semBrancosAoFim(item(c)); })
            .chave(QStringLiteral("Dígito da conta do favorecido")),
        Campo(44, 73, 30, 'X', semAcentos(QStringLiteral("razao_social_favorecido"), 30)).primeiros(30),
        Campo(74, 93, 20, 'X', [this] { return c_->referenciaEmpresa(); }),
        Campo(94, 101, 8, '9', [this] { return dataTexto(dataPagamento()); }),
        Campo(102, 104, 3, 'X', "BRL"),
        Campo(105, 119, 15, '9'),
        Campo(120, 134, 15, '9', valor([this] { return valores_.Bruto; })),
        Campo(135, 154, 20, 'X'),
        Campo(155, 162, 8, '9'),
        Campo(163, 177, 15, '9'),
        Campo(178, 217, 40, 'X'),
        Campo(218, 219, 2, '9', col(QStringLiteral("COMP_TIPO_SERVICO"))).rotulo(QStringLiteral("Complemento do Tipo de Serviço")),
        Campo(220, 224, 5, '9', col(QStringLiteral("finalidade_doc"))).rotulo(QStringLiteral("Finalidade do documento")),
        Campo(225, 226, 2, 'X', [this] {
            // The test looks at the batch's modality, unlike the clearing house field, which reads
            // the item's. For other batches the empty text leaves both positions blank.
            if (!em(modalidadeLote_, {"41", "43"}))
                return QString();
            // Account types 02 and 12 give PP. Whatever else the column holds, a missing value
            // included, gives CC.
            return em(item(QStringLiteral("tipo_conta_titulo_pagar")), {"02", "12"}) ? QStringLiteral("PP") : QStringLiteral("CC");
        }).primeiros(2),
        Campo(227, 229, 3, 'X'),
        Campo(230, 230, 1, '9', "0"),
        Campo(231, 240, 10, 'X'),
    });
}

// Completes segment A with the payee's document, address and amounts. The amount at 136-150 is the
// same Bruto that A writes at 120-134, so the two records agree. Position 166 starts the computed
// Reducoes, while ABATIMENTO and VALOR_MORA on either side are read straight from the item's
// columns and do not follow a change in that computation.
Registro EscritorCnab240::segmentoB() const
{
    // One function serves both postal code fields, so they are cut from the same eight digits:
    // 01310100 puts 01310 at 118-122 and 100 at 123-125.
    auto cep = [this, c = db::Coluna(QStringLiteral("CEP_FORNECEDOR"))] { return FormataDigitos8(item(c)); };
    return Registro(QStringLiteral("CNAB 240 segmento B"), 240, {
        Campo(1, 3, 3, '9', bancoParametro()),
        Campo(4, 7, 4, '9', numeroLote()),
        Campo(8, 8, 1, '9', "3"),
        Campo(9, 13, 5, '9', sequencia()),
        Campo(14, 14, 1, 'X', "B"),
        Campo(15, 17, 3, 'X'),
        Campo(18, 18, 1, '9', [this, c = db::Coluna(QStringLiteral("tipo_pessoa_favorecido"))] { return pessoa(item(c)); }),
        Campo(19, 32, 14, '9', digitos(QStringLiteral("cnpj_favorecido"), -1)).chave(QStringLiteral("CPF/CNPJ do favorecido")),
        Campo(33, 62, 30, 'X', semAcentos(QStringLiteral("endereco_fornecedor"), 30)).primeiros(30),
        Campo(63, 67, 5, 'X'),
        Campo(68, 82, 15, 'X'),
        Campo(83, 97, 15, 'X', semAcentos(QStringLiteral("BAIRRO_FORNECEDOR"), 15)).primeiros(15),
        Campo(98, 117, 20, 'X', semAcentos(QStringLiteral("CIDADE_FORNECEDOR"), 20)).primeiros(20),
        Campo(118, 122, 5, '9', [cep] { return cep().left(5); }),
        Campo(123, 125, 3, 'X', [cep] { return cep().mid(5, 3); }).primeiros(3),
        Campo(126, 127, 2, 'X', semAcentos(QStringLiteral("UF_FORNECEDOR"), -1)).rotulo(QStringLiteral("UF do favorecido")),
        Campo(128, 135, 8, '9', dataCol(QStringLiteral("data_vencimento_sem_formato"))),
        Campo(136, 150, 15, '9', valor([this] { return valores_.Bruto; })),
        Campo(151, 165, 15, '9', valorCol(QStringLiteral("ABATIMENTO"))),
        Campo(166, 180, 15, '9', valor([this] { return valores_.Reducoes; })),
        Campo(181, 195, 15, '9', valorCol(QStringLiteral("VALOR_MORA"))),
        Campo(196, 210, 15, '9'),
        Campo(211, 225, 15, 'X'),
        Campo(226, 226, 1, '9', "0"),
        Campo(227, 232, 6, '9'),
        Campo(233, 240, 8, 'X'),
    });
}

// ------------------------------------------------------------------ boletos

Registro EscritorCnab240::segmentoJ() const
{
    // The barcode must stay in a field lying wholly inside 18-61, because faltaCodigoBarras
    // gathers the text of just those positions and skips a field that crosses either end. The four
    // amounts all come from valores_, so they describe one and the same calculation.
    return Registro(QStringLiteral("CNAB 240 segmento J"), 240, {
        Campo(1, 3, 3, '9', bancoParametro()),
        Campo(4, 7, 4, '9', numeroLote()),
        Campo(8, 8, 1, '9', "3"),
        Campo(9, 13, 5, '9', sequencia()),
        Campo(14, 14, 1, 'X', "J"),
        Campo(15, 15, 1, '9', "0"),
        Campo(16, 17, 2, '9', "00"),
        Campo(18, 61, 44, '9', [this] { return codigoBarras(); }).chave(QStringLiteral("Código de barras")),
        Campo(62, 91, 30, 'X', semAcentos(QStringLiteral("razao_social_favorecido"), 30)).primeiros(30),
        Campo(92, 99, 8, '9', dataCol(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))),
        Campo(100, 114, 15, '9', valor([this] { return valores_.Face(); })),
        Campo(115, 129, 15, '9', valor([this] { return valores_.Reducoes; })),
        Campo(130, 144, 15, '9', valor([this] { return valores_.Acrescimos; })),
        Campo(145, 152, 8, '9', [this] { return dataTexto(dataPagamento()); }),
        Campo(153, 167, 15, '9', valor([this] { return valores_.Bruto; })),
        Campo(168, 182, 15, '9'),
        Campo(183, 202, 20, 'X', [this] { return c_->referenciaEmpresa(); }),
        Campo(203, 222, 20, 'X'),
        Campo(223, 224, 2, '9', col(QStringLiteral("codigo_indice"))).rotulo(QStringLiteral("Código do Índice")),
        Campo(225, 230, 6, 'X'),
        Campo(231, 240, 10, 'X'),
    });
}

// Names the three parties of the boleto: payer, payee and drawer. Each takes 56 positions, made of
// 1 for the person type, 15 for the document and 40 for the name, so the groups start at 20, 76
// and 132 and the last ends at 187. The letter at 14 is J as in the main record, so the 52 at
// 18-19 is what tells the two apart.
Registro EscritorCnab240::segmentoJ52() const
{
    auto nome = [this](const char* c) { return semAcentos(QString::fromLatin1(c), 40); };
    auto numeros = [this](const char* c) { return digitos(QString::fromLatin1(c), -1); };
    // The column is made from the name at once and kept by the inner function, whose c hides the
    // outer one. Only the item's value is looked up later, on formatting.
    auto tipo = [this](const char* c) { return [this, c = db::Coluna(QString::fromLatin1(c))] { return pessoa(item(c)); }; };
    return Registro(QStringLiteral("CNAB 240 segmento J-52"), 240, {
        Campo(1, 3, 3, '9', bancoParametro()),
        Campo(4, 7, 4, '9', numeroLote()),
        Campo(8, 8, 1, '9', "3"),
        Campo(9, 13, 5, '9', sequencia()),
        Campo(14, 14, 1, 'X', "J"),
        Campo(15, 15, 1, 'X'),
        Campo(16, 17, 2, '9', "00"),
        Campo(18, 19, 2, '9', "52"),
        Campo(20, 20, 1, '9', tipo("TIPO_PESSOA_PAGADOR")),
        Campo(21, 35, 15, '9', numeros("CNPJ_CPF_PAGADOR")).chave(QStringLiteral("CPF/CNPJ do pagador")),
        Campo(36, 75, 40, 'X', nome("RAZAO_SOCIAL_PAGADOR")).primeiros(40),
        Campo(76, 76, 1, '9', tipo("TIPO_PESSOA_FAVORECIDO")),
        Campo(77, 91, 15, '9', numeros("CNPJ_FAVORECIDO")).chave(QStringLiteral("CPF/CNPJ do favorecido")),
        Campo(92, 131, 40, 'X', nome("RAZAO_SOCIAL_FAVORECIDO")).primeiros(40),
        Campo(132, 132, 1, '9', tipo("TIPO_PESSOA_SACADOR")),
        Campo(133, 147, 15, '9', numeros("CNPJ_CPF_SACADOR")).chave(QStringLiteral("CPF/CNPJ do sacador")),
        Campo(148, 187, 40, 'X', nome("RAZAO_SOCIAL_SACADOR")).primeiros(40),
        Campo(188, 240, 53, 'X'),
    });
}

// ------------------------------------------------------------------ bills and taxes

Registro EscritorCnab240::segmentoO() const
{
    // The barcode is taken ready from its column, not put together from parts as in segment J. It
    // sits at the same 18-61, where faltaCodigoBarras expects 44 digits beginning with 8.
    return Registro(QStringLiteral("CNAB 240 segmento O"), 240, {
        Campo(1, 3, 3, '9', bancoParametro()),
        Campo(4, 7, 4, '9', numeroLote()),
        Campo(8, 8, 1, '9', "3"),
        Campo(9, 13, 5, '9', sequencia()),
        Campo(14, 14, 1, 'X', "O"),
        Campo(15, 15, 1, '9', "0"),
        Campo(16, 17, 2, '9', "00"),
        Campo(18, 61, 44, 'X', semAcentos(QStringLiteral("codigo_barra_boleto"), -1)).chave(QStringLiteral("Código de barras")),
        Campo(62, 91, 30, 'X', semAcentos(QStringLiteral("razao_social_favorecido"), 30)).primeiros(30),
        Campo(92, 99, 8, '9', dataCol(QStringLiteral("data_vencimento_boleto"))),
        // A bill kept without its own payment date is paid on the payment's.
        Campo(100, 107, 8, '9', [this, k = db::Coluna(QStringLiteral("data_pagamento_boleto"))] {
            const QDateTime d = itemData(k);
            // 1899-12-30 is day zero of OLE dates and stands for an empty date. It is still a
            // valid QDateTime, so isValid alone would let it through and the bill would be written
            // as paid in 1899.
            return dataTexto(d.isValid() && d.date() != QDate(1899, 12, 30) ? d : dataPagamento());
        }),
        Campo(108, 122, 15, '9', valor([this] { return valores_.Bruto; })),
        Campo(123, 142, 20, 'X', [this] { return c_->referenciaEmpresa(); }),
        Campo(143, 162, 20, 'X', col(QStringLiteral("nosso_numero"))).chave(QStringLiteral("Nosso Número")),
        Campo(163, 230, 68, 'X'),
        Campo(231, 240, 10, 'X'),
    });
}

// Carries the Conectividade Social seal and its digit for an FGTS bill, behind segment O. The bank
// code is read from the payment here, where the other records in these routes take bancoParametro,
// so a change to that source does not reach this record.
Registro EscritorCnab240::segmentoW() const
{
    return Registro(QStringLiteral("CNAB 240 segmento W"), 240, {
        Campo(1, 3, 3, '9', [this] { return pagamento(QStringLiteral("codigo_banco")); }).primeiros(3),
        Campo(4, 7, 4, '9', numeroLote()),
        Campo(8, 8, 1, '9', "3"),
        Campo(9, 13, 5, '9', sequencia()),
        Campo(14, 14, 1, 'X', "W"),
        Campo(15, 15, 1, '9', "1"),
        Campo(16, 16, 1, '9', "1"),
        Campo(17, 96, 80, 'X'),
        Campo(97, 176, 80, 'X'),
        Campo(177, 178, 2, '9', "01"),
        Campo(179, 187, 9, '9', col(QStringLiteral("numero_lacre_conect_social"))).chave(QStringLiteral("Lacre do Conectividade Social")),
        Campo(188, 189, 2, '9', col(QStringLiteral("digito_lacre_conect_social"))).chave(QStringLiteral("Dígito do lacre do Conectividade Social")),
        Campo(190, 240, 51, 'X'),
    });
}

// Variant of segment W with the FGTS identification ahead of the seal. The contributor's
// identification keeps its letters here, while blocoN reduces the same column to digits.
Registro EscritorCnab240::segmentoWFgts() const
{
    // The qualified call takes this class's own segment W even if a subclass overrides it; a
    // subclass whose segmentoW returned this variant would otherwise call itself without end. The
    // new fields cover 179-240 exactly, 62 positions, which the base record divides at other
    // points. They have to go on filling that range whole.
    return EscritorCnab240::segmentoW().com({
        Campo(179, 184, 6, 'X', col(QStringLiteral("codigo_receita_tributo"))).chave(QStringLiteral("Código da receita")),
        Campo(185, 186, 2, 'X', col(QStringLiteral("tipo_contribuinte"))).chave(QStringLiteral("Tipo de contribuinte")),
        Campo(187, 200, 14, 'X', [this, c = db::Coluna(QStringLiteral("id_contribuinte"))] { return so_alfanumericos(item(c)); })
            .chave(QStringLiteral("Identificação do contribuinte")),
        Campo(201, 216, 16, 'X', col(QStringLiteral("id_fgts"))).chave(QStringLiteral("Identificador do FGTS")),
        Campo(217, 225, 9, '9', col(QStringLiteral("numero_lacre_conect_social"))).chave(QStringLiteral("Lacre do Conectividade Social")),
        Campo(226, 227, 2, '9', col(QStringLiteral("digito_lacre_conect_social"))).chave(QStringLiteral("Dígito do lacre do Conectividade Social")),
        Campo(228, 240, 13, 'X'),
    });
}

// Holds what the tax records have in common: header, company reference, contributor's name,
// payment date and total. Positions 111-230 stay blank here and are the very range that the fields
// of blocoN cover.
Registro EscritorCnab240::segmentoNComum() const
{
    return Registro(QStringLiteral("CNAB 240 segmento N"), 240, {
        Campo(1, 3, 3, '9', bancoParametro()),
        Campo(4, 7, 4, '9', numeroLote()),
        Campo(8, 8, 1, '9', "3"),
        Campo(9, 13, 5, '9', sequencia()),
        Campo(14, 14, 1, 'X', "N"),
        Campo(15, 15, 1, '9', "0"),
        Campo(16, 17, 2, '9', "00"),
        Campo(18, 37, 20, 'X', [this] { return c_->referenciaEmpresa(); }),
        Campo(38, 57, 20, 'X'),
        Campo(58, 87, 30, 'X', semAcentos(QStringLiteral("nome_contribuinte"), 30)).primeiros(30),
        Campo(88, 95, 8, '9', [this] { return dataTexto(dataPagamento()); }),
        Campo(96, 110, 15, '9', valor([this] { return valores_.Bruto; })),
        Campo(111, 230, 120, 'X'),
        Campo(231, 240, 10, 'X'),
    });
}

// Builds the tax-specific fields for 111-230, in ascending order and without gaps. First come the
// shared fields, then one layout chosen by the modality. Modalities it does not know give an empty
// block, not an error.
std::vector<Campo> EscritorCnab240::blocoN(const QString& modalidade) const
{
    const bool darj = modalidade == QLatin1String("21");
    const bool gare = em(modalidade, {"22", "23", "24"});
    const bool veiculo = em(modalidade, {"25", "26", "27"});
    // Past this test the modality is one of those named, which is why the last else below can
    // stand for the vehicle taxes without asking.
    if (!em(modalidade, {"16", "17", "18"}) && !darj && !gare && !veiculo)
        return {};
    // These three reach position 132. The modality field that may follow takes its text from
    // modalidadeLote_ on formatting, not from the parameter that chose the layout, so both must
    // speak of the same modality.
    std::vector<Campo> bloco{
        Campo(111, 116, 6, 'X', col(QStringLiteral("codigo_receita_tributo"))).chave(QStringLiteral("Código da receita")),
        Campo(117, 118, 2, '9', col(QStringLiteral("tipo_contribuinte"))).chave(QStringLiteral("Tipo de contribuinte")),
        Campo(119, 132, 14, '9', digitos(QStringLiteral("id_contribuinte"), -1)).chave(QStringLiteral("Identificação do contribuinte")),
    };
    // DARJ has no modality at 133-134.
    if (!darj)
        bloco.push_back(Campo(133, 134, 2, 'X', [this] { return modalidadeLote_.left(2); }).primeiros(2));

    auto bruto = valor([this] { return valores_.Bruto; });
    auto multa = valorCol(QStringLiteral("MULTA"));
    // Interest and charges: the two amounts in cents, added.
    auto juros = [this] {
        // Each amount is turned into cents before the sum, so the addition is done on cents and
        // not on fractions: 1.10 and 2.25 give 110 + 225 = 335. Modality 17 and DARJ do not use
        // this sum; each writes just one of the two amounts, in a field of its own.
        return QString::number(centavos(itemValor(QStringLiteral("VALOR_MORA"))) + centavos(itemValor(QStringLiteral("valor_outras_entidades"))));
    };
    auto vencimento = dataCol(QStringLiteral("data_vencimento_sem_formato"));
    std::vector<Campo> resto;
    if (modalidade == QLatin1String("16")) {
        // Starts at 135, after the modality field, and its widths 8, 17, 15, 15, 15, 8 and 18 add
        // up to the 96 positions left until 230.
        resto = {
            Campo(135, 142, 8, '9', primeiros(QStringLiteral("exercicio"), 8)),
            Campo(143, 159, 17, 'X', col(QStringLiteral("numero_referencia_tributo"))).chave(QStringLiteral("Número de referência")),
            Campo(160, 174, 15, '9', bruto),
            Campo(175, 189, 15, '9', multa),
            Campo(190, 204, 15, '9', juros),
            Campo(205, 212, 8, '9', vencimento),
            Campo(213, 230, 18, 'X'),
        };
    } else if (modalidade == QLatin1String("17")) {
        // The period is asked for with 6 characters here and 8 in modalities 16 and 18. There is
        // no fine, interest or due date field, so those columns are not sent.
        resto = {
            Campo(135, 140, 6, '9', primeiros(QStringLiteral("exercicio"), 6)),
            Campo(141, 155, 15, '9', bruto),
            Campo(156, 170, 15, '9', valorCol(QStringLiteral("valor_outras_entidades"))),
            Campo(171, 185, 15, '9'),
            Campo(186, 230, 45, 'X'),
        };
    } else if (modalidade == QLatin1String("18")) {
        resto = {
            Campo(135, 142, 8, '9', primeiros(QStringLiteral("exercicio"), 8)),
            Campo(143, 157, 15, '9', valorCol(QStringLiteral("valor_receita_bruta_acumulada"))),
            // The share of the gross revenue in hundredths of a percent.
            Campo(158, 164, 7, '9', [this] {
                const double receita = itemValor(QStringLiteral("valor_receita_bruta_acumulada"));
                // The check runs when the field is formatted and guards the division below.
                // Throwing Error stops the record instead of writing a meaningless percentage.
                if (receita == 0)
                    throw Error(QStringLiteral("DARF Simples sem o valor da receita bruta acumulada!"));
                // The factor 100 makes a percentage, and writing it as cents adds the two
                // decimals: 50 over 2000 gives 2.5, written as 250.
                return centavosTexto(valores_.Bruto / receita * 100);
            }),
            Campo(165, 179, 15, '9', bruto),
            Campo(180, 194, 15, '9', multa),
            Campo(195, 209, 15, '9', juros),
            Campo(210, 230, 21, 'X'),
        };
    } else if (darj) {
        // Begins at 133, the place left free by the modality field, and so fills 98 positions
        // where the other layouts fill 96. Interest comes from VALOR_MORA alone.
        resto = {
            Campo(133, 140, 8, '9', digitos(QStringLiteral("inscricao_estadual_tributo"), -1)).chave(QStringLiteral("Inscrição estadual")),
            Campo(141, 156, 16, '9', digitos(QStringLiteral("numero_titulo"), -1)).chave(QStringLiteral("Número do documento")),
            Campo(157, 171, 15, '9', bruto),
            Campo(172, 186, 15, '9'),
            Campo(187, 201, 15, '9', valorCol(QStringLiteral("VALOR_MORA"))),
            Campo(202, 216, 15, '9', multa),
            Campo(217, 224, 8, '9', vencimento),
            Campo(225, 230, 6, '9', primeiros(QStringLiteral("exercicio"), 6)),
        };
    } else if (gare) {
        // Interest and fine have 14 positions here against 15 elsewhere, which leaves room for the
        // single blank that closes the block at 230.
        resto = {
            Campo(135, 142, 8, '9', vencimento),
            Campo(143, 154, 12, '9', digitos(QStringLiteral("inscricao_estadual_tributo"), -1)).chave(QStringLiteral("Inscrição estadual")),
            Campo(155, 167, 13, '9', digitos(QStringLiteral("codigo_divida_ativa"), -1)).chave(QStringLiteral("Número da dívida ativa")),
            Campo(168, 173, 6, '9', primeiros(QStringLiteral("exercicio"), 6)),
            Campo(174, 186, 13, '9', digitos(QStringLiteral("numero_parcela_notificacao"), -1)).chave(QStringLiteral("Número da parcela/notificação")),
            Campo(187, 201, 15, '9', bruto),
            Campo(202, 215, 14, '9', juros),
            Campo(216, 229, 14, '9', multa),
            Campo(230, 230, 1, 'X'),
        };
    } else {
        // Serves 25, 26 and 27 with one layout. Only 26 puts a 1 in the field at 163-230; the
        // other two leave it blank. That choice is made while the block is built, from the
        // parameter, not on formatting.
        resto = {
            Campo(135, 138, 4, '9', primeiros(QStringLiteral("exercicio"), 4)),
            Campo(139, 147, 9, '9', digitos(QStringLiteral("renavam"), -1)).chave(QStringLiteral("RENAVAM")),
            Campo(148, 149, 2, 'X', primeiros(QStringLiteral("unidade_federativa"), 2)).primeiros(2),
            Campo(150, 154, 5, '9', digitos(QStringLiteral("codigo_municipio"), 5)),
            Campo(155, 161, 7, '9', digitos(QStringLiteral("placa"), 7)),
            Campo(162, 162, 1, 'X', primeiros(QStringLiteral("numero_parcela_notificacao"), 1)).primeiros(1),
            Campo(163, 230, 68, 'X', modalidade == QLatin1String("26") ? QStringLiteral("1") : QString()),
        };
    }
    // Appending after the shared fields keeps the positions ascending. The fields are moved, so
    // resto must not be read afterwards.
    for (Campo& c : resto)
        bloco.push_back(std::move(c));
    return bloco;
}

} // namespace korvo::remittance::cnab240
