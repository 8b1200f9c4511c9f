/*
 * Attaches key filters to entry boxes. Each CharFilter is owned by its box through QObject
 * parenting and sees the box's key presses before the box does. It passes, swallows, or swallows
 * with a message each printable key. Password boxes also get echo, length and validator limits,
 * and isPassword applies the same limits to a whole text.
 */
#include "keyfilter.h"

#include "capitals.h"
#include "platform/ui/prompt.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

const int PasswordLength = 7;
const QString PasswordPattern = QStringLiteral("[0-9]*");

class CharFilter : public QObject
{
public:
    CharFilter(QLineEdit *box, bool passwordRule) : QObject(box), m_passwordRule(passwordRule)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Keys without text or with a control character (arrows, Backspace, Enter) always go
        // through.
        if (text.isEmpty() || !text.at(0).isPrint())
            return false;
        QChar key = text.at(0);
        if (m_passwordRule) {
            // Only ASCII digits pass; a full-width or other-script digit, which isDigit also
            // accepts, is refused.
            if (key.isDigit() && key.unicode() < 128)
                return false;
            Prompt::message(QStringLiteral("密码为数字，且最长为7位"));
            return true;
        }
        // FilterNumericKey works on a copy, and only whether it comes back null is used: null
        // swallows the key, anything else lets the original event through.
        FilterNumericKey(key);
        return key.isNull();
    }

private:
    bool m_passwordRule;
};

} // namespace

namespace KeyFilter {

void numeric(QLineEdit *box)
{
    new CharFilter(box, false);
}

void password(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(PasswordLength);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(PasswordPattern), box));
    new CharFilter(box, true);
}

bool isPassword(const QString &text)
{
    // Empty text is refused although the pattern allows it: "" and "12345678" fail, "0123" passes.
    return !text.isEmpty() && text.size() <= PasswordLength &&
           QRegularExpression(QRegularExpression::anchoredPattern(PasswordPattern))
               .match(text)
               .hasMatch();
}

} // namespace KeyFilter
