/*
 * Prints trade bills on preprinted stationery, one page per unpaid title listed beforehand in
 * korvo.clausula_in under key 2. The entry point asks once for the special terms, opens the title
 * query, composes every page on a recording printer, and then composes each page again on the
 * window's own printer. Each page is built line by line from the current title row, with the rural
 * property's address data taking precedence over the client's. Composing also writes the amount in
 * words into the window's fields and reuses its observation query, so the window is working state
 * as well as input. A title is marked as printed in the same step that closes its page.
 */
#include "returns/duplicata_prints.h"

#include "host/dialogs.h"
#include "platform/text/banktext.h"
#include "platform/text/numfmt.h"
#include "returns/boleto_common.h"

#include <algorithm>

namespace korvo::returns {

namespace {

using print::comp12;
using print::comp17;

// Each cut pairs the end position of a group, exclusive, with the separator written after it;
// whatever follows the last cut closes the result. Texto is an in-out argument: it comes back as
// the bare padded digits while the return value carries the punctuation. Text without any digit
// leaves it untouched.
QString formata(QString& Texto, int digitos, const std::vector<std::pair<int, QString>>& cortes)
{
    QString d = SomenteNumeros(Texto);
    if (d.isEmpty())
        return Texto;   // nothing to format: printed as stored
    // Stored numbers may carry more or fewer leading zeros than the format has, so they are
    // stripped before padding to the exact width. The size test keeps one digit, so "000" becomes
    // "0" and is then padded, not emptied.
    while (d.size() > 1 && d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    d = d.rightJustified(digitos, QLatin1Char('0'));
    Texto = d;
    QString r;
    int de = 0;
    for (const auto& [ate, separador] : cortes) {
        r += d.mid(de, ate - de) + separador;
        de = ate;
    }
    // Digits beyond `digitos` do not enter the result, though Texto keeps them.
    return r + d.mid(de, digitos - de);
}

// Takes no parameters: the selection must already be in korvo.clausula_in with chave = 2, and
// settled titles drop out through data_baixa. The due date is the original one when the
// configuration holds 'O' and the title has one, otherwise the current one. The lateral join takes
// the first related invoice, because a plain join would repeat a title, and so its page, for every
// invoice tied to it. The outer joins keep titles that lack a representative, bank, charge type or
// invoice.
QString sqlTitulos()
{
    return QStringLiteral(
        "SELECT tr.sequencial_titulo_receber, tr.numero_titulo, tr.data_emissao,\n"
        "       CASE WHEN (SELECT max(impressao_vencimento_fat) FROM korvo.config_korvo) = 'O'\n"
        "            THEN COALESCE(tr.data_vencimento_original, tr.data_vencimento) ELSE tr.data_vencimento END AS data_vencimento,\n"
        "       tr.valor, tr.desconto, tr.data_desconto, tr.abatimento,\n"
        "       ec.descricao AS descricao_especie_cobranca,\n"
        "       c.razao_social, COALESCE(c.endereco, '') || ' ' || COALESCE(c.numero, '') AS endereco, c.cep, c.cgc,\n"
        "       c.tipo_pessoa, c.inscricao_estadual, c.cidade AS descricao, c.uf,\n"
        "       COALESCE(c.endereco_cobranca, '') || ' ' || COALESCE(c.numero_cobranca, '')\n"
        "         || CASE WHEN c.cep_cobranca IS NOT NULL THEN ' - CEP.' || c.cep_cobranca ELSE '' END\n"
        "         || CASE WHEN c.cidade_cobranca IS NOT NULL THEN ' - ' || c.cidade_cobranca ELSE '' END\n"
        "         || CASE WHEN c.uf_cobranca IS NOT NULL THEN '-' || c.uf_cobranca ELSE '' END AS praca_pagamento,\n"
        "       COALESCE(c.bairro_cobranca, c.bairro, ' - ') AS bairro_cobranca,\n"
        "       CASE WHEN r.codigo_representante IS NULL THEN ''\n"
        "            ELSE r.codigo_representante::text || ' - ' || COALESCE(r.razao_social, '') END AS representante,\n"
        "       CASE WHEN b.codigo_banco IS NULL THEN '' ELSE b.codigo_banco::text || ' - ' || COALESCE(b.nome, '') END AS banco,\n"
        "       to_char(ns.data_saida, 'DD') AS nota_dia_saida\n"
        "  FROM korvo_fin.titulo_receber tr\n"
        "  JOIN korvo_fin.cliente c ON c.codigo_cliente = tr.codigo_cliente\n"
        "  LEFT JOIN korvo_fin.especie_cobranca ec ON ec.codigo_especie_cobranca = tr.codigo_especie_cobranca\n"
        "  LEFT JOIN korvo_fin.representante r ON r.codigo_representante = tr.codigo_representante\n"
        "  LEFT JOIN korvo_fin.banco b ON b.codigo_banco = tr.codigo_banco\n"
        "  LEFT JOIN LATERAL (SELECT n.data_saida\n"
        "                       FROM korvo_fin.relacionamento_titulo_receber rt\n"
        "                       JOIN korvo_mat.nota_saida n ON n.sequencial_nota_saida = rt.sequencial_nota_saida\n"
        "                      WHERE rt.sequencial_titulo_receber = tr.sequencial_titulo_receber\n"
        "                      ORDER BY rt.id_relacionamento_titulo_receber LIMIT 1) ns ON true\n"
        " WHERE tr.sequencial_titulo_receber IN (SELECT numero FROM korvo.clausula_in WHERE chave = 2)\n"
        "   AND tr.data_baixa IS NULL\n"
        " ORDER BY tr.sequencial_titulo_receber");
}

QString sqlObservacoes()
{
    return QStringLiteral(
        "SELECT id_titulo_receber_observacao, sequencial_titulo_receber, observacao1, observacao2, observacao3, observacao4\n"
        "  FROM korvo_fin.titulo_receber_observacao\n"
        " WHERE sequencial_titulo_receber = :sequencial_titulo_receber\n"
        " ORDER BY id_titulo_receber_observacao");
}

// A title may relate to several sales and give several rows; compoePagina reads the first, which
// the ORDER BY makes stable. No row at all is normal and means the client's own data is printed.
QString sqlPropriedade()
{
    return QStringLiteral(
        "SELECT pr.inscricao_produtor, pr.endereco, pr.cidade, pr.cep, pr.uf\n"
        "  FROM korvo_fin.relacionamento_titulo_receber rt\n"
        "  JOIN korvo_fin.venda_pdv v ON v.id_venda_pdv = rt.id_venda_pdv\n"
        "  JOIN korvo_coop.propriedade_rural pr ON pr.id_propriedade_rural = v.id_propriedade_rural\n"
        " WHERE rt.sequencial_titulo_receber = :p_sequencial_titulo_receber\n"
        " ORDER BY rt.id_relacionamento_titulo_receber");
}

// A commercial-agreement instruction on a title of an order with a contractual discount.
QString textoAcordo(qlonglong titulo)
{
    // COUNT without grouping gives one row even when nothing matches, so the field can be read
    // without an Eof test. The order and its items are tested with EXISTS, since one discounted
    // item is enough.
    db::Query q;
    q.Add(QStringLiteral("SELECT COUNT(*) AS quantidade"));
    q.Add(QStringLiteral("  FROM korvo_fin.instrucao_titulo it"));
    q.Add(QStringLiteral("  JOIN korvo_fin.instrucao_cobranca ic ON ic.codigo_instrucao_cobranca = it.codigo_instrucao_cobranca"));
    q.Add(QStringLiteral(" WHERE it.sequencial_titulo_receber = :titulo AND ic.campo_modificacao = 'A'"));
    q.Add(QStringLiteral("   AND EXISTS (SELECT 1 FROM korvo_fin.relacionamento_titulo_receber rt"));
    q.Add(QStringLiteral("                 JOIN korvo_ven.pedido p ON p.sequencial_pedido = rt.sequencial_pedido"));
    q.Add(QStringLiteral("                 JOIN korvo_ven.item_pedido ip ON ip.sequencial_pedido = p.sequencial_pedido"));
    q.Add(QStringLiteral("                WHERE rt.sequencial_titulo_receber = :titulo AND ip.desconto_contratual > 0)"));
    q.ParamByName(QStringLiteral("titulo")).setAsInteger(titulo);
    q.Open();
    return q.FieldByName(QStringLiteral("quantidade")).AsInteger() > 0 ? QStringLiteral("REF. ACORDO COMERCIAL") : QString();
}

void perguntaCondicoes(host::TF_Nota_Faturada& f)
{
    // The answer lives in the window, so a second run from the same window reuses it without
    // asking.
    if (f.CondicoesInformadas)
        return;
    const QString padrao = QStringLiteral("5,00%");
    // An input that returns no value counts as the default of 5,00%, whereas a blank answer is a
    // choice: it leaves the terms empty and no such sentence is printed.
    const QString resposta = dialogs().input(QStringLiteral("Condições Especiais"), QString(), padrao).value_or(padrao);
    f.CondicoesEspeciais = resposta.trimmed().isEmpty()
                               ? QString()
                               : QStringLiteral("APOS VCTO COBRAR COMIS.DE PERMANEN.DE ") + resposta + QStringLiteral(" AO MES");
    f.CondicoesInformadas = true;
}

// Moves a title from 'G' to 'I' and leaves any other state alone, so reprinting one already at 'I'
// changes nothing. The caller supplies the transaction.
void marcaDuplicata(qlonglong titulo)
{
    db::Query q;
    q.Add(QStringLiteral("UPDATE korvo_fin.titulo_receber SET situacao_duplicata = 'I'"));
    q.Add(QStringLiteral(" WHERE sequencial_titulo_receber = :sequencial_titulo_receber AND situacao_duplicata = 'G'"));
    q.ParamByName(QStringLiteral("sequencial_titulo_receber")).setAsInteger(titulo);
    q.ExecSQL();
}

// A value that does not fit its field of the stationery.
class CampoExcedido : public Error {
public:
    using Error::Error;
};

// The fields of one line of the stationery, placed in the order given. A text is cut where the next
// field's first printed character stands, one blank before it (blanks print nothing on the form, so a
// right-aligned amount's padding is no field). An amount is right-aligned in its columns and, when
// longer, runs on to the right as the alignment leaves it; one that would reach the next field (or
// pass the page) stops the print.
class LinhaDuplicata {
public:
    // Keeps a reference to the printer, which must outlive the line. The fields are only collected
    // until imprime, because the room for one depends on those added after it.
    LinhaDuplicata(print::ImpressoraTexto& p, int linha, const QString& titulo) : p_(p), linha_(linha), titulo_(titulo) {}

    LinhaDuplicata& texto(int coluna, const QString& t, const print::Fontes& f = {})
    {
        campos_.push_back({coluna, t, f});
        return *this;
    }
    // Right-aligned in `largura` columns.
    LinhaDuplicata& valor(int coluna, int largura, const QString& t)
    {
        campos_.push_back({coluna, AlinhaDireitaBrancos(t, largura), {}, true});
        return *this;
    }

    void imprime()
    {
        // Columns are counted in the default pitch whatever font a field uses, so widths in other
        // fonts are converted through the ratio of the two pitches.
        const double padrao = print::cpi(p_.FonteTamanhoPadrao);
        for (const Campo& c : campos_) {
            QString t = c.texto;
            // Blank fields go to the printer unmeasured, and the loop below ignores them as
            // neighbours too, so an empty value frees its room for the field on its left.
            if (c.texto.trimmed().isEmpty()) {
                p_.ImpF(linha_, c.coluna, t, c.fontes);
                continue;
            }
            // The last column the field may fill: the page's, or the one before the next field's
            // first printed character (a text keeps one blank more).
            double ultima = p_.TamanhoQteColunas;
            for (const Campo& outro : campos_) {
                const qsizetype brancos = outro.texto.size() - RemoveBrancosEsquerda(outro.texto).size();
                if (outro.coluna <= c.coluna || brancos == outro.texto.size())
                    continue;
                const double inicio = outro.coluna + brancos * padrao / print::cpi(outro.fontes, p_.FonteTamanhoPadrao);
                ultima = std::min(ultima, inicio - (c.valor ? 1 : 2));
            }
            const int cabem = std::max(0, int((ultima - c.coluna + 1) * print::cpi(c.fontes, p_.FonteTamanhoPadrao) / padrao + 1e-9));
            if (!c.valor)
                t = t.left(cabem);
            else if (t.size() > cabem)
                throw CampoExcedido(QStringLiteral("O valor %1 do título %2 não cabe no seu campo da duplicata (%3 posições).")
                                        .arg(t.trimmed(), titulo_)
                                        .arg(cabem));
            p_.ImpF(linha_, c.coluna, t, c.fontes);
        }
    }

private:
    struct Campo {
        int coluna;
        QString texto;
        print::Fontes fontes;
        bool valor = false;
    };
    print::ImpressoraTexto& p_;
    int linha_;
    QString titulo_;
    std::vector<Campo> campos_;
};

// Composes the title under the cursor of `t` on a printer the caller has already opened, and
// leaves closing or cancelling the page to the caller. `propriedade` must be open for the same
// title; `observacoes` is reopened here.
void compoePagina(host::TF_Nota_Faturada& f, print::ImpressoraTexto& p, const db::Query& t, const db::Query& propriedade,
                  db::Query& observacoes)
{
    auto campo = [&](const char* nome) { return t.FieldByName(QLatin1String(nome)).AsString(); };
    auto daPropriedade = [&](const char* nome, const char* senao) {
        // The choice is made field by field: a property without a CEP still prints its own
        // address, with the client's CEP beside it.
        const QString v = propriedade.Eof() ? QString() : propriedade.FieldByName(QLatin1String(nome)).AsString();
        return v.isEmpty() ? campo(senao) : v;
    };
    const qlonglong chave = t.FieldByName(QStringLiteral("sequencial_titulo_receber")).AsInteger();
    const double valor = t.FieldByName(QStringLiteral("valor")).AsFloat();
    const QString titulo = campo("numero_titulo");
    auto linha = [&](int l) { return LinhaDuplicata(p, l, titulo); };

    f.Extenso1.SetValue(valor);
    // The three slices take 3 x 43 = 129 characters, so 135 asterisks fill them to the end however
    // short the amount in words is, leaving no blank space after it on the form. The slices are by
    // position and may split a word.
    f.TextoExtenso = (f.Extenso1.Text() + QLatin1Char(' ') + RepeteCaractere(QLatin1Char('*'), 135)).trimmed();
    f.LinhaExtenso1 = f.TextoExtenso.mid(0, 43);
    f.LinhaExtenso2 = f.TextoExtenso.mid(43, 43);
    f.LinhaExtenso3 = f.TextoExtenso.mid(86, 43);

    const QDateTime emissao = t.FieldByName(QStringLiteral("data_emissao")).AsDateTime();
    const QString mes = Maiusculas(NomeMes(emissao.date().month()));
    const QString ano = FormatDateTime(QStringLiteral("yyyy"), emissao);
    const QString acordo = textoAcordo(chave);

    linha(7).texto(56, FormatDateTime(QStringLiteral("dd"), emissao) + QStringLiteral(" DE ") + mes + QStringLiteral(" DE ") + ano).imprime();
    linha(9).texto(7, mes).texto(22, ano).imprime();
    linha(11)
        .texto(29, titulo, {comp17})
        .texto(38, QStringLiteral("R$"))
        .valor(41, 10, FormatFloat(QStringLiteral(",0.00"), valor))
        .texto(53, titulo, {comp17})
        .texto(62, campo("data_emissao") == campo("data_vencimento") ? QStringLiteral("C/Apresen.") : campo("data_vencimento"), {comp12})
        .imprime();
    if (t.FieldByName(QStringLiteral("abatimento")).AsFloat() > 0)
        linha(13).texto(36, QStringLiteral("R$ ") + campo("abatimento") + QLatin1Char(' ') + acordo, {comp17}).imprime();
    else if (t.FieldByName(QStringLiteral("desconto")).AsFloat() > 0)
        linha(13).texto(38, campo("desconto")).texto(60, campo("data_desconto")).imprime();
    linha(14).texto(38, f.CondicoesEspeciais, {comp17}).texto(int(f.CondicoesEspeciais.size()) + 40, QStringLiteral(" ")).imprime();
    linha(15).texto(39, campo("razao_social")).imprime();
    linha(16).texto(39, daPropriedade("ENDERECO", "endereco")).imprime();
    linha(17)
        .texto(39, daPropriedade("CIDADE", "descricao"))
        .texto(66, daPropriedade("CEP", "cep"), {comp17})
        .texto(77, daPropriedade("UF", "uf") + QLatin1Char(' '), {comp17})
        .imprime();
    const QString praca = campo("praca_pagamento");
    linha(18).texto(39, praca.left(70), {comp17}).texto(int(praca.size()) + 39, QString()).imprime();
    linha(19).texto(39, campo("bairro_cobranca").left(50), {comp17}).imprime();
    // A local copy is needed because the formatting functions overwrite their argument. Any person
    // type other than 'J' is formatted as a CPF.
    QString cgc = campo("cgc");
    linha(20)
        .texto(39, campo("tipo_pessoa") == QLatin1String("J") ? formata_cnpj(cgc) : formata_cpf(cgc), {comp17})
        .texto(66, daPropriedade("INSCRICAO_PRODUTOR", "inscricao_estadual"), {comp17})
        .imprime();
    linha(22).texto(38, Maiusculas(RemoveAcentos(f.LinhaExtenso1))).imprime();
    linha(23).texto(38, Maiusculas(RemoveAcentos(f.LinhaExtenso2))).imprime();
    linha(24).texto(38, Maiusculas(RemoveAcentos(f.LinhaExtenso3))).imprime();
    if (!campo("nota_dia_saida").trimmed().isEmpty())
        linha(31).texto(29, campo("nota_dia_saida")).imprime();
    linha(32).texto(29, campo("descricao_especie_cobranca")).imprime();
    linha(33).texto(29, (QStringLiteral("REPRESENTANTE.: ") + campo("representante")).left(52)).imprime();

    // The query is closed before the new key is bound, as it may still be open on the previous
    // title, or on this one from the rehearsal.
    observacoes.Close();
    observacoes.ParamByName(QStringLiteral("sequencial_titulo_receber")).setAsInteger(chave);
    observacoes.Open();
    int l = 13;
    for (observacoes.First(); !observacoes.Eof(); observacoes.Next(), ++l)
        linha(l)
            .texto(2, observacoes.FieldByName(QStringLiteral("observacao1")).AsString())
            .texto(5, observacoes.FieldByName(QStringLiteral("observacao2")).AsString())
            .texto(13, observacoes.FieldByName(QStringLiteral("observacao3")).AsString())
            .valor(17, 10, FormatFloat(QStringLiteral("0.00"), observacoes.FieldByName(QStringLiteral("observacao4")).AsFloat()))
            .imprime();
}

} // namespace

// "12345678000195" is cut at 2, 5, 8 and 12 and gives "12.345.678/0001-95".
QString formata_cnpj(QString& Texto)
{
    return formata(Texto, 14, {{2, QStringLiteral(".")}, {5, QStringLiteral(".")}, {8, QStringLiteral("/")}, {12, QStringLiteral("-")}});
}

// "1234567890", stored without its leading zero, is padded to "01234567890" and gives
// "012.345.678-90"; the argument keeps the padded digits.
QString formata_cpf(QString& Texto)
{
    return formata(Texto, 11, {{3, QStringLiteral(".")}, {6, QStringLiteral(".")}, {9, QStringLiteral("-")}});
}

void impressao_duplicata_brumetova(host::TF_Nota_Faturada*& Form)
{
    if (!Form)
        throw Error(QStringLiteral("A janela de notas faturadas deve ser informada."));
    host::TF_Nota_Faturada& f = *Form;
    perguntaCondicoes(f);

    db::Query& titulos = f.Q_Impressao_Duplicata;
    titulos.Close();
    titulos.setSQL(sqlTitulos());
    titulos.Open();
    // Only the SQL is set here; the observation and property queries are opened later, once per
    // title, when the key is known.
    f.Q_Titulo_Observacao.Close();
    f.Q_Titulo_Observacao.setSQL(sqlObservacoes());
    db::Query propriedade;
    propriedade.setSQL(sqlPropriedade());

    print::ImpressoraTexto& p = f.RDPrintDup;
    // Both passes go through this one function, so the rehearsal measures the very fields that
    // will be printed. It works on the current row of `titulos`.
    auto compoe = [&](print::ImpressoraTexto& impressora) {
        const qlonglong chave = titulos.FieldByName(QStringLiteral("sequencial_titulo_receber")).AsInteger();
        propriedade.Close();
        propriedade.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).setAsInteger(chave);
        propriedade.Open();
        compoePagina(f, impressora, titulos, propriedade, f.Q_Titulo_Observacao);
    };

    // Every page is composed once before the first one prints: a value that does not fit its field
    // stops the run before any title is printed or marked.
    try {
        print::ImpressoraTexto ensaio(std::make_unique<print::SaidaGravada>());
        // The limits in LinhaDuplicata::imprime derive from the page width and the default font,
        // so the rehearsal must copy the real printer's settings or it would accept or refuse
        // different values.
        ensaio.TamanhoQteColunas = p.TamanhoQteColunas;
        ensaio.TamanhoQteLinhas = p.TamanhoQteLinhas;
        ensaio.FonteTamanhoPadrao = p.FonteTamanhoPadrao;
        for (titulos.First(); !titulos.Eof(); titulos.Next()) {
            ensaio.Abrir();
            compoe(ensaio);
            // Each rehearsed page is discarded; what matters is whether composing it throws.
            ensaio.Cancelar();
        }
    } catch (const CampoExcedido& e) {
        dialogs().error(e.message() + QStringLiteral("\nNenhuma duplicata foi impressa."));
        throw Abort();
    }

    // The rehearsal left the cursor at the end, so the same result set is walked again from its
    // first row, without running the title query a second time.
    for (titulos.First(); !titulos.Eof(); titulos.Next()) {
        const qlonglong chave = titulos.FieldByName(QStringLiteral("sequencial_titulo_receber")).AsInteger();
        p.Abrir();
        try {
            compoe(p);
        } catch (...) {
            // A page that failed while being composed is cancelled before the error goes on, so
            // the window's printer is not left with it open.
            p.Cancelar();
            throw;
        }
        // Setup is consulted for each title, so declining one skips that title alone and the loop
        // goes on to the next.
        if (!p.Setup()) {
            p.Fechar();   // cancelled: this title stays to be printed
            continue;
        }
        try {
            // The mark comes before Fechar within one callback: if the update fails, Fechar is not
            // reached and the page is cancelled below. Each title has its own call, so an error on
            // a later title comes after the earlier ones have been dealt with.
            GravaEmTransacaoPropria(db::Database::dataBase(), [&] {
                marcaDuplicata(chave);
                p.Fechar();
            });
        } catch (...) {
            p.Cancelar();
            throw;
        }
    }
}

} // namespace korvo::returns
