// Opens a dataset of N rows (100,000 unless given), paints the first page of a grid over it, then
// scrolls the grid to the end page by page (not with --no-scroll). Needs the test cluster
// (scripts/pg-cluster, its env sourced).
//   build/bench/bench_dataset [N] [--no-scroll]
#include "residente.h"
#include "platform/db/dataset.h"
#include "platform/db/gridmodel.h"
#include "support/testdb.h"

#include <libpq-fe.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>
#include <cstring>

using namespace korvo;

int main(int argc, char** argv)
{
    bench::residenteAoSair("dataset");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rows = 100000;
    bool scroll = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-scroll") == 0)
            scroll = false;
        else
            rows = std::atoi(argv[i]);
    }
    if (rows <= 0) {
        std::fprintf(stderr, "usage: bench_dataset [ROWS] [--no-scroll]\n");
        return 2;
    }

    test::bindSharedDatabase();
    auto& db = db::Database::dataBase();
    test::execSuperuser(QStringLiteral(
        "DROP TABLE IF EXISTS bench_item;"
        "CREATE TABLE bench_item AS SELECT g AS id, 'FORNECEDOR ' || g AS nome, (g * 1.37)::numeric(15,2) AS valor,"
        "  date '2026-01-01' + (g % 365) AS vencimento, CASE WHEN g % 3 = 0 THEN NULL ELSE 'obs ' || g END AS obs"
        "  FROM generate_series(1, %1) g").arg(rows));

    QElapsedTimer t;
    t.start();
    db::DataSet ds;
    ds.Add("select id, nome, valor, vencimento, obs from bench_item order by id");
    ds.AfterOpen = [](db::DataSet& d) {
        d.FieldByName("valor").DisplayFormat = "##,###,##0.00";
        d.FieldByName("vencimento").DisplayFormat = "dd/mm/yyyy";
    };
    ds.Open();
    const qint64 opened = t.elapsed();

    db::DataSource src(&ds);
    db::GridModel model(&src);
    QTableView view;
    view.resize(1000, 700);
    model.attach(&view);
    view.show();
    QImage first = view.grab().toImage();
    const qint64 painted = t.elapsed();

    // Scroll to the end a page at a time, painting each page.
    QElapsedTimer s;
    s.start();
    QScrollBar* bar = view.verticalScrollBar();
    const int page = qMax(1, bar->pageStep());
    int pages = 0;
    for (int v = 0; scroll && v <= bar->maximum(); v += page, ++pages) {
        bar->setValue(v);
        view.viewport()->grab();
    }
    const qint64 scrolled = s.elapsed();

    // The floor: libpq receiving the same result, nothing converted.
    QElapsedTimer f;
    f.start();
    PGresult* r = PQexec(db.handle(), "select id, nome, valor, vencimento, obs from bench_item order by id");
    const qint64 floor = f.elapsed();
    PQclear(r);

    std::printf("rows: %d (%d fetched)\n", rows, ds.RecordCount());
    std::printf("libpq receive (floor): %lld ms\n", (long long)floor);
    // The goal is set for 100,000 rows and scales with them.
    const double meta = 150.0 * rows / 100000;
    std::printf("open: %lld ms, %.2f us/row (target < %.0f ms, %.2f x the floor); open + first paint: %lld ms%s\n",
                (long long)opened, opened * 1000.0 / rows, meta, floor > 0 ? double(opened) / double(floor) : 0.0,
                (long long)painted, opened < meta ? "" : "  MISSED");
    if (scroll)
        std::printf("scroll: %d pages of %d rows in %lld ms = %.0f rows/s painted\n", pages, page, (long long)scrolled,
                    scrolled > 0 ? rows * 1000.0 / scrolled : 0.0);
    test::execSuperuser(QStringLiteral("DROP TABLE bench_item"));
    return first.isNull() || opened >= meta ? 1 : 0;
}
