// Opens a dataset of N rows (100,000 unless given), paints the first page of a grid over it, then
// scrolls the grid to the end page by page (not with --no-scroll). The open is set against its
// floor, libpq's receive of the same statement on the same connection, each the best of three.
// Needs the test cluster (scripts/pg-cluster, its env sourced).
//   build/bench/bench_dataset [N] [--no-scroll]
#include "piso.h"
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
#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace korvo;

namespace {
constexpr double kMetaRazao = 1.5;   // the open against libpq's receive (some 100 ms)
}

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

    const QString sql = QStringLiteral("select id, nome, valor, vencimento, obs from bench_item order by id");
    // Opened three times, as its floor is received three times: the best of each is judged, the
    // process's first opening shown.
    QElapsedTimer t;
    db::DataSet ds;
    ds.Add(sql);
    ds.AfterOpen = [](db::DataSet& d) {
        d.FieldByName("valor").DisplayFormat = "##,###,##0.00";
        d.FieldByName("vencimento").DisplayFormat = "dd/mm/yyyy";
    };
    double opened = -1, primeira = -1;
    for (int i = 0; i < 3; ++i) {
        ds.Close();
        const double ms = bench::cronometra([&] { ds.Open(); });
        opened = opened < 0 ? ms : std::min(opened, ms);
        primeira = primeira < 0 ? ms : primeira;
    }
    t.start();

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

    const double floor = bench::recebe(db.handle(), sql);

    std::printf("rows: %d (%d fetched)\n", rows, ds.RecordCount());
    bench::Metas metas("dataset");
    // The ratio a quiet machine gave; beside it the absolute goal, set for 100,000 rows and scaling
    // with them.
    metas.ate(QStringLiteral("open of %1 rows (%2 us/row)").arg(rows).arg(opened * 1000.0 / rows, 0, 'f', 2), opened,
              QStringLiteral("libpq's receive of the same statement"), floor, kMetaRazao, 150.0 * rows / 100000);
    std::printf("dataset: the process's first open %.0f ms; open + first paint %.0f ms\n", primeira, opened + painted);
    if (scroll)
        std::printf("scroll: %d pages of %d rows in %lld ms = %.0f rows/s painted\n", pages, page, (long long)scrolled,
                    scrolled > 0 ? rows * 1000.0 / scrolled : 0.0);
    test::execSuperuser(QStringLiteral("DROP TABLE bench_item"));
    if (first.isNull())
        metas.falha();
    return metas.status();
}
