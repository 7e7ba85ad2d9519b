/*
 * Writes and checks a CNAB 240 payment file: a file header, then for each batch a header, the
 * items' segments and a trailer, and a file trailer. Records are made of fields that read the
 * writer's current state (item, batch, sequence, totals), so the methods set that state first and
 * then build or write. The check builds each item's records whole and keeps their bytes, in memory
 * and then in a temporary file; gravaRegistros reuses them, refreshing only the frame fields, and
 * builds from the fields where no kept copy serves. ContagemArquivo240 applies the writing's
 * batch-splitting rule in advance, so that validaPagamento can test the file's record count.
 */
#include "remittance/cnab240.h"

#include "platform/text/banktext.h"
#include "platform/text/checkdigits.h"
#include "platform/text/numfmt.h"
#include "remittance/codigo_barras.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korvo::remittance {

namespace cnab240 {

// ------------------------------------------------------------------ text and value rules

QString so_numeros(const QString& texto) { return SomenteNumeros(texto); }

// Keeps ASCII letters and digits only; an accented letter is dropped, not replaced: "Ação 12-B"
// gives "Ao12B".
QString so_alfanumericos(const QString& texto)
{
    QString r;
    for (QChar ch : texto)
        if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            || (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')))
            r += ch;
    return r;
}

// Leading and inner blanks stay; a text of blanks alone comes out empty.
QString semBrancosAoFim(const QString& texto)
{
    qsizetype n = texto.size();
    while (n > 0 && texto.at(n - 1).isSpace())
        --n;
    return texto.left(n);
}
QString centavosTexto(double valor)
{
    // A pure function of the amount, asked for the same few amounts (the gross amount, a zero) by
    // several fields of every item, in the check and again in the writing; the exact cut to cents
    // is the costly part, so the last few answers are kept by the amount's bits.
    struct Lembrado {
        // A slot not yet used has a null text, which keeps its 0 from being taken for a remembered
        // amount of zero.
        double valor = 0;
        QString texto;
    };
    // One set for each thread, so no lock is needed.
    thread_local Lembrado lembrados[4];
    thread_local int proximo = 0;
    // Comparing bits and not values keeps 0.0 and -0.0 apart and lets a NaN match itself.
    for (const Lembrado& l : lembrados)
        if (!l.texto.isNull() && std::memcmp(&l.valor, &valor, sizeof valor) == 0)
            return l.texto;
    QString texto = QString::number(centavos(valor));
    lembrados[proximo] = {valor, texto};
    // The slots are refilled in turn, 0, 1, 2, 3 and 0 again, so the oldest answer gives way.
    proximo = (proximo + 1) % 4;
    return texto;
}
QString dataTexto(const QDateTime& data)
{
    // The general formatter's "ddmmyyyy" (its zero date for a null one) without parsing the mask:
    // every item's records carry two or three dates.
    const QDate d = data.isValid() ? data.date() : QDate(1899, 12, 30);
    int ano = 0, mes = 0, dia = 0;
    d.getDate(&ano, &mes, &dia);
    // The division below yields two digits only for years of up to four; other years go to the
    // general formatter.
    if (ano < 1 || ano > 9999)
        return FormatDateTime(QStringLiteral("ddmmyyyy"), data);
    // The buffer starts uninitialized, and the four pairs fill its eight characters: 5 March 2025
    // gives 05, 03, 20, 25, hence "05032025".
    QString r(8, Qt::Uninitialized);
    QChar* p = r.data();
    for (const int n : {dia, mes, ano / 100, ano % 100}) {
        *p++ = QLatin1Char(char('0' + n / 10));
        *p++ = QLatin1Char(char('0' + n % 10));
    }
    return r;
}

// Exact comparison, blanks and case included, so callers pass trimmed values.
bool em(const QString& valor, std::initializer_list<const char*> lista)
{
    for (const char* l : lista)
        if (valor == QLatin1String(l))
            return true;
    return false;
}

// A stored chamber wins and is returned as stored, blanks included. Otherwise the modality
// decides: "41" gives "018", "47" gives "009", "03" gives "700", and one not listed gives back the
// blank stored value.
QString camaraCompensacao(const QString& armazenada, const QString& modalidade)
{
    if (!armazenada.trimmed().isEmpty())
        return armazenada;
    const QString m = modalidade.trimmed();
    if (em(m, {"41", "43", "44"}))
        return QStringLiteral("018");
    if (em(m, {"45", "47"}))
        return QStringLiteral("009");
    if (m == QLatin1String("03"))
        return QStringLiteral("700");
    return armazenada;
}

bool lidoComoNumero(const QString& texto)
{
    // The decimal mark is a comma, and sign, exponent and outer blanks are optional: "12,5" and
    // ",5" pass, while "12.5", "12A" and an empty text do not.
    static const QRegularExpression numero(QStringLiteral("^\\s*[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?\\s*$"));
    return numero.match(texto).hasMatch();
}

namespace {

// A missing date on either side answers false, so a discount without its date is not granted.
bool noOuDepois(const QDate& data, const QDate& referencia)
{
    return data.isValid() && referencia.isValid() && data >= referencia;
}

} // namespace

ValoresItem calculaValores(const DadosValores& d, const QDate& pagamento, const QDate& hoje)
{
    ValoresItem v;
    v.Bruto = d.ValorBruto;
    // Only a title carries charges and discounts; for other items the gross amount is all that is
    // set.
    if (!d.Titulo)
        return v;
    v.Acrescimos = d.Despesas + d.TaxaBoleto + d.ValorMora + d.Multa;
    v.Reducoes = d.Abatimento;
    // The discount holds when the payment falls on or before its last day. Type "P" is a
    // percentage: 1000.00 with a discount of 2 takes off 20.00; with another type the same 2 takes
    // off 2.00.
    if (noOuDepois(d.DataDesconto1, pagamento))
        v.Reducoes += d.TipoDesconto == QLatin1String("P") ? d.ValorBruto * d.Desconto / 100 : d.Desconto;
    // The daily discount needs a payment no later than the original due date and a today before
    // it. The days run from today, not from the payment date: 0.50 a day, ten days ahead, takes
    // off 5.00.
    if (noOuDepois(d.DataVencimentoOriginal, pagamento) && hoje.isValid() && hoje < d.DataVencimentoOriginal)
        v.Reducoes += d.DescontoDiario * double(hoje.daysTo(d.DataVencimentoOriginal));
    return v;
}

ValoresItem valoresDoItem(const ContextoRemessa& c, const QDate& pagamento, const QDate& hoje)
{
    const ContextoRemessa::Colunas& k = c.colunas;
    // A null number counts as zero, so one missing charge does not void the calculation.
    auto num = [&c](const db::Coluna& col) { return c.numero(col).value_or(0); };
    auto data = [&c](const db::Coluna& col) { return c.valor(col).AsDateTime().date(); };
    DadosValores d;
    d.ValorBruto = num(k.valorBruto);
    d.Titulo = c.aparado(k.tipo) == QLatin1String("D");
    // The charge and discount columns are read for a title only, as calculaValores ignores them
    // otherwise.
    if (d.Titulo) {
        d.Despesas = num(k.despesas);
        d.TaxaBoleto = num(k.taxaBoleto);
        d.ValorMora = num(k.valorMora);
        d.Multa = num(k.multa);
        d.Abatimento = num(k.abatimento);
        d.Desconto = num(k.desconto);
        d.DescontoDiario = num(k.descontoDiario);
        d.TipoDesconto = c.aparado(k.tipoDesconto);
        d.DataDesconto1 = data(k.dataDesconto1);
        d.DataVencimentoOriginal = data(k.dataVencimentoOriginal);
    }
    return calculaValores(d, pagamento, hoje);
}

// The 44 positions are bank (3), currency digit 9, check digit (1), due factor (4), amount in
// cents (10) and free field (25). An amount of 150.00 fills its part with 0000015000.
QString codigoBarrasBoleto(const DadosCodigoBarras& d)
{
    const QString banco = zeros_esquerda(nullptr, d.Banco, 3);
    const QString livre = espacos_direita(nullptr, MaiusculasSemAcentos(d.CampoLivre), 25);
    QString codigo;
    // With a document amount, the digit and the factor come from the data as given. Without one,
    // the factor is worked out from the due date, the gross amount is used and the digit is
    // calculated below.
    if (d.ValorDocumento != 0) {
        codigo = banco + QLatin1Char('9') + zeros_esquerda(nullptr, d.Digito, 1) + zeros_esquerda(nullptr, d.Fator, 4)
            + zeros_esquerda(nullptr, centavosTexto(d.ValorDocumento), 10) + livre;
    } else {
        // The factor follows the standard's rollover, so it stays at four digits after 21/02/2025.
        codigo = banco + QStringLiteral("90") + zeros_esquerda(nullptr, QString::number(FatorVencimento(d.Vencimento)), 4)
            + zeros_esquerda(nullptr, centavosTexto(d.ValorBruto), 10) + livre;
    }
    codigo = zeros_esquerda(nullptr, MaiusculasSemAcentos(codigo), 44);
    // The digit is calculated with a 0 in its place, at index 4, and then replaces that 0: four
    // characters before it, 39 after it.
    if (d.ValorDocumento == 0)
        codigo = codigo.left(4) + QString::number(DigitoCodigoBarras(codigo)) + codigo.mid(5);
    return codigo;
}

// ------------------------------------------------------------------ the writer

EscritorCnab240::EscritorCnab240()
{
    pol_.Programa = QStringLiteral("/*PRG #7863*/");
    pol_.Extensao = QStringLiteral(".REM");
    pol_.VerificaLiquidado = true;
    pol_.ValidaCnpjCpf = false;
    // With Zero, gravaRegistros leaves ValorGravado at 0; a writer with another policy has the
    // gross amounts added up there.
    pol_.Total = TotalAPagar::Zero;
}

void EscritorCnab240::validaItem(ContextoRemessa& c)
{
    // The fields of the records read the item through c_, so it is set before the checks that
    // build them.
    c_ = &c;
    validaPadrao(c);
    validaRoteamento(c);
}

// Reports what the item's columns lack for its modality. It does not stop at the first problem, so
// an item may give several messages.
void EscritorCnab240::validaPadrao(ContextoRemessa& c)
{
    const Colunas& k = colunas_;
    const QString tipo = c.aparado(c.colunas.tipo);
    const QString mod = c.aparado(k.modalidade);
    auto vazio = [&c](const char* col) { return c.vazio(QLatin1StringView(col)); };

    if (mod.isEmpty())
        c.problema(QStringLiteral("Modalidade de pagamento inválida ou não preenchida!"));
    if (em(mod, {"01", "03", "05", "41", "43", "30", "31"}) && c.vazio(k.bancoFornecedor))
        c.problema(QStringLiteral("Código banco fornecedor incorreto!"));
    if (mod == QLatin1String("02") && (c.vazio(k.agenciaFornecedor) || c.vazio(k.digitoAgencia)))
        c.problema(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
    if (em(mod, {"01", "03", "05", "41", "43"})
        && (c.vazio(k.agenciaFornecedor) || c.vazio(k.digitoAgencia) || c.vazio(k.conta) || c.vazio(k.digitoConta)))
        c.problema(QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"));
    if (mod == QLatin1String("31")) {
        // The optional comparison makes a null bank code simply different from 237.
        const bool bradesco = c.numero(QStringLiteral("codigo_banco_fornecedor")) == std::optional<double>(237);
        if (bradesco && vazio("carteira"))
            c.problema(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"));
        // For bank 237 the data come from nosso_numero, for others from campo_livre; fewer than
        // five characters, or a blank digit or index, is reported as a bad reading.
        const QString dados = c.texto(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == QLatin1String("237")
            ? c.aparado(QStringLiteral("nosso_numero")) : c.aparado(QStringLiteral("campo_livre"));
        if (dados.size() < 5 || vazio("DIGITO_CODIGO_BARRA") || vazio("CODIGO_INDICE"))
            c.problema(QStringLiteral("A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"));
        if (vazio("fator_vencimento"))
            c.problema(QStringLiteral("O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    }
    if (tipo == QLatin1String("D") && mod == QLatin1String("01") && em(c.aparado(k.tipoDocumento), {"01", "03"})) {
        // Only the first ten characters count, and one hyphen and one slash are forgiven:
        // "123-4/5" becomes "12345" and passes, while "12-3-4" becomes "123-4" and is reported.
        QString numero = c.texto(k.numeroTitulo).left(10);
        for (QChar sinal : {QLatin1Char('-'), QLatin1Char('/')}) {
            const qsizetype i = numero.indexOf(sinal);
            if (i >= 0)
                numero.remove(i, 1);
        }
        if (!lidoComoNumero(numero))
            c.problema(QStringLiteral("Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!"));
    }
    const db::Query& p = c.F.Q_Parametro;
    // IsEmpty comes first so that no column is read from a query without rows; the message makes
    // the same test before it names the bank.
    if (p.IsEmpty() || p.ValueByName(k.versaoLeiaute).AsString().isEmpty() || p.ValueByName(k.densidade).AsString().isEmpty())
        c.problema(QStringLiteral("Os campos \"Versão Layout Arquivo\" e \"Densidade Gravação Remessa\" não estão preenchidos corretamente no Cadastro do Banco ")
                   + (p.IsEmpty() ? QString() : p.FieldByName(QStringLiteral("codigo_banco")).AsString()));
}

void EscritorCnab240::validaRoteamento(ContextoRemessa& c)
{
    const QString mod = c.aparado(colunas_.modalidade);
    // Items without service type belong to no batch and would silently stay out of the file.
    if (c.vazio(colunas_.finalidade))
        c.problema(QStringLiteral("Finalidade do documento (tipo de serviço) não preenchida!"));
    // An empty modality has been reported by validaPadrao, so it is not reported again here.
    if (!mod.isEmpty() && !temRegistro(mod))
        c.problema(QStringLiteral("A modalidade de pagamento ") + mod + QStringLiteral(" não pode ser enviada neste arquivo!"));
    if (mod == QLatin1String("18") && c.numero(colunas_.receitaBruta).value_or(0) == 0)
        c.problema(QStringLiteral("DARF Simples sem o valor da receita bruta acumulada!"));
    validaRegistros(c, mod);
}

void EscritorCnab240::preparaValidacao(ContextoRemessa& c)
{
    preparaValidacao(c, c.aparado(colunas_.modalidade));
}

// Sets the state the fields read, as if the item stood alone in batch 1 with sequence 1. The real
// batch number and sequence are put in at the writing.
void EscritorCnab240::preparaValidacao(ContextoRemessa& c, const QString& modalidade)
{
    c_ = &c;
    // A bank's check prepares the item before the frame's check prepares it again.
    const db::Query& q = c.F.Q_Arquivo;
    // The same row of the same result with the same modality is ready already. A result of 0 does
    // not count as one, so such an item is prepared each time.
    if (preparado_.resultado == q.resultado() && preparado_.linha == q.linhaNoResultado() && preparado_.modalidade == modalidade
        && preparado_.resultado != 0)
        return;
    preparado_ = {q.resultado(), q.linhaNoResultado(), modalidade};
    // Day and time are fixed at the first item, so the check uses one date even if it runs past
    // midnight.
    if (!hoje_.isValid()) {
        hoje_ = QDate::currentDate();
        agora_ = QDateTime::currentDateTime();
    }
    modalidadeLote_ = modalidade;
    finalidadeLote_ = c.texto(colunas_.finalidade);
    numeroLote_ = QStringLiteral("1");
    sequenciaLote_ = 1;
    ultimoItemFgts_ = c.ligado(c.colunas.pagamentoFgts);
    // Comes last because the calculation needs c_ and hoje_.
    valores_ = valoresItem();
}

void EscritorCnab240::validaRegistros(ContextoRemessa& c)
{
    validaRegistros(c, c.aparado(colunas_.modalidade));
}

// Runs the item through its route: builds or measures the records, checks barcode and tax fields,
// counts the records in their batch and checks the headers the first time they are met.
void EscritorCnab240::validaRegistros(ContextoRemessa& c, const QString& mod)
{
    if (mod.isEmpty())
        return;
    const Rota& rota = rotaDe(mod);
    if (rota.segmentos.empty())
        return;
    preparaValidacao(c, mod);
    // A record built whole at its length has no field too long and no negative amount: only an
    // item that does not come out so is checked field by field, for the messages.
    const bool construidos = constroi(c, rota, mod);
    int registros = 0;
    // A segment whose condition fails for this item is neither measured nor counted; medidos runs
    // parallel to segmentos, so the index serves both.
    for (size_t i = 0; i < rota.segmentos.size(); ++i)
        if (!rota.segmentos[i].quando || rota.segmentos[i].quando()) {
            if (!construidos)
                c.validaCampos(rota.medidos[i]);
            registros += 1;
        }
    validaCodigoBarras(c, mod);
    validaTributo(c, mod);
    if (!contagem_)
        contagem_.emplace(limiteRegistrosLote);
    // The batch of the item before, mostly: its key and its header's check serve again.
    const bool outroLote = loteChave_.isNull() || modalidadeLote_ != loteModalidade_ || finalidadeLote_ != loteFinalidade_;
    if (outroLote) {
        loteModalidade_ = modalidadeLote_;
        loteFinalidade_ = finalidadeLote_;
        loteChave_ = modalidadeLote_ + QLatin1Char('|') + finalidadeLote_;
    }
    contagem_->item(loteChave_, registros);
    // The file header is the same for the whole payment, so its fields are checked with the first
    // item that gets here.
    if (!headerArquivoValidado_) {
        c.validaCamposQuadro(headerArquivo());
        headerArquivoValidado_ = true;
    }
    // The set is needed besides the last key: with items of batches A, B, A, the second A is
    // another batch than the one before but has been checked.
    if (outroLote && !lotesValidados_.contains(loteChave_)) {
        c.validaCamposQuadro(headerLote());
        lotesValidados_.insert(loteChave_);
    }
}

// Appends the item as one byte with the number of records, the raw bytes of valores_ and then the
// records. It answers false, leaving nothing behind, when the item cannot be kept or does not come
// out at its lengths.
bool EscritorCnab240::constroi(ContextoRemessa& c, const Rota& rota, const QString& modalidade)
{
    Construidos& k = construidos_;
    const db::Query& q = c.F.Q_Arquivo;
    // Row numbers mean something only within one query result, so a new result drops what was kept
    // for the old one.
    if (k.resultado != q.resultado()) {
        k = Construidos{};
        k.resultado = q.resultado();
        k.hoje = hoje_;
    }
    // The writing's batch reads the modality as stored, which the check reads trimmed.
    const int linha = q.linhaNoResultado();
    if (linha < 0 || c.texto(colunas_.modalidade) != modalidade)
        return false;
    QByteArray* destino = k.destino(limiteConstruidos);
    if (!destino)
        return false;
    // The item's start, noted before its header is added; it goes into inicio only once the
    // records are complete.
    const qint64 onde = k.fim();
    const qsizetype antes = destino->size();
    destino->resize(antes + kCabecalhoGuardado);
    int n = 0;
    try {
        for (const Segmento& s : rota.segmentos) {
            if (s.quando && !s.quando())
                continue;
            const qsizetype inicio = destino->size();
            s.registro.monta(*destino);
            // A record of the wrong length means a field did not fit. More than 255 records could
            // not be told in the one-byte count.
            if (destino->size() - inicio != s.registro.tamanho() || ++n > 255) {
                destino->truncate(antes);
                return false;
            }
        }
    } catch (const DbError&) {
        // A database failure goes on to the caller, while another exception only means this item
        // cannot be built, and false sends it to the field-by-field check. Both first cut off the
        // partly built records.
        destino->truncate(antes);
        throw;
    } catch (const std::exception&) {
        destino->truncate(antes);
        return false;
    }
    if (n == 0) {
        destino->truncate(antes);
        return false;
    }
    char* cabecalho = destino->data() + antes;
    cabecalho[0] = char(quint8(n));
    // Copied as raw bytes and read back the same way by gravaRegistros, so ValoresItem must remain
    // trivially copyable.
    std::memcpy(cabecalho + 1, &valores_, sizeof valores_);
    // Rows skipped on the way get -1, which the writing takes as not kept.
    if (size_t(linha) >= k.inicio.size())
        k.inicio.resize(size_t(linha) + 1, -1);
    k.inicio[size_t(linha)] = onde;
    // A failed write loses the file's records, this item's too: the writing builds them again.
    if (destino == &k.pendentes && k.pendentes.size() >= kBlocoGuardado)
        k.descarrega();
    return true;
}

namespace {

// Leaves -1 behind, so a second call closes nothing.
void fechaDescritor(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

EscritorCnab240::Construidos& EscritorCnab240::Construidos::operator=(Construidos&& o) noexcept
{
    if (this == &o)
        return *this;
    // The old descriptor must be closed before it is overwritten, or it would leak; closing it
    // also gives back the disk space of the unnamed file.
    fechaDescritor(fd);
    resultado = o.resultado;
    hoje = o.hoje;
    inicio = std::move(o.inicio);
    bytes = std::move(o.bytes);
    // The source is left with -1, so its destructor does not close the descriptor that now belongs
    // here.
    fd = std::exchange(o.fd, -1);
    falhou = o.falhou;
    pendentes = std::move(o.pendentes);
    noArquivo = o.noArquivo;
    janela = std::move(o.janela);
    inicioJanela = o.inicioJanela;
    return *this;
}

EscritorCnab240::Construidos::~Construidos() { fechaDescritor(fd); }

// Gives the buffer for the next item: bytes until it reaches maximo, then pendentes, which is
// flushed to a temporary file. The size is tested before the item is added, so bytes may end a
// little over maximo. Once a failure is noted the answer is null, and later items are no longer
// kept.
QByteArray* EscritorCnab240::Construidos::destino(qsizetype maximo)
{
    if (fd < 0 && !falhou && bytes.size() < maximo)
        return &bytes;
    if (falhou)
        return nullptr;
    if (fd < 0) {
        // Unnamed: it goes with the run, however the run ends.
        fd = ::open(QFile::encodeName(QDir::tempPath()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0) {
            falhou = true;
            return nullptr;
        }
        // A flush comes only after an item has taken the buffer past the block size, and the extra
        // 4096 bytes give that item room without a reallocation.
        pendentes.reserve(kBlocoGuardado + (qsizetype(1) << 12));
    }
    return &pendentes;
}

bool EscritorCnab240::Construidos::descarrega()
{
    const char* dados = pendentes.constData();
    qsizetype resta = pendentes.size();
    // write may take only part of the bytes, so the loop goes on from where it stopped; a call
    // interrupted by a signal is repeated.
    while (resta > 0 && !falhou) {
        const ssize_t n = ::write(fd, dados, size_t(resta));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            falhou = true;
        else {
            dados += n;
            resta -= n;
        }
    }
    // The bytes are counted and dropped even after a failure; falhou then keeps registros from
    // reading the file.
    noArquivo += pendentes.size();
    pendentes.resize(0);
    return !falhou;
}

// Returns n writable bytes at a running offset that covers the memory part first and the file
// after it, or null if they cannot be had. A pointer into the window holds only until a later call
// loads another stretch.
char* EscritorCnab240::Construidos::registros(qint64 offset, qsizetype n)
{
    if (offset + n <= limite())
        return bytes.data() + offset;
    // A range that begins in memory and ends in the file is refused. Pending bytes are flushed
    // first, since they may be the ones asked for.
    if (offset < limite() || fd < 0 || falhou || (!pendentes.isEmpty() && !descarrega()))
        return nullptr;
    const qint64 f = offset - limite();
    // The window serves only if it holds the whole range: with 1000 bytes loaded from 0, a request
    // for 240 at 960 ends at 1200 and loads a new window from 960.
    if (inicioJanela < 0 || f < inicioJanela || f + n > inicioJanela + janela.size()) {
        // Marked as empty until the read succeeds, so a failed read cannot leave an old start
        // beside new bytes.
        inicioJanela = -1;
        janela.resize(std::max(n, kBlocoGuardado));
        qsizetype lidos = 0;
        while (lidos < janela.size()) {
            // pread takes its own offset and leaves the file position alone, so later writes still
            // append at the end.
            const ssize_t r = ::pread(fd, janela.data() + lidos, size_t(janela.size() - lidos), off_t(f + lidos));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break;
            lidos += r;
        }
        // The end of the file may cut the window short, which matters only when the requested
        // bytes themselves are missing.
        if (lidos < n)
            return nullptr;
        janela.resize(lidos);
        inicioJanela = f;
    }
    return janela.data() + (f - inicioJanela);
}

void EscritorCnab240::validaPagamento(ContextoRemessa& c)
{
    // Without a counted item there is no count to compare.
    if (contagem_)
        c.validaRegistrosArquivo(contagem_->registros(), limiteRegistrosArquivo);
}

// Adds an item's records to its batch and opens a further batch when they would not fit, as
// gravaRegistros does.
void ContagemArquivo240::item(const QString& lote, int detalhes)
{
    if (!noUltimo_ || lote != ultimo_) {
        auto it = noLote_.find(lote);
        if (it == noLote_.end()) {
            it = noLote_.insert(lote, 0);
            lotes_ += 1;
        }
        // Only an insertion moves the counts, and every one passes here.
        ultimo_ = lote;
        noUltimo_ = &it.value();
    }
    qint64& noLote = *noUltimo_;
    // With a limit of 5 and items of 2 records, the batch goes 2, 4, and the third item would make
    // 6, so it opens a second batch with 2. An item larger than the limit does not split a batch
    // that is still empty.
    if (noLote > 0 && noLote + detalhes > limiteLote_) {
        lotes_ += 1;
        noLote = 0;
    }
    noLote += detalhes;
    detalhes_ += detalhes;
}

void EscritorCnab240::validaCodigoBarras(ContextoRemessa& c)
{
    validaCodigoBarras(c, c.aparado(colunas_.modalidade));
}

void EscritorCnab240::validaCodigoBarras(ContextoRemessa& c, const QString& mod)
{
    // Modalities 30 and 31 carry the barcode in segment J and 11 in segment O; the others have
    // none to check.
    const bool boleto = em(mod, {"30", "31"});
    if (!boleto && mod != QLatin1String("11"))
        return;
    const QString letra = boleto ? QStringLiteral("J") : QStringLiteral("O");
    for (const Segmento& s : segmentosDe(mod)) {
        if ((s.quando && !s.quando()) || textoDasPosicoes(s.registro, 14, 14) != letra)
            continue;
        // The first J is the barcode's (J-52 follows it).
        if (faltaCodigoBarras(s.registro, boleto))
            c.problema(boleto ? problemaCodigoBarrasBoleto() : problemaCodigoBarrasConta());
        return;
    }
}

void EscritorCnab240::validaTributo(ContextoRemessa& c, const QString& mod)
{
    if (!em(mod, {"16", "17", "18", "21", "22", "23", "24"}))
        return;
    // Zeros or blanks throughout: the field fills with them whatever its picture.
    auto vazio = [](const std::optional<QString>& t) {
        // Positions for which no text is given are not reported, but an empty text counts as
        // blank.
        return t && std::all_of(t->begin(), t->end(), [](QChar ch) { return ch == QLatin1Char('0') || ch == QLatin1Char(' '); });
    };
    for (const Segmento& s : segmentosDe(mod)) {
        if ((s.quando && !s.quando()) || textoDasPosicoes(s.registro, 14, 14) != QStringLiteral("N"))
            continue;
        if (vazio(textoDasPosicoes(s.registro, 111, 116)))
            c.problema(QStringLiteral("O segmento N sairia sem o código da receita do tributo (posições 111 a 116): "
                                      "informe o código da receita na modalidade de pagamento!"));
        // Inscription type and number share one message, so an item lacking both is told once.
        if (vazio(textoDasPosicoes(s.registro, 117, 118)) || vazio(textoDasPosicoes(s.registro, 119, 132)))
            c.problema(QStringLiteral("O segmento N sairia sem o contribuinte do tributo (tipo e número de inscrição, posições 117 a 132): "
                                      "informe o contribuinte na modalidade de pagamento!"));
        return;
    }
}

const std::vector<Segmento>& EscritorCnab240::segmentosDe(const QString& modalidade)
{
    return rotaDe(modalidade).segmentos;
}

// The route of a modality is built once and kept: its fields read the current item through the
// writer, so it serves all items of that modality.
const EscritorCnab240::Rota& EscritorCnab240::rotaDe(const QString& modalidade)
{
    if (ultimaRota_ && *ultimaModalidade_ == modalidade)
        return *ultimaRota_;
    auto it = rotas_.find(modalidade);
    if (it == rotas_.end()) {
        Rota rota{roteamento(modalidade), {}};
        // One measured entry for each segment, in the same order, because validaRegistros uses one
        // index for both lists.
        for (const Segmento& s : rota.segmentos)
            rota.medidos.push_back(camposMedidos(s.registro));
        it = rotas_.emplace(modalidade, std::move(rota)).first;
    }
    // A map's entries stay where they are.
    ultimaModalidade_ = &it->first;
    ultimaRota_ = &it->second;
    return it->second;
}

void EscritorCnab240::abreItensDoLote()
{
    c_->itensDoLote(modalidadeLote_, finalidadeLote_);
}

// Writes the whole file in order. The header and trailer records are built once, and their fields
// give the numbers and totals current when each is written, so a counter must be right before
// grava and may be reset only after it.
void EscritorCnab240::gravaRegistros(ContextoRemessa& c)
{
    c_ = &c;
    // Taken anew for the writing; if the day has changed since the check, the records kept then
    // are not reused.
    hoje_ = QDate::currentDate();
    agora_ = QDateTime::currentDateTime();
    auto& S = c.S;

    const Registro hArquivo = headerArquivo();
    const Registro hLote = headerLote();
    const Registro tLote = trailerLote();
    const Registro tArquivo = trailerArquivo();
    // The frame is checked before the first record goes out, so an error in its layout leaves no
    // partial file.
    for (const Registro* r : {&hArquivo, &hLote, &tLote, &tArquivo})
        r->verifica();

    QtdeTitulosRemessa = 0;
    // Starts at 1 for the trailer still to come. The header makes it 2 and three details make it
    // 5, the number the batch trailer must show.
    registrosLote_ = 1;
    totalLote_ = 0;
    S.QtdeRegistrosDetalhe = 0;
    S.ValorGravado = 0;
    qtdeLotes_.clear();
    ultimoItemFgts_ = false;
    bool headerGravado = false;
    qlonglong lotesExtras = 0;
    // Header and trailer records count among the details too, so that QtdeRegistrosDetalhe ends as
    // the number of records in the file.
    auto complementar = [&S] {
        S.QtdeRegistrosDetalhe += 1;
        S.QtdeRegistrosComplementares += 1;
    };
    // Otherwise the file header waits until the first batch has passed its version and layout
    // checks.
    if (headerArquivoPrimeiro()) {
        c.grava(hArquivo);
        complementar();
        headerGravado = true;
    }

    const std::vector<ContextoRemessa::Lote> lotes = c.lotes();
    for (const ContextoRemessa::Lote& lote : lotes) {
        numeroLote_ = lote.numero;
        finalidadeLote_ = lote.finalidade;
        modalidadeLote_ = lote.modalidade;
        qtdeLotes_ = QString::number(lotes.size());
        if (versaoLote(modalidadeLote_).isEmpty())
            throw Error(QStringLiteral("O lote da modalidade %1 não tem versão de leiaute.").arg(modalidadeLote_));
        const std::vector<Segmento>& segmentos = segmentosDe(modalidadeLote_);
        for (const Segmento& s : segmentos)
            s.registro.verifica();

        if (!headerGravado) {
            c.grava(hArquivo);
            complementar();
            headerGravado = true;
        }
        // A batch's record sequence has five digits: a modality with more records goes on in the
        // next batch, with its own header, counters and totals; the batches after it move up.
        const QString numeroDoLote = numeroLote_;
        const auto numeraLote = [&] {
            // With one extra batch opened so far, the batch numbered 2 becomes 3. Without extras
            // the number stays as the list gave it.
            if (lotesExtras > 0)
                numeroLote_ = QString::number(numeroDoLote.toLongLong() + lotesExtras);
        };
        numeraLote();
        c.grava(hLote);
        registrosLote_ += 1;
        complementar();

        abreItensDoLote();
        db::Query& itens = c.F.Q_Arquivo;
        sequenciaLote_ = 0;
        Construidos& k = construidos_;
        // Kept records serve only for the same query result and the same day, since row numbers
        // and date-dependent values hold for those alone.
        const bool guardados = k.resultado == itens.resultado() && k.hoje == hoje_;
        for (itens.First(); !itens.Eof(); itens.Next()) {
            ultimoItemFgts_ = c.ligado(c.colunas.pagamentoFgts);
            int doItem = 0;
            qsizetype tamanhoItem = 0;
            for (const Segmento& s : segmentos)
                if (!s.quando || s.quando()) {
                    doItem += 1;
                    tamanhoItem += s.registro.tamanho();
                }
            // The records the check built, when it built this item's and as many as it writes now.
            const size_t linha = size_t(itens.linhaNoResultado());
            // A negative row becomes a huge size_t and fails the comparison, so it too ends at -1.
            const qint64 onde = guardados && linha < k.inicio.size() ? k.inicio[linha] : -1;
            char* construido = onde >= 0 ? k.registros(onde, kCabecalhoGuardado + tamanhoItem) : nullptr;
            // The kept count must equal the segments that apply now; if not, the item is built
            // from its fields. A kept item also brings back its amounts, which spares the
            // calculation.
            if (construido && quint8(construido[0]) == doItem) {
                std::memcpy(&valores_, construido + 1, sizeof valores_);
                construido += kCabecalhoGuardado;
            } else {
                construido = nullptr;
                valores_ = valoresItem();
            }
            const int detalhesNoLote = registrosLote_ - 2;   // less the header and the trailer to come
            if (detalhesNoLote > 0) {
                // An item is not divided between batches: with a limit of 10, 9 details in the
                // batch and an item of 2 would make 11, so the batch closes first.
                if (detalhesNoLote + doItem > limiteRegistrosLote) {
                    // The order matters: the trailer needs the old number and totals, the counters
                    // are reset after it, and the new number must be set before the next header.
                    c.grava(tLote);
                    complementar();
                    registrosLote_ = 1;
                    totalLote_ = 0;
                    lotesExtras += 1;
                    numeraLote();
                    c.grava(hLote);
                    registrosLote_ += 1;
                    complementar();
                    sequenciaLote_ = 0;
                }
            }
            int gravados = 0;
            const QString referencia = c.referenciaItem();
            for (const Segmento& s : segmentos) {
                if (s.quando && !s.quando())
                    continue;
                // A segment marked mesmaSequencia shares the number of the record before it,
                // except as the item's first: three records with the second marked get 1, 1, 2.
                if (!s.mesmaSequencia || gravados == 0)
                    sequenciaLote_ += 1;
                if (construido) {
                    // Each kept record is written once: its frame's values go into it where it lies.
                    char* r = construido;
                    construido += s.registro.tamanho();
                    // The check built these bytes with batch 1 and sequence 1, so the frame fields
                    // are replaced before writing. When that fails, the record is built from its
                    // fields.
                    if (s.registro.reescreveQuadro(r))
                        c.gravaDoItem(QByteArrayView(r, s.registro.tamanho()), referencia);
                    else
                        c.gravaDoItem(s.registro, referencia);
                } else {
                    c.gravaDoItem(s.registro, referencia);
                }
                gravados += 1;
                // Counts records, not items: an item of two segments adds 2.
                QtdeTitulosRemessa += 1;
                registrosLote_ += 1;
                S.QtdeRegistrosDetalhe += 1;
            }
            // The validation refuses such items; the trailers never count an item the file lacks.
            if (gravados == 0)
                throw Error(QStringLiteral("O item %1 não tem registro na modalidade %2.").arg(c.referenciaEmpresa(), modalidadeLote_));
            // Each item is turned into cents before it is added, so the batch total is exact in
            // whole cents.
            totalLote_ += centavos(valores_.Bruto);
            if (pol_.Total != TotalAPagar::Zero)
                S.ValorGravado += valores_.Bruto;
        }

        c.grava(tLote);
        complementar();
        registrosLote_ = 1;
        totalLote_ = 0;
    }

    // Lets go of the kept records, and of their temporary file, as soon as the last batch is
    // written.
    construidos_ = Construidos{};
    // Batches opened by splitting are added to those listed: 3 listed and 1 extra give 4 in the
    // file trailer.
    if (lotesExtras > 0)
        qtdeLotes_ = QString::number(qtdeLotes_.toLongLong() + lotesExtras);
    // Called before grava here, because the trailer prints this count and must include itself.
    complementar();
    c.grava(tArquivo);
}

// ------------------------------------------------------------------ values

ValoresItem EscritorCnab240::valoresItem() const { return valoresDoItem(*c_, dataPagamento().date(), hoje_); }

QString EscritorCnab240::pagamento(const QString& coluna) const { return c_->F.Q_Pagamento.ValueByName(coluna).AsString(); }

QDateTime EscritorCnab240::dataPagamento() const
{
    return c_->F.Q_Pagamento.ValueByName(colunas_.dataPagamento).AsDateTime();
}

Campo::Conteudo EscritorCnab240::col(const QString& coluna) const
{
    // A length of -1 means no cut, as QString::left returns the whole text for a negative count.
    return daColuna(coluna, ColunaDoItem::Forma::Texto, -1);
}

// Gives a field two ways to one value: the column description and a function. The cut comes after
// the conversion, so "12.345-6" as digits with n = 4 gives "1234".
Campo::Conteudo EscritorCnab240::daColuna(const QString& coluna, ColunaDoItem::Forma forma, int n) const
{
    // The field takes the cell where it lies when it can; this is the same value otherwise.
    const db::Coluna c(coluna);
    std::function<QString()> valor;
    switch (forma) {
    case ColunaDoItem::Forma::Texto:
        valor = [this, c, n] { return TextoAscii(item(c)).left(n); };
        break;
    case ColunaDoItem::Forma::Maiusculas:
        valor = [this, c, n] { return MaiusculasSemAcentos(item(c)).left(n); };
        break;
    case ColunaDoItem::Forma::Digitos:
        valor = [this, c, n] { return so_numeros(item(c)).left(n); };
        break;
    }
    // The address of c_ is passed, not its value, so the field follows when c_ is set again; the
    // writer must therefore stay in place while its records exist.
    return Campo::Conteudo(std::move(valor), ColunaDoItem{&c_, c, forma, n});
}

// The amount is worked out when the field is read, and goes out in cents without a decimal mark:
// 150.75 becomes "15075".
Campo::Conteudo EscritorCnab240::valor(std::function<double()> v) const
{
    return [v = std::move(v)] { return centavosTexto(v()); };
}

Campo::Conteudo EscritorCnab240::valorCol(const QString& coluna) const
{
    return [this, c = db::Coluna(coluna)] { return centavosTexto(itemValor(c)); };
}

Campo::Conteudo EscritorCnab240::dataCol(const QString& coluna) const
{
    return [this, c = db::Coluna(coluna)] { return dataTexto(itemData(c)); };
}

Campo::Conteudo EscritorCnab240::bancoParametro() const
{
    // doQuadro marks the value as part of the frame, one of those renewed in a kept record when it
    // is written.
    return Campo::Conteudo([this] { return parametro(colunas_.bancoConta); }).doQuadro();
}

Campo::Conteudo EscritorCnab240::numeroLote() const
{
    return Campo::Conteudo([this] { return numeroLote_; }).doQuadro();
}

Campo::Conteudo EscritorCnab240::sequencia() const
{
    // The batch is split before its sequence outgrows the field.
    return Campo::Conteudo([this] { return QString::number(sequenciaLote_); }).doQuadro();
}

Campo::Conteudo EscritorCnab240::primeiros(const QString& coluna, int n) const
{
    return daColuna(coluna, ColunaDoItem::Forma::Texto, n);
}

Campo::Conteudo EscritorCnab240::semAcentos(const QString& coluna, int n) const
{
    return daColuna(coluna, ColunaDoItem::Forma::Maiusculas, n);
}

Campo::Conteudo EscritorCnab240::digitos(const QString& coluna, int n) const
{
    return daColuna(coluna, ColunaDoItem::Forma::Digitos, n);
}

Campo::Conteudo EscritorCnab240::dataPagamentoCampo() const
{
    return [this] { return dataTexto(dataPagamento()); };
}

// ------------------------------------------------------------------ the frame

QString EscritorCnab240::versaoLote(const QString& modalidade) const
{
    // For these modalities a bank code of "41" takes the version from its parameters, filled to
    // three digits; other banks get the fixed one.
    if (em(modalidade, {"01", "02", "03", "05", "41", "43", "44", "45", "47"})) {
        if (parametro(QStringLiteral("codigo_banco")) == QLatin1String("41"))
            return zeros_esquerda(nullptr, parametro(QStringLiteral("VERSAO_LEIAUTE_ARQUIVO_PAGFOR")), 3);
        return QStringLiteral("045");
    }
    if (em(modalidade, {"30", "31"}))
        return QStringLiteral("040");
    // The flag matters only to modalities not matched above. With it set even an unlisted one gets
    // a version; without it that one ends at the empty answer, on which gravaRegistros throws.
    if (modalidade == QLatin1String("11") || ultimoItemFgts_)
        return QStringLiteral("012");
    if (em(modalidade, {"16", "17", "18", "21", "22", "23", "24"}))
        return QStringLiteral("012");
    return {};
}

namespace {

// The company's fields that the file and batch headers share (18-32, 53-102).
std::vector<Campo> contaEmpresa(const std::function<QString(const QString&)>& par)
{
    // Holds its own copy of par, and the fields copy p in turn, so they stay valid after this
    // function and its caller have returned.
    auto p = [par](const char* c) { return par(QString::fromLatin1(c)); };
    // Positions 33 to 52 are left out because the two headers fill them differently. An
    // inscription type stored as "02" goes out as "2", and one that is not a number as "0".
    return {
        Campo(18, 18, 1, '9', [p] { return QString::number(p("tipo_inscricao_empresa").trimmed().toInt()); }),
        Campo(19, 32, 14, '9', [p] { return so_numeros(p("cnpj_empresa")); }).chave(QStringLiteral("CNPJ da empresa")),
        Campo(53, 57, 5, '9', [p] { return p("codigo_agencia"); }).chave(QStringLiteral("Agência da empresa")),
        Campo(58, 58, 1, 'X', [p] { return p("digito_agencia"); }).chave(QStringLiteral("Dígito da agência da empresa")),
        Campo(59, 70, 12, '9', [p] { return p("numero_conta"); }).chave(QStringLiteral("Conta da empresa")),
        // A digit of one or two characters, from 71.
        Campo(71, 72, 2, 'X', [p] { return MaiusculasSemAcentos(p("digito_conta")); }).chave(QStringLiteral("Dígito da conta da empresa")),
        Campo(73, 102, 30, 'X', [p] { return MaiusculasSemAcentos(p("razao_social_empresa")).left(30); }),
    };
}

} // namespace

Registro EscritorCnab240::headerArquivo() const
{
    auto par = [this](const QString& c) { return parametro(c); };
    std::vector<Campo> campos{
        Campo(1, 3, 3, '9', bancoParametro()),
        Campo(4, 7, 4, '9', "0000"),
        Campo(8, 8, 1, '9', "0"),
        Campo(9, 17, 9, 'X'),
        Campo(33, 52, 20, 'X', [this] { return parametro(QStringLiteral("codigo_convenio_pagamento")); }).rotulo(QStringLiteral("Convênio")),
        Campo(103, 132, 30, 'X', [this] { return MaiusculasSemAcentos(parametro(QStringLiteral("BANCO"))).left(30); }),
        Campo(133, 142, 10, 'X'),
        Campo(143, 143, 1, '9', "1"),
        Campo(144, 151, 8, '9', [this] { return dataTexto(QDateTime(hoje_, QTime())); }),
        Campo(152, 157, 6, '9', [this] { return FormatDateTime(QStringLiteral("hhnnss"), agora_); }),
        Campo(158, 163, 6, '9', [this] { return pagamento(QStringLiteral("numero_pagamento")); }).rotulo(QStringLiteral("Número do pagamento")),
        Campo(164, 166, 3, '9', [this] { return parametro(QStringLiteral("VERSAO_LEIAUTE_ARQUIVO_PAGFOR")); }).rotulo(QStringLiteral("Versão do leiaute do arquivo")),
        Campo(167, 171, 5, '9', [this] { return parametro(QStringLiteral("DENSIDADE_GRAVACAO_PAGFOR")); }).rotulo(QStringLiteral("Densidade de gravação")),
        Campo(172, 191, 20, 'X', [this] {
            return c_->F.Q_Pagamento.FieldByName(QStringLiteral("REMESSA_PIX")).AsString().trimmed() == QLatin1String("1")
                ? QStringLiteral("PIX") : QString();
        }),
        Campo(192, 211, 20, 'X'),
        Campo(212, 240, 29, 'X'),
    };
    // Each field carries its own positions, so the shared ones can be added at the end; with them
    // the 240 positions are covered without a gap.
    for (Campo& c : contaEmpresa(par))
        campos.push_back(std::move(c));
    return Registro(QStringLiteral("CNAB 240 header de arquivo"), 240, std::move(campos));
}

Registro EscritorCnab240::headerLote() const
{
    auto par = [this](const QString& c) { return parametro(c); };
    std::vector<Campo> campos{
        Campo(1, 3, 3, '9', bancoParametro()),
        Campo(4, 7, 4, '9', numeroLote()),
        Campo(8, 8, 1, '9', "1"),
        Campo(9, 9, 1, 'X', "C"),
        Campo(10, 11, 2, '9', [this] { return finalidadeLote_; }).rotulo(QStringLiteral("Tipo de Serviço")),
        Campo(12, 13, 2, '9', [this] { return modalidadeLote_; }).rotulo(QStringLiteral("Modalidade de Pagamento")),
        Campo(14, 16, 3, '9', [this] { return versaoLote(modalidadeLote_); }),
        Campo(17, 17, 1, 'X'),
        Campo(33, 52, 20, 'X', [this] { return zeros_esquerda(nullptr, parametro(QStringLiteral("codigo_convenio_pagamento")).left(9), 9); }),
        Campo(103, 142, 40, 'X'),
        Campo(143, 172, 30, 'X', [this] { return MaiusculasSemAcentos(parametro(QStringLiteral("endereco"))).left(30); }),
        Campo(173, 177, 5, 'X'),
        Campo(178, 192, 15, 'X'),
        Campo(193, 212, 20, 'X', [this] { return MaiusculasSemAcentos(parametro(QStringLiteral("cidade"))).left(20); }),
        Campo(213, 217, 5, '9', [this] { return parametro(QStringLiteral("cep")); }).rotulo(QStringLiteral("CEP da empresa")),
        Campo(218, 220, 3, '9', [this] { return parametro(QStringLiteral("complemento_cep")); }).rotulo(QStringLiteral("Complemento do CEP da empresa")),
        Campo(221, 222, 2, 'X', [this] { return MaiusculasSemAcentos(parametro(QStringLiteral("uf"))).left(2); }),
        Campo(223, 224, 2, 'X', [this] {
            // Only for the modalities listed here are the two positions filled; for others they
            // stay blank.
            return em(modalidadeLote_, {"01", "02", "03", "05", "41", "43", "44", "45", "47"}) ? QStringLiteral("01") : QString();
        }),
        Campo(225, 240, 16, 'X'),
    };
    for (Campo& c : contaEmpresa(par))
        campos.push_back(std::move(c));
    return Registro(QStringLiteral("CNAB 240 header de lote"), 240, std::move(campos));
}

// Reads the batch's counters when it is written, so gravaRegistros resets them only afterwards.
// registrosLote_ includes the batch header and this trailer.
Registro EscritorCnab240::trailerLote() const
{
    return Registro(QStringLiteral("CNAB 240 trailer de lote"), 240, {
        Campo(1, 3, 3, '9', bancoParametro()),
        Campo(4, 7, 4, '9', numeroLote()),
        Campo(8, 8, 1, '9', "5"),
        Campo(9, 17, 9, 'X'),
        Campo(18, 23, 6, '9', [this] { return QString::number(registrosLote_); }),
        Campo(24, 41, 18, '9', [this] { return QString::number(totalLote_); }),
        Campo(42, 59, 18, '9'),
        Campo(60, 65, 6, '9', "000000"),
        Campo(66, 230, 165, 'X'),
        Campo(231, 240, 10, 'X'),
    });
}

Registro EscritorCnab240::trailerArquivo() const
{
    return Registro(QStringLiteral("CNAB 240 trailer de arquivo"), 240, {
        Campo(1, 3, 3, '9', bancoParametro()),
        Campo(4, 7, 4, '9', "9999"),
        Campo(8, 8, 1, '9', "9"),
        Campo(9, 17, 9, 'X'),
        Campo(18, 23, 6, '9', [this] { return qtdeLotes_; }),
        Campo(24, 29, 6, '9', [this] { return QString::number(qlonglong(c_->S.QtdeRegistrosDetalhe)); }),
        Campo(30, 35, 6, '9', "000000"),
        Campo(36, 240, 205, 'X'),
    });
}

} // namespace cnab240

void gera_pagamento_eletronico_cnab240(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha)
{
    // The writer keeps routes, counters and built records, so each run gets a new one.
    cnab240::EscritorCnab240 escritor;
    executaRemessa(janela, senha, escritor);
}

} // namespace korvo::remittance
