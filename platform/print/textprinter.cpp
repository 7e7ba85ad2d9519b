#include "platform/print/textprinter.h"

#include "platform/text/banktext.h"
#include "platform/text/paperform.h"
#include "platform/db/errors.h"
#include "platform/print/graphicoutput.h"

#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>

namespace korvo::print {

double lpi(Lpp l)
{
    return l == Lpp::Oito ? 8.0 : 6.0;
}

double cpi(TamanhoFonte t)
{
    switch (t) {
    case TamanhoFonte::S10cpp: return 10.0;
    case TamanhoFonte::S12cpp: return 12.0;
    case TamanhoFonte::S17cpp: return 120.0 / 7.0;   // condensed pica, as the printers do it
    case TamanhoFonte::S20cpp: return 20.0;
    }
    return 10.0;
}

double cpi(const Fontes& f, TamanhoFonte Padrao)
{
    double c = f.contem(comp20)   ? cpi(TamanhoFonte::S20cpp)
               : f.contem(comp17) ? cpi(TamanhoFonte::S17cpp)
               : f.contem(comp12) ? cpi(TamanhoFonte::S12cpp)
                                  : cpi(Padrao);
    return f.contem(expandido) ? c / 2 : c;
}

bool DocumentoTexto::semTexto() const
{
    for (const PaginaTexto& p : paginas)
        for (const TextoPosicionado& t : p.textos)
            if (!visivel(t).trimmed().isEmpty())
                return false;
    return true;
}

QString DocumentoTexto::visivel(const TextoPosicionado& t) const
{
    QString s = acentuacao == Acentuacao::SemAcento ? RemoveAcentos(t.texto) : t.texto;
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            c = QLatin1Char(' ');
    }
    const double espaco = larguraPolegadas() - (t.coluna - 1) / cpi(fontePadrao);
    if (espaco <= 0)
        return {};
    // The small allowance keeps a text that ends exactly on the edge whole.
    const auto cabem = qsizetype(std::floor(espaco * cpi(t.fontes, fontePadrao) + 1e-6));
    return s.left(cabem);
}

namespace {

QString nomes(const Fontes& f)
{
    static const char* const nome[] = {"negrito", "italico", "expandido", "comp12", "comp17", "comp20"};
    QStringList l;
    for (int i = negrito; i <= comp20; ++i)
        if (f.contem(Fonte(i)))
            l << QLatin1String(nome[i]);
    return QLatin1Char('{') + l.join(QLatin1Char(',')) + QLatin1Char('}');
}

DialogoImpressao& dialogoPadrao()
{
    static DialogoImpressao d;
    return d;
}

bool semTela()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

} // namespace

void PrintTo(const TextoPosicionado& t, std::ostream* os)
{
    *os << "L" << t.linha << " C" << t.coluna << " " << nomes(t.fontes).toStdString() << " \""
        << t.texto.toStdString() << '"';
}

void PrintTo(const SaidaGravada::Colocado& c, std::ostream* os)
{
    *os << "p" << c.pagina << " ";
    PrintTo(c.t, os);
}

void PrintTo(const ChamadaImpressao& c, std::ostream* os)
{
    static const char* const nome[] = {"Abrir", "Texto", "Novapagina", "Setup", "Fechar", "Cancelar"};
    *os << nome[c.operacao] << " p" << c.pagina;
    if (c.operacao == ChamadaImpressao::Texto)
        *os << " L" << c.linha << " C" << c.coluna << " " << nomes(c.fontes).toStdString() << " \""
            << c.texto.toStdString() << '"';
    if (c.operacao == ChamadaImpressao::Setup)
        *os << (c.resultado ? " confirmado" : " cancelado");
}

bool SaidaTexto::Dialogo(ImpressoraTexto& Impressora)
{
    QPrinter impressora;
    impressora.setCopyCount(Impressora.Copias);
    QPrintDialog dialogo(&impressora);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    Impressora.Copias = impressora.copyCount();
    return true;
}

std::vector<SaidaGravada::Colocado> SaidaGravada::textos() const
{
    std::vector<Colocado> r;
    for (const ChamadaImpressao& c : chamadas)
        if (c.operacao == ChamadaImpressao::Texto)
            r.push_back({c.pagina, {c.linha, c.coluna, c.fontes, c.texto}});
    return r;
}

ImpressoraTexto::ImpressoraTexto() : ImpressoraTexto(std::make_unique<SaidaGrafica>(ImpressoraAtual())) {}

ImpressoraTexto::ImpressoraTexto(std::unique_ptr<SaidaTexto> Saida) : saida_(std::move(Saida)) {}

ImpressoraTexto::~ImpressoraTexto() = default;

void ImpressoraTexto::setDialogoPadrao(DialogoImpressao d)
{
    dialogoPadrao() = std::move(d);
}

void ImpressoraTexto::trocaSaida(std::unique_ptr<SaidaTexto> s)
{
    saida_ = std::move(s);
}

void ImpressoraTexto::registra(ChamadaImpressao::Operacao op, int linha, int coluna, const Fontes& f,
                               const QString& texto, bool resultado)
{
    saida_->Registra({op, Pagina(), linha, coluna, f, texto, resultado});
}

void ImpressoraTexto::exigeAberto() const
{
    if (!aberto_)
        throw Error(QStringLiteral("Nenhum documento aberto na impressora."));
}

void ImpressoraTexto::Abrir()
{
    if (TamanhoQteColunas < 1 || TamanhoQteLinhas < 1)
        throw Error(QStringLiteral("Tamanho de página inválido: %1 colunas e %2 linhas.")
                        .arg(TamanhoQteColunas)
                        .arg(TamanhoQteLinhas));
    paginas_.assign(1, {});
    aberto_ = true;
    cancelado_ = false;
    registra(ChamadaImpressao::Abrir);
}

void ImpressoraTexto::Imp(int Linha, int Coluna, const QString& Texto)
{
    ImpF(Linha, Coluna, Texto, {});
}

void ImpressoraTexto::ImpF(int Linha, int Coluna, const QString& Texto, const Fontes& Fonte)
{
    exigeAberto();
    // A text below the last line would land on the next form, so it is refused rather than moved.
    if (Linha < 1 || Linha > TamanhoQteLinhas)
        throw Error(QStringLiteral("Linha %1 fora da página de %2 linhas.").arg(Linha).arg(TamanhoQteLinhas));
    if (Coluna < 1)
        throw Error(QStringLiteral("Coluna %1 fora da página.").arg(Coluna));
    paginas_.back().textos.push_back({Linha, Coluna, Fonte, Texto});
    registra(ChamadaImpressao::Texto, Linha, Coluna, Fonte, Texto);
}

void ImpressoraTexto::ImpD(int Linha, int Coluna, const QString& Texto, const Fontes& Fonte)
{
    ImpF(Linha, Coluna + 1 - int(Texto.size()), Texto, Fonte);
}

void ImpressoraTexto::Novapagina()
{
    exigeAberto();
    paginas_.push_back({});
    registra(ChamadaImpressao::Novapagina);
}

bool ImpressoraTexto::Setup()
{
    bool ok;
    if (dialogo_)
        ok = dialogo_(*this);
    else if (dialogoPadrao())
        ok = dialogoPadrao()(*this);
    else
        ok = !semTela() && saida_->Dialogo(*this);
    if (aberto_)
        cancelado_ = !ok;
    registra(ChamadaImpressao::Setup, 0, 0, {}, {}, ok);
    return ok;
}

void ImpressoraTexto::Fechar()
{
    if (!aberto_)
        return;
    registra(ChamadaImpressao::Fechar);
    DocumentoTexto d;
    d.colunas = TamanhoQteColunas;
    d.linhas = TamanhoQteLinhas;
    d.lpp = TamanhoQteLPP;
    d.fontePadrao = FonteTamanhoPadrao;
    d.acentuacao = Acentuacao;
    d.titulo = Titulo;
    d.copias = std::max(1, Copias);
    d.paginas = std::move(paginas_);
    paginas_.clear();
    aberto_ = false;
    if (cancelado_ || d.semTexto())
        return;
    if (d.colunas < 1 || d.linhas < 1)
        throw Error(QStringLiteral("Tamanho de página inválido: %1 colunas e %2 linhas.").arg(d.colunas).arg(d.linhas));
    saida_->Envia(d);
}

void ImpressoraTexto::Cancelar()
{
    if (!aberto_)
        return;
    registra(ChamadaImpressao::Cancelar);
    paginas_.clear();
    aberto_ = false;
}

} // namespace korvo::print
