/*
 * Tests the spreadsheet writer by writing into an in-memory buffer and splitting the bytes back
 * into records, each a little-endian 16-bit type and length followed by that many bytes. The
 * helpers build the bytes a cell record is expected to hold, so each test compares whole records
 * in hex. A file is opened with XlsCreate, given cells and finished with XlsClose; the tests check
 * that the built-in formats come first, then the caller's own formats, then the code page, font
 * and cell format records.
 */
#include "platform/grid/xlswriter.h"

#include <QBuffer>
#include <QtEndian>
#include <QtTest>
#include <cstring>

namespace {

struct Record
{
    quint16 type;
    QByteArray data;
};

// Reads a 4-byte header and skips the data it announces, stopping once fewer than 4 bytes remain;
// for example "0a 00 00 00" yields one record of type 0x000A with empty data, and any leftover
// bytes only raise a warning.
QList<Record> records(const QByteArray &bytes)
{
    QList<Record> list;
    qsizetype pos = 0;
    while (pos + 4 <= bytes.size()) {
        const auto type = qFromLittleEndian<quint16>(bytes.constData() + pos);
        const auto length = qFromLittleEndian<quint16>(bytes.constData() + pos + 2);
        list.append({type, bytes.mid(pos + 4, length)});
        pos += 4 + length;
    }
    if (pos != bytes.size())
        qWarning("trailing bytes after the last record");
    return list;
}

// Row, column and the three attribute bytes of a cell record.
QByteArray cellHead(quint16 row, quint16 column)
{
    // Seven bytes: row and column as little-endian 16-bit values, then three zero attribute bytes.
    QByteArray head(7, '\0');
    qToLittleEndian(row, head.data());
    qToLittleEndian(column, head.data() + 2);
    return head;
}

QByteArray number(double value)
{
    QByteArray bytes(8, '\0');
    quint64 bits;
    // memcpy reads the double's bit pattern without breaking aliasing rules; it is then stored
    // little-endian.
    std::memcpy(&bits, &value, 8);
    qToLittleEndian(bits, bytes.data());
    return bytes;
}

QByteArray written(const std::function<bool(QIODevice *)> &write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A reported failure only warns, so the test still compares whatever bytes were written.
    if (!write(&buffer))
        qWarning("a write reported failure");
    return buffer.data();
}

} // namespace

class TestXlsWriter : public QObject
{
    Q_OBJECT

private slots:
    void fileBeginsAndEndsAsEveryFileDoes()
    {
        const QByteArray bytes = written([](QIODevice *d) { return XlsCreate(d) && XlsClose(d); });
        QCOMPARE(bytes.left(14).toHex(' '),
                 QByteArray("09 00 04 00 05 00 10 00 1f 00 02 00 15 00"));
        QCOMPARE(bytes.right(4).toHex(' '), QByteArray("0a 00 00 00"));

        // The table's texts as the program has always written them: '/' for Excel's backslash.
        const int formats = int(std::size(XlsBuiltInFormats));
        QCOMPARE(formats, 21);
        QCOMPARE(XlsBuiltInFormats[2], "0.00");
        QCOMPARE(XlsBuiltInFormats[5], R"(/"$/"#,##0_);//(/"$/"#,##0//))");
        QCOMPARE(XlsBuiltInFormats[20], "m/d/yy// h:mm");
        const QList<Record> list = records(bytes);
        // Two leading records, the 21 formats, then code page, font and cell format, and the
        // closing record.
        QCOMPARE(list.size(), 2 + formats + 3 + 1);
        for (int i = 0; i < formats; ++i) {
            const Record &format = list.at(2 + i);
            QCOMPARE(format.type, quint16(0x001E));
            // Each format record starts with one byte giving the length of the text after it.
            QCOMPARE(quint8(format.data.at(0)), quint8(format.data.size() - 1));
            QCOMPARE(format.data.mid(1), QByteArray(XlsBuiltInFormats[i]));
        }
        // After the formats: code page 936 (GBK), the default font (Arial, 10 points) and the
        // default cell format that every cell's attribute bytes name.
        QCOMPARE(bytes.mid(bytes.size() - 4 - 6 - 14 - 8).toHex(' '),
                 QByteArray("42 00 02 00 a8 03 "
                            "31 00 0a 00 c8 00 00 00 05 41 72 69 61 6c "
                            "43 00 04 00 00 00 00 00 "
                            "0a 00 00 00"));
    }

    // Formats of the caller's own come after the built-in ones, before the code page.
    void ownFormatsFollowTheBuiltInOnes()
    {
        const QList<Record> list = records(written(
            [](QIODevice *d) { return XlsCreate(d, {QStringLiteral("yyyy-mm-dd hh:mm:ss")}); }));
        // No XlsClose here, so no closing record: 2 + 21 built-in, 1 own, then 3.
        QCOMPARE(list.size(), 2 + 21 + 1 + 3);
        QCOMPARE(list.at(23).type, quint16(0x001E));
        // 0x13 is 19, the length of the 19-character format text.
        QCOMPARE(list.at(23).data, QByteArray("\x13yyyy-mm-dd hh:mm:ss"));
        QCOMPARE(list.at(24).type, quint16(0x0042));
    }

    void integersThatFitAndThoseThatDoNot_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("asInteger");
        // Values from 0 to 65535 fit the 2-byte integer record (type 0x0002); negative or larger
        // ones are written as an 8-byte double (type 0x0003).
        QTest::newRow("zero") << qint64(0) << true;
        QTest::newRow("largest") << qint64(65535) << true;
        QTest::newRow("negative") << qint64(-1) << false;
        QTest::newRow("one past") << qint64(65536) << false;
        QTest::newRow("large") << qint64(12345678901) << false;
    }

    void integersThatFitAndThoseThatDoNot()
    {
        QFETCH(qint64, value);
        QFETCH(bool, asInteger);
        const QList<Record> list =
            records(written([&](QIODevice *d) { return XlsWriteInteger(d, 3, 258, value); }));
        QCOMPARE(list.size(), 1);
        if (asInteger) {
            QCOMPARE(list.at(0).type, quint16(0x0002));
            QByteArray data = cellHead(3, 258);
            // Low byte then high byte; 65535, for example, gives ff ff.
            data.append(char(value & 0xFF)).append(char(value >> 8));
            QCOMPARE(list.at(0).data.toHex(' '), data.toHex(' '));
        } else {
            QCOMPARE(list.at(0).type, quint16(0x0003));
            QCOMPARE(list.at(0).data.toHex(' '),
                     (cellHead(3, 258) + number(double(value))).toHex(' '));
        }
    }

    void numberIsTheDoubleLittleEndian()
    {
        const QList<Record> list =
            records(written([](QIODevice *d) { return XlsWriteNumber(d, 1, 2, -1234.5678); }));
        QCOMPARE(list.at(0).type, quint16(0x0003));
        // 15 bytes: the 7-byte cell head plus the 8-byte double.
        QCOMPARE(list.at(0).data.size(), 15);
        QCOMPARE(list.at(0).data.toHex(' '), (cellHead(1, 2) + number(-1234.5678)).toHex(' '));
    }

    void labelsAreGbkCutAtACharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        const QString chinese = QStringLiteral("中");
        const QByteArray chineseGbk = QByteArray::fromHex("d6d0");
        QTest::newRow("ascii") << QStringLiteral("AB-01 x") << QByteArray("AB-01 x");
        QTest::newRow("chinese") << QStringLiteral("中国银行")
                                 << QByteArray::fromHex("d6d0b9fad2f8d0d0");
        QTest::newRow("empty") << QString() << QByteArray();
        // A character GBK cannot hold becomes a single '?'.
        QTest::newRow("not in gbk") << QStringLiteral("a😀b") << QByteArray("a?b");
        // The code page's 0x80 for the euro sign makes GBK readers refuse the file; as a second
        // byte 0x80 belongs to a character.
        QTest::newRow("euro") << QStringLiteral("中€5") << chineseGbk + "?5";
        QTest::newRow("0x80 as a second byte")
            << QStringLiteral("亐") << QByteArray::fromHex("8180");
        // Cut at 255 bytes, the most a one-byte length can give.
        QTest::newRow("ascii cut at 255") << QString(300, QLatin1Char('x')) << QByteArray(255, 'x');
        // 200 characters need 400 bytes; 127 of them take 254, and a 128th would make 256, so the
        // cut falls there rather than inside a character.
        QTest::newRow("chinese cut before a half character")
            << chinese.repeated(200) << chineseGbk.repeated(127);
        // One ASCII byte plus 127 two-byte characters fills exactly 255.
        QTest::newRow("one byte then chinese fills 255")
            << QLatin1Char('a') + chinese.repeated(200)
            << QByteArray("a") + chineseGbk.repeated(127);
    }

    void labelsAreGbkCutAtACharacter()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // Row 65535 is the largest a 16-bit row can hold.
        const QList<Record> list =
            records(written([&](QIODevice *d) { return XlsWriteLabel(d, 65535, 0, text); }));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).type, quint16(0x0004));
        QByteArray data = cellHead(65535, 0);
        // The label's length byte comes before its text.
        data.append(char(quint8(bytes.size())));
        data.append(bytes);
        QCOMPARE(list.at(0).data.toHex(' '), data.toHex(' '));
        QByteArray memory;
        // The in-memory overload returns false exactly when some character had to be replaced by
        // '?'.
        QCOMPARE(XlsWriteLabel(memory, 65535, 0, text), !bytes.contains('?'));
    }

    void refusedWritesAreReported()
    {
        QBuffer buffer;
        // Opened read-only, so every write to it is refused.
        buffer.open(QIODevice::ReadOnly);
        // Expects a warning matching either phrase, so the test passes whichever wording is
        // emitted.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("device not open|ReadOnly"));
        QVERIFY(!XlsWriteNumber(&buffer, 0, 0, 1.0));
    }
};

QTEST_MAIN(TestXlsWriter)
#include "tst_xlswriter.moc"
