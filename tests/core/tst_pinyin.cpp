/*
 * Tests the pinyin helpers: GetPinyinInitials on text and on raw GBK bytes, and GetCharPinyin with
 * GetCharPinyinInitial on single encoded characters. Each data row pairs an input with its exact
 * expected output, which fixes case by case what is kept, mapped or dropped. wholeRows walks whole
 * rows of the double-byte table and checks that symbol rows give nothing while character rows give
 * only lowercase letters.
 */
#include "core/common.h"

#include <QtTest>

class TestPinyin : public QObject
{
    Q_OBJECT

private slots:
    void initials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("initials");
        // Rows are built from UTF-8 literals so the Chinese and symbol characters reach QString
        // intact.
        const auto row = [](const char *name, const char *text, const char *initials) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(initials);
        };
        row("common readings", "中国银行", "zgyh");
        row("zhang not chang", "长城", "zc");
        row("fixed readings", "行重乐的", "hzld");
        row("level 2", "覃亳圳晟", "tbzc");
        row("extension", "彧垚喆兛瓩", "yyzqq");
        row("ascii kept with case", "ABC-12", "ABC-12");
        row("spaces dropped", "中 国 a b", "zgab");
        // ASCII letters and digits keep their case and these marks pass through, while the ASCII
        // marks and whitespace in the next row are dropped.
        row("marks that pass", "!#$%&()*+-.:<>?[]^\"@", "!#$%&()*+-.:<>?[]^\"@");
        row("marks dropped", "a'b,c/d;e=f\\g_h`i{j}k|l~m\t\n", "abcdefghijklm");
        row("goods name", "A4铜版纸(157g)", "A4tbz(157g)");
        // Full-width letters, digits, parentheses and brackets map to ASCII, yet the full-width
        // ！＃， give nothing even though ASCII ! and # pass.
        row("full-width kept", "（Ａ１）ａＢ［］", "(A1)aB[]");
        row("full-width dropped", "！＃，", "");
        // Each character adds only the first character of its reading, so a symbol read as "20"
        // adds "2"; six symbols give six digits.
        row("numbered symbols", "⑩Ⅻⅰ⒛⑴㈩", "111211");
        row("greek", "αΑθΨω", "aatpo");
        row("no reading", "〇あア、★─Я", "");
        // Characters GBK cannot encode, the emoji's surrogate pair among them, give nothing, while
        // the Chinese characters between them still count.
        row("not in GBK", "한😀中€国", "zg");
        // Unpaired surrogate code units are dropped as well.
        QTest::newRow("lone surrogates")
            << QString(QChar(0xD83D)) + QStringLiteral("中国") + QChar(0xDE00) + QChar(0xD83D)
            << QStringLiteral("zg");
    }

    void initials()
    {
        QFETCH(QString, text);
        QFETCH(QString, initials);
        QCOMPARE(GetPinyinInitials(text), initials);
    }

    void gbkBytes_data()
    {
        QTest::addColumn<QByteArray>("gbk");
        QTest::addColumn<QString>("initials");
        QTest::newRow("lead byte last") << QByteArray("a\xD6") << QStringLiteral("a");
        // The literal is split because a hex escape takes every following hex digit, so "\xD61b"
        // would be one escape. The lead byte still pairs with '1', leaving only 'b'.
        QTest::newRow("lead byte eats a digit") << QByteArray("\xD6"
                                                              "1b")
                                                << QStringLiteral("b");
        // Split for the same reason; the lone 0x80 gives nothing and 'a' is kept.
        QTest::newRow("single byte 0x80") << QByteArray("\x80"
                                                        "a")
                                          << QStringLiteral("a");
        // The first pair lies in the gap that wholeRows also skips and gives nothing; only the
        // second pair adds a letter.
        QTest::newRow("unassigned level 1")
            << QByteArray("\xD7\xFA\xD6\xD0") << QStringLiteral("z");
        QTest::newRow("outside the index") << QByteArray("\xFF\xA1\xB0\xFF\xFE\xFF") << QString();
        QTest::newRow("numbers row low trail") << QByteArray("\xA2\x50") << QString();
    }

    void gbkBytes()
    {
        QFETCH(QByteArray, gbk);
        QFETCH(QString, initials);
        QCOMPARE(GetPinyinInitials(QByteArrayView(gbk)), initials);
    }

    void charPinyin_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("pinyin");
        QTest::newRow("zhong") << QByteArray("\xD6\xD0") << QStringLiteral("zhong");
        QTest::newRow("hang") << QByteArray("\xD0\xD0") << QStringLiteral("hang");
        QTest::newRow("zhang") << QByteArray("\xB3\xA4") << QStringLiteral("zhang");
        QTest::newRow("nv") << QByteArray("\xC5\xAE") << QStringLiteral("nv");
        QTest::newRow("lve") << QByteArray("\xC2\xD4") << QStringLiteral("lve");
        QTest::newRow("qianke") << QByteArray("\x83\xBF") << QStringLiteral("qianke");
        QTest::newRow("theta") << QByteArray("\xA6\xA8") << QStringLiteral("th");
        QTest::newRow("20") << QByteArray("\xA2\xC4") << QStringLiteral("20");
        QTest::newRow("full-width A") << QByteArray("\xA3\xC1") << QStringLiteral("A");
        QTest::newRow("ascii") << QByteArray("a") << QStringLiteral("a");
        QTest::newRow("lone lead byte") << QByteArray("\xD6") << QString();
        QTest::newRow("nothing") << QByteArray() << QString();
    }

    void charPinyin()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, pinyin);
        QCOMPARE(GetCharPinyin(bytes.constData(), bytes.size()), pinyin);
        // The initial is always the first character of the full reading, or empty when there is
        // none.
        QCOMPARE(GetCharPinyinInitial(bytes.constData(), bytes.size()), pinyin.left(1));
    }

    // Every GB2312 character has a reading, and the symbol rows have none.
    void wholeRows()
    {
        // Lead bytes 0xA1 to 0xF7 with trail bytes 0xA1 to 0xFE; rows that are neither in the
        // symbol set nor at or above 0xB0 are not checked.
        for (int lead = 0xA1; lead <= 0xF7; ++lead) {
            const bool symbols =
                lead == 0xA1 || lead == 0xA4 || lead == 0xA5 || (lead >= 0xA7 && lead <= 0xA9);
            const bool hanzi = lead >= 0xB0;
            if (!symbols && !hanzi)
                continue;
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                // Trails 0xFA to 0xFE under lead 0xD7 are skipped, the same gap used in
                // gbkBytes_data.
                if (lead == 0xD7 && trail >= 0xFA)
                    continue;
                const char bytes[] = {char(lead), char(trail)};
                const QString pinyin = GetCharPinyin(bytes, 2);
                // A reading passes only when it is non-empty and made of the letters a to z alone.
                const bool letters = !pinyin.isEmpty() && pinyin == pinyin.toLower() &&
                                     std::all_of(pinyin.cbegin(), pinyin.cend(),
                                                 [](QChar c) { return c >= u'a' && c <= u'z'; });
                // On failure the message names both bytes in hex and the reading that came back.
                QVERIFY2(symbols ? pinyin.isEmpty() : letters,
                         qPrintable(QStringLiteral("%1%2 gives \"%3\"")
                                        .arg(lead, 2, 16)
                                        .arg(trail, 2, 16)
                                        .arg(pinyin)));
            }
        }
    }
};

QTEST_MAIN(TestPinyin)
#include "tst_pinyin.moc"
