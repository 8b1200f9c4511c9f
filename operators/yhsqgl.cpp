#include "yhsqgl.h"

#include "core/dbware.h"

Tyhsqglfm *yhsqglfm = nullptr;

Tyhsqglfm::Tyhsqglfm() : MdiForm(yhsqglfm, QStringLiteral("用户授权管理"))
{
    setObjectName(QStringLiteral("yhsqglfm"));
}

void Tyhsqglfm::formClose()
{
    dbhouse->funk->close();
    dbhouse->subfunk->close();
    dbhouse->yhgrant->close();
}
