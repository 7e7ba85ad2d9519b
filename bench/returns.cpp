// The generic CNAB 240 reader on returns of N details (100,000 and 1,000,000 unless given), each
// answering an item of a history as large as the largest file, read into one return window three
// times, as a clerk reads one file after another: the reader with its look-ups, the look-ups' own
// time, and the reader alone (the first less the second), each with its cost per detail, its
// processor and system seconds and the page faults the kernel served it (the first reading of a
// process takes its pages fresh). The floor is cat of the same file in the same run; the goals: the
// reader's processor seconds within ten times cat's at every size, for the first reading (a new
// window) and once the window has read a file, and a cost per detail that stays flat from the
// smallest file to the largest.
//   . /tmp/pg-X/env && ninja -C build bench_returns && build/bench/bench_returns [N...] [--out DIR]
// With --out each file is written there as returns-N.ret and kept (scripts/bench slices it in Python).
#include "piso.h"
#include "residente.h"
#include "platform/host/objects/return_window.h"
#include "returns/cnab240_returns.h"
#include "support/testdb.h"
#include "tests/returns/fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <libpq-fe.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <ctime>
#include <vector>

using namespace korvo;
using namespace korvo::test::ret;

extern char** environ;

namespace {

constexpr int kLeituras = 3;
constexpr double kMetaCat = 10.0;     // the reader alone, against cat
constexpr double kMetaPlano = 1.3;    // the cost per detail of the largest file against the smallest's

QByteArray arquivo(int detalhes, int& linhas)
{
    // One detail record as the fixture writes it, its reference and amount set per detail.
    const QByteArray modelo = toCp1252(segA(Detalhe()));
    QByteArray a = toCp1252(cabecalhoArquivo()) + "\r\n";
    a.reserve(qsizetype(detalhes) * (modelo.size() + 2) + 4096);
    const QByteArray lote = toCp1252(cabecalhoLote(QStringLiteral("03"))) + "\r\n";
    // The trailers count what they close: a batch its records (18-23), the file its batches (18-23)
    // and records (24-29), the last six digits of a count beyond them.
    auto conta = [](QString r, int pos, int n) {
        return r.replace(pos - 1, 6, QStringLiteral("%1").arg(n % 1000000, 6, 10, QLatin1Char('0')));
    };
    auto fimLote = [&](int noLote) { return toCp1252(conta(trailerLote(), 18, noLote + 2)) + "\r\n"; };
    linhas = 1;
    int lotes = 0;
    for (int i = 0; i < detalhes; ++i) {
        if (i % 1000 == 0) {
            if (i) {
                a += fimLote(1000);
                ++linhas;
            }
            a += lote;
            ++linhas;
            ++lotes;
        }
        QByteArray r = modelo;
        r.replace(73, 20, QByteArray::number(i + 1).leftJustified(20, ' '));
        r.replace(162, 15, QByteArray::number(100 + i).rightJustified(15, '0'));
        a += r;
        a += "\r\n";
        ++linhas;
    }
    a += fimLote((detalhes - 1) % 1000 + 1);
    linhas += 2;
    a += toCp1252(conta(conta(trailerArquivo(), 18, lotes), 24, linhas)) + "\r\n";
    return a;
}

// Seconds of the processor this process has used, its kernel's work for it included: on a shared
// machine the wall clock also counts the time spent waiting for a processor.
double cpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// What the kernel did for the process so far: its seconds of system time and the page faults it
// served (a fresh page costs one each, and its zeroing is system time).
struct Nucleo {
    double sistema = 0;
    long faltas = 0;
};
Nucleo nucleo()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return {double(u.ru_stime.tv_sec) + u.ru_stime.tv_usec / 1e6, u.ru_minflt + u.ru_majflt};
}

struct Tempo {
    double parede = -1, cpu = -1;
};

// cat of the file to /dev/null as a process of its own, the best of three: wall and processor
// seconds.
Tempo cat(const QString& caminho)
{
    const QByteArray nome = QFile::encodeName(caminho);
    Tempo melhor;
    for (int i = 0; i < 3; ++i) {
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
        char* args[] = {const_cast<char*>("cat"), const_cast<char*>(nome.constData()), nullptr};
        QElapsedTimer t;
        t.start();
        pid_t pid = 0;
        int estado = 0;
        rusage uso{};
        const bool ok = posix_spawnp(&pid, "cat", &acoes, nullptr, args, environ) == 0 && wait4(pid, &estado, 0, &uso) == pid &&
                        WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
        const double s = t.nsecsElapsed() / 1e9;
        posix_spawn_file_actions_destroy(&acoes);
        if (!ok)
            throw std::runtime_error("cat failed");
        const double c = double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
        if (melhor.parede < 0 || s < melhor.parede)
            melhor.parede = s;
        if (melhor.cpu < 0 || c < melhor.cpu)
            melhor.cpu = c;
    }
    return melhor;
}

struct Medida {
    double total = 0, banco = 0, cpu = 0, sistema = 0;
    long faltas = 0;
    double sozinho() const { return total - banco; }
};

} // namespace

int main(int argc, char** argv)
{
    bench::residenteAoSair("returns");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> tamanhos;
    QString saida;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            saida = QString::fromLocal8Bit(argv[++i]);
        else
            tamanhos.push_back(std::atoi(argv[i]));
    }
    if (tamanhos.empty())
        tamanhos = {100000, 1000000};
    if (std::any_of(tamanhos.begin(), tamanhos.end(), [](int n) { return n <= 0; })) {
        std::fprintf(stderr, "usage: bench_returns [DETAILS...] [--out DIR]\n");
        return 2;
    }
    try {
        const int maior = *std::max_element(tamanhos.begin(), tamanhos.end());
        test::bindSharedDatabase();
        PGconn* c = test::connect();
        test::exec(c, QStringLiteral(
            "INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar) SELECT n FROM generate_series(1, %1) n;"
            "INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, nome_arquivo, situacao) VALUES (1, 'PG000001', 'E');"
            "INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar) "
            "  SELECT n, 1, n FROM generate_series(1, %1) n;").arg(maior));
        PQfinish(c);
        // Vacuumed and analysed, as a database in use, by the tables' owner.
        for (const char* t : {"item_pagamento_eletronico", "pagamento_eletronico"})
            test::execSuperuser(QStringLiteral("VACUUM ANALYZE korvo_fin.%1").arg(QLatin1String(t)));

        QTemporaryDir temporaria;
        const QDir dir(saida.isEmpty() ? temporaria.path() : saida);
        bench::Metas metas("returns");
        double porDetalheMenor = 0, porDetalheMaior = 0;
        std::sort(tamanhos.begin(), tamanhos.end());
        for (int detalhes : tamanhos) {
            int linhas = 0;
            const QString caminho = dir.filePath(QStringLiteral("returns-%1.ret").arg(detalhes));
            {
                const QByteArray bytes = arquivo(detalhes, linhas);
                QFile f(caminho);
                if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                    throw std::runtime_error("cannot write the return file");
            }
            const Tempo piso = cat(caminho);
            const double porDetalhe = 1e6 / detalhes;
            std::printf("returns: %d details, %d lines, %.1f MB\n", detalhes, linhas, QFileInfo(caminho).size() / 1e6);
            std::printf("  cat of the file (floor)            %.3f s, processor %.3f s\n", piso.parede, piso.cpu);

            host::TF_Processar_Retorno janela;
            janela.Edit2.Text = caminho;
            Medida primeira, melhor;
            for (int i = 0; i < kLeituras; ++i) {
                host::TF_Processar_Retorno* p = &janela;
                QElapsedTimer t;
                const double c0 = cpu();
                const Nucleo n0 = nucleo();
                t.start();
                returns::processar_retorno_cnab240(p);
                const Nucleo n1 = nucleo();
                const Medida m{t.nsecsElapsed() / 1e9, returns::ultimaLeitura().nsBanco / 1e9, cpu() - c0, n1.sistema - n0.sistema,
                               n1.faltas - n0.faltas};
                if (janela.Q_Retorno.RecordCount() != detalhes) {
                    std::printf("  WRONG: %d rows\n", janela.Q_Retorno.RecordCount());
                    metas.falha();
                }
                std::printf("  reading %d %s with look-ups %.3f s %.2f us/detail; look-ups %.3f s %.2f us/detail; "
                            "alone %.3f s %.2f us/detail; processor %.3f s, of it system %.3f s; %ld page faults\n",
                            i + 1, i == 0 ? "(a new window)    " : "(the same window)", m.total, m.total * porDetalhe, m.banco,
                            m.banco * porDetalhe, m.sozinho(), m.sozinho() * porDetalhe, m.cpu, m.sistema, m.faltas);
                if (i == 0)
                    primeira = m;
                else if (i == 1 || m.cpu < melhor.cpu)
                    melhor = m;
            }
            // Judged on the processor's seconds, the reader's and cat's alike (the look-ups' own
            // are the server's): on a shared machine wall seconds also count the wait for a processor.
            const QString tamanho = QStringLiteral("%1 details").arg(detalhes);
            const QString deCat = QStringLiteral("cat's processor");
            metas.ate(tamanho + QStringLiteral(", reader's processor once the window has read a file"), melhor.cpu * 1000, deCat,
                      piso.cpu * 1000, kMetaCat);
            metas.ate(tamanho + QStringLiteral(", reader's processor in a new window"), primeira.cpu * 1000, deCat, piso.cpu * 1000,
                      kMetaCat);
            std::printf("  reader alone / cat in wall seconds: %.1f once the window has read a file, %.1f for a new window\n",
                        melhor.sozinho() / piso.parede, primeira.sozinho() / piso.parede);
            if (detalhes == tamanhos.front())
                porDetalheMenor = melhor.cpu * porDetalhe;
            porDetalheMaior = melhor.cpu * porDetalhe;
        }
        if (tamanhos.size() > 1) {
            const double razao = porDetalheMaior / porDetalheMenor;
            const bool longe = razao > kMetaPlano;
            if (longe)
                metas.falha();
            std::printf("returns: processor cost per detail, %d details against %d: %.2f (target %.1f)%s\n", tamanhos.back(),
                        tamanhos.front(), razao, kMetaPlano, longe ? "  MISSED" : "");
        }
        return metas.status();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_returns: %s\n", e.what());
        return 2;
    }
}
