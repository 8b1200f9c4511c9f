#include "core/Global.h"
#include "core/dbware.h"
#include "documents/dockind.h"
#include "documents/lineimport.h"
#include "documents/worktable.h"
#include "platform/grid/xlswriter.h"
#include "platform/report/preparedfile.h"
#include "platform/report/templatefile.h"
#include "platform/xls/xlsreader.h"
#include "stockin/stockinkind.h"
#include "tests/support/imagebytes.h"
#include "tests/support/peakmemory.h"
#include "tests/support/programfixture.h"
#include "tests/support/spreadsheetreaders.h"
#include "tests/support/workbookbytes.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>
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
    // Milliseconds a crafted workbook of up to 1 MB may take to import, loosely: a second
    // alone, several under the sanitizers on a busy machine, where a format parsed per cell
    // took tens of seconds.
    static constexpr qint64 CraftedLimit = 20000;
    // Megabytes by which a crafted workbook may grow the program's peak, loosely: the
    // sanitizers keep freed memory aside for a while.
    static constexpr long MemoryLimit = 300;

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

    // Files of the wrong kind, common to every reader.
    static Cases wrongFormats()
    {
        QByteArray ole = QByteArray::fromHex("d0cf11e0a1b11ae1");
        ole += QByteArray(504, '\0');
        return {
            {QStringLiteral("empty"), QByteArray()},
            {QStringLiteral("png"), imageBytes({32, 32}, Qt::red, "PNG")},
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

    // A workbook as a spreadsheet program writes it (a compound file holding BIFF8 records, or
    // BIFF5 ones with the exporter "excel_biff7") from Gnumeric's cell elements below a title.
    static QByteArray spreadsheetWorkbook(const QString &cells,
                                          const QString &exporter = QStringLiteral("excel_biff8"))
    {
        return SpreadsheetReaders::ssconvertWorkbookBytes(
            QStringLiteral(R"(<gnm:Cell Row="0" Col="0" ValueType="60">编号</gnm:Cell>)") + cells,
            exporter);
    }
    // Rows 1 to `rows` of lines: codes, names, numbers, a formula and a date.
    static QString lineCells(int rows)
    {
        QString cells;
        for (int row = 1; row <= rows; ++row)
            cells += QStringLiteral(R"(<gnm:Cell Row="%1" Col="0" ValueType="60">A%1</gnm:Cell>
<gnm:Cell Row="%1" Col="1" ValueType="60">螺丝钉%1号</gnm:Cell>
<gnm:Cell Row="%1" Col="4" ValueType="40">%1</gnm:Cell>
<gnm:Cell Row="%1" Col="5" ValueType="40">1.5</gnm:Cell>
<gnm:Cell Row="%1" Col="6">=E%2*F%2</gnm:Cell>
<gnm:Cell Row="%1" Col="7" ValueType="40" ValueFormat="yyyy-mm-dd">45000</gnm:Cell>)")
                         .arg(row)
                         .arg(row + 1);
        return cells;
    }
    // Sound but odd: formulas with stored results, a zero-padded number code, a far cell.
    static QByteArray oddWorkbook()
    {
        return spreadsheetWorkbook(QStringLiteral(
            R"(<gnm:Cell Row="1" Col="0" ValueType="40" ValueFormat="0000">12</gnm:Cell>
<gnm:Cell Row="1" Col="4">=2+3</gnm:Cell>
<gnm:Cell Row="2" Col="0">="B"&amp;"1"</gnm:Cell>
<gnm:Cell Row="2" Col="6">=4*1.5</gnm:Cell>
<gnm:Cell Row="900" Col="7" ValueType="60">远</gnm:Cell>)"));
    }
    // Errors where numbers belong.
    static QByteArray erroneousWorkbook()
    {
        return spreadsheetWorkbook(QStringLiteral(
            R"(<gnm:Cell Row="1" Col="0" ValueType="60">C</gnm:Cell>
<gnm:Cell Row="1" Col="5">=1/0</gnm:Cell>
<gnm:Cell Row="1" Col="6" ValueType="50">#N/A</gnm:Cell>)"));
    }

    // The cells of a worksheet written record by record: a title, `codes` rows with a code,
    // a name and numbers, then `more` records.
    static QByteArray sheetCells(int version, int codes, const QByteArray &more)
    {
        using namespace WorkbookBytes;
        const auto label = [version](int row, int column, const QString &text) {
            return record(0x0204, u16(quint16(row)) + u16(quint16(column)) + u16(0) +
                                      (version == 8 ? unicodeString(text)
                                                    : u16(quint16(text.size())) + text.toLatin1()));
        };
        QByteArray cells = label(0, 0, QStringLiteral("code"));
        for (int row = 1; row <= codes; ++row)
            cells += label(row, 0, QStringLiteral("A%1").arg(row)) +
                     label(row, 1, QStringLiteral("name")) +
                     record(0x0203, u16(quint16(row)) + u16(4) + u16(0) + number(row));
        return cells + more;
    }
    // A format (number 164) and the cell format 1 that uses it.
    static QByteArray zerosFormat(const QByteArray &format)
    {
        using namespace WorkbookBytes;
        return record(0x041E, u16(164) + u16(quint16(format.size())) + '\0' + format) +
               record(0x00E0, QByteArray(20, '\0')) +
               record(0x00E0, u16(0) + u16(164) + QByteArray(16, '\0'));
    }
    // Rows 1 to `rows` of seven numbers in that cell format, from column `first` on.
    static QByteArray numberRows(int rows, int first)
    {
        using namespace WorkbookBytes;
        QByteArray cells;
        for (int row = 1; row <= rows; ++row) {
            QByteArray body = u16(quint16(row)) + u16(quint16(first));
            for (int i = 0; i < 7; ++i)
                body += u16(1) + u32((quint32(row + i) << 2) | 2);
            cells += record(0x00BD, body + u16(quint16(first + 6)));
        }
        return cells;
    }

    // Compound files of 512-byte sectors: where their header, directory and records keep
    // the sizes and places of what they hold.
    static constexpr int Sector = 512;
    static quint32 get32(const QByteArray &bytes, qsizetype at)
    {
        return qFromLittleEndian<quint32>(bytes.constData() + at);
    }
    static void put16(QByteArray &bytes, qsizetype at, quint16 value)
    {
        qToLittleEndian(value, bytes.data() + at);
    }
    static void put32(QByteArray &bytes, qsizetype at, quint32 value)
    {
        qToLittleEndian(value, bytes.data() + at);
    }
    static qsizetype directory(const QByteArray &file) { return (get32(file, 0x30) + 1) * Sector; }
    static qsizetype workbookEntry(const QByteArray &file)
    {
        return file.indexOf(QByteArray(reinterpret_cast<const char *>(u"Workbook"), 16));
    }
    // The workbook's first record: its streams are written in one piece.
    static qsizetype firstRecord(const QByteArray &file)
    {
        return file.indexOf(QByteArray::fromHex("09081000000605"));
    }

    // The file padded to `sectors` sectors, its header listing `fatSectors` sectors of the
    // allocation table and a chain of `listSectors` further list sectors from the padding,
    // where each lists the table's sector throughout and `next` gives the one after it.
    static QByteArray withListChain(const QByteArray &good, quint32 sectors, quint32 fatSectors,
                                    quint32 listSectors,
                                    const std::function<quint32(quint32)> &next)
    {
        QByteArray file = good;
        const quint32 first = quint32(file.size() / Sector - 1);
        file.resize((qsizetype(sectors) + 1) * Sector);
        for (quint32 sector = first; sector < sectors; ++sector) {
            const qsizetype at = (qsizetype(sector) + 1) * Sector;
            for (int i = 0; i < Sector / 4 - 1; ++i)
                put32(file, at + 4 * i, get32(good, 0x4C));
            put32(file, at + Sector - 4, next(sector));
        }
        put32(file, 0x2C, fatSectors);
        put32(file, 0x44, first);
        put32(file, 0x48, listSectors);
        return file;
    }

    // The places of the container's sizes and sector numbers and of the records' lengths,
    // with their widths in bytes.
    static QList<std::pair<qsizetype, int>> sizeFields(const QByteArray &good)
    {
        QList<std::pair<qsizetype, int>> fields{{0x1E, 2}, {0x2C, 4}, {0x30, 4}, {0x38, 4},
                                                {0x3C, 4}, {0x40, 4}, {0x44, 4}, {0x48, 4},
                                                {0x4C, 4}, {0x50, 4}};
        for (qsizetype entry = directory(good); entry < directory(good) + Sector; entry += 128)
            fields << std::pair{entry + 0x40, 2} << std::pair{entry + 0x44, 4}
                   << std::pair{entry + 0x4C, 4} << std::pair{entry + 0x74, 4}
                   << std::pair{entry + 0x78, 4};
        qsizetype record = good.indexOf(QByteArray::fromHex("0908"), Sector);
        while (record + 4 <= good.size() && qFromLittleEndian<quint16>(good.constData() + record)) {
            fields << std::pair{record + 2, 2};
            record += 4 + qFromLittleEndian<quint16>(good.constData() + record + 2);
        }
        return fields;
    }

    // A good workbook damaged one way: bytes changed, bits flipped, cut, a block put in or
    // taken out, or an extreme value where a size or a sector number is kept.
    QByteArray mutant(const QByteArray &good, const QList<std::pair<qsizetype, int>> &fields)
    {
        QByteArray bad = good;
        const quint32 sectors = quint32(good.size() / Sector - 1);
        const quint32 extremes[] = {0,          1,           0x7F,       0xFF,
                                    0x7FFF,     0xFFFA,      0xFFFF,     0x10000,
                                    0x7FFFFFFF, 0xFFFFFFFC,  0xFFFFFFFD, 0xFFFFFFFE,
                                    0xFFFFFFFF, sectors - 1, sectors,    sectors + 1};
        const int at = m_random.bounded(int(good.size()));
        switch (m_random.bounded(6)) {
        case 0:
            for (int n = 1 + m_random.bounded(20); n > 0; --n)
                bad[m_random.bounded(int(bad.size()))] = char(m_random.bounded(256));
            break;
        case 1:
            for (int n = 1 + m_random.bounded(8); n > 0; --n) {
                const int flipped = m_random.bounded(int(bad.size()));
                bad[flipped] = char(bad.at(flipped) ^ (1 << m_random.bounded(8)));
            }
            break;
        case 2:
            bad.truncate(at);
            break;
        case 3:
            bad.insert(at, randomBytes(1 + m_random.bounded(Sector)));
            break;
        case 4:
            bad.remove(at, 1 + m_random.bounded(Sector));
            break;
        default: {
            const auto [field, width] = fields.at(m_random.bounded(int(fields.size())));
            const quint32 value = extremes[m_random.bounded(int(std::size(extremes)))];
            if (width == 2)
                put16(bad, field, quint16(value));
            else
                put32(bad, field, value);
        }
        }
        return bad;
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

    // Workbooks whose container or records contradict themselves are refused as damaged,
    // naming the file; a far corner that a sound workbook only declares costs nothing.
    void lineImportCraftedWorkbooks_data()
    {
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<int>("lines"); // -1 when refused as damaged
        const QByteArray good = spreadsheetWorkbook(lineCells(3));

        QByteArray name = good;
        put16(name, workbookEntry(good) + 0x40, 0xFFFA);
        QTest::newRow("directory name length 0xFFFA") << name << -1;

        QByteArray miniFat = good;
        put32(miniFat, 0x3C, get32(good, directory(good) + 0x74));
        QTest::newRow("mini allocation table inside the data") << miniFat << -1;

        QByteArray record = good;
        put16(record, firstRecord(good) + 2, 0xFFFF);
        QTest::newRow("record longer than its stream") << record << -1;

        const quint32 first = quint32(good.size() / Sector - 1);
        QTest::newRow("looping list of table sectors")
            << withListChain(
                   good, 420, 400, 2,
                   [first](quint32 sector) { return sector == first ? first + 1 : first; })
            << -1;
        QTest::newRow("1 MB list of table sectors repeating one")
            << withListChain(
                   good, 2047, 2000, 2000,
                   [first](quint32 sector) { return sector == 2046 ? first : sector + 1; })
            << -1;

        QByteArray corner = good;
        const qsizetype dimension = good.indexOf(QByteArray::fromHex("00020e00"));
        put32(corner, dimension + 8, 65536);
        put16(corner, dimension + 14, 256);
        QTest::newRow("65,536 x 256 cells declared") << corner << 3;

        // Sound files whose every stream takes ordinary sectors: no mini table at all.
        using namespace WorkbookBytes;
        QTest::newRow("BIFF8 without a mini table")
            << compoundFile(workbookStream(8, {}, sheetCells(8, 3, {})), QStringLiteral("Workbook"))
            << 3;
        QTest::newRow("BIFF5 without a mini table")
            << compoundFile(workbookStream(5, {}, sheetCells(5, 3, {})), QStringLiteral("Book"))
            << 3;

        // Formats longer than any spreadsheet program writes, on every number cell.
        QTest::newRow("format of 65,000 characters")
            << compoundFile(workbookStream(8, zerosFormat(QByteArray(65000, '#')),
                                           sheetCells(8, 3, numberRows(2000, 1))),
                            QStringLiteral("Workbook"))
            << -1;
        QTest::newRow("format of 32,000 zeros")
            << compoundFile(workbookStream(8, zerosFormat(QByteArray(32000, '0')),
                                           sheetCells(8, 3, numberRows(2000, 1))),
                            QStringLiteral("Workbook"))
            << -1;
        // Formats as long as every column read takes its text (the remark's 235 characters), on
        // some 1 MB of number cells in those columns, and the longest allowed beyond them.
        QTest::newRow("235 zeros on 1 MB of cells")
            << compoundFile(workbookStream(8, zerosFormat(QByteArray(235, '0')),
                                           sheetCells(8, 100, numberRows(19000, 1))),
                            QStringLiteral("Workbook"))
            << 100;
        QTest::newRow("255 zeros on 1 MB of cells beyond the columns read")
            << compoundFile(workbookStream(8, zerosFormat(QByteArray(255, '0')),
                                           sheetCells(8, 100, numberRows(19000, 200))),
                            QStringLiteral("Workbook"))
            << 100;
    }
    void lineImportCraftedWorkbooks()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(int, lines);
        const QString path = write(workbook, QStringLiteral("crafted.xls"));
        WorkTable work(StockInKind());
        work.clear();
        QString message;
        int imported = 0;
        const long before = PeakMemory::reset();
        QElapsedTimer clock;
        clock.start();
        try {
            imported =
                ImportWorkLines(StockInKind(), path, QStringLiteral("RK1"), QDate(2024, 5, 10));
        } catch (const std::runtime_error &error) {
            message = QString::fromUtf8(error.what());
        }
        const qint64 elapsed = clock.elapsed();
        const long grown = (PeakMemory::kilobytes("VmHWM") - before) / 1024;
        qInfo("%d KB: %lld ms, peak grown by %ld MB", int(workbook.size() / 1024), elapsed, grown);
        QVERIFY2(elapsed < CraftedLimit, qPrintable(QString::number(elapsed)));
        QVERIFY2(grown < MemoryLimit, qPrintable(QString::number(grown)));
        QCOMPARE(message, lines < 0 ? QStringLiteral("Excel文件已损坏：") + path : QString());
        QCOMPARE(imported, std::max(lines, 0));
        QCOMPARE(work.lines().size(), std::max(lines, 0));
    }

    // Thousands of damaged copies of a BIFF8 workbook (large enough for the container's
    // ordinary sectors) and of a BIFF5 one (in its small sectors): each read or refused with
    // a message naming the file, never anything else.
    void workbookMutants()
    {
        m_random.seed(4242);
        const QString path = write(QByteArray(), QStringLiteral("mutant.xls"));
        int mutants = 0;
        int refused = 0;
        for (const QByteArray &good :
             {spreadsheetWorkbook(lineCells(20)),
              spreadsheetWorkbook(lineCells(3), QStringLiteral("excel_biff7"))}) {
            const auto fields = sizeFields(good);
            for (int i = 0; i < 1500; ++i, ++mutants) {
                write(mutant(good, fields), QStringLiteral("mutant.xls"));
                try {
                    XlsSheet::readFirstSheet(path, 8);
                } catch (const XlsError &error) {
                    QVERIFY2(QString::fromUtf8(error.what()).endsWith(path), error.what());
                    ++refused;
                }
            }
        }
        qInfo("workbook mutants: %d, %d refused", mutants, refused);
    }

    // Page sizes of a prepared report that no page can have are refused, naming the file.
    void preparedReportPageSizes_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<bool>("read");
        QTest::newRow("A4") << QByteArray(R"("width":210,"height":297)") << true;
        QTest::newRow("huge width") << QByteArray(R"("width":1e300,"height":297)") << false;
        QTest::newRow("negative height") << QByteArray(R"("width":210,"height":-5)") << false;
        QTest::newRow("no size") << QByteArray() << false;
        QTest::newRow("text for a size") << QByteArray(R"("width":"210","height":297)") << false;
    }
    void preparedReportPageSizes()
    {
        QFETCH(QByteArray, page);
        QFETCH(bool, read);
        const QString path =
            write(R"({"format":"quorin-prepared-report","pages":[{)" + page + R"(}]})",
                  QStringLiteral("page.rmp"));
        PreparedReport pages;
        QString error;
        QCOMPARE(PreparedFile::load(path, &pages, &error), read);
        QVERIFY2(read ? pages.size() == 1 : error.contains(path), qPrintable(error));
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
