/*
 * Runs the application inside a temporary folder and records its message boxes, so a test can
 * check them without a user. Register rows go in through addRegister before start, which points
 * the program at the same folder.
 */
#pragma once

#include "app/Application.h"
#include "app/MessageBox.h"

#include "db/Database.h"
#include "db/RegisterStore.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

// The whole program on a temporary working folder, with message boxes recorded instead of shown.
struct AppFixture {
    struct Shown {
        QString caption;
        QString text;
        MessageBox::Icon icon = MessageBox::Icon::Information;
    };

    QTemporaryDir dir;
    std::unique_ptr<Application> app;
    QList<Shown> boxes;

    AppFixture() {
        MessageBox::setHandler([this](const QString& c, const QString& t, MessageBox::Icon i) {
            boxes.append({c, t, i});
        });
    }
    ~AppFixture() {
        // The application must go while boxes and the handler still exist: boxes is declared after
        // app, so default member destruction would remove it first.
        app.reset();
        MessageBox::setHandler({});
    }

    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    QByteArray readFile(const QString& name) const {
        QFile f(dir.filePath(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // A register row in the working folder's database, before the program starts.
    void addRegister(const QString& zn, const QString& pass, const QString& ip) const {
        Database db(DatabaseConfig::fromWorkingFolder(dir.path()));
        RegisterRow row;
        row.zn = zn;
        row.pass = pass;
        row.ip = ip;
        EXPECT_TRUE(RegisterStore(db).add(row).ok());
    }

    Application& start(const QDateTime& startTime = {}) {
        // The old program is destroyed before the next is built; the assignment below alone would
        // let both exist at once on one folder.
        app.reset();
        Application::Options o;
        o.workingFolder = dir.path();
        o.startTime = startTime;
        app = std::make_unique<Application>(o);
        app->start();
        return *app;
    }
};
