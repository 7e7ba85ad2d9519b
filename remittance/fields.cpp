#include "remittance/fields.h"

#include "platform/text/banktext.h"
#include "platform/text/cp1252.h"
#include "platform/db/errors.h"
#include "remittance/run.h"

#include <QVarLengthArray>
#include <algorithm>

namespace korvo::remittance {

Campo::Campo(int de, int ate, int largura, char picture, Conteudo valor)
    : De(de), Ate(ate), Largura(largura), Picture(picture), Valor(std::move(valor))
{
    confere();
}

Campo::Campo(int de, int ate, int largura, char picture, const char* constante)
    : Campo(de, ate, largura, picture, QString::fromUtf8(constante))
{
}

Campo::Campo(int de, int ate, int largura, char picture, const QString& constante)
    : De(de), Ate(ate), Largura(largura), Picture(picture), constante_(TextoAscii(constante)), ehConstante_(true)
{
    confere();
    cabeSempre = constante_.size() <= largura;
}

void Campo::confere() const
{
    if (De < 1 || Ate < De || Ate - De + 1 != Largura)
        throw Error(QStringLiteral("Campo %1-%2 com largura %3 incoerente").arg(De).arg(Ate).arg(Largura));
    if (Picture != '9' && Picture != 'X')
        throw Error(QStringLiteral("Campo %1-%2 com picture inválida").arg(De).arg(Ate));
}

QString Campo::texto() const
{
    if (ehConstante_)
        return constante_;
    return Valor ? TextoAscii(Valor()) : QString();
}

QString Campo::formata() const
{
    QString r;
    r.reserve(Largura);
    escreve(r);
    return r;
}

namespace {

// A column field's value as its function would give it, where the cell reads so without the
// function: in the cell, in the number's digits, or built into lugar. False for a cell the function
// must take (a date, a fraction, a text not in plain ASCII, which it folds).
bool valorDaColuna(const ColunaDoItem& k, QStringView& v, char16_t (&digitos)[24], QVarLengthArray<QChar, 64>& lugar)
{
    QStringView t;
    if (!(*k.contexto)->valor(k.coluna).TextoDireto(t, digitos))
        return false;
    switch (k.forma) {
    case ColunaDoItem::Forma::Texto:
        if (!JaEmAscii(t))
            return false;
        v = t.left(k.primeiros);
        return true;
    case ColunaDoItem::Forma::Maiusculas:
        if (!JaEmAscii(t))
            return false;
        t = t.left(k.primeiros);
        lugar.resize(t.size());
        std::transform(t.begin(), t.end(), lugar.begin(), [](QChar c) {
            return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 'a' + 'A') : c;
        });
        v = QStringView(lugar.constData(), lugar.size());
        return true;
    case ColunaDoItem::Forma::Digitos:
        lugar.clear();
        for (const QChar c : t)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                lugar.append(c);
        v = QStringView(lugar.constData(), lugar.size()).left(k.primeiros);
        return true;
    }
    return false;
}

} // namespace

struct Campo::Guarda {
    QString valor;
    char16_t digitos[24];
    QVarLengthArray<QChar, 64> lugar;
};

QStringView Campo::valor(Guarda& g) const
{
    if (ehConstante_)
        return constante_;
    QStringView v;
    if (const ColunaDoItem* k = Valor.coluna(); k && valorDaColuna(*k, v, g.digitos, g.lugar))
        return v;
    if (!Valor)
        return {};
    // Folded first ("ß" is two letters): the cut comes after it.
    g.valor = TextoAscii(Valor());
    return g.valor;
}

QStringView Campo::ajusta(QStringView v) const
{
    if (const int n = corte(); n > 0)
        v.truncate(std::min<qsizetype>(v.size(), n));
    if (Picture == '9')
        while (v.size() > Largura && v.front() == QLatin1Char('0'))
            v = v.mid(1);
    return v;
}

void Campo::mede(qsizetype& tamanho, bool& negativo) const
{
    Guarda g;
    const QStringView v = ajusta(valor(g));
    tamanho = v.size();
    negativo = Picture == '9' && v.startsWith(QLatin1Char('-'));
}

void Campo::escreve(QString& registro) const
{
    Guarda g;
    alinha(registro, valor(g));
}

bool Campo::escreveNoLugar(char* lugar) const
{
    Guarda g;
    return alinhaNoLugar(lugar, valor(g));
}

void Campo::alinha(QString& registro, QStringView v) const
{
    v = ajusta(v);
    if (Picture == '9' && v.startsWith(QLatin1Char('-')))
        throw ValorNegativo(De, Ate);
    // Zeros on the left or blanks on the right up to the width, written straight into the record.
    const qsizetype falta = std::max<qsizetype>(Largura - v.size(), 0), antes = registro.size();
    registro.resize(antes + falta + v.size());
    QChar* p = registro.data() + antes;
    if (Picture == '9')
        p = std::fill_n(p, falta, QLatin1Char('0'));
    p = std::copy(v.begin(), v.end(), p);
    if (Picture != '9')
        std::fill_n(p, falta, QLatin1Char(' '));
}

bool Campo::alinhaNoLugar(char* p, QStringView v) const
{
    v = ajusta(v);
    if (Picture == '9' && v.startsWith(QLatin1Char('-')))
        throw ValorNegativo(De, Ate);
    if (v.size() > Largura)
        return false;
    const qsizetype falta = Largura - v.size();
    if (Picture == '9')
        p = std::fill_n(p, falta, '0');
    for (const QChar c : v) {
        if (c.unicode() >= 0x80)
            return false;
        *p++ = char(c.unicode());
    }
    if (Picture != '9')
        std::fill_n(p, falta, ' ');
    return true;
}

namespace {

// Fields into position order, equal positions as they came. The order is worked out on their
// indexes and then each field is moved once to its place: a field is large, and a sort moving
// the fields themselves (or a rotate per field out of place) would move each many times.
void ordena(std::vector<Campo>& campos)
{
    const auto antes = [](const Campo& a, const Campo& b) { return a.De < b.De; };
    if (std::is_sorted(campos.begin(), campos.end(), antes))
        return;
    const std::size_t n = campos.size();
    QVarLengthArray<std::size_t, 128> origem(n);   // origem[k]: the field that goes to place k
    for (std::size_t i = 0; i < n; ++i) {
        // Nearly in order: an insertion, which keeps equal positions as they came.
        std::size_t j = i;
        while (j > 0 && campos[origem[j - 1]].De > campos[i].De) {
            origem[j] = origem[j - 1];
            --j;
        }
        origem[j] = i;
    }
    QVarLengthArray<bool, 128> feito(n, false);
    for (std::size_t k = 0; k < n; ++k) {
        if (feito[k] || origem[k] == k)
            continue;
        // One cycle of the permutation: each place takes the field that goes there.
        Campo guardado = std::move(campos[k]);
        std::size_t j = k;
        while (origem[j] != k) {
            campos[j] = std::move(campos[origem[j]]);
            feito[j] = true;
            j = origem[j];
        }
        campos[j] = std::move(guardado);
        feito[j] = true;
    }
}

} // namespace

std::vector<Campo> substitui(const std::vector<Campo>& base, std::vector<Campo> substitutos)
{
    std::vector<Campo> campos;
    for (const Campo& c : base) {
        const bool tocado = std::any_of(substitutos.begin(), substitutos.end(),
                                        [&c](const Campo& s) { return !(c.Ate < s.De || c.De > s.Ate); });
        if (!tocado)
            campos.push_back(c);
    }
    for (Campo& s : substitutos)
        campos.push_back(std::move(s));
    ordena(campos);
    return campos;
}

Registro::Registro(QString nome, int tamanho, std::vector<Campo> campos)
    : nome_(std::move(nome)), tamanho_(tamanho), campos_(std::move(campos))
{
    ordena(campos_);
}

Registro Registro::com(std::vector<Campo> substitutos) const
{
    return com(nome_, std::move(substitutos));
}

Registro Registro::com(QString nome, std::vector<Campo> substitutos) const
{
    return Registro(std::move(nome), tamanho_, substitui(campos_, std::move(substitutos)));
}

void Registro::verifica() const
{
    int proxima = 1;
    for (const Campo& c : campos_) {
        if (c.De != proxima)
            throw Error(QStringLiteral("%1: posição %2 %3").arg(nome_).arg(std::min(c.De, proxima))
                            .arg(c.De > proxima ? QStringLiteral("sem campo") : QStringLiteral("em dois campos")));
        proxima = c.Ate + 1;
    }
    if (proxima != tamanho_ + 1)
        throw Error(QStringLiteral("%1: os campos vão até %2, o registro tem %3").arg(nome_).arg(proxima - 1).arg(tamanho_));
}

std::vector<Excedente> Registro::excedentes() const
{
    std::vector<Excedente> r;
    for (const Campo& c : campos_) {
        if (!c.temConteudo() || (c.cabeSempre && c.Picture != '9'))
            continue;
        qsizetype tamanho = 0;
        bool negativo = false;
        try {
            // The length as written: the fold may lengthen ("ß" SS), the cut comes after it, and the
            // fill only reaches the width.
            c.mede(tamanho, negativo);
        } catch (const DbError&) {
            throw;
        } catch (const Error&) {
            continue;
        }
        if (negativo)
            r.push_back({c.De, c.Ate, c.Largura, int(tamanho), c.Rotulo, true});
        else if (tamanho > c.Largura)
            r.push_back({c.De, c.Ate, c.Largura, int(tamanho), c.Rotulo});
    }
    return r;
}

QString Registro::monta() const
{
    QString r;
    monta(r);
    return r;
}

void Registro::monta(QString& texto) const
{
    texto.resize(0);
    texto.reserve(tamanho_);
    try {
        for (const Campo& c : campos_)
            c.escreve(texto);
    } catch (const ValorNegativo& e) {
        throw Error(mensagemValorNegativo(*this, e.De, e.Ate));
    }
}

void Registro::monta(QByteArray& bytes) const
{
    const qsizetype antes = bytes.size();
    if (const Molde* m = molde()) {
        bytes.append(QByteArrayView(m->base));   // a copy of its own, never the layout shared
        char* p = bytes.data() + antes;
        bool escrito = true;
        try {
            for (const int i : m->variaveis) {
                const Campo& c = campos_[size_t(i)];
                if (!c.escreveNoLugar(p + c.De - 1)) {
                    escrito = false;
                    break;
                }
            }
        } catch (const ValorNegativo& e) {
            bytes.truncate(antes);
            throw Error(mensagemValorNegativo(*this, e.De, e.Ate));
        } catch (...) {
            bytes.truncate(antes);
            throw;
        }
        if (escrito)
            return;
        // A value that widens the record or is no plain ASCII: field by field, as text.
        bytes.truncate(antes);
    }
    QString texto;
    monta(texto);
    appendCp1252(bytes, texto);
}

bool Registro::reescreveQuadro(char* registro) const
{
    try {
        for (const Campo& c : campos_)
            if (c.Valor.ehDoQuadro() && !c.escreveNoLugar(registro + c.De - 1))
                return false;
    } catch (const ValorNegativo&) {
        return false;
    }
    return true;
}

const Registro::Molde* Registro::molde() const
{
    if (molde_ || usos_ < 0)
        return molde_.get();
    // A record written once (built for one item) would pay for a layout it never uses again.
    if (++usos_ < 2)
        return nullptr;
    auto m = std::make_shared<Molde>();
    m->base = QByteArray(tamanho_, ' ');
    int proxima = 1;
    for (size_t i = 0; i < campos_.size(); ++i) {
        const Campo& c = campos_[i];
        bool cabe = c.De == proxima && c.Ate <= tamanho_;
        if (cabe && c.temConteudo() && !c.Valor) {
            try {
                cabe = c.escreveNoLugar(m->base.data() + c.De - 1);
            } catch (const ValorNegativo&) {
                cabe = false;   // refused where the record is written field by field
            }
        } else if (cabe && !c.temConteudo()) {
            std::fill_n(m->base.data() + c.De - 1, c.Largura, c.Picture == '9' ? '0' : ' ');
        } else if (cabe) {
            m->variaveis.push_back(int(i));
        }
        if (!cabe) {
            usos_ = -1;
            return nullptr;
        }
        proxima = c.Ate + 1;
    }
    if (proxima != tamanho_ + 1) {
        usos_ = -1;
        return nullptr;
    }
    molde_ = std::move(m);
    return molde_.get();
}

Registro camposMedidos(const Registro& registro)
{
    std::vector<Campo> campos;
    for (const Campo& c : registro.campos()) {
        if (!c.temConteudo() || c.Valor.ehDoQuadro())
            continue;
        if (c.Picture != '9' && (c.cabeSempre || (c.corte() > 0 && c.corte() <= c.Largura)))
            continue;
        if (c.Picture == '9' && c.cabeSempre && !c.texto().startsWith(QLatin1Char('-')))
            continue;
        campos.push_back(c);
    }
    return Registro(registro.nome(), registro.tamanho(), std::move(campos));
}

QString mensagemValorNegativo(const Registro& registro, int de, int ate)
{
    // "segmento A" rather than the layout's whole name of the record, where it has one.
    const QString& nome = registro.nome();
    const qsizetype segmento = nome.indexOf(QLatin1String("segmento"));
    return QStringLiteral("Valor negativo no %1 (posições %2 a %3): não pode ser enviado ao banco!")
        .arg(segmento >= 0 ? nome.mid(segmento) : nome)
        .arg(de)
        .arg(ate);
}

} // namespace korvo::remittance
