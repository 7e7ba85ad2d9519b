#pragma once
// What every payment return reader shares: the file read in two passes, the fields of a record,
// the amounts and dates of the bank, the look-up of the payment or transfer item a record answers,
// and the clearing of the host's result table.
#include "platform/db/memoria.h"
#include "platform/db/query.h"
#include "platform/host/objects/return_window.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QString>
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace korvo::returns {

using host::TF_Processar_Retorno;

// How a layout's file is made: records of one length, the first of them the file header, whose
// kind (at posicaoTipo) is "0", and the last the file trailer, of kind "9". Some layouts' header
// and trailer, which their readers pass over, come at any length.
struct FormatoRetorno {
    int tamanho;
    int posicaoTipo;
    bool extremosLivres = false;
};
inline constexpr FormatoRetorno kFormatoCnab240{240, 8};
inline constexpr FormatoRetorno kFormatoBradesco500{500, 1};
inline constexpr FormatoRetorno kFormatoUnibanco{500, 1, true};
inline constexpr FormatoRetorno kFormatoSafra{400, 1};

// A return file, read whole at once: Windows-1252 records ended by CR LF, LF, CR or CR CR LF.
// What a bank's software adds or takes away without changing a record is read: line ends, blanks,
// blank lines and a DOS end-of-file byte (0x1A) after the trailer; blanks past a record's end; a
// record cut of its trailing blanks (it ends in a character that is no blank). Read at shifted
// positions a damaged record would turn a payment into a refusal or a false amount, so a file is
// refused whole, before any record is read, when it is empty or no regular file, when a line is
// shorter than its record and ends in a blank, has anything but blanks past its record's end or is
// off its record's length by characters of more than one byte (a file turned into UTF-8), when it
// does not begin with its header, or when it ends before its trailer or has a header or a trailer
// among its records. That, and a file that cannot be opened or read, raises korvo::Error. What a
// record holds is its reader's to judge, a control character among it.
class ArquivoRetorno {
public:
    ArquivoRetorno(const QString& caminho, const FormatoRetorno& formato);
    ArquivoRetorno(const ArquivoRetorno&) = delete;
    ArquivoRetorno& operator=(const ArquivoRetorno&) = delete;

    int contaLinhas();          // the records, as the first pass counts them; leaves the file at its end
    void reabre();              // back to the first line
    bool Eof() const { return pos_ >= qsizetype(dados_.size()); }
    QString leLinha();          // the next record, decoded; empty at the end
    QByteArrayView linhaBruta() { return proxima(); }   // the same, as the file's bytes
    int linha() const { return linha_; }                // the number of the record last read, 1 the first
    struct Marca {
        qsizetype pos;
        int linha;
    };
    Marca posicao() const { return {pos_, linha_}; }
    void posiciona(Marca m)
    {
        pos_ = m.pos;
        linha_ = m.linha;
    }
    const QString& caminho() const { return caminho_; }

private:
    QByteArrayView proxima();
    void confere();
    // Read into the room of the thread's last file: a copy of what the kernel holds, so that the
    // bytes checked are the bytes read, whatever happens to the file meanwhile.
    db::Emprestimo<db::VetorGrande<char>> sala_;
    db::VetorGrande<char>& dados_ = *sala_;
    QString caminho_;
    FormatoRetorno formato_;
    qsizetype pos_ = 0;
    int linha_ = 0;
    int linhas_ = 0;
};

// A file refused whole, before anything of it is shown: what is wrong with it, and the file.
[[noreturn]] void recusaArquivo(const QString& caminho, const QString& motivo);

// The first control character (a byte below 0x20) of a field, -1 when it has none.
qsizetype primeiroControleDe(QByteArrayView campo);
// A key field holding a control character refused: trimmed, or kept only of its digits, it would
// name another item. Returns when it holds none.
void recusaControle(const QString& caminho, int linha, QByteArrayView registro, int inicio, int tamanho);
void recusaControle(const QString& caminho, int linha, const QString& registro, int inicio, int tamanho);

// What a field that holds no value of its kind was to be.
enum class Natureza { Numero, Data, Inteiro };
// A field refused as korvo::ConvertError: the line, the field's positions, what it holds, and the file.
[[noreturn]] void recusaCampo(const QString& caminho, int linha, int inicio, int tamanho, const QString& valor, Natureza natureza);

// The fields of a record over its bytes: Windows-1252 gives one byte a character, so the positions
// are those of the decoded text, and a field is decoded only when a text of it is written.
// corte: Copy over the bytes; apara: without what QString::trimmed drops around the text.
// Inline: a reader cuts a dozen fields of every record.
inline QByteArrayView corte(QByteArrayView linha, int inicio, int tamanho)
{
    if (inicio < 1)
        inicio = 1;
    if (tamanho <= 0 || inicio > linha.size())
        return {};
    return QByteArrayView(linha.data() + (inicio - 1), qMin<qsizetype>(tamanho, linha.size() - (inicio - 1)));
}
// The bytes whose characters QChar::isSpace takes for blanks.
struct BrancosBrutos {
    bool b[256] = {};
    constexpr BrancosBrutos()
    {
        for (int u = 0x09; u <= 0x0D; ++u)
            b[u] = true;
        b[0x20] = b[0xA0] = true;
    }
};
inline constexpr BrancosBrutos kBrancosBrutos{};
inline bool brancoBruto(char c) { return kBrancosBrutos.b[uchar(c)]; }
inline QByteArrayView apara(QByteArrayView campo)
{
    const char* i = campo.data();
    const char* f = i + campo.size();
    // A bank pads its texts with spaces to the right: those go eight at a time.
    constexpr quint64 kEspacos = 0x2020202020202020ull;
    for (quint64 w; f - i >= 8; f -= 8) {
        std::memcpy(&w, f - 8, 8);
        if (w != kEspacos)
            break;
    }
    while (f > i && brancoBruto(f[-1]))
        --f;
    while (i < f && brancoBruto(*i))
        ++i;
    return QByteArrayView(i, f - i);
}
inline QByteArrayView campoBruto(QByteArrayView linha, int inicio, int tamanho) { return apara(corte(linha, inicio, tamanho)); }
// Only the digits 0 to 9 (at most 18 of them, so that it fits), as a number.
// Eight at a time where there are eight: a record's amounts and keys are long runs of digits.
inline std::optional<qint64> digitosBrutos(QByteArrayView campo)
{
    const qsizetype n = campo.size();
    if (n == 0 || n > 18)
        return std::nullopt;
    const char* p = campo.data();
    qint64 v = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        // Every byte 0x30-0x39: its high nibble 3, and still 3 once 6 is added to it.
        if (((w & 0xF0F0F0F0F0F0F0F0ull) | (((w + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4)) != 0x3333333333333333ull)
            return std::nullopt;
        // The first character in the lowest byte: pairs, then fours, then the eight.
        w = ((w & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
        w = ((w & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
        w = ((w & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
        v = v * 100000000 + qint64(w & 0xFFFFFFFFu);
    }
    for (; i < n; ++i) {
        const char c = p[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Whether every byte of the field is of a kind (the empty field's are), eight at a time: palavra
// tells it of eight bytes, byte of one.
template <class Palavra, class Byte>
inline bool todosOsBytes(QByteArrayView campo, Palavra palavra, Byte byte)
{
    const char* p = campo.data();
    const qsizetype n = campo.size();
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        if (!palavra(w))
            return false;
    }
    for (; i < n; ++i)
        if (!byte(p[i]))
            return false;
    return true;
}
// Every byte a digit 0 to 9: its high nibble 3, and still 3 once 6 is added to it.
inline bool soDigitosBrutos(QByteArrayView campo)
{
    return todosOsBytes(
        campo,
        [](quint64 w) {
            return ((w & 0xF0F0F0F0F0F0F0F0ull) | (((w + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4)) == 0x3333333333333333ull;
        },
        [](char c) { return c >= '0' && c <= '9'; });
}
inline bool soAscii(QByteArrayView campo)
{
    return todosOsBytes(campo, [](quint64 w) { return (w & 0x8080808080808080ull) == 0; }, [](char c) { return uchar(c) < 0x80; });
}
inline bool soEspacos(QByteArrayView campo)
{
    return todosOsBytes(campo, [](quint64 w) { return w == 0x2020202020202020ull; }, [](char c) { return c == ' '; });
}

// A numeric field as the layout writes it: a digit in every position, or a blank in every position
// (the positions a line cut of its trailing blanks lacks are blanks). Anything else, a digit field
// with a letter, a minus, a blank among its digits, is damage.
enum class Numerico { Digitos, Branco, Outro };
inline Numerico numerico(QByteArrayView linha, int inicio, int tamanho)
{
    const QByteArrayView v = corte(linha, inicio, tamanho);
    if (v.size() == tamanho && soDigitosBrutos(v))
        return Numerico::Digitos;
    return soEspacos(v) ? Numerico::Branco : Numerico::Outro;
}

// The banks each reader takes, by the code the file's header names (one place for every reader),
// and the occurrence codes by which each bank says that it took a payment and has not yet made it.
struct Banco {
    const char* nome;                      // as a refusal names it
    int posicao;                           // where its header names the bank (3 characters); 0: nowhere
    std::vector<QByteArray> codigos;       // the codes its files carry; empty: any bank's
    std::vector<QByteArray> agendamentos;  // its scheduling codes
    bool aceita(QByteArrayView codigo) const;
    // Whether the code (two characters, trimmed) says scheduled.
    bool agendado(QByteArrayView ocorrencia) const
    {
        for (const QByteArray& c : agendamentos)
            if (ocorrencia == QByteArrayView(c))
                return true;
        return false;
    }
    // The header's bank refused unless it is this reader's; a generic reader takes any code of
    // three digits.
    void confere(const QString& caminho, QByteArrayView cabecalho) const;
};
namespace bancos {
extern const Banco kFebraban;        // the generic CNAB 240 reader
extern const Banco kBancoDoBrasil;
extern const Banco kBradesco240;
extern const Banco kReal;
extern const Banco kSantander;
extern const Banco kItau;
extern const Banco kHsbc;
extern const Banco kBradescoPagfor;  // the 500-character layout, whose header names no bank
extern const Banco kUnibanco;
extern const Banco kSafra;
} // namespace bancos

// The items a file answers, each once: a second record naming an item refuses the file, naming
// both lines. Kind tells apart the items of different tables that share their keys.
class Respondidos {
public:
    explicit Respondidos(const QString& caminho) : caminho_(caminho) {}
    // descricao() names the item, asked only of an item answered before.
    template <class Descricao>
    void responde(int tipo, const QString& chave, int linha, const Descricao& descricao)
    {
        const std::pair<int, QString> k{tipo, chave};
        if (const auto it = linhas_.constFind(k); it != linhas_.cend())
            recusa(*it, linha, descricao());
        linhas_.insert(k, linha);
    }

private:
    [[noreturn]] void recusa(int primeira, int linha, const QString& descricao) const;
    QString caminho_;
    QHash<std::pair<int, QString>, int> linhas_;
};

// Copy(texto, inicio, tamanho) with 1-based positions: a start beyond the text gives an empty text,
// a length beyond it a short one; never an error.
QString Copy(const QString& texto, int inicio, int tamanho);
// The same, without its surrounding blanks.
QString campo(const QString& linha, int inicio, int tamanho);

// An amount field: digits only (surrounding blanks dropped), in cents. Anything else, the empty
// field among it, raises korvo::ConvertError.
qlonglong centavos(const QString& texto);
// DDMMYYYY as a date of the calendar, or korvo::ConvertError.
QDate dataObrigatoria(const QString& ddmmaaaa);
// DDMMYYYY as a date; "00000000", blanks or anything that is no date give a null date.
QDate dataOpcional(const QString& ddmmaaaa);
// The trimmed text as an integer of any length ("+5", "-12", "0042"), or nothing.
bool ehInteiro(const QString& texto);

// A remittance offered as a return: the warning, naming the file, then the silent stop. The
// process button is left disabled.
[[noreturn]] void recusaRemessa(TF_Processar_Retorno& janela);

// The host's result table emptied: closed, reopened and its template row deleted.
void esvaziaRetorno(host::TabelaRetorno& Q_Retorno);

// Runs a reading on the host's window. Whatever stops it but the silent abort leaves no row shown
// and nothing to process: a file read in part must never be processed as if it were whole.
void executaLeitura(host::TF_Processar_Retorno*& Form, const std::function<void(host::TF_Processar_Retorno&)>& leitura);

// Whether a failed look-up failed on the record's own data (a value the server cannot take):
// such a record is unmatched. Any other failure, of the server or of the connection, ends the
// reading: taking it for "not found" would show a lost connection as a file with nothing to pay.
bool falhaDosDados(const std::exception& e);

// The item of KORVO_FIN a record answers, as the look-up found it.
struct ItemRetorno {
    QVariant titulo;             // the title's key, or the transfer item's key, as the database gave it
    QVariant modalidade;         // ID_TITULO_PAGAR_MODALIDADE; null for a transfer
    // The key as the readers write it: a whole number plainly.
    QString numeroTitulo() const;
};

// The two look-ups of a reading: prepared once, run once per record. Items marked "O" are never
// found again, nor an item of a payment whose file was never recorded (refused for its problems,
// or not yet sent): the bank cannot answer for what never left. A look-up that fails on the
// record's data is no match; any other failure escapes.
//
// A round trip per record would make a large file take many seconds, so the keys a file will ask
// for can be looked up ahead in blocks; a key so answered is not asked again, and a block that
// fails leaves its keys to the look-up of their own records.
class Localizador {
public:
    explicit Localizador(const QString& tagPagamento, const QString& tagTransferencia = {},
                         db::Database& database = db::Database::dataBase());
    // Chave: an integer as text; anything else is no match.
    std::optional<ItemRetorno> pagamento(const QString& chave);
    std::optional<ItemRetorno> transferencia(const QString& chave);

    void antecipaPagamentos(const QStringList& chaves);
    void antecipaTransferencias(const QStringList& chaves);

    // An item found by a key that fits 64 bits: its title's key and its modality as whole numbers,
    // as the database mostly gives them; else (outro) as the database gave them, in outro().
    struct Achado {
        qint64 titulo = 0;
        qint64 modalidade = 0;
        int outro = -1;
        bool temModalidade = false;
    };
    // The same by keys that fit 64 bits, as a reader that parses its records finds them; the item
    // stays valid until the next look-up.
    const Achado* pagamento(qint64 chave);
    const Achado* transferencia(qint64 chave);
    const ItemRetorno& outro(const Achado& a) const { return outros_[size_t(a.outro)]; }
    void antecipaPagamentos(const std::vector<qint64>& chaves);
    void antecipaTransferencias(const std::vector<qint64>& chaves);

    // The time the look-ups spent waiting on the database, for the benchmarks.
    qint64 nsBanco() const { return nsBanco_; }

    static QString sqlPagamento(const QString& tag);
    static QString sqlTransferencia(const QString& tag);
    static QString sqlPagamentos(const QString& tag);
    static QString sqlTransferencias(const QString& tag);
    static QString sqlEnviados(const QString& tag);

private:
    // The keys asked (found or not) and the items found, each sorted by key; a key beyond 64 bits
    // is asked on its own.
    struct Antecipadas {
        std::vector<qint64> perguntadas;
        // In the room the thread's last reading left: a file of a million details finds a
        // million items.
        db::Emprestimo<db::VetorGrande<std::pair<qint64, Achado>>> sala;
        db::VetorGrande<std::pair<qint64, Achado>>& achadas = *sala;
        bool perguntada(qint64 chave) const;
        const Achado* achada(qint64 chave) const;
        mutable size_t cursorPerguntada = 0, cursorAchada = 0;
    };
    void antecipa(db::Query& q, Antecipadas& a, const std::vector<qint64>& chaves, bool transferencia);
    const Achado* busca(db::Query& q, Antecipadas& a, qint64 chave, bool transferencia);
    std::optional<ItemRetorno> buscaTexto(db::Query& q, Antecipadas& a, const QString& chave, bool transferencia);
    std::optional<ItemRetorno> itemDe(const Achado* a) const;
    Achado achadoDe(ItemRetorno item);
    void somenteEnviados(db::VetorGrande<std::pair<qint64, Achado>>& achadas, size_t desde, const std::vector<qint64>& pagamentoDe,
                         std::vector<qint64> pagamentos);
    db::Query pagamento_, transferencia_;
    db::Query pagamentos_, transferencias_, enviados_;
    Antecipadas antecipadasPagamento_, antecipadasTransferencia_;
    std::vector<ItemRetorno> outros_;   // the items whose title or modality is no whole number
    Achado avulso_;
    qint64 nsBanco_ = 0;
};

// A key as the database gives it (a whole number, of either numeric type), as a number; nothing
// when it is null or has a fraction.
std::optional<qint64> chaveInteiraDe(const QVariant& v);

// A key as the readers write it (an integer as text, "+5", "0042") as a number; nothing when it is
// no integer or does not fit 64 bits.
std::optional<qint64> chaveInteira(QStringView texto);

} // namespace korvo::returns
