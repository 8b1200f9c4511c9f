/*
 * Data-driven tests of AmountToChineseCapitals, which turns amount text into Chinese capital
 * numerals, and of FilterNumericKey, which keeps only the keys of numeric entry. Each row is named
 * after its input.
 */
#include "core/common.h"

#include <QtTest>

class TestCapitals : public QObject
{
    Q_OBJECT

private slots:
    void capitals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("capitals");
        // Rows are named by the amount text, so each amount appears in the table only once.
        const auto row = [](const char *amount, const char *capitals) {
            QTest::newRow(amount) << QString::fromUtf8(amount) << QString::fromUtf8(capitals);
        };
        // zeros inside the integer part, the 万 and 亿 groups
        row("1001", "壹仟零壹元整");
        row("1005", "壹仟零伍元整");
        row("1010", "壹仟零壹拾元整");
        row("10000", "壹万元整");
        row("100000", "壹拾万元整");
        row("100001", "壹拾万零壹元整");
        row("100100", "壹拾万零壹佰元整");
        row("100000000", "壹亿元整");
        row("100010000", "壹亿零壹万元整");
        row("123456789", "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元整");
        // 角 never takes a 零 before it, 分 does
        row("12.34", "壹拾贰元叁角肆分");
        row("10.5", "壹拾元伍角");
        row("10.05", "壹拾元零伍分");
        row("3000.1", "叁仟元壹角");
        row("120050.07", "壹拾贰万零伍拾元零柒分");
        // zero and partial texts
        row("0", "元整");
        row("0.00", "元整");
        row("0.5", "元伍角");
        row("0.05", "元零伍分");
        row("", "整");
        row("5.", "伍元整");
        row(".5", "伍角");
        // negative amounts
        row("-1005", "负壹仟零伍元整");
        row("-0.5", "负元伍角");
        // An amount that rounds to zero loses its sign.
        row("-0.004", "元整");
        // more than two decimals: rounded half up on the decimal text, carrying over
        row("10.005", "壹拾元零壹分");
        row("10.004", "壹拾元整");
        row("0.375", "元叁角捌分");
        row("9.995", "壹拾元整");
        row("99999.999", "壹拾万元整");
        // texts of the general number form: exponents, leading zeros, ten and more digits
        row("1e-05", "元整");
        row("1.5e3", "壹仟伍佰元整");
        row("00100", "壹佰元整");
        row("1000000000", "壹拾亿元整");
        row("1234567890", "壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元整");
        row("1000100000000", "壹万零壹亿元整");
        row("1e+15", "壹仟万亿元整");
        // An integer part of 17 digits, or a text that is not a number, gives an empty result.
        row("12345678901234567", "");
        row("12a", "");
    }

    void capitals()
    {
        QFETCH(QString, amount);
        QFETCH(QString, capitals);
        QCOMPARE(AmountToChineseCapitals(amount), capitals);
    }

    void filterNumericKey_data()
    {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("kept");
        // Digits, the minus sign and the decimal point are kept, and so are backspace and escape.
        for (QChar key : QStringLiteral("0123456789-."))
            QTest::newRow(qPrintable(QString(key))) << key << true;
        QTest::newRow("backspace") << QChar(8) << true;
        QTest::newRow("escape") << QChar(27) << true;
        // Letters, a space, other signs, a full-width digit, a CJK character and enter are all
        // rejected.
        for (QChar key : QStringLiteral("aZ /+,１中"))
            QTest::newRow(qPrintable(QString(key))) << key << false;
        QTest::newRow("enter") << QChar(13) << false;
    }

    void filterNumericKey()
    {
        QFETCH(QChar, key);
        QFETCH(bool, kept);
        QChar filtered = key;
        FilterNumericKey(filtered);
        // FilterNumericKey changes its argument in place, and a rejected key becomes a null QChar.
        QCOMPARE(filtered, kept ? key : QChar());
    }
};

QTEST_MAIN(TestCapitals)
#include "tst_capitals.moc"
