/*
 * The statement window set up for the supplier side, using the Formcwskgl_fk pointer.
 */
#include "cwskgl_fk.h"

TFormcwskgl_fk *Formcwskgl_fk = nullptr;

TFormcwskgl_fk::TFormcwskgl_fk() : StatementWindow(Formcwskgl_fk, Side::Supplier)
{
    setObjectName(QStringLiteral("Formcwskgl_fk"));
}
