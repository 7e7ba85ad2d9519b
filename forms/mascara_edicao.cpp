#include "forms/mascara_edicao.h"

#include "platform/db/dbwidgets.h"

#include <QLineEdit>

namespace korvo {

namespace {

// The characters a Qt input mask reads as its own; as literals they go behind a backslash.
bool especialQt(QChar c)
{
    return QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\;").contains(c);
}

// The field separators of the mask: ';' not behind a backslash.
QStringList campos(const QString& mascara)
{
    QStringList out;
    QString atual;
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        if (c == QLatin1Char('\\') && i + 1 < mascara.size()) {
            atual += c;
            atual += mascara.at(++i);
        } else if (c == QLatin1Char(';')) {
            out << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    out << atual;
    return out;
}

} // namespace

MascaraEdicao traduzMascara(const QString& mascara)
{
    MascaraEdicao m;
    if (mascara.trimmed().isEmpty())
        return m;
    const QStringList f = campos(mascara);
    const QString& formato = f.at(0);
    if (f.size() > 1 && !f.at(1).isEmpty())
        m.gravaLiterais = f.at(1).at(0) != QLatin1Char('0');
    if (f.size() > 2 && !f.at(2).isEmpty())
        m.branco = f.at(2).at(0);

    QString qt;
    auto literal = [&](QChar c) {
        if (especialQt(c))
            qt += QLatin1Char('\\');
        qt += c;
        m.dado.push_back(false);
        m.literais += c;
    };
    auto dado = [&](char c) {
        qt += QLatin1Char(c);
        m.dado.push_back(true);
    };
    for (qsizetype i = 0; i < formato.size(); ++i) {
        const QChar c = formato.at(i);
        switch (c.unicode()) {
        case '\\':
            if (i + 1 < formato.size())
                literal(formato.at(++i));
            break;
        case '!': break;   // how blanks are kept: nothing Qt needs
        case '<':
            // "<>" ends a case conversion.
            if (i + 1 < formato.size() && formato.at(i + 1) == QLatin1Char('>')) {
                qt += QLatin1Char('!');
                ++i;
            } else {
                qt += c;
            }
            break;
        case '>': qt += c; break;
        case 'L': dado('A'); break;
        case 'l': dado('a'); break;
        case 'A': dado('N'); break;
        case 'a': dado('n'); break;
        case 'C': dado('X'); break;
        case 'c': dado('x'); break;
        case '0': dado('9'); break;
        case '9': dado('0'); break;
        case '#': dado('#'); break;
        case '_': literal(QLatin1Char(' ')); break;
        default: literal(c); break;
        }
    }
    if (m.dado.empty())
        return MascaraEdicao{};
    m.inputMask = qt + QLatin1Char(';') + m.branco;
    return m;
}

QString textoGravado(const MascaraEdicao& m, const QString& mostrado)
{
    if (m.inputMask.isEmpty())
        return mostrado;
    QString out;
    bool digitado = false;
    for (qsizetype i = 0; i < mostrado.size(); ++i) {
        const QChar c = mostrado.at(i);
        const bool ehDado = size_t(i) < m.dado.size() ? m.dado[size_t(i)] : true;
        if (ehDado) {
            if (c == m.branco)
                continue;
            digitado = true;
            out += c;
        } else if (m.gravaLiterais) {
            out += c;
        }
    }
    if (!digitado)
        return QString();
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

QString textoParaMascara(const MascaraEdicao& m, const QString& gravado)
{
    if (m.inputMask.isEmpty())
        return gravado;
    QString out;
    for (const QChar c : gravado)
        if (!m.literais.contains(c))
            out += c;
    return out;
}

void aplicaMascara(QLineEdit* campo, db::LineEditLink& link, const QString& mascara)
{
    const MascaraEdicao m = traduzMascara(mascara);
    campo->setInputMask(m.inputMask);
    if (m.inputMask.isEmpty()) {
        link.setCodec({});
        return;
    }
    db::LineEditLink::Codec c;
    c.toText = [m](const db::DataField& f, bool) { return textoParaMascara(m, f.AsString()); };
    c.fromText = [m, campo](db::DataField& f, const QString&) { f.setAsString(textoGravado(m, campo->displayText())); };
    link.setCodec(std::move(c));
}

} // namespace korvo
