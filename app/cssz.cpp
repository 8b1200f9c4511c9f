#include "cssz.h"

TFormcssz::TFormcssz(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formcssz"));
    setWindowTitle(QStringLiteral("基础参数设置"));
}
