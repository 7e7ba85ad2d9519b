#pragma once
// Shared bits of the window tests: an active window, a recorded error handler, pictures.
#include "host/guard.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWidget>
#include <exception>
#include <gtest/gtest.h>

namespace korvo::test {

inline void activate(QWidget& w)
{
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Records what reaches the module's error handler for the life of a test.
struct CapturedErrors {
    QStringList messages;
    CapturedErrors()
    {
        installErrorHandler([this](const std::exception& e) { messages << QString::fromLocal8Bit(e.what()); });
    }
    ~CapturedErrors() { uninstallErrorHandler(); }
};

inline QString screenshot(QWidget& w, const QString& name)
{
    const QString path = QDir(artifactDir(QStringLiteral("screenshots"))).filePath(name);
    EXPECT_TRUE(w.grab().save(path)) << path.toStdString();
    return path;
}

} // namespace korvo::test
