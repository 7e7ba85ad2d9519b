#include "returns/duplicata_prints.h"

#include "host/dialogs.h"
#include "host/text/banktext.h"
#include "host/text/numfmt.h"
#include "returns/boleto_common.h"

namespace korvo::returns {

namespace {

using print::comp12;
using print::comp17;

QString formata(QString& Texto, int digitos, const std::vector<std::pair<int, QString>>& cortes)
{
    QString d = SomenteNumeros(Texto);
    if (d.isEmpty())
        return Texto;   // nothing to format: printed as stored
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
    return r + d.mid(de, digitos - de);
}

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
    if (f.CondicoesInformadas)
        return;
    const QString padrao = QStringLiteral("5,00%");
    const QString resposta = dialogs().input(QStringLiteral("Condições Especiais"), QString(), padrao).value_or(padrao);
    f.CondicoesEspeciais = resposta.trimmed().isEmpty()
                               ? QString()
                               : QStringLiteral("APOS VCTO COBRAR COMIS.DE PERMANEN.DE ") + resposta + QStringLiteral(" AO MES");
    f.CondicoesInformadas = true;
}

void marcaDuplicata(qlonglong titulo)
{
    db::Query q;
    q.Add(QStringLiteral("UPDATE korvo_fin.titulo_receber SET situacao_duplicata = 'I'"));
    q.Add(QStringLiteral(" WHERE sequencial_titulo_receber = :sequencial_titulo_receber AND situacao_duplicata = 'G'"));
    q.ParamByName(QStringLiteral("sequencial_titulo_receber")).setAsInteger(titulo);
    q.ExecSQL();
}

void compoePagina(host::TF_Nota_Faturada& f, const db::Query& t, const db::Query& propriedade, db::Query& observacoes)
{
    print::ImpressoraTexto& p = f.RDPrintDup;
    auto campo = [&](const char* nome) { return t.FieldByName(QLatin1String(nome)).AsString(); };
    auto daPropriedade = [&](const char* nome, const char* senao) {
        const QString v = propriedade.Eof() ? QString() : propriedade.FieldByName(QLatin1String(nome)).AsString();
        return v.isEmpty() ? campo(senao) : v;
    };
    const qlonglong chave = t.FieldByName(QStringLiteral("sequencial_titulo_receber")).AsInteger();
    const double valor = t.FieldByName(QStringLiteral("valor")).AsFloat();

    f.Extenso1.SetValue(valor);
    f.TextoExtenso = (f.Extenso1.Text() + QLatin1Char(' ') + RepeteCaractere(QLatin1Char('*'), 135)).trimmed();
    f.LinhaExtenso1 = f.TextoExtenso.mid(0, 43);
    f.LinhaExtenso2 = f.TextoExtenso.mid(43, 43);
    f.LinhaExtenso3 = f.TextoExtenso.mid(86, 43);

    const QDateTime emissao = t.FieldByName(QStringLiteral("data_emissao")).AsDateTime();
    const QString mes = Maiusculas(NomeMes(emissao.date().month()));
    const QString ano = FormatDateTime(QStringLiteral("yyyy"), emissao);
    const QString acordo = textoAcordo(chave);

    p.Imp(7, 56, FormatDateTime(QStringLiteral("dd"), emissao) + QStringLiteral(" DE ") + mes + QStringLiteral(" DE ") + ano);
    p.Imp(9, 7, mes);
    p.Imp(9, 22, ano);
    p.ImpF(11, 29, campo("numero_titulo"), {comp17});
    p.Imp(11, 38, QStringLiteral("R$"));
    p.Imp(11, 41, AlinhaDireitaBrancos(FormatFloat(QStringLiteral(",0.00"), valor), 10));
    p.ImpF(11, 53, campo("numero_titulo"), {comp17});
    p.ImpF(11, 62, campo("data_emissao") == campo("data_vencimento") ? QStringLiteral("C/Apresen.") : campo("data_vencimento"),
           {comp12});
    if (t.FieldByName(QStringLiteral("abatimento")).AsFloat() > 0) {
        p.ImpF(13, 36, QStringLiteral("R$ ") + campo("abatimento") + QLatin1Char(' ') + acordo, {comp17});
    } else if (t.FieldByName(QStringLiteral("desconto")).AsFloat() > 0) {
        p.Imp(13, 38, campo("desconto"));
        p.Imp(13, 60, campo("data_desconto"));
    }
    p.ImpF(14, 38, f.CondicoesEspeciais, {comp17});
    p.Imp(14, int(f.CondicoesEspeciais.size()) + 40, QStringLiteral(" "));
    p.Imp(15, 39, campo("razao_social"));
    p.Imp(16, 39, daPropriedade("ENDERECO", "endereco"));
    p.Imp(17, 39, daPropriedade("CIDADE", "descricao"));
    p.ImpF(17, 66, daPropriedade("CEP", "cep"), {comp17});
    p.ImpF(17, 77, daPropriedade("UF", "uf") + QLatin1Char(' '), {comp17});
    const QString praca = campo("praca_pagamento");
    p.ImpF(18, 39, praca.left(70), {comp17});
    p.Imp(18, int(praca.size()) + 39, QString());
    p.ImpF(19, 39, campo("bairro_cobranca").left(50), {comp17});
    QString cgc = campo("cgc");
    p.ImpF(20, 39, campo("tipo_pessoa") == QLatin1String("J") ? formata_cnpj(cgc) : formata_cpf(cgc), {comp17});
    p.ImpF(20, 66, daPropriedade("INSCRICAO_PRODUTOR", "inscricao_estadual"), {comp17});
    p.Imp(22, 38, Maiusculas(RemoveAcentos(f.LinhaExtenso1)));
    p.Imp(23, 38, Maiusculas(RemoveAcentos(f.LinhaExtenso2)));
    p.Imp(24, 38, Maiusculas(RemoveAcentos(f.LinhaExtenso3)));
    if (!campo("nota_dia_saida").trimmed().isEmpty())
        p.Imp(31, 29, campo("nota_dia_saida"));
    p.Imp(32, 29, campo("descricao_especie_cobranca"));
    p.Imp(33, 29, (QStringLiteral("REPRESENTANTE.: ") + campo("representante")).left(52));

    observacoes.Close();
    observacoes.ParamByName(QStringLiteral("sequencial_titulo_receber")).setAsInteger(chave);
    observacoes.Open();
    int linha = 13;
    for (observacoes.First(); !observacoes.Eof(); observacoes.Next(), ++linha) {
        p.Imp(linha, 2, observacoes.FieldByName(QStringLiteral("observacao1")).AsString());
        p.Imp(linha, 5, observacoes.FieldByName(QStringLiteral("observacao2")).AsString());
        p.Imp(linha, 13, observacoes.FieldByName(QStringLiteral("observacao3")).AsString());
        p.Imp(linha, 17,
              AlinhaDireitaBrancos(FormatFloat(QStringLiteral("0.00"), observacoes.FieldByName(QStringLiteral("observacao4")).AsFloat()), 10));
    }
}

} // namespace

QString formata_cnpj(QString& Texto)
{
    return formata(Texto, 14, {{2, QStringLiteral(".")}, {5, QStringLiteral(".")}, {8, QStringLiteral("/")}, {12, QStringLiteral("-")}});
}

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
    f.Q_Titulo_Observacao.Close();
    f.Q_Titulo_Observacao.setSQL(sqlObservacoes());
    db::Query propriedade;
    propriedade.setSQL(sqlPropriedade());

    print::ImpressoraTexto& p = f.RDPrintDup;
    for (titulos.First(); !titulos.Eof(); titulos.Next()) {
        const qlonglong chave = titulos.FieldByName(QStringLiteral("sequencial_titulo_receber")).AsInteger();
        p.Abrir();
        try {
            propriedade.Close();
            propriedade.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).setAsInteger(chave);
            propriedade.Open();
            compoePagina(f, titulos, propriedade, f.Q_Titulo_Observacao);
        } catch (...) {
            p.Cancelar();
            throw;
        }
        if (!p.Setup()) {
            p.Fechar();   // cancelled: this title stays to be printed
            continue;
        }
        try {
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
