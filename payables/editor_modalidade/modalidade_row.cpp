/*
 * Holds the fixed column table of a payment modality row and the typed access to one such row,
 * kept either in a bound dataset or in the object's own maps. Accessors first ask whether a
 * dataset is bound and fall back to the maps, so the same rules run on both. Writing passes
 * through one gate, escreve(), which checks state, existence and read-only, converts by the
 * column's type and compares with the present value. Changes and refusals go to two lists that
 * belong to the view, while the record behind a dataset is shared by all views of it.
 */
#include "payables/editor_modalidade/modalidade_row.h"

#include <QDateTime>
#include <cmath>

namespace korvo::payables {

namespace {

using db::FieldType;

// For an in-memory row these types decide how converte() treats a written value; a bound dataset's
// own field type takes their place (see tipoDe).
constexpr FieldType N = FieldType::Float;
constexpr FieldType T = FieldType::String;
constexpr FieldType D = FieldType::DateTime;

// The order is that of colunasGravadas(), which lists the names flagged true as they stand here.
// Names must be upper-case: the in-memory maps are filled with these literals but searched through
// chave(), so a lower-case name would be found by colunaModalidade() and missed by valor().
const std::vector<ColunaModalidade> kColunas = {
    // identity, amount and way of paying
    {"ID_TITULO_PAGAR_MODALIDADE", N, true},
    {"SEQUENCIAL_TITULO_PAGAR", N, true},
    {"VALOR", N, true},
    {"CODIGO_BANCO_MODALIDADE", N, true},
    {"MODALIDADE_PAGAMENTO", T, true},
    {"DESCRICAO_MODALIDADE", T, true},
    {"FINALIDADE_DOC", N, true},
    {"CODIGO_COMPENSACAO", T, true},
    {"FINALIDADE_TED", T, true},
    {"COMP_TIPO_SERVICO", T, true},
    {"INDICATIVO_FORMA_PAGAMENTO", T, true},
    {"HORA_CONSULTA_SALDO", D, true},
    {"INSTRUCAO", T, true},
    {"CODIGO_FILIAL", T, true},
    // payee and the payee's account; the editing row carries agency and account as text
    {"RAZAO_SOCIAL_FAVORECIDO", T, true},
    {"TIPO_PESSOA_FAVORECIDO", T, true},
    {"CNPJ_CPF_FAVORECIDO", T, true},
    {"CODIGO_BANCO_FORNECEDOR", N, true},
    {"CODIGO_AGENCIA_FORNECEDOR", T, true},
    {"DIGITO_AGENCIA_FORNECEDOR", T, true},
    {"CONTA_CORRENTE_FORNECEDOR", T, true},
    {"DIGITO_CONTA_FORNECEDOR", T, true},
    {"TIPO_CONTA", T, true},
    // boleto, barcode and typed line
    {"CODIGO_BARRA_BOLETO", T, true},
    {"LINHA_DIGITAVEL_BOLETO", T, true},
    {"DIGITO_CODIGO_BARRA", N, true},
    {"CODIGO_BANCO", N, true},
    {"CODIGO_INDICE", N, true},
    {"MOEDA", T, true},
    {"FATOR_VENCIMENTO", N, true},
    {"VALOR_DOCUMENTO", N, true},
    {"CARTEIRA", N, true},
    {"NOSSO_NUMERO", T, true},
    {"CAMPO_LIVRE", T, true},
    {"CODIGO_EMPRESA_LOCAL", T, true},
    {"ID_TIPO_CODBAR", N, true},
    {"DATA_VENCIMENTO_BOLETO", D, true},
    {"DATA_PAGAMENTO_BOLETO", D, true},
    // taxes and social contributions
    {"TIPO_CONTRIBUINTE", N, true},
    {"ID_CONTRIBUINTE", T, true},
    {"NOME_CONTRIBUINTE", T, true},
    {"CODIGO_RECEITA_TRIBUTO", T, true},
    {"NUMERO_REFERENCIA_TRIBUTO", T, true},
    {"CODIGO_DIVIDA_ATIVA", T, true},
    {"INSCRICAO_ESTADUAL", T, true},
    {"NUMERO_PARCELA_NOTIFICACAO", T, true},
    {"EXERCICIO", T, true},
    {"RENAVAM", T, true},
    {"NOVO_RENAVAM", T, true},
    {"PLACA", T, true},
    {"UNIDADE_FEDERATIVA", T, true},
    {"CODIGO_MUNICIPIO", T, true},
    {"VALOR_RECEITA_BRUTA_ACUMULADA", N, true},
    {"VALOR_OUTRAS_ENTIDADES", N, true},
    {"VALOR_HONORARIO", N, true},
    {"ID_PARAMETRO_PAGAMENTO_INSS", N, true},
    {"PAGAMENTO_FGTS", N, true},
    {"ID_FGTS", T, true},
    {"NUMERO_LACRE_CONECT_SOCIAL", T, true},
    {"DIGITO_LACRE_CONECT_SOCIAL", T, true},
    // tracked titles, document kind, payer and drawer
    {"CODIGO_RASTREAMENTO", T, true},
    {"RECONHECIMENTO_DIVIDA", T, true},
    {"CODIGO_MOTIVO_ALEGACAO", T, true},
    {"TIPO_DOCUMENTO", T, true},
    {"RAZAO_SOCIAL_PAGADOR", T, true},
    {"TIPO_PESSOA_PAGADOR", T, true},
    {"CNPJ_CPF_PAGADOR", T, true},
    {"RAZAO_SOCIAL_SACADOR", T, true},
    {"TIPO_PESSOA_SACADOR", T, true},
    {"CNPJ_CPF_SACADOR", T, true},
    // PIX
    {"TIPO_CHAVE", T, true},
    {"CHAVE_PIX", T, true},
    {"PIX_QRCODE", T, true},
    // derived
    {"BANCO_CREDITO", T, false},
    {"BANCO_MODALIDADE", T, false},
    {"LEIAUTE_PAGFOR", T, false},
    {"CODIGO_PARAMETRO_PAG_INSS", T, false},
    {"DESCRICAO_PARAMETRO_PAG_INSS", T, false},
    {"VALOR_TOTAL_LANCADO", N, false},
    {"VALOR_TOTAL_LIQUIDADO", N, false},
    {"VALOR_TOTAL_REJEITADO", N, false},
    {"LINHA_DIGITAVEL_BLOCO1", T, false},
    {"LINHA_DIGITAVEL_BLOCO2", T, false},
    {"LINHA_DIGITAVEL_BLOCO3", T, false},
    {"LINHA_DIGITAVEL_BLOCO4", T, false},
};

QString chave(const QString& coluna)
{
    return coluna.toUpper();
}

bool ehNumero(FieldType t)
{
    return t == FieldType::Float || t == FieldType::Integer;
}

bool ehData(FieldType t)
{
    return t == FieldType::Date || t == FieldType::DateTime;
}

bool ehTexto(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

// A text as a number: decimal comma with dots grouping thousands, or a decimal point.
std::optional<double> numeroDoTexto(const QString& texto)
{
    QString t = texto.trimmed();
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return std::nullopt;
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QDateTime dataDoTexto(const QString& texto)
{
    const QString t = texto.trimmed();
    // The first format that fits the whole trimmed text wins, and one without a time gives
    // midnight. A text that fits none yields an invalid QDateTime, which converte() turns into a
    // refusal and data() into an invalid date.
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}

bool nulo(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

bool iguais(const QVariant& a, const QVariant& b)
{
    // Null is settled before the variants are compared, so an invalid QVariant and a typed null
    // count as equal, and null against a value as different.
    if (nulo(a) || nulo(b))
        return nulo(a) == nulo(b);
    return a == b;
}

QString textoDoNumero(double d)
{
    // The limit lies just below 2^53 (about 9.007e15), up to which a double holds whole numbers
    // exactly: 341.0 gives "341". Fractions and larger values take the dataset's own float format.
    if (d == std::trunc(d) && std::fabs(d) < 9e15)
        return QString::number(qlonglong(d));
    return db::Value(d, FieldType::Float).AsString();
}

} // namespace

const std::vector<ColunaModalidade>& colunasModalidade()
{
    return kColunas;
}

const QStringList& colunasGravadas()
{
    // Built from kColunas at the first call and kept for the rest of the program, so callers may
    // hold the reference.
    static const QStringList nomes = [] {
        QStringList l;
        for (const ColunaModalidade& c : kColunas)
            if (c.gravada)
                l << QString::fromLatin1(c.nome);
        return l;
    }();
    return nomes;
}

const ColunaModalidade* colunaModalidade(const QString& nome)
{
    for (const ColunaModalidade& c : kColunas)
        if (nome.compare(QLatin1String(c.nome), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

ModalidadeRow::ModalidadeRow(db::DataSet& ds) : ds_(&ds) {}

ModalidadeRow ModalidadeRow::emMemoria(EstadoLinha estado, const std::map<QString, QVariant>& valores)
{
    ModalidadeRow r;
    r.estado_ = estado;
    // In memory, existe() is a look-up in this map. Without the null entries a column not given in
    // valores would count as unknown, and writing it would be refused.
    for (const ColunaModalidade& c : kColunas)
        r.atuais_[QString::fromLatin1(c.nome)] = QVariant();
    for (const auto& [nome, v] : valores) {
        const ColunaModalidade* c = colunaModalidade(nome);
        if (!c)
            continue;
        QString motivo;
        // A given value that does not convert becomes null here and leaves no entry in recusas();
        // an unknown name was skipped just as quietly.
        const std::optional<QVariant> conv = r.converte(c->tipo, v, &motivo);
        r.atuais_[QString::fromLatin1(c->nome)] = conv.value_or(QVariant());
    }
    // Copied after the conversion, so valor() and valorAntigo() start out equal and of the same
    // type. For an insertion antigos_ stays empty and valorAntigo() gives null.
    if (estado != EstadoLinha::Insercao)
        r.antigos_ = r.atuais_;
    return r;
}

EstadoLinha ModalidadeRow::estado() const
{
    // With a dataset the state is read at each call, so a view kept across a post or a cancel
    // reports the new state; estado_ counts only in memory.
    if (!ds_)
        return estado_;
    switch (ds_->State()) {
    case db::DataSetState::Inactive: return EstadoLinha::Fechada;
    case db::DataSetState::Browse: return EstadoLinha::Consulta;
    case db::DataSetState::Edit: return EstadoLinha::Edicao;
    case db::DataSetState::Insert: return EstadoLinha::Insercao;
    }
    return EstadoLinha::Fechada;
}

bool ModalidadeRow::editando() const
{
    const EstadoLinha e = estado();
    return e == EstadoLinha::Edicao || e == EstadoLinha::Insercao;
}

bool ModalidadeRow::inserindo() const
{
    return estado() == EstadoLinha::Insercao;
}

bool ModalidadeRow::existe(const QString& coluna) const
{
    if (ds_)
        return ds_->Active() && ds_->FindField(coluna) != nullptr;
    return atuais_.count(chave(coluna)) > 0;
}

db::FieldType ModalidadeRow::tipoDe(const QString& coluna) const
{
    if (ds_) {
        // The dataset's type wins over kColunas: a column the query delivers as Integer is held to
        // whole numbers by converte(), even where the table above says Float.
        const db::DataField* f = ds_->Active() ? ds_->FindField(coluna) : nullptr;
        return f ? f->DataType() : FieldType::Unknown;
    }
    const ColunaModalidade* c = colunaModalidade(coluna);
    return c ? c->tipo : FieldType::Unknown;
}

QVariant ModalidadeRow::valor(const QString& coluna) const
{
    if (ds_) {
        // A dataset without records still has a current one while a row is being inserted, so
        // emptiness alone does not mean there is nothing to read.
        if (!ds_->Active() || (ds_->IsEmpty() && !ds_->editing()))
            return {};
        const db::DataField* f = ds_->FindField(coluna);
        return f ? f->Value() : QVariant();
    }
    const auto it = atuais_.find(chave(coluna));
    return it == atuais_.end() ? QVariant() : it->second;
}

QVariant ModalidadeRow::valorAntigo(const QString& coluna) const
{
    if (ds_) {
        if (!ds_->Active() || (ds_->IsEmpty() && !ds_->editing()))
            return {};
        const db::DataField* f = ds_->FindField(coluna);
        return f ? f->OldValue() : QVariant();
    }
    const auto it = antigos_.find(chave(coluna));
    return it == antigos_.end() ? QVariant() : it->second;
}

bool ModalidadeRow::vazio(const QString& coluna) const
{
    // A stored 0 is not blank; a caller for whom 0 means "not filled" has to test numero() as
    // well.
    const QVariant v = valor(coluna);
    if (nulo(v))
        return true;
    return ehTexto(v) && v.toString().trimmed().isEmpty();
}

QString ModalidadeRow::texto(const QString& coluna) const
{
    const QVariant v = valor(coluna);
    if (nulo(v))
        return {};
    // A date with a time is written as its day alone, so a caller that needs the hour must read
    // valor().
    switch (v.typeId()) {
    case QMetaType::Double: return textoDoNumero(v.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int: return QString::number(v.toLongLong());
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default: return v.toString();
    }
}

std::optional<double> ModalidadeRow::numero(const QString& coluna) const
{
    // Null stays apart from 0 here; numeroOu() is what folds null and unreadable text into one
    // default.
    const QVariant v = valor(coluna);
    if (nulo(v))
        return std::nullopt;
    if (ehTexto(v))
        return numeroDoTexto(v.toString());
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

double ModalidadeRow::numeroOu(const QString& coluna, double padrao) const
{
    return numero(coluna).value_or(padrao);
}

QDate ModalidadeRow::data(const QString& coluna) const
{
    const QVariant v = valor(coluna);
    if (nulo(v))
        return {};
    if (ehTexto(v))
        return dataDoTexto(v.toString()).date();
    return v.toDateTime().date();
}

// There are three outcomes: the converted value, a null QVariant for null or blank input, and an
// unset optional for input that does not fit. "Write null" and "refused" differ only in the
// optional, so callers must test that and not the variant. motivo is written without a test and
// must point to a string.
std::optional<QVariant> ModalidadeRow::converte(db::FieldType tipo, const QVariant& v, QString* motivo) const
{
    if (nulo(v))
        return QVariant();
    if (ehTexto(v) && v.toString().trimmed().isEmpty())
        return QVariant();
    if (ehNumero(tipo)) {
        std::optional<double> d;
        if (ehTexto(v)) {
            d = numeroDoTexto(v.toString());
        } else {
            bool ok = false;
            const double x = v.toDouble(&ok);
            if (ok && std::isfinite(x))
                d = x;
        }
        if (!d) {
            *motivo = QStringLiteral("não é um número");
            return std::nullopt;
        }
        if (tipo == FieldType::Integer) {
            // 5.0 passes as 5; 5.5 is refused rather than cut.
            if (*d != std::trunc(*d)) {
                *motivo = QStringLiteral("não é um número inteiro");
                return std::nullopt;
            }
            return QVariant(qlonglong(*d));
        }
        return QVariant(*d);
    }
    if (ehData(tipo)) {
        // A bare date becomes midnight of that day, so what leaves this branch is a QDateTime
        // whichever form came in, and iguais() can compare it with the value already held.
        QDateTime d;
        if (ehTexto(v))
            d = dataDoTexto(v.toString());
        else if (v.typeId() == QMetaType::QDate)
            d = QDateTime(v.toDate(), QTime(0, 0));
        else
            d = v.toDateTime();
        if (!d.isValid()) {
            *motivo = QStringLiteral("não é uma data");
            return std::nullopt;
        }
        return QVariant(d);
    }
    // Text: a number without decimals, anything else as its text.
    switch (v.typeId()) {
    case QMetaType::Double: {
        // llround takes halves away from zero: 12.5 gives "13" and -12.5 gives "-13". A bank code
        // that arrives as 341.0 becomes "341", without a decimal part in the text column.
        const double x = v.toDouble();
        if (!std::isfinite(x)) {
            *motivo = QStringLiteral("não é um número");
            return std::nullopt;
        }
        return QVariant(QString::number(qlonglong(std::llround(x))));
    }
    case QMetaType::Float: return QVariant(QString::number(qlonglong(std::llround(v.toDouble()))));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QVariant(QString::number(v.toLongLong()));
    case QMetaType::QDateTime: return QVariant(v.toDateTime().toString(QStringLiteral("dd/MM/yyyy")));
    case QMetaType::QDate: return QVariant(v.toDate().toString(QStringLiteral("dd/MM/yyyy")));
    default: return QVariant(v.toString());
    }
}

bool ModalidadeRow::recusa(const QString& coluna, const QVariant& valor, const QString& motivo)
{
    // The constant false lets escreve() record the reason and leave in one statement.
    recusas_.push_back({coluna.toUpper(), valor, motivo});
    return false;
}

bool ModalidadeRow::escreve(const QString& coluna, const QVariant& v)
{
    // The order of the three checks picks the reason that is recorded: a row in browse reports its
    // state even if the column does not exist either. Existence has to come before the conversion,
    // because tipoDe() gives Unknown for a missing column and that would be converted as text.
    if (!editando())
        return recusa(coluna, v, QStringLiteral("a linha não está em edição"));
    if (!existe(coluna))
        return recusa(coluna, v, QStringLiteral("coluna desconhecida"));
    if (somenteLeitura(coluna))
        return recusa(coluna, v, QStringLiteral("coluna somente leitura"));
    QString motivo;
    const std::optional<QVariant> conv = converte(tipoDe(coluna), v, &motivo);
    if (!conv)
        return recusa(coluna, v, motivo);
    // The converted value is compared, not the one passed in: "341" written over a numeric 341.0
    // is no change. The field is then left untouched, escritas_ gets no entry, and the call still
    // counts as a success.
    if (iguais(valor(coluna), *conv))
        return true;
    if (ds_)
        ds_->FieldByName(coluna).setValue(*conv);
    else
        atuais_[chave(coluna)] = *conv;
    // A column that changes twice stands here twice, in the order of the writes.
    escritas_ << coluna.toUpper();
    return true;
}

// With a dataset the flag sits on the shared field: it outlives this view and holds for others
// that use the field. In memory it belongs to this object. A closed dataset or a missing column is
// passed over without a refusal.
void ModalidadeRow::setSomenteLeitura(const QString& coluna, bool sim)
{
    if (ds_) {
        if (db::DataField* f = ds_->Active() ? ds_->FindField(coluna) : nullptr)
            f->ReadOnly = sim;
        return;
    }
    if (sim)
        leitura_.insert(chave(coluna));
    else
        leitura_.erase(chave(coluna));
}

bool ModalidadeRow::somenteLeitura(const QString& coluna) const
{
    if (ds_) {
        const db::DataField* f = ds_->Active() ? ds_->FindField(coluna) : nullptr;
        return f && f->ReadOnly;
    }
    return leitura_.count(chave(coluna)) > 0;
}

// ---------------------------------------------------------------------------------------------

QString linhaDosBlocos(const QString& b1, const QString& b2, const QString& b3, const QString& b4)
{
    // The blocks are joined as they come, without padding, so blocoDaLinha() returns them
    // unchanged only if the first three have exactly 12 characters.
    return b1 + b2 + b3 + b4;
}

QString blocoDaLinha(const QString& linha, int bloco)
{
    // Block 3 starts at (3 - 1) * 12 = 24 and covers positions 24 to 35. On a short line mid()
    // gives what is left, or an empty text.
    return linha.mid((bloco - 1) * 12, 12);
}

} // namespace korvo::payables
