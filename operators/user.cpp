#include "user.h"

#include "core/dbware.h"

Tuserfm *userfm = nullptr;

Tuserfm::Tuserfm() : MdiForm(userfm, QStringLiteral("用户管理"))
{
    setObjectName(QStringLiteral("userfm"));
}

void Tuserfm::formClose()
{
    dbhouse->quserk->close();
}
