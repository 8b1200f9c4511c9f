/*
 * The statement window set up for the customer side, using the Formcwskgl pointer.
 */
#include "cwskgl.h"

TFormcwskgl *Formcwskgl = nullptr;

TFormcwskgl::TFormcwskgl() : StatementWindow(Formcwskgl, Side::Customer)
{
    setObjectName(QStringLiteral("Formcwskgl"));
}
