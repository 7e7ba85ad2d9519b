/*
 * Writes HSBC's payment file in the 240-position layout, by putting the bank's own fields over the
 * records that EscritorCnab240 builds. validaItem collects an item's problems, roteamento picks
 * its segments by payment mode, and the remaining methods build the file and batch frame and the
 * segments themselves. Most contents are functions that run when a record is written, so they read
 * the current item, the batch state and the amounts in valores_ at that moment. Those functions
 * hold the writer's address, so the writer must outlive every record it has built.
 */
#include "remittance/hsbc.h"

#include "platform/text/banktext.h"

namespace korvo::remittance {

namespace hsbc {

using cnab240::em;
using cnab240::Segmento;

namespace {

// The one test for bills behind the choice of segment and the batch header and trailer. The lists
// in validaItem spell out 30 and 31 themselves, so a new bill code has to be added there as well.
bool boleto(const QString& modalidade) { return em(modalidade, {"30", "31"}); }

// The 15-digit form, whose first zero the 14 places drop: a 15-digit number is refused, not cut.
QString inscricao14(const QString& numero) { return FormataDigitos15(numero); }

} // namespace

// pol_ is inherited state, so it is filled here, before any method of the writer can be called.
EscritorHsbc::EscritorHsbc()
{
    pol_.Programa = QStringLiteral("/*PRG #7325*/");
    pol_.ValidaCnpjCpf = true;
    pol_.Total = TotalAPagar::ValorTotal;
}

// Gives the last three digits of a postal code written with or without its hyphen: "12345-678" and
// "12345678" both give "678".
QString EscritorHsbc::sufixoCep(const QString& cep)
{
    // The size is tested first because at(5) needs an index inside the text. mid past the end
    // gives an empty text, so a code of five characters leaves the suffix field blank.
    return cep.size() > 5 && cep.at(5) == QLatin1Char('-') ? cep.mid(6, 3) : cep.mid(5, 3);
}

// Reports problems through c.problema and carries on, so one item can gather several of them in a
// single pass. The conditions follow what the segments need: mode 02 is asked for an agency but no
// account, since segment A fills its account with zeros.
void EscritorHsbc::validaItem(ContextoRemessa& c)
{
    preparaValidacao(c);
    const QString mod = c.aparado(QStringLiteral("modalidade_pagamento"));
    auto vazio = [&c](const char* col) { return c.vazio(QLatin1StringView(col)); };
    // An optional that holds no number is unequal to 399, so an item without a payee bank does not
    // count as HSBC here.
    const bool hsbc = c.numero(QStringLiteral("codigo_banco_fornecedor")) == std::optional<double>(399);
    const QString contaIncompleta = QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!");

    // A blank mode matches none of the lists below, so of the checks written out here only this
    // one reports it.
    if (mod.isEmpty())
        c.problema(QStringLiteral("Modalidade de pagamento inválida ou não preenchida!"));
    if (em(mod, {"01", "02", "03", "05", "07", "30", "31", "34"}) && vazio("codigo_banco_fornecedor"))
        c.problema(QStringLiteral("Código banco fornecedor incorreto!"));
    // For mode 01 and for bills the account is asked for only when the payee's bank is 399. Mode
    // 03 is asked for it whatever the bank, further down; the two conditions share no mode, so the
    // message cannot appear twice for one item.
    if (em(mod, {"01", "30", "31"}) && hsbc && (vazio("codigo_agencia_fornecedor") || vazio("conta_corrente") || vazio("digito_conta_corrente")))
        c.problema(contaIncompleta);
    if (mod == QLatin1String("02") && vazio("codigo_agencia_fornecedor"))
        c.problema(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
    if (mod == QLatin1String("03") && (vazio("codigo_agencia_fornecedor") || vazio("conta_corrente") || vazio("digito_conta_corrente")))
        c.problema(contaIncompleta);
    if (boleto(mod) && hsbc && vazio("carteira"))
        c.problema(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 30 ou 31!"));
    // Segment J rebuilds the barcode from its parts; without the check digit it would be short.
    if (boleto(mod) && vazio("DIGITO_CODIGO_BARRA"))
        c.problema(QStringLiteral("A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"));
    validaRotas(c, QStringLiteral("Finalidade do documento (tipo de serviço) não preenchida!"), false);
}

// Maps a payment mode to its segments, in the order they stand in the vector: bills give J alone,
// the accepted credits A and B, and mode 34 A, B and D. Any other mode gives an empty vector. The
// comparison with "34" is exact, so the mode has to arrive without surrounding blanks.
std::vector<Segmento> EscritorHsbc::roteamento(const QString& modalidade) const
{
    if (boleto(modalidade))
        return {{segmentoJ(), {}}};
    // Only HSBC's credits and its federal-tax collection go as A and B: a bill or a tax of another
    // code written so would be a credit to no account, its barcode lost.
    if (!em(modalidade, {"01", "02", "03", "05", "07", "34"}))
        return {};
    std::vector<Segmento> s{{segmentoA(), {}}, {segmentoB(), {}, true}};
    if (modalidade == QLatin1String("34"))
        s.push_back({segmentoD(), {}, true});
    return s;
}

// ------------------------------------------------------------------ the frame

Registro EscritorHsbc::headerArquivo() const
{
    // A substitute removes every base field it touches, even in part, so the ranges below must
    // cover whole base fields or verifica() finds a gap. Entries without a content, such as 39 to
    // 52, write blanks in place of whatever the base had there. The fields marked chave are never
    // cut: a value too long for its place is reported under the given name.
    return EscritorCnab240::headerArquivo().com(QStringLiteral("HSBC header de arquivo"), {
        Campo(1, 3, 3, '9', "399"),
        Campo(18, 18, 1, '9', "2"),
        Campo(19, 32, 14, '9', [this] { return inscricao14(parametro(QStringLiteral("cnpj_empresa"))); }).chave(QStringLiteral("CNPJ da empresa")),
        Campo(33, 38, 6, '9', [this] { return parametro(QStringLiteral("identificacao_empresa")); }).rotulo(QStringLiteral("Identificação da empresa")),
        Campo(39, 52, 14, 'X'),
        Campo(53, 57, 5, '9', [this] { return parametro(QStringLiteral("codigo_agencia")); }).chave(QStringLiteral("Agência da empresa")),
        Campo(58, 58, 1, 'X'),
        Campo(59, 70, 12, '9', [this] { return parametro(QStringLiteral("numero_conta_HSBC")); }).chave(QStringLiteral("Conta da empresa")),
        Campo(71, 71, 1, 'X', [this] { return MaiusculasSemAcentos(parametro(QStringLiteral("digito_conta_HSBC"))); }).chave(QStringLiteral("Dígito da conta da empresa")),
        Campo(72, 72, 1, 'X'),
        Campo(164, 166, 3, '9', "020"),
        Campo(167, 171, 5, '9', "01600"),
        Campo(172, 174, 3, 'X', "CPG"),
        Campo(175, 177, 3, 'X', "Y2K"),
        Campo(178, 191, 14, 'X'),
    });
}

// The service code at 10 to 11 comes from modalidadeLote_ and finalidadeLote_ when the record is
// written, so both must already describe the batch being opened. A bill batch gets "01" whatever
// finalidadeLote_ holds.
Registro EscritorHsbc::headerLote() const
{
    return EscritorCnab240::headerLote().com(QStringLiteral("HSBC header de lote"), {
        Campo(1, 3, 3, '9', "399"),
        Campo(10, 11, 2, '9', [this] { return boleto(modalidadeLote_) ? QStringLiteral("01") : finalidadeLote_; }),
        Campo(18, 18, 1, '9', "2"),
        Campo(19, 32, 14, '9', [this] { return inscricao14(parametro(QStringLiteral("cnpj_empresa"))); }).chave(QStringLiteral("CNPJ da empresa")),
        Campo(33, 38, 6, '9', [this] { return parametro(QStringLiteral("identificacao_empresa")); }).rotulo(QStringLiteral("Identificação da empresa")),
        Campo(39, 52, 14, 'X'),
        Campo(53, 57, 5, '9', [this] { return parametro(QStringLiteral("codigo_agencia")); }).chave(QStringLiteral("Agência da empresa")),
        Campo(58, 58, 1, 'X'),
        Campo(59, 70, 12, '9', [this] { return parametro(QStringLiteral("numero_conta_HSBC")); }).chave(QStringLiteral("Conta da empresa")),
        Campo(71, 71, 1, 'X', [this] { return MaiusculasSemAcentos(parametro(QStringLiteral("digito_conta_HSBC"))); }).chave(QStringLiteral("Dígito da conta da empresa")),
        Campo(72, 72, 1, 'X'),
        Campo(223, 223, 1, 'X', "N"),
        Campo(224, 240, 17, 'X'),
    });
}

// registrosLote_ and totalLote_ are read only as the trailer is written, so it must come after the
// batch's records have been counted and summed.
Registro EscritorHsbc::trailerLote() const
{
    // Built from nothing rather than over a base record, so these fields alone must cover
    // positions 1 to 240 without gap or overlap.
    return Registro(QStringLiteral("HSBC trailer de lote"), 240, {
        Campo(1, 3, 3, '9', "399"),
        Campo(4, 7, 4, '9', numeroLote()),
        Campo(8, 8, 1, '9', "5"),
        Campo(9, 17, 9, 'X'),
        Campo(18, 23, 6, '9', [this] { return QString::number(registrosLote_); }),
        Campo(24, 26, 3, 'X'),
        Campo(27, 41, 15, '9', [this] { return QString::number(totalLote_); }),
        // Boleto batches carry a blank and 15 zeros at 42-57.
        Campo(42, 240, 199, 'X', [this] { return boleto(modalidadeLote_) ? QStringLiteral(" 000000000000000") : QString(); }),
    });
}

Registro EscritorHsbc::trailerArquivo() const
{
    // The single blank field from 30 onwards displaces every base field in that range; positions 4
    // to 29 still come from the base record.
    return EscritorCnab240::trailerArquivo().com(QStringLiteral("HSBC trailer de arquivo"), {
        Campo(1, 3, 3, '9', "399"),
        Campo(30, 240, 211, 'X'),
    });
}

// ------------------------------------------------------------------ segments

Registro EscritorHsbc::segmentoA() const
{
    // Captured by copy in the fields below, because they run after this method has returned; each
    // call reads the mode of the item being written at that time.
    auto mod = [this] { return item(QStringLiteral("modalidade_pagamento")).trimmed(); };
    return EscritorCnab240::segmentoA().com(QStringLiteral("HSBC segmento A"), {
        Campo(1, 3, 3, '9', "399"),
        Campo(18, 20, 3, 'X', [this, k = db::Coluna(QStringLiteral("CODIGO_COMPENSACAO")), m = colunas_.modalidade] {
            return MaiusculasSemAcentos(cnab240::camaraCompensacao(item(k), item(m)));
        }).chave(QStringLiteral("Câmara de Compensação")),
        Campo(24, 28, 5, '9', [this, mod] {
            // Mode 02 does take the real agency, although its account is zeros, which is why
            // validaItem insists on an agency for it.
            return em(mod(), {"05", "07", "34"}) ? QStringLiteral("00000") : item(QStringLiteral("codigo_agencia_fornecedor"));
        }).chave(QStringLiteral("Agência do favorecido")),
        Campo(29, 29, 1, 'X'),
        Campo(30, 41, 12, '9', [this, mod] {
            // Account and check digit are chosen by the same modes and must stay in step: 02 and
            // 34 give twelve zeros with digit 0, 07 gives twelve ones with digit 1, and the others
            // take both from the item.
            const QString m = mod();
            if (em(m, {"02", "34"}))
                return QStringLiteral("000000000000");
            if (m == QLatin1String("07"))
                return QStringLiteral("111111111111");
            return item(QStringLiteral("conta_corrente_HSBC"));
        }).chave(QStringLiteral("Conta do favorecido")),
        Campo(42, 42, 1, 'X', [this, mod] {
            const QString m = mod();
            if (em(m, {"02", "34"}))
                return QStringLiteral("0");
            if (m == QLatin1String("07"))
                return QStringLiteral("1");
            return item(QStringLiteral("digito_conta_corrente_HSBC")).trimmed();
        }).chave(QStringLiteral("Dígito da conta do favorecido")),
        Campo(43, 43, 1, 'X'),
        Campo(74, 89, 16, 'X', [this] { return item(QStringLiteral("sequencial_item_pagamento")).trimmed(); }),
        Campo(90, 93, 4, 'X'),
        Campo(94, 101, 8, '9', dataCol(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO"))),
        Campo(102, 104, 3, 'X', "R$"),
        Campo(105, 121, 17, 'X'),
        Campo(122, 134, 13, '9', valor([this] { return valores_.Bruto; })),
        Campo(135, 135, 1, 'X', "N"),
        Campo(136, 229, 94, 'X'),
    });
}

Registro EscritorHsbc::segmentoB() const
{
    // Both postal code fields start from the same column: "12345-678" puts "12345" at 118 to 122
    // and "678" at 123 to 125.
    auto cep = [this] { return item(QStringLiteral("CEP_FORNECEDOR")); };
    return EscritorCnab240::segmentoB().com(QStringLiteral("HSBC segmento B"), {
        Campo(1, 3, 3, '9', "399"),
        Campo(19, 32, 14, '9', [this] { return inscricao14(item(QStringLiteral("cnpj_favorecido"))); }).chave(QStringLiteral("CPF/CNPJ do favorecido")),
        Campo(118, 122, 5, 'X', [cep] { return MaiusculasSemAcentos(cep()).left(5); }),
        Campo(123, 125, 3, 'X', [cep] { return MaiusculasSemAcentos(sufixoCep(cep())); }),
        Campo(128, 240, 113, 'X'),
    });
}

Registro EscritorHsbc::segmentoD() const
{
    // A complete record without a base, so a changed range here needs its neighbours adjusted to
    // keep 1 to 240 covered. The due date drops its first two characters and keeps six, so
    // "05032024" gives "032024". The amounts at 64 and 94 add up to Bruto: with Bruto 1050 and
    // Acrescimos 50 they are 1000 and 50.
    return Registro(QStringLiteral("HSBC segmento D"), 240, {
        Campo(1, 3, 3, '9', "399"),
        Campo(4, 7, 4, '9', numeroLote()),
        Campo(8, 8, 1, '9', "3"),
        Campo(9, 13, 5, '9', sequencia()),
        Campo(14, 14, 1, 'X', "D"),
        Campo(15, 39, 25, 'X'),
        Campo(40, 53, 14, '9', [this] { return inscricao14(item(QStringLiteral("cnpj_favorecido"))); }).chave(QStringLiteral("CPF/CNPJ do favorecido")),
        Campo(54, 57, 4, '9', col(QStringLiteral("CODIGO_PARAMETRO_PAG_INSS"))).rotulo(QStringLiteral("Código de pagamento do INSS")),
        Campo(58, 63, 6, '9', [this] { return item(QStringLiteral("DATA_VENCIMENTO")).mid(2, 6); }),
        Campo(64, 78, 15, '9', valor([this] { return valores_.Bruto - valores_.Acrescimos; })),
        Campo(79, 93, 15, '9', "000000000000000"),
        Campo(94, 108, 15, '9', valor([this] { return valores_.Acrescimos; })),
        Campo(109, 240, 132, 'X'),
    });
}

Registro EscritorHsbc::segmentoJ() const
{
    // Positions 18 to 61 hold the 44 digits of the barcode in its own order: bank 3, currency 1,
    // check digit 1, due factor 4, amount 10 and free field 25. A shift in any of these ranges
    // would break the code. The 13 places at 170 have no content and go out as zeros.
    return EscritorCnab240::segmentoJ().com(QStringLiteral("HSBC segmento J"), {
        Campo(1, 3, 3, '9', "399"),
        Campo(18, 20, 3, '9', col(QStringLiteral("codigo_banco_fornecedor"))).rotulo(QStringLiteral("Banco do boleto")),
        Campo(21, 21, 1, '9', "9"),
        Campo(22, 22, 1, '9', [this] { return item(QStringLiteral("DIGITO_CODIGO_BARRA")); }).chave(QStringLiteral("Dígito do código de barras")),
        Campo(23, 26, 4, '9', col(QStringLiteral("fator_vencimento"))).rotulo(QStringLiteral("Fator de Vencimento")),
        Campo(27, 36, 10, '9', valorCol(QStringLiteral("valor_documento"))),
        Campo(37, 61, 25, 'X', [this] { return MaiusculasSemAcentos(item(QStringLiteral("campo_livre"))); }).rotulo(QStringLiteral("Campo Livre")),
        Campo(92, 99, 8, '9', col(QStringLiteral("data_vencimento"))),
        Campo(100, 101, 2, 'X'),
        Campo(102, 114, 13, '9', valor([this] { return valores_.Face(); })),
        Campo(115, 116, 2, 'X'),
        Campo(117, 129, 13, '9', valor([this] { return valores_.Reducoes > 0 ? valores_.Reducoes : 0.0; })),
        Campo(130, 131, 2, 'X'),
        Campo(132, 144, 13, '9', valor([this] {
            // Reductions take precedence: with Reducoes 10 and Acrescimos 5, the field at 117
            // carries 10 and this one 0. Only when there are no reductions do the additions
            // appear, so Reducoes 0 and Acrescimos 5 give 0 and 5.
            return valores_.Reducoes <= 0 && valores_.Acrescimos > 0 ? valores_.Acrescimos : 0.0;
        })),
        Campo(153, 154, 2, 'X'),
        Campo(155, 167, 13, '9', valor([this] { return valores_.Bruto; })),
        Campo(168, 169, 2, 'X'),
        Campo(170, 182, 13, '9'),
        Campo(183, 202, 20, 'X', semAcentos(QStringLiteral("sequencial_item_pagamento"), -1)).chave(QStringLiteral("Seu Número")),
        Campo(203, 224, 22, 'X'),
        Campo(225, 225, 1, 'X', "N"),
        Campo(226, 240, 15, 'X'),
    });
}

} // namespace hsbc

void gera_pagamento_eletronico_hsbc(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha)
{
    // Lives on the stack for this one run, so the records built from it, whose fields point back
    // to it, must not be kept after executaRemessa returns.
    hsbc::EscritorHsbc escritor;
    executaRemessa(janela, senha, escritor);
}

} // namespace korvo::remittance
