#pragma once
// Text-mode printing by line and column, the way pre-printed stationery is filled on a dot-matrix
// printer: a document of pages, each a grid of TamanhoQteLinhas lines by TamanhoQteColunas columns,
// where a column is 1/cpi inch of the default pitch and a line 1/lpi inch. The component only
// collects the texts; what becomes of the document when it is closed is the business of its output
// (SaidaTexto): recorded, painted to a printer or PDF file, or sent as ESC/P bytes.
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

namespace korvo::print {

// The elements of a font set. comp12/comp17/comp20 print the text at that pitch (the narrowest wins);
// expandido doubles the width of every character.
enum Fonte { negrito, italico, expandido, comp12, comp17, comp20 };

class Fontes {
public:
    Fontes() = default;
    Fontes(std::initializer_list<Fonte> f)
    {
        for (Fonte x : f)
            bits_ |= 1u << x;
    }
    bool contem(Fonte f) const { return bits_ & (1u << f); }
    bool vazio() const { return bits_ == 0; }
    bool operator==(const Fontes&) const = default;

private:
    unsigned bits_ = 0;
};

// Lines per inch.
enum class Lpp { Seis, Oito };
// Default pitch: the characters per inch of a text without a compressed font, and the column width.
enum class TamanhoFonte { S10cpp, S12cpp, S17cpp, S20cpp };
// Normal sends the accented letters as they are (Windows-1252); SemAcento replaces them by their
// plain letters, for printers without a Latin character table.
enum class Acentuacao { Normal, SemAcento };

double lpi(Lpp l);
double cpi(TamanhoFonte t);
// The characters per inch of a text printed with Fontes on a page of default pitch Padrao.
double cpi(const Fontes& f, TamanhoFonte Padrao);

struct TextoPosicionado {
    int linha = 0;
    int coluna = 0;
    Fontes fontes;
    QString texto;
    bool operator==(const TextoPosicionado&) const = default;
};

struct PaginaTexto {
    std::vector<TextoPosicionado> textos;   // in the order they were placed
};

// What an output receives when a document is closed: the page set-up then in force and the pages.
struct DocumentoTexto {
    int colunas = 80;
    int linhas = 66;
    Lpp lpp = Lpp::Seis;
    TamanhoFonte fontePadrao = TamanhoFonte::S10cpp;
    Acentuacao acentuacao = Acentuacao::Normal;
    QString titulo;
    int copias = 1;
    std::vector<PaginaTexto> paginas;

    double larguraPolegadas() const { return colunas / cpi(fontePadrao); }
    double alturaPolegadas() const { return linhas / lpi(lpp); }
    bool semTexto() const;
    // The text as it goes on paper: accents as the set-up says, control characters as blanks (a byte
    // below 0x20 in a customer's name must not reach the printer as a command), and cut where it would
    // run past the right edge of the page. Empty when it starts beyond the edge.
    QString visivel(const TextoPosicionado& t) const;
};

// One call on the component, as an output sees it.
struct ChamadaImpressao {
    enum Operacao { Abrir, Texto, Novapagina, Setup, Fechar, Cancelar };
    Operacao operacao = Texto;
    int pagina = 0;          // the page the call worked on (1-based; 0 before Abrir)
    int linha = 0;
    int coluna = 0;
    Fontes fontes;
    QString texto;
    bool resultado = false;  // Setup's answer
    bool operator==(const ChamadaImpressao&) const = default;
};
void PrintTo(const ChamadaImpressao& c, std::ostream* os);
void PrintTo(const TextoPosicionado& t, std::ostream* os);

class ImpressoraTexto;

// Where a document goes. Envia runs when a document is closed and not cancelled; it reports
// failures by raising korvo::Error.
class SaidaTexto {
public:
    virtual ~SaidaTexto() = default;
    virtual void Registra(const ChamadaImpressao&) {}
    virtual void Envia(const DocumentoTexto& Documento) = 0;
    // The print dialog of this output: true when the user confirmed it. The base shows the system's
    // print dialog and keeps the copies chosen there.
    virtual bool Dialogo(ImpressoraTexto& Impressora);
};

// The recording output: every call and every document sent, for tests and for checking a print
// without paper.
class SaidaGravada : public SaidaTexto {
public:
    void Registra(const ChamadaImpressao& c) override { chamadas.push_back(c); }
    void Envia(const DocumentoTexto& d) override { documentos.push_back(d); }
    bool Dialogo(ImpressoraTexto&) override { return true; }

    // The placed texts of every call so far, with their page.
    struct Colocado {
        int pagina = 0;
        TextoPosicionado t;
        bool operator==(const Colocado&) const = default;
    };
    std::vector<Colocado> textos() const;

    std::vector<ChamadaImpressao> chamadas;
    std::vector<DocumentoTexto> documentos;
};
void PrintTo(const SaidaGravada::Colocado& c, std::ostream* os);

// Decides the print dialog: true prints, false cancels the document. Tests and a headless host
// install their own; the default shows the output's dialog, and answers false where no screen is
// there to show it on.
using DialogoImpressao = std::function<bool(ImpressoraTexto&)>;

class ImpressoraTexto {
public:
    // Prints through the graphic output on the module's current printer.
    ImpressoraTexto();
    explicit ImpressoraTexto(std::unique_ptr<SaidaTexto> Saida);
    ~ImpressoraTexto();
    ImpressoraTexto(const ImpressoraTexto&) = delete;
    ImpressoraTexto& operator=(const ImpressoraTexto&) = delete;

    // Page set-up; read when a text is placed (the line limit) and when the document is closed.
    int TamanhoQteColunas = 80;
    int TamanhoQteLinhas = 66;
    Lpp TamanhoQteLPP = Lpp::Seis;
    TamanhoFonte FonteTamanhoPadrao = TamanhoFonte::S10cpp;
    print::Acentuacao Acentuacao = print::Acentuacao::Normal;
    QString Titulo;
    int Copias = 1;

    // Starts a document on page 1; a document left open before is dropped unprinted.
    void Abrir();
    // Text at a line and column (1-based) of the current page, in the default font. A line outside
    // the page or a column before the first raises Error; text beyond the right edge is cut on paper.
    void Imp(int Linha, int Coluna, const QString& Texto);
    void ImpF(int Linha, int Coluna, const QString& Texto, const Fontes& Fonte);
    // Right-aligned: the text ends at column Coluna, so it starts at Coluna + 1 minus its length.
    void ImpD(int Linha, int Coluna, const QString& Texto, const Fontes& Fonte = {});
    void Novapagina();
    // The print dialog; true only when the user confirmed it. A cancelled dialog cancels the open
    // document: Fechar then prints nothing.
    bool Setup();
    // Ends the document and hands it to the output, unless its dialog was cancelled or it holds no
    // text at all (no blank form is fed). Errors of the output pass on; the document is closed anyway.
    void Fechar();
    // Drops the open document without printing it.
    void Cancelar();

    bool Aberto() const { return aberto_; }
    int Pagina() const { return int(paginas_.size()); }

    SaidaTexto& Saida() { return *saida_; }
    template <class S>
    S& TrocaSaida(std::unique_ptr<S> s)
    {
        S& r = *s;
        trocaSaida(std::unique_ptr<SaidaTexto>(std::move(s)));
        return r;
    }

    void setDialogo(DialogoImpressao d) { dialogo_ = std::move(d); }
    // The dialog of every component without one of its own.
    static void setDialogoPadrao(DialogoImpressao d);

private:
    void trocaSaida(std::unique_ptr<SaidaTexto> s);
    void exigeAberto() const;
    void registra(ChamadaImpressao::Operacao op, int linha = 0, int coluna = 0, const Fontes& f = {},
                  const QString& texto = {}, bool resultado = false);

    std::unique_ptr<SaidaTexto> saida_;
    DialogoImpressao dialogo_;
    std::vector<PaginaTexto> paginas_;
    bool aberto_ = false;
    bool cancelado_ = false;
};

} // namespace korvo::print
