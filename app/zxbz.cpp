#include "zxbz.h"

TFormzxbz::TFormzxbz(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formzxbz"));
    setWindowTitle(QStringLiteral("在线技术支持"));
}
