#include "core/Global.h"
#include "core/dbware.h"
#include "documents/dockind.h"
#include "documents/lineimport.h"
#include "documents/worktable.h"
#include "platform/grid/xlswriter.h"
#include "platform/report/templatefile.h"
#include "stockin/stockinkind.h"
#include "tests/support/programfixture.h"
#include "tests/support/spreadsheetreaders.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

// Files the operator may pick or find beside the program, made broken on purpose: cut short,
// random bytes, damaged in places, absurd sizes, or another format altogether. Every one is
// refused (or read) quickly, with a message, and leaves nothing written.
class TestHostileFiles : public QObject
{
    Q_OBJECT

private:
    using Cases = QList<std::pair<QString, QByteArray>>;

    std::unique_ptr<ProgramFixture> m_fixture;
    QRandomGenerator m_random{2026};

    static constexpr qint64 Limit = 5000; // milliseconds a file may take

    QByteArray randomBytes(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(m_random.bounded(256));
        return bytes;
    }

    // The common damage done to a good file: cut at random lengths, random bytes overwritten,
    // and random bytes behind the file's own first bytes.
    Cases damaged(const QByteArray &good, int cuts, int mutations)
    {
        Cases cases;
        for (int i = 0; i < cuts; ++i) {
            const int length = m_random.bounded(int(good.size()));
            cases.append({QStringLiteral("cut at %1").arg(length), good.left(length)});
        }
        for (int i = 0; i < mutations; ++i) {
            QByteArray bad = good;
            const int flips = 1 + m_random.bounded(20);
            for (int f = 0; f < flips; ++f)
                bad[m_random.bounded(int(bad.size()))] = char(m_random.bounded(256));
            cases.append({QStringLiteral("%1 bytes changed").arg(flips), bad});
        }
        for (int i = 0; i < mutations / 2; ++i) {
            const int head = 1 + m_random.bounded(std::min(64, int(good.size())));
            cases.append({QStringLiteral("random after %1 bytes").arg(head),
                          good.left(head) + randomBytes(m_random.bounded(8192))});
        }
        for (int i = 0; i < mutations / 2; ++i) {
            const int size = m_random.bounded(16384);
            cases.append({QStringLiteral("%1 random bytes").arg(size), randomBytes(size)});
        }
        return cases;
    }

    static QByteArray png()
    {
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // Files of the wrong kind, common to every reader.
    static Cases wrongFormats()
    {
        QByteArray ole = QByteArray::fromHex("d0cf11e0a1b11ae1");
        ole += QByteArray(504, '\0');
        return {
            {QStringLiteral("empty"), QByteArray()},
            {QStringLiteral("png"), png()},
            {QStringLiteral("zip"),
             QByteArray::fromHex("504b0304140000000800") + QByteArray(200, 'x')},
            {QStringLiteral("compound file header only"), ole},
            {QStringLiteral("csv"), "编号,名称,数量\nA,螺丝,3\n"},
            {QStringLiteral("utf-16 text"),
             QByteArray::fromHex("fffe") +
                 QByteArray(reinterpret_cast<const char *>(u"[Judge]\r\nstr_server=x\r\n"), 46)},
            {QStringLiteral("json array"), "[1,2,3]"},
            {QStringLiteral("nested"), QByteArray(100000, '[')}};
    }

    QString write(const QByteArray &bytes, const QString &name)
    {
        const QString path = m_fixture->database().home() + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    static QByteArray fileHash(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
    }

    // A good line file as the program's own export writes it.
    static QByteArray goodWorkbook()
    {
        QByteArray out;
        XlsCreate(out);
        const QStringList titles{"编号", "名称", "规格", "单位", "数量", "单价", "金额", "备注"};
        for (int c = 0; c < titles.size(); ++c)
            XlsWriteLabel(out, 0, quint16(c), titles.at(c));
        for (quint16 row = 1; row <= 3; ++row) {
            XlsWriteLabel(out, row, 0, QStringLiteral("A%1").arg(row));
            XlsWriteLabel(out, row, 1, QStringLiteral("螺丝钉"));
            XlsWriteNumber(out, row, 4, row);
            XlsWriteNumber(out, row, 5, 1.5);
            XlsWriteNumber(out, row, 6, 1.5 * row);
        }
        XlsClose(out);
        return out;
    }

    // A workbook as a spreadsheet program writes it (a compound file holding BIFF8 records)
    // from Gnumeric's cell elements below a title.
    QByteArray spreadsheetWorkbook(const QString &cells)
    {
        const QString path = m_fixture->database().home() + QStringLiteral("biff8.xls");
        QString failure;
        if (!SpreadsheetReaders::ssconvertWorkbook(
                QStringLiteral(R"(<gnm:Cell Row="0" Col="0" ValueType="60">编号</gnm:Cell>)") +
                    cells,
                path, &failure))
            qFatal("%s", qPrintable(failure));
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // Sound but odd: formulas with stored results, a zero-padded number code, a far cell.
    QByteArray oddWorkbook()
    {
        return spreadsheetWorkbook(QStringLiteral(
            R"(<gnm:Cell Row="1" Col="0" ValueType="40" ValueFormat="0000">12</gnm:Cell>
<gnm:Cell Row="1" Col="4">=2+3</gnm:Cell>
<gnm:Cell Row="2" Col="0">="B"&amp;"1"</gnm:Cell>
<gnm:Cell Row="2" Col="6">=4*1.5</gnm:Cell>
<gnm:Cell Row="900" Col="7" ValueType="60">远</gnm:Cell>)"));
    }
    // Errors where numbers belong.
    QByteArray erroneousWorkbook()
    {
        return spreadsheetWorkbook(QStringLiteral(
            R"(<gnm:Cell Row="1" Col="0" ValueType="60">C</gnm:Cell>
<gnm:Cell Row="1" Col="5">=1/0</gnm:Cell>
<gnm:Cell Row="1" Col="6" ValueType="50">#N/A</gnm:Cell>)"));
    }

    // Workbooks whose cells name far corners or whose records claim more than they hold.
    static Cases hugeWorkbooks()
    {
        Cases cases;
        QByteArray corner;
        XlsCreate(corner);
        XlsWriteLabel(corner, 65535, 65535, QStringLiteral("A"));
        XlsClose(corner);
        cases.append({QStringLiteral("far corner"), corner});

        QByteArray wide;
        XlsCreate(wide);
        for (quint16 row = 1; row < 20000; ++row)
            XlsWriteNumber(wide, row, 60000, row);
        XlsClose(wide);
        cases.append({QStringLiteral("far column on many rows"), wide});

        QByteArray tall;
        XlsCreate(tall);
        for (quint16 column = 0; column < 8; ++column)
            XlsWriteLabel(tall, 65535, column, QStringLiteral("9"));
        XlsClose(tall);
        cases.append({QStringLiteral("last row"), tall});

        QByteArray claims;
        XlsCreate(claims);
        claims += QByteArray::fromHex("0400ffff") + QByteArray(16, '\x01');
        cases.append({QStringLiteral("record longer than the file"), claims});

        QByteArray label;
        XlsCreate(label);
        label += QByteArray::fromHex("04000900010000000000ff41");
        XlsClose(label);
        cases.append({QStringLiteral("label longer than its record"), label});
        return cases;
    }

    QByteArray goodTemplate()
    {
        QFile file(qEnvironmentVariable("QUORIN_SOURCE_DIR") + QStringLiteral("/report/stpt.rmf"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("no template to start from");
        return file.readAll();
    }

    // A template of one master band with its items, written with single quotes for short
    // lines and turned into JSON's double quotes.
    static QByteArray templateText(const QByteArray &setup, const QByteArray &band,
                                   const QByteArray &items)
    {
        QByteArray text = "{'format':'quorin-report','version':1,'page':" + setup +
                          ",'bands':[{'band':'master','height':" + band + ",'items':[" + items +
                          "]}]}";
        return text.replace('\'', '"');
    }
    inline static const QByteArray PlainPage = "{'paper':'A4'}";
    inline static const QByteArray PlainItem = "{'text':'x','x':0,'y':0,'width':10,'height':5}";

    // Templates of absurd sizes: refused, so that no preview or printout is drawn from them.
    static Cases absurdTemplates()
    {
        return {
            {QStringLiteral("huge paper"),
             templateText("{'paper':'custom','width':1e300,'height':1e300}", "10", PlainItem)},
            {QStringLiteral("huge band"), templateText(PlainPage, "1e300", PlainItem)},
            {QStringLiteral("negative band"), templateText(PlainPage, "-1e300", PlainItem)},
            {QStringLiteral("huge item"),
             templateText(PlainPage, "10",
                          "{'text':'x','x':1e300,'y':-1e300,'width':1e300,'height':1e300}")},
            {QStringLiteral("huge font"),
             templateText(PlainPage, "10",
                          "{'text':'x','x':0,'y':0,'width':10,'height':5,'font':{'size':1e300}}")},
            {QStringLiteral("huge frame"),
             templateText(PlainPage, "10",
                          "{'text':'x','x':0,'y':0,'width':10,'height':5,'frameWidth':1e300}")},
            {QStringLiteral("huge margins"),
             templateText(
                 "{'paper':'A4','margins':{'left':1e300,'top':1e300,'right':1e300,'bottom':1e300}}",
                 "10", PlainItem)},
        };
    }

    // Templates that are large but sound: read quickly.
    static Cases bigTemplates()
    {
        QByteArray manyItems;
        for (int i = 0; i < 20000; ++i)
            manyItems += (i ? "," : "") + PlainItem;
        return {
            {QStringLiteral("many items"), templateText(PlainPage, "10", manyItems)},
            {QStringLiteral("long text"), templateText(PlainPage, "10",
                                                       "{'text':'" + QByteArray(8 << 20, 'x') +
                                                           "','x':0,'y':0,'width':10,'height':5}")},
        };
    }

    // What a reader says of a file: empty when it read it, Refused when it refused it with a
    // clear message, otherwise the fault.
    inline static const QString Refused = QStringLiteral("refused");

    // Writes each case to the file and has it read: quickly, leaving the file as it was.
    // Counts the refused ones; the first fault ends it.
    QString feed(const Cases &cases, const QString &fileName,
                 const std::function<QString(const QString &)> &read, int *refused)
    {
        for (const auto &[name, bytes] : cases) {
            const QString path = write(bytes, fileName);
            const QByteArray before = fileHash(path);
            QElapsedTimer clock;
            clock.start();
            const QString outcome = read(path);
            if (clock.elapsed() >= Limit)
                return QStringLiteral("%1: %2 ms").arg(name).arg(clock.elapsed());
            if (fileHash(path) != before)
                return name + QStringLiteral(": the file was changed");
            if (outcome == Refused)
                ++*refused;
            else if (!outcome.isEmpty())
                return name + QStringLiteral(": ") + outcome;
        }
        return {};
    }

    static QString settingsText(const TGlobal &settings)
    {
        return settings.str_server + settings.str_dbdriver + settings.str_dbport +
               settings.strgsmc + settings.strautopath;
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<ProgramFixture>();
        DocumentMaker = QStringLiteral("张三");
    }
    void cleanup() { m_fixture.reset(); }

    void lineImport()
    {
        Cases cases = damaged(goodWorkbook(), 60, 60);
        const QByteArray odd = oddWorkbook();
        cases.append({QStringLiteral("odd but sound workbook"), odd});
        cases.append({QStringLiteral("errors in number cells"), erroneousWorkbook()});
        cases += damaged(odd, 60, 60);
        cases += hugeWorkbooks();
        cases += wrongFormats();
        WorkTable work(StockInKind());
        int refused = 0;
        const QString fault = feed(
            cases, QStringLiteral("lines.xls"),
            [&](const QString &path) {
                work.clear();
                QString message;
                int imported = 0;
                try {
                    imported = ImportWorkLines(StockInKind(), path, QStringLiteral("RK1"),
                                               QDate(2024, 5, 10));
                } catch (const std::runtime_error &error) {
                    message = QString::fromUtf8(error.what());
                }
                // All lines or none, and a refusal names the workbook.
                if (work.lines().size() != (message.isEmpty() ? imported : 0))
                    return QStringLiteral("lines written: ") + message;
                if (!message.isEmpty() && !message.contains(QLatin1String("Excel")))
                    return QStringLiteral("unclear: ") + message;
                return message.isEmpty() ? QString() : Refused;
            },
            &refused);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        qInfo("line import: %d files, %d refused", int(cases.size()), refused);
    }

    void settingsFile()
    {
        const QByteArray good = QStringLiteral("[Judge]\nstr_server=box\nstr_dbdriver=QSQLITE\n"
                                               "strgsmc=印刷厂\nstrautopath= /tmp/a \n")
                                    .toUtf8();
        Cases cases = damaged(good, 40, 40);
        const Cases wrong = wrongFormats();
        cases += wrong;
        cases.append({QStringLiteral("old Mac line ends"),
                      "[Judge]\rstr_server=box\rstrgsmc=厂\rstrautopath=x\r"});
        cases.append({QStringLiteral("carriage return in a value"),
                      "[Judge]\nstr_server=a\rb\nstrgsmc=厂\n"});
        cases.append({QStringLiteral("long value"),
                      "[Judge]\nstr_server=" + QByteArray(4 << 20, 'x') + "\n"});
        QByteArray manyKeys = "[Judge]\n";
        for (int i = 0; i < 50000; ++i)
            manyKeys += "key" + QByteArray::number(i) + "=v\n";
        cases.append({QStringLiteral("many keys"), manyKeys});
        cases.append({QStringLiteral("open sections"), QByteArray(1 << 20, '[')});

        const QString path = m_fixture->settingsFile();
        for (const auto &[name, bytes] : std::as_const(cases)) {
            write(bytes, path.mid(m_fixture->database().home().size()));
            const QByteArray before = fileHash(path);
            QElapsedTimer clock;
            clock.start();
            auto settings = std::make_unique<TGlobal>();
            QVERIFY2(clock.elapsed() < Limit,
                     qPrintable(QStringLiteral("%1: %2 ms").arg(name).arg(clock.elapsed())));
            QVERIFY2(fileHash(path) == before, qPrintable(name));
            // A damaged file is reported and kept aside whole before any save.
            const QString report = settings->damageReport();
            const auto kept = QRegularExpression(QStringLiteral("另存为“(.+)”")).match(report);
            QVERIFY2(report.isEmpty() || (kept.hasMatch() && fileHash(kept.captured(1)) == before),
                     qPrintable(name + QLatin1Char(' ') + report));
            QVERIFY2(!report.isEmpty() ||
                         std::none_of(wrong.cbegin(), wrong.cend(),
                                      [&](const auto &c) { return c.first == name; }),
                     qPrintable(name));
            // Whatever was read can be saved and reads back the same.
            const QString read = settingsText(*settings);
            try {
                settings->SaveToIni();
            } catch (const std::exception &error) {
                QFAIL(qPrintable(name + QLatin1Char(' ') + QString::fromUtf8(error.what())));
            }
            QCOMPARE(settingsText(TGlobal()), read);
        }
        qInfo("settings: %d files", int(cases.size()));
    }

    void reportTemplates()
    {
        Cases cases = damaged(goodTemplate(), 60, 60);
        cases += bigTemplates();
        cases += wrongFormats();
        const auto load = [](const QString &path) {
            ReportTemplate report;
            QString error;
            if (TemplateFile::load(path, &report, &error))
                return QString();
            return error.contains(path) ? Refused : QStringLiteral("unclear: ") + error;
        };
        int refused = 0;
        QString fault = feed(cases, QStringLiteral("hostile.rmf"), load, &refused);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        qInfo("report templates: %d files, %d refused", int(cases.size()), refused);

        fault = feed(
            absurdTemplates(), QStringLiteral("absurd.rmf"),
            [&](const QString &path) {
                const QString outcome = load(path);
                return outcome.isEmpty() ? QStringLiteral("read") : outcome;
            },
            &refused);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

QTEST_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
