#pragma once
// The host's window "Processar Arquivo Retorno", as the return readers receive it: the host owns it,
// names the file in Edit2 and settles the rows the reader leaves in Q_Retorno.
#include "platform/db/memoria.h"
#include "platform/db/query.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstring>
#include <vector>

namespace korvo::host {

// The kinds of column of the result table. Amounts are kept as whole cents so that what the
// bank wrote is what the host settles.
enum class TipoColuna { Numero, Valor, Texto, Data };

struct ColunaRetorno {
    QString Nome;
    TipoColuna Tipo = TipoColuna::Texto;
    int Largura = 0;       // text columns: values are cut to it
    QVariant Modelo;       // the value of the template row
};

class TabelaRetorno;

// One column of the current (or of the row being inserted) of a TabelaRetorno.
class CampoRetorno {
public:
    CampoRetorno(TabelaRetorno& tabela, int coluna) : t_(tabela), c_(coluna) {}

    // Writing needs a row being inserted. A text goes through the column's type: a number column
    // takes an integer (empty: null), a date column "DD/MM/YYYY" (empty: null), a text column is
    // cut to its width; what does not convert throws korvo::ConvertError.
    void setAsString(const QString& Texto);
    void setAsInteger(qlonglong Valor);
    void setCentavos(qlonglong Centavos);
    void setAsDate(const QDate& Data);
    void Clear();

    bool IsNull() const;
    QString AsString() const;       // numbers plainly, amounts with a decimal comma, dates dd/mm/yyyy
    qlonglong AsInteger() const;    // null 0
    qlonglong AsCentavos() const;   // null 0
    double AsFloat() const;         // an amount in currency units; null 0
    QDate AsDate() const;
    QVariant value() const;
    const ColunaRetorno& coluna() const;

private:
    TabelaRetorno& t_;
    int c_;
};

// The cell of the row being inserted, written as it is: a number column takes the value's
// integer, a date column its date, a text column its text, uncut; a null value makes it null.
class CelulaNova {
public:
    CelulaNova& operator=(const QVariant& Valor);
    CelulaNova& operator=(const QString& Texto);
    CelulaNova& operator=(qlonglong Valor);
    CelulaNova& operator=(const QDate& Data);

private:
    friend class TabelaRetorno;
    CelulaNova(TabelaRetorno& tabela, int coluna) : t_(tabela), c_(coluna) {}
    TabelaRetorno& t_;
    int c_;
};

// The window's in-memory result table: a fixed set of typed columns, a template row that comes
// back with every Open, inserts and deletes that never reach the database.
class TabelaRetorno {
public:
    explicit TabelaRetorno(std::vector<ColunaRetorno> Colunas);

    // The columns of the host's result row, in the host's order.
    static std::vector<ColunaRetorno> colunasRetorno();

    void Open();              // the template row, positioned on it
    void Close();             // no rows; a pending insert is dropped
    bool Active() const { return ativa_; }

    bool IsEmpty() const { return linhas_ == 0; }
    int RecordCount() const { return linhas_; }
    void First() { atual_ = 0; }
    void Next() { if (atual_ < RecordCount()) ++atual_; }
    bool Eof() const { return atual_ >= RecordCount(); }
    int RecNo() const { return atual_ + 1; }
    void Delete();            // the current row

    void Insert();            // a new row, every column null, not yet in the table
    void Post();              // the new row joins the table, as the current row
    void Cancel();            // the new row is dropped
    bool Inserindo() const { return inserindo_; }

    CampoRetorno FieldByName(const QString& Nome);   // throws korvo::Error for an unknown name
    int FieldIndex(const QString& Nome) const;       // -1 when absent, case ignored
    int FieldCount() const { return int(colunas_.size()); }
    const std::vector<ColunaRetorno>& colunas() const { return colunas_; }

    // Raw access for listings: a posted row's cell.
    QVariant celula(int Linha, int Coluna) const;
    QString texto(int Linha, int Coluna) const;
    // The same text without a text of its own, for a listing of many rows: Latin-1 characters (a
    // text's where they lie; a number's, an amount's or a date's written into Lugar) or, for a text
    // with a wide character, its UTF-16 characters where they lie. Valid while the table and Lugar
    // stay as they are.
    struct VistaTexto {
        QLatin1StringView latino;
        QStringView largo;
        bool ehLargo = false;
    };
    VistaTexto vistaTexto(int Linha, int Coluna, char (&Lugar)[32]) const;

    // For a reader that fills many rows: room for that many more, and the cell of the row being
    // inserted, written as it is (the caller gives the column's kind of value).
    void reserva(int Linhas);
    CelulaNova novaCelula(int Coluna);
    // The same without a value in between: an integer (number and amount columns), a date, a
    // text (text columns, uncut), the bytes of a Windows-1252 field as its text, or null.
    void gravaInteiro(int Coluna, qlonglong Valor)
    {
        nova_[Coluna] = Valor;
        limpaNulo(Coluna);
    }
    void gravaData(int Coluna, const QDate& Data);
    void gravaTexto(int Coluna, QStringView Texto);
    // Inline, as a reader writes a dozen of them a record: plain ASCII, the bank files' own, is its
    // Latin-1 text as it stands, checked a word at a time; anything else goes the long way.
    void gravaTextoCp1252(int Coluna, QByteArrayView Bytes)
    {
        const char* p = Bytes.data();
        const size_t n = size_t(Bytes.size());
        quint64 alto = 0;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            quint64 w;
            std::memcpy(&w, p + i, 8);
            alto |= w;
        }
        for (; i < n; ++i)
            alto |= uchar(p[i]);
        if (alto & 0x8080808080808080u)
            gravaTextoNaoAscii(Coluna, Bytes);
        else
            gravaLatino(Coluna, p, n);
    }
    void gravaNulo(int Coluna);
    // What the row being inserted holds: whether a cell is null, a number cell's value, and the
    // characters of a cell (numbers plainly, nothing for null) added to Destino up to Maximo in all.
    bool nuloNovo(int Coluna) const;
    qlonglong inteiroNovo(int Coluna) const;
    int acrescentaNovo(int Coluna, char16_t* Destino, int Ocupados, int Maximo) const;
    // The same into Latin-1 bytes, for a cell of Latin-1 characters or none; -1 for a cell with a
    // wide character, which the wide form takes.
    int acrescentaNovo(int Coluna, char* Destino, int Ocupados, int Maximo) const;
    // Latin-1 bytes as a text cell's characters, uncut.
    [[gnu::always_inline]] void gravaLatino(int Coluna, const char* Bytes, size_t Tamanho)
    {
        const qint64 s = slotDeTexto(latinos_.size(), Tamanho, false);
        copiaCurta(latinos_.acrescenta(Tamanho), Bytes, Tamanho);
        nova_[Coluna] = s;
        limpaNulo(Coluna);
    }
    template <size_t N>
    void gravaLatino(int Coluna, const char (&Texto)[N])
    {
        gravaLatino(Coluna, Texto, N - 1);
    }

private:
    friend class CampoRetorno;
    friend class CelulaNova;
    void exigeAtiva() const;
    void exigeInsercao() const;
    QVariant valorEm(int Linha, int Coluna) const;
    void gravaValor(int Coluna, const QVariant& Valor);
    // A cell is eight bytes: a number or an amount as it stands, a date as its Julian day, a text
    // as where its characters lie (bit 63: among the wide ones; bits 32-62: length; 0-31: offset).
    // Texts of Latin-1 characters, the bank files' own, take a byte a character.
    qint64& slot(int Linha, int Coluna) { return celulas_[size_t(Linha) * colunas_.size() + size_t(Coluna)]; }
    qint64 slot(int Linha, int Coluna) const { return celulas_[size_t(Linha) * colunas_.size() + size_t(Coluna)]; }
    bool nulo(int Linha, int Coluna) const
    {
        return (nulos_[size_t(Linha) * palavras_ + size_t(Coluna) / 64] >> (Coluna % 64)) & 1u;
    }
    void marcaNulo(int Coluna, bool Nulo);
    void limpaNulo(int Coluna) { novosNulos_[size_t(Coluna) / 64] &= ~(quint64(1) << (Coluna % 64)); }
    // A cell's few characters copied by words that overlap, as a library call for each would cost
    // more than the copy.
    [[gnu::always_inline]] static void copiaCurta(char* d, const char* o, size_t n)
    {
        auto oito = [](char* d, const char* o) {
            quint64 w;
            std::memcpy(&w, o, 8);
            std::memcpy(d, &w, 8);
        };
        if (n >= 8) {
            for (size_t i = 0; i + 8 < n; i += 8)
                oito(d + i, o + i);
            oito(d + n - 8, o + n - 8);
        } else if (n >= 4) {
            quint32 a, b;
            std::memcpy(&a, o, 4);
            std::memcpy(&b, o + n - 4, 4);
            std::memcpy(d, &a, 4);
            std::memcpy(d + n - 4, &b, 4);
        } else {
            for (size_t i = 0; i < n; ++i)
                d[i] = o[i];
        }
    }
    // Where the row being inserted lies, set by Insert: its cells and its null mask.
    void apontaNova()
    {
        nova_ = celulas_.data() + size_t(linhas_) * colunas_.size();
        novosNulos_ = nulos_.data() + size_t(linhas_) * palavras_;
    }
    void gravaTextoNaoAscii(int Coluna, QByteArrayView Bytes);
    template <class C>
    int acrescentaNovoEm(int Coluna, C* Destino, int Ocupados, int Maximo) const;
    // A text's slot, as laid out above.
    static constexpr quint64 kLargo = quint64(1) << 63;
    static constexpr quint64 kMaxTexto = 0xFFFFFFFFu;   // where a text's characters may end in either store
    static qint64 slotDeTexto(size_t inicio, size_t tamanho, bool largo)
    {
        if (inicio + tamanho > kMaxTexto || tamanho > 0x7FFFFFFF)
            textosDemais();
        return qint64((largo ? kLargo : 0u) | quint64(tamanho) << 32 | quint64(inicio));
    }
    [[noreturn]] static void textosDemais();
    QString textoEm(qint64 Slot) const;
    std::vector<ColunaRetorno> colunas_;
    size_t palavras_ = 1;          // null-mask words a row
    // The rows one after another, the one being inserted last.
    db::VetorGrande<qint64> celulas_;
    db::VetorGrande<quint64> nulos_;
    db::Deposito<char> latinos_;
    db::Deposito<char16_t> largos_;
    qint64* nova_ = nullptr;
    quint64* novosNulos_ = nullptr;
    size_t latinosAntes_ = 0, largosAntes_ = 0;   // the texts' ends when the insert began
    int linhas_ = 0;
    bool ativa_ = false;
    bool inserindo_ = false;
    int atual_ = 0;
};

class TF_Processar_Retorno {
public:
    explicit TF_Processar_Retorno(db::Database& database = db::Database::dataBase());
    TF_Processar_Retorno(const TF_Processar_Retorno&) = delete;
    TF_Processar_Retorno& operator=(const TF_Processar_Retorno&) = delete;

    struct Edit { QString Text; };
    struct Label { QString Caption; };
    struct Button { QString Caption; bool Enabled = false; };

    QString Caption = QStringLiteral("Processar Arquivo Retorno");
    Edit Edit2;                                   // beside "Arquivo": the return file's path
    TabelaRetorno Q_Retorno;
    Label Label8{QStringLiteral("Confirmação de Agendamento")};
    Button b_processa{QStringLiteral("&Processa Retorno"), false};
    int ConfirmacaoAgendamento = 0;
    db::Query Q_LocalizaPagamento;                // parameter id_titulo_pagar_modalidade

    // The stand-in has no screen to bring up to date between the passes.
    void Repaint() {}

    static QString sqlLocalizaPagamento();
};

} // namespace korvo::host
