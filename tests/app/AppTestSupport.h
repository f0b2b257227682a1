#pragma once

#include "app/Application.h"
#include "app/MessageBox.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <memory>

// The whole program on a temporary working folder, with message boxes recorded instead of shown.
struct AppFixture {
    struct Shown {
        QString caption;
        QString text;
    };

    QTemporaryDir dir;
    std::unique_ptr<Application> app;
    QList<Shown> boxes;

    AppFixture() {
        MessageBox::setHandler([this](const QString& c, const QString& t, MessageBox::Icon) { boxes.append({c, t}); });
    }
    ~AppFixture() {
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

    Application& start(const QDateTime& startTime = {}) {
        app.reset();
        Application::Options o;
        o.workingFolder = dir.path();
        o.startTime = startTime;
        app = std::make_unique<Application>(o);
        app->start();
        return *app;
    }
};
