/*
 * Reads the barcode layout register from the database and hands it over as plain values, keeping
 * no state between calls. A layout is picked by its type id together with the layout type, and its
 * rows come back either in full, for slicing, or reduced to one line per field, for the grid.
 * Other queries find a bank's default type, describe a type and search a bank's types. A missing
 * id gives an empty result without a query being run.
 */
#include "payables/codigo_barras/codbar_layout.h"

#include "host/dbroutines.h"
#include "payables/comum/controles.h"

namespace korvo::payables {

namespace {

// Blank text counts as null too, but a numeric 0 does not, since its text is "0".
bool nulo(const QVariant& v)
{
    return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
}

// Shared by both layout queries, so each must name these two parameters exactly. The enum's
// integer value is compared with the tipo column, so renumbering the enumerators would select
// other rows.
void ligaLayout(db::Query& q, const QVariant& id, TipoLayoutCodBar tipo)
{
    q.ParamByName(QStringLiteral("id_tipo_codbar")).setAsFloat(id.toDouble());
    q.ParamByName(QStringLiteral("tipo")).setAsInteger(int(tipo));
}

} // namespace

double TipoCodBarPadrao(double CodigoBanco)
{
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #6018 */ id_tipo_codbar FROM korvo_fin.tipo_codbar"));
    q.Add(QStringLiteral(" WHERE codigo_banco = :codigo_banco AND codigo_barra_padrao = 1"));
    q.Add(QStringLiteral(" ORDER BY id_tipo_codbar"));
    q.ParamByName(QStringLiteral("codigo_banco")).setAsFloat(CodigoBanco);
    q.Open();
    // The lowest id wins when a bank has several defaults; 0 means it has none.
    return q.Eof() ? 0 : q.FieldByName(QStringLiteral("id_tipo_codbar")).AsFloat();
}

// Gives one entry per configured slice, so a field built from several slices appears several
// times, by ordem and then by sequence number.
std::vector<CampoLayoutCodBar> LeLayoutCodBar(const QVariant& IdTipoCodBar, TipoLayoutCodBar Tipo)
{
    std::vector<CampoLayoutCodBar> out;
    if (nulo(IdTipoCodBar))
        return out;
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #6018 */ c.nome_campo, c.descricao, c.posicao, c.tamanho, c.ordem"));
    q.Add(QStringLiteral("  FROM korvo_fin.v_config_boleto c"));
    q.Add(QStringLiteral(" WHERE c.id_tipo_codbar = :id_tipo_codbar AND c.tipo = :tipo"));
    q.Add(QStringLiteral(" ORDER BY c.ordem, c.sequencial_config_boleto"));
    ligaLayout(q, IdTipoCodBar, Tipo);
    q.Open();
    for (; !q.Eof(); q.Next())
        out.push_back({q.FieldByName(QStringLiteral("nome_campo")).AsString(), q.FieldByName(QStringLiteral("descricao")).AsString(),
                       int(q.FieldByName(QStringLiteral("posicao")).AsInteger()),
                       int(q.FieldByName(QStringLiteral("tamanho")).AsInteger()),
                       int(q.FieldByName(QStringLiteral("ordem")).AsInteger())});
    return out;
}

std::vector<std::pair<QString, QString>> CamposGridCodBar(const QVariant& IdTipoCodBar, TipoLayoutCodBar Tipo)
{
    std::vector<std::pair<QString, QString>> out;
    if (nulo(IdTipoCodBar))
        return out;
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #6018 */ c.descricao, c.nome_campo"));
    q.Add(QStringLiteral("  FROM korvo_fin.v_config_boleto c"));
    q.Add(QStringLiteral(" WHERE c.id_tipo_codbar = :id_tipo_codbar AND c.tipo = :tipo"));
    q.Add(QStringLiteral(" GROUP BY c.descricao, c.nome_campo"));
    // A grouped field takes the place of its lowest ordem: with slices at 2 and 5 it is listed
    // once, ahead of a field at 3.
    q.Add(QStringLiteral(" ORDER BY min(c.ordem), min(c.sequencial_config_boleto)"));
    ligaLayout(q, IdTipoCodBar, Tipo);
    q.Open();
    for (; !q.Eof(); q.Next())
        out.emplace_back(q.FieldByName(QStringLiteral("descricao")).AsString(), q.FieldByName(QStringLiteral("nome_campo")).AsString());
    return out;
}

// The bank is part of the lookup condition, so a type id registered under another bank does not
// match.
QVariant DescricaoTipoCodBar(const QVariant& IdTipoCodBar, const QVariant& CodigoBancoFornecedor)
{
    if (nulo(IdTipoCodBar) || nulo(CodigoBancoFornecedor))
        return {};
    return BuscaValor(QStringLiteral("korvo_fin.tipo_codbar"), QStringLiteral("descricao"), QStringLiteral("id_tipo_codbar"),
                      QStringLiteral("codigo_banco = :codigo_banco"), {{QStringLiteral("codigo_banco"), CodigoBancoFornecedor}},
                      IdTipoCodBar);
}

QVariant PesquisaTipoCodBar(const QVariant& CodigoBancoFornecedor)
{
    return PesquisaGlobalSql({QStringLiteral("SELECT /*PRG #6018 */ descricao AS \"Descrição\", id_tipo_codbar AS \"Código\""),
                              QStringLiteral("  FROM korvo_fin.tipo_codbar"),
                              QStringLiteral(" WHERE codigo_banco = :codigo_banco"),
                              QStringLiteral("   AND upper(descricao) LIKE :wordsearch")},
                             2, true, {{QStringLiteral("codigo_banco"), CodigoBancoFornecedor.toDouble()}});
}

// Integer and float columns are treated alike, as are dates with or without a time; any other
// field type is reported as unknown.
TipoColunaCodBar TipoColunaDoCampo(db::FieldType tipo)
{
    switch (tipo) {
    case db::FieldType::String:
        return TipoColunaCodBar::Texto;
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return TipoColunaCodBar::Numero;
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return TipoColunaCodBar::Data;
    default:
        return TipoColunaCodBar::Desconhecida;
    }
}

} // namespace korvo::payables
