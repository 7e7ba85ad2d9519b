/*
 * Builds the Unibanco payment file from records of 320 positions: a header, a detail record for
 * each payment item and a trailer with the totals. The entry points at the end hand
 * EscritorUnibanco to geraProprio with a limit on the number of records. Both validaItem and
 * gravaRegistros reach the detail through detalhe and monta, so an item is checked by building the
 * same record that is later written. monta picks the layout by modality and, except for modality
 * 30, adds a control number computed from the payee, the amount and the operation type. Validation
 * and writing keep separate running totals, in whole cents.
 */
#include "remittance/unibanco.h"

#include "platform/text/banktext.h"
#include "platform/text/numfmt.h"
#include "remittance/proprios.h"
#include "remittance/run.h"

#include <QDate>

namespace korvo::remittance {

using namespace proprios;

namespace {

// Length of the header, the trailer and both kinds of detail. In all of them the last field,
// 315-320, holds the record's number, so a change here means moving that field too.
constexpr int kTamanho = 320;

} // namespace

// The control number is (payee + amount) x operation type, filled with zeros on the left to 18
// digits. Input that is too long or not numeric gives nullopt instead of being cut, and monta
// turns that into a message for the user.
std::optional<QString> numeroControleUnibanco(const QString& favorecido, const QString& valor, const QString& tipoOperacao)
{
    // The operation type must be exactly one digit, so an empty one is refused here. The limits of
    // 18 and 13 digits are also what keeps the arithmetic below within 64 bits; widening either
    // one needs that bound worked out again.
    if (!SoDigitos(favorecido) || favorecido.size() > 18 || !SoDigitos(valor) || valor.size() > 13
        || !SoDigitos(tipoOperacao) || tipoOperacao.size() != 1)
        return std::nullopt;
    // (10^18 - 1 + 10^13 - 1) x 9 stays below 2^63: the product never needs more than 64 bits.
    const qint64 soma = favorecido.toLongLong() + valor.toLongLong();
    // For payee 100, amount 250 and type 5 this is 350 x 5 = 1750, returned as fourteen zeros and
    // "1750". Type 0 makes the product zero, so the result is eighteen zeros whatever the payee
    // and amount.
    const qint64 produto = soma * tipoOperacao.toLongLong();
    const QString r = QString::number(produto);
    const qsizetype inicio = std::max<qsizetype>(r.size() - 18, 1);
    const QString parte = r.mid(inicio - 1, 18);
    return QString(std::max<qsizetype>(18 - parte.size(), 0), QLatin1Char('0')) + parte;
}

namespace {

QString nove(const QString& v, int n) { return zeros_esquerda(nullptr, v, n); }

// Half to the even neighbour, on whole numbers.
qint64 arredondaPar(qint64 numerador, qint64 denominador)
{
    // Works only for a numerator that is not negative and a positive denominator, because C++
    // division truncates toward zero. The caller refuses a divisor of zero or less before coming
    // here.
    qint64 q = numerador / denominador;
    const qint64 r = numerador % denominador;
    // Doubling the remainder compares it with one half without fractions. 5/2 gives q = 2 with an
    // exact half and stays 2, as 2 is even; 7/2 gives q = 3 with an exact half and goes up to 4.
    if (2 * r > denominador || (2 * r == denominador && (q % 2) != 0))
        ++q;
    return q;
}

// The modalities monta has a branch for. The two must change together: a code added only here
// passes this check and then ends in monta's last else, and one added only to monta is refused by
// validaItem.
const QStringList kModalidades = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                                  QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("30"),
                                  QStringLiteral("31")};

// Holds the Unibanco rules and layouts on top of EscritorProprio. The layouts are const and take
// their data from the context, while the one field of its own, totalValidacao_, changes only
// during validation.
class EscritorUnibanco : public EscritorProprio {
public:
    explicit EscritorUnibanco(qint64 limiteRegistros)
        : EscritorProprio(QStringLiteral("/*PRG #7968*/"), TotalAPagar::PorItem, limiteRegistros)
    {
        pol_.NomeAntesDoVazio = true;
    }

    // Checks the required data first, so the user reads messages about the registration and not
    // about record positions, and then builds the whole record as a trial. The early returns keep
    // an item without a usable modality away from that trial.
    void validaItem(ContextoRemessa& c) override
    {
        const QString mod = c.aparado(QStringLiteral("modalidade_pagamento"));
        const QString descricao = c.texto(QStringLiteral("descricao_modalidade"));
        const bool titulo = c.aparado(QStringLiteral("tipo")) == QLatin1String("D");
        // A bank code that yields no number becomes 0, so it counts as a bank other than 409 and
        // is reported too.
        const auto bancoNaoUnibanco = [&] { return c.numero(QStringLiteral("codigo_banco_fornecedor")).value_or(0) != 409; };
        const QString msgBanco = QStringLiteral("Para esta modalidade ") + descricao + QStringLiteral(" o banco do favorecido deve ser 409-Unibanco!");
        // A lone "." is treated as a field left blank, so it does not satisfy a required number.
        const auto vazioOuPonto = [&](const QString& coluna) {
            const QString t = c.aparado(coluna);
            return t.isEmpty() || t == QLatin1String(".");
        };

        // These checks apply to items of tipo "D" only; other items go straight to the modality
        // checks below. None of them returns, so one item can report several problems at once.
        if (titulo) {
            if (mod == QLatin1String("02")) {
                if (bancoNaoUnibanco())
                    c.problema(msgBanco);
                // The first character of this same column becomes position 53 of the record and
                // the multiplier of the control number, so for these titles it can only be 5 or 7.
                const auto camara = c.numero(QStringLiteral("CODIGO_COMPENSACAO"));
                if (!camara || (*camara != 5 && *camara != 7))
                    c.problema(QStringLiteral("Para esta modalidade ") + descricao
                               + QStringLiteral(" deve ser informado no campo \"Câmaras de Compensação\" a opção DOC ou TED!"));
            } else if (mod == QLatin1String("03")) {
                if (bancoNaoUnibanco())
                    c.problema(msgBanco);
                if (vazioOuPonto(QStringLiteral("numero_titulo_banco")))
                    c.problema(QStringLiteral("É necessário informar o N° da OC no campo \"N° titulo banco\" no cadastro de titulos à pagar!"));
            } else if (mod == QLatin1String("04")) {
                if (bancoNaoUnibanco())
                    c.problema(msgBanco);
            }
            if (mod == QLatin1String("30") || mod == QLatin1String("31")) {
                if (vazioOuPonto(QStringLiteral("nosso_numero")))
                    c.problema(QStringLiteral("É necessário informar o \"Nosso Número\" na modalidade de pagamento!"));
            }
            if (mod == QLatin1String("30")) {
                const QString livre = c.aparado(QStringLiteral("campo_livre"));
                if (livre.isEmpty())
                    c.problema(QStringLiteral("É necessário informar o \"Campo Livre\"(25 posições) na modalidade de pagamento!"));
                else if (livre.startsWith(QLatin1Char('5')))
                    c.problema(QStringLiteral("Este boleto deve ser pago com a modalidade \"OCT / Cobrança Especial\" pois é uma cobrança sem registro!"));
            }
            // Apart from the currency digit, which is fixed, these are the pieces monta lays out
            // as the barcode at 125-168. Each one is tested by itself so that the message names
            // the field to fill in.
            if (mod == QLatin1String("31")) {
                if (c.vazio(QStringLiteral("codigo_banco_fornecedor")))
                    c.problema(QStringLiteral("É necessário informar o \"Código Banco Favorecido\" na modalidade de pagamento!"));
                if (c.vazio(QStringLiteral("digito_codigo_barra")))
                    c.problema(QStringLiteral("É necessário informar o \"Dígito do Código de Barra\" na modalidade de pagamento!"));
                if (c.vazio(QStringLiteral("fator_vencimento")))
                    c.problema(QStringLiteral("É necessário informar o \"Fator de Vencimento\" na modalidade de pagamento!"));
                if (c.vazio(QStringLiteral("campo_livre")))
                    c.problema(QStringLiteral("É necessário informar o \"Campo Livre\" na modalidade de pagamento!"));
                if (c.vazio(QStringLiteral("valor_documento")))
                    c.problema(QStringLiteral("É necessário informar o \"Valor Documento\" na modalidade de pagamento!"));
            }
        }
        if (mod.isEmpty()) {
            c.problema(QStringLiteral("Modalidade de pagamento inválida ou não preenchida!"));
            return;
        }
        // A modality without a layout would be counted but never written.
        if (!kModalidades.contains(mod)) {
            c.problema(QStringLiteral("A modalidade de pagamento ") + mod + QStringLiteral(" não pode ser enviada neste arquivo!"));
            return;
        }
        // The accumulated gross revenue is the divisor of the rate that monta computes for
        // modality 05, so a zero is reported here and the trial record is not built.
        if (mod == QLatin1String("05") && valorDe(c, QStringLiteral("valor_receita_bruta_acumulada")) == 0) {
            c.problema(QStringLiteral("Para a modalidade 05 é necessário informar a \"Receita Bruta Acumulada\" na modalidade de pagamento!"));
            return;
        }
        // The trial uses record number 0, since the real number is known only when writing.
        // detalhe must run before d.Bruto is added, because it is what fills it. The last lambda
        // drops the text it gets from centavosCampo: it is called for the check that the sum so
        // far fits the trailer's 13 digits.
        validaDetalhe(c, [&](DetalheValidado& d) {
            Registro r = detalhe(c, 0, d);
            totalValidacao_ += d.Bruto;
            return r;
        }, [this] { centavosCampo(totalValidacao_, 13, QStringLiteral("Total do arquivo")); });
    }

    // The order of the calls is the order of the records in the file: header, details, trailer.
    // The trailer has to come last because it needs the total and the count that the loop over the
    // details produces.
    void gravaRegistros(ContextoRemessa& c) override
    {
        c.grava(header(c));
        c.S.ValorGravado = 0;
        c.S.ValorTotalPagar = 0;
        c.S.QtdeRegistrosDetalhe = 0;
        // Starts at 1 for the header and gains 1 for the trailer, so it ends at 2.
        // QtdeTitulosRemessa follows the same steps but also grows with each detail: three items
        // leave it at 1 + 3 + 1 = 5.
        c.S.QtdeRegistrosComplementares = 1;
        QtdeTitulosRemessa = 1;
        qint64 total = 0;
        const qint64 registros = gravaDetalhes(c, [&](qint64 numero) {
            c.S.QtdeRegistrosDetalhe += 1;
            const DetalheValidado d = gravaDetalhe(c, numero, 6, [&](DetalheValidado& v) { return detalhe(c, numero, v); });
            c.S.ValorTotalPagar += d.Valores.Bruto;
            c.S.ValorGravado += d.Valores.Bruto;
            // Adds the whole cents parsed back from the text of the record's own amount field, not
            // the amounts in d.Valores. The trailer total therefore equals the sum of the digits
            // written in the details.
            total += d.Bruto;
            QtdeTitulosRemessa += 1;
        });
        QtdeTitulosRemessa += 1;
        c.S.QtdeRegistrosComplementares += 1;
        // The loop over the details has finished with the query, and the trailer still reads
        // qtd_pagamentos, so the cursor goes back to the first row.
        c.F.Q_Arquivo.First();
        c.grava(trailer(c, total, registros));
    }

private:
    // What monta returns for one item. The amounts in cents come from the formatted text, so they
    // agree digit for digit with what the record shows.
    struct ItemUnibanco {
        ValoresItem valores;
        qint64 face = 0;   // the title's face amount, the principal of a tax
        qint64 pago = 0;   // what the record pays: the gross amount the company settles
        Registro registro;
    };

    // The item's detail numbered contador, and its amounts into d (what it pays as Bruto).
    Registro detalhe(const ContextoRemessa& c, qint64 contador, DetalheValidado& d) const
    {
        // In validation contador is 0, and in writing it is the real record number. It affects
        // only positions 315-320, so a record that passes the trial has the same content elsewhere
        // when written from the same data.
        ItemUnibanco item = monta(c, contador);
        d.Valores = item.valores;
        d.Bruto = item.pago;
        return std::move(item.registro);
    }

    // Its number is fixed at 000001, so it must be the first record written. The company name is
    // cut to its 30 positions, while agency, account and digit are passed whole under a label that
    // names them to the user.
    Registro header(const ContextoRemessa& c) const override
    {
        Registro r(QStringLiteral("Unibanco header"), kTamanho, {
            Campo(1, 1, 1, '9', "0"),
            Campo(2, 2, 1, '9', "1"),
            Campo(3, 9, 7, 'X', "REMESSA"),
            Campo(10, 11, 2, '9', "08"),
            Campo(12, 25, 14, 'X', "CONTAS A PAGAR"),
            Campo(26, 29, 4, '9', parametro(c, QStringLiteral("codigo_agencia"))).chave(QStringLiteral("Agência da empresa")),
            Campo(30, 35, 6, '9', parametro(c, QStringLiteral("numero_conta"))).chave(QStringLiteral("Conta da empresa")),
            Campo(36, 36, 1, '9', parametro(c, QStringLiteral("digito_conta"))).chave(QStringLiteral("Dígito da conta da empresa")),
            Campo(37, 66, 30, 'X', MaiusculasSemAcentos(parametro(c, QStringLiteral("razao_social_empresa"))).left(30)),
            Campo(67, 84, 18, 'X', "409UNIBANCO"),
            Campo(85, 90, 6, '9', ddmmaa(QDateTime(hoje_, QTime()))),
            Campo(91, 314, 224, 'X'),
            Campo(315, 320, 6, '9', "000001"),
        });
        r.verifica();
        return r;
    }

    Registro trailer(const ContextoRemessa& c, qint64 total, qint64 registros) const
    {
        // With no rows there is no quantity to read, so the field gets an empty value. The count
        // at 21-26 and the record's own number at 315-320 are the same figure, the one
        // gravaDetalhes returned.
        const QString qtd = c.F.Q_Arquivo.IsEmpty() ? QString() : c.texto(QStringLiteral("qtd_pagamentos"));
        Registro r(QStringLiteral("Unibanco trailer"), kTamanho, {
            Campo(1, 1, 1, '9', "9"),
            Campo(2, 7, 6, '9', qtd).primeiros(6),
            Campo(8, 20, 13, '9', centavosCampo(total, 13, QStringLiteral("Total do arquivo"))),
            Campo(21, 26, 6, '9', QString::number(registros)),
            Campo(27, 314, 288, 'X'),
            Campo(315, 320, 6, '9', QString::number(registros)),
        });
        r.verifica();
        return r;
    }

    // Builds the record in one of two shapes. Modality 30 has a layout of its own, starting with
    // "1", and returns early without a control number. The others start with "2", share a set of
    // common fields, add those of their branch and finish with the control number. Data that
    // cannot make a record raises ProblemaItem.
    ItemUnibanco monta(const ContextoRemessa& c, qint64 contador) const
    {
        ItemUnibanco item;
        const QString mod = c.aparado(QStringLiteral("modalidade_pagamento"));
        item.valores = valoresDoItem(c, hoje_);
        const ValoresItem& v = item.valores;
        // Formatting to 13 digits comes first and the number is read back from the text, so
        // amounts used in later sums and in the tax rate are exactly those that fit the file.
        const QString face = centavosCampo(v.Face(), 13, QStringLiteral("Valor do documento"));
        item.face = face.toLongLong();
        const QString pago = centavosCampo(v.Bruto, 13, QStringLiteral("Valor a pagar"));
        item.pago = pago.toLongLong();

        const QString agencia = parametro(c, QStringLiteral("codigo_agencia"));
        const QString conta = parametro(c, QStringLiteral("numero_conta"));
        const QString digitoConta = parametro(c, QStringLiteral("digito_conta"));
        // The company's agency, account and digit from de.
        const auto contaEmpresa = [&](std::vector<Campo>& campos, int de) {
            campos.push_back(Campo(de, de + 3, 4, '9', agencia).chave(QStringLiteral("Agência da empresa")));
            campos.push_back(Campo(de + 4, de + 9, 6, '9', conta).chave(QStringLiteral("Conta da empresa")));
            campos.push_back(Campo(de + 10, de + 10, 1, '9', digitoConta).chave(QStringLiteral("Dígito da conta da empresa")));
        };
        const QString dataPagamento = ddmmaa(c.F.Q_Pagamento.FieldByName(QStringLiteral("data_pagamento")).AsDateTime());
        const QString registro = QString::number(contador);

        if (mod == QLatin1String("30")) {
            std::vector<Campo> campos{Campo(1, 1, 1, '9', "1")};
            // The company's account is written three times, each copy taking 4 + 6 + 1 = 11
            // positions: 2-12, 13-23 and 24-34. The next field therefore starts at 35.
            for (const int de : {2, 13, 24})
                contaEmpresa(campos, de);
            campos.insert(campos.end(), {
                Campo(35, 36, 2, '9', "01"),
                Campo(37, 43, 7, 'X'),
                Campo(44, 68, 25, '9', c.aparado(QStringLiteral("sequencial_item_pagamento"))),
                Campo(69, 70, 2, '9', "14"),
                Campo(71, 72, 2, '9', "01"),
                Campo(73, 83, 11, '9', c.texto(QStringLiteral("nosso_numero"))).chave(QStringLiteral("Nosso Número")),
                Campo(84, 89, 6, '9', dataPagamento),
                Campo(90, 102, 13, '9', centavosCampo(valorDe(c, QStringLiteral("valor_documento")), 13, QStringLiteral("Valor do documento"))),
                Campo(103, 115, 13, '9', centavosCampo(valorDe(c, QStringLiteral("VALOR_MORA")), 13, QStringLiteral("Valor da mora"))),
                Campo(116, 128, 13, '9'),
                Campo(129, 141, 13, '9', centavosCampo(v.Reducoes, 13, QStringLiteral("Valor das deduções"))),
                Campo(142, 154, 13, '9', pago),
                Campo(155, 167, 13, '9', centavosCampo(v.Acrescimos, 13, QStringLiteral("Valor dos acréscimos"))),
                Campo(168, 314, 147, 'X'),
                Campo(315, 320, 6, '9', registro),
            });
            Registro r(QStringLiteral("Unibanco modalidade 30"), kTamanho, std::move(campos));
            r.verifica();
            item.registro = std::move(r);
            return item;
        }

        // Bank and agency are brought to 4 digits each so that, with an account of 10, they make
        // the 18 digits the control number takes as the payee. An account with more digits exceeds
        // that limit and is refused further down.
        const QString banco = nove(c.texto(QStringLiteral("codigo_banco_fornecedor")), 4);
        const QString agenciaFav = nove(c.texto(QStringLiteral("codigo_agencia_fornecedor")), 4);
        const QString contaCorrente = c.texto(QStringLiteral("conta_corrente"));
        const QString digitoFav = c.aparado(QStringLiteral("digito_conta_corrente"));
        // The postal code is written in two separate places, so it is split into five and three
        // digits: 12345678 gives "12345" and "678".
        const QString cep = FormataDigitos8(c.texto(QStringLiteral("cep_fornecedor")));
        const QString cepInicio = cep.mid(0, 5);
        const QString cepFim = cep.mid(5, 3);
        const QString itemPagamento = c.aparado(QStringLiteral("sequencial_item_pagamento"));
        const QString nomeFavorecido = favorecidoDoItem(c).Nome;
        // Only "F" gives 01; any other value, an empty one included, is written as 02.
        const QString tipoInscricao = c.aparado(QStringLiteral("tipo_pessoa_favorecido")) == QLatin1String("F") ? QStringLiteral("01") : QStringLiteral("02");
        const QString inscricao = SomenteNumeros(c.texto(QStringLiteral("cnpj_favorecido")));
        const QString finalidade = c.texto(QStringLiteral("finalidade_doc")).left(1);
        const QString numeroTitulo = MaiusculasSemAcentos(c.texto(QStringLiteral("numero_titulo"))).left(15);
        // Used twice, at position 53 and as the multiplier of the control number, so both always
        // agree. Only the first character of the column counts.
        const QString tipoOperacao = nove(c.texto(QStringLiteral("CODIGO_COMPENSACAO")).left(1), 1);

        std::vector<Campo> campos{Campo(1, 1, 1, '9', "2")};
        contaEmpresa(campos, 2);
        // The fields need not be added in order, since each carries its own positions. These
        // common ones leave 13-50, 54, 68-82, 95-258, 261-262 and 281-314 for the modality's
        // branch, and 263-280 for the control number. A new branch has to fill all of those ranges
        // to complete the 320 positions.
        campos.insert(campos.end(), {
            Campo(51, 52, 2, '9', "40"),
            Campo(53, 53, 1, '9', tipoOperacao),
            Campo(55, 67, 13, '9', pago),
            Campo(83, 88, 6, '9', ddmmaa(QDateTime(hoje_, QTime()))),
            Campo(89, 94, 6, '9', dataPagamento),
            Campo(259, 260, 2, '9', "01"),
            Campo(315, 320, 6, '9', registro),
        });
        // The modality's fields after the common ones, into room kept for the whole record.
        campos.reserve(48);
        auto junta = [&campos](std::initializer_list<Campo> mais) { campos.insert(campos.end(), mais); };

        // Each branch sets this to 18 digits that follow positions 33-50 of its record. Where the
        // record has blanks there, zeros take their place, because the control number accepts
        // digits only.
        QString favorecidoControle;
        if (mod == QLatin1String("01")) {
            const bool digitoDuplo = digitoFav.size() >= 2;
            // A digit of two characters: its first at 50, after an account of nine; its second, or
            // the one, at 314 (what follows the first, whole, so that a longer one is refused).
            const QString contaFav = digitoDuplo ? nove(contaCorrente, 9) + nove(digitoFav.left(1), 1) : nove(contaCorrente, 10);
            const QString digito = MaiusculasSemAcentos(digitoDuplo ? digitoFav.mid(1) : digitoFav);
            // With account 12345 and digit "67" the ten account positions are "0000123456" and 314
            // receives "7". With digit "6" they are "0000012345" and 314 receives "6". Either way
            // bank, agency and account add up to 18 digits.
            favorecidoControle = banco + agenciaFav + contaFav;
            if (digitoDuplo)
                junta({Campo(41, 49, 9, '9', contaCorrente).chave(QStringLiteral("Conta do favorecido")), Campo(50, 50, 1, '9', digitoFav.left(1))});
            else
                junta({Campo(41, 50, 10, '9', contaCorrente).chave(QStringLiteral("Conta do favorecido"))});
            // The only branch with the postal code's first five digits in two places, 172-176 and
            // 307-311; its last three go to 30-32. Names and addresses are cut to their width, but
            // the document number and the check digits are passed whole, so one that is too long
            // is not shortened silently.
            junta({
                Campo(13, 29, 17, 'X'),
                Campo(30, 32, 3, 'X', cepFim),
                Campo(33, 36, 4, '9', banco).chave(QStringLiteral("Banco do favorecido")),
                Campo(37, 40, 4, '9', agenciaFav).chave(QStringLiteral("Agência do favorecido")),
                Campo(54, 54, 1, '9', finalidade),
                Campo(68, 82, 15, '9', itemPagamento),
                Campo(95, 124, 30, 'X', nomeFavorecido),
                Campo(125, 154, 30, 'X', MaiusculasSemAcentos(c.texto(QStringLiteral("endereco_fornecedor"))).left(30)),
                Campo(155, 169, 15, 'X', MaiusculasSemAcentos(c.texto(QStringLiteral("cidade_fornecedor"))).left(15)),
                Campo(170, 171, 2, 'X', MaiusculasSemAcentos(c.texto(QStringLiteral("uf_fornecedor"))).left(2)),
                Campo(172, 176, 5, '9', cepInicio),
                Campo(177, 196, 20, 'X'),
                Campo(197, 216, 20, 'X', MaiusculasSemAcentos(QStringLiteral("AGENCIA ") + c.texto(QStringLiteral("nome_banco_fornecedor"))).left(20)),
                Campo(217, 219, 3, '9', "000"),
                Campo(220, 234, 15, 'X', numeroTitulo),
                Campo(235, 236, 2, '9', "14"),
                Campo(237, 247, 11, 'X'),
                Campo(248, 258, 11, '9', "00000000000"),
                Campo(261, 261, 1, '9', "0"),
                Campo(262, 262, 1, 'X'),
                Campo(281, 282, 2, '9', tipoInscricao),
                Campo(283, 296, 14, '9', inscricao).chave(QStringLiteral("CPF/CNPJ do favorecido")),
                Campo(297, 306, 10, 'X'),
                Campo(307, 311, 5, '9', cepInicio),
                Campo(312, 312, 1, 'X'),
                Campo(313, 313, 1, 'X', MaiusculasSemAcentos(c.texto(QStringLiteral("digito_agencia_fornecedor"))))
                    .chave(QStringLiteral("Dígito da agência do favorecido")),
                Campo(314, 314, 1, 'X', digito).chave(QStringLiteral("Dígito da conta do favorecido")),
            });
        } else if (mod == QLatin1String("02") || mod == QLatin1String("03") || mod == QLatin1String("04")) {
            // The three modalities share most of the layout. 02 carries the account and a purpose
            // code, 03 the number of the OC and its due date, and 04 the payee's address in place
            // of an account.
            const bool m02 = mod == QLatin1String("02");
            const bool m03 = mod == QLatin1String("03");
            const bool m04 = mod == QLatin1String("04");
            // Modality 04 writes zeros even when the payee has an account on file, and the control
            // number uses the same zeros. The two must stay equal, since both stand for positions
            // 33-50.
            const QString contaFav = m04 ? QStringLiteral("0000000000") : nove(contaCorrente, 10);
            favorecidoControle = banco + agenciaFav + contaFav;
            junta({
                Campo(13, 29, 17, 'X'),
                Campo(30, 32, 3, 'X', m04 ? cepFim : QString()),
                Campo(33, 36, 4, '9', banco).chave(QStringLiteral("Banco do favorecido")),
                Campo(37, 40, 4, '9', agenciaFav).chave(QStringLiteral("Agência do favorecido")),
                Campo(41, 50, 10, '9', contaFav).chave(QStringLiteral("Conta do favorecido")),
                Campo(54, 54, 1, '9', m03 ? QStringLiteral("0") : finalidade),
                Campo(68, 82, 15, '9', itemPagamento),
                Campo(95, 124, 30, 'X', nomeFavorecido),
                Campo(235, 236, 2, '9', "14"),
                Campo(248, 258, 11, '9', "00000000000"),
            });
            if (m04) {
                junta({
                    Campo(125, 154, 30, 'X', MaiusculasSemAcentos(c.texto(QStringLiteral("endereco_fornecedor"))).left(30)),
                    Campo(155, 169, 15, 'X', MaiusculasSemAcentos(c.texto(QStringLiteral("cidade_fornecedor"))).left(15)),
                    Campo(170, 171, 2, 'X', MaiusculasSemAcentos(c.texto(QStringLiteral("uf_fornecedor"))).left(2)),
                    Campo(172, 176, 5, '9', cepInicio),
                });
            } else {
                junta({Campo(125, 176, 52, 'X')});
            }
            junta({Campo(177, 219, 43, 'X')});
            if (m03) {
                // The field is numeric, so letters, accents and punctuation are removed first:
                // "OC-123/4" becomes "1234".
                const QString oc = SomenteNumeros(RemoveAcentos(c.texto(QStringLiteral("numero_titulo_banco"))));
                // Validation requires bank 409 only for items of tipo "D", so items of another
                // tipo can get here with a different bank and take the second code.
                const bool unibanco = c.numero(QStringLiteral("codigo_banco_fornecedor")).value_or(0) == 409;
                // At 281-300 this modality writes the item's sequence number, where 02 and 04 have
                // the type and number of the payee's CPF or CNPJ.
                junta({
                    Campo(220, 234, 15, '9', oc).chave(QStringLiteral("Número da OC")),
                    Campo(237, 241, 5, '9', unibanco ? "77445" : "77500"),
                    Campo(242, 247, 6, '9', ddmmaa(dataDe(c, QStringLiteral("DATA_VENCIMENTO_ORIGINAL")))),
                    Campo(261, 262, 2, 'X'),
                    Campo(281, 300, 20, '9', c.texto(QStringLiteral("sequencial_item_pagamento"))).chave(QStringLiteral("Seu Número")),
                    Campo(301, 313, 13, 'X'),
                    Campo(314, 314, 1, 'X', MaiusculasSemAcentos(digitoFav)).chave(QStringLiteral("Dígito da conta do favorecido")),
                });
            } else {
                junta({
                    Campo(220, 234, 15, 'X', numeroTitulo),
                    Campo(237, 247, 11, 'X'),
                    Campo(261, 262, 2, 'X', m02 ? "0" : ""),
                    Campo(281, 282, 2, '9', tipoInscricao),
                    Campo(283, 296, 14, '9', inscricao).chave(QStringLiteral("CPF/CNPJ do favorecido")),
                });
                if (m02) {
                    // Here the whole trimmed value has to match, so "2" gives 00636 and "12"
                    // matches nothing. A purpose outside 1 to 4 leaves the code empty, which is
                    // why the field is declared as text and not as a number.
                    const QString f = c.aparado(QStringLiteral("finalidade_doc"));
                    QString codigo;
                    if (f == QLatin1String("1"))
                        codigo = QStringLiteral("00610");
                    else if (f == QLatin1String("2"))
                        codigo = QStringLiteral("00636");
                    else if (f == QLatin1String("3"))
                        codigo = QStringLiteral("00617");
                    else if (f == QLatin1String("4"))
                        codigo = QStringLiteral("00606");
                    junta({
                        Campo(297, 306, 10, 'X'),
                        Campo(307, 311, 5, 'X', codigo),
                        Campo(312, 313, 2, 'X'),
                        Campo(314, 314, 1, 'X', MaiusculasSemAcentos(digitoFav)).chave(QStringLiteral("Dígito da conta do favorecido")),
                    });
                } else {
                    junta({Campo(297, 314, 18, 'X')});
                }
            }
        } else if (mod == QLatin1String("05") || mod == QLatin1String("06") || mod == QLatin1String("07")) {
            // The tax modalities. They share the taxpayer's fields but differ in what 33-50 holds
            // and in how the amounts from 129 onward are arranged.
            const bool m05 = mod == QLatin1String("05");
            const bool m06 = mod == QLatin1String("06");
            QString campo33;
            if (m05) {
                const QString receita = centavosCampo(valorDe(c, QStringLiteral("valor_receita_bruta_acumulada")), 13, QStringLiteral("Receita bruta acumulada"));
                // This is the amount in whole cents that the division really uses. Testing it
                // again keeps a zero or negative divisor out of arredondaPar, whatever the earlier
                // check on the unformatted value accepted.
                const qint64 divisor = receita.toLongLong();
                if (divisor <= 0)
                    throw ProblemaItem(QStringLiteral("Para a modalidade 05 é necessário informar a \"Receita Bruta Acumulada\" na modalidade de pagamento!"));
                // The rate is in hundredths of a percent. A principal of 6500 cents on a revenue
                // of 1000000 cents gives 65, that is 0.65%, written "00065"; a principal of 6450
                // gives 64.5 and rounds to the even 64. The principal has at most 13 digits, so
                // multiplying by 10000 stays within 64 bits.
                const QString taxa = QString::number(arredondaPar(item.face * 10000, divisor));
                // A principal ten times the revenue already gives 100000, six digits. Letting it
                // through would make 13 + 6 = 19 digits where positions 33-50 hold 18.
                if (taxa.size() > 5)
                    throw ProblemaItem(QStringLiteral("A alíquota ") + taxa + QStringLiteral(" não cabe nos 5 dígitos do campo do arquivo!"));
                campo33 = receita + nove(taxa, 5);
                // The payee of a tax payment is this record's own 33-50, like every other modality's.
                favorecidoControle = campo33;
            } else if (m06) {
                // The reference takes 17 digits and position 50 is blank in the record, so a zero
                // is added to reach the 18 digits of the control number.
                const QString referencia = nove(c.texto(QStringLiteral("numero_referencia_tributo")), 17);
                favorecidoControle = referencia + QLatin1Char('0');
            } else {
                // Modality 07 leaves campo33 empty, so 33-50 are blank in the record and count as
                // zeros in the control number.
                favorecidoControle = QStringLiteral("000000000000000000");
            }
            const QString tipoContribuinte = c.aparado(QStringLiteral("tipo_contribuinte"));
            // For 06 the taxpayer type is swapped: 1 is written as 2, 2 as 1, and anything else as
            // 0. Modality 05 has a fixed value, and 07 takes the first character of the document
            // type.
            QString posicao68;
            if (m05)
                posicao68 = QStringLiteral("2");
            else if (m06)
                posicao68 = tipoContribuinte == QLatin1String("1") ? QStringLiteral("2") : tipoContribuinte == QLatin1String("2") ? QStringLiteral("1") : QStringLiteral("0");
            else
                posicao68 = c.texto(QStringLiteral("tipo_documento")).left(1);
            // The text at 238-247 is ten wide: 06 fills it with two spaces and the due date in
            // eight digits, while 05 and 07 leave it blank. The single digit at 237 also separates
            // 07 from the other two.
            junta({
                Campo(13, 32, 20, 'X'),
                Campo(54, 54, 1, '9', finalidade),
                Campo(68, 68, 1, '9', posicao68),
                Campo(69, 82, 14, '9', SomenteNumeros(c.texto(QStringLiteral("id_contribuinte")))).chave(QStringLiteral("Identificação do contribuinte")),
                Campo(95, 124, 30, 'X', MaiusculasSemAcentos(c.texto(QStringLiteral("nome_contribuinte"))).left(30)),
                Campo(125, 128, 4, 'X', c.texto(QStringLiteral("codigo_receita_tributo"))).chave(QStringLiteral("Código da receita")),
                Campo(235, 236, 2, '9', "14"),
                Campo(237, 237, 1, '9', m05 || m06 ? "1" : "2"),
                Campo(238, 247, 10, 'X', m06 ? QString(QStringLiteral("  ") + FormatDateTime(QStringLiteral("yyyymmdd"), dataDe(c, QStringLiteral("data_vencimento_sem_formato")))) : QString()),
                Campo(248, 258, 11, '9', c.texto(QStringLiteral("sequencial_item_pagamento"))).chave(QStringLiteral("Seu Número")),
                Campo(261, 262, 2, 'X'),
                Campo(281, 314, 34, 'X'),
            });
            // 06 writes its reference as a labelled numeric field, so a reference that is too long
            // is reported by name. 05 and 07 use one text field for the whole range, holding
            // revenue and rate for 05 and nothing for 07.
            if (m06)
                junta({
                    Campo(33, 49, 17, '9', c.texto(QStringLiteral("numero_referencia_tributo"))).chave(QStringLiteral("Número de referência")),
                    Campo(50, 50, 1, 'X'),
                });
            else
                junta({Campo(33, 50, 18, 'X', campo33)});
            // 05 and 06 give exercicio eight positions and 07 only six, so the amounts start at
            // 137 in one case and at 135 in the other. The blank fillers of 59 and 61 bring both
            // back to 234. The amounts differ as well: principal, fine and late charge here,
            // against gross, reductions and additions for 07.
            if (m05 || m06) {
                junta({
                    Campo(129, 136, 8, '9', c.texto(QStringLiteral("exercicio"))).primeiros(8),
                    Campo(137, 149, 13, '9', face),
                    Campo(150, 162, 13, '9', centavosCampo(valorDe(c, QStringLiteral("MULTA")), 13, QStringLiteral("Valor da multa"))),
                    Campo(163, 175, 13, '9', centavosCampo(valorDe(c, QStringLiteral("VALOR_MORA")), 13, QStringLiteral("Valor da mora"))),
                    Campo(176, 234, 59, 'X'),
                });
            } else {
                junta({
                    Campo(129, 134, 6, '9', c.texto(QStringLiteral("exercicio"))).primeiros(6),
                    Campo(135, 147, 13, '9', centavosCampo(v.Bruto, 13, QStringLiteral("Valor principal"))),
                    Campo(148, 160, 13, '9', centavosCampo(v.Reducoes, 13, QStringLiteral("Valor das deduções"))),
                    Campo(161, 173, 13, '9', centavosCampo(v.Acrescimos, 13, QStringLiteral("Valor dos acréscimos"))),
                    Campo(174, 234, 61, 'X'),
                });
            }
        } else if (mod == QLatin1String("31")) {
            const QString bancoBoleto = c.texto(QStringLiteral("codigo_banco_fornecedor"));
            favorecidoControle = nove(bancoBoleto, 4) + QStringLiteral("00000000000000");
            // Positions 125-168 hold the 44 characters of the boleto's barcode in order: bank 3,
            // currency 1, check digit 1, due factor 4, amount 10 and free field 25. The amount has
            // 10 digits here and not 13, so a document above 99,999,999.99 does not fit. The bank
            // also goes to 33-36 with four digits, and that is the part the control number uses.
            junta({
                Campo(13, 32, 20, 'X'),
                Campo(33, 36, 4, '9', bancoBoleto).rotulo(QStringLiteral("Banco do boleto")),
                Campo(37, 50, 14, 'X'),
                Campo(54, 54, 1, '9', finalidade),
                Campo(68, 82, 15, '9', itemPagamento),
                Campo(95, 124, 30, 'X', nomeFavorecido),
                Campo(125, 127, 3, '9', bancoBoleto).rotulo(QStringLiteral("Banco do boleto")),
                Campo(128, 128, 1, '9', "9"),
                Campo(129, 129, 1, '9', c.texto(QStringLiteral("digito_codigo_barra"))).chave(QStringLiteral("Dígito do código de barras")),
                Campo(130, 133, 4, '9', c.texto(QStringLiteral("fator_vencimento"))).rotulo(QStringLiteral("Fator de Vencimento")),
                Campo(134, 143, 10, '9', centavosCampo(valorDe(c, QStringLiteral("valor_documento")), 10, QStringLiteral("Valor do documento"))),
                Campo(144, 168, 25, 'X', MaiusculasSemAcentos(c.texto(QStringLiteral("campo_livre")))),
                Campo(169, 196, 28, 'X'),
                Campo(197, 216, 20, 'X', c.texto(QStringLiteral("nosso_numero"))).chave(QStringLiteral("Nosso Número")),
                Campo(217, 219, 3, 'X'),
                Campo(220, 234, 15, 'X', numeroTitulo),
                Campo(235, 236, 2, '9', "14"),
                Campo(237, 241, 5, 'X'),
                Campo(242, 247, 6, '9', ddmmaa(dataDe(c, QStringLiteral("data_vencimento_sem_formato")))),
                Campo(248, 258, 11, '9', "00000000000"),
                Campo(261, 262, 2, 'X'),
                Campo(281, 285, 5, '9', c.texto(QStringLiteral("codigo_agencia_fornecedor"))).chave(QStringLiteral("Agência do favorecido")),
                Campo(286, 300, 15, '9', contaCorrente).chave(QStringLiteral("Conta do favorecido")),
                Campo(301, 314, 14, 'X'),
            });
        } else {
            // validaItem already refuses modalities outside kModalidades, so this is reached only
            // if the list and the branches above stop matching. It stops the item before a record
            // with gaps can be built.
            throw ProblemaItem(QStringLiteral("A modalidade de pagamento ") + mod + QStringLiteral(" não pode ser enviada neste arquivo!"));
        }

        // Takes the same texts that go into the record. Payee 034112340000123456, amount 150000
        // cents and type 7 give 34112340000273456 x 7 = 238786380001914192.
        const auto controle = numeroControleUnibanco(favorecidoControle, pago, tipoOperacao);
        // A field too long makes the payee's data too long for the number: the field is told, by
        // the record it widens.
        if (!controle && Registro(QString(), kTamanho, campos).excedentes().empty())
            throw ProblemaItem(QStringLiteral("Não foi possível calcular o número de controle: os dados do favorecido (") + favorecidoControle
                               + QStringLiteral(") ou o tipo de operação (") + tipoOperacao + QStringLiteral(") não são numéricos!"));
        // The value is empty only when some other field is too long for its place. verifica must
        // then run on the finished record before it is returned, as it is the step that reports
        // that field.
        junta({Campo(263, 280, 18, '9', controle.value_or(QString()))});

        item.registro = Registro(QStringLiteral("Unibanco modalidade ") + mod, kTamanho, std::move(campos));
        item.registro.verifica();
        return item;
    }

    // Cents of the items validated so far. Nothing here sets it back to zero, so a writer object
    // is good for one validation pass; a second pass would add to the first. gravaRegistros does
    // not use it.
    qint64 totalValidacao_ = 0;
};

} // namespace

void gera_pagamento_eletronico_unibanco(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha)
{
    unibanco::geraComLimite(janela, senha, unibanco::kMaximoRegistros);
}

namespace unibanco {

// Takes the record limit as a parameter so that a caller can choose another one; the ordinary
// entry point above passes kMaximoRegistros. geraProprio receives the limit along with the writer
// type, whose constructor passes it on to EscritorProprio.
void geraComLimite(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha, qint64 limiteRegistros)
{
    geraProprio<EscritorUnibanco>(janela, senha, limiteRegistros);
}

} // namespace unibanco

} // namespace korvo::remittance
