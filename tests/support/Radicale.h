#pragma once
#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <memory>

// A CalDAV server of a test: Radicale on 127.0.0.1 and a free port, with a throw-away
// storage in the test's folder and a config of its own (no authentication, or basic
// authentication of one user), stopped with the test. The office's calendar is made at
// the start, as its administrator makes it once: /office/calendar/.
class RadicaleServer {
public:
    // `program`: the radicale the build found; empty when it is not installed.
    RadicaleServer(QString program, QString folder)
        : FProgram(std::move(program))
        , FFolder(std::move(folder))
    {
    }
    ~RadicaleServer() { stop(); }

    bool installed() const { return !FProgram.isEmpty(); }
    // Empty when it listens and holds the calendar; else what went wrong.
    QString start(const QString& user = {}, const QString& password = {})
    {
        FUser = user;
        FPassword = password;
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            FPort = probe.serverPort();
        }
        QByteArray config = "[server]\nhosts = 127.0.0.1:" + QByteArray::number(FPort)
            + "\n[storage]\nfilesystem_folder = " + path("storage").toUtf8()
            + "\n[web]\ntype = none\n[logging]\nlevel = info\n";
        if (!user.isEmpty()) {
            write(path("users"), (user + u':' + password + u'\n').toUtf8());
            config += "[auth]\ntype = htpasswd\nhtpasswd_filename = " + path("users").toUtf8()
                + "\nhtpasswd_encryption = plain\n[rights]\ntype = authenticated\n";
        } else {
            config += "[auth]\ntype = none\n[rights]\ntype = authenticated\n";
        }
        write(path("radicale.conf"), config);
        FProcess->setProcessChannelMode(QProcess::MergedChannels);
        FProcess->setStandardOutputFile(log());
        FProcess->start(FProgram, { QStringLiteral("--config"), path("radicale.conf") });
        if (!FProcess->waitForStarted(10000))
            return QStringLiteral("radicale did not start");
        bool listening = false;
        for (int i = 0; i < 100 && !listening; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(FPort));
            listening = probe.waitForConnected(100);
            if (!listening)
                QThread::msleep(100);
        }
        if (!listening)
            return QStringLiteral("radicale did not listen: ") + QString::fromUtf8(logText());
        if (request("MKCOL", QStringLiteral("/office/"), {}) != 201
            || request("MKCALENDAR", QStringLiteral("/office/calendar/"), {}) != 201)
            return QStringLiteral("the calendar could not be made: ") + QString::fromUtf8(logText());
        return {};
    }
    void stop()
    {
        if (FProcess->state() != QProcess::NotRunning) {
            FProcess->terminate();
            if (!FProcess->waitForFinished(5000)) {
                FProcess->kill();
                FProcess->waitForFinished(5000);
            }
        }
    }

    // One request, as another CalDAV client would send it (with the user's password when
    // the server has one); its status, and the body in `answer`.
    int request(const QByteArray& method, const QString& urlPath, const QByteArray& body, QByteArray* answer = nullptr)
    {
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest r(QUrl(url() + urlPath));
        if (method == "PROPFIND")
            r.setRawHeader("Depth", "1");
        if (!FUser.isEmpty())
            r.setRawHeader("Authorization", "Basic " + (FUser + u':' + FPassword).toUtf8().toBase64());
        QNetworkReply* reply = network.sendCustomRequest(r, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        if (answer)
            *answer = reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        delete reply;
        return status;
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(FPort); }
    QString collection() const { return url() + QStringLiteral("/office/calendar/"); }
    int port() const { return FPort; }
    QString log() const { return path("radicale.log"); }
    QByteArray logText() const
    {
        QFile f(log());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // How many requests of the method the server was sent.
    int logged(const char* method) const
    {
        return static_cast<int>(logText().count(QByteArray(method) + " request for"));
    }

private:
    QString path(const char* name) const { return QDir(FFolder).filePath(QString::fromUtf8(name)); }
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    QString FProgram;
    QString FFolder;
    QString FUser;
    QString FPassword;
    int FPort = 0;
    std::unique_ptr<QProcess> FProcess = std::make_unique<QProcess>();
};
