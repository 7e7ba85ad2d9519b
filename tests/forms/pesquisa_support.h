#pragma once
// The search dialogs' tests: a small table of items and a way to act inside a running dialog.
#include "forms/base_form.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "support.h"

#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace korvo::test {

inline void execSql(const QString& sql)
{
    db::Query q;
    q.setSQL(sql);
    q.ExecSQL();
}

// codigo, nome, valor, data, ativo: words with quotes, percent signs and underscores, a value
// that repeats, and active and inactive rows.
inline void createSearchItems()
{
    bindSharedDatabase();
    execSuperuser(QStringLiteral("drop table if exists pesq_item"));
    execSuperuser(QStringLiteral("create table pesq_item (codigo integer primary key, nome varchar(40), "
                           "valor numeric(12,2), data date, ativo integer)"));
    execSql(QStringLiteral(
        "insert into pesq_item values "
        "(1, 'ALFA', 10.50, date '2020-01-15', 1), (2, 'BETA 50%', 20.00, date '2021-03-01', 1), "
        "(3, 'O''BRIEN', 30.25, date '2022-12-31', 0), (4, 'gama_x', 5.00, date '2019-07-04', 1), "
        "(5, 'DELTA', 100.00, date '2020-02-20', 0), (6, 'Beta', 20.00, date '2023-05-10', 1)"));
}

// The first column of every row, in the dataset's order.
inline std::vector<int> firstColumn(const db::DataSet& q)
{
    std::vector<int> out;
    for (int row = 0; row < q.RecordCount(); ++row)
        out.push_back(q.valueAt(row, 0).toInt());
    return out;
}

inline std::vector<int> sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Runs fn once the dialog's modal run has started and what its showing queued has run; fn is
// to end the run.
inline void whenShown(FormBase& d, std::function<void()> fn)
{
    auto* poll = new QTimer(&d);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, &d, [poll, &d, fn] {
        if (!d.isVisible() || !d.isModalRunning())
            return;
        poll->stop();
        poll->deleteLater();
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        // A run that fn fails to end is ended here, so that the test fails instead of hanging.
        auto ended = std::make_shared<bool>(false);
        QObject::connect(&d, &QDialog::finished, &d, [ended] { *ended = true; }, Qt::SingleShotConnection);
        QTimer::singleShot(2000, &d, [&d, ended] {
            if (*ended)
                return;
            ADD_FAILURE() << "the dialog was left open";
            d.done(mrCancel);
        });
        QTimer::singleShot(0, &d, fn);
    });
    poll->start();
}

} // namespace korvo::test
